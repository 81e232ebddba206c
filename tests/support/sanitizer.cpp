/*
 * Finds the AddressSanitizer runtime by asking the dynamic loader which file holds __asan_init,
 * and builds from it the values a test hands to child processes: LD_PRELOAD, ASAN_OPTIONS and the
 * address space to allow for. In a build without the sanitizer, each function gives the plain
 * answer instead: "", the library alone, 0, or the caller's own ASAN_OPTIONS.
 */
#include "support/sanitizer.h"

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>

#ifdef __has_feature
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature, GCC through __SANITIZE_ADDRESS__; either one
// sets the same macro.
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
  // dladdr gives 0 when the address lies in no loaded object, and dli_fname may still be null.
  if (::dladdr(reinterpret_cast<const void*>(&__asan_init), &info) != 0 && info.dli_fname) return info.dli_fname;
#endif
  return "";
}

std::string PreloadValue(const std::string& library) {
  const std::string runtime = SanitizerRuntime();
  // Runtime R and library L give "R:L", so R loads first; with no runtime, just L.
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
  // Each maps line begins "start-end"; both addresses are read in hex and the rest of the line is
  // dropped.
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
  // A ":" is put in only when there are options already.
  if (!SanitizerRuntime().empty()) options += (options.empty() ? "" : ":") + std::string("quarantine_size_mb=8");
  return options;
}

std::string AsanOptionsLettingFaultsThrough() {
  const char* own = std::getenv("ASAN_OPTIONS");
  std::string options = own ? own : "";
  if (!SanitizerRuntime().empty())
    options += (options.empty() ? "" : ":") + std::string("handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0");
  return options;
}

bool HeapOverrunsAbort() { return SanitizerRuntime().empty(); }

}  // namespace tessa::test
