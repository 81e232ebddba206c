// Fuzz target: a stream object read by itself with its filters undone, and
// the objects an object stream holds taken out by number and index.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "pdfcontrol/reader/stream_object.h"
#include "tests/fuzz/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  if (!file.Fill(data, size)) return 0;
  const std::optional<quirepane::StreamObject> stream = quirepane::ReadStreamObject(file.fd(), 0, size, 1 << 20);
  if (!stream) return 0;
  // The first numbers of an object stream's data pair object numbers with
  // offsets; each is asked for at its own index and at the next.
  std::vector<long> numbers;
  const char* p = stream->data.c_str();
  for (int i = 0; i < 16 && *p; i += 2) {
    char* end = nullptr;
    const long number = std::strtol(p, &end, 10);
    if (end == p) break;
    numbers.push_back(number);
    std::strtol(end, &end, 10);
    p = end;
  }
  for (size_t i = 0; i < numbers.size(); ++i) {
    quirepane::ObjectInStream(*stream, static_cast<int>(numbers[i]), static_cast<int>(i));
    quirepane::ObjectInStream(*stream, static_cast<int>(numbers[i]), static_cast<int>(i + 1));
  }
  return 0;
}
