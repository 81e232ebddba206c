/*
 * Clears the transparency FreeImage gave a bitmap of 8 bits or fewer when the TIFF page it came
 * from holds one sample a pixel and no extra samples. The path form opens the file, reads those
 * two counts from the page's directory and hands them to the count form, which alone does the
 * clearing.
 */
#include "pdfcontrol/tiff/tiff_transparency.h"

#include <FreeImage.h>
#include <tiffio.h>

#include "pdfcontrol/tiff/tiff_page_reader.h"

namespace quirepane {

void DropTransparencyTheTiffLacks(FIBITMAP* dib, const std::string& path, int page) {
  if (!dib || FreeImage_GetBPP(dib) > 8 || !FreeImage_IsTransparent(dib)) return;
  TiffPageReader reader(path);
  tiff* tif = reader.Seek(page);
  if (!tif) return;
  uint16_t samples = 1, extras = 0;
  uint16_t* kinds = nullptr;
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  // A page whose ExtraSamples tag cannot be read counts as having none, so its transparency is
  // dropped.
  if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extras, &kinds) != 1) extras = 0;
  DropTransparencyTheTiffLacks(dib, samples, extras);
}

void DropTransparencyTheTiffLacks(FIBITMAP* dib, unsigned samples, unsigned extras) {
  if (!dib || FreeImage_GetBPP(dib) > 8 || !FreeImage_IsTransparent(dib) || samples > 1 || extras > 0) return;
  FreeImage_SetTransparencyTable(dib, nullptr, 0);
  FreeImage_SetTransparent(dib, FALSE);
}

}  // namespace quirepane
