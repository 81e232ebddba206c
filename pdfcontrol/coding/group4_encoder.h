// Black-and-white rows coded as CCITT Group 4 (two-dimensional, each row
// coded against the one above it), as a PDF's /CCITTFaxDecode reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quirepane {

// The Group 4 codes of height rows of width 1-bit pixels, most significant
// bit first, each row rowBytes bytes (the bits past width are ignored).
// Pixels whose bit is blackBit are coded as black runs, the others as
// white ones; the codes end with the end-of-block mark and are padded to a
// whole byte. "" when rows does not hold height rows of rowBytes bytes, or
// as soon as the codes pass most bytes.
std::string EncodeGroup4(const std::string& rows, long width, long height, size_t rowBytes, int blackBit,
                         size_t most = SIZE_MAX);

}  // namespace quirepane
