// The decoding process's side of image_decoder.h: one request answered with
// FreeImage and libtiff. The files of the last requests stay open for the
// next ones on the same file (the pages of a TIFF read one after another,
// the frames of a file cut one by one).
#pragma once

#include "pdfcontrol/image/decoder_protocol.h"

namespace quirepane {

DecodeAnswer AnswerRequest(const DecodeRequest& request);

}  // namespace quirepane
