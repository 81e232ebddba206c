/*
 * Parses the text of a single PDF object into a TextValue tree with a hand-written recursive
 * reader, and writes simple dictionaries again in a fixed order. The anonymous Reader holds the
 * text and a read position p_. ParseObjectText first steps past an optional "n g obj" header, then
 * Value looks at the first character and hands off to the reader for a name, literal string, hex
 * string, array, dictionary, keyword or number, each of which moves p_ past what it read. Arrays
 * and dictionaries recurse through Value with a depth count, so nesting is bounded.
 * SortedDictionaryText builds on ParseObjectText and accepts only flat dictionaries.
 */
#include "pdfcontrol/writer/object_text.h"

#include <algorithm>

#include "pdfcontrol/reader/pdf_syntax.h"

namespace quirepane {
namespace {

// Arrays and dictionaries nested deeper than this make Value fail, which bounds the recursion on
// damaged input.
constexpr int kMaxNesting = 32;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Gives the value of one hexadecimal digit in either case, or -1 for any other character, which
// Hex treats as a parse failure.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  // Skips white space, and % comments up to the end of their line; it only ever moves p_ forward.
  void SkipSpace() {
    while (p_ < s_.size()) {
      if (IsPdfWhiteSpace(s_[p_])) {
        ++p_;
      } else if (s_[p_] == '%') {
        while (p_ < s_.size() && s_[p_] != '\n' && s_[p_] != '\r') ++p_;
      } else {
        break;
      }
    }
  }

  // A plain word (digits, letters) at the reading point, not consumed.
  std::string_view PeekWord() {
    // p_ is left after the skipped blanks, so a caller that takes the word adds its size to p_; an
    // empty result means a delimiter or the end of the text is next.
    SkipSpace();
    size_t q = p_;
    while (q < s_.size() && !IsPdfWhiteSpace(s_[q]) && !IsPdfDelimiter(s_[q])) ++q;
    return s_.substr(p_, q - p_);
  }

  // Skips "n g obj" when the text starts with it.
  void SkipObjectHeader() {
    // Saved so that text starting with a number that is not a header, such as "12 0 R" or a bare
    // integer, is read again from the start by Value.
    const size_t start = p_;
    std::string_view n = PeekWord();
    if (!n.empty() && IsAllDigits(n)) {
      p_ += n.size();
      std::string_view g = PeekWord();
      if (!g.empty() && IsAllDigits(g)) {
        p_ += g.size();
        if (PeekWord() == "obj") {
          // Moves past the three letters of "obj"; PeekWord has already skipped the blanks before
          // it.
          p_ += 3;
          return;
        }
      }
    }
    p_ = start;
  }

  // Reads one value at p_ into out and leaves p_ just past it; returns false on malformed or
  // truncated text, or on nesting beyond kMaxNesting, and out may then be partly filled.
  bool Value(TextValue& out, int depth) {
    if (depth > kMaxNesting) return false;
    SkipSpace();
    if (p_ >= s_.size()) return false;
    const char c = s_[p_];
    if (c == '/') return Name(out);
    if (c == '(') return Literal(out);
    if (c == '[') {
      ++p_;
      out.kind = TextValue::Kind::Array;
      for (;;) {
        SkipSpace();
        if (p_ >= s_.size()) return false;
        if (s_[p_] == ']') {
          ++p_;
          return true;
        }
        TextValue item;
        if (!Value(item, depth + 1)) return false;
        out.items.push_back(std::move(item));
      }
    }
    if (c == '<') {
      // Two '<' open a dictionary; a single one opens a hexadecimal string.
      if (p_ + 1 < s_.size() && s_[p_ + 1] == '<') return Dictionary(out, depth);
      return Hex(out);
    }
    std::string_view word = PeekWord();
    if (word.empty()) return false;
    if (word == "true" || word == "false") {
      p_ += word.size();
      out.kind = TextValue::Kind::Boolean;
      // Booleans share the number field: 1 for true, 0 for false.
      out.number = word == "true";
      return true;
    }
    if (word == "null") {
      p_ += word.size();
      out.kind = TextValue::Kind::Null;
      return true;
    }
    // Anything else must be a number, so a word such as an operator fails there.
    return Number(out, word);
  }

