/*
 * tramix.h - the public interface of the TRAMIX figure engine.
 *
 * A caller creates a figure, hands it statement lines of the figure language one
 * at a time, and lends a drawing surface for each call that paints. The engine
 * owns every figure, its construction and all its objects; the caller owns the
 * handle variable, every text buffer it passes and the surface it lends.
 *
 * Counted texts. Every text that crosses this interface is a counted text: byte 0
 * holds the length (0 to 255) and bytes 1 to length hold Windows-1252 characters;
 * no terminating zero is needed and bytes after the length are never read. A text
 * parameter is copied by the engine before use, so the caller may reuse or free it
 * as soon as the call returns; a null text parameter reads as the empty text. A
 * text result is written by the engine into a caller-supplied buffer of 256 bytes
 * in the same layout; a null result buffer is left alone.
 *
 * File names arrive as Windows-1252 counted texts and are converted to the file
 * system's UTF-8 names before they are opened.
 *
 * Handles. A FigureHandle names one of 50 figure slots (1 to 50); 0 names no
 * figure. Every export given a handle that names no figure does nothing and
 * returns 0, 0.0, false or the empty text.
 *
 * Threads. The engine keeps library-wide state without locks: call it from one
 * thread only, and never from inside a surface callback.
 *
 * Errors. No export reports an error other than through its result, shows a
 * message, or lets an exception escape. A statement that does not fit the
 * language creates nothing; the caller cannot tell it from one that did.
 *
 * This header compiles as C11 and as C++. For C++ callers it also declares the
 * drawing surface interface (TramixSurface) that DRAWFIG, SELECTIONPOINT and
 * DESELECTIONPOINT paint on; C callers may only pass a null surface.
 */
#ifndef TRAMIX_H
#define TRAMIX_H

#include <stdbool.h>
#include <stdint.h>

#include "tramix_limits.h"
#include "tramix_version.h"

#if defined(TRAMIX_BUILDING_LIBRARY)
#define TRAMIX_API __attribute__((visibility("default")))
#else
#define TRAMIX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A figure's slot number, 1 to 50; 0 names no figure. */
typedef int16_t FigureHandle;

/* The drawing surface lent by the caller for the duration of one call; see the
 * C++ declaration below. The engine never keeps it beyond the call. */
typedef struct TramixSurface TramixSurface;

/* What the engine ever hands a surface is bounded by tramix_limits.h:
 * TRAMIX_MAX_COORDINATE, TRAMIX_MAX_PEN_WIDTH, TRAMIX_MAX_FONT_HEIGHT. */

/* Size in bytes of the record GETINFO fills. */
#define TRAMIX_INFO_SIZE 37

/* Kind codes reported by GETINFO (offset 9). */
#define TRAMIX_KIND_FREE_POINT 1
#define TRAMIX_KIND_DEPENDENT_POINT 2
#define TRAMIX_KIND_CIRCLE 4
#define TRAMIX_KIND_LINE 8
#define TRAMIX_KIND_SEGMENT 16
#define TRAMIX_KIND_RAY 32
#define TRAMIX_KIND_MEASURE 64

/* State bits reported by GETINFO (offset 11). */
#define TRAMIX_FLAG_COMPLETE 1
#define TRAMIX_FLAG_DEFINED 2
#define TRAMIX_FLAG_VISIBLE 4
#define TRAMIX_FLAG_CHOSEN 8
#define TRAMIX_FLAG_MOVABLE 16
#define TRAMIX_FLAG_TRACED 32

/* 1. Creates a figure in the lowest empty slot with a drawing area of width x
 * height device pixels, the default scale of 10 pixels per unit, colour drawing,
 * pen width 1, the label font "Arial" of height 16 and the macro file
 * "tramix.mac". Returns its handle, or 0 when all 50 slots are taken. */
TRAMIX_API FigureHandle CREATEFIG(int16_t width, int16_t height);

/* 2. Frees the figure that *handle names (its construction and every object) and
 * empties its slot; then sets *handle to 0 in every case. A null pointer is
 * ignored. */
TRAMIX_API void DESTROYFIG(int16_t *handle);

/* 3. Executes one statement line (a counted text) against the figure's
 * construction, calling macros from the figure's macro file. Nothing is computed
 * or drawn. Returns true for any line when the handle is valid, false otherwise.
 * A macro call names its auxiliary objects OBJ1, OBJ2... with numbers no object
 * of the figure bears, and gives its name to the first RESULT of the figure
 * unless the figure SAUVERFIG writes would then read back otherwise. Macro body
 * lines stop running once the figure holds TRAMIX_MAX_FIGURE_WORK objects and
 * body lines run since RESETFIG, or a statement's call has done
 * TRAMIX_MAX_STATEMENT_WORK of them. */
