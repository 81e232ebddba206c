// Fuzz target: page lists as the user types them ("1-3,7"), normalised under
// a page limit taken from the first two bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/page_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int32_t limit = (data[0] << 8 | data[1]) - 1;  // -1 .. 65534
  std::string pages(reinterpret_cast<const char*>(data) + 2, size - 2);
  tessa::ParsePageRangeString(pages, limit);
  bool ok = false, capped = false;
  tessa::ExpandPageRange(std::string(reinterpret_cast<const char*>(data) + 2, size - 2), ok, capped, limit);
  return 0;
}
