// Each pattern becomes an anchored regular expression once, its "%N" parts
// groups that take as little as they can (so "page %1: %2" splits at the
// first colon); the first pattern that matches the whole reason wins.
#include "engine/run/control_reasons.h"

#include <regex>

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
    "page %1: %2",
};

struct CompiledPattern {
  std::string text;
  std::regex expression;
  std::vector<int> parts;  // the number of each group, in the order they stand
};

std::string EscapedForRegex(const std::string& text) {
  static const std::string special = R"(\^$.|?*+()[]{})";
  std::string escaped;
  for (char c : text) {
    if (special.find(c) != std::string::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

CompiledPattern Compile(const std::string& pattern) {
  CompiledPattern compiled{pattern, {}, {}};
  std::string expression;
  size_t from = 0;
  for (size_t at = pattern.find('%'); at != std::string::npos; at = pattern.find('%', at + 1)) {
    if (at + 1 >= pattern.size() || pattern[at + 1] < '1' || pattern[at + 1] > '9') continue;
    expression += EscapedForRegex(pattern.substr(from, at - from)) + "(.+?)";
    compiled.parts.push_back(pattern[at + 1] - '0');
    from = at + 2;
  }
  expression += EscapedForRegex(pattern.substr(from));
  compiled.expression = std::regex(expression);
  return compiled;
}

const std::vector<CompiledPattern>& Compiled() {
  static const std::vector<CompiledPattern> compiled = [] {
    std::vector<CompiledPattern> all;
    for (const std::string& pattern : kPatterns) all.push_back(Compile(pattern));
    return all;
  }();
  return compiled;
}

// text with every "%N" replaced by values[N - 1] (a number without a value
// stays as written).
std::string Filled(const std::string& text, const std::vector<std::string>& values) {
  std::string filled;
  for (size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    const size_t n = next >= '1' && next <= '9' ? static_cast<size_t>(next - '0') : 0;
    if (text[i] == '%' && n >= 1 && n <= values.size()) {
      filled += values[n - 1];
      ++i;
    } else {
      filled += text[i];
    }
  }
  return filled;
}

}  // namespace

std::string TranslateControlReason(const std::string& reason) {
  for (const CompiledPattern& pattern : Compiled()) {
    std::smatch match;
    if (!std::regex_match(reason, match, pattern.expression)) continue;
    std::vector<std::string> values;
    for (size_t g = 0; g < pattern.parts.size(); ++g) {
      const size_t n = static_cast<size_t>(pattern.parts[g]);
      if (values.size() < n) values.resize(n);
      values[n - 1] = TranslateControlReason(match[g + 1].str());
    }
    return Filled(Translate(pattern.text), values);
  }
  return reason;
}

const std::vector<std::string>& ControlReasonPatterns() { return kPatterns; }

}  // namespace tessa