 private:
  static bool IsAllDigits(std::string_view w) {
    // At most 12 digits, so ToInteger cannot overflow a long long; used for object and generation
    // numbers.
    if (w.empty() || w.size() > 12) return false;
    for (char c : w) {
      if (!IsDigit(c)) return false;
    }
    return true;
  }

  static long long ToInteger(std::string_view w) {
    long long v = 0;
    for (char c : w) v = v * 10 + (c - '0');
    return v;
  }

  bool Name(TextValue& out) {
    // The name keeps its leading '/' and ends at the first blank or delimiter, with # escapes kept
    // as written; a lone "/" gives the name "/".
    const size_t start = p_++;
    while (p_ < s_.size() && !IsPdfWhiteSpace(s_[p_]) && !IsPdfDelimiter(s_[p_])) ++p_;
    out.kind = TextValue::Kind::Name;
    out.text = std::string(s_.substr(start, p_ - start));
    return true;
  }

  bool Number(TextValue& out, std::string_view word) {
    std::string_view digits = word;
    const bool sign = digits.front() == '+' || digits.front() == '-';
    if (sign) digits.remove_prefix(1);
    const size_t dot = digits.find('.');
    // At most 18 digits keeps ToInteger within a long long, and "." or "+." alone is refused. A
    // second dot fails the digit loop below, since only the first dot's index is excused.
    if (digits.empty() || digits.size() > 18 || (dot != std::string_view::npos && digits.size() == 1)) return false;
    for (size_t i = 0; i < digits.size(); ++i) {
      if (!IsDigit(digits[i]) && i != dot) return false;
    }
    p_ += word.size();
    if (dot != std::string_view::npos) {
      out.kind = TextValue::Kind::Real;
      // Reals are kept as written, e.g. "-0.5", and are not converted.
      out.text = std::string(word);
      return true;
    }
    out.kind = TextValue::Kind::Integer;
    out.number = word.front() == '-' ? -ToInteger(digits) : ToInteger(digits);
    // A signed integer never starts a reference, so "-3 0 R" reads as -3 and leaves "0 R" unread.
    if (sign) return true;
    // "n g R" is one reference.
    const size_t after = p_;
    std::string_view g = PeekWord();
    // A generation number has at most five digits. "12 0 R" gives object 12, generation 0, while
    // "12 0 obj" or "12 34" falls back to p_ = after and returns the integer 12 alone.
    if (IsAllDigits(g) && g.size() <= 5) {
      p_ += g.size();
      if (PeekWord() == "R") {
        ++p_;
        out.kind = TextValue::Kind::Reference;
        out.generation = static_cast<int>(ToInteger(g));
        return true;
      }
    }
    p_ = after;
    return true;
  }

  bool Dictionary(TextValue& out, int depth) {
    p_ += 2;
    out.kind = TextValue::Kind::Dictionary;
    for (;;) {
      SkipSpace();
      if (p_ + 1 < s_.size() && s_[p_] == '>' && s_[p_ + 1] == '>') {
        p_ += 2;
        return true;
      }
      // Each entry must start with a name key; a value in key position, or text ending before
      // ">>", fails the whole dictionary.
      if (p_ >= s_.size() || s_[p_] != '/') return false;
      TextValue key;
      Name(key);
      TextValue value;
      if (!Value(value, depth + 1)) return false;
      // Entries stay in the order written, and a repeated key is kept twice.
      out.entries.emplace_back(std::move(key.text), std::move(value));
    }
  }

