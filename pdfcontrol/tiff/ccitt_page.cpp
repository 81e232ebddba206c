/*
 * Reads the page an open libtiff handle stands at as CCITT-coded bytes for a PDF. ReadCcittPage
 * checks the page's tags and asks CodedPageRefusal whether the stated strip sizes can hold the
 * page. A page in one strip without Group 3 uncompressed mode is then taken raw through RawStrip.
 * Any other page is decoded row by row by RecodedG4 into a temporary Group 4 TIFF, whose one strip
 * is read back the same way. Either result then goes through CheckedFaxPage, and a refusal,
 * decoder error or failed check reaches the caller through *damage.
 */
#include "pdfcontrol/tiff/ccitt_page.h"

#include <tiffio.h>

#include <memory>
#include <vector>

#include "pdfcontrol/image/decode_guard.h"
#include "pdfcontrol/files/temp_work_file.h"
#include "pdfcontrol/tiff/fax_strip.h"
#include "pdfcontrol/tiff/tiff_messages.h"
#include "pdfcontrol/tiff/tiff_page_reader.h"

namespace quirepane {
namespace {

// Lets TiffPtr close its handle when it leaves scope, so each early return in RecodedG4 releases
// the file.
struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// The one strip of the current page, most significant bit first.
std::optional<std::string> RawStrip(TIFF* tif) {
  const tmsize_t size = TIFFRawStripSize(tif, 0);
  if (size <= 0) return std::nullopt;
  // A strip whose stated count runs past the file's end is cut short: none
  // of the memory the count asks for is taken.
  const uint64_t fileSize = TIFFGetSizeProc(tif)(TIFFClientdata(tif)), offset = TIFFGetStrileOffset(tif, 0);
  // The offset is tested first, so fileSize - offset cannot wrap. For example, with a 1000-byte
  // file, offset 900 and a stated size of 200, 200 > 100 gives nullopt before any buffer is
  // allocated.
  if (offset > fileSize || static_cast<uint64_t>(size) > fileSize - offset) return std::nullopt;
  std::string data(static_cast<size_t>(size), '\0');
  // A short read gives nullopt rather than a partly filled buffer.
  if (TIFFReadRawStrip(tif, 0, data.data(), size) != size) return std::nullopt;
  uint16_t fill = FILLORDER_MSB2LSB;
  TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &fill);
  // With FILLORDER_LSB2MSB the bits of each byte are reversed in place, so the result is always
  // most significant bit first, as CcittPage expects.
  if (fill == FILLORDER_LSB2MSB) TIFFReverseBits(reinterpret_cast<uint8_t*>(data.data()), size);
  return data;
}

// The current page decoded and coded again as one Group 4 strip; nullopt
// with damage set when its decoder reports an error.
std::optional<std::string> RecodedG4(TIFF* tif, uint32_t width, uint32_t height, uint16_t photometric,
                                     std::string& damage) {
  // libtiff writes to a path, so the recoded page goes through a work file and is read back from
  // it.
  TempWorkFile work(".tif");
  {
    TiffPtr out(TIFFOpen(work.path().c_str(), "w"));
    if (!out) return std::nullopt;
    TIFFSetField(out.get(), TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(out.get(), TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(out.get(), TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(out.get(), TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(out.get(), TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(out.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(out.get(), TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    // One strip of all rows, so RawStrip's strip 0 is the whole recoded page.
    TIFFSetField(out.get(), TIFFTAG_ROWSPERSTRIP, height);
    // The buffer takes the input's scanline size. The output has the same width at 1 bit and one
    // sample, so each row fits it.
    std::vector<uint8_t> line(static_cast<size_t>(TIFFScanlineSize(tif)));
    // The capture is checked after every row, so decoding stops at the first row the decoder
    // reports damaged.
    const DecoderErrorCapture capture;
    for (uint32_t row = 0; row < height; ++row) {
      const bool read = TIFFReadScanline(tif, line.data(), row) >= 0;
      // The reason goes back through the caller's reference even when TIFFReadScanline itself
      // returned success.
      if (capture.Failed()) damage = capture.Reason();
      if (!read || capture.Failed()) return std::nullopt;
      if (TIFFWriteScanline(out.get(), line.data(), row) < 0) return std::nullopt;
    }
  }
  TiffPtr again(TIFFOpen(work.path().c_str(), "r"));
  if (!again) return std::nullopt;
  return RawStrip(again.get());
}

// The coded bytes of the current page, all its strips.
uint64_t CodedBytes(TIFF* tif) {
  // Sums the stated sizes of every strip, skipping any that are not positive. It is used only for
  // the size check in ReadCcittPage, before any strip is read.
  uint64_t total = 0;
  for (uint32_t strip = 0, n = TIFFNumberOfStrips(tif); strip < n; ++strip) {
    const tmsize_t size = TIFFRawStripSize(tif, strip);
    if (size > 0) total += static_cast<uint64_t>(size);
  }
  return total;
}

}  // namespace

std::optional<CcittPage> ReadCcittPage(TIFF* tif, std::string* damage) {
  // A null handle, from a failed Seek or a file that is no TIFF, or a tiled page, gives nullopt.
  if (!tif || TIFFIsTiled(tif)) return std::nullopt;
  // These defaults stand when a tag is absent. Photometric is read without defaulting, so a
  // missing tag leaves PHOTOMETRIC_MINISWHITE.
  uint16_t compression = 0, bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE;
  uint32_t width = 0, height = 0, options = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  if ((compression != COMPRESSION_CCITTFAX3 && compression != COMPRESSION_CCITTFAX4) || bits != 1 || samples != 1 ||
      (photometric != PHOTOMETRIC_MINISWHITE && photometric != PHOTOMETRIC_MINISBLACK) ||
      !TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) ||
      width == 0 || height == 0) {
    return std::nullopt;
  }
  // Only Group 3 reads its options; a Group 4 page keeps 0.
  if (compression == COMPRESSION_CCITTFAX3) TIFFGetField(tif, TIFFTAG_GROUP3OPTIONS, &options);
  // The size check runs on the stated strip sizes before any data is read or decoded.
  std::string why = CodedPageRefusal(PageSize{width, height, 1}, CodedBytes(tif), Coding::kFax);
  if (!why.empty()) {
    if (damage) *damage = why;
    return std::nullopt;
  }
  // Several strips, or Group 3 uncompressed mode, send the page to RecodedG4.
  if (TIFFNumberOfStrips(tif) == 1 && !(options & GROUP3OPT_UNCOMPRESSED)) {
    std::optional<std::string> data = RawStrip(tif);
    if (!data) return std::nullopt;
    return CheckedFaxPage(width, height, photometric == PHOTOMETRIC_MINISBLACK, compression, options, std::move(*data), damage);
  }
  // `why` is empty here and serves to receive the decoder's reason from RecodedG4.
  std::optional<std::string> data = RecodedG4(tif, width, height, photometric, why);
  if (!why.empty() && damage) *damage = why;
  if (!data) return std::nullopt;
  // The recoded strip is always Group 4 with no options, whatever the source page used.
  return CheckedFaxPage(width, height, photometric == PHOTOMETRIC_MINISBLACK, COMPRESSION_CCITTFAX4, 0, std::move(*data), damage);
}

// The reader stays alive for the whole call, so the handle Seek returns remains open while it is
// read.
std::optional<CcittPage> ReadCcittPage(const std::string& path, int page, std::string* damage) {
  TiffPageReader reader(path);
  return ReadCcittPage(reader.Seek(page), damage);
}

}  // namespace quirepane
