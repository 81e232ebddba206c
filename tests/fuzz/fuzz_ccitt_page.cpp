// Fuzz target: the pages of a TIFF file checked and taken as CCITT Group 3
// or 4 data.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pdfcontrol/tiff/ccitt_page.h"
#include "tests/fuzz/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  if (!file.Fill(data, size)) return 0;
  for (int page = 0; page < 3; ++page) {
    std::string damage;
    quirepane::ReadCcittPage(file.path(), page, &damage);
  }
  return 0;
}
