// Fuzz target: the end of a PDF file (its last cross-reference sections, the
// catalog and the last path of the page tree) read into a small stand-in.
#include <cstddef>
#include <cstdint>

#include "pdfcontrol/reader/tail_snapshot.h"
#include "tests/fuzz/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  if (file.Fill(data, size)) quirepane::ReadTailSnapshot(file.path());
  return 0;
}
