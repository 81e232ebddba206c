// The codes are looked up in tables indexed by the next 13 bits (the
// longest code's length), built once from the code words the coder writes.
// A row is kept only as the places where its colour changes: a
// two-dimensional row is read against those of the row above.
#include "pdfcontrol/coding/ccitt_scan.h"

#include <algorithm>
#include <array>
#include <vector>

#include "pdfcontrol/coding/ccitt_codes.h"

namespace quirepane {
namespace {

using namespace ccitt;

constexpr int kPeekBits = 13;

struct Entry {
  int16_t value = -1;  // -1: no code starts with these bits
  uint8_t length = 0;
};
using Table = std::array<Entry, 1u << kPeekBits>;

void Enter(Table& table, Code code, int value) {
  const int spare = kPeekBits - code.length;
  for (uint32_t low = 0; low < (1u << spare); ++low) table[(uint32_t{code.bits} << spare) | low] = Entry{static_cast<int16_t>(value), code.length};
}

// Run lengths of one colour: terminating codes give 0 to 63, make-up
// codes 64 and more.
Table RunTable(const Code (&terminating)[64], const Code (&makeUp)[27]) {
  Table table{};
  for (int i = 0; i < 64; ++i) Enter(table, terminating[i], i);
  for (int i = 0; i < 27; ++i) Enter(table, makeUp[i], (i + 1) * 64);
  for (int i = 0; i < 13; ++i) Enter(table, kLongMakeUp[i], (i + 28) * 64);
  return table;
}

constexpr int kModePass = 7, kModeHorizontal = 8;  // 0 to 6: vertical, offset + 3

Table ModeTable() {
  Table table{};
  for (int i = 0; i < 7; ++i) Enter(table, kVertical[i], i);
  Enter(table, kPass, kModePass);
  Enter(table, kHorizontal, kModeHorizontal);
  return table;
}

const Table& WhiteRuns() {
  static const Table table = RunTable(kWhiteTerminating, kWhiteMakeUp);
  return table;
}
const Table& BlackRuns() {
  static const Table table = RunTable(kBlackTerminating, kBlackMakeUp);
  return table;
}
const Table& Modes() {
  static const Table table = ModeTable();
  return table;
}

// The bits of the data, read through a 64-bit window.
class BitReader {
 public:
  explicit BitReader(std::string_view data) : data_(data), total_(static_cast<uint64_t>(data.size()) * 8) {}

  // The next kPeekBits bits, zeros past the end.
  uint32_t Peek() {
    if (held_ < kPeekBits) Fill();
    return static_cast<uint32_t>(window_ >> (64 - kPeekBits));
  }
  bool Bit() {
    const bool one = Peek() >> (kPeekBits - 1);
    Skip(1);
    return one;
  }
  // Passes bits already peeked at.
  void Skip(int bits) {
    window_ <<= bits;
    held_ -= bits;
    at_ += static_cast<uint64_t>(bits);
  }
  bool PastEnd() const { return at_ > total_; }

  // Takes an end-of-line code (eleven zeros or more, then a one) when one
  // comes next; false, taking nothing, when none does.
  bool EndOfLine() {
    BitReader ahead = *this;
    uint64_t zeros = 0;
    while (ahead.at_ < total_ && !ahead.Bit()) ++zeros;
    if (zeros < 11 || ahead.PastEnd() || ahead.at_ == at_ + zeros) return false;
    *this = ahead;
    return true;
  }

 private:
  void Fill() {
    while (held_ <= 56) {
      const uint64_t byte = next_ < data_.size() ? static_cast<unsigned char>(data_[next_]) : 0;
      ++next_;
      window_ |= byte << (56 - held_);
      held_ += 8;
    }
  }

