#include "pdfcontrol/tiff/fax_strip.h"

#include "pdfcontrol/coding/ccitt_scan.h"

namespace quirepane {
namespace {

constexpr uint16_t kGroup4 = 4;
constexpr uint32_t kTwoD = 1, kFillBits = 4;  // the TIFF's Group 3 options

// True when the Group 3 data starts with an end-of-line code: eleven zero
// bits or more (fill before it) and a one. No code of a row's first run
// starts with more than seven zeros, so a row without one never does.
bool StartsWithEndOfLine(const std::string& data) {
  size_t zeros = 0;
  for (const char c : data) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) {
      zeros += 8;
      continue;
    }
    for (int bit = 7; bit >= 0 && !(byte >> bit & 1); --bit) ++zeros;
    break;
  }
  return zeros >= 11;
}

}  // namespace

std::optional<CcittPage> CheckedFaxPage(uint32_t width, uint32_t height, bool minIsBlack, uint16_t compression,
                                        uint32_t options, std::string data, std::string* damage) {
  const FaxCoding coding = compression == kGroup4 ? FaxCoding::kGroup4
                           : (options & kTwoD)    ? FaxCoding::kGroup3TwoD
                                                  : FaxCoding::kGroup3OneD;
  if (std::string why = FaxCodingDamage(data, width, height, coding); !why.empty()) {
    if (damage) *damage = why;
    return std::nullopt;
  }
  std::string parms;
  if (compression == kGroup4) {
    parms = "/K -1";
  } else {
    parms = (options & kTwoD) ? "/K 1" : "/K 0";
    if (options & kFillBits) parms += " /EncodedByteAlign true";
    // Readers that are not told of the end-of-line codes a TIFF's rows
    // carry take them for the rows' own codes.
    if (StartsWithEndOfLine(data)) parms += " /EndOfLine true";
  }
  CcittPage page;
  page.width = static_cast<long>(width);
  page.height = static_cast<long>(height);
  // The codes tell white runs from black ones; a page whose 0 bits are
  // black has them the other way round.
  page.inverted = minIsBlack;
  page.compression = compression;
  page.group3Options = options;
  page.data = std::move(data);
  page.decodeParms = "<< " + parms + " /Columns " + std::to_string(width) + " /Rows " + std::to_string(height) + " >>";
  return page;
}

}  // namespace quirepane
