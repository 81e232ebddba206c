/*
 * Turns decode requests and answers into byte messages and back, and moves them over a socket.
 * WriteRequest and WriteAnswer lay fields out with Fields, and ReadRequest and ReadAnswer read
 * them back with Reader in the same order. Nothing names a field on the wire, so both sides must
 * list the fields identically. SendMessage and ReceiveMessage put an 8-byte length before each
 * message. An answer travels as two messages, its fields and then the image's data, and
 * ReceiveAnswer keeps it only when the data fits PageRoom(1) and SoundImage finds the image
 * consistent with its fields.
 */
#include "pdfcontrol/image/decoder_protocol.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "pdfcontrol/coding/encoding_budget.h"

namespace quirepane {
namespace {

// Appends fields to out in wire form; the caller then moves out away.
class Fields {
 public:
  void Number(int64_t value) {
    char bytes[8];
    // Little-endian: 258 gives bytes 02 01 00 00 00 00 00 00. A negative value goes as its
    // two's-complement bits and reads back the same.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
    out.append(bytes, 8);
  }
  // A text is its length as a Number, then its bytes with no terminator, so it may hold any byte.
  void Text(const std::string& text) {
    Number(static_cast<int64_t>(text.size()));
    out += text;
  }
  std::string out;
};

// Reads fields in order from bytes, which it refers to without copying, so the string must outlive
// it. Any false return makes the caller give up the whole message.
class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  bool Number(int64_t& value) {
    // at_ never passes the string's size, so this difference cannot wrap.
    if (bytes_.size() - at_ < 8) return false;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
    at_ += 8;
    value = static_cast<int64_t>(v);
    return true;
  }
  // Narrows a Number to T (an int, long, bool or enum field) by static_cast with no range check;
  // for an answer, SoundImage checks the image's values afterwards.
  template <typename T>
  bool Integer(T& value) {
    int64_t v = 0;
    if (!Number(v)) return false;
    value = static_cast<T>(v);
    return true;
  }
  bool Text(std::string& text) {
    int64_t size = 0;
    // A negative length, or one longer than what is left, is refused before assign, so a length
    // field near 2^63 never asks for a huge string.
    if (!Number(size) || size < 0 || static_cast<uint64_t>(size) > bytes_.size() - at_) return false;
    text.assign(bytes_, at_, static_cast<size_t>(size));
    at_ += static_cast<size_t>(size);
    return true;
  }
  // Lets the readers refuse a message that has bytes left over.
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  const std::string& bytes_;
  size_t at_ = 0;
};

}  // namespace

namespace {

// The order must match ReadRequest: type, path, number, bytes.
std::string WriteRequest(const DecodeRequest& request) {
  Fields f;
  f.Number(static_cast<int>(request.type));
  f.Text(request.path);
  f.Number(request.number);
  f.Text(request.bytes);
  return std::move(f.out);
}

// A short field or any leftover byte gives nullopt.
std::optional<DecodeRequest> ReadRequest(const std::string& bytes) {
  Reader r(bytes);
  DecodeRequest request;
  if (!r.Integer(request.type) || !r.Text(request.path) || !r.Integer(request.number) || !r.Text(request.bytes) ||
      !r.AtEnd())
    return std::nullopt;
  return request;
}

// Must match ReadAnswer field for field. image.data is not written here, because SendAnswer sends
// it as a message of its own.
std::string WriteAnswer(const DecodeAnswer& answer) {
  Fields f;
  const DecodedImage& image = answer.image;
  f.Number(static_cast<int>(answer.status));
  f.Text(answer.reason);
  f.Number(answer.number);
  f.Text(answer.messages);
  f.Number(static_cast<int>(image.kind));
  f.Number(image.width);
  f.Number(image.height);
  f.Number(image.dpmX);
  f.Number(image.dpmY);
  f.Number(image.bpp);
  f.Number(image.components);
  f.Number(image.bitsPerComponent);
  f.Number(image.inverted ? 1 : 0);
  f.Text(image.palette);
  f.Text(image.filter);
  f.Text(image.decodeParms);
  return std::move(f.out);
}

std::optional<DecodeAnswer> ReadAnswer(const std::string& bytes) {
  Reader r(bytes);
  DecodeAnswer answer;
  DecodedImage& image = answer.image;
  if (!r.Integer(answer.status) || !r.Text(answer.reason) || !r.Integer(answer.number) || !r.Text(answer.messages) ||
      !r.Integer(image.kind) || !r.Integer(image.width) || !r.Integer(image.height) || !r.Integer(image.dpmX) ||
      !r.Integer(image.dpmY) || !r.Integer(image.bpp) || !r.Integer(image.components) ||
      !r.Integer(image.bitsPerComponent) || !r.Integer(image.inverted) || !r.Text(image.palette) ||
      !r.Text(image.filter) || !r.Text(image.decodeParms) || !r.AtEnd())
    return std::nullopt;
  return answer;
}

// Writes an 8-byte little-endian length, then the fields. MSG_NOSIGNAL turns a closed peer into an
// error return instead of SIGPIPE.
bool SendMessage(int fd, const std::string& fields) {
  char length[8];
  const uint64_t size = fields.size();
  for (int i = 0; i < 8; ++i) length[i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  auto sendAll = [fd](const char* data, size_t n) {
    while (n > 0) {
      const ssize_t sent = ::send(fd, data, n, MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR) continue;
      // When a non-blocking socket is full, it is polled for room for up to 100 ms and the send is
      // tried again.
      if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 100);
        continue;
      }
      // A send that reports 0 bytes for a nonzero count is taken as the peer being gone.
      if (sent <= 0) return false;
      data += sent;
      n -= static_cast<size_t>(sent);
    }
    return true;
  };
  return sendAll(length, 8) && sendAll(fields.data(), fields.size());
}