  std::string_view data_;
  uint64_t total_;
  uint64_t at_ = 0;     // bits taken
  size_t next_ = 0;     // the next byte to bring into the window
  uint64_t window_ = 0; // the next held_ bits, most significant first
  int held_ = 0;
};

// Why a row cannot be read, by its number from 1.
std::string RowDamage(uint32_t row, const char* what) { return std::string(what) + " in fax row " + std::to_string(row + 1); }

// One run, its codes looked up in table; -1 for a code that is none, or for runs past
// most.
int64_t Run(BitReader& bits, const Table& table, int64_t most) {
  int64_t run = 0;
  for (;;) {
    const Entry entry = table[bits.Peek()];
    if (entry.value < 0) return -1;
    bits.Skip(entry.length);
    run += entry.value;
    if (run > most) return -1;
    if (entry.value < 64) return run;
  }
}

class FaxRows {
 public:
  FaxRows(std::string_view data, uint32_t width) : bits_(data), width_(width) { above_.assign(3, width); }

  std::string OneD(uint32_t row) {
    row_.clear();
    int64_t a0 = 0;
    bool black = false;
    while (a0 < width_) {
      const int64_t run = Run(bits_, black ? black_ : white_, width_ - a0);
      if (run < 0) return RowDamage(row, "a broken code or runs past the width");
      a0 += run;
      row_.push_back(a0);
      black = !black;
    }
    return Finish(row);
  }

  std::string TwoD(uint32_t row) {
    row_.clear();
    int64_t a0 = -1;
    bool black = false;
    size_t next = 0;  // the first change above right of a0
    while (a0 < width_) {
      while (above_[next] <= a0 && next + 3 < above_.size()) ++next;
      // b1: the first change above, right of a0, to the colour opposite a0's;
      // changes at even places turn black.
      const size_t b1At = next + ((next & 1) != (black ? 1u : 0u) ? 1 : 0);
      const int64_t b1 = above_[b1At], b2 = above_[b1At + 1];
      const Entry mode = modes_[bits_.Peek()];
      if (mode.value < 0) return RowDamage(row, "a broken code or an early end of line");
      bits_.Skip(mode.length);
      const int64_t from = std::max<int64_t>(a0, 0);
      if (mode.value == kModePass) {
        a0 = b2;
      } else if (mode.value == kModeHorizontal) {
        const int64_t first = Run(bits_, black ? black_ : white_, width_ - from);
        const int64_t second = first < 0 ? -1 : Run(bits_, black ? white_ : black_, width_ - from - first);
        if (second < 0) return RowDamage(row, "a broken code or runs past the width");
        row_.push_back(from + first);
        row_.push_back(from + first + second);
        a0 = from + first + second;
      } else {
        const int64_t a1 = b1 + mode.value - 3;
        if (a1 < from || a1 > width_) return RowDamage(row, "a change of colour out of place");
        row_.push_back(a1);
        a0 = a1;
        black = !black;
      }
      if (bits_.PastEnd()) break;
    }
    return Finish(row);
  }

  BitReader& bits() { return bits_; }

 private:
  std::string Finish(uint32_t row) {
    if (bits_.PastEnd()) return RowDamage(row, "the data ends");
    row_.insert(row_.end(), 3, width_);
    above_.swap(row_);
    return "";
  }

  BitReader bits_;
  int64_t width_;
  const Table &white_ = WhiteRuns(), &black_ = BlackRuns(), &modes_ = Modes();
  std::vector<int64_t> above_, row_;  // the places where a row changes colour, then three of width
};

}  // namespace

std::string FaxCodingDamage(std::string_view data, uint32_t width, uint32_t height, FaxCoding coding) {
  if (width == 0 || height == 0) return "the page has no pixels";
  FaxRows rows(data, width);
  for (uint32_t row = 0; row < height; ++row) {
    std::string damage;
    if (coding == FaxCoding::kGroup4) {
      damage = rows.TwoD(row);
    } else {
      rows.bits().EndOfLine();
      const bool oneD = coding == FaxCoding::kGroup3OneD || rows.bits().Bit();
      damage = oneD ? rows.OneD(row) : rows.TwoD(row);
    }
    if (!damage.empty()) return damage;
  }
  return "";
}

}  // namespace quirepane
