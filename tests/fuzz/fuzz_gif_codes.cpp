// Fuzz target: a GIF's blocks and LZW codes checked without making a pixel.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pdfcontrol/image/gif_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quirepane::GifDamage(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
