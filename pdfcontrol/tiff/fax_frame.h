// A fax-coded page cut out of a TIFF as a TIFF of its own, its coded bytes
// kept as they stand, so that the page goes on into a PDF as coded.
#pragma once

#include <string>

#include "pdfcontrol/image/stored_resolution.h"
#include "pdfcontrol/tiff/ccitt_page.h"

namespace quirepane {

// A one-page TIFF (least significant byte first) holding the page's coded
// bytes in one strip, coded as the page states, at the given resolution
// (none stated when it is {0, 0}); "" for coded bytes past 4 GB.
std::string FaxFrameTiff(const CcittPage& page, StoredResolution resolution);

}  // namespace quirepane
