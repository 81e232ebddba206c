#include "pdfcontrol/image/bitmap_colours.h"

#include "pdfcontrol/writer/page_objects.h"

namespace quirepane {
namespace {

bool IsGreyRamp(const std::string& palette) {
  const size_t entries = palette.size() / 3;
  for (size_t i = 0; i < entries; ++i) {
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
  const size_t last = palette.empty() ? 0 : palette.size() / 3 - 1;
  return {"[/Indexed/DeviceRGB " + std::to_string(last) + PdfHexString(palette) + "]", "", true};
}

}  // namespace quirepane
