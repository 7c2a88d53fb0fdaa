/*
 * tramix_limits.h - every bound of the TRAMIX engine, in one place.
 *
 * The engine, the programs around it and their tests read each bound from
 * here, so that a bound changes in one line. Plain C macros, so that C
 * callers (tramix.h is strict C11) see them too; C++ code may wrap them in
 * typed constants, never restate their values.
 */
#ifndef TRAMIX_LIMITS_H
#define TRAMIX_LIMITS_H

/* ---- Figures and their texts ---------------------------------------------- */

/* Figures alive at once (handles 1 to this). */
#define TRAMIX_MAX_FIGURES 50
/* The longest statement line and the longest counted text, in bytes: a
 * counted text's length is one byte. */
#define TRAMIX_MAX_LINE_BYTES 255
/* Object names keep their first 8 bytes. */
#define TRAMIX_MAX_NAME_LENGTH 8
/* Keywords are compared on their first 15 bytes. */
#define TRAMIX_MAX_KEYWORD_LENGTH 15
/* The longest macro file path and label font face a figure keeps. */
#define TRAMIX_MAX_MACRO_PATH 80
#define TRAMIX_MAX_FONT_NAME 40
/* Positions of a traced point a figure records; later ones are dropped. */
#define TRAMIX_MAX_TRACE_POINTS 500

/* ---- What a surface is handed ----------------------------------------------
 *
 * Whatever the figure, the view and the settings: every coordinate within
 * -TRAMIX_MAX_COORDINATE to TRAMIX_MAX_COORDINATE (what lies beyond is cut
 * away in figure units first, a large circle drawn as the arcs that are in
 * sight), every pen width within 0 to TRAMIX_MAX_PEN_WIDTH and every font
 * height within 0 to TRAMIX_MAX_FONT_HEIGHT, a wider or taller setting drawn
 * at the bound and a negative one as 0. */
#define TRAMIX_MAX_COORDINATE 32000
#define TRAMIX_MAX_PEN_WIDTH 1000
#define TRAMIX_MAX_FONT_HEIGHT 1000
/* The largest device scale SETDEVICESCALE takes. */
#define TRAMIX_MAX_DEVICE_SCALE 64.0
/* Reaches beyond this many pixels are taken as this many. */
#define TRAMIX_MAX_REACH 1000
/* The largest picture written, in pixels each way: the largest drawing area
 * a 16-bit size can name. */
#define TRAMIX_MAX_PICTURE_SIDE 32767

/* ---- Macros ----------------------------------------------------------------
 *
 * A call of a macro whose body is already running is refused: the language
 * has no condition to end a recursion. Without recursion nesting is bounded by
 * the macros the file holds; the depth bound keeps the stack small whatever
 * the file. Macro body lines stop running once the figure holds
 * TRAMIX_MAX_FIGURE_WORK objects and body lines run since RESETFIG, or a
 * statement's call has done TRAMIX_MAX_STATEMENT_WORK of them: a figure file
 * of a megabyte without macros stays below the first, and with them every
 * picture of any figure stays within seconds and a few hundred megabytes. */
#define TRAMIX_MAX_MACRO_DEPTH 256
#define TRAMIX_MAX_FIGURE_WORK 600000
#define TRAMIX_MAX_STATEMENT_WORK 50000
/* An unknown word is matched against the names of the macro file's first
 * macros, so that a figure of a million unknown words still runs in seconds. */
#define TRAMIX_MAX_MACRO_NAMES 1024
/* Auxiliary names are OBJ and a number of at most five digits, which fills
 * the eight bytes of a name. */
#define TRAMIX_MAX_AUX_NUMBER 99999
/* A call hands at most 9 arguments to P1 to P9, each cut to 10 bytes. */
#define TRAMIX_MAX_MACRO_ARGUMENTS 9
#define TRAMIX_MAX_ARGUMENT_LENGTH 10

/* ---- What is true in the figure ----------------------------------------------
 *
 * A relation is checked at TRAMIX_RELATION_PLACEMENTS placements of the free
 * points and judged in general when at least TRAMIX_RELATION_USABLE_NEEDED of
 * them could judge it. At most TRAMIX_RELATIONS_MAX relations are listed, and
 * a step works at most TRAMIX_RELATIONS_MAX_STEP microseconds. A search looks
 * at no more points, lines and circles than the bounds below (the quadratic
 * and cubic searches would outgrow a step and the memory bound), and the note
 * tells what was left out. */
#define TRAMIX_RELATION_PLACEMENTS 32
#define TRAMIX_RELATION_USABLE_NEEDED 16
#define TRAMIX_RELATIONS_MAX 200
#define TRAMIX_RELATIONS_MAX_STEP 8000
#define TRAMIX_RELATION_MAX_POINTS 400
#define TRAMIX_RELATION_MAX_LINES 400
#define TRAMIX_RELATION_MAX_CIRCLES 200
#define TRAMIX_RELATION_MAX_CONCYCLIC_POINTS 200
#define TRAMIX_RELATION_MAX_CANDIDATES 20000

#endif /* TRAMIX_LIMITS_H */
