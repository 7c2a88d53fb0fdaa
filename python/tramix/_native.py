"""The engine's, the page session's and the picture writers' C interfaces,
through ctypes, and the one lock every call into them takes.

The libraries are those the build copied into the package's ``_libs``
folder; failing that, the installed ones the dynamic linker finds.
"""

import ctypes
import os
import threading

# The engine keeps library-wide state without locks: every call into any of
# the three libraries, and every sequence of calls that must not be cut by
# another thread's, holds this lock.
LOCK = threading.RLock()

_HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "_libs")

# The soname of each library, in the order they depend on one another.
_SONAMES = ("libtramix.so.0", "libtramix_session.so.0", "libtramix_pictures_c.so.0")


def _load(soname):
    bundled = os.path.join(_HERE, soname)
    # RTLD_GLOBAL: the session's and the writers' need of the engine is met
    # by the copy loaded here, whatever their run paths say.
    try:
        return ctypes.CDLL(bundled if os.path.exists(bundled) else soname, mode=ctypes.RTLD_GLOBAL)
    except OSError as error:
        raise ImportError(
            f"{soname} is neither in {_HERE} (built with CMake) nor installed: {error}") from error


engine, session, pictures = (_load(name) for name in _SONAMES)


def renderer():
    """The tramix-render program PNG pictures are drawn with, or None."""
    given = os.environ.get("TRAMIX_RENDER")
    if given:
        return given
    try:
        with open(os.path.join(_HERE, "renderer"), encoding="utf-8") as recorded:
            path = recorded.read().strip()
        if os.access(path, os.X_OK):
            return path
    except OSError:
        pass
    from shutil import which
    return which("tramix-render")


# ---- Records, as the headers lay them out (the session checks the sizes) ----

INFO_SIZE = 37
MAX_FIGURES = 50
# SETMACROPATH keeps no more of a path.
MAX_MACRO_PATH = 80

class Mark(ctypes.Structure):
    _fields_ = [("Line", ctypes.c_int32), ("Begin", ctypes.c_int32), ("End", ctypes.c_int32),
                ("Severity", ctypes.c_int16), ("Problem", ctypes.c_int16), ("Message", ctypes.c_char * 1024)]


class Edit(ctypes.Structure):
    _fields_ = [("Begin", ctypes.c_int64), ("End", ctypes.c_int64), ("Line", ctypes.c_int32),
                ("Length", ctypes.c_int32), ("Text", ctypes.c_char * 1024)]


class FileForm(ctypes.Structure):
    _fields_ = [("Encoding", ctypes.c_int32), ("LineEnd", ctypes.c_int32), ("FinalEnd", ctypes.c_int32),
                ("Unusual", ctypes.c_int32)]


class Object(ctypes.Structure):
    _fields_ = [("Kind", ctypes.c_int32), ("Flags", ctypes.c_int32), ("Values", ctypes.c_double * 4),
                ("Name", ctypes.c_char * 32)]


class Relation(ctypes.Structure):
    _fields_ = [("Status", ctypes.c_int16), ("Kind", ctypes.c_int16), ("Evident", ctypes.c_int16),
                ("Names", ctypes.c_ubyte * 577), ("Sentence", ctypes.c_ubyte * 256)]


assert ctypes.sizeof(Mark) == 1040 and ctypes.sizeof(Edit) == 1048
assert ctypes.sizeof(FileForm) == 16 and ctypes.sizeof(Object) == 72

# ---- Constants of the headers ----

KIND_FREE_POINT, KIND_DEPENDENT_POINT, KIND_CIRCLE, KIND_LINE, KIND_SEGMENT, KIND_RAY = 1, 2, 4, 8, 16, 32
FLAG_DEFINED = 2
SEVERITY_WARNING, SEVERITY_ERROR = 1, 2
RUN_NOW, RUN_NEW_SEED = 1, 2
SESSION_EDIT = 2
PICTURE_SVG, PICTURE_TIKZ, PICTURE_TIKZ_DOCUMENT = 0, 1, 2
RELATIONS_EVIDENT = 1
RELATIONS_MAX_STEP = 8000

