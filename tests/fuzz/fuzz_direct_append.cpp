// Fuzz target: the end of a PDF file as the direct append reads it (its last
// sections, trailer, catalog, page tree path and document information).
#include <cstddef>
#include <cstdint>

#include "pdfcontrol/reader/direct_append.h"
#include "tests/fuzz/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  if (file.Fill(data, size)) quirepane::ReadDirectTail(file.path());
  return 0;
}
