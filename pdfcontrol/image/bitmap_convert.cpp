/*
 * Converts images into BMP files for the PDF writer. ConvertToBitmap sends one file through
 * ImageEngine's detect, load and save steps and keeps the decoder's damage report. clsMultipage
 * keeps a single FreeImage multi-page TIFF open across calls and writes a chosen page with the
 * resolution read from the file. SixteenBitRows flattens 16-bit grey or RGB samples into
 * big-endian rows.
 */
#include "pdfcontrol/image/bitmap_convert.h"

#include <FreeImage.h>

#include <exception>

#include "pdfcontrol/image/alpha_composite.h"
#include "pdfcontrol/image/image_engine.h"
#include "pdfcontrol/image/stored_resolution.h"
#include "pdfcontrol/tiff/tiff_transparency.h"

namespace quirepane {

std::string SixteenBitRows(FIBITMAP* dib, int& components) {
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib);
  if (type == FIT_RGBA16) return SixteenBitOnWhite(dib, components);
  // FIT_UINT16 has one sample a pixel and FIT_RGB16 three; any other type leaves components 0 and
  // returns "".
  components = type == FIT_UINT16 ? 1 : type == FIT_RGB16 ? 3 : 0;
  if (components == 0) return "";
  const unsigned width = FreeImage_GetWidth(dib), height = FreeImage_GetHeight(dib);
  std::string rows;
  rows.reserve(static_cast<size_t>(width) * height * components * 2);
  for (unsigned y = height; y-- > 0;) {
    const auto* line = reinterpret_cast<const uint16_t*>(FreeImage_GetScanLine(dib, static_cast<int>(y)));
    // Example: a row 100 pixels wide in RGB16 is 300 samples, each written as two bytes, high byte
    // first.
    for (unsigned i = 0; i < width * static_cast<unsigned>(components); ++i) {
      rows += static_cast<char>(line[i] >> 8);
      rows += static_cast<char>(line[i] & 0xFF);
    }
  }
  return rows;
}

bool clsConvertToBitmap::ConvertToBitmap(const std::string& input, const std::string& output, long /*fileType*/) {
  damage_.clear();
  try {
    ImageEngine engine;
    const long format = engine.DetectFormat(input);
    LoadedImage image = engine.Load(input, format, 0);
    // Copied before the ok check, so Damage() can explain a refused image.
    damage_ = image.damage();
    if (!image.ok()) return false;
    const bool saved = engine.SaveAsBmp(image, output, kFormatBmp, 0, true);
    engine.Unload(image);
    return saved;
  } catch (const std::exception&) {
    return false;
  }
}

clsMultipage::~clsMultipage() { Close(); }

void* clsMultipage::Open(const std::string& file) {
  // The file is only kept open when the same path is asked for again; any other path closes the
  // first one.
  if (handle_ && file == openFile_) return handle_;
  Close();
  EnsureFreeImage();
  handle_ = FreeImage_OpenMultiBitmap(FIF_TIFF, file.c_str(), FALSE, TRUE, FALSE, 0);
  if (handle_) openFile_ = file;
  return handle_;
}

void clsMultipage::Close() {
  if (handle_) FreeImage_CloseMultiBitmap(static_cast<FIMULTIBITMAP*>(handle_), 0);
  handle_ = nullptr;
  openFile_.clear();
}

long clsMultipage::GetPageCount(const std::string& file) {
  auto* multi = static_cast<FIMULTIBITMAP*>(Open(file));
  if (!multi) return 0;
  return FreeImage_GetPageCount(multi);
}

bool clsMultipage::ConvertTIFFPageToBitmap(const std::string& file, const std::string& output, long page) {
  auto* multi = static_cast<FIMULTIBITMAP*>(Open(file));
  if (!multi) return false;
  // A page below 0 or past the last is refused before anything is loaded.
  if (page < 0 || page > FreeImage_GetPageCount(multi) - 1) return false;
  std::string damage;
  BitmapPtr clone = LoadCheckedPage(multi, static_cast<int>(page), damage);
  if (!clone) return false;
  DropTransparencyTheTiffLacks(clone.get(), file, static_cast<int>(page));
  // Both stay 0 when the file stores no resolution for the page.
  long dpmX = 0, dpmY = 0;
  if (auto stored = ReadStoredResolution(file, kFormatTiff, static_cast<int>(page))) {
    dpmX = stored->x;
    dpmY = stored->y;
  }
  return WriteBitmapFile(clone.get(), dpmX, dpmY, output);
}

}  // namespace quirepane