TRAMIX_API bool EXECSTR(FigureHandle h, const unsigned char *line);

/* 4. Recomputes every object in list order, then paints the whole figure on dc.
 * A null dc recomputes and paints nothing. dc is used only during the call. */
TRAMIX_API void DRAWFIG(FigureHandle h, TramixSurface *dc);

/* 5. Grabs the movable free point at device pixel (x, y) for dragging, repaints it
 * on dc (which may be null) and writes its name into result256, or the empty text
 * when nothing was grabbed. A point already held is released first. */
TRAMIX_API void SELECTIONPOINT(FigureHandle h, int16_t x, int16_t y, TramixSurface *dc,
                               unsigned char *result256);

/* 6. Releases the held point, if any, and repaints it on dc (which may be null). */
TRAMIX_API void DESELECTIONPOINT(FigureHandle h, TramixSurface *dc);

/* 7. Moves the held point to device pixel (x, y); nothing is recomputed or painted
 * until the next DRAWFIG. Does nothing when no point is held. */
TRAMIX_API void MOVESELECT(FigureHandle h, int16_t x, int16_t y);

/* 8. Fills the TRAMIX_INFO_SIZE-byte record info37 for the first object named
 * name (a counted text cut to its first 8 bytes, as statements cut names,
 * then compared exactly, so in upper case: "ABCDEFGHIJ" names ABCDEFGH, and a
 * NUL byte among the first 8 names nothing) that is not a measure: offset 0
 * the name as a counted text (length 0 to 8), offset 9 the kind
 * and offset 11 the flags as 16-bit little-endian integers, offsets 13, 19, 25 and
 * 31 four values as 6-byte reals. Returns false, leaving the record untouched,
 * when the handle is invalid or no such object exists. */
TRAMIX_API bool GETINFO(FigureHandle h, const unsigned char *name, unsigned char *info37);

/* 9. Sets the drawing area's size in device pixels; the scale is kept and the
 * figure point at the centre of the area (the origin unless the view was
 * panned, see CENTREVUE) stays there. */
TRAMIX_API void SETDIM(FigureHandle h, int16_t width, int16_t height);

/* 10. Sets the scale in device pixels per figure unit; a negative scale is taken
 * as its magnitude, and 0 (or a value that is not a finite number) keeps the old
 * scale. */
TRAMIX_API void ECHELLE(FigureHandle h, double scale);

/* 11. Empties the construction (keeping its colours) and executes every line of
 * the figure file fileName (a counted text). The file is read as UTF-8 when it is
 * valid UTF-8 containing non-ASCII bytes, otherwise as code page 850. A file that
 * cannot be opened leaves the construction empty. */
TRAMIX_API void CHARGEFICHIER(FigureHandle h, const unsigned char *fileName);

/* 12. Empties the construction and restores its default colours. The view and
 * drawing settings are kept. */
TRAMIX_API void RESETFIG(FigureHandle h);

/* 13. Returns the scale in device pixels per figure unit, or 0 for an invalid
 * handle. */
TRAMIX_API double GETUNIT(FigureHandle h);

/* 14. Writes the construction as it now stands, as statement lines ended by CR LF
 * in code page 850 (in UTF-8 when code page 850 cannot hold its names, or when
 * its code page 850 bytes would read as UTF-8), to the file fileName (a counted
 * text); CHARGEFICHIER reads the file back into the same construction, pinned
 * and traced points and the text colour included. The numbers of free points
 * take two decimals, or as many more as bring each point back within 0.01
 * pixel at the figure's scale; a typed radius, ratio or angle takes the
 * digits that give its stored value back. A
 * symbolic link is followed to the file it names. An existing file is replaced
 * only when it is a regular file the caller could open for writing, and keeps
 * its permission bits (and, where the caller may give them, its owner and
 * group). The text is written in the file's directory, unnamed while it is
 * written (or, where the file system cannot, under a hidden name beginning
 * with a dot and ending with ".tmp", within the file-name limit) and renamed
 * over the file once complete, so a failure, a full disk included, leaves any
 * earlier file whole and no temporary file behind. Returns true on success. */
TRAMIX_API bool SAUVERFIG(FigureHandle h, const unsigned char *fileName);

/* 15. Sets the macro file of the figure to the first 80 characters of path (a
 * counted text). The file is read again at the first call after its device,
 * inode, size, modification or change time changes. */
TRAMIX_API void SETMACROPATH(FigureHandle h, const unsigned char *path);

/* 16. Sets the pen width for lines, in device pixels (kept as given; the
 * surface gets it within 0 to TRAMIX_MAX_PEN_WIDTH, doubled for a thick line). */
TRAMIX_API void SETPENWIDTH(FigureHandle h, int16_t width);

/* 17. Draws in the figure's colours. */
TRAMIX_API void MODECOULEUR(FigureHandle h);

