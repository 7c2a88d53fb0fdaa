/* Compiled as strict C11: the public header must need nothing else. */
#include "tramix.h"

int tramix_header_check(void) {
  FigureHandle h = CREATEFIG(10, 10);
  bool ok = EXECSTR(h, (const unsigned char *)"\x04A = B");
  DRAWFIG(h, (TramixSurface *)0);
  DESTROYFIG(&h);
  return ok ? 0 : 1;
}
