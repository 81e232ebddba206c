// The product's image type numbering (BMP 0 ... TIFF 18 ... CUT 21, GIF 40,
// PDF 100, -1 unknown): FreeImage's format numbers, but GIF's.
#pragma once

namespace quirepane {

inline constexpr long kFormatUnknown = -1;
inline constexpr long kFormatBmp = 0;
inline constexpr long kFormatJpeg = 2;
inline constexpr long kFormatPng = 13;
inline constexpr long kFormatTiff = 18;
inline constexpr long kFormatGif = 40;
inline constexpr long kFormatPdf = 100;

}  // namespace quirepane
