// Each pattern is cut once into its texts and parts; a part takes as little
// as it can (so "page %1: %2" splits at the first colon). The first pattern
// that reads as the whole reason wins.
#include "engine/run/control_reasons.h"

#include "common/translator.h"

namespace tessa {

namespace {

// The reasons the control words itself, one a line. A new reason joins with
// its line here and a line for it in each language file under data/Languages.
const std::vector<std::string> kPatterns = {
    "the file ends before its image does",
    "the file ends before its pixels do",
    "the file is not a JPEG image",
    "the file is not a PDF",
    "the PDF is damaged",
    "the PDF is encrypted",
    "the output file is read-only",
    "the page cannot be read",
    "the image data is damaged",
    "the image data is damaged (%1)",
    "the decoder failed",
    "its blocks do not reach the trailer",
    "a run goes past the end of its row",
    "a move goes past the end of the image",
    "a scan holds bytes out of place",
    "an image starts with code %1",
    "an image's least code size is %1",
    "the image is %1 x %2 pixels, %3 once decoded, more than its %4 can hold",
    "the image is %1 x %2 pixels, %3 once decoded, more than the %4 of memory this computer can spare",
    "a DC Huffman table names a difference of more than 15 bits",
    "a Huffman table has more codes than their lengths allow",
    "a Huffman table holds more than 256 codes",
    "a Huffman table runs past its segment",
    "a Huffman table's index is out of range",
    "a component of the frame is out of range",
    "a quantisation table runs past its segment",
    "a quantisation table's index is out of range",
    "a scan comes before its frame",
    "a scan names a component the frame does not have",
    "a scan's Huffman table index is out of range",
    "a scan's Huffman table is not defined",
    "a scan's progressive parameters are out of range",
    "a scan's quantisation table is not defined",
    "a scan's sampling factors are too large",
    "a segment's length runs past the end of the file",
    "a segment's marker is unknown",
    "its codes end before its image is filled",
    "the file ends inside its header",
    "the frame header's length does not match its components",
    "the frame is larger than a decoder takes",
    "the image has a second frame",
    "the restart interval's length is wrong",
    "the scan header's length does not match its components",
    "the image decoder failed on this file (killed by signal %1, %2)",
    "the image decoder failed on this file (killed by signal %1)",
    "the image decoder failed on this file (it ended with code %1)",
    "the image decoder failed on this file",
    "the image decoder was stopped by signal %1",
    "the image decoder took longer than %1 seconds on this file and was ended",
    "the image decoder cannot be started: %1",
    "the image decoder %1 cannot be started: %2",
    "the image needs more memory than this computer can spare",
    "the catalog names no page tree",
    "the root of the page tree has no kids",
    "page %1: %2",
};

// A pattern cut at its parts: the texts around them and the number of each.
struct Pattern {
  std::string text;
  std::vector<std::string> literals;  // one more than parts
  std::vector<size_t> parts;          // 1 for "%1", in the order they stand
};

Pattern Cut(const std::string& text) {
  Pattern pattern{text, {""}, {}};
  for (size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] == '%' && next >= '1' && next <= '9') {
      pattern.parts.push_back(static_cast<size_t>(next - '0'));
      pattern.literals.emplace_back();
      ++i;
    } else {
      pattern.literals.back() += text[i];
    }
  }
  return pattern;
}

const std::vector<Pattern>& Patterns() {
  static const std::vector<Pattern> patterns = [] {
    std::vector<Pattern> all;
    for (const std::string& text : kPatterns) all.push_back(Cut(text));
    return all;
  }();
  return patterns;
}

// True when reason reads as pattern; values then holds what each part stood
// for, by its number. Every part takes at least one character and ends at
// the first place its following text is found (the last at the end).
bool Matches(const Pattern& pattern, const std::string& reason, std::vector<std::string>& values) {
  const std::string& first = pattern.literals.front();
  const std::string& last = pattern.literals.back();
  if (pattern.parts.empty()) return reason == first;
  if (reason.size() < first.size() + last.size() || reason.compare(0, first.size(), first) != 0 ||
      reason.compare(reason.size() - last.size(), last.size(), last) != 0)
    return false;
  const size_t stop = reason.size() - last.size();
  size_t at = first.size();
  values.assign(9, "");
  for (size_t k = 0; k < pattern.parts.size(); ++k) {
    const bool lastPart = k + 1 == pattern.parts.size();
    const std::string after = lastPart ? std::string() : pattern.literals[k + 1];
    const size_t end = lastPart ? stop : reason.find(after, at + 1);
    if (end == std::string::npos || end <= at || end + after.size() > stop) return false;
    values[pattern.parts[k] - 1] = reason.substr(at, end - at);
    at = end + after.size();
  }
  return true;
}

// text with every "%N" replaced by values[N - 1].
std::string Filled(const std::string& text, const std::vector<std::string>& values) {
  std::string filled;
  for (size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] == '%' && next >= '1' && next <= '9') {
      filled += values[static_cast<size_t>(next - '1')];
      ++i;
    } else {
      filled += text[i];
    }
  }
  return filled;
}

}  // namespace

std::string TranslateControlReason(const std::string& reason) {
  std::vector<std::string> values;
  for (const Pattern& pattern : Patterns()) {
    if (!Matches(pattern, reason, values)) continue;
    for (size_t n : pattern.parts) values[n - 1] = TranslateControlReason(values[n - 1]);
    return Filled(Translate(pattern.text), values);
  }
  return reason;
}

const std::vector<std::string>& ControlReasonPatterns() { return kPatterns; }

}  // namespace tessa
