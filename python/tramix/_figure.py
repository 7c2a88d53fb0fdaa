"""Figure: one page of figure text in a page session, as the editor holds it."""

import ctypes
import os
import subprocess
import tempfile
import weakref

from . import _native as n

MAX_SIDE = 32767  # the engine's sizes are 16-bit
# What the programs' messages say in French is said so here too.
_TOO_MANY = "Trop de figures ouvertes : le moteur en tient {} à la fois."
_CLOSED = "La figure est fermée."
_NO_OBJECT = "{} : aucun objet de ce nom"
_WRONG_KIND = "{} est {} ; {}"
_NOT_MOVED = "{} : aucun point libre à déplacer de ce nom (un point construit, fixé par FIXER ou sur un objet non défini ne se déplace pas)"
_NO_LINE = "{} n'a pas de ligne à lui (fait en chemin ou par une macro) : le texte ne peut garder sa place"
_OPEN_FAILED = "Ouverture du fichier impossible.\n{} : {}"
_SAVE_FAILED = "Sauvegarde impossible."
_MACRO_PATH = "macros : {} a plus de {} caractères, trop pour le moteur"
_SIZE = "{} : {} pixels ; de 1 à {} est attendu ici"
_CHARACTER = "{!r} (U+{:04X}, ligne {}, colonne {}) : le moteur lit le code page 1252, qui n'a pas ce caractère"


class TramixError(Exception):
    """An error of the figure engine or of this package; str() is the message the programs show."""


class StatementError(TramixError):
    """A statement run created nothing; .diagnostics holds the errors of its lines."""

    def __init__(self, message, diagnostics):
        super().__init__(message)
        self.diagnostics = diagnostics


class TextError(TramixError, ValueError):
    """A text holds a character the engine's code page 1252 has not."""


class FileError(TramixError, OSError):
    """A figure file could not be read or written."""


class Diagnostic:
    """A problem of one line, as the editor marks it and `tramix-render --check` prints it."""

    __slots__ = ("line", "column", "end_column", "severity", "code", "message")

    def __init__(self, line, column, end_column, severity, code, message):
        self.line = line  # from 1
        self.column = column  # characters from 1
        self.end_column = end_column
        self.severity = severity  # "erreur" or "avertissement", as the programs print it
        self.code = code  # TRAMIX_PROBLEM_... of tramix.h
        self.message = message

    @property
    def is_error(self):
        return self.severity == "erreur"

    def __eq__(self, other):
        return isinstance(other, Diagnostic) and all(getattr(self, a) == getattr(other, a) for a in self.__slots__)

    def __str__(self):
        return f"{self.line}:{self.column}: {self.severity}: {self.message}"

    def __repr__(self):
        return f"<Diagnostic {self}>"


def _number(value):
    return f"{value:.12g}"


class Object:
    """What the engine tells of a named object (GETINFO), as of the figure's last run or move."""

    kind_name = "Object"
    __slots__ = ("name", "kind", "flags", "_values")

    def __init__(self, name, kind, flags, values):
        self.name = name
        self.kind = kind  # TRAMIX_KIND_... of tramix.h
        self.flags = flags  # TRAMIX_FLAG_... of tramix.h
        self._values = values

    @property
    def defined(self):
        return bool(self.flags & n.FLAG_DEFINED)

    @property
    def values(self):
        """The values GETINFO gives (see each kind), None when the object is not defined."""
        return self._values if self.defined else None

    def _value(self, index):
        return self._values[index] if self.defined else None

    def __eq__(self, other):
        return (type(self) is type(other) and self.name == other.name and self.kind == other.kind and
                self.flags == other.flags and self.values == other.values)

    def __repr__(self):
        shown = ", ".join(_number(v) for v in self.values) if self.defined else "undefined"
        return f"{self.kind_name} {self.name} ({shown})"


class Point(Object):
    kind_name = "Point"
    __slots__ = ()

    @property
    def free(self):
        return self.kind == n.KIND_FREE_POINT

    x = property(lambda self: self._value(0))
    y = property(lambda self: self._value(1))

    @property
    def values(self):
        return self._values[:2] if self.defined else None


class Circle(Object):
    kind_name = "Circle"
    __slots__ = ()
    centre = property(lambda self: self._values[:2] if self.defined else None)
    radius = property(lambda self: self._value(2))

    @property
    def values(self):
        return self._values[:3] if self.defined else None


