#include "pdfcontrol/coding/group4_encoder.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <random>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace quirepane::test {
namespace {

// The rows libtiff decodes from codes put into a one-strip Group 4 TIFF
// (1 bits black), "" when it reports an error.
std::string DecodeWithLibtiff(const std::string& path, const std::string& codes, long width, long height) {
  TIFF* out = TIFFOpen(path.c_str(), "w");
  if (!out) return "";
  for (const auto& [tag, value] : {std::pair<uint32_t, uint32_t>{TIFFTAG_IMAGEWIDTH, uint32_t(width)}, {TIFFTAG_IMAGELENGTH, uint32_t(height)},
                                  {TIFFTAG_BITSPERSAMPLE, 1}, {TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE},
                                  {TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4}, {TIFFTAG_ROWSPERSTRIP, uint32_t(height)}})
    TIFFSetField(out, tag, value);
  const bool written = TIFFWriteRawStrip(out, 0, const_cast<char*>(codes.data()), tmsize_t(codes.size())) == tmsize_t(codes.size());
  TIFFClose(out);
  TIFF* in = written ? TIFFOpen(path.c_str(), "r") : nullptr;
  if (!in) return "";
  const size_t rowBytes = size_t(width + 7) / 8;
  std::string rows(rowBytes * size_t(height), '\0');
  bool read = true;
  for (long y = 0; y < height && read; ++y) read = TIFFReadScanline(in, rows.data() + size_t(y) * rowBytes, uint32_t(y)) >= 0;
  TIFFClose(in);
  return read ? rows : "";
}

// Rows of runs of every length the codes have, rows repeated and shifted a
// little, of one colour and starting black; bits past the width are set.
std::string TestRows(long width, long height, size_t rowBytes) {
  std::mt19937 random(5);
  const long lengths[] = {1, 2, 3, 4, 7, 63, 64, 65, 127, 1728, 1791, 1792, 2559, 2560, 2623, 2624, 2700, 5000};
  std::string rows(rowBytes * size_t(height), '\0');
  auto set = [&](long y, long x, bool black) {
    char& byte = rows[size_t(y) * rowBytes + size_t(x) / 8];
    byte = char(black ? byte | (0x80 >> (x % 8)) : byte & ~(0x80 >> (x % 8)));
  };
  for (long y = 0; y < height; ++y) {
    const int kind = y % 6;
    bool black = kind == 1 || random() % 3 == 0;
    long x = 0;
    while (x < width) {
      long run = kind == 2 ? 1 + long(random() % 6) : lengths[random() % std::size(lengths)];
      if (kind == 3) run = width;  // one colour
      for (long end = std::min(width, x + run); x < end; ++x) set(y, x, black);
      black = !black;
    }
    if (kind == 4 && y > 0) {  // the row above, a few of its pixels moved
      for (long i = 0; i < width; ++i) set(y, i, rows[size_t(y - 1) * rowBytes + size_t(i) / 8] & (0x80 >> (i % 8)));
      for (int k = 0; k < 20; ++k) set(y, long(random() % size_t(width)), random() % 2);
    }
    for (long pad = width; pad < long(rowBytes * 8); ++pad) set(y, pad, true);
  }
  return rows;
}

// The codes decode to the rows in either reading of the bits; rows of the
// wrong size, or codes past the most bytes asked, give nothing.
TEST(Group4Encoder, LibtiffDecodesEveryRowAsItWas) {
  tessa::test::TempDir dir;
  const long width = 5003, height = 60;
  const size_t rowBytes = size_t(width + 7) / 8 + 1;  // a row a byte longer than its pixels
  const std::string rows = TestRows(width, height, rowBytes);
  for (int blackBit : {1, 0}) {
    const std::string codes = EncodeGroup4(rows, width, height, rowBytes, blackBit);
    ASSERT_FALSE(codes.empty());
    const std::string decoded = DecodeWithLibtiff(dir.file("g4.tif"), codes, width, height);
    ASSERT_FALSE(decoded.empty()) << "black bit " << blackBit;
    for (long y = 0; y < height; ++y)
      for (long x = 0; x < width; ++x) {
        const bool bit = rows[size_t(y) * rowBytes + size_t(x) / 8] & (0x80 >> (x % 8));
        const bool black = decoded[size_t(y) * (size_t(width + 7) / 8) + size_t(x) / 8] & (0x80 >> (x % 8));
        ASSERT_EQ(black, bit == bool(blackBit)) << "black bit " << blackBit << ", row " << y << ", pixel " << x;
      }
  }
  EXPECT_EQ(EncodeGroup4(rows, width, height + 1, rowBytes, 1), "");
  EXPECT_EQ(EncodeGroup4(rows, width * 9, height, rowBytes, 1), "");
  EXPECT_EQ(EncodeGroup4(rows, width, height, rowBytes, 1, 100), "");  // past the most bytes asked
}

}  // namespace
}  // namespace quirepane::test
