// A decoder that hangs, writes past its memory or crashes costs the one file
// it was decoding: the image libraries run in tessaprint-decode, apart from
// the program, so the run goes on after it, bounded in time, and a stop
// signal is not kept waiting by it. A private part that cannot be had is an
// ordinary failure of the files that need it. The hostile files are a few
// bytes away from files an image program wrote, and fail inside FreeImage.
#include <gtest/gtest.h>
#include <zlib.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/child_process.h"
#include "support/hostile_images.h"
#include "support/pdf_report.h"
#include "support/sanitizer.h"
#include "support/temp_dir.h"

namespace tessa {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoData = TESSA_BINARY_DIR "/share/tessaprint/Demo Data";

class DecoderFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.path() / "in");
    fs::create_directories(dir_.path() / "out");
    fs::create_directories(dir_.path() / "home");
  }
  std::string file(const std::string& name) const { return dir_.file(name); }
  std::vector<std::string> Env(const std::map<std::string, std::string>& overrides = {}) const {
    return test::ChildEnvironment(file("home"), overrides);
  }

  test::TempDir dir_;
};

// The decoding processes started by the program pid, now.
std::vector<pid_t> DecodersOf(pid_t pid) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos || line.find("(tessaprint-deco") == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == pid) found.push_back(std::stoi(name));
  }
  return found;
}

TEST_F(DecoderFaults, EachFaultCostsItsFileAndTheRunGoesOnBoundedInTime) {
  test::WriteFile(file("in/1 hangs.pict"), test::kHangingPict);
  test::WriteFile(file("in/2 crashes.ras"), test::CrashingRas());
  fs::copy_file(kDemoData / "Rings.gif", file("in/3 good.gif"));
  test::WriteFile(file("in/4 aborts.ico"), test::kAbortingIco);
  test::WriteFile(file("in/5 good.tga"), test::kGoodTga);
  const auto start = std::chrono::steady_clock::now();
  const test::ChildResult r =
      test::RunChild(test::TessaprintPath(), {"/S", file("in/*.*"), "/T", file("out/*.pdf"), "/L", file("run.log")},
                     Env({{"TESSAPRINT_DECODE_SECONDS", "2"}, {"ASAN_OPTIONS", test::AsanOptionsLettingFaultsThrough()}}),
                     120);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.exitCode, 1) << r.err;
  // The hanging file costs its bound once (the retry with the type detected
  // is answered from what the decoder did), not a run that never ends.
  EXPECT_LT(seconds, 30.0);
  const std::string log = test::ReadFile(file("run.log"));
  EXPECT_NE(log.find("(the image decoder took longer than 2 seconds on this file and was ended). Input File: " +
                     file("in/1 hangs.pict")),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("(the image decoder failed on this file (killed by signal 11, Segmentation fault)). Input File: " +
                     file("in/2 crashes.ras")),
            std::string::npos)
      << log;
  // The ICO writes past a block of FreeImage's; only the C library's
  // allocator notices (see HeapOverrunsAbort), and what the file gives
  // otherwise is not known.
  if (test::HeapOverrunsAbort()) {
    EXPECT_NE(log.find("(killed by signal 6, Aborted)). Input File: " + file("in/4 aborts.ico")), std::string::npos)
        << log;
    EXPECT_FALSE(fs::exists(file("out/4 aborts.pdf")));
  }
  // What the dying decoder's C library said stays out of the program's stderr.
  EXPECT_EQ(r.err.find("malloc()"), std::string::npos) << r.err;
  for (const char* good : {"out/3 good.pdf", "out/5 good.pdf"}) EXPECT_TRUE(test::PdfIsSound(file(good))) << good;
  for (const char* bad : {"out/1 hangs.pdf", "out/2 crashes.pdf"}) EXPECT_FALSE(fs::exists(file(bad)));
}

