// Fuzz target: a run-length coded bitmap (RLE8, RLE4) that the checks made
// before decoding let through, decoded: its header alone, then its pixels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <FreeImage.h>

#include "pdfcontrol/image/bmp_header.h"
#include "pdfcontrol/image/decode_guard.h"
#include "pdfcontrol/image/rle_bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // As the program does: a bitmap is decoded only once its declared size
  // passed the checks; and, for the fuzzer's speed, only up to 16 MB.
  if (!quirepane::IsRunLengthBmp(bytes) || !quirepane::DecodeRefusal(bytes, FIF_BMP).empty()) return 0;
  const auto layout = quirepane::ReadBmpLayout(bytes);
  if (!layout || layout->size.Bytes() > (uint64_t(16) << 20)) return 0;
  std::string damage;
  quirepane::DecodeRunLengthBmp(bytes, true, &damage);
  quirepane::DecodeRunLengthBmp(bytes, false, &damage);
  return 0;
}
