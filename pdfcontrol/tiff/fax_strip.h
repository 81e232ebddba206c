// A fax-coded TIFF page in one strip made into a page for the PDF as it is
// coded, once its codes are checked; both TIFF readers (libtiff's, in the
// decoding process, and the program's own) give their pages here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pdfcontrol/tiff/ccitt_page.h"

namespace quirepane {

// The page of width x height pixels whose codes are data (most significant
// bit first), coded as TIFF compression 3 (Group 3, with the TIFF's
// options) or 4 (Group 4); minIsBlack when its 0 bits are black. nullopt
// with *damage (when given) set when the codes do not hold the page.
std::optional<CcittPage> CheckedFaxPage(uint32_t width, uint32_t height, bool minIsBlack, uint16_t compression,
                                        uint32_t options, std::string data, std::string* damage);

}  // namespace quirepane