class Line(Object):
    """A line, ax + by + c = 0."""
    kind_name = "Line"
    __slots__ = ()
    a = property(lambda self: self._value(0))
    b = property(lambda self: self._value(1))
    c = property(lambda self: self._value(2))

    @property
    def values(self):
        return self._values[:3] if self.defined else None


class Segment(Object):
    """A segment, or a half-line from its first end through its second."""
    kind_name = "Segment"
    __slots__ = ()
    ends = property(lambda self: (self._values[:2], self._values[2:]) if self.defined else None)


class Ray(Segment):
    kind_name = "Ray"
    __slots__ = ()


_CLASSES = {n.KIND_FREE_POINT: Point, n.KIND_DEPENDENT_POINT: Point, n.KIND_CIRCLE: Circle, n.KIND_LINE: Line,
            n.KIND_SEGMENT: Segment, n.KIND_RAY: Ray}
# How the engine names each kind in its messages, and what a place wants.
_NOUNS = {Point: "un point", Circle: "un cercle", Line: "une droite", Segment: "un segment", Ray: "une demi-droite"}
_WANTED = {Point: (Point, "un point est attendu ici"), Circle: (Circle, "un cercle est attendu ici"),
           Line: ((Line, Segment), "une droite est attendue ici")}


class Relation:
    """A relation the engine found between objects of the figure, told as its French sentence."""

    __slots__ = ("kind", "names", "status", "evident", "sentence")
    # The kinds of tramix.h, by code.
    KINDS = {1: "aligned", 2: "concyclic", 3: "parallel", 4: "perpendicular", 5: "concurrent", 6: "on_line",
             7: "on_circle", 8: "midpoint", 9: "equal_lengths", 10: "equal_angles", 11: "equal_measures",
             12: "tangent_line", 13: "tangent_circles"}
    # How the programs tell each status (TRAMIX_RELATION_GENERAL ...).
    STATUSES = {1: "vrai en général", 2: "vrai ici seulement", 3: "non vérifié"}

    def __init__(self, kind, names, status, evident, sentence):
        self.kind = kind
        self.names = names
        self.status = status
        self.evident = evident
        self.sentence = sentence

    @property
    def kind_name(self):
        return self.KINDS.get(self.kind, str(self.kind))

    @property
    def general(self):
        return self.status == self.STATUSES[1]

    def __str__(self):
        return f"{self.status}: {self.sentence}"

    def __repr__(self):
        return f"<Relation {self}>"


class Relations(list):
    """The relations of a figure, with the engine's note of what it left out (empty when nothing)."""

    def __init__(self, relations, note):
        super().__init__(relations)
        self.note = note


def _engine_text(text, what="texte"):
    """text as UTF-8 bytes for the session, refused when the engine could not read one of its characters."""
    if not isinstance(text, str):
        raise TypeError(f"{what} : str attendu, pas {type(text).__name__}")
    try:
        text.encode("cp1252")
    except UnicodeEncodeError as error:
        bad = text[error.start]
        before = text[:error.start]
        line = before.count("\n") + 1
        column = error.start - (before.rfind("\n") + 1) + 1
        raise TextError(_CHARACTER.format(bad, ord(bad), line, column)) from None
    return text.encode("utf-8")


def _size(value, what):
    if not isinstance(value, int) or isinstance(value, bool) or not 1 <= value <= MAX_SIDE:
        raise ValueError(_SIZE.format(what, value, MAX_SIDE))
    return value


