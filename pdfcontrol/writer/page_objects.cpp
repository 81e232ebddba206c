/*
 * Builds the text of page objects as plain strings: numbers, strings, references, drawing streams,
 * and the dictionaries of images, pages and page-tree nodes. The dictionary builders write their
 * keys in alphabetical order with no blanks beside delimiters. They take references and
 * sub-dictionaries already formatted by the caller, so the same input always gives the same bytes.
 * Sizes and positions in the drawing and the page boxes go through PdfNumber.
 */
#include "pdfcontrol/writer/page_objects.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <functional>
#include <system_error>

#include "pdfcontrol/writer/incremental_update.h"

namespace quirepane {

// Formats in fixed point with four decimals through std::to_chars, which ignores the locale, then
// trims trailing zeros and a bare dot: 612.5 gives "612.5000" and then "612.5", and 3 gives "3".
std::string PdfNumber(double value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative such as -0.00001 rounds to "-0.0000", which trims to "-0".
  if (text == "-0") text = "0";
  return text;
}

// From the system's randomness, else from the time and the process.
std::string FileIdentifier() {
  std::string id(16, '\0');
  // getentropy fills the 16 bytes and returns 0. On failure, the first 8 bytes come from the clock
  // and the last 8 from a hash of the clock mixed with the process id.
  if (::getentropy(id.data(), id.size()) != 0) {
    const auto now = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    const unsigned long long mixed = std::hash<unsigned long long>{}(now ^ (static_cast<unsigned long long>(::getpid()) << 40));
    for (size_t i = 0; i < id.size(); ++i) id[i] = static_cast<char>((i < 8 ? now : mixed) >> (8 * (i % 8)));
  }
  // Setting the top bit makes the first byte non-ASCII.
  id[0] = static_cast<char>(id[0] | 0x80);
  return id;
}

std::string PdfHexString(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "<";
  text.reserve(bytes.size() * 2 + 2);
  for (unsigned char c : bytes) {
    text += kHex[c >> 4];
    text += kHex[c & 15];
  }
  return text + ">";
}

std::string PdfBinaryString(const std::string& bytes) {
  std::string text = "(";
  text.reserve(bytes.size() + 2);
  for (char c : bytes) {
    if (c == '(' || c == ')' || c == '\\') text += '\\';
    // A raw CR inside a literal would be read back as an end of line and turned into a line feed,
    // so it is written as the escape \r.
    if (c == '\r') text += "\\r";
    else text += c;
  }
  return text + ")";
}

std::string PdfRef(int object, int generation) { return std::to_string(object) + " " + std::to_string(generation) + " R"; }

std::string PageDrawing(const PageLayout& page) {
  std::string text;
  for (const PlacedImage& draw : page.draws) {
    // Each placement is wrapped in q/Q so that its cm matrix does not carry over to the next one.
    // The matrix scales the image's unit square to width by height and moves it to x, y.
    text += "q " + PdfNumber(draw.width) + " 0 0 " + PdfNumber(draw.height) + " " + PdfNumber(draw.x) + " " +
            PdfNumber(draw.y) + " cm /Im" + std::to_string(draw.image + 1) + " Do Q\n";
  }
  return text;
}

std::string ImageDictionary(const ImageObject& image) {
  // Keys follow in alphabetical order, and each optional key is left out when its text is empty.
  std::string text = "<</BitsPerComponent " + std::to_string(image.bitsPerComponent) + "/ColorSpace" + Compact(image.colorSpace);
  if (!image.decode.empty()) text += "/Decode" + Compact(image.decode);
  if (!image.decodeParms.empty()) text += "/DecodeParms" + Compact(image.decodeParms);
  if (!image.filter.empty()) text += "/Filter" + image.filter;
  // A null data pointer gives /Length 0.
  return text + "/Height " + std::to_string(image.height) + "/Length " + std::to_string(image.data ? image.data->size() : 0) +
         "/Subtype/Image/Width " + std::to_string(image.width) + ">>";
}

std::string PageDictionary(const std::string& contents, const PageLayout& page, const std::string& parent,
                           const std::string& xobjects) {
  std::string text = "<</Contents " + contents + "/MediaBox[0 0 " + PdfNumber(page.width) + " " + PdfNumber(page.height) +
                     "]/Parent " + parent + "/Resources<</XObject" + xobjects + ">>";
  // /Rotate appears only when it is nonzero, which keeps the keys in order between /Resources and
  // /Type.
  if (page.rotate != 0) text += "/Rotate " + std::to_string(page.rotate);
  return text + "/Type/Page>>";
}

std::string PagesNodeDictionary(long long count, const std::vector<std::string>& kids, const std::string& parent) {
  std::string text = "<</Count " + std::to_string(count) + "/Kids[";
  // Kids are joined with single blanks: "[3 0 R 4 0 R]".
  for (size_t i = 0; i < kids.size(); ++i) text += (i ? " " : "") + kids[i];
  text += "]";
  // An empty parent marks the root, which gets no /Parent.
  if (!parent.empty()) text += "/Parent " + parent;
  return text + "/Type/Pages>>";
}

}  // namespace quirepane