/* 18. Draws in black and white (measure texts keep the text colour). */
TRAMIX_API void MODENOIRETBLANC(FigureHandle h);

/* 19. Marks the recorded trace positions with single pixels. */
TRAMIX_API void LIEUPOINTS(FigureHandle h);

/* 20. Marks the recorded trace positions with small crosses. */
TRAMIX_API void LIEUCROIX(FigureHandle h);

/* 21. Sets the height of the label font as handed to the surface (0: the
 * surface's default height; kept as given, the surface gets it within 0 to
 * TRAMIX_MAX_FONT_HEIGHT). */
TRAMIX_API void SETFONTSIZE(FigureHandle h, int16_t size);

/* 22. Returns the height of the label font, or 0 for an invalid handle. */
TRAMIX_API int16_t GETFONTSIZE(FigureHandle h);

/* 23. Sets the face name of the label font to the first 40 characters of name (a
 * counted text). */
TRAMIX_API void SETFONTNAME(FigureHandle h, const unsigned char *name);

/* 24. Writes the face name of the label font into result256. */
TRAMIX_API void GETFONTNAME(FigureHandle h, unsigned char *result256);

/* 25. The library's exit procedure; it does no work. */
TRAMIX_API void WEP(void);

/* ---- Extensions beyond the original 25 exports ---------------------------
 *
 * Line diagnostics: why a statement line created nothing, or what it created.
 * Every EXECSTR and CHARGEFICHIER keeps them for its lines, replacing those of
 * the call before; RESETFIG keeps them. Computing them changes nothing any of
 * the 25 exports above can observe: whether an object is undefined at once is
 * judged when DIAGNOSTIC is asked, by computing the objects as DRAWFIG would,
 * and their values as they were come back before any export reads them. A
 * file's diagnoses take about 20 bytes a line, expanded on request. */

/* Outcome of a statement line, as DIAGNOSTIC reports it. */
#define TRAMIX_OUTCOME_NOTHING 0 /* nothing was created or carried out */
#define TRAMIX_OUTCOME_CREATED 1 /* one or more objects were created */
#define TRAMIX_OUTCOME_COMMAND 2 /* a command or colour setting was carried out */
#define TRAMIX_OUTCOME_BLANK 3   /* a blank line or a comment */

/* Severity: a warning means the line did its work but something was cut or the
 * object is undefined at once; an error means nothing was created. */
#define TRAMIX_SEVERITY_NONE 0
#define TRAMIX_SEVERITY_WARNING 1
#define TRAMIX_SEVERITY_ERROR 2

/* Problem codes; stable, new ones are only ever added at the end. */
#define TRAMIX_PROBLEM_NONE 0
#define TRAMIX_PROBLEM_UNKNOWN_WORD 1      /* neither keyword nor macro of the macro file */
#define TRAMIX_PROBLEM_MACRO_FILE 2        /* macro file missing or unreadable */
#define TRAMIX_PROBLEM_UNKNOWN_NAME 3      /* no object of that name */
#define TRAMIX_PROBLEM_WRONG_KIND 4        /* an object of the wrong kind for this place */
#define TRAMIX_PROBLEM_TOO_FEW_ARGUMENTS 5
#define TRAMIX_PROBLEM_NUMBER 6            /* number expected or malformed */
#define TRAMIX_PROBLEM_PARENTHESIS 7       /* missing parenthesis */
#define TRAMIX_PROBLEM_NAME_CUT 8          /* warning: name cut to 8 characters */
#define TRAMIX_PROBLEM_LINE_CUT 9          /* warning: line cut at 255 bytes */
#define TRAMIX_PROBLEM_IN_MACRO 10         /* a problem inside a macro body */
#define TRAMIX_PROBLEM_MACRO_LIMIT 11      /* macro nesting or expansion budget reached */
#define TRAMIX_PROBLEM_UNDEFINED 12        /* warning: created but undefined at once */
#define TRAMIX_PROBLEM_NAME_REFUSED 13     /* a name that could not be written back is refused */
#define TRAMIX_PROBLEM_EARLIER_RESULT 14   /* warning: a macro call's name went to the RESULT an
                                              earlier call left, not to its own */

/* What DIAGNOSTIC reports of one statement line. Texts are counted texts
 * (Windows-1252, byte 0 the length). */
