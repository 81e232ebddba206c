// Fuzz target: fax-coded data walked row by row as its check does. The
// first five bytes choose the coding and the page's width and height; the
// rest is the coded data.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pdfcontrol/coding/ccitt_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const quirepane::FaxCoding codings[] = {quirepane::FaxCoding::kGroup4, quirepane::FaxCoding::kGroup3OneD,
                                          quirepane::FaxCoding::kGroup3TwoD};
  const quirepane::FaxCoding coding = codings[data[0] % 3];
  // Widths up to 16383 pixels, heights up to 65535 rows.
  const uint32_t width = ((uint32_t(data[1]) << 8) | data[2]) & 0x3FFF;
  const uint32_t height = (uint32_t(data[3]) << 8) | data[4];
  const std::string_view codes(reinterpret_cast<const char*>(data + 5), size - 5);
  quirepane::FaxCodingDamage(codes, width, height, coding);
  return 0;
}
