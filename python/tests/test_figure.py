"""The Figure class: its life, its runs and objects, moves, files, pictures
and errors."""
import os
import threading

import pytest

import tramix

TRIANGLE = "A = POINT(-6 , -4)\nB = POINT(7 , -3)\nC = POINT(-1 , 6)\nK = CERCLE(A, 2.5)\nD = DROITE(A, B)\n" \
           "S = SEGMENT(B, C)\nR = DEMIDROITE(C, A)\nI = MILIEU(A, B)\nMESURER(A, B)"


def test_objects_by_name_and_kind():
    with tramix.Figure() as f:
        assert f.run(TRIANGLE) == []
        assert repr(f["A"]) == "Point A (-6, -4)"
        assert (f.point("i").x, f.point("I").y, f["I"].free) == (0.5, -3.5, False)
        assert f.circle("K").radius == 2.5 and f.circle("K").centre == (-6, -4)
        # ax + by + c = 0 through A and B
        a, b, c = f.line("D").values
        assert abs(a * -6 + b * -4 + c) < 1e-9 and abs(a * 7 + b * -3 + c) < 1e-9
        assert f.line("S").ends == ((7, -3), (-1, 6))
        assert type(f["R"]) is tramix.Ray and f.line("R").ends == ((-1, 6), (-6, -4))
        assert "Z" not in f and f.get("Z") is None
        with pytest.raises(KeyError, match="Z : aucun objet de ce nom"):
            f["Z"]
        with pytest.raises(tramix.TramixError, match="K est un cercle ; un point est attendu ici"):
            f.point("K")
        with pytest.raises(tramix.TramixError, match="A est un point ; une droite est attendue ici"):
            f.line("A")
        assert f.statement("a") == "A = POINT(-6 , -4)"
        assert f.statement("Z") is None


def test_undefined_objects_have_no_values():
    with tramix.Figure() as f:
        diagnostics = f.run("A = POINT(0 , 0)\nB = POINT(1 , 0)\nD = DROITE(A, B)\nE = PARALLELE(D, B)\n"
                            "X = INTERSECTION(D, E)")
        assert [(d.line, d.severity, d.code) for d in diagnostics] == [(5, "avertissement", 12)]
        x = f.point("X")
        assert (x.defined, x.values, x.x) == (False, None, None)
        assert repr(x) == "Point X (undefined)"


def test_a_failing_statement_leaves_the_page_as_it_was():
    with tramix.Figure() as f:
        f.run("A = POINT(1 , 2)")
        with pytest.raises(tramix.StatementError) as raised:
            f.run("I = MILEU(A, B)")
        assert str(raised.value) == "MILEU : mot inconnu — MILIEU ?"
        assert [(d.line, d.column) for d in raised.value.diagnostics] == [(2, 5)]
        with pytest.raises(tramix.StatementError, match="^ligne 2, colonne 15 : Z : aucun objet de ce nom$"):
            f.run("B = POINT(0 , 0)\nJ = MILIEU(A, Z)")
        assert f.text == "A = POINT(1 , 2)" and f.diagnostics == [] and "B" not in f
        # Warnings do not stop a run.
        assert [d.code for d in f.run("LONGNOMDE = POINT(3 , 3)")] == [8]
        assert f.problems == "1 avertissement"


@pytest.mark.parametrize("call, error", [
    (lambda f: f.run("A = POINT(1 , 2) ; ✓"), tramix.TextError),
    (lambda f: f["Ω"], tramix.TextError),
    (lambda f: f.run(b"A = POINT"), TypeError),
    (lambda f: f.move("A", 1, 1), tramix.TramixError),
    (lambda f: f.save("/nonexistent-folder/x.fig"), tramix.FileError),
    (lambda f: f.tikz(width="8cm}\\input{x"), ValueError),
    (lambda f: setattr(f, "macros", "m" * 81), ValueError),
])
def test_bad_input_raises(call, error):
    with tramix.Figure() as f:
        with pytest.raises(error):
            call(f)
        assert f.text == ""


def test_messages_name_the_character_and_the_file(tmp_path):
    with tramix.Figure() as f:
        with pytest.raises(tramix.TextError, match=r"'✓' \(U\+2713, ligne 2, colonne 3\)"):
            f.run("A = POINT\n; ✓")
        with pytest.raises(tramix.FileError, match="^Sauvegarde impossible.$"):
            f.save(tmp_path / "missing" / "x.fig")
    with pytest.raises(tramix.FileError, match="^Ouverture du fichier impossible.\n.*absent.fig : le fichier n'existe pas.$"):
        tramix.Figure.load(tmp_path / "absent.fig")
    with pytest.raises(tramix.FileError, match="c'est un dossier."):
        tramix.Figure.load(tmp_path)


@pytest.mark.parametrize("width, height", [(0, 600), (800, 32768), (-1, 10), (800.0, 600), (True, 600)])
def test_sizes_are_16_bit(width, height):
    with pytest.raises(ValueError):
        tramix.Figure(width, height)


def test_the_51st_figure_is_refused_and_closed_figures_are_spent():
    figures = [tramix.Figure(100, 100) for _ in range(50)]
    with pytest.raises(tramix.TramixError, match="Trop de figures ouvertes"):
        tramix.Figure()
    figures[0].close()
    figures[0].close()
    with pytest.raises(tramix.TramixError, match="La figure est fermée."):
        figures[0].run("A = POINT")
    figures.append(tramix.Figure())
    for f in figures:
        f.close()