typedef struct TramixDiagnostic {
  int16_t Outcome;     /* TRAMIX_OUTCOME_... */
  int16_t Severity;    /* TRAMIX_SEVERITY_... */
  int16_t Problem;     /* TRAMIX_PROBLEM_...; for IN_MACRO, the inner problem is InnerProblem */
  int16_t InnerProblem;
  int16_t Kind;        /* TRAMIX_KIND_... of the (last) object created, 0 when none */
  int16_t First;       /* byte range [First, Last) in the line of the token at fault, from 0 */
  int16_t Last;        /* (First == Last when there is no token, e.g. a missing parenthesis at the end);
                          the macro name for a problem of a macro call, the keyword when the line
                          worked (a command's word, a colour setting's role word; and for UNDEFINED),
                          [255, 255) for LINE_CUT */
  int16_t MacroLine;   /* for IN_MACRO: the body line number from 1, else 0 */
  int32_t Line;        /* for CHARGEFICHIER: the file line number from 1; for EXECSTR: 0 */
  unsigned char Name[9];       /* counted name of the object created (0 to 8 characters) */
  unsigned char Message[256];  /* counted French message ready to show, e.g.
                                  "MILEU : mot inconnu — MILIEU ?" (empty when no problem); a control
                                  character it quotes from the line (C0, DEL, or one of the five bytes
                                  Windows-1252 leaves undefined, which read as C1) shows as \xNN */
} TramixDiagnostic;

/* 26. Fills *out with diagnostic number index (from 0) of the figure's last
 * EXECSTR (one diagnostic) or CHARGEFICHIER (one per file line, blank and
 * comment lines included). Returns the number of diagnostics held, whatever
 * index is; out is left alone when index is out of range or out is null.
 * Returns 0 for an invalid handle, and before the figure ran any line. The
 * nearest word suggested for an unknown one is a keyword or one of the first
 * TRAMIX_MAX_MACRO_NAMES macros of the macro file. */
TRAMIX_API int32_t DIAGNOSTIC(FigureHandle h, int32_t index, TramixDiagnostic *out);

/* 27. Writes into result256 the statement text of the first object named name (a
 * counted text, cut and compared as GETINFO does) exactly as SAUVERFIG writes its line,
 * without the line end. Returns false, leaving result256 alone, when there is no
 * such object or it has no line of its own: it was made inside a macro body, or
 * on the way as a point a SEGMENT, DROITE, DEMIDROITE or POLYGONE named, rather
 * than by a statement line of EXECSTR or CHARGEFICHIER itself. */
TRAMIX_API bool STATEMENTOF(FigureHandle h, const unsigned char *name, unsigned char *result256);

/* Extensions for devices whose pixels are finer than a screen's. */

/* 28. Sets how many device pixels stand for one screen pixel in the marks and
 * pens the figure is drawn with, for a printed page or another fine device
 * (a 600-dpi page: 600 / 96 = 6.25). Point and trace crosses grow by the factor
 * and pen widths are multiplied by it (rounded to whole pixels); the mapping
 * between figure units and pixels, the label font and the trace pixels stay
 * as they are. The default, 1, draws exactly as without this call. A factor
 * that is not a number between 1 and TRAMIX_MAX_DEVICE_SCALE leaves the
 * setting unchanged. */
TRAMIX_API void SETDEVICESCALE(FigureHandle h, double factor);

/* ---- Extensions: a view to point at, pan and fit ----------------------------
 *
 * The view may be panned: the figure point at the centre of the drawing area
 * (the origin until one of CENTREVUE, DECALERVUE or ECHELLEAUTOUR moves it) is
 * kept through SETDIM, ECHELLE, RESETFIG and CHARGEFICHIER, so zooming with
 * ECHELLE stays about the area's centre and a resized area stays centred on
 * the same point. While the centre is the origin every mapping between figure
 * units and pixels is exactly as it was before these extensions. */

/* 29. Tells, without grabbing anything, which point SELECTIONPROCHE with the
 * same arguments would grab: the movable free point SELECTIONPOINT grabs at
 * device pixel (x, y); failing that (nothing there, or a fixed point on top),
 * the visible movable free point nearest to (x, y) within reach device pixels
 * (0 to TRAMIX_MAX_REACH; 0 or less reaches no further than SELECTIONPOINT),
 * the later one in list order between points at the same distance. Writes its
 * name into result256 (the empty text when there is none) and returns whether
 * there is one. Nothing is recomputed: positions are those of the last
 * drawing and moves. */
TRAMIX_API bool CHERCHEPOINT(FigureHandle h, int16_t x, int16_t y, int16_t reach, unsigned char *result256);

/* 30. Grabs the point CHERCHEPOINT finds, exactly as SELECTIONPOINT grabs its
 * point: a point already held is released first, the grabbed one is chosen
 * and repainted on dc (which may be null), and its name is written into
 * result256, or the empty text when nothing was grabbed. */
TRAMIX_API void SELECTIONPROCHE(FigureHandle h, int16_t x, int16_t y, int16_t reach, TramixSurface *dc,
                                unsigned char *result256);

/* 31. Puts the figure point (x, y), in figure units, at the centre of the
 * drawing area; the scale is kept. A point that is not finite, or one whose
 * window edges would not be finite numbers, leaves the view unchanged. */
