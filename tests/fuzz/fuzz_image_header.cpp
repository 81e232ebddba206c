// Fuzz target: the sizes an image file's own headers declare, for the formats
// whose headers are read here (the fixed-place ones among them go to
// FreeImage's header-only load where it has one). The first byte picks the
// format, the rest is the file.
#include <FreeImage.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pdfcontrol/image/image_header.h"

namespace {
constexpr int kFormats[] = {FIF_BMP, FIF_GIF, FIF_ICO, FIF_MNG, FIF_IFF, FIF_WBMP, FIF_XBM,
                            FIF_J2K, FIF_JP2, FIF_SGI, FIF_DDS, FIF_PICT, FIF_KOALA};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int fif = kFormats[data[0] % std::size(kFormats)];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  quirepane::LargestDeclaredPage(bytes, fif);
  quirepane::WalkGifBlocks(bytes, [](const quirepane::GifImage&) {});
  return 0;
}
