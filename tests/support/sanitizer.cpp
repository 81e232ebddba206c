#include "support/sanitizer.h"

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>

#ifdef __has_feature
#if __has_feature(address_sanitizer)
#define TESSA_TEST_ASAN 1
#endif
#endif
#ifdef __SANITIZE_ADDRESS__
#define TESSA_TEST_ASAN 1
#endif

#ifdef TESSA_TEST_ASAN
extern "C" void __asan_init();
#endif

namespace tessa::test {

std::string SanitizerRuntime() {
#ifdef TESSA_TEST_ASAN
  Dl_info info{};
  if (::dladdr(reinterpret_cast<const void*>(&__asan_init), &info) != 0 && info.dli_fname) return info.dli_fname;
#endif
  return "";
}

std::string PreloadValue(const std::string& library) {
  const std::string runtime = SanitizerRuntime();
  return runtime.empty() ? library : runtime + ":" + library;
}

uint64_t SanitizerReservedBytes() {
#ifdef TESSA_TEST_ASAN
  // x86-64: the shadow lies between 0x7fff8000 and 0x10007fff8000, the
  // allocator's space between 0x600000000000 and 0x640000000000.
  constexpr uint64_t kRanges[][2] = {{0x7fff8000ULL, 0x10007fff8000ULL}, {0x600000000000ULL, 0x640000000000ULL}};
  uint64_t total = 0;
  std::ifstream maps("/proc/self/maps");
  uint64_t from = 0, to = 0;
  char dash = 0;
  std::string rest;
  while (maps >> std::hex >> from >> dash >> to && std::getline(maps, rest)) {
    for (const auto& range : kRanges)
      if (from >= range[0] && to <= range[1]) total += to - from;
  }
  return total;
#else
  return 0;
#endif
}

std::string AsanOptionsUnderALimit() {
  const char* own = std::getenv("ASAN_OPTIONS");
  std::string options = own ? own : "";
  if (!SanitizerRuntime().empty()) options += (options.empty() ? "" : ":") + std::string("quarantine_size_mb=8");
  return options;
}

bool TellsOfDecoderDeath(const std::string& text, const std::string& death, const std::string& after) {
  const std::string failed = "(the image decoder failed on this file (";
  if (text.find(failed + death + "))" + after) != std::string::npos) return true;
  if (SanitizerRuntime().empty()) return false;
  const std::string ended = failed + "it ended with code ";
  for (size_t at = text.find(ended); at != std::string::npos; at = text.find(ended, at + 1)) {
    size_t end = at + ended.size();
    const size_t digits = end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end > digits && text.compare(end, 2 + after.size(), "))" + after) == 0) return true;
  }
  return false;
}

}  // namespace tessa::test
