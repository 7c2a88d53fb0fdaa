/*
 * tramix_session.h - a page of figure text as every host shows it.
 *
 * A session holds one page: its whole text, the figure the text makes, the
 * view on that figure and the pointer over it. The host (an editor, a web
 * page, a command-line program) hands it the text and the pointer's events,
 * and gets back what to show: the diagnostics of each line, the colours of the
 * words, the cursor, edits to make in its text, menus to open and requests to
 * draw. The session never draws and knows no widget: the host draws the
 * figure with DRAWFIG on the handle tramix_session_figure gives, on its own
 * surface, whenever a call answers TRAMIX_SESSION_REDRAW.
 *
 * Texts. Every text crossing this interface is UTF-8; a text parameter comes
 * with its length in bytes and may hold NUL bytes. Positions in a text are
 * byte offsets in its UTF-8; positions in a line count from the line's first
 * byte, lines are cut at "\n" and numbered from 0. Text results are written
 * into fixed buffers of the records below, NUL-terminated.
 *
 * The engine gets each line in its own code page, one byte a character (a
 * character it has no byte for becomes "?", a NUL a space), cut to its first
 * 255 characters; the session keeps the whole line, and says where it was cut.
 * Nothing after the first Ctrl-Z (U+001A) of the page is run, as the engine
 * reads a figure file.
 *
 * Threads and lifetime. A session uses the engine, so the engine's rule holds:
 * one thread, never inside a surface callback. Every function given a null
 * session does nothing and returns 0 or false. A session holds one of the
 * engine's 50 figures until it is destroyed.
 */
#ifndef TRAMIX_SESSION_H
#define TRAMIX_SESSION_H

#include <stddef.h>
#include <stdint.h>

#include "tramix.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TramixSession TramixSession;

/* ---- Life ----------------------------------------------------------------- */

/* Makes a session with an empty page and a drawing area of width x height
 * device pixels; null when the engine has no figure slot left. */
TRAMIX_API TramixSession *tramix_session_create(int16_t width, int16_t height);
/* Frees the session and its figure; null is ignored. */
TRAMIX_API void tramix_session_destroy(TramixSession *session);
/* The engine figure of the session, for DRAWFIG and for the settings the
 * session leaves to the host (SETMACROPATH, pens, fonts, colour mode). The
 * host must not run statements on it, nor grab or move its points. */
TRAMIX_API FigureHandle tramix_session_figure(const TramixSession *session);

/* The clock the run budget is measured with: now(context) returns
 * nanoseconds from any fixed origin. A null now takes the system's steady
 * clock back. Tests set a clock of their own. */
typedef int64_t (*TramixSessionClock)(void *context);
TRAMIX_API void tramix_session_set_clock(TramixSession *session, TramixSessionClock now, void *context);

/* ---- What a call asks of the host (bits of the results below) ------------- */

#define TRAMIX_SESSION_REDRAW 1 /* draw the figure again */
#define TRAMIX_SESSION_EDIT 2   /* an edit of the text waits: tramix_session_take_edit */
#define TRAMIX_SESSION_MENU 4   /* open the object's menu: tramix_session_menu */
#define TRAMIX_SESSION_MARKS 8  /* the diagnostics changed: read the marks again */
#define TRAMIX_SESSION_STATUS 16 /* the status text changed: tramix_session_status */

/* ---- The text and its runs -------------------------------------------------- */

/* Replaces the whole page text. Nothing runs. */
TRAMIX_API void tramix_session_set_text(TramixSession *session, const char *utf8, size_t length);
/* Replaces bytes [begin, end) of the page text by replacement, as the host's
 * document did; offsets past the end are taken as the end. Nothing runs. */
TRAMIX_API void tramix_session_replace(TramixSession *session, size_t begin, size_t end, const char *replacement,
                                       size_t length);
/* The page text as the session holds it; *length (may be null) gets its
 * length. Valid until the next call that changes the text. */
TRAMIX_API const char *tramix_session_text(const TramixSession *session, size_t *length);

/* How a run is asked for. */
#define TRAMIX_RUN_LIVE 0     /* a pause in typing: runs only within the budget */
#define TRAMIX_RUN_NOW 1      /* runs whatever the budget */
#define TRAMIX_RUN_NEW_SEED 2 /* with NOW, F9 "Redessiner": a new page seed first */

