/* Prints what GETINFO says of each name given, for the figure file given, run
 * through a page session as the package runs it: one line a name,
 * "NAME KIND FLAGS V1 V2 V3 V4" with the 6-byte reals read here, or
 * "NAME none". Usage: getinfo_driver FIGURE.fig MACROS NAME... */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tramix_session.h"

static double real6(const unsigned char *at) {
  if (at[0] == 0) return 0;
  double fraction = at[5] & 0x7F;
  for (int i = 4; i >= 1; --i) fraction = fraction * 256 + at[i];
  const double v = ldexp(1 + ldexp(fraction, -39), at[0] - 129);
  return at[5] & 0x80 ? -v : v;
}

int main(int argc, char **argv) {
  if (argc < 3) return 2;
  FILE *file = fopen(argv[1], "rb");
  if (!file) return 1;
  static unsigned char bytes[1 << 20];
  const size_t size = fread(bytes, 1, sizeof bytes, file);
  fclose(file);
  TramixSession *session = tramix_session_create(800, 600);
  const FigureHandle figure = tramix_session_figure(session);
  unsigned char counted[256];
  counted[0] = (unsigned char)strlen(argv[2]);
  memcpy(counted + 1, argv[2], counted[0]);
  SETMACROPATH(figure, counted);
  size_t length = 0;
  char *text = tramix_session_decode_file(bytes, size, NULL, &length);
  tramix_session_set_text(session, text, length);
  tramix_session_free(text);
  tramix_session_run(session, TRAMIX_RUN_NOW);
  DRAWFIG(figure, NULL);
  for (int i = 3; i < argc; ++i) {
    unsigned char info[TRAMIX_INFO_SIZE];
    counted[0] = (unsigned char)strlen(argv[i]);
    memcpy(counted + 1, argv[i], counted[0]);
    if (!GETINFO(figure, counted, info)) {
      printf("%s none\n", argv[i]);
      continue;
    }
    printf("%.*s %d %d", info[0], (const char *)info + 1, info[9] | info[10] << 8, info[11] | info[12] << 8);
    for (int v = 0; v < 4; ++v) printf(" %.17g", real6(info + 13 + 6 * v));
    printf("\n");
  }
  tramix_session_destroy(session);
  return 0;
}