// With wait null, EAGAIN counts as a failure, so a non-blocking fd needs a wait.
std::optional<std::string> ReceiveMessage(int fd, const ReadWait& wait, uint64_t limit) {
  // A socket that does not block is read while it has bytes, and waited
  // on only when it has none.
  auto readAll = [fd, &wait](char* data, size_t n) {
    while (n > 0) {
      const ssize_t got = ::read(fd, data, n);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait) {
        if (!wait(fd)) return false;
        continue;
      }
      // A read that returns 0 is the end of the stream, even in the middle of a message.
      if (got <= 0) return false;
      data += got;
      n -= static_cast<size_t>(got);
    }
    return true;
  };
  char length[8];
  if (!readAll(length, 8)) return std::nullopt;
  uint64_t size = 0;
  for (int i = 0; i < 8; ++i) size |= static_cast<uint64_t>(static_cast<unsigned char>(length[i])) << (8 * i);
  // The stated length is refused before anything is allocated: a fields message claiming 2 MiB
  // exceeds kMaxAnswerFields (1 MiB) and is never read.
  if (size > limit) return std::nullopt;
  std::string fields;
  // A length within the limit can still be beyond memory; bad_alloc or length_error from resize
  // becomes nullopt.
  try {
    fields.resize(static_cast<size_t>(size));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!readAll(fields.data(), fields.size())) return std::nullopt;
  return fields;
}

// The most an answer's fields take: a reason, the decoder's messages, a
// palette and a stream's parameters.
constexpr uint64_t kMaxAnswerFields = 1u << 20;
// The longest side of a page, in pixels, that an answer may give.
constexpr long kMaxSide = 1L << 24;

// Only letters, digits and " /<>.-" pass; an empty text passes.
bool IsStreamText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr(" /<>.-", c);
  });
}

// The bytes rows of width samples of bits bits each take, height times over.
uint64_t RowBytes(long width, long height, uint64_t bits) {
  // Rounds each row up to whole bytes: width 10 at 1 bit takes 2 bytes, so height 3 takes 6. With
  // sides at most kMaxSide and at most 64 bits, the result stays far below 2^64.
  return (static_cast<uint64_t>(width) * bits + 7) / 8 * static_cast<uint64_t>(height);
}