/* Empties the figure and runs every line of the page in order, keeping what
 * the engine says of each. A live run does not run when the median time of the
 * last three runs passed TRAMIX_SESSION_BUDGET_NS: the status text then says
 * "F9 pour redessiner" until the runs are fast again. Then, when the only
 * change since the last run is whole lines added at the end of the page (what
 * a construction written at the end makes), a live run runs those lines alone
 * on the figure as it stands, adding their marks, so that a construction shows
 * at once on a big page; it is not timed, and live runs still wait for F9. A
 * live run waits while a point is held; any other run first ends the drag,
 * whose edit then waits. Returns the TRAMIX_SESSION_ bits for the host (0 when
 * nothing ran). */
#define TRAMIX_SESSION_BUDGET_NS 100000000
TRAMIX_API int tramix_session_run(TramixSession *session, int how);
/* Whether live runs wait for F9. */
TRAMIX_API bool tramix_session_over_budget(const TramixSession *session);

/* Random values. Each random draw of a line is seeded from the page seed, the
 * line's text and how many lines of the same text stand before it, so a
 * random point keeps its place while other lines change. The seed of a new
 * session is fixed; TRAMIX_RUN_NEW_SEED draws the next one from it. */
TRAMIX_API uint64_t tramix_session_seed(const TramixSession *session);
TRAMIX_API void tramix_session_set_seed(TramixSession *session, uint64_t seed);

/* ---- Diagnostics ------------------------------------------------------------ */

/* A problem of one line at the last run. Begin == End when it has no token
 * (a parenthesis missing at the end); the line cut covers the characters the
 * engine did not read. */
typedef struct TramixMark {
  int32_t Line;
  int32_t Begin;       /* byte range in the line */
  int32_t End;
  int16_t Severity;    /* TRAMIX_SEVERITY_WARNING or TRAMIX_SEVERITY_ERROR */
  int16_t Problem;     /* TRAMIX_PROBLEM_... */
  char Message[1024];  /* French, UTF-8 */
} TramixMark;

/* Fills *out (may be null) with mark number index, in the order of the lines
 * (a cut line's warning before the engine's problem of the same line);
 * returns the number of marks. */
TRAMIX_API int32_t tramix_session_mark(const TramixSession *session, int32_t index, TramixMark *out);
/* The first mark of a line after (direction 1) or before (-1) line, wrapping
 * round the page, for F8 and Shift+F8; direction 0 gives the first mark of
 * the line itself (the message for the caret's line). -1 when none. */
TRAMIX_API int32_t tramix_session_find_mark(const TramixSession *session, int32_t line, int direction);
/* "2 erreurs, 1 avertissement", empty when the page has no problem, into
 * text (a buffer of capacity bytes). Returns the full length. */
TRAMIX_API size_t tramix_session_problem_count(const TramixSession *session, char *text, size_t capacity);
/* The status the session has for the page: "F9 pour redessiner" while live
 * runs wait, else empty. */
TRAMIX_API size_t tramix_session_status(const TramixSession *session, char *text, size_t capacity);
/* The line that made the first object of that name (UTF-8, as the engine
 * compares it after its folding), measures aside; -1 when none. */
TRAMIX_API int32_t tramix_session_line_of(const TramixSession *session, const char *name, size_t length);

/* The place, in figure units, of the first point of that name (UTF-8, folded
 * as the engine folds it) as of the last drawing and moves; false, writing
 * nothing, when there is none. */
TRAMIX_API bool tramix_session_point(const TramixSession *session, const char *name, size_t length, double *x,
                                     double *y);

/* What GETINFO tells of the first object of that name (UTF-8, folded as the
 * engine folds it), measures aside, its values read as numbers: a point's x
 * and y; a circle's centre x, y and radius; a line's a, b and c of
 * ax + by + c = 0; a segment's or half-line's two ends x1, y1, x2, y2; the
 * rest 0. Values are those of the last drawing and moves. False, writing
 * nothing, when there is none. */
typedef struct TramixObject {
  int32_t Kind;      /* TRAMIX_KIND_... */
  int32_t Flags;     /* TRAMIX_FLAG_... */
  double Values[4];
  char Name[32];     /* its name as the engine keeps it, UTF-8 */
} TramixObject;
TRAMIX_API bool tramix_session_object(const TramixSession *session, const char *name, size_t length,
                                      TramixObject *out);
