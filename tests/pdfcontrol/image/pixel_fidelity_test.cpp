// What a reader sees: each page is rendered by poppler and compared, pixel
// by pixel, with the source image as FreeImage decodes it (over white).
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>

#include <tiffio.h>
#include <zlib.h>

#include "../convert_fixture.h"
#include "support/temp_dir.h"

namespace quirepane::test {
namespace {

using tessa::test::RunCommand;
using tessa::test::ShellQuote;
using tessa::test::WriteFile;

// Page `page` (1-based) of pdf rendered at ten times 72 dots per inch, so
// that the middle of each image pixel is clear of the renderer's smoothing.
constexpr int kZoom = 10;
// Renders only page n, since the first and last page are both n, at 720 dots per inch. With
// -singlefile the output is named prefix plus ".ppm" with no page number added, which is the file
// the load below opens. A nonzero exit gives a null Dib, and so does a failed load.
Dib Render(const std::string& pdf, int page, const std::string& prefix) {
  const std::string n = std::to_string(page);
  if (RunCommand("pdftoppm -r " + std::to_string(72 * kZoom) + " -singlefile -f " + n + " -l " + n + " " +
                 ShellQuote(pdf) + " " + ShellQuote(prefix))
          .exitCode != 0) {
    return nullptr;
  }
  return Dib(FreeImage_Load(FIF_PPMRAW, (prefix + ".ppm").c_str(), 0));
}

// The source as a reader should see it: 24-bit, transparency over white.
Dib Expected(const std::string& source) {
  // The file's bytes are tried first. The filename extension is used only when FreeImage does not
  // recognise the content.
  FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(source.c_str(), 0);
  if (fif == FIF_UNKNOWN) fif = FreeImage_GetFIFFromFilename(source.c_str());
  Dib dib(FreeImage_Load(fif, source.c_str(), 0));
  if (!dib) return nullptr;
  // Sixteen bits per sample come down to their high byte.
  if (FreeImage_GetImageType(dib.get()) == FIT_UINT16) dib.reset(FreeImage_ConvertTo8Bits(dib.get()));
  // Every source is widened to 32-bit, whatever its depth or palette, so that Composite has an
  // alpha channel to blend. Opaque sources get alpha 255 and pass through unchanged.
  Dib rgba(FreeImage_ConvertTo32Bits(dib.get()));
  // RGBQUAD lists blue, green, red, then a reserved byte; all three colours are 255, so their
  // order does not matter here. With useFileBkg FALSE and no background bitmap, Composite blends
  // each pixel over this colour and returns a 24-bit image.
  RGBQUAD white{255, 255, 255, 0};
  return Dib(FreeImage_Composite(rgba.get(), FALSE, &white, nullptr));
}

// Largest difference of one colour channel between the image and the middle
// of each of its pixels on a rendered page; 256 when the page is not the
// image's size.
int MaxDifference(FIBITMAP* rendered, FIBITMAP* image) {
  // sx and sy count rendered pixels per image pixel. For example, a 45 by 21 image on a 450 by 210
  // page gives 10 and 10.
  const unsigned w = FreeImage_GetWidth(image), h = FreeImage_GetHeight(image);
  const double sx = double(FreeImage_GetWidth(rendered)) / w, sy = double(FreeImage_GetHeight(rendered)) / h;
  // The 0.1 tolerance lets a few pixels of rounding pass: for a 45-pixel width, page widths 446 to
  // 454 pass and 455 fails. The 256 is one more than any channel difference can be, so a wrong
  // size never meets a tolerance of 0, 1 or 2.
  if (std::abs(sx - kZoom) > 0.1 || std::abs(sy - kZoom) > 0.1) return 256;
  int worst = 0;
  for (unsigned y = 0; y < h; ++y) {
    for (unsigned x = 0; x < w; ++x) {
      RGBQUAD a{}, b{};
      FreeImage_GetPixelColor(image, x, y, &a);
      // Samples the centre of image pixel (x, y) on the page. For x = 3 and sx = 10 this reads
      // rendered column 35, five pixels inside that pixel's 10-pixel block.
      FreeImage_GetPixelColor(rendered, unsigned((x + 0.5) * sx), unsigned((y + 0.5) * sy), &b);
      // Only red, green and blue are compared; alpha is ignored, which is why the expected images
      // have their transparency already flattened.
      worst = std::max({worst, std::abs(a.rgbRed - b.rgbRed), std::abs(a.rgbGreen - b.rgbGreen),
                        std::abs(a.rgbBlue - b.rgbBlue)});
    }
  }
  return worst;
}

// A width by height bitmap of the given type and depth, pixels set by fill.
Dib Make(FREE_IMAGE_TYPE type, int width, int height, int bpp, const std::function<void(FIBITMAP*)>& fill) {
  Dib dib(FreeImage_AllocateT(type, width, height, bpp));
  fill(dib.get());
  return dib;
}

// Copies the colours into palette entries 0, 1, 2 and on, in order; entries past the list keep
// what they held. The bitmap needs a palette at least as long as the list.
void SetPalette(FIBITMAP* dib, std::initializer_list<RGBQUAD> colours) {
  RGBQUAD* pal = FreeImage_GetPalette(dib);
  for (const RGBQUAD& c : colours) *pal++ = c;
}

// Every pixel of a 1, 4 or 8-bit bitmap gets a value from (x, y).
void FillIndices(FIBITMAP* dib, const std::function<unsigned(int, int)>& value) {
  // Handles only 8, 4 and 1 bits per pixel; any depth other than 8 or 4 is packed as 1-bit.
  const int bpp = static_cast<int>(FreeImage_GetBPP(dib));
  for (int y = 0; y < static_cast<int>(FreeImage_GetHeight(dib)); ++y) {
    BYTE* line = FreeImage_GetScanLine(dib, y);
    for (int x = 0; x < static_cast<int>(FreeImage_GetWidth(dib)); ++x) {
      const unsigned v = value(x, y);
      // Pixels are packed leftmost in the highest bits. At 4 bits, x = 5 goes to the low nibble of
      // byte 2 and x = 4 to its high nibble. At 1 bit, x = 10 sets or clears mask 0x20 in byte 1.
      // The neighbouring bits are kept. A 4-bit value must be below 16; at 1 bit, any nonzero
      // value sets the bit.
      if (bpp == 8) line[x] = BYTE(v);
      else if (bpp == 4) line[x / 2] = BYTE(x % 2 ? (line[x / 2] & 0xF0) | v : (line[x / 2] & 0x0F) | (v << 4));
      else if (v) line[x / 8] |= BYTE(0x80 >> (x % 8));
      else line[x / 8] &= BYTE(~(0x80 >> (x % 8)));
    }
  }
}

// Colour pixels with alpha from (x, y): left third clear, middle half, rest opaque.
void FillRgba(FIBITMAP* dib) {
  const int w = static_cast<int>(FreeImage_GetWidth(dib));
  for (int y = 0; y < static_cast<int>(FreeImage_GetHeight(dib)); ++y) {
    BYTE* line = FreeImage_GetScanLine(dib, y);
    for (int x = 0; x < w; ++x) {
      // Four bytes per pixel, so the bitmap must be 32-bit.
      BYTE* px = line + x * 4;
      // Red steps by 9 and wraps past 255, so column 29 gives 5. Green steps by 11 per row and
      // blue stays 40, so each alpha band holds varied colours.
      px[FI_RGBA_RED] = BYTE(x * 9);
      px[FI_RGBA_GREEN] = BYTE(y * 11);
      px[FI_RGBA_BLUE] = 40;
      // With w = 42 the thresholds are 14 and 28. Columns 0 to 13 get alpha 0, columns 14 to 27
      // get 128, and columns 28 to 41 get 255.
      px[FI_RGBA_ALPHA] = BYTE(x < w / 3 ? 0 : x < 2 * w / 3 ? 128 : 255);
    }
  }
}

std::string FromHex(const char* hex) {
  std::string bytes;
  // Each pair of hex digits becomes one byte. A trailing unpaired digit is dropped, because the
  // loop needs both p[0] and p[1].
  for (const char* p = hex; p[0] && p[1]; p += 2) bytes += static_cast<char>(std::strtol(std::string(p, 2).c_str(), nullptr, 16));
  return bytes;
}

// A 16 by 8 CMYK JPEG with an Adobe marker: red on the left, blue on the right.
const char* kAdobeCmykJpeg =
    "ffd8ffee000e41646f626500640000000002ffdb0043000302020302020303030304030304050805050404050a070706"
    "080c0a0c0c0b0a0b0b0d0e12100d0e110e0b0b1016101113141515150c0f171816141812141514ffdb00430103040405"
    "040509050509140d0b0d1414141414141414141414141414141414141414141414141414141414141414141414141414"
    "141414141414141414141414ffc00014080008001004011100021101031101041100ffc4001700000301000000000000"
    "0000000000000000070809ffc40014100100000000000000000000000000000000ffc400150101010000000000000000"
    "0000000000000907ffc40014110100000000000000000000000000000000ffda000e040100021103110400003f00a217"
    "3154d533f41b98d0ffd9";

// Adds to the conversion fixture the two steps the tests keep repeating: saving a FreeImage bitmap
// into the test directory, and the convert, check, render and compare round trip.
class PixelFidelity : public ConvertFixture {
 protected:
  // Converts source into its own PDF and returns how far the rendered page
  // strays from the source; 256 for a wrong page size, 999 for no page.
  int Stray(const std::string& source, long type = FT_AUTO) {
    const std::string pdf = source + ".pdf";
    // The PDF is written beside the source as source + ".pdf". Later checks in several tests open
    // that path directly.
    if (Convert(source, pdf, type) != CR_Success) return 999;
    // A failed structure check is recorded but does not stop the comparison, so one run reports
    // both.
    EXPECT_TRUE(InspectPdf(pdf).checkPassed) << source;
    Dib page = Render(pdf, 1, source + ".page");
    Dib expected = Expected(source);
    // A page that could not be rendered and a source that could not be decoded both count as no
    // page.
    if (!page || !expected) return 999;
    return MaxDifference(page.get(), expected.get());
  }

