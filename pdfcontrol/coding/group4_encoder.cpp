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

namespace quirepane {
namespace {

struct Code {
  uint16_t bits = 0;
  uint8_t length = 0;
};

constexpr Code C(const char* text) {
  Code code;
  for (; *text; ++text, ++code.length) code.bits = static_cast<uint16_t>(code.bits << 1 | (*text == '1'));
  return code;
}

constexpr Code kPass = C("0001"), kHorizontal = C("001"), kEndOfLine = C("000000000001");
// Vertical mode by a1 - b1, from -3 to 3.
constexpr Code kVertical[7] = {C("0000010"), C("000010"), C("010"), C("1"), C("011"), C("000011"), C("0000011")};

// Runs of 0 to 63 pixels.
constexpr Code kWhiteTerminating[64] = {
    C("00110101"), C("000111"),   C("0111"),     C("1000"),     C("1011"),     C("1100"),     C("1110"),     C("1111"),
    C("10011"),    C("10100"),    C("00111"),    C("01000"),    C("001000"),   C("000011"),   C("110100"),   C("110101"),
    C("101010"),   C("101011"),   C("0100111"),  C("0001100"),  C("0001000"),  C("0010111"),  C("0000011"),  C("0000100"),
    C("0101000"),  C("0101011"),  C("0010011"),  C("0100100"),  C("0011000"),  C("00000010"), C("00000011"), C("00011010"),
    C("00011011"), C("00010010"), C("00010011"), C("00010100"), C("00010101"), C("00010110"), C("00010111"), C("00101000"),
    C("00101001"), C("00101010"), C("00101011"), C("00101100"), C("00101101"), C("00000100"), C("00000101"), C("00001010"),
    C("00001011"), C("01010010"), C("01010011"), C("01010100"), C("01010101"), C("00100100"), C("00100101"), C("01011000"),
    C("01011001"), C("01011010"), C("01011011"), C("01001010"), C("01001011"), C("00110010"), C("00110011"), C("00110100"),
};
constexpr Code kBlackTerminating[64] = {
    C("0000110111"),   C("010"),          C("11"),           C("10"),           C("011"),          C("0011"),
    C("0010"),         C("00011"),        C("000101"),       C("000100"),       C("0000100"),      C("0000101"),
    C("0000111"),      C("00000100"),     C("00000111"),     C("000011000"),    C("0000010111"),   C("0000011000"),
    C("0000001000"),   C("00001100111"),  C("00001101000"),  C("00001101100"),  C("00000110111"),  C("00000101000"),
    C("00000010111"),  C("00000011000"),  C("000011001010"), C("000011001011"), C("000011001100"), C("000011001101"),
    C("000001101000"), C("000001101001"), C("000001101010"), C("000001101011"), C("000011010010"), C("000011010011"),
    C("000011010100"), C("000011010101"), C("000011010110"), C("000011010111"), C("000001101100"), C("000001101101"),
    C("000011011010"), C("000011011011"), C("000001010100"), C("000001010101"), C("000001010110"), C("000001010111"),
    C("000001100100"), C("000001100101"), C("000001010010"), C("000001010011"), C("000000100100"), C("000000110111"),
    C("000000111000"), C("000000100111"), C("000000101000"), C("000001011000"), C("000001011001"), C("000000101011"),
    C("000000101100"), C("000001011010"), C("000001100110"), C("000001100111"),
};
// Runs of 64 to 1728 pixels, by 64.
constexpr Code kWhiteMakeUp[27] = {
    C("11011"),     C("10010"),     C("010111"),    C("0110111"),   C("00110110"),  C("00110111"),  C("01100100"),
    C("01100101"),  C("01101000"),  C("01100111"),  C("011001100"), C("011001101"), C("011010010"), C("011010011"),
    C("011010100"), C("011010101"), C("011010110"), C("011010111"), C("011011000"), C("011011001"), C("011011010"),
    C("011011011"), C("010011000"), C("010011001"), C("010011010"), C("011000"),    C("010011011"),
};
constexpr Code kBlackMakeUp[27] = {
    C("0000001111"),    C("000011001000"),  C("000011001001"),  C("000001011011"),  C("000000110011"),
    C("000000110100"),  C("000000110101"),  C("0000001101100"), C("0000001101101"), C("0000001001010"),
    C("0000001001011"), C("0000001001100"), C("0000001001101"), C("0000001110010"), C("0000001110011"),
    C("0000001110100"), C("0000001110101"), C("0000001110110"), C("0000001110111"), C("0000001010010"),
    C("0000001010011"), C("0000001010100"), C("0000001010101"), C("0000001011010"), C("0000001011011"),
    C("0000001100100"), C("0000001100101"),
};
// Runs of 1792 to 2560 pixels, by 64, of either colour.
constexpr Code kLongMakeUp[13] = {
    C("00000001000"),  C("00000001100"),  C("00000001101"),  C("000000010010"), C("000000010011"),
    C("000000010100"), C("000000010101"), C("000000010110"), C("000000010111"), C("000000011100"),
    C("000000011101"), C("000000011110"), C("000000011111"),
};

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