/* The statement the engine writes for the first object of that name (as
 * STATEMENTOF, UTF-8) into text (capacity bytes); returns its full length, 0
 * when it has no line of its own or there is none. */
TRAMIX_API size_t tramix_session_statement(const TramixSession *session, const char *name, size_t length,
                                           char *text, size_t capacity);

/* Highlights the first object of each name (UTF-8, folded as the engine
 * folds it, measures aside) in the colour of chosen objects without
 * choosing it (tramix_highlight): the page text, what a saved figure holds
 * and what GETINFO tells stay as they are. names is a list of names
 * separated by commas, blanks or line ends; an empty list clears the
 * highlight. The names are kept and looked up again after every run, until
 * the next call. Returns TRAMIX_SESSION_REDRAW. */
TRAMIX_API int tramix_session_highlight(TramixSession *session, const char *names, size_t length);

/* ---- Colours ---------------------------------------------------------------- */

#define TRAMIX_STYLE_NAME 0         /* an object's name, or any word among the arguments */
#define TRAMIX_STYLE_CONSTRUCTION 1 /* a construction keyword where the statement's word stands */
#define TRAMIX_STYLE_COMMAND 2      /* a command there */
#define TRAMIX_STYLE_MACRO 3        /* another word there: a macro call */
#define TRAMIX_STYLE_COLOUR_ROLE 4  /* COULEURFOND and the like before "=" */
#define TRAMIX_STYLE_COLOUR 5       /* the colour word of a colour setting */
#define TRAMIX_STYLE_NUMBER 6
#define TRAMIX_STYLE_COMMENT 7      /* the whole of a comment line */

typedef struct TramixTokenStyle {
  int32_t Begin; /* byte range in the line; spaces inside a token ("MI LIEU") belong to it */
  int32_t End;
  int32_t Style; /* TRAMIX_STYLE_... */
} TramixTokenStyle;

/* The coloured tokens of one line (UTF-8, without its "\n") exactly where the
 * interpreter reads them: the first token is a name when "=" follows it (a
 * colour setting when it begins with COULEUR), the statement's word comes
 * first or after the name, the rest are arguments. Bytes the engine does not
 * read (after its 255th character) are not coloured. Writes at most capacity
 * records and returns how many there are. */
TRAMIX_API int32_t tramix_session_styles(const char *line, size_t length, TramixTokenStyle *out, int32_t capacity);

/* ---- The pointer ------------------------------------------------------------ */

#define TRAMIX_POINTER_MOUSE 0
#define TRAMIX_POINTER_PEN 1
#define TRAMIX_POINTER_TOUCH 2

/* How far from a free point, in device pixels, a press still takes it. */
#define TRAMIX_SESSION_REACH_MOUSE 6
#define TRAMIX_SESSION_REACH_TOUCH 16

#define TRAMIX_BUTTON_PRIMARY 0 /* left button, pen tip, finger */
#define TRAMIX_BUTTON_MIDDLE 1
#define TRAMIX_BUTTON_SECONDARY 2

#define TRAMIX_CURSOR_DEFAULT 0
#define TRAMIX_CURSOR_OPEN_HAND 1   /* over a point a press would take */
#define TRAMIX_CURSOR_CLOSED_HAND 2 /* dragging a point or the view */

/* What stands under the pointer. */
typedef struct TramixHover {
  int32_t Cursor;  /* TRAMIX_CURSOR_... */
  int32_t Line;    /* the line that made the object, -1 when none */
  char Name[32];   /* the point a press would take, UTF-8; empty when none */
} TramixHover;

/* Fills *out for a pointer of that kind at rest at (x, y). */
TRAMIX_API void tramix_session_hover(const TramixSession *session, int kind, int32_t x, int32_t y,
                                     TramixHover *out);

/* A pointer goes down. The primary button of a lone pointer takes the nearest
 * free point within the kind's reach, keeping the offset between the point and
 * the pointer, or else the view; the middle button takes the view; the
 * secondary button asks for the menu of what is under the pointer. A second
 * touch pointer down ends a drag and starts a pinch. id tells the pointers
 * apart. Returns the TRAMIX_SESSION_ bits. */
TRAMIX_API int tramix_session_pointer_down(TramixSession *session, int32_t id, int kind, int button, int32_t x,
                                           int32_t y);
/* A pointer moves: the held point follows (with its offset), the view pans,
 * or two pointers pinch (pan and zoom about their middle). */
