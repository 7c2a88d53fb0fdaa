/* An outside C program on the installed engine: builds a midpoint, computes it
 * and reads it back through GETINFO. Exits 0 when every check holds. */
#include <stdio.h>
#include <string.h>

#include <tramix.h>

/* Copies a C string into a counted text. */
static const unsigned char *counted(const char *text, unsigned char *buffer) {
  size_t length = strlen(text);
  buffer[0] = (unsigned char)length;
  memcpy(buffer + 1, text, length);
  return buffer;
}

int main(void) {
  static const char *const lines[] = {"A = POINT(0 , 0)", "B = POINT(4 , 0)", "I = MILIEU(A, B)"};
  /* 2 as a 6-byte real: exponent 1 biased by 129, fraction 0; 0 is all zeros. */
  static const unsigned char two[6] = {130, 0, 0, 0, 0, 0};
  static const unsigned char zero[6] = {0};
  unsigned char text[256];
  unsigned char info[TRAMIX_INFO_SIZE];
  size_t i;
  int kind, flags;

  FigureHandle h = CREATEFIG(200, 100);
  if (h == 0) {
    fputs("CREATEFIG gave no figure\n", stderr);
    return 1;
  }
  for (i = 0; i < sizeof lines / sizeof lines[0]; ++i) {
    if (!EXECSTR(h, counted(lines[i], text))) {
      fprintf(stderr, "EXECSTR refused \"%s\"\n", lines[i]);
      return 1;
    }
  }
  DRAWFIG(h, NULL);
  if (!GETINFO(h, counted("I", text), info)) {
    fputs("GETINFO found no I\n", stderr);
    return 1;
  }
  kind = info[9] | info[10] << 8;
  flags = info[11] | info[12] << 8;
  if (kind != TRAMIX_KIND_DEPENDENT_POINT || !(flags & TRAMIX_FLAG_DEFINED) ||
      memcmp(info + 13, two, 6) != 0 || memcmp(info + 19, zero, 6) != 0) {
    fprintf(stderr, "I is wrong: kind %d, flags %d\n", kind, flags);
    return 1;
  }
  DESTROYFIG(&h);
  if (h != 0) {
    fputs("DESTROYFIG left the handle set\n", stderr);
    return 1;
  }
  puts("C: I = (2, 0)");
  return 0;
}
