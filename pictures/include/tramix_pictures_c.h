/*
 * tramix_pictures_c.h - the SVG and TikZ writers of tramix_pictures.h for
 * callers that reach the engine through C (a script language's foreign
 * function interface, for one). Label texts are measured with the measures
 * of the Liberation fonts compiled into the writers.
 *
 * The engine's rule holds: one thread, never inside a surface callback.
 */
#ifndef TRAMIX_PICTURES_C_H
#define TRAMIX_PICTURES_C_H

#include <stddef.h>

#include "tramix.h"

#ifdef __cplusplus
extern "C" {
#endif

#define TRAMIX_PICTURE_SVG 0
#define TRAMIX_PICTURE_TIKZ 1
#define TRAMIX_PICTURE_TIKZ_DOCUMENT 2 /* a LaTeX document of its own */

/* Recomputes the figure and writes it as a picture of that kind in a frame of
 * width x height device pixels (the figure's drawing area is set to it, and
 * left so). title (UTF-8, may be null) is the SVG's <title>; fitWidth and
 * fitHeight (may be null or empty) are the TeX lengths ("8cm",
 * "0.8\linewidth") a TikZ picture is scaled to fit inside, its labels and
 * pens keeping their size. Returns the
 * UTF-8 text, NUL-terminated, to free with tramix_picture_free, and its
 * length in *length (may be null); null when the picture cannot be made, with
 * why (in English, for logs) in error, a buffer of capacity bytes (may be
 * null). */
TRAMIX_API char *tramix_picture(FigureHandle figure, int kind, int width, int height, const char *title,
                                const char *fitWidth, const char *fitHeight, size_t *length, char *error,
                                size_t capacity);
TRAMIX_API void tramix_picture_free(char *picture);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* TRAMIX_PICTURES_C_H */
