"""The package says what the programs say of the same figures: the values
GETINFO gives a C program, the problems tramix-render --check prints and
the relations of tramix-render --relations."""
import os
import subprocess

import pytest

import tramix
from conftest import example_figures, names_in


def _number(text):
    return float(text)


@pytest.mark.parametrize("path", example_figures(), ids=os.path.basename)
def test_values_are_getinfo_s(path, macros):
    figure = tramix.Figure.load(path, macros=macros)
    names = names_in(figure.text)
    assert names
    out = subprocess.run([os.environ["TRAMIX_GETINFO"], path, macros, *names], capture_output=True, text=True,
                         encoding="cp1252", check=True).stdout.splitlines()
    assert len(out) == len(names)
    for name, line in zip(names, out):
        fields = line.split()
        found = figure.get(name)
        if fields[1] == "none":
            assert found is None, name
            continue
        assert (found.name, found.kind, found.flags) == (fields[0], int(fields[1]), int(fields[2]))
        values = tuple(_number(v) for v in fields[3:])
        if found.defined:
            assert found.values == values[:len(found.values)], name
        else:
            assert found.values is None
    figure.close()


@pytest.mark.parametrize("path", example_figures(), ids=os.path.basename)
def test_diagnostics_are_check_s(path, macros):
    checked = subprocess.run([os.environ["TRAMIX_RENDER"], path, "--check", "--macros", macros],
                             capture_output=True, text=True, encoding="utf-8")
    with tramix.Figure.load(path, macros=macros) as figure:
        printed = [f"{path}:{d}" for d in figure.diagnostics]
        assert printed == checked.stdout.splitlines()
        assert (checked.returncode == 1) == any(d.is_error for d in figure.diagnostics)


def test_the_problems_figure_has_each_kind_of_problem(macros):
    path = os.path.join(os.path.dirname(__file__), "figures", "problems.fig")
    with tramix.Figure.load(path, macros=macros) as figure:
        codes = {d.code for d in figure.diagnostics}
        # unknown word, unknown name, wrong kind, number, parenthesis, name cut, line cut, undefined
        assert {1, 3, 4, 6, 7, 8, 9, 12} <= codes
        assert figure.problems == "4 erreurs, 5 avertissements"


# tramix-render tells no relations of a figure with an error.
@pytest.mark.parametrize("path", example_figures(with_problems=False), ids=os.path.basename)
def test_relations_are_tramix_render_s(path, macros):
    told = subprocess.run([os.environ["TRAMIX_RENDER"], path, "--relations", "--macros", macros],
                          capture_output=True, text=True, encoding="utf-8").stdout.splitlines()
    # The lines' problems come first, as FILE:LINE:COLUMN.
    told = [line for line in told if line.startswith(f"{path}: ")]
    with tramix.Figure.load(path, macros=macros) as figure:
        relations = figure.relations()
        printed = [f"{path}: {r}" for r in relations] + ([f"{path}: note: {relations.note}"] if relations.note else [])
        assert printed == told