  std::string Save(FIBITMAP* dib, FREE_IMAGE_FORMAT fif, const std::string& name, int flags = 0) {
    const std::string path = File(name);
    // The path is returned even when writing fails, after a non-fatal failure is recorded; the
    // Stray that follows then reports 999 for that case.
    if (!FreeImage_Save(fif, dib, path.c_str(), flags)) ADD_FAILURE() << "cannot write " << name;
    return path;
  }
};

TEST_F(PixelFidelity, BilevelImagesKeepWhichSideIsBlack) {
  // Alternates in blocks 3 columns wide and 2 rows tall. For example, pixel (4, 1) gives (1 + 0) %
  // 2 = 1 and pixel (4, 2) gives (1 + 1) % 2 = 0.
  auto stripes = [](int x, int y) { return unsigned((x / 3 + y / 2) % 2); };
  Dib normal = Make(FIT_BITMAP, 45, 21, 1, [&](FIBITMAP* d) {
    // The same indices sit under three palettes: index 0 black, index 0 white, and two colours.
    // The conversion has to follow the palette rather than assume which index is black.
    SetPalette(d, {{0, 0, 0, 0}, {255, 255, 255, 0}});
    FillIndices(d, stripes);
  });
  Dib inverted = Make(FIT_BITMAP, 45, 21, 1, [&](FIBITMAP* d) {
    SetPalette(d, {{255, 255, 255, 0}, {0, 0, 0, 0}});
    FillIndices(d, stripes);
  });
  Dib coloured = Make(FIT_BITMAP, 45, 21, 1, [&](FIBITMAP* d) {
    SetPalette(d, {{200, 0, 0, 0}, {0, 180, 60, 0}});
    FillIndices(d, stripes);
  });
  // Each bitmap is saved as BMP, as PNG, and as TIFF both Group 4 coded and uncompressed. The tag
  // keeps the file names of the three bitmaps apart.
  for (FIBITMAP* dib : {normal.get(), inverted.get(), coloured.get()}) {
    const std::string tag = dib == normal.get() ? "normal" : dib == inverted.get() ? "inverted" : "coloured";
    EXPECT_EQ(Stray(Save(dib, FIF_BMP, tag + ".bmp")), 0) << tag;
    EXPECT_EQ(Stray(Save(dib, FIF_PNG, tag + ".png")), 0) << tag;
    EXPECT_EQ(Stray(Save(dib, FIF_TIFF, tag + "-g4.tif", TIFF_CCITTFAX4)), 0) << tag;
    EXPECT_EQ(Stray(Save(dib, FIF_TIFF, tag + "-raw.tif", TIFF_NONE)), 0) << tag;
  }
  // The coloured bitmap is left out here, because PBM and WBMP hold only black and white.
  for (FIBITMAP* dib : {normal.get(), inverted.get()}) {
    const std::string tag = dib == normal.get() ? "normal" : "inverted";
    EXPECT_EQ(Stray(Save(dib, FIF_PBMRAW, tag + "-raw.pbm")), 0) << tag;
    EXPECT_EQ(Stray(Save(dib, FIF_PBM, tag + "-ascii.pbm", PNM_SAVE_ASCII)), 0) << tag;
    EXPECT_EQ(Stray(Save(dib, FIF_WBMP, tag + ".wbmp")), 0) << tag;
  }
}

TEST_F(PixelFidelity, PalettesAndGreyKeepTheirColours) {
  Dib grey4 = Make(FIT_BITMAP, 33, 17, 4, [](FIBITMAP* d) {
    RGBQUAD* pal = FreeImage_GetPalette(d);
    // Steps of 17 spread the 16 indices exactly over 0 to 255, since 15 * 17 = 255.
    for (int i = 0; i < 16; ++i) pal[i] = RGBQUAD{BYTE(i * 17), BYTE(i * 17), BYTE(i * 17), 0};
    FillIndices(d, [](int x, int y) { return unsigned((x + y) % 16); });
  });
  Dib colour4 = Make(FIT_BITMAP, 33, 17, 4, [](FIBITMAP* d) {
    RGBQUAD* pal = FreeImage_GetPalette(d);
    for (int i = 0; i < 16; ++i) pal[i] = RGBQUAD{BYTE(i * 13), BYTE(255 - i * 9), BYTE(i * 5 + 30), 0};
    FillIndices(d, [](int x, int y) { return unsigned((x * 3 + y) % 16); });
  });
  Dib reversedGrey = Make(FIT_BITMAP, 33, 17, 8, [](FIBITMAP* d) {
    RGBQUAD* pal = FreeImage_GetPalette(d);
    // Index 0 is white and 255 black, so each shade is the reverse of its index. A match needs the
    // palette to be applied, not the index read as grey.
    for (int i = 0; i < 256; ++i) pal[i] = RGBQUAD{BYTE(255 - i), BYTE(255 - i), BYTE(255 - i), 0};
    FillIndices(d, [](int x, int y) { return unsigned((x * 7 + y * 3) % 256); });
  });
  EXPECT_EQ(Stray(Save(grey4.get(), FIF_BMP, "grey4.bmp")), 0);
  EXPECT_EQ(Stray(Save(grey4.get(), FIF_PNG, "grey4.png")), 0);
  EXPECT_EQ(Stray(Save(colour4.get(), FIF_BMP, "colour4.bmp")), 0);
  EXPECT_EQ(Stray(Save(reversedGrey.get(), FIF_PNG, "reversed.png")), 0);
  EXPECT_EQ(Stray(Save(reversedGrey.get(), FIF_GIF, "reversed.gif")), 0);
}

// Samples Flate cannot shrink (noise) are stored as they are: the PDF holds
// no more image bytes than the uncompressed TIFF, and every pixel.
TEST_F(PixelFidelity, NoiseTakesNoMoreBytesThanItsSamples) {
  // A fixed seed makes the noise the same on every run. Each byte is the low eight bits of the
  // next linear congruential state shifted right by 16.
  unsigned seed = 12345;
  Dib noise = Make(FIT_BITMAP, 300, 200, 24, [&seed](FIBITMAP* d) {
    for (unsigned y = 0; y < 200; ++y) {
      BYTE* line = FreeImage_GetScanLine(d, static_cast<int>(y));
      for (unsigned i = 0; i < 300 * 3; ++i) line[i] = BYTE((seed = seed * 1103515245u + 12345u) >> 16);
    }
  });
  // Saved uncompressed, so the source holds exactly 300 * 200 * 3 = 180000 sample bytes, the bound
  // checked below.
  const std::string tif = Save(noise.get(), FIF_TIFF, "noise.tif", TIFF_NONE);
  EXPECT_EQ(Stray(tif), 0);
  QPDF pdf;
  pdf.processFile((tif + ".pdf").c_str());
  QPDFObjectHandle page = pdf.getAllPages().at(0);
  // The image is looked up under the resource name /Im1 on page one. Its /Length is the byte count
  // of the stream as stored, after any filter.
  QPDFObjectHandle image = page.getKey("/Resources").getKey("/XObject").getKey("/Im1");
  EXPECT_LE(image.getDict().getKey("/Length").getIntValue(), 300 * 200 * 3);
}

TEST_F(PixelFidelity, DeepImagesComeDownToEightBits) {
  // x * 1600 stays below 65536 for x < 40; the largest value is 39 * 1600 + 19 * 7 = 62533. The
  // high byte rises by about 6.25 per column, so neighbouring columns still differ after the drop
  // to 8 bits.
  Dib grey16 = Make(FIT_UINT16, 40, 20, 16, [](FIBITMAP* d) {
    for (int y = 0; y < 20; ++y) {
      auto* line = reinterpret_cast<WORD*>(FreeImage_GetScanLine(d, y));
      for (int x = 0; x < 40; ++x) line[x] = WORD(x * 1600 + y * 7);
    }
  });
  Dib rgb16 = Make(FIT_RGB16, 40, 20, 48, [](FIBITMAP* d) {
    for (int y = 0; y < 20; ++y) {
      auto* line = reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(d, y));
      // FIRGB16 lists red, green, then blue. Green steps by 3000 per row up to 57000, and blue is
      // fixed at 40000.
      for (int x = 0; x < 40; ++x) line[x] = FIRGB16{WORD(x * 1600), WORD(y * 3000), 40000};
    }
  });
  Dib rgba16 = Make(FIT_RGBA16, 40, 20, 64, [](FIBITMAP* d) {
    for (int y = 0; y < 20; ++y) {
      auto* line = reinterpret_cast<FIRGBA16*>(FreeImage_GetScanLine(d, y));
      // The left 20 columns are fully clear and the right 20 are opaque, so half the page must
      // fall on white.
      for (int x = 0; x < 40; ++x) line[x] = FIRGBA16{WORD(x * 1600), WORD(y * 3000), 40000, WORD(x < 20 ? 0 : 65535)};
    }
  });
  // A tolerance of 1 allows one step between rounding a 16-bit sample and keeping its high byte,
  // as Expected does.
  EXPECT_LE(Stray(Save(grey16.get(), FIF_PNG, "grey16.png")), 1);
  EXPECT_LE(Stray(Save(grey16.get(), FIF_PGMRAW, "grey16.pgm")), 1);
  EXPECT_LE(Stray(Save(grey16.get(), FIF_TIFF, "grey16.tif")), 1);
  EXPECT_LE(Stray(Save(rgb16.get(), FIF_PNG, "rgb16.png")), 1);
  EXPECT_LE(Stray(Save(rgb16.get(), FIF_PPMRAW, "rgb16.ppm")), 1);
  EXPECT_LE(Stray(Save(rgb16.get(), FIF_TIFF, "rgb16.tif")), 1);
  EXPECT_LE(Stray(Save(rgba16.get(), FIF_PNG, "rgba16.png")), 1);
}

// The PNG at path with a gAMA chunk stating gamma (in 100000ths) after its header.
void AddGamma(const std::string& path, uint32_t gamma) {
  // Writes the most significant byte first, since PNG chunk fields are big-endian.
  auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  const std::string chunk = "gAMA" + be32(gamma);
  std::string png = tessa::test::ReadFile(path);
  // Offset 33 lies just past the 8-byte PNG signature and the 25-byte IHDR chunk (4 length, 4
  // type, 13 data, 4 CRC). The new chunk is a length of 4, then the type and data, then a CRC over
  // those 8 bytes.
  png.insert(33, be32(4) + chunk + be32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), 8))));
  WriteFile(path, png);
}

