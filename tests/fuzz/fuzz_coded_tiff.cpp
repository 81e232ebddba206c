// Fuzz target: a TIFF of fax-coded pages read by the program itself: its
// pages' tags checked, and each usable page's strip found and its codes
// checked.
#include <cstddef>
#include <cstdint>

#include "pdfcontrol/tiff/coded_tiff.h"
#include "tests/fuzz/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  if (!file.Fill(data, size)) return 0;
  const quirepane::CodedTiff tiff(file.path());
  if (!tiff.Usable()) return 0;
  for (int page = 0; page < tiff.Count() && page < 8; ++page) tiff.Page(page);
  return 0;
}
