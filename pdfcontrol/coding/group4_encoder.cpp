// Each row is coded against the row above it (the first against a white
// row) by the changes of colour along the two: where a change lies within
// three pixels of the matching change above, its offset alone is coded
// (vertical mode); where the row above changes twice before this row does,
// that stretch is passed over (pass mode); otherwise the next two runs are
// coded by their lengths (horizontal mode). Each row starts at an imagined
// white pixel left of its first. The codes are those of the fax standards,
// written out as their bits.
#include "pdfcontrol/coding/group4_encoder.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pdfcontrol/coding/ccitt_codes.h"

namespace quirepane {
namespace {

using namespace ccitt;

class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  void Put(Code code) {
    pending_ = pending_ << code.length | code.bits;
    count_ += code.length;
    while (count_ >= 8) {
      count_ -= 8;
      out_ += static_cast<char>(pending_ >> count_);
    }
  }
  // Pads the last byte with zeros.
  void Finish() {
    if (count_ > 0) out_ += static_cast<char>(pending_ << (8 - count_));
    count_ = 0;
  }

 private:
  std::string& out_;
  uint32_t pending_ = 0;  // the low count_ bits are still to be written
  int count_ = 0;
};

void PutRun(BitWriter& out, size_t run, bool black) {
  for (; run >= 2560 + 64; run -= 2560) out.Put(kLongMakeUp[12]);
  if (run >= 64) {
    const size_t index = run / 64 - 1;
    out.Put(index < 27 ? (black ? kBlackMakeUp : kWhiteMakeUp)[index] : kLongMakeUp[index - 27]);
    run %= 64;
  }
  out.Put((black ? kBlackTerminating : kWhiteTerminating)[run]);
}

// A row whose pixels read black where their bit, after flip is applied to
// each byte, is 1.
struct Row {
  const uint8_t* bytes;
  uint8_t flip;
  size_t width;

  // The first pixel at or after from that is not of colour black (true) or
  // white (false); width when there is none.
  size_t NextOther(size_t from, bool black) const {
    if (from >= width) return width;
    const uint8_t same = flip ^ (black ? 0xFF : 0x00);  // a byte all of that colour
    const size_t end = (width + 7) / 8;
    size_t at = from / 8;
    uint8_t differ = static_cast<uint8_t>((bytes[at] ^ same) & (0xFF >> (from % 8)));
    if (differ == 0) {
      uint64_t word;
      std::memset(&word, same, sizeof word);
      for (++at; at + 8 <= end && std::memcmp(bytes + at, &word, 8) == 0; at += 8) {
      }
      for (; at < end && (differ = static_cast<uint8_t>(bytes[at] ^ same)) == 0; ++at) {
      }
      if (at == end) return width;
    }
    const size_t found = at * 8 + static_cast<size_t>(std::countl_zero(differ));
    return found < width ? found : width;
  }
};

void EncodeRow(BitWriter& out, const Row& row, const Row& above) {
  const size_t width = row.width;
  // a0 is where coding stands (-1 before the first pixel, taken as white),
  // black the colour of the pixels from a0 on.
  long a0 = -1;
  bool black = false;
  while (a0 < static_cast<long>(width)) {
    const size_t start = a0 < 0 ? 0 : static_cast<size_t>(a0);
    const size_t a1 = row.NextOther(start, black);
    // The first change above, right of a0, to the other colour, and the
    // change after it.
    const size_t b1 = above.NextOther(a0 < 0 ? 0 : above.NextOther(start, !black), black);
    const size_t b2 = above.NextOther(b1, !black);
    if (b2 < a1) {
      out.Put(kPass);
      a0 = static_cast<long>(b2);
    } else if (const long offset = static_cast<long>(a1) - static_cast<long>(b1); offset >= -3 && offset <= 3) {
      out.Put(kVertical[offset + 3]);
      a0 = static_cast<long>(a1);
      black = !black;
    } else {
      const size_t a2 = row.NextOther(a1, !black);
      out.Put(kHorizontal);
      PutRun(out, a1 - start, black);
      PutRun(out, a2 - a1, !black);
      a0 = static_cast<long>(a2);
    }
  }
}

}  // namespace

std::string EncodeGroup4(const std::string& rows, long width, long height, size_t rowBytes, int blackBit, size_t most) {
  if (width <= 0 || height <= 0 || rowBytes < (static_cast<size_t>(width) + 7) / 8 ||
      rows.size() != static_cast<size_t>(height) * rowBytes) {
    return "";
  }
  std::string out;
  BitWriter bits(out);
  const uint8_t flip = blackBit ? 0x00 : 0xFF;
  const std::vector<uint8_t> white(rowBytes, flip);
  Row above{white.data(), flip, static_cast<size_t>(width)};
  for (long y = 0; y < height; ++y) {
    const Row row{reinterpret_cast<const uint8_t*>(rows.data()) + static_cast<size_t>(y) * rowBytes, flip, above.width};
    EncodeRow(bits, row, above);
    if (out.size() > most) return "";
    above = row;
  }
  bits.Put(kEndOfLine);
  bits.Put(kEndOfLine);
  bits.Finish();
  return out.size() > most ? "" : out;
}

}  // namespace quirepane