TRAMIX_API void CENTREVUE(FigureHandle h, double x, double y);

/* 32. Writes the figure point at the centre of the drawing area into *x and
 * *y (either may be null); 0, 0 for an invalid handle. */
TRAMIX_API void GETCENTRE(FigureHandle h, double *x, double *y);

/* 33. Pans: moves the picture by dx pixels to the right and dy pixels down,
 * as a hand dragging the drawing would; the scale is kept. */
TRAMIX_API void DECALERVUE(FigureHandle h, int16_t dx, int16_t dy);

/* 34. Sets the scale as ECHELLE does, but keeps the figure point under device
 * pixel (x, y) under it (zooming about the mouse) instead of the one at the
 * centre. A scale ECHELLE would refuse, or one that leaves no finite window,
 * leaves the view unchanged. */
TRAMIX_API void ECHELLEAUTOUR(FigureHandle h, double scale, int16_t x, int16_t y);

/* 35. Recomputes every object, as DRAWFIG does without a surface, and writes
 * the smallest box in figure units that holds what a drawing shows: every
 * visible usable point, segment and circle, the anchor of every measure text,
 * the origin and second point of half-lines, the points lines are drawn
 * through, and the recorded trace. Labels are not included: their size is in
 * pixels of the surface. Returns false, writing nothing, when the figure shows
 * none of these; any output pointer may be null. */
TRAMIX_API bool LIMITESFIG(FigureHandle h, double *left, double *bottom, double *right, double *top);

/* ---- Extensions: the library's version, random values, the held point -------
 *
 * These and every later export are named with the prefix tramix_. */

/* 36. The version of the library as "MAJOR.MINOR.PATCH" (TRAMIX_VERSION_STRING
 * of the headers it was built with), a static NUL-terminated text. */
TRAMIX_API const char *tramix_version(void);

/* 37. Sets the state random values are drawn from: every later random draw
 * (a POINT without coordinates, a point a SEGMENT, DROITE, DEMIDROITE or
 * POLYGONE makes on the way, a POINTSUR without its value), in any figure,
 * comes from a small generator whose whole state is this value, so the same
 * state before the same statement draws the same values. Until it is first
 * called the library draws from one sequence of its own, never reseeded,
 * so a lone figure with random points comes out the same at every start. */
TRAMIX_API void tramix_set_random_state(uint64_t state);

/* 38. Writes the place of the point held for dragging (SELECTIONPOINT,
 * SELECTIONPROCHE), in device pixels before rounding, as of the last drawing
 * and moves, into *x and *y (either may be null). Returns false, writing
 * nothing, when no point is held. */
TRAMIX_API bool tramix_held_pixel(FigureHandle h, double *x, double *y);

/* ---- Extensions: what is true in the figure ---------------------------------
 *
 * A search looks at every named point, line, segment, half-line, circle and
 * measured angle of the figure at its current position, finds the relations
 * between them, and checks each again at TRAMIX_RELATION_PLACEMENTS
 * placements of the movable free points drawn from a generator seeded by the
 * figure's statements (so the same figure always gives the same list): points
 * by coordinates anywhere in the view, points on a line or circle anywhere on
 * it; fixed points stay. A relation is true in general when it held at every
 * placement where its objects were defined, and those were at least
 * TRAMIX_RELATION_USABLE_NEEDED; true here only when it failed at one; not
 * checked when fewer placements could judge it.
 * Values are compared within 1e-9 of the diagonal of the box holding the
 * figure's points (angles within 1e-9 radian). A figure with no size, or one
 * that is undefined at most placements, reports nothing.
 *
 * The search runs in steps the caller makes between its own events, so a host
 * without threads stays responsive; between steps, and after them, every
 * object holds the values, flags and trace it had, and the random generator
 * the language draws from is never touched. Relations true by the very
 * definition of the objects (a midpoint on the line through its two points,
 * a parallel parallel to its line and to what is parallel to that) are left
 * out unless asked for, and so are sets inside larger ones: four aligned
 * points are one relation. Lines are named between parentheses whatever
 * their kind, and mean the whole line they lie on. */

/* Statuses. */
#define TRAMIX_RELATION_GENERAL 1    /* "vrai en général" */
#define TRAMIX_RELATION_HERE_ONLY 2  /* "vrai ici seulement" */
#define TRAMIX_RELATION_UNVERIFIED 3 /* "non vérifié" */

