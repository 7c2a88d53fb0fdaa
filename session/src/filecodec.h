// Figure files as page texts and back, keeping every byte the user did not edit.
#ifndef TRAMIX_SESSION_FILECODEC_H
#define TRAMIX_SESSION_FILECODEC_H

#include <string>
#include <string_view>

#include "tramix_session.h"

namespace tramix::session {

std::string DecodeFigureFile(std::string_view bytes, TramixFileForm &form);
// form.Encoding becomes UTF-8 when a code page 850 form cannot hold the text.
std::string EncodeFigureFile(std::string_view text, TramixFileForm &form);

}  // namespace tramix::session

#endif
