// Fuzz target: a PNG file's chunks, read to take its compressed rows into a
// PDF as they are. Unless the input's last byte is odd, every chunk's CRC is
// set right first, so that changed chunk data reaches the checks behind it.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "pdfcontrol/image/png_stream.h"

namespace {

uint32_t Big32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
         uint8_t(b[at + 3]);
}

void SetCrcs(std::string& b) {
  for (size_t at = 8; at + 12 <= b.size();) {
    const uint32_t length = Big32(b, at);
    if (length > b.size() - at - 12) return;
    const uint32_t crc = uint32_t(
        crc32(0, reinterpret_cast<const Bytef*>(b.data() + at + 4), static_cast<uInt>(length + 4)));
    for (int i = 0; i < 4; ++i) b[at + 8 + length + i] = char(crc >> (24 - 8 * i));
    at += 12 + length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (size > 0 && data[size - 1] % 2 == 0) SetCrcs(bytes);
  if (auto stream = quirepane::ReadPngStream(bytes)) stream->DecodeParms();
  return 0;
}