/* Kind codes; stable, new ones are only ever added at the end. */
#define TRAMIX_RELATION_ALIGNED 1          /* "G, H et O sont alignés" */
#define TRAMIX_RELATION_CONCYCLIC 2        /* "A, B, C et D sont sur un même cercle" */
#define TRAMIX_RELATION_PARALLEL 3         /* "(D1) et (D2) sont parallèles" */
#define TRAMIX_RELATION_PERPENDICULAR 4    /* "(D1) et (D2) sont perpendiculaires" */
#define TRAMIX_RELATION_CONCURRENT 5       /* "(DA), (DB) et (DC) sont concourantes en O" (" en O" when a point is there) */
#define TRAMIX_RELATION_ON_LINE 6          /* "G est sur (EU)" */
#define TRAMIX_RELATION_ON_CIRCLE 7        /* "IB est sur le cercle CN" */
#define TRAMIX_RELATION_MIDPOINT 8         /* "M est le milieu de A et B" */
#define TRAMIX_RELATION_EQUAL_LENGTHS 9    /* "AB = CD"; names of more than a letter joined by a middle dot */
#define TRAMIX_RELATION_EQUAL_ANGLES 10    /* "angle((D1), (D2)) = angle((D3), (D4))", between lines */
#define TRAMIX_RELATION_EQUAL_MEASURES 11  /* "angle ABC = angle DEF", between measured angles */
#define TRAMIX_RELATION_TANGENT_LINE 12    /* "(D) est tangente au cercle K" */
#define TRAMIX_RELATION_TANGENT_CIRCLES 13 /* "les cercles K1 et K2 sont tangents" */

/* Options of tramix_relations_start. */
#define TRAMIX_RELATIONS_EVIDENT 1 /* keep the relations true by construction */

/* At most TRAMIX_RELATIONS_MAX relations are listed; beyond it those true in
 * general are kept first, and the note tells how many were left out. A step
 * works at most TRAMIX_RELATIONS_MAX_STEP microseconds. */
/* Size of the counted list of names in a relation record. */
#define TRAMIX_RELATION_NAMES_SIZE 577

/* One relation as tramix_relation reports it. Names is a counted list: byte 0
 * the number of names that follow, each a counted text (0 to 8 characters),
 * in the order the sentence names them, a name as often as it is named (the
 * concurrency point last); names that would not fit are left out of the
 * count. Sentence is a counted Windows-1252 text. */
typedef struct TramixRelation {
  int16_t Status;  /* TRAMIX_RELATION_GENERAL, _HERE_ONLY or _UNVERIFIED */
  int16_t Kind;    /* TRAMIX_RELATION_ALIGNED ... */
  int16_t Evident; /* 1 when true by construction */
  unsigned char Names[TRAMIX_RELATION_NAMES_SIZE];
  unsigned char Sentence[256];
} TramixRelation;

/* 39. Starts a search of the figure as it now stands, replacing the one
 * before, with the options (TRAMIX_RELATIONS_...); nothing is computed until
 * tramix_relations_step. Returns false for an invalid handle. */
TRAMIX_API bool tramix_relations_start(FigureHandle h, int32_t options);

/* 40. Works on the search for at most microseconds (TRAMIX_RELATIONS_MAX_STEP
 * when it is larger, or 0 or less). Returns true while work remains, false
 * once the relations are ready or when there is no search; a search whose
 * figure was emptied, reloaded or given new objects since it started is
 * dropped and finds nothing. */
TRAMIX_API bool tramix_relations_step(FigureHandle h, int32_t microseconds);

/* 41. The number of relations the finished search found (0 while it runs,
 * and when there is none), in the order kind, then the objects' places in the
 * figure. Fills *out (when not null) with relation number index from 0. */
TRAMIX_API int32_t tramix_relation(FigureHandle h, int32_t index, TramixRelation *out);

/* 42. Writes into result256 why the search looked at less than the whole
 * figure or listed less than it found, as a French sentence, or the empty
 * text. */
TRAMIX_API void tramix_relations_note(FigureHandle h, unsigned char *result256);

/* ---- Extensions: moving a point by program ----------------------------------- */

/* 43. Moves the first free point named name (a counted text, compared as
 * GETINFO compares it) toward the figure position (x, y), in figure units, as
 * a drag to that place would: a POINT goes there, a POINTSUR takes the
 * parameter of the place of its line or circle nearest to it (T on a line,
 * clamped to a segment or half-line as it is drawn; the angle on a circle).
 * The figure is computed first, as DRAWFIG does without a surface; nothing is
 * recomputed after, so objects built on the point follow at the next drawing.
 * A point held for dragging stays held. Returns false, changing nothing, when
 * there is no such free point, it is pinned by FIXER, it stands on a line or
 * circle that is not defined, or x or y is not a finite number. */
TRAMIX_API bool tramix_move_point(FigureHandle h, const unsigned char *name, double x, double y);

/* ---- Extensions: showing objects without choosing them --------------------- */