def test_no_handle_leaks_after_10000_figures():
    for i in range(10000):
        f = tramix.Figure(64, 64)
        if i % 2:
            f.run("A = POINT")
        if i % 3 == 0:
            f.close()
    del f
    held = [tramix.Figure(10, 10) for _ in range(50)]
    for f in held:
        f.close()


def test_moves_write_the_line_back():
    with tramix.Figure() as f:
        f.run("a = point\nB = POINT(4 , 0)\nI = MILIEU(A, B)\nO = POINT(0 , 0)\nK = CERCLE(O, 2)\n"
              "M = POINTSUR(K, A=0)\nFIXER(B)")
        f.move("A", 2, 3.5)
        assert f.text.splitlines()[0] == "a = point(2 , 3.5)"
        assert repr(f["I"]) == "Point I (3, 1.75)"
        f.move("M", -5, 0)
        assert f.statement("M") == "M = POINTSUR(K,A=180)" and f.point("M").x == -2
        f.run("S = SEGMENT(A, P)")
        with pytest.raises(tramix.TramixError, match="^P n'a pas de ligne à lui"):
            f.move("P", 1, 1)
        for name in ("B", "I", "K", "Z"):
            with pytest.raises(tramix.TramixError, match=f"^{name} : aucun point libre"):
                f.move(name, 0, 0)


def test_save_then_load_gives_the_same_figure(tmp_path, macros):
    page = TRIANGLE + "\nP = POINT\n; été\nQ = DIAMETRE(A, B)"
    with tramix.Figure(macros=macros) as f:
        f.run(page)
        f.move("P", 1.25, -2)
        f.save(tmp_path / "figure.fig")
        f.save(tmp_path / "figure.fig")
        assert os.listdir(tmp_path) == ["figure.fig"]
        with tramix.Figure.load(tmp_path / "figure.fig", macros=macros) as g:
            assert g.text == f.text
            for name in ("A", "K", "D", "S", "R", "I", "P", "Q"):
                assert g[name] == f[name]
            assert g.diagnostics == f.diagnostics
    # Code page 850 holds "é": the file is the editor's.
    assert (tmp_path / "figure.fig").read_bytes().endswith(b"; \x82t\x82\r\nQ = DIAMETRE(A, B)\r\n")


def test_seeds_give_other_random_figures():
    with tramix.Figure() as f, tramix.Figure() as g:
        f.run("A = POINT")
        g.run("A = POINT")
        assert f["A"] == g["A"]
        g.seed = 7
        assert g.seed == 7 and f["A"] != g["A"]
        before = g["A"]
        g.redraw()
        assert g["A"] != before


def test_pictures(tmp_path):
    with tramix.Figure(400, 300) as f:
        f.run(TRIANGLE)
        svg = f._repr_svg_()
        assert svg.startswith("<?xml") and 'width="400"' in svg and '<g id="K"' in svg
        assert f.svg(title="Été <1>").count("<title>Été &lt;1&gt;</title>") == 1
        tikz = f.tikz()
        assert tikz.startswith("\\begin{tikzpicture}") and tikz.endswith("\\end{tikzpicture}\n")
        fitted = f.tikz(width="8cm", height="0.5\\linewidth")
        assert "8cm" in fitted and "0.5\\linewidth" in fitted and fitted != tikz
        assert f.tikz(standalone=True).startswith("\\documentclass")
        for crisp in (False, True):
            f.png(tmp_path / "f.png", crisp=crisp)
            assert (tmp_path / "f.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
        with pytest.raises(tramix.FileError, match="cannot write"):
            f.png(tmp_path / "nowhere" / "f.png")


def test_two_threads_at_once():
    failures = []

    def work(seed):
        try:
            for i in range(300):
                with tramix.Figure(200, 200, seed=seed + i) as f:
                    f.run("A = POINT\nB = POINT\nC = POINT\nK = CERCLE(A, B)")
                    f.move("A", i % 7, 1)
                    assert f.point("A").x == i % 7
                    f.svg()
                    f.diagnostics
        except Exception as error:  # noqa: BLE001 - reported by the main thread
            failures.append(error)

    threads = [threading.Thread(target=work, args=(1000 * k,)) for k in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert failures == []


def test_no_geometry_of_its_own():
    folder = os.path.dirname(tramix.__file__)
    for name in os.listdir(folder):
        if name.endswith(".py"):
            source = open(os.path.join(folder, name), encoding="utf-8").read()
            assert "import math" not in source and "cmath" not in source, name


def test_relations_as_objects():
    with tramix.Figure() as f:
        f.run("A = POINT(-6 , -4)\nB = POINT(7 , -3)\nC = POINT(-1 , 6)\nI = MILIEU(A, B)\nJ = MILIEU(A, C)\n"
              "D1 = DROITE(I, J)\nD2 = DROITE(B, C)")
        found = {(r.kind_name, r.names, r.status) for r in f.relations()}
        assert ("parallel", ("D1", "D2"), "vrai en général") in found
        evident = [r for r in f.relations(evident=True) if r.evident]
        assert any(r.kind_name == "midpoint" and r.names == ("I", "A", "B") for r in evident)
        assert str(evident[0]).startswith("vrai en général: ") and f.relations().note == ""
