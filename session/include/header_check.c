/* Compiled as strict C11: the session's header must need nothing else. */
#include "tramix_session.h"

int tramix_session_header_check(void) {
  TramixSession *session = tramix_session_create(10, 10);
  TramixMark mark;
  TramixTokenStyle styles[4];
  int ok = tramix_session_styles("A = POINT", 9, styles, 4) == 2;
  tramix_session_set_text(session, "A = B", 5);
  tramix_session_run(session, TRAMIX_RUN_NOW);
  if (tramix_session_mark(session, 0, &mark) != 1) ok = 0;
  tramix_session_destroy(session);
  return ok ? 0 : 1;
}
