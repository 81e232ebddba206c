// A JPEG-coded TIFF page in one strip or tile made into one JPEG stream for
// the PDF; both TIFF readers (libtiff's, in the decoding process, and the
// program's own) give their pages here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pdfcontrol/tiff/tiff_jpeg_page.h"

namespace quirepane {

// How the luminance (or only) component is sampled.
struct Sampling {
  int h = 0, v = 0;
};

// The page of width x height pixels with the TIFF's photometric
// interpretation (1 grey, 2 RGB, 6 YCbCr) and samples, whose strip or tile
// is piece and whose JPEGTables tag holds tables ("" for none); nullopt
// when the stream does not state the page as the tags do.
std::optional<TiffJpegPage> JpegPageOfPiece(uint32_t width, uint32_t height, uint16_t photometric, uint16_t samples,
                                            Sampling luma, std::string piece, std::string_view tables);

}  // namespace quirepane