// A PNG without alpha goes in as its compressed rows stand (Flate with PNG
// prediction), new, appended straight or through the document model, and
// shows as the decoder shows it; any other PNG is decoded and shows the same.
TEST_F(PixelFidelity, PngRowsGoInAsTheyStandWhereTheyShowTheSame) {
  // The same index pattern serves the grey and palette images below; it needs an 8-bit bitmap.
  auto ramp = [](FIBITMAP* d) { FillIndices(d, [](int x, int y) { return unsigned((x * 7 + y * 3) % 256); }); };
  Dib rgb = Make(FIT_BITMAP, 37, 19, 24, [](FIBITMAP* d) {
    for (int y = 0; y < 19; ++y)
      for (int x = 0; x < 37; ++x) {
        BYTE* px = FreeImage_GetScanLine(d, y) + 3 * x;
        px[FI_RGBA_RED] = BYTE(x * 7), px[FI_RGBA_GREEN] = BYTE(y * 13), px[FI_RGBA_BLUE] = BYTE(x * y);
      }
  });
  Dib grey = Make(FIT_BITMAP, 37, 19, 8, [&](FIBITMAP* d) {
    for (int i = 0; i < 256; ++i) FreeImage_GetPalette(d)[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    ramp(d);
  });
  Dib palette = Make(FIT_BITMAP, 37, 19, 8, [&](FIBITMAP* d) {
    for (int i = 0; i < 256; ++i) FreeImage_GetPalette(d)[i] = RGBQUAD{BYTE(i * 5), BYTE(255 - i), BYTE(i * 3), 0};
    ramp(d);
  });
  Dib clear = Make(FIT_BITMAP, 37, 19, 8, [&](FIBITMAP* d) {
    // RGBQUAD lists blue first, so index 0 is blue and index 1 is red. The table makes index 0
    // fully clear and index 1 opaque, so every even column must show white.
    SetPalette(d, {{0, 0, 255, 0}, {255, 0, 0, 0}});
    FillIndices(d, [](int x, int) { return unsigned(x % 2); });
    BYTE table[2] = {0, 255};
    FreeImage_SetTransparencyTable(d, table, 2);
  });
  Dib bilevel = Make(FIT_BITMAP, 37, 19, 1, [](FIBITMAP* d) {
    SetPalette(d, {{0, 0, 0, 0}, {255, 255, 255, 0}});
    FillIndices(d, [](int x, int y) { return unsigned((x * y) % 3 == 0); });
  });
  Dib palette4 = Make(FIT_BITMAP, 37, 19, 4, [](FIBITMAP* d) {
    for (int i = 0; i < 16; ++i) FreeImage_GetPalette(d)[i] = RGBQUAD{BYTE(i * 16), 200, BYTE(255 - i * 9), 0};
    FillIndices(d, [](int x, int y) { return unsigned((x + 2 * y) % 16); });
  });
  Dib rgba = Make(FIT_BITMAP, 37, 19, 32, FillRgba);
  // The 16-bit cases are widened from the 8-bit images, so they show the same colours.
  Dib rgb16(FreeImage_ConvertToRGB16(rgb.get()));
  Dib grey16(FreeImage_ConvertToUINT16(grey.get()));
  // asIs says whether the PNG's compressed rows must appear byte for byte in the PDF. It is true
  // for plain colour types and depths and for the display-gamma file. It is false for a gamma of
  // 100000 / 100000 = 1, for interlacing, for an alpha channel and for a tRNS table.
  const struct {
    const char* name;
    FIBITMAP* dib;
    int flags;
    uint32_t gamma;  // 0 for no gAMA chunk
    bool asIs;
  } cases[] = {{"rgb", rgb.get(), 0, 0, true},           {"grey", grey.get(), 0, 0, true},
               {"palette", palette.get(), 0, 0, true},   {"rgb16", rgb16.get(), 0, 0, true},
               {"grey16", grey16.get(), 0, 0, true},     {"bilevel", bilevel.get(), 0, 0, true},
               {"palette4", palette4.get(), 0, 0, true},  {"display-gamma", rgb.get(), 0, 45455, true},
               {"linear-gamma", rgb.get(), 0, 100000, false}, {"interlaced", rgb.get(), PNG_INTERLACED, 0, false},
               {"alpha", rgba.get(), 0, 0, false},       {"trns", clear.get(), 0, 0, false}};
  // Every case is appended to this one file as its next page, so page k shows case k.
  const std::string all = File("all.pdf");
  int page = 0;
  for (const auto& c : cases) {
    const std::string png = Save(c.dib, FIF_PNG, std::string(c.name) + ".png", c.flags);
    // The saved file is changed in place, before any conversion reads it.
    if (c.gamma) AddGamma(png, c.gamma);
    EXPECT_LE(Stray(png), 1) << c.name;
    // As they stand: the PDF holds the PNG's compressed rows (the IDAT chunk's body).
    const std::string bytes = tessa::test::ReadFile(png);
    // Takes the first IDAT chunk. Its length is read from the two bytes just before the type, the
    // low half of the 4-byte big-endian length, which holds the whole length for images this
    // small.
    const size_t at = bytes.find("IDAT");
    const std::string idat = bytes.substr(at + 4, size_t(uint8_t(bytes[at - 2])) << 8 | uint8_t(bytes[at - 1]));
    // When asIs is true the chunk body must be found in the PDF's bytes; when it is false it must
    // be absent.
    EXPECT_EQ(tessa::test::ReadFile(png + ".pdf").find(idat) != std::string::npos, c.asIs) << c.name;
    // The true flag appends the PNG as a new page of all.pdf instead of writing a new file.
    ASSERT_EQ(Convert(png, all, FT_AUTO, true), CR_Success) << c.name;
    Dib shown = Render(all, ++page, png + ".appended");
    ASSERT_TRUE(shown) << c.name;
    // The appended page must meet the same tolerance, against the same reference, as the PNG's own
    // PDF.
    EXPECT_LE(MaxDifference(shown.get(), Expected(png).get()), 1) << c.name;
  }
  // The combined file is checked once, after all the cases are added.
  EXPECT_TRUE(InspectPdf(all).checkPassed);
}

TEST_F(PixelFidelity, TransparencyFallsOnWhite) {
  // FillRgba's three alpha bands, clear, half and opaque, are checked in each format. A tolerance
  // of 1 allows rounding in the blend with white.
  Dib rgba = Make(FIT_BITMAP, 42, 18, 32, FillRgba);
  EXPECT_LE(Stray(Save(rgba.get(), FIF_PNG, "alpha.png")), 1);
  EXPECT_LE(Stray(Save(rgba.get(), FIF_TIFF, "alpha.tif")), 1);
  EXPECT_LE(Stray(Save(rgba.get(), FIF_TARGA, "alpha.tga")), 1);
  // The icon is square, 32 by 32, unlike the 42 by 18 image saved above.
  Dib icon = Make(FIT_BITMAP, 32, 32, 32, FillRgba);
  EXPECT_LE(Stray(Save(icon.get(), FIF_ICO, "alpha.ico")), 1);

  Dib palette = Make(FIT_BITMAP, 30, 12, 8, [](FIBITMAP* d) {
    RGBQUAD* pal = FreeImage_GetPalette(d);
    for (int i = 0; i < 256; ++i) pal[i] = RGBQUAD{BYTE(i), 0, BYTE(255 - i), 0};
    // The largest index is 29 * 8 + 11 = 243, which stays within the palette. The table clears
    // indices 0 to 7, and only column 0, rows 0 to 7, uses them.
    FillIndices(d, [](int x, int y) { return unsigned(x * 8 + y); });
    BYTE table[256];
    for (int i = 0; i < 256; ++i) table[i] = i < 8 ? 0 : 255;
    FreeImage_SetTransparencyTable(d, table, 256);
  });
  EXPECT_LE(Stray(Save(palette.get(), FIF_PNG, "clear-palette.png")), 1);
  EXPECT_LE(Stray(Save(palette.get(), FIF_GIF, "clear-palette.gif")), 1);
  for (int bpp : {1, 4}) {
    Dib small = Make(FIT_BITMAP, 30, 12, bpp, [bpp](FIBITMAP* d) {
      RGBQUAD* pal = FreeImage_GetPalette(d);
      // A 1-bit image has 2 entries and a 4-bit image has 16. The table makes index 0 clear, index
      // 1 opaque and index 2 half clear; index 2 exists only at 4 bits. Only the first 1 << bpp
      // table entries are passed.
      for (int i = 0; i < (1 << bpp); ++i) pal[i] = RGBQUAD{BYTE(i * 15), 90, BYTE(200 - i * 10), 0};
      FillIndices(d, [bpp](int x, int y) { return unsigned((x + y) % (1 << bpp)); });
      BYTE table[16] = {0, 255, 128, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
      FreeImage_SetTransparencyTable(d, table, 1 << bpp);
    });
    EXPECT_LE(Stray(Save(small.get(), FIF_PNG, "clear-" + std::to_string(bpp) + ".png")), 1) << bpp;
  }
}

TEST_F(PixelFidelity, IconMaskIsTransparency) {
  // A palette icon keeps its transparency in a mask beside the colours.
  Dib icon = Make(FIT_BITMAP, 16, 16, 8, [](FIBITMAP* d) {
    RGBQUAD* pal = FreeImage_GetPalette(d);
    for (int i = 0; i < 256; ++i) pal[i] = RGBQUAD{BYTE(255 - i), 0, BYTE(i), 0};
    FillIndices(d, [](int x, int) { return x < 8 ? 0u : 200u; });
    BYTE table[256];
    for (int i = 0; i < 256; ++i) table[i] = i == 0 ? 0 : 255;
    FreeImage_SetTransparencyTable(d, table, 256);
  });
  const std::string ico = Save(icon.get(), FIF_ICO, "masked.ico");
  // FT_ICO names the icon reader explicitly rather than relying on detection.
  ASSERT_EQ(Convert(ico, File("masked.pdf"), FT_ICO), CR_Success);
  Dib page = Render(File("masked.pdf"), 1, File("masked.page"));
  ASSERT_TRUE(page);
  RGBQUAD clear{}, solid{};
  // Page pixels (30, 80) and (120, 80) fall in image pixels (3, 8) and (12, 8), one in the clear
  // half and one in the solid half.
  FreeImage_GetPixelColor(page.get(), 3 * kZoom, 8 * kZoom, &clear);
  FreeImage_GetPixelColor(page.get(), 12 * kZoom, 8 * kZoom, &solid);
  EXPECT_EQ((std::array<int, 3>{clear.rgbRed, clear.rgbGreen, clear.rgbBlue}), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ((std::array<int, 3>{solid.rgbRed, solid.rgbGreen, solid.rgbBlue}), (std::array<int, 3>{200, 0, 55}));
}

// The same bitmap with a newer, longer information header (108 or 124
// bytes, as many drawing programs write), colour masks inside it.
std::string WithLongHeader(const std::string& classic, uint32_t headerSize) {
  // Reads four bytes as little-endian, the byte order BMP uses.
  auto le32 = [](const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
  };
  auto put32 = [](std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // The classic 40-byte information header starts after the 14-byte file header. It is copied and
  // padded with zeros to the longer size, keeping width, height, depth and the other fields, and
  // then its own size field is rewritten.
  std::string header = classic.substr(14, 40);
  header.resize(headerSize, '\0');
  put32(header, 0, headerSize);
  // The masks sit at offsets 40 to 52 of the longer header, fields that the 40-byte header does
  // not have.
  put32(header, 40, 0x00FF0000);  // red, green, blue and alpha masks
  put32(header, 44, 0x0000FF00);
  put32(header, 48, 0x000000FF);
  put32(header, 52, 0xFF000000);
  put32(header, 56, 0x73524742);  // "sRGB"
  // Everything after the classic header, the palette if there is one and then the pixels, follows
  // the new header unchanged.
  std::string out = classic.substr(0, 14) + header + classic.substr(54);
  // The file size field at offset 2 must cover the longer file.
  put32(out, 2, static_cast<uint32_t>(out.size()));
  // The pixel-data offset at 10 grows by the added header bytes. For example, a 24-bit file at
  // offset 54 becomes 122 with a 108-byte header and 138 with a 124-byte header.
  put32(out, 10, le32(classic, 10) + headerSize - 40);
  return out;
}

TEST_F(PixelFidelity, BitmapsWithLongerHeadersAreRead) {
  Dib rgb = Make(FIT_BITMAP, 42, 18, 24, [](FIBITMAP* d) {
    for (int y = 0; y < 18; ++y) {
      BYTE* line = FreeImage_GetScanLine(d, y);
      for (int x = 0; x < 42; ++x) {
        line[x * 3 + FI_RGBA_RED] = BYTE(x * 6);
        line[x * 3 + FI_RGBA_GREEN] = BYTE(y * 14);
        line[x * 3 + FI_RGBA_BLUE] = 90;
      }
    }
  });
  Dib bilevel = Make(FIT_BITMAP, 45, 21, 1, [](FIBITMAP* d) {
    SetPalette(d, {{255, 255, 255, 0}, {0, 0, 0, 0}});
    FillIndices(d, [](int x, int y) { return unsigned((x / 3 + y / 2) % 2); });
  });
  Dib palette = Make(FIT_BITMAP, 33, 17, 8, [](FIBITMAP* d) {
    RGBQUAD* pal = FreeImage_GetPalette(d);
    for (int i = 0; i < 256; ++i) pal[i] = RGBQUAD{BYTE(i * 3), BYTE(255 - i), BYTE(i * 7), 0};
    FillIndices(d, [](int x, int y) { return unsigned((x * 7 + y * 3) % 256); });
  });
  Dib rgba = Make(FIT_BITMAP, 42, 18, 32, FillRgba);
  int n = 0;
  // n numbers the classic files, so each bitmap's long-header variants and its reference line up.
  for (FIBITMAP* dib : {rgb.get(), bilevel.get(), palette.get(), rgba.get()}) {
    const std::string classic = tessa::test::ReadFile(Save(dib, FIF_BMP, "classic" + std::to_string(n) + ".bmp"));
    for (uint32_t size : {108u, 124u}) {
      const std::string name = "long" + std::to_string(n) + "-" + std::to_string(size) + ".bmp";
      const std::string bmp = WriteFile(File(name), WithLongHeader(classic, size));
      EXPECT_EQ(Convert(bmp, File(name + ".pdf"), FT_BMP), CR_Success) << name;
      Dib page = Render(File(name + ".pdf"), 1, File(name + ".page"));
      // The classic file is the reference, because the rewrite changes only the header and not the
      // pixels.
      Dib expected = Expected(File("classic" + std::to_string(n) + ".bmp"));
      ASSERT_TRUE(expected);
      // A missing page counts as 999, so the check fails without stopping the loop.
      EXPECT_LE(page ? MaxDifference(page.get(), expected.get()) : 999, 1) << name;
    }
    ++n;
  }
}

TEST_F(PixelFidelity, FourChannelBitmapsWithoutAlphaStayVisible) {
  // Many programs write 32-bit BMP files whose fourth byte is always 0.
  Dib rgbx = Make(FIT_BITMAP, 42, 18, 32, [](FIBITMAP* d) {
    // Colours come from FillRgba, and then every fourth byte is zeroed; read as alpha, that byte
    // would make every pixel clear.
    FillRgba(d);
    for (int y = 0; y < 18; ++y) {
      BYTE* line = FreeImage_GetScanLine(d, y);
      for (int x = 0; x < 42; ++x) line[x * 4 + FI_RGBA_ALPHA] = 0;
    }
  });
  const std::string bmp = Save(rgbx.get(), FIF_BMP, "rgbx.bmp");
  ASSERT_EQ(Convert(bmp, File("rgbx.pdf")), CR_Success);
  Dib page = Render(File("rgbx.pdf"), 1, File("rgbx.page"));
  // The reference drops the fourth byte rather than treating it as alpha, so it is the image fully
  // opaque, and a difference of 0 is required.
  Dib opaque(FreeImage_ConvertTo24Bits(rgbx.get()));
  ASSERT_TRUE(page);
  EXPECT_EQ(MaxDifference(page.get(), opaque.get()), 0);
}

TEST_F(PixelFidelity, AdobeCmykJpegShowsItsColours) {
  // The JPEG is written byte for byte from the hex text.
  const std::string jpg = WriteFile(File("cmyk.jpg"), FromHex(kAdobeCmykJpeg));
  ASSERT_EQ(Convert(jpg, File("cmyk.pdf"), FT_JPEG), CR_Success);
  PdfReport report = InspectPdf(File("cmyk.pdf"));
  ASSERT_EQ(report.images.size(), 1u);
  // "jpeg" and "cmyk" are the report's terms: the JPEG stays as its own bytes and keeps four
  // colour channels.
  EXPECT_EQ(report.images[0].encoding, "jpeg");
  EXPECT_EQ(report.images[0].color, "cmyk");
  Dib page = Render(File("cmyk.pdf"), 1, File("cmyk.page"));
  ASSERT_TRUE(page);
  RGBQUAD left{}, right{};
  // Page pixels (20, 40) and (130, 40) lie in image pixels (2, 4) and (13, 4) of the 16 by 8
  // picture. The thresholds are loose, because JPEG and the conversion of CMYK to screen colour
  // both shift colours.
  FreeImage_GetPixelColor(page.get(), 2 * kZoom, 4 * kZoom, &left);
  FreeImage_GetPixelColor(page.get(), 13 * kZoom, 4 * kZoom, &right);
  EXPECT_GT(left.rgbRed, 180);
  EXPECT_LT(left.rgbBlue, 80);
  EXPECT_GT(right.rgbBlue, 120);
  EXPECT_LT(right.rgbRed, 80);
}

// Each frame of an animated GIF is a page, as a viewer shows it: frames
// that change a corner only are drawn over the frames before them.
TEST_F(PixelFidelity, AnimatedGifFramesArePagesInOrder) {
  const std::string gif = File("moving.gif");
  // Uses ImageMagick's built-in logo, resized, with two more frames that each add a shape. -layers
  // Optimize stores the later frames as their changed regions only. -coalesce then writes each
  // frame as a viewer shows it to shown-0.png, shown-1.png and shown-2.png, the references.
  ASSERT_EQ(RunCommand("convert logo: -resize 120x90 \\( +clone -fill red -draw 'rectangle 10,10 40,30' \\) "
                       "\\( +clone -fill blue -draw 'circle 80,50 90,60' \\) -layers Optimize " + ShellQuote(gif) +
                       " && convert " + ShellQuote(gif) + " -coalesce " + ShellQuote(File("shown-%d.png"))).exitCode, 0);
  const std::string pdf = File("moving.pdf");
  // If conversion fails, the converter's last error text is printed.
  ASSERT_EQ(Convert(gif, pdf), CR_Success) << control_.LastError();
  const PdfReport report = InspectPdf(pdf);
  EXPECT_TRUE(report.checkPassed);
  ASSERT_EQ(report.pages, 3);
  for (int page = 1; page <= 3; ++page) {
    // Page k is compared with shown-(k-1). One render prefix is reused, because each page is
    // compared before the next render overwrites it.
    Dib shown = Render(pdf, page, File("moving.page")), want = Expected(File("shown-" + std::to_string(page - 1) + ".png"));
    ASSERT_TRUE(shown && want) << page;
    EXPECT_EQ(MaxDifference(shown.get(), want.get()), 0) << "page " << page;
  }
}

// Writes a 1-bit page through libtiff, which lays out strips and fax
// options as the caller asks (FreeImage always writes one strip).
void WriteFaxTiff(const std::string& path, FIBITMAP* dib, uint16_t compression, uint32_t g3options,
                  uint32_t rowsPerStrip, uint16_t photometric, uint16_t fillOrder) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  // An ASSERT inside this void helper ends only the helper, not the test that called it.
  ASSERT_NE(tif, nullptr);
  const uint32_t w = FreeImage_GetWidth(dib), h = FreeImage_GetHeight(dib);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  TIFFSetField(tif, TIFFTAG_FILLORDER, fillOrder);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
  if (compression == COMPRESSION_CCITTFAX3) TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, g3options);
  // One row takes (w + 7) / 8 bytes, so 80 columns give 10.
  std::vector<uint8_t> line((w + 7) / 8);
  for (uint32_t y = 0; y < h; ++y) {
    // FreeImage keeps rows bottom up, and its 1 bits white (palette 0 black).
    const BYTE* src = FreeImage_GetScanLine(dib, static_cast<int>(h - 1 - y));
    for (size_t i = 0; i < line.size(); ++i) {
      // Under MINISBLACK a 0 bit is black, as in FreeImage's bits, so the bytes are copied. Under
      // MINISWHITE a 0 bit is white, so each byte is inverted.
      line[i] = photometric == PHOTOMETRIC_MINISBLACK ? src[i] : static_cast<uint8_t>(~src[i]);
    }
    // Rows are written top first, and libtiff codes them into strips of rowsPerStrip rows with the
    // chosen compression and fill order.
    TIFFWriteScanline(tif, line.data(), y);
  }
  TIFFClose(tif);
}

// Page 1 of pdf as poppler, mutool or Ghostscript draws it, at the zoom
// Render uses, as 24-bit colour.
Dib RenderWith(const std::string& reader, const std::string& pdf, const std::string& prefix) {
  // poppler goes through Render, the same path as in every other test.
  if (reader == "poppler") return Render(pdf, 1, prefix);
  const std::string png = prefix + "." + reader + ".png", dpi = std::to_string(72 * kZoom);
  // mutool draws page "1", named after the file. Ghostscript's pnggray device draws in grey, which
  // is enough for these black and white pages; it is given no page range, so its single output
  // file fits these one-page PDFs.
  const std::string command = (reader == "mutool" ? "mutool draw -q -r " + dpi + " -o " + ShellQuote(png) + " "
                               : "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pnggray -r" + dpi + " -o " + ShellQuote(png) + " ") +
                              ShellQuote(pdf) + (reader == "mutool" ? " 1" : "");
  const auto r = RunCommand(command);
  EXPECT_EQ(r.exitCode, 0) << command << r.output;
  Dib drawn(FreeImage_Load(FIF_PNG, png.c_str(), 0));
  // Each reader's output is widened to 24-bit, so MaxDifference reads the same colour layout for
  // all three.
  return drawn ? Dib(FreeImage_ConvertTo24Bits(drawn.get())) : nullptr;
}

TEST_F(PixelFidelity, FaxCodedTiffPagesGoInAsCodedAndLookTheSame) {
  Dib page = Make(FIT_BITMAP, 80, 60, 1, [](FIBITMAP* d) {
    SetPalette(d, {{0, 0, 0, 0}, {255, 255, 255, 0}});
    // The mix of products and XOR gives irregular runs of ink. For example, (0, 0) gives 0 % 11 =
    // 0 < 4, which is index 1, white; (1, 1) gives (20 ^ 1) % 11 = 10, which is index 0, black.
    FillIndices(d, [](int x, int y) { return unsigned(((x * 13 + y * 7) ^ (x * y)) % 11 < 4); });
  });
  struct Case {
    const char* name;
    uint16_t compression;
    uint32_t g3options, rowsPerStrip;
    uint16_t photometric, fillOrder;
  } cases[] = {
      {"g4-strips", COMPRESSION_CCITTFAX4, 0, 7, PHOTOMETRIC_MINISWHITE, FILLORDER_MSB2LSB},
      {"g4-black0", COMPRESSION_CCITTFAX4, 0, 60, PHOTOMETRIC_MINISBLACK, FILLORDER_MSB2LSB},
      {"g4-lsb", COMPRESSION_CCITTFAX4, 0, 60, PHOTOMETRIC_MINISWHITE, FILLORDER_LSB2MSB},
      {"g3-1d", COMPRESSION_CCITTFAX3, 0, 60, PHOTOMETRIC_MINISWHITE, FILLORDER_MSB2LSB},
      {"g3-2d-aligned", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING | GROUP3OPT_FILLBITS, 60, PHOTOMETRIC_MINISBLACK,
       FILLORDER_MSB2LSB},
      {"g3-1d-aligned", COMPRESSION_CCITTFAX3, GROUP3OPT_FILLBITS, 60, PHOTOMETRIC_MINISWHITE, FILLORDER_MSB2LSB},
      {"g3-2d", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING, 60, PHOTOMETRIC_MINISWHITE, FILLORDER_MSB2LSB},
  };
  // The reference is the same bitmap decoded from PNG, shared by all cases and readers.
  const std::string expected = Save(page.get(), FIF_PNG, "expected.png");
  Dib want = Expected(expected);
  for (const Case& c : cases) {
    const std::string tif = File(std::string(c.name) + ".tif");
    WriteFaxTiff(tif, page.get(), c.compression, c.g3options, c.rowsPerStrip, c.photometric, c.fillOrder);
    const std::string pdf = tif + ".pdf";
    ASSERT_EQ(Convert(tif, pdf, FT_TIFF), CR_Success) << c.name;
    PdfReport report = InspectPdf(pdf);
    EXPECT_TRUE(report.checkPassed) << c.name;
    ASSERT_EQ(report.images.size(), 1u) << c.name;
    // "ccitt" means the page stays fax coded in the PDF rather than being decoded and
    // recompressed.
    EXPECT_EQ(report.images[0].encoding, "ccitt") << c.name;
    // poppler, mutool and Ghostscript must each match every pixel.
    for (const std::string reader : {"poppler", "mutool", "gs"}) {
      Dib rendered = RenderWith(reader, pdf, tif + ".page");
      ASSERT_TRUE(rendered) << c.name << " " << reader;
      EXPECT_EQ(MaxDifference(rendered.get(), want.get()), 0) << c.name << " " << reader;
    }
  }
}

}  // namespace
}  // namespace quirepane::test