// Whether an image the decoding process handed back is what it says it is.
// That process reads hostile files with code we did not write, so what it
// sends is checked as a file's bytes are before the writer takes it.
bool SoundImage(const DecodedImage& image) {
  using Kind = DecodedImage::Kind;
  // The kind arrived as an unchecked integer, so it is range-checked as an int before it is
  // compared with the enumerators.
  const int kind = static_cast<int>(image.kind);
  if (kind < static_cast<int>(Kind::kNone) || kind > static_cast<int>(Kind::kBitmapStream)) return false;
  if (image.kind == Kind::kNone) return true;
  const bool knownFilter = image.filter.empty() || image.filter == "/FlateDecode" ||
                           image.filter == "/CCITTFaxDecode" || image.filter == "/DCTDecode";
  // decodeParms must be empty or a "<<...>>" dictionary of at least 4 stream-text characters.
  const bool parms = image.decodeParms.empty() || (image.decodeParms.size() >= 4 &&
                                                   image.decodeParms.compare(0, 2, "<<") == 0 &&
                                                   image.decodeParms.compare(image.decodeParms.size() - 2, 2, ">>") == 0 &&
                                                   IsStreamText(image.decodeParms));
  // A palette holds at most 256 RGB triples: up to 768 bytes, in whole triples.
  if (image.width <= 0 || image.height <= 0 || image.width > kMaxSide || image.height > kMaxSide || !knownFilter ||
      !parms || image.palette.size() > 768 || image.palette.size() % 3 != 0)
    return false;
  const bool bitmapBits = image.bpp == 1 || image.bpp == 4 || image.bpp == 8 || image.bpp == 24;
  const bool sampleBits = (image.components == 1 || image.components == 3 || image.components == 4) &&
                          (image.bitsPerComponent == 2 || image.bitsPerComponent == 4 || image.bitsPerComponent == 8 ||
                           image.bitsPerComponent == 16);
  switch (image.kind) {
    // Unencoded rows must match exactly: a 100x50 page at 24 bpp needs 300*50 = 15000 bytes.
    case Kind::kBitmap: return bitmapBits && image.data.size() == RowBytes(image.width, image.height, image.bpp);
    // Encoded data only needs to be non-empty, since its size cannot be checked without decoding
    // it.
    case Kind::kBitmapStream: return bitmapBits && !image.data.empty();
    case Kind::kSamples:
      return sampleBits && image.data.size() == RowBytes(image.width, image.height,
                                                         static_cast<uint64_t>(image.components) * image.bitsPerComponent);
    case Kind::kSampleStream: return sampleBits && !image.data.empty();
    // kCcitt and kJpeg: only non-empty data is required.
    default: return !image.data.empty();
  }
}

}  // namespace

bool SendRequest(int fd, const DecodeRequest& request) { return SendMessage(fd, WriteRequest(request)); }

bool SendAnswer(int fd, const DecodeAnswer& answer) {
  // The data follows as a second message, which ReceiveAnswer reads under its own limit,
  // PageRoom(1).
  return SendMessage(fd, WriteAnswer(answer)) && SendMessage(fd, answer.image.data);
}

std::optional<DecodeRequest> ReceiveRequest(int fd) {
  // Passes no wait and no size limit, so the fd must block, and any stated length is allocated if
  // memory allows.
  const std::optional<std::string> fields = ReceiveMessage(fd, nullptr, UINT64_MAX);
  return fields ? ReadRequest(*fields) : std::nullopt;
}

std::optional<DecodeAnswer> ReceiveAnswer(int fd, const ReadWait& wait) {
  const std::optional<std::string> fields = ReceiveMessage(fd, wait, kMaxAnswerFields);
  std::optional<DecodeAnswer> answer = fields ? ReadAnswer(*fields) : std::nullopt;
  if (!answer) return std::nullopt;
  // A page's data is at most what this computer can hold of it once.
  std::optional<std::string> data = ReceiveMessage(fd, wait, PageRoom(1));
  if (!data) return std::nullopt;
  answer->image.data = std::move(*data);
  // The image is checked only after both messages are in; a failed check drops the whole answer.
  if (!SoundImage(answer->image)) return std::nullopt;
  return answer;
}

// Copies the sizes and inverted, and moves data and decodeParms out of fax. The other fields of
// out, such as filter and palette, keep what they held.
void TakeFaxPage(DecodedImage& out, CcittPage&& fax) {
  out.kind = DecodedImage::Kind::kCcitt;
  out.width = fax.width;
  out.height = fax.height;
  out.data = std::move(fax.data);
  out.decodeParms = std::move(fax.decodeParms);
  out.inverted = fax.inverted;
}

}  // namespace quirepane