TRAMIX_API int tramix_session_pointer_move(TramixSession *session, int32_t id, int32_t x, int32_t y);
/* A pointer goes up (or is cancelled): a drag ends, and the numbers of the
 * point's line are written back as one edit (TRAMIX_SESSION_EDIT). The point
 * is chosen only while it is held: released, it is chosen again if the page
 * chose it (tramix_release_point), plain otherwise. */
TRAMIX_API int tramix_session_pointer_up(TramixSession *session, int32_t id, int32_t x, int32_t y);
/* A touch held still long enough (the host times it): the menu of what is
 * under it, as a secondary press asks; the pointer takes nothing more. */
TRAMIX_API int tramix_session_long_press(TramixSession *session, int32_t id, int32_t x, int32_t y);
/* Whether a point is held; its name into name (capacity bytes) when asked. */
TRAMIX_API bool tramix_session_held(const TramixSession *session, char *name, size_t capacity);

/* An edit the host makes in its text as one step of undo: bytes [Begin, End)
 * of the page text become Text. Only the numbers of one line change. */
typedef struct TramixEdit {
  int64_t Begin;
  int64_t End;
  int32_t Line;
  int32_t Length;   /* bytes of Text */
  char Text[1024];  /* UTF-8, NUL-terminated */
} TramixEdit;

/* Takes the edit waiting after a drag: false when none waits. The session's
 * own text is not changed: the host applies the edit at once and tells it with
 * tramix_session_replace, as any edit; until then a run reads the line as
 * the edit makes it, so the figure keeps the dragged place. */
TRAMIX_API bool tramix_session_take_edit(TramixSession *session, TramixEdit *out);

/* Moves the first free point of that name (UTF-8, folded as the engine folds
 * it) toward (x, y) in figure units, as a drag to that place would
 * (tramix_move_point), and writes the numbers of its line back as the edit a
 * drag leaves (TRAMIX_SESSION_EDIT; none when its line keeps its numbers, or
 * the point has no line of its own). Objects built on it follow at the next
 * drawing or run. Returns 0, moving nothing, when there is no such movable
 * point, or while a point is held or an edit waits. */
TRAMIX_API int tramix_session_move_point(TramixSession *session, const char *name, size_t length, double x,
                                         double y);

/* The object the last menu request was for (any object under the press, as
 * tramix_session_object_at finds it; empty on the background): its name and
 * line. */
TRAMIX_API void tramix_session_menu(const TramixSession *session, TramixHover *out);

/* The edit that gives one line (UTF-8, without its "\n") the numbers of
 * statement, the line the engine writes for a point (UTF-8: "A = POINT(x , y)",
 * "M = POINTSUR(D,T=t)" or "(K,A=a)"), as a drag writes them back: only the
 * numbers change, a point at random gains them. Begin and End count bytes of
 * the line, Line is 0. False, writing nothing, when the line is no statement
 * of the same keyword that places the point, or when the numbers would reach
 * past what the engine reads. */
TRAMIX_API bool tramix_session_write_numbers(const char *line, size_t length, const char *statement,
                                             size_t statementLength, TramixEdit *out);
/* Whether a line (UTF-8) is a POINT or POINTSUR statement, which a dragged
 * point's numbers can be written into (a line that made a point otherwise
 * called a macro). */
TRAMIX_API bool tramix_session_places_point(const char *line, size_t length);

/* ---- The view --------------------------------------------------------------- */

/* One step of "Zoom +" and of the wheel's notch, and the room "Tout voir"
 * leaves around the figure, in device pixels. */
#define TRAMIX_SESSION_ZOOM_STEP 1.1
#define TRAMIX_SESSION_FIT_MARGIN 32

/* The size of the drawing area (SETDIM). */
TRAMIX_API int tramix_session_set_size(TramixSession *session, int16_t width, int16_t height);
/* "Zoom +" (steps > 0) and "Zoom -" (steps < 0): the scale multiplied or
 * divided by TRAMIX_SESSION_ZOOM_STEP once a step, about the area's centre. */
TRAMIX_API int tramix_session_zoom(TramixSession *session, int steps);
/* Zooms by factor keeping the figure point under (x, y) in place. */
TRAMIX_API int tramix_session_zoom_at(TramixSession *session, double factor, int32_t x, int32_t y);
/* The wheel turned by notches (positive away from the user: closer) at (x, y):
 * TRAMIX_SESSION_ZOOM_STEP per notch; ignored while the pointer holds
 * something. */