TEST_F(DecoderFaults, AStopSignalEndsARunWaitingOnAHangingDecoder) {
  test::WriteFile(file("in/hangs.pict"), test::kHangingPict);
  const pid_t pid = test::SpawnChild(test::TessaprintPath(), {"/S", file("in/hangs.pict"), "/T", file("out/x.pdf")},
                                     Env(), file("err.txt"));
  ASSERT_GT(pid, 0);
  // Once the decoder is at work (it then loops for ever on the file).
  std::vector<pid_t> decoders;
  for (int i = 0; i < 1000 && decoders.empty(); ++i) {
    decoders = DecodersOf(pid);
    if (decoders.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(decoders.empty());
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  EXPECT_EQ(test::WaitForChild(pid, 10000), 128 + SIGTERM);
  EXPECT_NE(test::ReadFile(file("err.txt")).find("the image decoder was stopped by signal 15"), std::string::npos);
  // The decoder went with the run.
  for (pid_t decoder : decoders) EXPECT_FALSE(fs::exists("/proc/" + std::to_string(decoder) + "/stat")) << decoder;
}

// A PNG of width x height RGBA pixels, every one the same (its rows
// compress to almost nothing, so the file's size lets it be decoded).
std::string UniformRgbaPng(uint32_t width, uint32_t height) {
  auto u32 = [](uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  };
  auto chunk = [&u32](const std::string& kind, const std::string& data) {
    const std::string body = kind + data;
    return u32(static_cast<uint32_t>(data.size())) + body +
           u32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
  };
  std::string row(1 + size_t(width) * 4, '\0');
  for (size_t x = 0; x < width; ++x) row.replace(1 + x * 4, 4, "\x80\x40\x20\xff");
  z_stream z{};
  deflateInit(&z, 9);
  std::string idat;
  char out[1 << 16];
  for (uint32_t y = 0; y <= height; ++y) {
    z.next_in = reinterpret_cast<Bytef*>(y < height ? row.data() : nullptr);
    z.avail_in = y < height ? static_cast<uInt>(row.size()) : 0;
    do {
      z.next_out = reinterpret_cast<Bytef*>(out);
      z.avail_out = sizeof out;
      deflate(&z, y < height ? Z_NO_FLUSH : Z_FINISH);
      idat.append(out, sizeof out - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return "\x89PNG\r\n\x1a\n" + chunk("IHDR", u32(width) + u32(height) + std::string("\x08\x06\0\0\0", 5)) +
         chunk("IDAT", idat) + chunk("IEND", "");
}

// The decoding process's memory is bounded: a page larger than its share
// of it is refused before it is decoded, naming the share; the same page
// decodes under the usual bound.
TEST_F(DecoderFaults, APageLargerThanTheDecodersMemoryIsRefused) {
  test::WriteFile(file("in/large.png"), UniformRgbaPng(4000, 4000));  // 61 MB decoded
  const test::ChildResult bounded = test::RunChild(
      test::TessaprintPath(), {"/S", file("in/large.png"), "/T", file("out/bounded.pdf")},
      Env({{"TESSAPRINT_DECODE_MEMORY_MB", "200"}}));
  EXPECT_EQ(bounded.exitCode, 1);
  EXPECT_NE(bounded.err.find("(the image is 4000 x 4000 pixels, 61 MB once decoded, more than the "), std::string::npos)
      << bounded.err;
  EXPECT_FALSE(fs::exists(file("out/bounded.pdf")));
  const test::ChildResult usual =
      test::RunChild(test::TessaprintPath(), {"/S", file("in/large.png"), "/T", file("out/usual.pdf")}, Env());
  EXPECT_EQ(usual.exitCode, 0) << usual.err;
  EXPECT_TRUE(test::PdfIsSound(file("out/usual.pdf")));
}

// A copy of the program and its private libraries, found through the
// library path before the build's own, without the private part named gone.
TEST_F(DecoderFaults, AMissingPrivatePartIsAnOrdinaryFailureOfTheFilesThatNeedIt) {
  const fs::path bin = dir_.path() / "tree/bin", lib = dir_.path() / "tree/lib";
  fs::create_directories(bin);
  fs::create_directories(lib);
  fs::copy_file(test::TessaprintPath(), bin / "tessaprint");
  for (const auto& entry : fs::directory_iterator(TESSA_BINARY_DIR "/lib")) {
    const std::string name = entry.path().filename();
    if (name == "tessaprint-decode" || name == "libtessaprint_pdfmodel.so") continue;  // gone
    if (name.ends_with(".so")) fs::copy_file(entry.path(), lib / name);
  }
  const auto env = Env({{"LD_LIBRARY_PATH", lib.string()}});
  fs::copy_file(kDemoData / "Checkerboard.png", file("in/in.png"));
  fs::copy_file(kDemoData / "Rings.gif", file("in/in.gif"));
  // A PDF with object streams, as qpdf writes it: appending to it needs the
  // PDF model module.
  ASSERT_EQ(test::RunChild("/usr/bin/img2pdf", {file("in/in.png"), "-o", file("plain.pdf")}, env).exitCode, 0);
  ASSERT_EQ(test::RunChild("/usr/bin/qpdf", {"--object-streams=generate", file("plain.pdf"), file("out/model.pdf")}, env)
                .exitCode,
            0);
  const std::string model = test::ReadFile(file("out/model.pdf"));
  const std::string program = (bin / "tessaprint").string();

  const test::ChildResult gif = test::RunChild(program, {"/S", file("in/in.gif"), "/T", file("out/gif.pdf")}, env);
  EXPECT_EQ(gif.exitCode, 1) << gif.err;
  EXPECT_NE(gif.err.find("Invalid file format (the image decoder " + (lib / "tessaprint-decode").string() +
                         " cannot be started: No such file or directory)"),
            std::string::npos)
      << gif.err;

  const test::ChildResult append =
      test::RunChild(program, {"/S", file("in/in.png"), "/T", file("out/model.pdf"), "/+"}, env);
  EXPECT_EQ(append.exitCode, 1) << append.err;
  EXPECT_NE(append.err.find("(the PDF reader module libtessaprint_pdfmodel.so cannot be loaded: "), std::string::npos)
      << append.err;
  EXPECT_EQ(test::ReadFile(file("out/model.pdf")), model);

  // What needs neither still converts.
  const test::ChildResult png = test::RunChild(program, {"/S", file("in/in.png"), "/T", file("out/png.pdf")}, env);
  EXPECT_EQ(png.exitCode, 0) << png.err;
  EXPECT_TRUE(test::PdfIsSound(file("out/png.pdf")));
}

}  // namespace
}  // namespace tessa
