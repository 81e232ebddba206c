// A Group 4 page taken as it is coded, and one whose strip count claims more
// bytes than its file holds.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <tiffio.h>

#include <fstream>
#include <string>

#include "pdfcontrol/tiff/ccitt_page.h"
#include "support/forked_children.h"
#include "support/temp_dir.h"

namespace quirepane {
namespace {

// A 16 x 8 Group 4 page in one strip: stripes of black and white rows.
void WriteG4Page(const std::string& path) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tif, nullptr);
  for (const auto& [tag, value] : {std::pair<uint32_t, uint32_t>{TIFFTAG_IMAGEWIDTH, 16}, {TIFFTAG_IMAGELENGTH, 8},
                                  {TIFFTAG_BITSPERSAMPLE, 1}, {TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4},
                                  {TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE}, {TIFFTAG_ROWSPERSTRIP, 8}})
    TIFFSetField(tif, tag, value);
  for (uint32_t row = 0; row < 8; ++row) {
    unsigned char line[2] = {row % 2 ? 0xFF : 0x00, 0x0F};
    ASSERT_EQ(TIFFWriteScanline(tif, line, row, 0), 1);
  }
  TIFFClose(tif);
}

// Sets the (little-endian, one LONG) StripByteCounts entry of the first
// directory of the TIFF at path to count.
void SetStripByteCount(const std::string& path, uint32_t count) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  auto read32 = [&](std::streamoff at) { uint32_t v = 0; file.seekg(at); file.read(reinterpret_cast<char*>(&v), 4); return v; };
  const uint32_t ifd = read32(4), entries = read32(ifd) & 0xFFFF;
  for (uint32_t i = 0; i < entries; ++i) {
    const std::streamoff entry = ifd + 2 + 12 * i;
    if ((read32(entry) & 0xFFFF) != TIFFTAG_STRIPBYTECOUNTS) continue;
    file.seekp(entry + 8);
    file.write(reinterpret_cast<const char*>(&count), 4);
    return;
  }
  FAIL() << "no StripByteCounts in " << path;
}

// The process's address space now, in bytes.
rlim_t AddressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

TEST(CcittPage, AStripCountPastTheFileEndTakesNoMemoryForIt) {
  tessa::test::TempDir dir;
  const std::string path = dir.file("g4.tif");
  WriteG4Page(path);
  const std::optional<CcittPage> page = ReadCcittPage(path, 0);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->width, 16);
  EXPECT_EQ(page->decodeParms, "<< /K -1 /Columns 16 /Rows 8 >>");

  // The same page claiming a strip of almost 4 GB: read with 256 MB to spare.
  SetStripByteCount(path, 0xFF000000u);
  const int clean = tessa::test::RunInChildrenAtOnce(1, [&](int) {
    rlimit cap{};
    const rlim_t inUse = AddressSpaceInUse();
    if (inUse == 0 || getrlimit(RLIMIT_AS, &cap) != 0) return false;
    cap.rlim_cur = inUse + (rlim_t(256) << 20);
    if (setrlimit(RLIMIT_AS, &cap) != 0) return false;
    return !ReadCcittPage(path, 0);
  });
  EXPECT_EQ(clean, 1);
}

}  // namespace
}  // namespace quirepane
