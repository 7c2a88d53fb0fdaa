"""Plane geometry figures from their text, drawn by the TRAMIX engine.

    >>> import tramix
    >>> with tramix.Figure() as f:
    ...     f.run("A = POINT(1 , 2)")
    ...     print(f["A"])
    Point A (1, 2)

Every call goes through the engine's and the page session's C interfaces
(tramix.h, tramix_session.h), one thread at a time.
"""

from ._figure import (Circle, Diagnostic, FileError, Figure, Line, Object, Point, Ray, Relation, Relations, Segment,
                      StatementError, TextError, TramixError)
from ._native import engine as _engine

__version__ = _engine.tramix_version().decode("ascii")

__all__ = ["Figure", "Object", "Point", "Line", "Segment", "Ray", "Circle", "Diagnostic", "Relation", "Relations", "TramixError",
           "StatementError", "TextError", "FileError"]
