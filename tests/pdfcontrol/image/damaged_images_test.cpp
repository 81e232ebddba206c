// Images whose coded data is damaged mid-file or cut short fail as invalid
// images on every road, while the same files whole convert; run-length
// bitmaps are decoded here, and sizes read in a unit that fits.
#include <gtest/gtest.h>

#include <cstring>

#include <tiffio.h>

#include "../convert_fixture.h"
#include "pdfcontrol/image/decode_guard.h"
#include "pdfcontrol/image/rle_bmp.h"

namespace quirepane::test {
namespace {

using tessa::test::ReadFile;
using tessa::test::WriteFile;

class DamagedImages : public ConvertFixture {
 protected:
  // ImageMagick's drawing of its logo, written to name with the given
  // options (the last may name the coder, as "bmp3:").
  std::string Made(const std::string& name, const std::string& options) {
    const auto r = tessa::test::RunCommand("convert logo: " + options + tessa::test::ShellQuote(File(name)));
    EXPECT_EQ(r.exitCode, 0) << name << r.output;
    return ReadFile(File(name));
  }
};

// The same little-endian TIFF with its JPEGTables value moved to the end.
std::string TablesLast(std::string tiff) {
  if (tiff.rfind(std::string("II*\0", 4), 0) != 0) return tiff;
  auto u32 = [&tiff](size_t at) { uint32_t v = 0; std::memcpy(&v, tiff.data() + at, 4); return v; };
  const uint32_t ifd = u32(4), entries = u32(ifd) & 0xFFFF;
  for (uint32_t i = 0; i < entries; ++i) {
    const size_t entry = ifd + 2 + 12 * i;
    if ((u32(entry) & 0xFFFF) != 347) continue;
    const std::string tables = tiff.substr(u32(entry + 8), u32(entry + 4));
    const uint32_t at = uint32_t(tiff.size());
    std::memcpy(tiff.data() + entry + 8, &at, 4);
    tiff += tables;
  }
  return tiff;
}

TEST_F(DamagedImages, DataDamagedMidFileOrCutShortIsAnInvalidImage) {
  for (const auto& [kind, options] : std::vector<std::pair<std::string, std::string>>{
           {"lzw.tif", "-compress LZW "}, {"zip.tif", "-compress Zip "}, {"photo.jpg", ""},
           {"jpeg.tif", "-compress JPEG "}, {"g3.tif", "-monochrome -compress Fax "},
           {"g4.tif", "-monochrome -compress Group4 "}, {"logo.gif", ""},
           {"rle8.bmp", "-type palette -compress RLE bmp3:"}}) {
    const std::string whole = Made(kind, options), name = File(kind);
    EXPECT_EQ(Convert(name, File("whole.pdf")), CR_Success) << kind;
    std::string overwritten = whole;
    overwritten.replace(whole.size() / 2, 64, std::string(64, '\xFF'));
    std::vector<std::string> broken{overwritten, whole.substr(0, whole.size() * 2 / 3)};
    // Zeros written over a fax page's codes: only walking them tells.
    if (kind == "g3.tif" || kind == "g4.tif")
      broken.push_back(std::string(whole).replace(whole.size() / 2, 64, std::string(64, '\0')));
    // Cut inside the JPEG tables that all its strips share.
    if (const std::string moved = TablesLast(whole); moved != whole) broken.push_back(moved.substr(0, moved.size() - 8));
    for (const std::string& bytes : broken) {
      WriteFile(name, bytes);
      EXPECT_EQ(Convert(name, File("damaged.pdf")), CR_Failure_InvalidImageType) << kind << " " << bytes.size();
      EXPECT_FALSE(std::filesystem::exists(File("damaged.pdf"))) << kind;
    }
  }
}

std::string Le(uint64_t v, int n) { std::string out; for (int i = 0; i < n; ++i) out += char(v >> 8 * i); return out; }

// A run-length coded bitmap of width x height at bits (8 or 4) with a grey
// palette of `colours` entries, its codes as given; infoSize names the
// information header's size (only 40 bytes of it are written).
std::string RleBmp(uint32_t width, int32_t height, uint16_t bits, uint32_t colours, const std::string& codes,
                   uint32_t infoSize = 40) {
  std::string palette;
  for (uint32_t i = 0; i < colours; ++i) palette += std::string(3, char(i * 16)) + '\0';
  const uint32_t pixelsAt = 54 + uint32_t(palette.size());
  return "BM" + Le(pixelsAt + uint32_t(codes.size()), 4) + Le(0, 4) + Le(pixelsAt, 4) + Le(infoSize, 4) +
         Le(width, 4) + Le(uint32_t(height), 4) + Le(1, 2) + Le(bits, 2) + Le(bits == 8 ? 1 : 2, 4) +
         Le(uint32_t(codes.size()), 4) + Le(0, 8) + Le(colours, 4) + Le(0, 4) + palette + codes;
}

// The palette indices of dib, rows from the top.
std::vector<std::vector<int>> Indices(FIBITMAP* dib) {
  const unsigned w = FreeImage_GetWidth(dib), h = FreeImage_GetHeight(dib);
  std::vector<std::vector<int>> rows(h, std::vector<int>(w));
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x) {
      BYTE index = 99;
      rows[y][x] = FreeImage_GetPixelIndex(dib, x, h - 1 - y, &index) ? index : 99;
    }
  return rows;
}

TEST(RunLengthBitmaps, RunsPixelsAndMovesFillTheirPlacesAndARunPastItsRowFails) {
  std::string damage;
  // RLE4, 5 x 2. Bottom row: 1 2 1, moved past one pixel; top row: 3 4 5 as they are.
  BitmapPtr dib = DecodeRunLengthBmp(RleBmp(5, 2, 4, 16, std::string("\3\x12\0\2\1\0\0\0\0\3\x34\x50\0\1", 14)), false, &damage);
  ASSERT_TRUE(dib) << damage;
  EXPECT_EQ(Indices(dib.get()), (std::vector<std::vector<int>>{{3, 4, 5, 0, 0}, {1, 2, 1, 0, 0}}));
  // RLE8, 4 x 3: 7 7 at the bottom, then a move one right and two up.
  dib = DecodeRunLengthBmp(RleBmp(4, 3, 8, 16, std::string("\2\7\0\2\1\2\1\5\0\1", 10)), false, &damage);
  ASSERT_TRUE(dib) << damage;
  EXPECT_EQ(Indices(dib.get()), (std::vector<std::vector<int>>{{0, 0, 0, 5}, {0, 0, 0, 0}, {7, 7, 0, 0}}));
  // A row of 5 four-bit pixels is coded out to 8 at most.
  EXPECT_FALSE(DecodeRunLengthBmp(RleBmp(5, 2, 4, 16, std::string("\x09\x12\0\1", 4)), false, &damage));
  EXPECT_EQ(damage, "the image data is damaged (a run goes past the end of its row)");
}

TEST_F(DamagedImages, TinyRunLengthBitmapsThatReachFarAreRefusedBeforeAnythingIsAllocated) {
  // An information header 4 GB long, whose palette would lie past the file.
  const std::string far = File("far.bmp"), huge = File("huge.bmp");
  WriteFile(far, RleBmp(4, 4, 8, 0, std::string("\4\1\0\1", 4), 0xFFFFFFF0u));
  // 30000 x 30000 in 64 bytes, whose only code ends the image.
  WriteFile(huge, RleBmp(30000, 30000, 8, 0, std::string(8, '\0') + std::string("\0\1", 2)));
  ASSERT_EQ(ReadFile(huge).size(), 64u);
  for (const std::string& name : {far, huge}) {
    EXPECT_EQ(Convert(name, File("out.pdf")), CR_Failure_InvalidImageType) << name;
    EXPECT_FALSE(std::filesystem::exists(File("out.pdf"))) << name;
  }
  std::string damage;
  EXPECT_FALSE(DecodeRunLengthBmp(ReadFile(far), false, &damage));
  EXPECT_EQ(damage, "the image data is damaged (the file ends inside its header)");
  EXPECT_FALSE(DecodeRunLengthBmp(ReadFile(huge), true, &damage));
  EXPECT_NE(damage.find("30000 x 30000 pixels, 858 MB once decoded, more than its 64 bytes can hold"), std::string::npos)
      << damage;
}

// ImageMagick codes each row out to its width padded to a whole 32-bit word.
TEST_F(DamagedImages, RunLengthBitmapsCodedToTheirPaddedWidthAreReadWhole) {
  for (const int width : {201, 202}) {
    const std::string name = "w" + std::to_string(width) + ".bmp";
    const std::string bytes = Made(name, "-resize " + std::to_string(width) + "x80! -colors 200 -type Palette -compress RLE BMP3:");
    std::string damage;
    const BitmapPtr dib = DecodeRunLengthBmp(bytes, false, &damage);
    ASSERT_TRUE(dib) << width << " " << damage;
    ASSERT_EQ(FreeImage_GetWidth(dib.get()), unsigned(width));
    // ImageMagick's own reading of it, as a PNG of its colours.
    const std::string png = File(name + ".png");
    ASSERT_EQ(tessa::test::RunCommand("convert " + tessa::test::ShellQuote(File(name)) + " PNG24:" + tessa::test::ShellQuote(png)).exitCode, 0);
    const BitmapPtr want(FreeImage_Load(FIF_PNG, png.c_str(), 0)), got(FreeImage_ConvertTo24Bits(dib.get()));
    ASSERT_TRUE(want && got);
    int wrong = 0;
    for (unsigned y = 0; y < 80; ++y)
      wrong += std::memcmp(FreeImage_GetScanLine(got.get(), y), FreeImage_GetScanLine(want.get(), y), width * 3u) != 0;
    EXPECT_EQ(wrong, 0) << width;
    EXPECT_EQ(Convert(File(name), File(name + ".pdf")), CR_Success) << width;
  }
}

// A GIF of width x height in two colours whose one image holds the LZW
// codes given, each with its width in bits (least code size 2).
std::string Gif(uint16_t width, uint16_t height, const std::vector<std::pair<uint32_t, unsigned>>& codes) {
  std::string data;
  uint32_t buffer = 0, bits = 0;
  for (const auto& [code, size] : codes) {
    buffer |= code << bits;
    for (bits += size; bits >= 8; bits -= 8, buffer >>= 8) data += char(buffer & 0xFF);
  }
  if (bits > 0) data += char(buffer & 0xFF);
  return "GIF89a" + Le(width, 2) + Le(height, 2) + "\x80" + Le(0, 2) + std::string("\0\0\0\xFF\xFF\xFF", 6) + "," +
         Le(0, 4) + Le(width, 2) + Le(height, 2) + '\0' + '\2' + char(data.size()) + data + '\0' + ';';
}

// Where the first segment with the given marker starts in a JPEG (its 0xFF).
size_t Segment(const std::string& jpeg, unsigned marker) {
  for (size_t pos = 2; pos + 4 <= jpeg.size();) {
    if ((unsigned char)jpeg[pos + 1] == marker) return pos;
    pos += 2 + (size_t((unsigned char)jpeg[pos + 2]) << 8 | (unsigned char)jpeg[pos + 3]);
  }
  ADD_FAILURE() << "no marker " << marker;
  return 0;
}

// A 16 x 2 grey PackBits page whose one run, 128 bytes, overruns its
// 32-byte strip, written to path.
std::string PackBitsOverrun(const std::string& path) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) return "";
  for (const auto& [tag, value] : {std::pair<uint32_t, uint32_t>{TIFFTAG_IMAGEWIDTH, 16}, {TIFFTAG_IMAGELENGTH, 2},
                                  {TIFFTAG_BITSPERSAMPLE, 8}, {TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK},
                                  {TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS}, {TIFFTAG_ROWSPERSTRIP, 2}})
    TIFFSetField(tif, tag, value);
  char strip[] = "\x81\x40";
  TIFFWriteRawStrip(tif, 0, strip, 2);
  TIFFClose(tif);
  return ReadFile(path);
}