/* 44. Sets the objects the figure highlights: names is a counted list as in
 * TramixRelation.Names (byte 0 the number of names, then each a counted
 * text, compared as GETINFO compares it, measures aside); the first
 * object of each name is highlighted. A null list, or one of no name, clears
 * the highlight. Highlighted objects are drawn in the colour of chosen
 * objects (COULEURCHOISI; in black and white, in black as they are), by
 * DRAWFIG and the repaints of a held point, and are nothing else: they are
 * not chosen, and no other export, SAUVERFIG and GETINFO among them, tells
 * them apart. The names are kept and looked up again when objects are added,
 * so a name defined after the call is highlighted from then on. RESETFIG and
 * CHARGEFICHIER clear the highlight. Returns false for an invalid handle. */
TRAMIX_API bool tramix_highlight(FigureHandle h, const unsigned char *names);
/* ---- Extensions: pointing at objects, their statements and dependents ------
 *
 * Objects are named here by their place: 0 for the first object of the
 * construction, in creation order, as long as the construction is not
 * emptied. Places tell apart objects of the same name and the objects a
 * statement makes on the way. */

/* 45. The number of objects of the construction, measures included. */
TRAMIX_API int32_t tramix_object_count(FigureHandle h);

/* 46. Writes the name of the object at place into result256 (the empty text
 * for an unnamed one) and returns its kind (TRAMIX_KIND_...); 0, with the
 * empty text, when there is no such place. Every name of the figure, in use
 * or hidden, is among these. */
TRAMIX_API int32_t tramix_object_name(FigureHandle h, int32_t place, unsigned char *result256);

/* 47. The place of the first object named name (a counted text, cut and
 * compared as GETINFO does) whose kind is in mask (TRAMIX_KIND_ bits); -1
 * when none. */
TRAMIX_API int32_t tramix_object_place(FigureHandle h, const unsigned char *name, int32_t mask);

/* 48. The statement that made the object at place: the number of EXECSTR
 * calls made on the construction before it since it was last emptied, or its
 * line (from 0) in the file CHARGEFICHIER read. The objects a macro body or a
 * statement on its way made have their call's statement. -1 when there is no
 * such place. */
TRAMIX_API int32_t tramix_object_statement(FigureHandle h, int32_t place);

/* 49. The object under device pixel (x, y): the nearest visible usable point
 * within reach device pixels (0 to TRAMIX_MAX_REACH; 0 reaches half a pixel)
 * if any, else the nearest other visible usable object (segments and
 * half-lines measured to what is drawn of them, lines and circles to their
 * whole curve), the later one in list order between objects at the same
 * distance; only the kinds in mask (TRAMIX_KIND_ bits) are looked at,
 * measures never. Returns its place, or -1. Nothing is recomputed. */
TRAMIX_API int32_t tramix_object_at(FigureHandle h, int16_t x, int16_t y, int16_t reach, int32_t mask);

/* 50. Which crossing of the objects at places first and second (lines,
 * segments, half-lines or circles, as INTERSECTION takes them in that order)
 * lies nearest the figure point (x, y): 1 or 2, the solution number
 * INTERSECTION writes, or 1 for two line-like objects; its place goes into
 * *sx and *sy (either may be null). 0, writing nothing, when they do not
 * cross or cannot. Nothing is recomputed. */
TRAMIX_API int32_t tramix_nearest_solution(FigureHandle h, int32_t first, int32_t second, double x, double y,
                                           double *sx, double *sy);

/* 51. The objects built on the object at place, directly or through others,
 * in list order: their places go into places (capacity entries at most;
 * places may be null) and their number is returned. Every object is
 * recomputed, as DRAWFIG does without a surface. */
TRAMIX_API int32_t tramix_dependents(FigureHandle h, int32_t place, int32_t *places, int32_t capacity);

/* ---- Extensions: hidden objects shown ----------------------------------- */

/* 52. Whether DRAWFIG draws the objects CACHER hides too, faintly: in a third
 * of their colour over two thirds of the background colour (in black and
 * white, light grey), through the same pens, brushes and text colours as any
 * object, so every surface shows them without knowing of it; and whether
 * tramix_object_at picks them like the others. Nothing else changes: they stay
 * hidden for GETINFO, SAUVERFIG, the grab of SELECTIONPOINT, CHERCHEPOINT and
 * SELECTIONPROCHE, and for LIMITESFIG. The setting is the view's, kept through
 * RESETFIG and CHARGEFICHIER; off when a figure is made, and while it is off
 * every export draws exactly as without it. Returns false for an invalid
 * handle. */
TRAMIX_API bool tramix_show_hidden(FigureHandle h, bool show);

/* ---- Extensions: the macro file's names ---------------------------------- */

