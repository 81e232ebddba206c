// Fuzz target: a PDF file's "startxref" and the cross-reference sections
// (tables, streams, hybrids) it leads to, asked for the first objects, the
// next free number and the objects' text.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "pdfcontrol/reader/recent_tables.h"
#include "pdfcontrol/writer/incremental_update.h"
#include "tests/fuzz/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  if (!file.Fill(data, size)) return 0;
  const std::optional<quirepane::XrefTail> tail = quirepane::ReadXrefTail(file.fd(), size);
  if (!tail) return 0;
  quirepane::RecentTables tables(file.fd(), tail->startxref, size);
  if (!tables.ok()) return 0;
  for (int number = 1; number <= 12; ++number) {
    if (auto entry = tables.Find(number)) tables.ObjectText(QPDFObjGen(number, entry->generation));
  }
  tables.NextObjectNumber();
  return 0;
}
