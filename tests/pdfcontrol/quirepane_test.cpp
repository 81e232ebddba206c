/*
 * Runs the Quirepane control's entry point and properties against a temporary folder from
 * ConvertFixture. The Convert cases check the source before the destination, apply "*" and "?" as
 * wildcards while brackets match literally, return a code for a mismatched or unreadable image,
 * and never leave an output file when they fail. The property cases cover one store per thread,
 * change notices under persistence names, a property bag that leaves defaults out, and the
 * about-box hook. A last case inspects the built shared library's exported functions and needed
 * libraries.
 */
#include "pdfcontrol/quirepane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "convert_fixture.h"
#include "support/temp_dir.h"

namespace quirepane::test {
namespace {

using tessa::test::ReadFile;
using tessa::test::RunCommand;
using tessa::test::ShellQuote;
using tessa::test::WriteFile;

using ControlEntry = ConvertFixture;

TEST_F(ControlEntry, MissingSourceComesBeforeMissingDestination) {
  // Both paths are empty, yet the result is NoInput rather than NoOutput, so the source is judged
  // first.
  EXPECT_EQ(Convert("", ""), CR_Failure_NoInput);
  EXPECT_EQ(Convert(File("absent.png"), File("out.pdf")), CR_Failure_NoInput);
  std::filesystem::create_directories(File("folder"));
  // A directory is not a usable source even though it exists.
  EXPECT_EQ(Convert(File("folder"), File("out.pdf")), CR_Failure_NoInput);
  EXPECT_FALSE(std::filesystem::exists(File("out.pdf")));
}

TEST_F(ControlEntry, EmptyDestinationWritesNothing) {
  const std::string png = MakeImage(File("a.png"), FIF_PNG, 20, 10);
  EXPECT_EQ(Convert(png, ""), CR_Failure_NoOutput);
  // Two entries, a.png and tmp, show that no output file was created.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 2);  // a.png and tmp
}

TEST_F(ControlEntry, WildcardThatMatchesAFilePassesTheInputCheck) {
  MakeImage(File("scan.png"), FIF_PNG, 20, 10);
  // The conversion itself cannot read a mask, but the input check lets it by.
  EXPECT_NE(Convert(File("sc*.png"), File("out.pdf")), CR_Failure_NoInput);
  // "zz*.png" matches no file in the folder, so the input check itself fails.
  EXPECT_EQ(Convert(File("zz*.png"), File("out.pdf")), CR_Failure_NoInput);
}

TEST_F(ControlEntry, BracketsInANameAreNotAPattern) {
  // Only "*" and "?" are wildcards; a file named with brackets is itself.
  const std::string png = MakeImage(File("scan [1].png"), FIF_PNG, 20, 10);
  EXPECT_EQ(Convert(png, File("out.pdf")), CR_Success);
  MakeImage(File("x.png"), FIF_PNG, 20, 10);
  // "[x].png" is taken literally, so x.png beside it does not satisfy it.
  EXPECT_EQ(Convert(File("[x].png"), File("out.pdf")), CR_Failure_NoInput);
  // The brackets stay literal while "*" still matches "scan [1].png".
  EXPECT_NE(Convert(File("scan [1]*"), File("out.pdf")), CR_Failure_NoInput);
}

TEST_F(ControlEntry, TypeMismatchGivesFiveAndWritesNothing) {
  const std::string png = MakeImage(File("a.png"), FIF_PNG, 20, 10);
  // A forced type that disagrees with the file's content gives InvalidImageType, and the same file
  // passes once the type agrees.
  EXPECT_EQ(Convert(png, File("out.pdf"), FT_JPEG), CR_Failure_InvalidImageType);
  EXPECT_FALSE(std::filesystem::exists(File("out.pdf")));
  EXPECT_EQ(Convert(png, File("out.pdf"), FT_PNG), CR_Success);
}

TEST_F(ControlEntry, UnreadableImageGivesFive) {
  const std::string junk = WriteFile(File("junk.png"), "this is not an image at all");
  EXPECT_EQ(Convert(junk, File("out.pdf")), CR_Failure_InvalidImageType);
  EXPECT_FALSE(std::filesystem::exists(File("out.pdf")));
}

TEST(ControlProperties, StoreIsSharedOnAThreadAndSeparateAcrossThreads) {
  Quirepane first, second;
  first.SetPDFTitle("Shared title");
  // The title set through one instance shows on another instance on the same thread.
  EXPECT_EQ(second.PDFTitle(), "Shared title");
  std::string seen = "unset";
  std::thread other([&seen] { seen = Quirepane().PDFTitle(); });
  other.join();
  // A fresh thread starts with an empty store, not the title set here.
  EXPECT_EQ(seen, "");
}

TEST(ControlProperties, SettersNotifyWithPersistenceNames) {
  Quirepane control;
  std::vector<std::string> names;
  control.PropertyChanged = [&names](const std::string& name) { names.push_back(name); };
  control.SetSourceFile("a");
  control.SetDestinationFile("b");
  control.SetFileType(FT_PNG);
  control.SetAppendToExisting(true);
  control.SetPDFAuthor("x");
  control.SetPDFTitle("x");
  control.SetPDFSubject("x");
  control.SetPDFKeyword("x");
  control.SetPDFCreator("x");
  // One notice comes per setter, in call order, and the PDF fields use underscore names.
  EXPECT_EQ(names, (std::vector<std::string>{"SourceFile", "DestinationFile", "FileType", "AppendToExisting", "PDF_Author",
                                             "PDF_Title", "PDF_Subject", "PDF_Keyword", "PDF_Creator"}));
}

TEST(ControlProperties, PropertyBagLeavesOutDefaultsAndRestoresThem) {
  Quirepane control;
  control.ReadProperties({});
  EXPECT_EQ(control.FileType(), FT_AUTO);
  EXPECT_FALSE(control.AppendToExisting());
  PropertyBag bag{{"stale", "kept"}};
  control.WriteProperties(bag);
  // Defaults add no keys, and a foreign key is kept, so WriteProperties only adds or overwrites
  // entries.
  EXPECT_EQ(bag, (PropertyBag{{"stale", "kept"}}));

  control.SetFileType(FT_TIFF);
  control.SetAppendToExisting(true);
  control.SetPDFKeyword("k");
  control.WriteProperties(bag);
  // The file type is written as its number and the flag as "True".
  EXPECT_EQ(bag["FileType"], "18");
  EXPECT_EQ(bag["AppendToExisting"], "True");
  EXPECT_EQ(bag["PDF_Keyword"], "k");
  // Reading the empty bag first resets to defaults, so the next read must restore every value from
  // the bag itself.
  control.ReadProperties({});
  control.ReadProperties(bag);
  EXPECT_EQ(control.FileType(), FT_TIFF);
  EXPECT_TRUE(control.AppendToExisting());
  EXPECT_EQ(control.PDFKeyword(), "k");
}

TEST(ControlProperties, AboutBoxGoesThroughTheInstalledHandler) {
  Quirepane control;
  control.ShowAboutBox();  // no window side: nothing happens
  int shown = 0;
  control.AboutBoxHandler = [&shown] { ++shown; };
  control.ShowAboutBox();
  EXPECT_EQ(shown, 1);
  // The expected text holds two spaces.
  EXPECT_EQ(AboutBoxVersion(), "Quirepane  v1.0.0");
}

// The shared library shows what the engine, the window side and the
// programs call, and keeps its helpers to itself.
TEST(ControlLibrary, ShowsItsInterfaceOnly) {
  // nm -D lists the dynamic symbols demangled, and grep ' T ' keeps the defined functions.
  const std::string shown =
      RunCommand("nm -D --defined-only -C " + ShellQuote(TESSA_BINARY_DIR "/lib/libquirepane.so") + " | grep ' T '").output;
  // The whole interface must come to at most 40 exported functions.
  EXPECT_LE(std::count(shown.begin(), shown.end(), '\n'), 40) << shown;
  for (const char* used : {"Quirepane::Convert()", "AskDecoder(", "TakeTiffMessages", "bTiffPageChainIntact("})
    EXPECT_NE(shown.find(used), std::string::npos) << used;
  for (const char* helper : {"PrivatePartPath", "EncodeSamples", "PDFWriter", "ReadStreamObject"})
    EXPECT_EQ(shown.find(helper), std::string::npos) << helper;
  // It maps no image or PDF library of another project: they live in its
  // private parts (the decoding process, the PDF model module).
  const std::string needed = RunCommand("objdump -p " + ShellQuote(TESSA_BINARY_DIR "/lib/libquirepane.so")).output;
  // objdump -p prints the NEEDED entries, and none of these libraries may appear there.
  for (const char* library : {"libfreeimage", "libtiff", "libqpdf"})
    EXPECT_EQ(needed.find(library), std::string::npos) << library;
}

}  // namespace
}  // namespace quirepane::test
