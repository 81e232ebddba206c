// Decoding images apart from the program: FreeImage and libtiff run only in
// tessaprint-decode, a process of their own beside libquirepane.so, so that
// a decoder that loops for ever, writes past its memory or crashes costs the
// one file it was decoding, never the run. The process is started on the
// first request and kept for the next ones (one for each thread that asks
// at once); one that failed is let go and the next request starts another.
// Each request is bounded in time (its wall-clock time, and the decoding
// process's processor time) and memory (the decoding process's address
// space). A stop signal (see platform/stop_signals.h) ends the wait at once.
#pragma once

#include <string>

#include "pdfcontrol/image/decoder_protocol.h"
#include "pdfcontrol/quirepane_api.h"

namespace quirepane {

// The decoding program's file, found beside libquirepane.so.
inline constexpr const char* kDecoderProgramFile = "tessaprint-decode";

// Asks the decoding process; an answer of status kFault when it failed on
// the request ("the image decoder failed on this file (killed by signal
// 11)"), ran out of time, or could not be started. A file it failed on is
// not given to it again while the file stays as it was: a request about it
// gets the same fault at once. What the TIFF reader said is kept for
// TakeTiffMessages.
QUIREPANE_API DecodeAnswer AskDecoder(const DecodeRequest& request);

// The same for a request of type on path with number.
QUIREPANE_API DecodeAnswer AskDecoder(DecodeRequestType type, const std::string& path, long number = 0);

// The most seconds one request may take (its wall-clock time) for a file of
// fileBytes bytes: 30 seconds and one more for each 4 MB of the file, or
// TESSAPRINT_DECODE_SECONDS from the environment when it is set.
double DecodeSecondsFor(unsigned long long fileBytes);

}  // namespace quirepane
