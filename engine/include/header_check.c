/* Compiled as strict C11: the public header must need nothing else. */
#include "tramix.h"

int tramix_header_check(void) {
  FigureHandle h = CREATEFIG(10, 10);
  bool ok = EXECSTR(h, (const unsigned char *)"\x04A = B");
  TramixDiagnostic d;
  unsigned char text[256];
  DRAWFIG(h, (TramixSurface *)0);
  if (DIAGNOSTIC(h, 0, &d) != 1 || STATEMENTOF(h, (const unsigned char *)"\x01A", text)) ok = false;
  DESTROYFIG(&h);
  return ok ? 0 : 1;
}