TRAMIX_API int tramix_session_wheel(TramixSession *session, double notches, int32_t x, int32_t y);
/* Moves the picture by (dx, dy) pixels, kept to a fraction of a pixel. */
TRAMIX_API int tramix_session_pan(TramixSession *session, double dx, double dy);
/* "Tout voir": the whole figure in the area within the margin (a pane too
 * small for it gets the figure edge to edge); a lone point is only centred. */
TRAMIX_API int tramix_session_fit(TramixSession *session);

/* ---- Figure files ------------------------------------------------------------ */

/* How a figure file's bytes stand for its text. */
#define TRAMIX_FILE_CP850 0
#define TRAMIX_FILE_UTF8 1
#define TRAMIX_FILE_UTF8_BOM 2
#define TRAMIX_FILE_UTF16LE 3 /* these four with their byte-order mark */
#define TRAMIX_FILE_UTF16BE 4
#define TRAMIX_FILE_UTF32LE 5
#define TRAMIX_FILE_UTF32BE 6

/* What the page shows other than the file holds it (bits of Unusual). */
#define TRAMIX_FILE_HAS_NUL 1         /* NUL bytes: kept, run as spaces */
#define TRAMIX_FILE_HAS_CTRL_Z 2      /* a Ctrl-Z: kept, nothing after it runs */
#define TRAMIX_FILE_MIXED_ENDS 4      /* several kinds of line end: saved with the first */
#define TRAMIX_FILE_BAD_UNITS 8       /* UTF-32 units that are no character, or what
                                       * TRAMIX_FILE_KEPT_BYTES keeps in a file that
                                       * holds its marks: saved as U+FFFD */
/* Lone UTF-16 surrogates, the odd byte past a UTF-16 file's last whole unit,
 * bytes after the Ctrl-Z of a UTF-8 file that are no UTF-8: each shows as the
 * private-use character U+F0000 plus its value and is saved back as it came
 * (an odd byte past the last whole unit, a byte only after the Ctrl-Z) while
 * the form the host saves with has this bit. */
#define TRAMIX_FILE_KEPT_BYTES 16

typedef struct TramixFileForm {
  int32_t Encoding;  /* TRAMIX_FILE_CP850 ... */
  int32_t LineEnd;   /* 0 CR LF, 1 LF, 2 CR */
  int32_t FinalEnd;  /* whether the last line has its line end */
  int32_t Unusual;   /* TRAMIX_FILE_HAS_NUL ... ; 0 when the page shows the file as it is */
} TramixFileForm;

/* The page text of a figure file's bytes, with the form to save it back in
 * (form may be null). The file is UTF-32 when it opens with its byte-order mark
 * and is a whole number of 4-byte units, else UTF-16 when it opens with its
 * mark, else UTF-8 when the bytes before its first Ctrl-Z (all the engine
 * reads) are well-formed UTF-8 holding a non-ASCII byte, else code page 850.
 * Every byte is kept: Ctrl-Z and NUL stay characters of the text. Returns a
 * text to free with tramix_session_free, its length in *length; null only when
 * memory runs out. */
TRAMIX_API char *tramix_session_decode_file(const unsigned char *bytes, size_t size, TramixFileForm *form,
                                            size_t *length);
/* The file bytes of a page text in form (null: code page 850, CR LF, and a
 * final line end unless the text is empty), so that decoding a file and encoding its text gives its bytes
 * back. A code page 850 text with a character the code page lacks is written
 * in UTF-8, and form->Encoding (when form is given) says so. Returns bytes to
 * free with tramix_session_free, their count in *size. */
TRAMIX_API unsigned char *tramix_session_encode_file(const char *utf8, size_t length, TramixFileForm *form,
                                                     size_t *size);
TRAMIX_API void tramix_session_free(void *memory);

/* ---- Building by pointing -----------------------------------------------------
 *
 * A tool waits for clicks on the figure and writes the statement they make
 * into the page as one edit (TRAMIX_SESSION_EDIT, taken with
 * tramix_session_tool_take_edit, applied by the host as one step of undo and
 * told back with tramix_session_replace, then run). Where a point is expected
 * a click on the background makes one, its own POINT line first. Names are
 * fresh: points A...Z then A1..., lines D1..., segments S1..., half-lines R1...,
 * circles K1...; a name is free when no object, no word of the page and no
 * macro of the figure's macro file (tramix_macro_name) folds to it, and only
 * names the language takes as names are given. The new lines go after the caret's line when the text has focus, but
 * never before the last line defining one of their parents; else at the end. */