namespace quirepane::test {
namespace {

// One page of rgb (24-bit) appended to tif, coded with JPEG: colour as
// YCbCr or RGB, or its grey, in strips of rowsPerStrip rows.
void AppendJpegPage(TIFF* tif, FIBITMAP* rgb, uint16_t photometric, uint32_t rowsPerStrip) {
  const uint32_t w = FreeImage_GetWidth(rgb), h = FreeImage_GetHeight(rgb);
  // A grey page carries one sample per pixel and a colour page carries three.
  const int samples = photometric == PHOTOMETRIC_MINISBLACK ? 1 : 3;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
  TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 95);
  // With JPEGCOLORMODE_RGB, libtiff accepts RGB scanlines and converts them to YCbCr itself, so
  // YCbCr pages are fed the same RGB rows as RGB pages.
  if (photometric == PHOTOMETRIC_YCBCR) TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
  std::vector<uint8_t> line(w * samples);
  for (uint32_t y = 0; y < h; ++y) {
    // FreeImage stores rows bottom up, so TIFF row y is FreeImage scanline h - 1 - y.
    const BYTE* src = FreeImage_GetScanLine(rgb, static_cast<int>(h - 1 - y));
    for (uint32_t x = 0; x < w; ++x) {
      const BYTE* px = src + 3 * x;
      if (samples == 1) {
        // A grey page takes the green channel alone.
        line[x] = px[FI_RGBA_GREEN];
      } else {
        line[3 * x] = px[FI_RGBA_RED];
        line[3 * x + 1] = px[FI_RGBA_GREEN];
        line[3 * x + 2] = px[FI_RGBA_BLUE];
      }
    }
    TIFFWriteScanline(tif, line.data(), y);
  }
  // Ends this page. The next call on the same TIFF starts a new page, which is how all.tif gets
  // one page per case.
  TIFFWriteDirectory(tif);
}

// Page `page` of a TIFF as FreeImage decodes it, over white.
Dib ExpectedPage(const std::string& tif, int page) {
  // Opened read-only (the TRUE argument) and without a cache. page is 0-based.
  FIMULTIBITMAP* multi = FreeImage_OpenMultiBitmap(FIF_TIFF, tif.c_str(), FALSE, TRUE, FALSE, 0);
  if (!multi) return nullptr;
  FIBITMAP* locked = FreeImage_LockPage(multi, page);
  // The 32-bit conversion is a new bitmap, so it survives UnlockPage. FALSE there releases the
  // page without saving changes.
  Dib rgba(locked ? FreeImage_ConvertTo32Bits(locked) : nullptr);
  if (locked) FreeImage_UnlockPage(multi, locked, FALSE);
  FreeImage_CloseMultiBitmap(multi, 0);
  return rgba;
}

TEST_F(PixelFidelity, JpegCodedTiffPagesInOnePieceGoInAsTheirJpegBytes) {
  Dib photo = Make(FIT_BITMAP, 48, 32, 24, [](FIBITMAP* d) {
    for (int y = 0; y < 32; ++y) {
      BYTE* line = FreeImage_GetScanLine(d, y);
      for (int x = 0; x < 48; ++x) {
        line[3 * x + FI_RGBA_RED] = BYTE(40 + x * 3);
        // Smooth gradients in all three channels keep the JPEG error small enough for a tolerance
        // of 2.
        line[3 * x + FI_RGBA_GREEN] = BYTE(200 - y * 4);
        line[3 * x + FI_RGBA_BLUE] = BYTE(90 + (x + y) * 2);
      }
    }
  });
  struct Case {
    const char* name;
    uint16_t photometric;
    uint32_t rowsPerStrip;
    const char* encoding;  // as pdfimages lists it
  } cases[] = {
      {"ycbcr", PHOTOMETRIC_YCBCR, 32, "jpeg"},
      {"grey", PHOTOMETRIC_MINISBLACK, 32, "jpeg"},
      {"rgb", PHOTOMETRIC_RGB, 32, "jpeg"},
      {"ycbcr-strips", PHOTOMETRIC_YCBCR, 16, "image"},
  };
  // Each kind alone (the single-page road) and all in one file.
  const std::string all = File("all.tif");
  // all.tif collects every case as a page, in case order, next to each case's own one-page file.
  TIFF* many = TIFFOpen(all.c_str(), "w");
  ASSERT_NE(many, nullptr);
  for (const Case& c : cases) {
    const std::string tif = File(std::string(c.name) + ".tif");
    TIFF* one = TIFFOpen(tif.c_str(), "w");
    ASSERT_NE(one, nullptr);
    AppendJpegPage(one, photo.get(), c.photometric, c.rowsPerStrip);
    TIFFClose(one);
    AppendJpegPage(many, photo.get(), c.photometric, c.rowsPerStrip);
  }
  TIFFClose(many);

  // The report's image index is taken as the page index, one image per page. page is 0-based for
  // the report and for FreeImage, and 1-based for Render. A tolerance of 2 allows for differences
  // between JPEG decoders.
  auto check = [&](const std::string& tif, int page, const PdfReport& report, const Case& c) {
    ASSERT_GT(report.images.size(), size_t(page)) << c.name;
    EXPECT_EQ(report.images[page].encoding, c.encoding) << c.name;
    Dib rendered = Render(tif + ".pdf", page + 1, tif + ".page");
    Dib want = ExpectedPage(tif, page);
    ASSERT_TRUE(rendered && want) << c.name;
    EXPECT_LE(MaxDifference(rendered.get(), want.get()), 2) << c.name;
  };
  for (const Case& c : cases) {
    const std::string tif = File(std::string(c.name) + ".tif");
    ASSERT_EQ(Convert(tif, tif + ".pdf", FT_TIFF), CR_Success) << c.name;
    const PdfReport report = InspectPdf(tif + ".pdf");
    EXPECT_TRUE(report.checkPassed) << c.name;
    check(tif, 0, report, c);
    // Readers that go by the filter's parameters alone must not take RGB for YCbCr.
    const bool keepsRgb = tessa::test::ReadFile(tif + ".pdf").find("/ColorTransform 0") != std::string::npos;
    // Only the one-strip RGB page must carry the entry. The YCbCr and grey pages need none, and
    // the two-strip page is decoded.
    EXPECT_EQ(keepsRgb, c.photometric == PHOTOMETRIC_RGB && c.rowsPerStrip == 32) << c.name;
  }
  ASSERT_EQ(Convert(all, all + ".pdf", FT_TIFF), CR_Success);
  const PdfReport report = InspectPdf(all + ".pdf");
  EXPECT_TRUE(report.checkPassed);
  // The 4 is the number of cases, and pages of all.tif follow case order.
  for (int k = 0; k < 4; ++k) check(all, k, report, cases[k]);
}

// Decoded pages are stored with PNG row prediction on every road into a
// PDF (a new file, an update written straight from the file's end, one
// through the document model, a TIFF's pages at once) and keep every pixel.
TEST_F(PixelFidelity, DecodedPagesArePredictedAndKeepEveryPixel) {
  unsigned seed = 7;
  Dib photo = Make(FIT_BITMAP, 45, 30, 24, [&seed](FIBITMAP* d) {
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 45; ++x) {
        BYTE* px = FreeImage_GetScanLine(d, y) + 3 * x;
        // The top four bits of the state add 0 to 15 to red, so red is not a pure ramp.
        seed = seed * 1103515245u + 12345u;
        px[FI_RGBA_RED] = BYTE(x * 5 + (seed >> 28)), px[FI_RGBA_GREEN] = BYTE(y * 8), px[FI_RGBA_BLUE] = BYTE(x * y);
      }
  });
  Dib grey(FreeImage_ConvertToGreyscale(photo.get()));
  const std::string bmp = Save(photo.get(), FIF_BMP, "photo.bmp");
  // The grey TIFF is LZW coded, so it has to be decoded on the way into the PDF.
  const std::string greyTif = Save(grey.get(), FIF_TIFF, "grey.tif", TIFF_LZW);
  const std::string twoPages = File("two.tif");
  // TRUE creates the file rather than opening it read-only. The photo is page 0 and the grey page
  // is page 1, and closing with TIFF_LZW writes them out.
  FIMULTIBITMAP* multi = FreeImage_OpenMultiBitmap(FIF_TIFF, twoPages.c_str(), TRUE, FALSE, FALSE, 0);
  ASSERT_NE(multi, nullptr);
  FreeImage_AppendPage(multi, photo.get());
  FreeImage_AppendPage(multi, grey.get());
  FreeImage_CloseMultiBitmap(multi, TIFF_LZW);
  const struct {
    std::string source, title;
    bool append;
  } roads[] = {{bmp, "", false}, {greyTif, "", true}, {bmp, "retitled", true}, {twoPages, "", true}};
  const std::string pdf = File("decoded.pdf");
  std::vector<Dib> expected;
  for (const auto& road : roads) {
    ASSERT_EQ(Convert(road.source, pdf, FT_AUTO, road.append, road.title), CR_Success) << road.source;
    // two.tif pushes both of its pages' references, in page order, to match the pages it adds.
    expected.push_back(road.source == twoPages ? ExpectedPage(twoPages, 0) : Expected(road.source));
    if (road.source == twoPages) expected.push_back(ExpectedPage(twoPages, 1));
  }
  EXPECT_TRUE(InspectPdf(pdf).checkPassed);
  QPDF document;
  document.processFile(pdf.c_str());
  std::vector<QPDFObjectHandle> pages = document.getAllPages();
  ASSERT_EQ(pages.size(), expected.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    QPDFObjectHandle xobjects = pages[i].getKey("/Resources").getKey("/XObject");
    // The first XObject of each page is taken as its image. A missing /DecodeParms gives 0, which
    // fails the check for 15, the PNG predictor value that lets each row pick its own filter.
    QPDFObjectHandle parms = xobjects.getKey(*xobjects.getKeys().begin()).getDict().getKey("/DecodeParms");
    EXPECT_EQ(parms.isDictionary() ? parms.getKey("/Predictor").getIntValue() : 0, 15) << "page " << i + 1;
    Dib shown = Render(pdf, int(i) + 1, pdf + std::to_string(i));
    ASSERT_TRUE(shown && expected[i]);
    EXPECT_EQ(MaxDifference(shown.get(), expected[i].get()), 0) << "page " << i + 1;
  }
}

