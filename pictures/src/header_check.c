/* Compiled as strict C11: the C header of the picture writers must need nothing else. */
#include "tramix_pictures_c.h"

int tramix_pictures_header_check(void) {
  size_t length = 0;
  char error[64];
  char *svg = tramix_picture(0, TRAMIX_PICTURE_SVG, 10, 10, NULL, NULL, NULL, &length, error, sizeof error);
  tramix_picture_free(svg);
  return svg ? 0 : 1;
}