// GIF codes that leave their table or their image unfilled, JPEG headers a
// decoder reads before a scan damaged where no scan data lies, and a
// PackBits run past its strip (libtiff drops the rest with a warning).
TEST_F(DamagedImages, CraftedDamageIsRefusedWithItsReason) {
  const std::string photo = Made("photo.jpg", "");
  auto jpeg = [&](unsigned marker, size_t offset, char value) {
    std::string bytes = photo;
    bytes[Segment(photo, marker) + offset] = value;
    return bytes;
  };
  const struct { std::string name, bytes, why; } cases[] = {
      // After clear and 0, the next code may name entry 6, the one it adds, not 7.
      {"past.gif", Gif(2, 1, {{4, 3}, {0, 3}, {7, 3}, {1, 4}, {5, 4}}), "code 7 names no entry of its table"},
      {"torn.gif", Gif(4, 4, {{4, 3}, {0, 3}, {1, 3}, {5, 3}}), "its codes end before its image is filled"},
      {"dht.jpg", jpeg(0xC4, 4, '\x05'), "a Huffman table's index is out of range"},
      {"codes.jpg", jpeg(0xC4, 5, '\x02'), "a Huffman table has more codes than their lengths allow"},  // 2 of 1 bit
      {"dqt.jpg", jpeg(0xC0, 12, '\x03'), "a scan's quantisation table is not defined"},  // component 1, table 3
      {"sos.jpg", jpeg(0xDA, 5, '\x09'), "a scan names a component the frame does not have"},
      {"packbits.tif", PackBitsOverrun(File("packbits.tif")), "Discarding 96 bytes"},
  };
  for (const auto& c : cases) {
    WriteFile(File(c.name), c.bytes);
    EXPECT_EQ(Convert(File(c.name), File("damaged.pdf")), CR_Failure_InvalidImageType) << c.why;
    EXPECT_NE(control_.LastError().find(c.why), std::string::npos) << control_.LastError();
    EXPECT_FALSE(std::filesystem::exists(File("damaged.pdf"))) << c.why;
  }
}

TEST(ByteCounts, SizesReadInAUnitThatFits) {
  for (const auto& [bytes, text] : std::vector<std::pair<uint64_t, std::string>>{
           {812, "812 bytes"}, {38000, "37 kB"}, {1536, "1.5 kB"}, {576000000, "549 MB"}, {uint64_t(3) << 29, "1.5 GB"}})
    EXPECT_EQ(ByteCountText(bytes), text);
}

}  // namespace
}  // namespace quirepane::test
