/*
 * Checks that the fax-coding check passes CCITT data libtiff wrote, but only for the width and
 * height it was written at, and refuses data cut short or overwritten. Rows builds a fixed bilevel
 * image, Coded writes it through libtiff in one strip and reads back the raw codes, and the test
 * runs each Case through FaxCodingDamage, where "" means the data passed.
 */
#include "pdfcontrol/coding/ccitt_scan.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <random>
#include <string>

#include "support/temp_dir.h"

namespace quirepane::test {
namespace {

// Rows are (3001 + 7) / 8 = 376 bytes, so the last byte of each row holds one pixel and seven
// padding bits.
constexpr uint32_t kWidth = 3001, kHeight = 40;

// Rows of random runs, short and long (past the make-up codes), some
// rows of one colour.
std::string Rows() {
  // A fixed seed gives the same image on every call, so each coding is checked against the same
  // pixels.
  std::mt19937 random(7);
  const size_t rowBytes = (kWidth + 7) / 8;
  // The rows start zeroed, so white pixels and padding bits stay 0 and only black bits are set.
  std::string rows(rowBytes * kHeight, '\0');
  for (uint32_t y = 0; y < kHeight; ++y) {
    bool black = random() % 2;
    for (uint32_t x = 0; x < kWidth;) {
      // Rows 0, 5, 10 and so on are one run the whole width; in other rows one run in four is 1 to
      // 2700 long and the rest are 1 to 9.
      const uint32_t run = y % 5 == 0 ? kWidth : (random() % 4 == 0 ? 1 + random() % 2700 : 1 + random() % 9);
      // The min clips the last run to the row's end, so x stops at kWidth exactly: with x 2990 and
      // run 50, end is 3001.
      for (const uint32_t end = std::min(kWidth, x + run); x < end; ++x)
        if (black) rows[y * rowBytes + x / 8] = char(rows[y * rowBytes + x / 8] | (0x80 >> (x % 8)));
      black = !black;
    }
  }
  return rows;
}

// The rows as libtiff codes them in one strip.
std::string Coded(const std::string& path, uint16_t compression, uint32_t options) {
  TIFF* out = TIFFOpen(path.c_str(), "w");
  for (const auto& [tag, value] : {std::pair<uint32_t, uint32_t>{TIFFTAG_IMAGEWIDTH, kWidth}, {TIFFTAG_IMAGELENGTH, kHeight},
                                  {TIFFTAG_BITSPERSAMPLE, 1}, {TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE},
                                  {TIFFTAG_COMPRESSION, compression}, {TIFFTAG_ROWSPERSTRIP, kHeight}})
    TIFFSetField(out, tag, value);
  // Group 3 options are set even when they are 0, and never for Group 4.
  if (compression == COMPRESSION_CCITTFAX3) TIFFSetField(out, TIFFTAG_GROUP3OPTIONS, options);
  std::string rows = Rows();
  const size_t rowBytes = (kWidth + 7) / 8;
  for (uint32_t y = 0; y < kHeight; ++y) TIFFWriteScanline(out, rows.data() + y * rowBytes, y);
  TIFFClose(out);
  TIFF* in = TIFFOpen(path.c_str(), "r");
  // The raw strip is the codes as stored, not decoded rows.
  std::string data(size_t(TIFFRawStripSize(in, 0)), '\0');
  TIFFReadRawStrip(in, 0, data.data(), tmsize_t(data.size()));
  TIFFClose(in);
  return data;
}

struct Case {
  uint16_t compression;
  uint32_t options;
  FaxCoding coding;
};
// Fill bits keep their base coding, so a check must accept padded codes under the same FaxCoding.
const Case kCases[] = {
    {COMPRESSION_CCITTFAX4, 0, FaxCoding::kGroup4},
    {COMPRESSION_CCITTFAX3, 0, FaxCoding::kGroup3OneD},
    {COMPRESSION_CCITTFAX3, GROUP3OPT_FILLBITS, FaxCoding::kGroup3OneD},
    {COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING, FaxCoding::kGroup3TwoD},
    {COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING | GROUP3OPT_FILLBITS, FaxCoding::kGroup3TwoD},
};

// Every coding passes as written, for its own size only; data cut short,
// or with bytes overwritten mid-way, is refused.
TEST(FaxCodingDamage, PassesEveryCodingForItsOwnSizeOnlyAndRefusesDamage) {
  tessa::test::TempDir dir;
  for (const Case& c : kCases) {
    const std::string data = Coded(dir.file("fax.tif"), c.compression, c.options);
    SCOPED_TRACE(std::to_string(c.compression) + "/" + std::to_string(c.options));
    EXPECT_EQ(FaxCodingDamage(data, kWidth, kHeight, c.coding), "");
    EXPECT_NE(FaxCodingDamage(data, kWidth + 1, kHeight, c.coding), "");
    EXPECT_NE(FaxCodingDamage(data, kWidth - 1, kHeight, c.coding), "");
    EXPECT_NE(FaxCodingDamage(data, kWidth, kHeight + 1, c.coding), "");  // runs into the end codes
    // Half the codes end before row 40 is reached.
    EXPECT_NE(FaxCodingDamage(data.substr(0, data.size() / 2), kWidth, kHeight, c.coding), "");
    for (const char fill : {'\0', '\xFF'})
      EXPECT_NE(FaxCodingDamage(std::string(data).replace(data.size() / 3, 4, 4, fill), kWidth, kHeight, c.coding), "");
  }
  // No data for even one row is refused.
  EXPECT_NE(FaxCodingDamage("", kWidth, 1, FaxCoding::kGroup4), "");
}

}  // namespace
}  // namespace quirepane::test
