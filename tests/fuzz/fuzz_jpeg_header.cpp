// Fuzz target: a JPEG's markers, as read to take its bytes into a PDF
// unchanged (the frame header, the walk to its end, the scans' coded data,
// the layout of its tables, frame and scan headers).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pdfcontrol/image/jpeg_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  quirepane::ReadJpegInfo(bytes);
  quirepane::JpegReachesEnd(bytes);
  quirepane::JpegScansIntact(bytes);
  quirepane::JpegStructureDamage(bytes);
  return 0;
}
