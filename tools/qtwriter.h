// The picture writer that Qt's painter draws (PNG, BMP, PDF), kept in a
// library of its own, libtramix-render-qt, that tramix-render loads only for
// those pictures: the vector pictures, --check, --relations and --latex never
// start Qt. The functions are looked up by these names.
#ifndef TRAMIX_TOOLS_QTWRITER_H
#define TRAMIX_TOOLS_QTWRITER_H

#include <stddef.h>

#include "tramix.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TramixPaintedPicture {
  FigureHandle Figure;
  int Width, Height;  /* pixels */
  const char *Format; /* "png", "bmp" or "pdf" */
  /* UTF-8; the PDF's title and creator */
  const char *Title;
  const char *Creator;
  int Crisp;   /* exact pixels instead of smooth drawing */
  int Threads; /* pixel pictures are drawn in bands on this many threads */
} TramixPaintedPicture;

/* Starts Qt's GUI without a screen and loads the label font, once; what is
 * loaded here is shared by the processes forked later. */
typedef void (*TramixPaintedStart)(void);
#define TRAMIX_PAINTED_START "tramix_painted_start"

/* The picture's file bytes, to free with free(); null with the reason (UTF-8,
 * cut to capacity) when it could not be drawn. */
typedef unsigned char *(*TramixPaintedEncode)(const TramixPaintedPicture *picture, size_t *size, char *reason,
                                              size_t capacity);
#define TRAMIX_PAINTED_ENCODE "tramix_painted_encode"

/* Ends Qt's GUI before the program ends. */
typedef void (*TramixPaintedStop)(void);
#define TRAMIX_PAINTED_STOP "tramix_painted_stop"

#ifdef __cplusplus
}
#endif

#endif
