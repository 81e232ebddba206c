// A decoder (tessaprint-decode) that hangs, writes past its memory or crashes costs
// the one file it was decoding; the run goes on, bounded in time, and a stop signal
// is not kept waiting. A missing private part is an ordinary failure of the files
// that need it. The hostile files fail inside FreeImage.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "support/child_process.h"
#include "support/hostile_images.h"
#include "support/pdf_report.h"
#include "support/sanitizer.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace tessa {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoData = TESSA_BINARY_DIR "/share/tessaprint/Demo Data";

class DecoderFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"in", "out", "home"}) fs::create_directories(dir_.path() / folder);
  }
  std::string file(const std::string& name) const { return dir_.file(name); }
  std::vector<std::string> Env(const std::map<std::string, std::string>& overrides = {}) const {
    return test::ChildEnvironment(file("home"), overrides);
  }

  test::TempDir dir_;
};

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
  // The hanging file costs its bound once (the retry with the type detected is answered).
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
  // The ICO writes past a FreeImage block: only the C library's allocator notices
  // (see HeapOverrunsAbort); what the file gives otherwise is not known.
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
  test::WaitUntil([&] {
    std::istringstream pids(test::RunCommand("pgrep -P " + std::to_string(pid) + " '^tessaprint-deco'").output);
    for (pid_t decoder = 0; pids >> decoder;) decoders.push_back(decoder);
    return !decoders.empty();
  });
  ASSERT_FALSE(decoders.empty());
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  EXPECT_EQ(test::WaitForChild(pid, 10000), 128 + SIGTERM);
  EXPECT_NE(test::ReadFile(file("err.txt")).find("the image decoder was stopped by signal 15"), std::string::npos);
  // The decoder went with the run.
  for (pid_t decoder : decoders) EXPECT_FALSE(fs::exists("/proc/" + std::to_string(decoder) + "/stat")) << decoder;
}

// A page larger than the decoding process's memory share is refused before it is
// decoded, naming the share; the same page decodes under the usual bound.
TEST_F(DecoderFaults, APageLargerThanTheDecodersMemoryIsRefused) {
  // 4000 x 4000 RGBA pixels, every one the same: 61 MB decoded, a small file.
  const std::vector<std::string> convert = {"-size", "4000x4000", "xc:#804020", "PNG32:" + file("in/large.png")};
  ASSERT_EQ(test::RunChild("/usr/bin/convert", convert, Env()).exitCode, 0);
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

// A copy of the program and its private libraries (found first through the library
// path) without the decoder and the PDF model module.
TEST_F(DecoderFaults, AMissingPrivatePartIsAnOrdinaryFailureOfTheFilesThatNeedIt) {
  const fs::path bin = dir_.path() / "tree/bin", lib = dir_.path() / "tree/lib";
  for (const fs::path& folder : {bin, lib}) fs::create_directories(folder);
  fs::copy_file(test::TessaprintPath(), bin / "tessaprint");
  for (const auto& entry : fs::directory_iterator(TESSA_BINARY_DIR "/lib")) {
    const std::string name = entry.path().filename();
    if (name == "tessaprint-decode" || name == "libtessaprint_pdfmodel.so") continue;  // gone
    if (name.ends_with(".so")) fs::copy_file(entry.path(), lib / name);
  }
  const auto env = Env({{"LD_LIBRARY_PATH", lib.string()}});
  fs::copy_file(kDemoData / "Checkerboard.png", file("in/in.png"));
  fs::copy_file(kDemoData / "Rings.gif", file("in/in.gif"));
  // Appending to a PDF with object streams needs the PDF model module.
  ASSERT_EQ(test::RunChild("/usr/bin/img2pdf", {file("in/in.png"), "-o", file("plain.pdf")}, env).exitCode, 0);
  const std::vector<std::string> qpdf = {"--object-streams=generate", file("plain.pdf"), file("out/model.pdf")};
  ASSERT_EQ(test::RunChild("/usr/bin/qpdf", qpdf, env).exitCode, 0);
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