# ---- Prototypes ----

_p = ctypes.c_void_p
_s = ctypes.c_size_t
_text = ctypes.c_char_p
_out = ctypes.POINTER(ctypes.c_char)


def _declare(library, name, result, *arguments):
    function = getattr(library, name)
    function.restype = result
    function.argtypes = list(arguments)


for _name, _result, _arguments in [
    ("DRAWFIG", None, (ctypes.c_int16, _p)),
    ("SETMACROPATH", None, (ctypes.c_int16, _text)),
    ("SAUVERFIG", ctypes.c_bool, (ctypes.c_int16, _text)),
    ("GETUNIT", ctypes.c_double, (ctypes.c_int16,)),
    ("tramix_version", ctypes.c_char_p, ()),
    ("tramix_relations_start", ctypes.c_bool, (ctypes.c_int16, ctypes.c_int32)),
    ("tramix_relations_step", ctypes.c_bool, (ctypes.c_int16, ctypes.c_int32)),
    ("tramix_relation", ctypes.c_int32, (ctypes.c_int16, ctypes.c_int32, ctypes.POINTER(Relation))),
    ("tramix_relations_note", None, (ctypes.c_int16, _out)),
]:
    _declare(engine, _name, _result, *_arguments)

for _name, _result, _arguments in [
    ("tramix_session_create", _p, (ctypes.c_int16, ctypes.c_int16)),
    ("tramix_session_destroy", None, (_p,)),
    ("tramix_session_figure", ctypes.c_int16, (_p,)),
    ("tramix_session_set_text", None, (_p, _text, _s)),
    ("tramix_session_replace", None, (_p, _s, _s, _text, _s)),
    ("tramix_session_text", _p, (_p, ctypes.POINTER(_s))),
    ("tramix_session_run", ctypes.c_int, (_p, ctypes.c_int)),
    ("tramix_session_seed", ctypes.c_uint64, (_p,)),
    ("tramix_session_set_seed", None, (_p, ctypes.c_uint64)),
    ("tramix_session_mark", ctypes.c_int32, (_p, ctypes.c_int32, ctypes.POINTER(Mark))),
    ("tramix_session_problem_count", _s, (_p, _out, _s)),
    ("tramix_session_object", ctypes.c_bool, (_p, _text, _s, ctypes.POINTER(Object))),
    ("tramix_session_statement", _s, (_p, _text, _s, _out, _s)),
    ("tramix_session_move_point", ctypes.c_int, (_p, _text, _s, ctypes.c_double, ctypes.c_double)),
    ("tramix_session_take_edit", ctypes.c_bool, (_p, ctypes.POINTER(Edit))),
    ("tramix_session_decode_file", _p, (_text, _s, ctypes.POINTER(FileForm), ctypes.POINTER(_s))),
    ("tramix_session_encode_file", _p, (_p, _s, ctypes.POINTER(FileForm), ctypes.POINTER(_s))),
    ("tramix_session_free", None, (_p,)),
]:
    _declare(session, _name, _result, *_arguments)

_declare(pictures, "tramix_picture", _p, ctypes.c_int16, ctypes.c_int, ctypes.c_int, ctypes.c_int, _text, _text,
         _text, ctypes.POINTER(_s), _out, _s)
_declare(pictures, "tramix_picture_free", None, _p)


def from_counted(data, at=0):
    """The Windows-1252 counted text at data[at] as str, and where it ends."""
    end = at + 1 + data[at]
    return bytes(data[at + 1:end]).decode("cp1252", "replace"), end


def counted(data):
    """bytes as the engine's counted text."""
    return bytes([len(data)]) + data


def taken(pointer, size, free):
    """The bytes a C function returned, freed with free."""
    if not pointer:
        raise MemoryError()
    try:
        return ctypes.string_at(pointer, size)
    finally:
        free(pointer)
