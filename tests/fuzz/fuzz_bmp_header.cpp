// Fuzz target: a Windows bitmap's headers, read for their layout and
// rewritten in the classic 40-byte form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pdfcontrol/image/bmp_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  quirepane::ReadBmpLayout(bytes);
  if (auto classic = quirepane::WithClassicBmpHeader(bytes)) quirepane::ReadBmpLayout(*classic);
  return 0;
}
