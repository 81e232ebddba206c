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

}  // namespace tessa::test
