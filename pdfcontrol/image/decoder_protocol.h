// What Quirepane and its decoding process (tessaprint-decode, see
// image_decoder.h) say to each other over their socket: a request (what to
// decode, where), and the answer (the decoded page, or why there is none).
// Each message is its length (8 bytes) and its fields, numbers as 8 little-
// endian bytes and texts as their length and bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "pdfcontrol/tiff/ccitt_page.h"

namespace quirepane {

// A page as the decoding process hands it back, ready for the PDF writer.
struct DecodedImage {
  enum class Kind : int {
    kNone = 0,
    kBitmap,        // bpp 1, 4 or 8 with palette (RGB triples), or 24 (RGB); rows from the top
    kSamples,       // components (1 grey, 3 RGB) of bitsPerComponent (16, most significant byte first); rows from the top
    kSampleStream,  // samples already encoded: data, filter and decodeParms of the stream
    kCcitt,         // CCITT Group 3 or 4 bytes; decodeParms; inverted
    kJpeg,          // a whole JPEG stream; decodeParms
    kBitmapStream,  // a kBitmap's rows already encoded: bpp, palette, and data, filter and decodeParms of the stream
  };
  Kind kind = Kind::kNone;
  long width = 0, height = 0;
  long dpmX = 0, dpmY = 0;  // the resolution the file states, dots per metre; 0 for none
  int bpp = 0;
  int components = 0, bitsPerComponent = 0;
  bool inverted = false;
  std::string palette;
  std::string data;
  std::string filter, decodeParms;
};

// The fax page as a kCcitt image, its coded bytes moved in.
void TakeFaxPage(DecodedImage& out, CcittPage&& fax);

enum class DecodeRequestType : int {
  kDetect = 1,     // path -> number: the format code (see image_engine.h)
  kImage,          // path, number (format code, -1 to detect) -> image
  kTiffPageCount,  // path -> number: the pages of a TIFF
  kTiffPage,       // path, number (page from 0) -> image
  kFrameCount,     // path -> number: the frames of an image file
  kLoadFrame,      // path, number (frame from 0) -> bytes: a name of the frame, which the process keeps
  kSaveFrame,      // bytes (such a name), number (compression index), path -> the frame written there
  kGifFrameCount,  // path -> number: the images of a GIF (refused when it may not be decoded)
  kGifFrame,       // path, number (frame from 0) -> image: the frame as shown, on the GIF's whole screen
};

struct DecodeRequest {
  DecodeRequestType type = DecodeRequestType::kDetect;
  std::string path;
  long number = 0;
  std::string bytes;
};

struct DecodeAnswer {
  enum class Status : int {
    kOk = 0,
    kRefused,     // refused before or while decoding: reason says why (damage, a page too large)
    kUnreadable,  // the decoder could not read it; reason may say why
    kFault,       // the decoding process failed (killed, timed out, could not start): reason says how
  };
  Status status = Status::kOk;
  std::string reason;
  long number = 0;
  std::string messages;  // what the TIFF reader said, for a verbose log
  DecodedImage image;
};

// The start of a frame's name (see kLoadFrame).
inline constexpr char kFrameNamePrefix[] = "tessaprint-decode frame ";

// Waits until fd can be read; false to give up the read.
using ReadWait = std::function<bool(int fd)>;

// Sends a request, or an answer (as two messages: its fields, then the
// image's data, which is read straight into its own buffer); false when the
// other end is gone. Never raises SIGPIPE.
bool SendRequest(int fd, const DecodeRequest& request);
bool SendAnswer(int fd, const DecodeAnswer& answer);

// Reads a request or an answer from fd (an answer from a socket that does
// not block, calling wait whenever it has no bytes yet); nullopt at the end
// of the stream, on an error, when wait gives up, or for bytes that are no
// such message (an answer whose image does not hold what its fields say,
// or larger than this computer can hold, among them).
std::optional<DecodeRequest> ReceiveRequest(int fd);
std::optional<DecodeAnswer> ReceiveAnswer(int fd, const ReadWait& wait);

}  // namespace quirepane