#define TRAMIX_TOOL_NONE 0 /* the pointer drags points and the view */
#define TRAMIX_TOOL_POINT 1 /* background, a line or a circle */
#define TRAMIX_TOOL_MILIEU 2 /* two points or a segment */
#define TRAMIX_TOOL_DROITE 3 /* two points */
#define TRAMIX_TOOL_SEGMENT 4
#define TRAMIX_TOOL_DEMIDROITE 5
#define TRAMIX_TOOL_PARALLELE 6 /* a line-like object, a point */
#define TRAMIX_TOOL_PERPENDICULAIRE 7
#define TRAMIX_TOOL_CERCLE_POINT 8 /* a centre, a point */
#define TRAMIX_TOOL_CERCLE_RAYON 9 /* a centre, a segment or a typed radius */
#define TRAMIX_TOOL_INTERSECTION 10 /* two lines or circles: the crossing nearest the second click */
#define TRAMIX_TOOL_SYMETRIQUE 11 /* a point, a centre or an axis */
#define TRAMIX_TOOL_PROJECTION 12 /* a point, a line */
#define TRAMIX_TOOL_ROTATION 13 /* a point, a centre, a typed angle in degrees */
#define TRAMIX_TOOL_HOMOTHETIE 14 /* a point, a centre, a typed ratio */
#define TRAMIX_TOOL_TRANSLATION 15 /* a point, the vector's two points */
#define TRAMIX_TOOL_POLYGONE 16 /* vertices, closed by a click on the first: one SEGMENT a side */
#define TRAMIX_TOOL_MESURER 17 /* two points (then Enter) or three */
#define TRAMIX_TOOL_CACHER 18 /* an object */
#define TRAMIX_TOOL_CHOISIR 19 /* an object */
#define TRAMIX_TOOL_FIXER 20 /* a free point */
#define TRAMIX_TOOL_TRACE 21 /* a point */
#define TRAMIX_TOOL_POINTILLE 22 /* a line, segment or half-line */
#define TRAMIX_TOOL_EPAIS 23
#define TRAMIX_TOOL_MIXTE 24
#define TRAMIX_TOOL_COUNT 25

/* Keys a waiting tool takes. */
#define TRAMIX_KEY_ESCAPE 1
#define TRAMIX_KEY_ENTER 2 /* takes the highlighted candidate; ends a MESURER of two points */
#define TRAMIX_KEY_NEXT 3  /* arrow right or down: the next candidate under the pointer */
#define TRAMIX_KEY_PREVIOUS 4

/* The object being made, in figure units, for the host to draw over the
 * figure: Kind 0 for none, else TRAMIX_KIND_FREE_POINT (at X1, Y1),
 * TRAMIX_KIND_LINE, _SEGMENT, _RAY (from X1, Y1 through X2, Y2) or
 * TRAMIX_KIND_CIRCLE (centre X1, Y1, Radius). */
typedef struct TramixPreview {
  int32_t Kind;
  int32_t Padding;
  double X1, Y1, X2, Y2, Radius;
} TramixPreview;

/* A construction's or a menu's edit: bytes [Begin, End) of the page text
 * become Text (Length bytes, NUL-terminated, valid until the next call on the
 * session); once made, bytes [SelectBegin, SelectEnd) of the text are the new
 * name, to select so that typing renames it. Line: the first line changed. */
typedef struct TramixToolEdit {
  int64_t Begin;
  int64_t End;
  int64_t SelectBegin;
  int64_t SelectEnd;
  int64_t Length;
  const char *Text;
  int32_t Line;
  int32_t Padding;
} TramixToolEdit;

/* Chooses the tool (TRAMIX_TOOL_...); whatever was under way is dropped.
 * Returns the TRAMIX_SESSION_ bits (STATUS, REDRAW). */
TRAMIX_API int tramix_session_tool_select(TramixSession *session, int tool);
TRAMIX_API int tramix_session_tool(const TramixSession *session);
/* A read-only page: every tool says reason in the status and writes nothing. */
TRAMIX_API int tramix_session_tool_read_only(TramixSession *session, bool read_only, const char *reason,
                                             size_t length);
