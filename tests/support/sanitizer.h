// What a test allows for when it, and the programs it starts, are built
// with AddressSanitizer (`make sanitize`): the runtime must be the first
// library a child loads, and it reserves terabytes of address space.
#pragma once

#include <cstdint>
#include <string>

namespace tessa::test {

// The AddressSanitizer runtime's file, to stand first in a child's
// LD_PRELOAD; "" when this build has none.
std::string SanitizerRuntime();

// LD_PRELOAD's value for a child that loads library before its own.
std::string PreloadValue(const std::string& library);

// The address space the sanitizer's shadow memory and allocator reserve in
// a process (0 without the sanitizer): a child's address-space limit
// raised by this leaves it the room the limit meant.
uint64_t SanitizerReservedBytes();

// ASAN_OPTIONS for a child under such a limit: the freed memory the
// sanitizer holds back (256 MB by default) counts against it, and is kept
// to 8 MB. Without the sanitizer, this process's own ASAN_OPTIONS.
std::string AsanOptionsUnderALimit();

// ASAN_OPTIONS for a child whose crash a test looks for: the sanitizer's
// own handler, which reports a fault at length (past a decoder's bound in
// time) and ends the process with a code, is left out, so that the fault's
// signal ends it as it does without the sanitizer. Without the sanitizer,
// this process's own ASAN_OPTIONS.
std::string AsanOptionsLettingFaultsThrough();

// The C library's allocator ends a process whose heap it finds overwritten
// (SIGABRT); the sanitizer's allocator keeps its records apart from the
// blocks, so a write past a block in an uninstrumented library (FreeImage)
// goes unseen there. True in a build without the sanitizer.
bool HeapOverrunsAbort();

}  // namespace tessa::test
