// Fuzz target: the chain of a TIFF's page directories and their tags, read
// without a TIFF library.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pdfcontrol/tiff/tiff_directories.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const quirepane::TiffDirectories directories(std::string_view(reinterpret_cast<const char*>(data), size));
  // Width, length, bits, compression, fax options, strip offsets and counts,
  // sub-images, tiles, and a tag no file here has.
  const uint16_t tags[] = {256, 257, 258, 259, 262, 273, 277, 278, 279, 292, 293, 322, 330, 0xFFFF};
  for (int page = 0; page < directories.Count(); ++page) {
    directories.Directory(page);
    for (uint16_t tag : tags) {
      directories.Entry(page, tag);
      directories.Tag(page, tag, 0);
      directories.Values(page, tag);
    }
  }
  return 0;
}