/* Where the caret is, and whether the text has the focus. */
TRAMIX_API void tramix_session_tool_caret(TramixSession *session, int32_t line, bool focused);
/* The pointer at rest or moving at (x, y) while a tool is chosen: the
 * candidate under it and the preview follow. */
TRAMIX_API int tramix_session_tool_move(TramixSession *session, int kind, int32_t x, int32_t y);
/* A click with a tool chosen: the primary button takes the highlighted
 * candidate (or makes a point), the secondary cancels what is under way. A
 * click outside the drawing area by more than the kind's reach, on nothing
 * the step takes, or on a candidate that is no longer defined (the arrow keys
 * kept it through a run) builds nothing and says why in the status. */
TRAMIX_API int tramix_session_tool_click(TramixSession *session, int kind, int button, int32_t x, int32_t y);
/* A key (TRAMIX_KEY_...); 0 when the tool does not take it (arrows then pan). */
TRAMIX_API int tramix_session_tool_key(TramixSession *session, int key);
/* A typed radius, angle or ratio (UTF-8, "2.5" or "2,5") for the step that
 * asks for one. */
TRAMIX_API int tramix_session_tool_value(TramixSession *session, const char *utf8, size_t length);
/* What the tool expects next ("Cliquez le second point"), or why it did
 * nothing, UTF-8. Returns the full length. */
TRAMIX_API size_t tramix_session_tool_status(const TramixSession *session, char *text, size_t capacity);
/* The highlighted candidate's name, UTF-8; empty when none. */
TRAMIX_API size_t tramix_session_tool_candidate(const TramixSession *session, char *text, size_t capacity);
TRAMIX_API void tramix_session_tool_preview(const TramixSession *session, TramixPreview *out);
/* Takes the edit a construction or a menu edit left; false when none waits. */
TRAMIX_API bool tramix_session_tool_take_edit(TramixSession *session, TramixToolEdit *out);

/* ---- The object menu and the links between text and figure ------------------ */

/* What Supprimer of that object would remove ("A, S1 et D1 : 3 lignes"): the
 * names of the objects that go, and the count of every line that goes, the
 * CACHER to MIXTE lines left with no name included; for the host to say
 * before; empty when there is no such object. */
TRAMIX_API size_t tramix_session_delete_plan(const TramixSession *session, const char *name, size_t length,
                                             char *text, size_t capacity);
/* Supprimer: the object's line, the lines of what is built on it and its
 * name in CACHER, CHOISIR, FIXER, TRACE, EPAIS, POINTILLE and MIXTE lines go,
 * as one edit. False, with the reason in the status, when refused. */
TRAMIX_API bool tramix_session_delete(TramixSession *session, const char *name, size_t length);
/* Renommer: every mention the engine resolves to the object takes the new
 * name, comments left alone, as one edit. False, with the reason in the
 * status, when the name is not valid or not free. */
TRAMIX_API bool tramix_session_rename(TramixSession *session, const char *name, size_t length, const char *new_name,
                                      size_t new_length);
/* The line that made the object under (x, y), of any kind (a macro call's
 * line for the objects of its body); -1 when none. For a press released
 * within 3 px with no tool chosen. */
TRAMIX_API int32_t tramix_session_line_at(const TramixSession *session, int kind, int32_t x, int32_t y);
/* The objects line made, for the caret: name number index into text; returns
 * how many there are. */
TRAMIX_API int32_t tramix_session_line_object(const TramixSession *session, int32_t line, int32_t index, char *text,
                                              size_t capacity);

/* Any object under (x, y) within the kind's reach, for the hover and the
 * object menu: points first, then the nearest, then the later in the list;
 * hidden objects only while they are shown (tramix_session_show_hidden).
 * False, with *out emptied (Kind 0, Line -1), when there is none. */
typedef struct TramixObjectAt {
  int32_t Kind;          /* TRAMIX_KIND_... */
  int32_t Flags;         /* TRAMIX_FLAG_... */
  int32_t Line;          /* the line that made it (a macro call's line for its body's objects), -1 when none */
  int32_t Defined;       /* 0 when the figure cannot place it now */
  char Name[32];         /* UTF-8 */
  char Statement[512];   /* the statement the engine writes for it (STATEMENTOF), empty when none */
} TramixObjectAt;
TRAMIX_API bool tramix_session_object_at(const TramixSession *session, int kind, int32_t x, int32_t y,
                                         TramixObjectAt *out);

