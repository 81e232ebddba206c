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

// Whether text tells of the image decoder failing on a file as `death`
// says ("killed by signal 11, Segmentation fault"), with `after` following
// the reason. Under the sanitizer, whose own handler reports a fault and
// ends the process with a code (and whose allocator stands in for the C
// library's checks that abort), "it ended with code N" tells of it too.
bool TellsOfDecoderDeath(const std::string& text, const std::string& death, const std::string& after = "");

}  // namespace tessa::test
