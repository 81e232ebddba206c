/*
 * Takes a JPEG-coded TIFF page as its stored JPEG bytes when its tags allow that, and checks such
 * a page for damage by decoding it. ReadTiffJpegPage accepts only 8-bit grey, RGB or YCbCr pages,
 * with contiguous samples held in a single strip or tile. RawPiece then reads that piece
 * undecoded, and JpegPageOfPiece joins it with any JPEGTables and checks its frame header against
 * these tags. JpegPageDamage decodes the same page row by row under a DecoderErrorCapture.
 */
#include "pdfcontrol/tiff/tiff_jpeg_page.h"

#include <tiffio.h>

#include <string_view>
#include <vector>

#include "pdfcontrol/tiff/tiff_jpeg_stream.h"
#include "pdfcontrol/tiff/tiff_messages.h"
#include "pdfcontrol/tiff/tiff_page_reader.h"

namespace quirepane {
namespace {

// The one strip or tile of the current page as it is stored.
std::optional<std::string> RawPiece(TIFF* tif) {
  const bool tiled = TIFFIsTiled(tif);
  uint64_t* counts = nullptr;
  // At least 4 bytes, because JpegPageOfPiece needs a start-of-image marker and more; at most 2^31
  // bytes, which bounds the buffer.
  if (!TIFFGetField(tif, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &counts) || !counts ||
      counts[0] < 4 || counts[0] > (uint64_t(1) << 31)) {
    return std::nullopt;
  }
  const auto size = static_cast<tmsize_t>(counts[0]);
  std::string data(static_cast<size_t>(size), '\0');
  const tmsize_t read =
      tiled ? TIFFReadRawTile(tif, 0, data.data(), size) : TIFFReadRawStrip(tif, 0, data.data(), size);
  // A piece cut short by the file's end gives nullopt, never a zero-padded stream.
  if (read != size) return std::nullopt;
  return data;
}

}  // namespace

std::optional<TiffJpegPage> ReadTiffJpegPage(TIFF* tif) {
  if (!tif) return std::nullopt;
  uint16_t compression = 0, bits = 0, samples = 0, photometric = 0, planar = PLANARCONFIG_CONTIG;
  uint32_t width = 0, height = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  if (compression != COMPRESSION_JPEG || bits != 8 || !TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) ||
      !TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) ||
      width == 0 || height == 0) {
    return std::nullopt;
  }
  // What the luminance (or only) component must be sampled at.
  Sampling luma{1, 1};
  if (photometric == PHOTOMETRIC_YCBCR && samples == 3) {
    uint16_t h = 2, v = 2;
    // Without the tag, YCbCr counts as 2x2 subsampled. A tag of 2,1 gives luma {2,1}, so the frame
    // header must state 2x1 for the first component and 1x1 for the others.
    TIFFGetFieldDefaulted(tif, TIFFTAG_YCBCRSUBSAMPLING, &h, &v);
    luma = {h, v};
  } else if (!(photometric == PHOTOMETRIC_RGB && samples == 3) &&
             !(photometric == PHOTOMETRIC_MINISBLACK && samples == 1)) {
    return std::nullopt;
  }
  // Factors such as 4 are refused, so such pages are decoded instead.
  if (luma.h < 1 || luma.h > 2 || luma.v < 1 || luma.v > 2) return std::nullopt;
  if (samples > 1 && planar != PLANARCONFIG_CONTIG) return std::nullopt;
  if (TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) != 1 : TIFFNumberOfStrips(tif) != 1) return std::nullopt;

  std::optional<std::string> piece = RawPiece(tif);
  if (!piece) return std::nullopt;
  uint32_t tableBytes = 0;
  const char* tables = nullptr;
  // With no tables the view is empty, and JpegPageOfPiece uses the piece alone.
  if (!TIFFGetField(tif, TIFFTAG_JPEGTABLES, &tableBytes, &tables) || !tables) tableBytes = 0;
  return JpegPageOfPiece(width, height, photometric, samples, luma, std::move(*piece),
                         std::string_view(tables ? tables : "", tableBytes));
}

std::optional<TiffJpegPage> ReadTiffJpegPage(const std::string& path, int page) {
  TiffPageReader reader(path);
  // The reader closes the file on return; the page owns copies of its bytes.
  return ReadTiffJpegPage(reader.Seek(page));
}

std::string JpegPageDamage(TIFF* tif) {
  uint32_t height = 0;
  if (!tif || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height)) return "the page cannot be read";
  uint16_t photometric = 0;
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  // Subsampled colour is read as whole RGB rows.
  if (photometric == PHOTOMETRIC_YCBCR) TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  const tmsize_t lineSize = TIFFScanlineSize(tif);
  if (lineSize <= 0) return "the page cannot be read";
  std::vector<uint8_t> line(static_cast<size_t>(lineSize));
  const DecoderErrorCapture capture;
  for (uint32_t row = 0; row < height && !capture.Failed(); ++row) {
    // A failed read with no decoder report is named by its 1-based row: row 0 gives "row 1".
    if (TIFFReadScanline(tif, line.data(), row) < 0 && !capture.Failed()) return "row " + std::to_string(row + 1) + " cannot be read";
  }
  // "" when nothing was reported.
  return capture.Reason();
}

}  // namespace quirepane
