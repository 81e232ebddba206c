/*
 * Chooses a PDF colour space and decode array for a decoded bitmap from its depth and RGB palette.
 * It falls back to an /Indexed space over the palette when the palette is neither a full grey ramp
 * nor white-then-black.
 */
#include "pdfcontrol/image/bitmap_colours.h"

#include "pdfcontrol/writer/page_objects.h"

namespace quirepane {
namespace {

bool IsGreyRamp(const std::string& palette) {
  const size_t entries = palette.size() / 3;
  for (size_t i = 0; i < entries; ++i) {
    // Entry i must be i * 255 / (entries - 1) in all three channels; with 16 entries the levels
    // are 0, 17, 34 and so on up to 255.
    const unsigned grey = static_cast<unsigned>(i * 255 / (entries - 1));
    for (size_t c = 0; c < 3; ++c)
      if (static_cast<unsigned char>(palette[3 * i + c]) != grey) return false;
  }
  return true;
}

}  // namespace

BitmapColours ColoursOfBitmap(int bpp, const std::string& palette) {
  if (bpp == 24) return {"/DeviceRGB", "", false};
  const bool full = palette.size() / 3 == (1u << bpp);
  if (full && IsGreyRamp(palette)) return {"/DeviceGray", "", false};
  if (bpp == 1 && palette == std::string("\xff\xff\xff\0\0\0", 6)) return {"/DeviceGray", "[1 0]", false};
  return {IndexedColorSpace(palette), "", true};
}

std::string IndexedColorSpace(std::string lookup) {
  while (lookup.size() >= 6 && lookup.compare(lookup.size() - 6, 6, std::string(6, '\0')) == 0) lookup.resize(lookup.size() - 3);
  return "[/Indexed/DeviceRGB " + std::to_string(lookup.empty() ? 0 : lookup.size() / 3 - 1) + PdfBinaryString(lookup) + "]";
}

}  // namespace quirepane