// A scanned page of black and white (round letters of a pen a few pixels
// wide with ragged edges, and specks) goes in as Group 4, which is smaller
// than Flate there, and every pixel shows as it was, whichever index is
// black and on a two-colour palette too.
TEST_F(PixelFidelity, BilevelScansGoInAsGroup4AndShowEveryPixel) {
  // Mixes two coordinates into one unsigned value, dropping its low seven bits, so that letter
  // shapes and specks vary without a random source.
  auto hash = [](unsigned a, unsigned b) { return (a * 2654435761u ^ b * 40503u) * 2246822519u >> 7; };
  auto ink = [&](int x, int y) {
    // Each 16 by 24 cell holds one letter. dx runs from -8 to 7 and dy from -12 to 11 around the
    // cell's middle.
    const int cx = x / 16, cy = y / 24, dx = x % 16 - 8, dy = y % 24 - 12;
    const unsigned shape = hash(unsigned(cx), unsigned(cy));
    // outer is a squared radius of 36, 42, 48 or 54, chosen by shape % 4. d is the squared
    // distance plus a jitter of -3 to 3, which gives ragged edges.
    const int outer = 36 + int(shape % 4) * 6, d = dx * dx + dy * dy + int(hash(unsigned(x), unsigned(y)) % 7) - 3;
    // The stroke is the ring from outer - 28 to outer; for outer 48, that is d from 20 to 48.
    // Cells with shape % 5 == 0 stay blank, cells with shape % 3 == 0 keep only dx < 3 and so
    // become open letters, and columns 290 onwards stay blank.
    const bool stroke = x < 290 && shape % 5 != 0 && d <= outer && d >= outer - 28 && (shape % 3 != 0 || dx < 3);
    // About 3 pixels in 997 are flipped, giving specks on both the paper and the ink.
    return stroke != (hash(unsigned(x), unsigned(y)) % 997 < 3);
  };
  // inkIndex says which palette index carries the ink, so each case puts black or the darker
  // colour on a different index.
  const struct { const char* name; RGBQUAD colours[2]; unsigned inkIndex; } cases[] = {
      {"black-0", {{0, 0, 0, 0}, {255, 255, 255, 0}}, 0},
      {"black-1", {{255, 255, 255, 0}, {0, 0, 0, 0}}, 1},
      {"two-colours", {{40, 200, 250, 0}, {0, 0, 150, 0}}, 1},
  };
  for (const auto& c : cases) {
    Dib page = Make(FIT_BITMAP, 300, 150, 1, [&](FIBITMAP* d) {
      SetPalette(d, {c.colours[0], c.colours[1]});
      FillIndices(d, [&](int x, int y) { return ink(x, y) ? c.inkIndex : 1 - c.inkIndex; });
    });
    const std::string bmp = Save(page.get(), FIF_BMP, std::string(c.name) + ".bmp");
    EXPECT_EQ(Stray(bmp), 0) << c.name;
    // Stray wrote the PDF as name.bmp.pdf, which the report reads here.
    const PdfReport report = InspectPdf(bmp + ".pdf");
    ASSERT_EQ(report.images.size(), 1u) << c.name;
    EXPECT_EQ(report.images[0].encoding, "ccitt") << c.name;
  }
}