/* 53. Writes into result256 (may be null) the name of macro number index, from
 * 0, of the figure's macro file (SETMACROPATH), as the file writes it after
 * MACRO, and returns how many names there are: those of the file's first
 * TRAMIX_MAX_MACRO_NAMES macros, the ones an unknown word is matched against.
 * The file is read again only once it changed. An index out of range writes
 * the empty text; a missing or unreadable file and an invalid handle give 0
 * and the empty text. */
TRAMIX_API int32_t tramix_macro_name(FigureHandle h, int32_t index, unsigned char *result256);

/* ---- Extensions: releasing the held point as its text left it ------------- */

/* 54. Releases the held point as DESELECTIONPOINT does, repainting it on dc
 * (which may be null), but leaves it chosen when it was chosen before the
 * grab (CHOISIR, COULEURCHOISI's colour), where DESELECTIONPOINT always
 * leaves it plain: a click or a drag then keeps the figure as its statements
 * made it. Returns whether a point was held; false for an invalid handle. */
TRAMIX_API bool tramix_release_point(FigureHandle h, TramixSurface *dc);

#ifdef __cplusplus
} /* extern "C" */

/*
 * The drawing surface, for C++ callers: a small set of 2-D operations in device
 * pixels (x to the right, y downward, origin at the top-left corner).
 *
 * Drawing objects. Pens, brushes and fonts are made by the surface and named by a
 * TramixSurface::Object, a non-zero number the surface chooses; 0 names nothing.
 * The surface starts with a pen, a brush and a font of its own selected; Select
 * makes an object current for its type and returns the object of that type that
 * was current before, which the engine selects back when it is done. The engine
 * deletes every object it made, after selecting the previous one back, before the
 * call that lent the surface returns; it never deletes an object it did not make.
 *
 * Texts are Windows-1252 bytes with an explicit length; they are valid only
 * during the call that receives them.
 *
 * Colours are 0xRRGGBB.
 *
 * tramix_surface.hpp holds the table of objects every surface keeps
 * (tramix::SurfaceBase), so that a surface need only draw.
 */
struct TramixSurface {
  typedef int32_t Object;

  enum PenStyle { PenSolid = 0, PenDotted = 1, PenDashDot = 2 };
  enum TextAlign { AlignLeftTop = 0, AlignCentreBaseline = 1 };

  virtual ~TramixSurface() {}

  // Makes a pen of the given style, width in pixels (0 draws one pixel wide) and colour.
  virtual Object CreatePen(PenStyle style, int width, uint32_t colour) = 0;
  // Makes a solid brush of the given colour.
  virtual Object CreateSolidBrush(uint32_t colour) = 0;
  // Makes a normal-weight upright font of the given face (NUL-terminated Windows-1252) and pixel height; 0 takes the surface's default height.
  virtual Object CreateFont(const char *faceName, int height) = 0;
  // Makes object current for its type and returns the one of that type that was current before.
  virtual Object Select(Object object) = 0;
  // Frees an object made by this surface; it is not current when this is called.
  virtual void Delete(Object object) = 0;
  // Fills the rectangle from (left, top) to (right, bottom), right and bottom excluded, with the brush and outlines it with the pen.
  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
  // Sets the current position.
  virtual void MoveTo(int x, int y) = 0;
  // Draws a line with the pen from the current position to (x, y), leaving (x, y) itself unset, and moves the current position there.
  virtual void LineTo(int x, int y) = 0;
  // Outlines with the pen the ellipse inscribed in the box from (left, top) to (right, bottom); the inside is not filled.
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  // Sets one pixel to the colour.
  virtual void SetPixel(int x, int y, uint32_t colour) = 0;
  // Returns the width and height in pixels of the text in the current font.
  virtual void TextExtent(const char *text, int length, int *width, int *height) = 0;
  // Writes the text in the current font at (x, y), placed by the current alignment.
  virtual void TextOut(int x, int y, const char *text, int length) = 0;
  // Sets the colour of the characters written by TextOut.
  virtual void SetTextColour(uint32_t colour) = 0;
  // Sets the colour behind the characters, used when the background is not transparent.
  virtual void SetTextBackground(uint32_t colour) = 0;
  // Makes TextOut leave the background behind the characters untouched.
  virtual void SetTransparentBackground() = 0;
  // Sets how TextOut places a text relative to its (x, y).
  virtual void SetTextAlign(TextAlign align) = 0;

  // DRAWFIG is about to draw one object of the construction: everything the
  // surface receives until EndObject belongs to it. name (Windows-1252, valid
  // during the call) is the object's name, of length 0 for an unnamed object;
  // names need not be unique. Calls never nest. Surfaces that do not group
  // their drawing by object ignore both.
  virtual void BeginObject(const char *name, int length) { (void)name; (void)length; }
  // The object announced by BeginObject is drawn.
  virtual void EndObject() {}
};

#endif /* __cplusplus */

#endif /* TRAMIX_H */