  bool Hex(TextValue& out) {
    ++p_;
    out.kind = TextValue::Kind::String;
    out.hex = true;
    // pending holds the high nibble until its partner arrives; blanks between digits are ignored.
    int pending = -1;
    for (; p_ < s_.size(); ++p_) {
      const char c = s_[p_];
      if (c == '>') {
        ++p_;
        // An odd final digit is completed with 0, so "<a>" gives the single byte 0xA0.
        if (pending >= 0) out.text += static_cast<char>(pending << 4);
        return true;
      }
      if (IsPdfWhiteSpace(c)) continue;
      const int d = HexDigit(c);
      if (d < 0) return false;
      if (pending < 0) {
        pending = d;
      } else {
        out.text += static_cast<char>((pending << 4) | d);
        pending = -1;
      }
    }
    return false;
  }

  bool Literal(TextValue& out) {
    ++p_;
    out.kind = TextValue::Kind::String;
    // Unescaped parentheses that balance nest and stay in the text: "(a(b)c)" gives "a(b)c".
    int depth = 1;
    while (p_ < s_.size()) {
      const char c = s_[p_++];
      if (c == '\\') {
        if (p_ >= s_.size()) return false;
        const char e = s_[p_++];
        switch (e) {
          case 'n': out.text += '\n'; break;
          case 'r': out.text += '\r'; break;
          case 't': out.text += '\t'; break;
          case 'b': out.text += '\b'; break;
          case 'f': out.text += '\f'; break;
          // A backslash before an end of line (CR, LF or CR LF) continues the string and adds
          // nothing.
          case '\r':
            if (p_ < s_.size() && s_[p_] == '\n') ++p_;
            break;
          case '\n': break;
          default:
            if (e >= '0' && e <= '7') {
              int v = e - '0';
              // Reads up to three octal digits in all: "\101" gives 'A', and a value above 255
              // keeps only its low byte.
              for (int i = 0; i < 2 && p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '7'; ++i) v = v * 8 + (s_[p_++] - '0');
              out.text += static_cast<char>(v & 0xFF);
            } else {
              // Any other escaped character stands for itself, so "\(" gives "(".
              out.text += e;
            }
        }
        continue;
      }
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) return true;
      out.text += c;
    }
    return false;
  }

  std::string_view s_;
  size_t p_ = 0;
};

}  // namespace

const TextValue* TextValue::Find(std::string_view key) const {
  // Searches in the order written, so the first of several entries with the same key wins.
  for (const auto& [name, value] : entries) {
    if (name == key) return &value;
  }
  return nullptr;
}

std::optional<TextValue> ParseObjectText(std::string_view text) {
  Reader reader(text);
  reader.SkipObjectHeader();
  TextValue value;
  if (!reader.Value(value, 0)) return std::nullopt;
  return value;
}

std::optional<std::string> SortedDictionaryText(std::string_view text) {
  const std::optional<TextValue> value = ParseObjectText(text);
  if (!value || !value->Is(TextValue::Kind::Dictionary)) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& [key, v] : value->entries) {
    // Only name, integer and boolean values are accepted; anything else, such as a string, array
    // or reference, makes the result nullopt.
    switch (v.kind) {
      // Names carry their own '/', so they follow the key with no blank, while numbers and
      // booleans need one: "<< /Colors 3 /Columns 8 >>" becomes "<</Colors 3/Columns 8>>".
      case TextValue::Kind::Name: entries.emplace_back(key, v.text); break;
      case TextValue::Kind::Integer: entries.emplace_back(key, " " + std::to_string(v.number)); break;
      case TextValue::Kind::Boolean: entries.emplace_back(key, v.number ? " true" : " false"); break;
      default: return std::nullopt;
    }
  }
  // Pairs sort by key and then by value, so the output depends only on the entries and not on the
  // order they were written in.
  std::sort(entries.begin(), entries.end());
  std::string sorted = "<<";
  for (const auto& [key, v] : entries) sorted += key + v;
  return sorted + ">>";
}

}  // namespace quirepane