/* The object menu's commands. */
#define TRAMIX_MENU_CACHER 1    /* "Cacher", or "Montrer" when the object is hidden; never checked */
#define TRAMIX_MENU_CHOISIR 2   /* "Choisir" */
#define TRAMIX_MENU_FIXER 3     /* "Fixer", points */
#define TRAMIX_MENU_TRACE 4     /* "Trace", points */
#define TRAMIX_MENU_POINTILLE 5 /* "Pointillé", lines, segments, half-lines */
#define TRAMIX_MENU_EPAIS 6     /* "Épais" */
#define TRAMIX_MENU_MIXTE 7     /* "Mixte" */
#define TRAMIX_MENU_SUPPRIMER 8 /* "Supprimer…": say tramix_session_delete_plan, then tramix_session_delete */
#define TRAMIX_MENU_RENOMMER 9  /* "Renommer…": ask the name, then tramix_session_rename */

typedef struct TramixMenuItem {
  int32_t Command;   /* TRAMIX_MENU_... */
  int32_t Checked;   /* the object is so already (chosen, fixed, traced, dotted...): the command undoes it;
                        always 0 for TRAMIX_MENU_CACHER, whose caption says which way it goes */
  char Caption[64];  /* UTF-8 */
} TramixMenuItem;

/* Item number index of that object's menu (the first object of that name,
 * UTF-8, folded as the engine folds it, measures aside), in the order to show
 * them, into *out (may be null); returns how many items the object's menu has
 * (0 when there is no such object). The order: "Cacher" ("Montrer" when it
 * is hidden, unchecked either way: the caption tells what the command does),
 * "Choisir", then for a point "Fixer" (a free point only) and "Trace", for a
 * line, segment or half-line "Pointillé", "Épais" and "Mixte", then
 * "Supprimer…" and "Renommer…". Hidden, chosen, fixed and traced are read
 * from the figure (a point a click or a drag released keeps the chosen state
 * the last run gave it); of the three line styles, each replacing
 * the one before, the one checked is that of the last line of the page after
 * the object's own that names it with POINTILLE, EPAIS or MIXTE. */
TRAMIX_API int32_t tramix_session_object_menu(const TramixSession *session, const char *name, size_t length,
                                              int32_t index, TramixMenuItem *out);
/* Carries out one of the menu's toggles (CACHER to MIXTE) on the object,
 * deciding from the figure and the page, not from what the host showed.
 * Not so yet (unchecked; for CACHER, not hidden): the line "CACHER(A)" is
 * written where a tool writes its lines (after the caret's line when the
 * text has the focus, never before the object's line; else at the end). So
 * already (checked; for CACHER, hidden): the name is taken out of every
 * line of that command after the object's line, with the separator before it;
 * a line left with no name goes, the line's other names and spacing and every
 * other line stay. One edit (TRAMIX_SESSION_EDIT | TRAMIX_SESSION_STATUS,
 * taken with tramix_session_tool_take_edit). 0, with the reason in the tool's
 * status, when refused: a read-only page, no such object, an item its menu
 * does not have, or a state already so that no line of the page makes so (a
 * macro's body did); 0 too for SUPPRIMER, RENOMMER and any other number. */
TRAMIX_API int tramix_session_menu_command(TramixSession *session, const char *name, size_t length, int command);

/* "Montrer les objets cachés": hidden objects drawn faintly by DRAWFIG (in a
 * third of their colour over the background, tramix_show_hidden) and picked
 * by the tools, tramix_session_object_at and the menu request; a press still
 * grabs only the points that are shown, and the page text, a saved figure and
 * GETINFO stay as they are. Kept through every run until the next call; off
 * for a new session. Returns TRAMIX_SESSION_REDRAW. */
TRAMIX_API int tramix_session_show_hidden(TramixSession *session, bool show);
TRAMIX_API bool tramix_session_hidden_shown(const TramixSession *session);

/* The caret on a line: the objects it made (a macro call's line: those of
 * its body) highlighted as tramix_session_highlight does, replacing its
 * names; -1 clears. The line is kept and its objects looked up again after
 * every run, until the next call of either, so the highlight follows the
 * line as it is typed. Returns TRAMIX_SESSION_REDRAW when what is highlighted
 * changed, else 0. */
TRAMIX_API int tramix_session_highlight_line(TramixSession *session, int32_t line);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* TRAMIX_SESSION_H */