class Figure:
    """A figure made from its text, through the page session every TRAMIX program uses.

    Use as a context manager or close() it: the engine holds at most 50 open
    figures, across every thread. A figure no longer referenced is closed too.
    """

    def __init__(self, width=800, height=600, *, macros=None, seed=None):
        self.width = _size(width, "largeur")
        self.height = _size(height, "hauteur")
        with n.LOCK:
            handle = n.session.tramix_session_create(self.width, self.height)
        if not handle:
            raise TramixError(_TOO_MANY.format(n.MAX_FIGURES))
        self._session = handle
        self._close = weakref.finalize(self, Figure._destroy, handle)
        self._macros = None
        if macros is not None:
            self.macros = macros
        if seed is not None:
            self.seed = seed

    @staticmethod
    def _destroy(handle):
        with n.LOCK:
            n.session.tramix_session_destroy(handle)

    # ---- Life ----

    def close(self):
        """Frees the figure's engine slot; every later use raises TramixError."""
        self._close()

    @property
    def closed(self):
        return not self._close.alive

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def _live(self):
        if not self._close.alive:
            raise TramixError(_CLOSED)
        return self._session

    # ---- Settings ----

    @property
    def macros(self):
        """The macro file the figure's macro calls read (the engine's default: tramix.mac)."""
        return self._macros

    @macros.setter
    def macros(self, path):
        path = os.fspath(path)
        _engine_text(path, "macros")
        data = path.encode("cp1252")
        if len(data) > n.MAX_MACRO_PATH:
            raise ValueError(_MACRO_PATH.format(path, n.MAX_MACRO_PATH))
        with n.LOCK:
            figure = n.session.tramix_session_figure(self._live())
            n.engine.SETMACROPATH(figure, n.counted(data))
            self._macros = path
            if self.text:
                self._rerun()

    @property
    def seed(self):
        """The seed random values are drawn from; set it for another figure of the same text."""
        with n.LOCK:
            return n.session.tramix_session_seed(self._live())

    @seed.setter
    def seed(self, value):
        with n.LOCK:
            n.session.tramix_session_set_seed(self._live(), int(value) & (2**64 - 1))
            self._rerun()

    # ---- The text and its runs ----

    @property
    def text(self):
        """The page's whole text."""
        with n.LOCK:
            length = ctypes.c_size_t()
            pointer = n.session.tramix_session_text(self._live(), ctypes.byref(length))
            return ctypes.string_at(pointer, length.value).decode("utf-8", "replace")

    def _rerun(self, how=n.RUN_NOW):
        session = self._live()
        n.session.tramix_session_run(session, how)
        # GETINFO reads values as of the last drawing.
        n.engine.DRAWFIG(n.session.tramix_session_figure(session), None)

    def _set_text(self, data):
        n.session.tramix_session_set_text(self._live(), data, len(data))

    def run(self, text):
        """Adds the statement line, or lines, of text to the page and runs the page.

        Returns the diagnostics of the new lines. When one of them has an
        error, the page is left as it was and StatementError is raised with the
        engine's message (and its line among the new ones, for several).
        """
        data = _engine_text(text.replace("\r\n", "\n") if isinstance(text, str) else text)
        with n.LOCK:
            before = self.text.encode("utf-8")
            prefix = before if not before or before.endswith(b"\n") else before + b"\n"
            first = prefix.count(b"\n") + 1
            self._set_text(prefix + data)
            self._rerun()
            new = [d for d in self._diagnostics() if d.line >= first]
            errors = [d for d in new if d.is_error]
            if errors:
                self._set_text(before)
                self._rerun()
        if errors:
            if b"\n" not in data:
                message = errors[0].message
            else:
                message = f"ligne {errors[0].line - first + 1}, colonne {errors[0].column} : {errors[0].message}"
            raise StatementError(message, errors)
        return new

    def redraw(self):
        """F9 "Redessiner": new random values from a new seed."""
        with n.LOCK:
            self._rerun(n.RUN_NOW | n.RUN_NEW_SEED)

    def _diagnostics(self):
        session = self._live()
        lines = None
        result = []
        mark = n.Mark()
        for i in range(n.session.tramix_session_mark(session, 0, None)):
            n.session.tramix_session_mark(session, i, ctypes.byref(mark))
            if lines is None:
                length = ctypes.c_size_t()
                pointer = n.session.tramix_session_text(session, ctypes.byref(length))
                lines = ctypes.string_at(pointer, length.value).split(b"\n")
            line = lines[mark.Line] if mark.Line < len(lines) else b""
            # Columns count characters, one a character as the engine reads them.
            column = len(line[:mark.Begin].decode("utf-8", "replace")) + 1
            end = len(line[:mark.End].decode("utf-8", "replace")) + 1
            result.append(Diagnostic(mark.Line + 1, column, end,
                                     "erreur" if mark.Severity == n.SEVERITY_ERROR else "avertissement",
                                     mark.Problem, mark.Message.decode("utf-8", "replace")))
        return result

    @property
    def diagnostics(self):
        """Every problem of the page's lines at its last run, in line order."""
        with n.LOCK:
            return self._diagnostics()

    @property
    def problems(self):
        """"2 erreurs, 1 avertissement", empty when the page has no problem."""
        buffer = ctypes.create_string_buffer(128)
        with n.LOCK:
            n.session.tramix_session_problem_count(self._live(), buffer, len(buffer))
        return buffer.value.decode("utf-8")

    # ---- Objects ----

    def get(self, name, default=None):
        """The first object of that name, as GETINFO finds it (measures aside), or default."""
        data = _engine_text(name, "nom")
        record = n.Object()
        with n.LOCK:
            if not n.session.tramix_session_object(self._live(), data, len(data), ctypes.byref(record)):
                return default
        kind_class = _CLASSES.get(record.Kind, Object)
        return kind_class(record.Name.decode("utf-8", "replace"), record.Kind, record.Flags, tuple(record.Values))

    def __getitem__(self, name):
        found = self.get(name)
        if found is None:
            raise KeyError(_NO_OBJECT.format(name))
        return found

    def __contains__(self, name):
        return self.get(name) is not None

    def _of_kind(self, name, wanted):
        found = self[name]
        kind_class, noun = _WANTED[wanted]
        if not isinstance(found, kind_class):
            raise TramixError(_WRONG_KIND.format(found.name, _NOUNS.get(type(found), "un objet"), noun))
        return found

    def point(self, name):
        """The first object of that name, which must be a point."""
        return self._of_kind(name, Point)

    def line(self, name):
        """The first object of that name, which must be a line, a segment or a half-line."""
        return self._of_kind(name, Line)

    def circle(self, name):
        """The first object of that name, which must be a circle."""
        return self._of_kind(name, Circle)

    def statement(self, name):
        """The line the engine writes for the object when it saves the figure; None when it has none of its own."""
        data = _engine_text(name, "nom")
        buffer = ctypes.create_string_buffer(1024)
        with n.LOCK:
            if not n.session.tramix_session_statement(self._live(), data, len(data), buffer, len(buffer)):
                return None
        return buffer.value.decode("utf-8", "replace")

    def move(self, name, x, y):
        """Moves a free point to (x, y) in figure units, as dragging it there would.

        A POINT goes there, a POINTSUR to the nearest place of its line or
        circle. Its line gets the new numbers (two decimals, as the engine
        writes them) and the page runs again, so the figure stays what its
        text says.
        """
        data = _engine_text(name, "nom")
        with n.LOCK:
            session = self._live()
            result = n.session.tramix_session_move_point(session, data, len(data), float(x), float(y))
            if not result:
                raise TramixError(_NOT_MOVED.format(name))
            edit = n.Edit()
            edited = n.session.tramix_session_take_edit(session, ctypes.byref(edit))
            if edited:
                n.session.tramix_session_replace(session, edit.Begin, edit.End, edit.Text[:edit.Length], edit.Length)
            # A point no line of its own placed would go back at the run.
            lost = not edited and self.statement(name) is None
            self._rerun()
        if lost:
            raise TramixError(_NO_LINE.format(name))

    def relations(self, evident=False):
        """What is true in the figure, each relation checked at other placements of its free points.

        evident keeps the relations true by the very construction. Other
        threads' figures may run between the search's steps.
        """
        with n.LOCK:
            figure = n.session.tramix_session_figure(self._live())
            n.engine.tramix_relations_start(figure, n.RELATIONS_EVIDENT if evident else 0)
        while True:
            with n.LOCK:
                if not n.engine.tramix_relations_step(n.session.tramix_session_figure(self._live()),
                                                      n.RELATIONS_MAX_STEP):
                    break
        found = []
        record = n.Relation()
        note = ctypes.create_string_buffer(256)
        with n.LOCK:
            figure = n.session.tramix_session_figure(self._live())
            for i in range(n.engine.tramix_relation(figure, 0, None)):
                n.engine.tramix_relation(figure, i, ctypes.byref(record))
                names, at = [], 1
                for _ in range(record.Names[0]):
                    name, at = n.from_counted(record.Names, at)
                    names.append(name)
                found.append(Relation(record.Kind, tuple(names), Relation.STATUSES.get(record.Status, ""),
                                      bool(record.Evident), n.from_counted(record.Sentence)[0]))
            n.engine.tramix_relations_note(figure, note)
        return Relations(found, n.from_counted(note.raw)[0])

    # ---- Files ----

    def save(self, path):
        """Writes the page's text as a figure file (code page 850, or UTF-8 when it holds other characters)."""
        with n.LOCK:
            length = ctypes.c_size_t()
            pointer = n.session.tramix_session_text(self._live(), ctypes.byref(length))
            size = ctypes.c_size_t()
            data = n.taken(n.session.tramix_session_encode_file(pointer, length.value, None, ctypes.byref(size)),
                           size.value, n.session.tramix_session_free)
        path = os.fspath(path)
        folder = os.path.dirname(os.path.abspath(path))
        # The older file stays whole until the new one is.
        try:
            fd, temporary = tempfile.mkstemp(dir=folder, prefix=".", suffix=".tmp")
        except OSError as error:
            raise FileError(_SAVE_FAILED) from error
        try:
            with os.fdopen(fd, "wb") as out:
                out.write(data)
                out.flush()
                os.fsync(out.fileno())
            if os.path.exists(path):
                os.chmod(temporary, os.stat(path).st_mode & 0o7777)
            os.replace(temporary, path)
        except OSError as error:
            try:
                os.unlink(temporary)
            except OSError:
                pass
            raise FileError(_SAVE_FAILED) from error

    @classmethod
    def load(cls, path, macros=None, *, width=800, height=600, seed=None):
        """A figure of a figure file's text, run as the editor opens it; its problems are in diagnostics."""
        path = os.fspath(path)
        shown = os.path.abspath(path)
        if not os.path.exists(path):
            raise FileError(_OPEN_FAILED.format(shown, "le fichier n'existe pas."))
        if os.path.isdir(path):
            raise FileError(_OPEN_FAILED.format(shown, "c'est un dossier."))
        try:
            with open(path, "rb") as source:
                data = source.read()
        except OSError as error:
            raise FileError(_OPEN_FAILED.format(shown, "la lecture n'est pas permise.")) from error
        figure = cls(width, height, macros=macros, seed=seed)
        with n.LOCK:
            length = ctypes.c_size_t()
            text = n.taken(n.session.tramix_session_decode_file(data, len(data), None, ctypes.byref(length)),
                           length.value, n.session.tramix_session_free)
            figure._set_text(text)
            figure._rerun()
        return figure

    # ---- Pictures ----

    def _picture(self, kind, title=None, width=None, height=None):
        length = ctypes.c_size_t()
        error = ctypes.create_string_buffer(256)
        texts = [str(t).encode("utf-8") if t else None for t in (title, width, height)]
        with n.LOCK:
            figure = n.session.tramix_session_figure(self._live())
            pointer = n.pictures.tramix_picture(figure, kind, self.width, self.height, *texts, ctypes.byref(length),
                                                error, len(error))
            if not pointer:
                raise ValueError(error.value.decode("utf-8", "replace"))
            return n.taken(pointer, length.value, n.pictures.tramix_picture_free).decode("utf-8")

    def svg(self, title=None):
        """The figure as an SVG picture of width x height pixels."""
        return self._picture(n.PICTURE_SVG, title)

    def _repr_svg_(self):
        return self.svg()

    def tikz(self, width=None, height=None, standalone=False):
        """The figure as a TikZ picture in figure units, to \\input into a LaTeX document.

        width and height (TeX lengths such as "8cm" or "0.8\\linewidth")
        scale the picture to fit inside them, labels and pens keeping their
        size; standalone makes a LaTeX document of its own.
        """
        return self._picture(n.PICTURE_TIKZ_DOCUMENT if standalone else n.PICTURE_TIKZ, None, width, height)

    def png(self, path, crisp=False):
        """Draws the figure into a PNG file with tramix-render (smooth lines and text unless crisp)."""
        program = n.renderer()
        if not program:
            raise TramixError("tramix-render est introuvable (TRAMIX_RENDER ou le PATH)")
        path = os.path.abspath(os.fspath(path))
        with tempfile.TemporaryDirectory() as folder:
            figure_file = os.path.join(folder, "figure.fig")
            with n.LOCK:
                figure = n.session.tramix_session_figure(self._live())
                scale = n.engine.GETUNIT(figure)
                # The construction as it stands, random values and moves included.
                if not n.engine.SAUVERFIG(figure, n.counted(figure_file.encode("cp1252"))):
                    raise FileError(_SAVE_FAILED)
            command = [program, figure_file, "-o", path, "--size", f"{self.width}x{self.height}",
                       "--scale", repr(scale), "--quiet"]
            if self._macros:
                command += ["--macros", self._macros]
            if crisp:
                command.append("--crisp")
            done = subprocess.run(command, capture_output=True, text=True)
        if done.returncode != 0:
            raise FileError(done.stderr.strip() or _SAVE_FAILED)

    def __repr__(self):
        state = "fermée" if self.closed else f"{self.width}x{self.height}"
        return f"<tramix.Figure {state}>"