// A palette filled up with black to its depth is written with its own
// entries and one black, as bytes; entries holding a parenthesis, a
// backslash or a line end show as they are.
TEST_F(PixelFidelity, PalettesAreWrittenWithTheirOwnEntries) {
  Dib palette = Make(FIT_BITMAP, 32, 16, 8, [](FIBITMAP* d) {
    RGBQUAD* entries = FreeImage_GetPalette(d);
    // Every entry is first set to black, so the palette is filled with black past the 64 entries
    // set below.
    for (int i = 0; i < 256; ++i) entries[i] = RGBQUAD{0, 0, 0, 0};
    // Green cycles through the five bytes '(' ')' '\\' CR LF, chosen by i % 5, which PDF string
    // syntax treats specially.
    for (int i = 0; i < 64; ++i) entries[i] = RGBQUAD{BYTE(i * 4), BYTE("()\\\r\n"[i % 5]), BYTE(255 - i), 0};
    // Indices run from 0 to 63, so only the 64 entries set above are used.
    FillIndices(d, [](int x, int y) { return unsigned(x + y * 7) % 64; });
  });
  for (const char* name : {"palette.png", "palette.gif"}) {
    const std::string source = Save(palette.get(), std::string(name).ends_with("png") ? FIF_PNG : FIF_GIF, name);
    EXPECT_EQ(Stray(source), 0) << name;
    QPDF document;
    document.processFile((source + ".pdf").c_str());
    QPDFObjectHandle page = document.getAllPages().at(0);
    QPDFObjectHandle xobjects = page.getKey("/Resources").getKey("/XObject");
    QPDFObjectHandle space = xobjects.getKey(*xobjects.getKeys().begin()).getDict().getKey("/ColorSpace");
    ASSERT_TRUE(space.isArray()) << name;
    // The array is [/Indexed base hival lookup]: item 2 is the highest index and item 3 the lookup
    // string, 3 bytes per entry. A hival of 64 means 65 entries, the 64 own entries plus one
    // black.
    EXPECT_EQ(space.getArrayItem(2).getIntValue(), 64) << name;
    EXPECT_EQ(space.getArrayItem(3).getStringValue().size(), 65u * 3) << name;
  }
}

}  // namespace
}  // namespace quirepane::test
