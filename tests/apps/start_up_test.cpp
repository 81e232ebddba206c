// What a tessaprint start costs: the libraries each road maps (seen through
// the dynamic loader's own report) and how often a command-line run reads
// the settings file (seen through inotify on its folder).
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>

#include "support/child_process.h"
#include "support/pdf_report.h"
#include "support/sanitizer.h"
#include "support/temp_dir.h"

namespace tessa {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoData = TESSA_BINARY_DIR "/share/tessaprint/Demo Data";

class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(settingsFolder());
    fs::copy_file(kDemoData / "Checkerboard.png", dir_.path() / "in.png");
    fs::copy_file(kDemoData / "Rings.gif", dir_.path() / "in.gif");
    fs::copy_file(kDemoData / "Three Pages.tif", dir_.path() / "in.tif");
  }
  std::string file(const std::string& name) const { return dir_.file(name); }
  fs::path settingsFolder() const { return dir_.path() / "home/.config/Brindlecove, Inc/Tessalumen"; }

  test::ChildResult Run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
    return test::RunChild(test::TessaprintPath(), args, test::ChildEnvironment(file("home"), env));
  }

  test::TempDir dir_;
};

TEST_F(StartUp, OnlyTheRoadsThatNeedThemMapTheCoreOrQt) {
  // An existing PDF with object streams and a cross-reference stream, as
  // qpdf writes it, to append to.
  const std::string model = file("model.pdf");
  const auto env = test::ChildEnvironment(file("home"));
  ASSERT_EQ(test::RunChild("/usr/bin/img2pdf", {file("in.png"), "-o", file("plain.pdf")}, env).exitCode, 0);
  ASSERT_EQ(test::RunChild("/usr/bin/qpdf", {"--object-streams=generate", file("plain.pdf"), model}, env).exitCode, 0);
  ASSERT_EQ(test::RunChild("/usr/bin/convert", {file("in.png"), "-monochrome", "-compress", "Group4", file("fax.tif")}, env).exitCode, 0);
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    bool bCore;
    bool bDecoder;  // a PNG goes into the PDF as it is, a GIF or TIFF is decoded apart
    bool bQpdf;     // only a PDF whose end alone does not do is read through it
  };
  const std::vector<Case> cases = {
      {{"--help"}, 0, false, false, false},
      {{"/S", file("in.png"), "/T", file("out.pdf")}, 0, true, false, false},
      {{"/S", file("in.png"), "/T", file("out.pdf"), "/+"}, 0, true, false, false},
      {{"/T", file("nothing.pdf")}, 2, true, false, false},
      {{"/S", file("in.gif"), "/T", file("gif.pdf")}, 0, true, true, false},
      {{"/S", file("in.tif"), "/T", file("tif.pdf")}, 0, true, true, false},
      // A TIFF of fax pages, each in one strip, is read by the program itself.
      {{"/S", file("fax.tif"), "/T", file("fax.pdf")}, 0, true, false, false},
      {{"/S", file("in.png"), "/T", model, "/+"}, 0, true, false, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path folder = dir_.path() / ("loader" + std::to_string(++n));
    fs::create_directories(folder);
    const auto r = Run(c.args, {{"LD_DEBUG", "files"}, {"LD_DEBUG_OUTPUT", (folder / "report").string()}});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << r.err;
    // Every library the dynamic loader mapped, as its report names them: one
    // report for the program, one for the decoding process when it started.
    std::string program, decoder;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string report = test::ReadFile(entry.path());
      (report.find("tessaprint-decode") != std::string::npos ? decoder : program) += report;
    }
    // A library loaded by its path is reported by it.
    const auto maps = [](const std::string& report, const std::string& library) {
      for (size_t at = report.find("file="); at != std::string::npos; at = report.find("file=", at + 5)) {
        const size_t end = report.find_first_of(" \t\n", at), start = report.rfind('/', end);
        if (report.compare(start == std::string::npos || start < at ? at + 5 : start + 1, library.size(), library) == 0)
          return true;
      }
      return false;
    };
    const std::string label = c.args[0] + " " + c.args.back();
    EXPECT_TRUE(maps(program, "libc.so")) << "no loader report for " << label;
    EXPECT_EQ(maps(program, "libtessaprint_core.so"), c.bCore) << label;
    EXPECT_FALSE(maps(program, "libQt6")) << label;
    // The image libraries live in the decoding process alone.
    EXPECT_FALSE(maps(program, "libfreeimage")) << label;
    EXPECT_FALSE(maps(program, "libtiff")) << label;
    EXPECT_EQ(maps(decoder, "libfreeimage"), c.bDecoder) << label;
    EXPECT_EQ(maps(decoder, "libtiff"), c.bDecoder) << label;
    EXPECT_EQ(maps(program, "libqpdf"), c.bQpdf) << label;
    // Loaded by its path beside the private libraries.
    EXPECT_EQ(program.find("/libtessaprint_pdfmodel.so") != std::string::npos, c.bQpdf) << label;
  }
  for (const char* pdf : {"gif.pdf", "tif.pdf", "fax.pdf"}) EXPECT_TRUE(test::PdfIsSound(file(pdf))) << pdf;
  for (const std::string& pdf : {file("out.pdf"), model}) {
    const test::PdfReport appended = test::InspectPdf(pdf);
    EXPECT_TRUE(appended.checkPassed) << pdf;
    EXPECT_EQ(appended.pages, 2) << pdf;
  }
}

TEST_F(StartUp, TheCoreAndTheWindowModuleLoadFromBesideTheProgramNotTheSearchPath) {
  // Decoys where LD_LIBRARY_PATH sends the loader first; a verbose run on a display loads both.
  const fs::path decoys = dir_.path() / "decoys";
  fs::create_directories(decoys);
  for (const char* name : {"libtessaprint_core.so", "libtessaprint_window.so"})
    test::WriteFile(decoys / name, "not a library");
  const auto r = Run({"/S", file("in.png"), "/T", file("out.pdf"), "/V"},
                     {{"LD_LIBRARY_PATH", decoys.string()}, {"DISPLAY", "elsewhere.invalid:0"},
                      {"QT_QPA_PLATFORM", "offscreen"}, {"LD_PRELOAD", test::PreloadValue(TESSA_BOX_ANSWER)},
                      {"TESSAPRINT_OPENER", "/bin/true"}});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("box Cancel"), std::string::npos) << r.err;
  EXPECT_TRUE(test::PdfIsSound(file("out.pdf")));
}

TEST_F(StartUp, ACommandLineRunReadsTheSettingsFileOnce) {
  const std::string name = "Vemo_SearchHistory.INI";
  test::WriteFile(settingsFolder() / name, "[frmMain]\nbSkipProcessedFiles=FALSE\n[Language]\nLanguage=English\n");
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // Opens are watched too, so that no two reads in a row make events that
  // inotify would merge into one.
  ASSERT_GE(inotify_add_watch(watch, settingsFolder().c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0);
  EXPECT_EQ(Run({"/S", file("in.png"), "/T", file("out.pdf")}).exitCode, 0);
  int reads = 0;
  alignas(inotify_event) char buffer[64 * 1024];
  for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;)
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if ((event->mask & IN_CLOSE_NOWRITE) && event->len > 0 && name == event->name) ++reads;
      at += sizeof(inotify_event) + event->len;
    }
  close(watch);
  EXPECT_EQ(reads, 1);
}

}  // namespace
}  // namespace tessa
