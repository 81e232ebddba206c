// tessaprint started from a command line, as a script would: a child
// process in a scratch home folder, no display.
#include <QDir>
#include <QLibraryInfo>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "support/child_process.h"
#include "support/pdf_report.h"
#include "support/sanitizer.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace tessa {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoData = TESSA_BINARY_DIR "/share/tessaprint/Demo Data";

// Splits on '\n' and strips one trailing '\r' per line, so CRLF logs compare like LF ones. getline
// yields no extra empty entry after a final newline, and empty text gives an empty vector.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// regex_match must cover the whole line, so a pattern such as "Conversion Successful" only hits a
// line holding exactly that text. Patterns that expect surrounding text must say so with ".*".
bool bHasLine(const std::vector<std::string>& lines, const std::regex& pattern) {
  for (const auto& l : lines)
    if (std::regex_match(l, pattern)) return true;
  return false;
}

// One job-file line: the cells of a to-do row, each followed by a TAB.
std::string JobLine(const std::vector<std::string>& cells) {
  // Each cell gets its own trailing TAB, so {"a", "b"} becomes "a\tb\t\r\n". The last cell is
  // therefore also followed by a TAB before the CRLF.
  std::string line;
  for (const auto& c : cells) line += c + "\t";
  return line + "\r\n";
}

// Eleven cells with "*" in the third. Every job file built here ends its task rows with this line.
std::string JobPlaceholderLine() { return JobLine({"", "", "*", "", "", "", "", "", "", "", ""}); }

// The input lands in the fifth cell and the output in the eighth. Later checks search a
// failed-tasks job for "\t" + path + "\t" because of that layout.
std::string ConversionJobLine(int task, const std::string& input, int type, const std::string& output) {
  return JobLine({"M", "FALSE^^^^^^0^*^", std::to_string(task), "C", input, std::to_string(type), "", output, "100",
                  "PDF", ""});
}

// Each test gets a scratch folder. It holds a private home, an "in" folder with three demo
// pictures plus one file that is not a picture, an empty "out" folder, and a script that records
// what the program asks to open.
class CommandLineStart : public ::testing::Test {
 protected:
  void SetUp() override {
    // "home" must exist before the child starts, because ChildEnvironment points the child's home
    // at it.
    fs::create_directories(dir_.path() / "home");
    fs::create_directories(dir_.path() / "in");
    fs::create_directories(dir_.path() / "out");
    for (const char* name : {"Sunrise.jpg", "Checkerboard.png", "Three Pages.tif"})
      fs::copy_file(kDemoData / name, dir_.path() / "in" / name);
    // Text with a .jpg name gives every test a conversion that fails on content rather than on a
    // missing file.
    test::WriteFile(dir_.path() / "in" / "broken.jpg", "this is not a picture at all");
    // Where "/?" would open the help page: a script that notes the address.
    opener_ = test::WriteFile(dir_.path() / "opener.sh", "#!/bin/sh\necho \"$1\" >> '" + file("opened.txt") + "'\n");
    // Replaces the permissions with owner read, write and execute, which makes the script
    // runnable.
    fs::permissions(opener_, fs::perms::owner_all);
  }

  std::string file(const std::string& name) const { return dir_.file(name); }
  std::string home() const { return dir_.file("home"); }

  // env is taken by value, so the caller's map is untouched. The opener entry is set last and
  // overrides any opener the caller passed.
  test::ChildResult Run(const std::vector<std::string>& args, std::map<std::string, std::string> env = {}) {
    env["TESSAPRINT_OPENER"] = opener_;
    // Every Run uses the private home, so settings and per-user data written by one test never
    // reach another.
    return test::RunChild(test::TessaprintPath(), args, test::ChildEnvironment(home(), env));
  }

  std::vector<std::string> Log(const std::string& name) { return Lines(test::ReadFile(file(name))); }

  test::TempDir dir_;
  std::string opener_;
};

// The whole log line must match a dashed header with the version in parentheses. The duration
// needs at least one digit on each side of a dot. A success must write no "Job # " line, because
// such lines are kept for failures.
TEST_F(CommandLineStart, GoodConversionMakesThePdfLogsSuccessAndExitsZero) {
  const auto r = Run({"/S", file("in/Sunrise.jpg"), "/T", file("out/Sunrise.pdf"), "/L", file("run.log")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  ASSERT_TRUE(fs::exists(file("out/Sunrise.pdf")));
  EXPECT_TRUE(test::PdfIsSound(file("out/Sunrise.pdf")));
  const auto log = Log("run.log");
  EXPECT_TRUE(bHasLine(log, std::regex("---------- tessaprint \\(v.*\\) ----------")));
  EXPECT_TRUE(bHasLine(log, std::regex("Conversion Successful")));
  EXPECT_TRUE(bHasLine(log, std::regex("Time to complete job: [0-9]+\\.[0-9]")));
  EXPECT_FALSE(bHasLine(log, std::regex("Job # .*")));
}

TEST_F(CommandLineStart, OptionsStoredByTheWindowApply) {
  // Settings written as the window would store them. They must also govern a command-line start.
  test::WriteFile(home() + "/.config/Brindlecove, Inc/Tessalumen/Vemo_SearchHistory.INI",
                  "[frmMain]\r\nbSkipProcessedFiles=TRUE\r\nbDeleteOriginalFileAfterProcessing=TRUE\r\n");
  test::WriteFile(file("out/old.pdf"), "kept");
  EXPECT_EQ(Run({"/S", file("in/Checkerboard.png"), "/T", file("out/old.pdf")}).exitCode, 0);  // skipped
  EXPECT_EQ(Run({"/S", file("in/Sunrise.jpg"), "/T", file("out/new.pdf")}).exitCode, 0);
  EXPECT_EQ(test::ReadFile(file("out/old.pdf")), "kept");
  EXPECT_TRUE(fs::exists(file("in/Checkerboard.png")));
  // The converted input is deleted because the stored option asks for it.
  EXPECT_FALSE(fs::exists(file("in/Sunrise.jpg")));
}

TEST_F(CommandLineStart, BadImageLogsItsJobLineAndExitsOne) {
  const auto r = Run({"/S", file("in/broken.jpg"), "/T", file("out/broken.pdf"), "/L", file("run.log")});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  const auto log = Log("run.log");
  // Dots in the path are escaped so they match only themselves. The line reads "Job # 1", two
  // blanks, a reason, " - " and the input path.
  EXPECT_TRUE(bHasLine(log, std::regex("Job # 1  .+ - " + std::regex_replace(file("in/broken.jpg"), std::regex("[.]"), "\\.")))) << test::ReadFile(file("run.log"));
  EXPECT_FALSE(bHasLine(log, std::regex("Conversion Successful")));
  EXPECT_TRUE(bHasLine(log, std::regex("Time to complete job: [0-9]+\\.[0-9]")));
}

TEST_F(CommandLineStart, InvalidCommandLineLogsWhyAndExitsTwo) {
  // No input at all.
  const auto r = Run({"/T", file("out/x.pdf"), "/L", file("run.log")});
  // Exit 2 marks a command line the program refuses before any conversion.
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_TRUE(bHasLine(Log("run.log"), std::regex("Missing required or invalid command line argument\\(s\\)")));
  // The bus's start-up marker counts only at the start of an argument.
  EXPECT_EQ(Run({"/S", file("in/scan-embedded.png"), "/L", file("run2.log")}).exitCode, 2);
}

TEST_F(CommandLineStart, HelpOptionOpensTheHelpPageAndWritesNoLog) {
  // /L comes before /? here, yet no log may appear: help wins over the other switches.
  const auto r = Run({"/L", file("help.log"), "/?"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(fs::exists(file("help.log")));
  // The opener may run after the program has exited. Polling until opened.txt holds a whole line
  // (echo adds the newline) avoids reading it half written.
  test::WaitUntil([&] { return test::ReadFile(file("opened.txt")).find('\n') != std::string::npos; });
  EXPECT_NE(test::ReadFile(file("opened.txt")).find("Using_the_Command_Line"), std::string::npos);
}

TEST_F(CommandLineStart, ARunLeavesNoMacroFolderWhereItWasStarted) {
  const fs::path here = dir_.path() / "here";
  fs::create_directories(here);
  const auto r = test::RunChild(test::TessaprintPath(),
                                {"/S", file("in/Sunrise.jpg"), "/T", "%MYDOCUMENTS%\\out.pdf", "/L", "%APPDATA%/run.log"},
                                test::ChildEnvironment(home()), 60, here.string());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // %MYDOCUMENTS% must expand to the Documents folder of the private home.
  EXPECT_TRUE(test::PdfIsSound(home() + "/Documents/out.pdf"));
  std::vector<std::string> macroNamed;
  for (const auto& entry : fs::recursive_directory_iterator(here))
    if (entry.path().filename().string().find('%') != std::string::npos) macroNamed.push_back(entry.path());
  EXPECT_EQ(macroNamed, std::vector<std::string>{});
}

TEST_F(CommandLineStart, DateTokenInTheLogPathNamesTheLogFile) {
  // The logs folder does not exist beforehand, so the program must create it along with the file.
  const auto r = Run({"/S", file("in/Checkerboard.png"), "/T", file("out/c.pdf"), "/L", file("logs/run-[YMD].log")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(file("logs"))) names.push_back(e.path().filename().string());
  ASSERT_EQ(names.size(), 1u);
  // After the token is replaced, the name must be "run-20" plus six digits, e.g. run-20xxxxxx.log.
  // Exactly one file is allowed, so the token must not also survive as a literal name.
  EXPECT_TRUE(std::regex_match(names[0], std::regex("run-20[0-9]{6}\\.log"))) << names[0];
}

TEST_F(CommandLineStart, JobFileRunsEveryTaskAndSucceeds) {
  // Two conversion rows, then a row that starts /bin/true, then the placeholder. The exit code
  // asserts that every row, including the program row, counts as a success.
  const std::string job = test::WriteFile(
      file("two.ZOL"), ConversionJobLine(1, file("in/Sunrise.jpg"), 2, file("out/one.pdf")) +
                           ConversionJobLine(2, file("in/Checkerboard.png"), 13, file("out/two.pdf")) +
                           JobLine({"", "0^1^30", "3", "S60", "/bin/true", "-12345678", "", "", "-12345678", "", ""}) +
                           JobPlaceholderLine());
  const auto r = Run({"/J", job, "/L", file("job.log")});
  // The started program's exit-code row is a logged success, not a failure.
  EXPECT_EQ(r.exitCode, 0) << r.err << test::ReadFile(file("job.log"));
  EXPECT_TRUE(fs::exists(file("out/one.pdf")));
  EXPECT_TRUE(fs::exists(file("out/two.pdf")));
  EXPECT_TRUE(bHasLine(Log("job.log"), std::regex("Conversion Successful")));
}

TEST_F(CommandLineStart, FailedJobWritesItsLogRowsAsAJobFile) {
  const std::string job = test::WriteFile(
      file("mixed.ZOL"), ConversionJobLine(1, file("in/Sunrise.jpg"), 2, file("out/good.pdf")) +
                             ConversionJobLine(2, file("in/broken.jpg"), 2, file("out/bad.pdf")) +
                             JobPlaceholderLine());
  // /B names where the failed rows are written back as a job file.
  const auto r = Run({"/J", job, "/L", file("job.log"), "/B", file("failed.ZOL")});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_TRUE(fs::exists(file("out/good.pdf")));
  // The second row fails and is logged with its own job number, 2.
  EXPECT_TRUE(bHasLine(Log("job.log"), std::regex("Job # 2  .+ - .*broken\\.jpg")));
  const std::string failed = test::ReadFile(file("failed.ZOL"));
  // The failed-tasks job must name the broken input so a rerun can pick it up.
  EXPECT_NE(failed.find(file("in/broken.jpg")), std::string::npos) << failed;
}

TEST_F(CommandLineStart, VerboseLinesGoToStderrWithoutADisplay) {
  // The child environment sets no display, so /V output has nowhere to go but stderr.
  const auto r = Run({"/S", file("in/Sunrise.jpg"), "/T", file("out/v.pdf"), "/V"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Conversion Successful"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Time to complete job: "), std::string::npos) << r.err;
}

TEST_F(CommandLineStart, MissingLanguageFileWarnsOnStderrEvenWithADisplay) {
  // Settings ask for a language whose file is absent from the per-user folder.
  test::WriteFile(fs::path(home()) / ".config" / "Brindlecove, Inc" / "Tessalumen" / "Vemo_SearchHistory.INI",
                  "[Language]\r\nLanguage_Code=Klingon\r\n");
  // A display is there (drawn off screen, so a box would wait for a click
  // that never comes); a script must still run through.
  const auto r = test::RunChild(test::TessaprintPath(),
                                {"/S", file("in/Sunrise.jpg"), "/T", file("out/k.pdf"), "/L", file("run.log")},
                                test::ChildEnvironment(home(), {{"DISPLAY", "elsewhere.invalid:0"},
                                                                {"QT_QPA_PLATFORM", "offscreen"},
                                                                {"TESSAPRINT_OPENER", opener_}}),
                                15);
  // The run must finish with exit 0. A modal warning on the off-screen display would block it
  // instead.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(file("out/k.pdf")));
  EXPECT_NE(r.err.find("Unable to locate Language file"), std::string::npos) << r.err;
  EXPECT_TRUE(bHasLine(Log("run.log"), std::regex("Conversion Successful")));
}

TEST_F(CommandLineStart, VerboseBoxesOnADisplayLeaveTheExitCodeToTheRun) {
  // A display drawn off screen; each box is answered at once.
  const auto env = test::ChildEnvironment(home(), {{"DISPLAY", "elsewhere.invalid:0"},
                                                   {"QT_QPA_PLATFORM", "offscreen"},
                                                   {"LD_PRELOAD", test::PreloadValue(TESSA_BOX_ANSWER)},
                                                   {"TESSAPRINT_OPENER", opener_}});
  const auto good = test::RunChild(test::TessaprintPath(), {"/S", file("in/Sunrise.jpg"), "/T", file("out/v.pdf"), "/V"},
                                   env, 30);
  EXPECT_EQ(good.exitCode, 0) << good.err;
  EXPECT_TRUE(fs::exists(file("out/v.pdf")));
  // With a display, /V shows its text in a box, so stderr must not carry the success line.
  EXPECT_EQ(good.err.find("Conversion Successful"), std::string::npos) << "shown in a box, not on stderr";
  const auto bad = test::RunChild(test::TessaprintPath(),
                                  {"/S", file("in/broken.jpg"), "/T", file("out/w.pdf"), "/V"}, env, 30);
  // Answering the boxes must not change the exit code. A failed conversion still gives 1.
  EXPECT_EQ(bad.exitCode, 1) << bad.err;
  EXPECT_NE(good.err.find("box Cancel: Cancel"), std::string::npos) << good.err;

  // A German start: Qt's own buttons are German too.
  test::WriteFile(home() + "/.config/Brindlecove, Inc/Tessalumen/Vemo_SearchHistory.INI",
                  "[Language]\r\nLanguage_Code=German\r\n");
  const auto german = test::RunChild(test::TessaprintPath(),
                                     {"/S", file("in/Sunrise.jpg"), "/T", file("out/g.pdf"), "/V"}, env, 30);
  // Qt shows German buttons only when its own German catalogue is installed. Without it the check
  // would fail for reasons outside the program, so it is guarded.
  if (QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).exists("qtbase_de.qm")) {
    EXPECT_NE(german.err.find("box Cancel: Abbrechen"), std::string::npos) << german.err;
  }
}

TEST_F(CommandLineStart, FirstStartCopiesTheDemoFoldersOnceAndStoresNoSettings) {
  // A first start in a locale that would ask for a language on a window start.
  Run({"/S", file("in/Sunrise.jpg"), "/T", file("out/a.pdf")}, {{"LC_ALL", "fr_FR.UTF-8"}});
  const fs::path data = fs::path(home()) / ".config" / "Brindlecove, Inc" / "Tessalumen";
  for (const char* sub : {"Demo Data", "Demo Conversion Jobs", "Demo Batch Files", "Languages"})
    EXPECT_TRUE(fs::is_directory(data / sub)) << sub;
  EXPECT_TRUE(fs::exists(data / "Demo Data" / "Three Pages.tif"));
  // A command-line start keeps the settings file to the location probe.
  const std::string settings = test::ReadFile(data / "Vemo_SearchHistory.INI");
  // A French locale would normally prompt for a language. A command-line start must not store a
  // Language entry.
  EXPECT_EQ(settings.find("Language"), std::string::npos) << settings;

  // The per-user folder is removed, yet the second start must not copy again. Whatever marks the
  // first start is therefore kept outside this folder.
  fs::remove_all(data);  // the whole per-user folder, the settings file with it
  Run({"/S", file("in/Sunrise.jpg"), "/T", file("out/b.pdf")});
  EXPECT_FALSE(fs::exists(data / "Demo Data")) << "copied only on the first start";
}

TEST_F(CommandLineStart, TerminalSaysWhatFailedAndHowToAsk) {
  // A plain file named "not a dir": paths below it can never be created, which forces the log and
  // failed-job writes to fail.
  test::WriteFile(file("in/not a dir"), "x");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string out, err;  // texts that stdout and stderr hold
  };
  // An empty expected text always passes, because find("") returns 0. "" in a column therefore
  // means that stream is not checked.
  const std::vector<Case> cases = {
      {{"--help"}, 0, "usage: tessaprint /S", ""},
      {{"-h"}, 0, "usage: tessaprint /S", ""},
      {{"/?"}, 0, "Using_the_Command_Line", ""},
      {{"/O"}, 2, "", "usage: tessaprint /S"},
      {{"/S", file("in/Sunrise.jpg")}, 2, "", "Missing required or invalid command line argument(s)"},
      {{"/S", file("in"), "/T", file("out/f.pdf")}, 2, "", "usage: tessaprint /S <image or mask> /T"},
      {{"/S", file("in/broken.jpg"), "/T", file("out/b.pdf")}, 1, "", "Job # 1  PDF was not created"},
      {{"/S", file("in/Sunrise.jpg"), "/T", file("out/s.pdf"), "/L", file("in/not a dir/run.log")}, 1, "",
       "Unable to write the log file"},
      {{"/S", file("in/broken.jpg"), "/T", file("out/b.pdf"), "/B", file("in/not a dir/failed.ZOL")}, 1, "",
       "Unable to write the failed-tasks job file"},
  };
  // Every case runs in the same scratch folder, so outputs of earlier cases can still be there for
  // later ones.
  for (const Case& c : cases) {
    const auto r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << c.args[0] << ": " << r.out;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args[0] << ": " << r.err;
  }
}

TEST_F(CommandLineStart, ItemsThatWouldDestroyAnInputOrAnEarlierOutputFail) {
  const std::string photo = file("in/Sunrise.jpg");
  const std::string before = test::ReadFile(photo);
  EXPECT_EQ(Run({"/S", photo, "/T", photo}).exitCode, 1);
  // With a mask on both sides, each matched file maps onto itself, so every item must fail the
  // same way.
  EXPECT_EQ(Run({"/S", file("in/*.jpg"), "/T", file("in/*.jpg")}).exitCode, 1);
  EXPECT_EQ(test::ReadFile(photo), before);

  // x.jpg, x.png and x.tif all name out/x.pdf: the first keeps it.
  fs::create_directories(file("same"));
  fs::copy_file(photo, file("same/x.jpg"));
  fs::copy_file(kDemoData / "Checkerboard.png", file("same/x.png"));
  fs::copy_file(kDemoData / "Three Pages.tif", file("same/x.tif"));
  // All three inputs map to out/x.pdf. The first one, x.jpg, writes it, and the other two must
  // fail, so the run exits 1.
  const auto r = Run({"/S", file("same/*.*"), "/T", file("out/*.pdf"), "/L", file("clash.log")});
  EXPECT_EQ(r.exitCode, 1);
  const test::PdfReport report = test::InspectPdf(file("out/x.pdf"));
  // One page holding one JPEG-encoded image shows that x.jpg's output survived and the later items
  // did not append or replace it.
  EXPECT_EQ(report.pages, 1);
  ASSERT_EQ(report.images.size(), 1u);
  EXPECT_EQ(report.images[0].encoding, "jpeg");
  EXPECT_TRUE(bHasLine(Log("clash.log"), std::regex("Job # 1  .*same output file.* - .*/same/x\\.png")));
}

TEST_F(CommandLineStart, TiffPagesAndOutputFoldersWhateverTheNamesLookLike) {
  // A TIFF without its extension is still cut into the pages /W names.
  fs::copy_file(kDemoData / "Three Pages.tif", file("in/SCAN"));
  // The name has no extension, so the content decides how it is read. /W 2 must give a one-page
  // PDF.
  EXPECT_EQ(Run({"/S", file("in/SCAN"), "/T", file("out/two.pdf"), "/W", "2"}).exitCode, 0);
  EXPECT_EQ(test::InspectPdf(file("out/two.pdf")).pages, 1);
  // A TIFF cut short is unreadable, and the TIFF reader's own words stay off stderr.
  const std::string whole = test::ReadFile(file("in/SCAN"));
  // The first half of a valid TIFF gives a file that starts right but ends early.
  test::WriteFile(file("in/cut.tif"), whole.substr(0, whole.size() / 2));
  const auto cut = Run({"/S", file("in/cut.tif"), "/T", file("out/cut.pdf")});
  EXPECT_EQ(cut.exitCode, 1);
  EXPECT_NE(cut.err.find("Invalid file format"), std::string::npos) << cut.err;
  // Only the program's own message may reach stderr, with no text from the TIFF library.
  EXPECT_EQ(cut.err.find("TIFF"), std::string::npos) << cut.err;
  EXPECT_FALSE(fs::exists(file("out/cut.pdf")));
  // A relative output folder with a slash at its end.
  fs::create_directories(file("od"));
  // The shell changes into the scratch folder first, so "in/Sunrise.jpg" and "od/" are relative
  // paths. The trailing slash makes "od/" a folder, not a file name.
  const auto r = test::RunChild("/bin/sh", {"-c", "cd " + test::ShellQuote(dir_.path().string()) + " && " +
                                                     test::ShellQuote(test::TessaprintPath()) + " /S in/Sunrise.jpg /T od/"},
                                test::ChildEnvironment(home()));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The folder must not be empty, because the program names the PDF itself.
  EXPECT_EQ(fs::directory_iterator(file("od")) == fs::directory_iterator(), false);
}

TEST_F(CommandLineStart, JobFilesWithoutTasksFailAndLogNoRawBytes) {
  test::WriteFile(file("empty.ZOL"), "");
  // A row that the checks refuse (one input into an output mask) runs nothing.
  test::WriteFile(file("refused.ZOL"), ConversionJobLine(1, file("in/Sunrise.jpg"), 2, file("out/*.pdf")));
  std::string noise;
  // Byte i is (i*37+11) % 256, e.g. 11, 48, 85. Since 37 is odd, each run of 256 values hits every
  // byte once, and 4096 bytes give 16 such runs, control bytes included.
  for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 37 + 11) % 256);
  test::WriteFile(file("noise.ZOL"), noise);
  // A JPEG given as a job file covers binary input that happens to be a real file.
  for (const std::string& job : {file("empty.ZOL"), file("noise.ZOL"), file("in/Sunrise.jpg"), file("refused.ZOL")}) {
    const auto r = Run({"/J", job, "/L", file("job.log")});
    EXPECT_EQ(r.exitCode, 1) << job;
    const std::string log = test::ReadFile(file("job.log"));
    EXPECT_EQ(log.find("Conversion Successful"), std::string::npos) << job;
    // Log bytes must be printable or CR, LF or TAB. Raw control bytes from a bad job file must not
    // be copied in.
    for (unsigned char c : log) EXPECT_TRUE(c >= 0x20 || c == '\r' || c == '\n' || c == '\t') << job << int(c);
    // The log is removed after each job so every case is checked on its own log.
    fs::remove(file("job.log"));
  }
}

TEST_F(CommandLineStart, VerboseLogListsEveryFileAndTheFailedJobOnlyTheFailures) {
  fs::copy_file(file("in/Sunrise.jpg"), file("in/a1.jpg"));  // converted before broken.jpg fails
  // *.jpg matches a1.jpg, broken.jpg and Sunrise.jpg. /Z makes the log list each of them,
  // successes included.
  Run({"/S", file("in/*.jpg"), "/T", file("out/*.pdf"), "/Z", "/L", file("z.log"), "/B", file("z.ZOL")});
  for (const std::string name : {"a1", "broken", "Sunrise"})
    EXPECT_NE(test::ReadFile(file("z.log")).find("\t" + file("in/" + name + ".jpg") + "\t"), std::string::npos);
  // regex_match covers the whole file, so the failed job must hold exactly one newline-terminated
  // line: broken.jpg's row.
  EXPECT_TRUE(std::regex_match(test::ReadFile(file("z.ZOL")), std::regex("[^\n]*/broken\\.jpg[^\n]*\n")));
}

// A mask task that fails as a whole (its folder is not there yet) goes into
// the failed-tasks job as its mask, and runs from there once it can.
TEST_F(CommandLineStart, AFailedMaskTaskGoesIntoTheFailedJobAsItsMask) {
  const std::string job = test::WriteFile(
      file("mask.ZOL"), ConversionJobLine(1, file("later/*.jpg"), 2, file("out/*.pdf")) + JobPlaceholderLine());
  // The mask's folder is missing, so the task fails before any file is listed.
  EXPECT_EQ(Run({"/J", job, "/L", file("mask.log"), "/B", file("failed.ZOL")}).exitCode, 1);
  // The row keeps the mask itself, not an expanded name, so a rerun lists the folder again.
  EXPECT_NE(test::ReadFile(file("failed.ZOL")).find("\t" + file("later/*.jpg") + "\t"), std::string::npos)
      << test::ReadFile(file("mask.log"));
  fs::create_directories(file("later"));
  fs::copy_file(file("in/Sunrise.jpg"), file("later/Sunrise.jpg"));
  // Once the folder exists, the failed job alone must convert the new file.
  EXPECT_EQ(Run({"/J", file("failed.ZOL")}).exitCode, 0);
  EXPECT_TRUE(test::PdfIsSound(file("out/Sunrise.pdf")));
}

TEST_F(CommandLineStart, ALineBreakInAFileNameStaysInsideItsLogLineAndOutOfTheFailedJob) {
  // One name holds a newline and another a backslash. Both fail as broken pictures.
  fs::copy_file(file("in/broken.jpg"), file("in/li\nne.jpg"));
  fs::copy_file(file("in/broken.jpg"), file("in/back\\slash.jpg"));  // a job file would read "\\" as "/"
  Run({"/S", file("in/*.jpg"), "/T", file("out/*.pdf"), "/L", file("nl.log"), "/B", file("nl.ZOL")});
  // A second run whose missing input has a newline in its name. Its text ends up in the same log
  // file.
  Run({"/S", file("in/mi\nssing.jpg"), "/T", file("out/m.pdf"), "/L", file("nl.log")});
  const std::string log = test::ReadFile(file("nl.log"));
  // With every CRLF removed, no '\n' may remain: each log line ends in CRLF, and a newline inside
  // a name never breaks a line.
  EXPECT_EQ(std::regex_replace(log, std::regex("\r\n"), "").find('\n'), std::string::npos) << log;
  // In the log, the newline is written as the four characters "\x0A".
  EXPECT_TRUE(bHasLine(Lines(log), std::regex("Job # 1  Left out of the failed-tasks .* - .*/li\\\\x0Ane.jpg")));
  // Names that a job file would read back differently are left out of it, which leaves one row.
  EXPECT_EQ(Lines(test::ReadFile(file("nl.ZOL"))).size(), 1u) << "broken.jpg alone";
}

TEST_F(CommandLineStart, ARerunOfTheFailedTasksAppendsWhereTheRunAppendedAndLeavesOutANameWithATab) {
  fs::copy_file(file("in/Sunrise.jpg"), file("in/a1.jpg"));
  fs::copy_file(file("in/broken.jpg"), file("in/t\tb.jpg"));
  // /+ appends every input to all.pdf, and /I sets "Combined". a1.jpg and Sunrise.jpg give two
  // pages, while broken.jpg and the tab name fail.
  Run({"/S", file("in/*.jpg"), "/T", file("all.pdf"), "/+", "/I", "Combined", "/Z", "/L", file("z.log"), "/B", file("b.ZOL")});
  // The TAB in the name is written as "\x09". The second pattern requires four tab-ended fields
  // before the field that holds the path.
  for (const char* line : {"Job # 1  PDF was not created.* - .*/t\\\\x09b\\.jpg", "([^\t]*\t){4}[^\t]*/t\\\\x09b\\.jpg\t.*"})
    EXPECT_TRUE(bHasLine(Log("z.log"), std::regex(line))) << line;
  // broken.jpg now holds a valid photo, so the failed job can succeed.
  fs::copy_file(file("in/Sunrise.jpg"), file("in/broken.jpg"), fs::copy_options::overwrite_existing);  // mended
  EXPECT_EQ(Run({"/J", file("b.ZOL")}).exitCode, 0) << test::ReadFile(file("b.ZOL"));
  const test::PdfReport pdf = test::InspectPdf(file("all.pdf"));
  // 2 pages from the first run plus 1 from the rerun make 3. That is only possible if the rerun
  // appended to all.pdf and kept its title.
  EXPECT_TRUE(pdf.checkPassed && pdf.pages == 3 && test::InfoField(pdf, "Title") == "Combined") << pdf.info;
}

TEST_F(CommandLineStart, AReasonTheProgramWordsItselfIsLoggedInTheUsersLanguage) {
  test::WriteFile(home() + "/.config/Brindlecove, Inc/Tessalumen/Vemo_SearchHistory.INI",
                  "[Language]\r\nLanguage_Code=French\r\n");
  const std::string sunrise = test::ReadFile(file("in/Sunrise.jpg"));
  // Half of a valid JPEG, so the reader reaches the end of the file before the image is complete.
  test::WriteFile(file("in/cut.jpg"), sunrise.substr(0, sunrise.size() / 2));
  const auto r = Run({"/S", file("in/cut.jpg"), "/T", file("out/cut.pdf"), "/F", "18", "/L", file("fr.log")});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  // In the French text the job number follows "n°" and a no-break space.
  EXPECT_TRUE(bHasLine(Log("fr.log"), std::regex("Travail n°\u00A0" "1  Le PDF n'a pas été créé - Format de fichier non valide "
                                                 "\\(le fichier se termine avant son image\\)\\..* - .*/cut\\.jpg")))
      << test::ReadFile(file("fr.log"));
}

// Moving the input after a good conversion fails when its folder cannot be
// made (here under a file, which holds also for root): the conversion stays
// good, and the terminal says why whether or not a log holds it.
TEST_F(CommandLineStart, AnInputThatCannotBeMovedIsToldOnStderrAndTheRunStaysGood) {
  // The move target is a folder inside a plain file, so creating it fails with "Not a directory".
  test::WriteFile(home() + "/.config/Brindlecove, Inc/Tessalumen/Vemo_SearchHistory.INI",
                  "[frmMain]\r\nbMoveOriginalFileAfterProcessing=TRUE\r\nsMoveFileToFolder=" +
                      file("in/Checkerboard.png") + "/done\r\n");
  // The same checks run without /L and with /L. stderr must carry the reason in both cases.
  for (const std::vector<std::string> log : {std::vector<std::string>{}, {"/L", file("m.log")}}) {
    std::vector<std::string> args{"/S", file("in/Sunrise.jpg"), "/T", file("out/m.pdf")};
    args.insert(args.end(), log.begin(), log.end());
    const auto r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(file("in/Sunrise.jpg")));
    EXPECT_TRUE(test::PdfIsSound(file("out/m.pdf")));
    // The log line reports success first and the failed move after it, on one line, followed by
    // the input path.
    EXPECT_TRUE(bHasLine(Lines(r.err), std::regex("Job # 1  PDF was successfully created\\..*The input could not be "
                                                  "moved to .*/done/: Not a directory.* - .*/Sunrise\\.jpg")))
        << log.size() << ": " << r.err;
  }
}

// Names read from a folder are names: no "\\" or leading dots in one takes
// an output, a page file, a mirrored folder or a moved input out of the
// folder made for it, on the command line or in a job. A moved input never
// replaces one moved before it: it takes a free name, and the log says which.
TEST_F(CommandLineStart, ListedNamesStayInTheirFoldersAndMovedInputsKeepEachOther) {
  test::WriteFile(home() + "/.config/Brindlecove, Inc/Tessalumen/Vemo_SearchHistory.INI",
                  "[frmMain]\r\nbMoveOriginalFileAfterProcessing=TRUE\r\nsMoveFileToFolder=" + file("m/done") + "\r\n");
  test::WriteFile(file("victim/thesis.pdf"), "the thesis");
  // On Linux, backslashes are ordinary characters, so each left side is a single file name in
  // x/y/in. The last one sits in a folder whose own name holds backslashes.
  const std::pair<std::string, std::string> inputs[] = {
      {"..\\..\\escaped.jpg", "Sunrise.jpg"}, {"..\\..\\..\\victim\\thesis.png", "Checkerboard.png"},
      {".\\..\\pages.tif", "Three Pages.tif"}, {"sub\\..\\..\\..\\esc/..\\deep.jpg", "Sunrise.jpg"}};
  fs::create_directories(file("x/y/in/sub\\..\\..\\..\\esc"));
  const std::string job = test::WriteFile(
      file("names.ZOL"), JobLine({"MR", "FALSE^^^^^^2^*^", "1", "C", file("x/y/in/*.*"), "-1", "",
                                  file("a/b/out/*.pdf"), "100", "PDF", ""}));
  // The same conversion is given once as switches (/R and /M 2) and once as a job row, so both
  // entry points are checked.
  const std::vector<std::string> roads[] = {{"/S", file("x/y/in/*.*"), "/T", file("a/b/out/*.pdf"), "/R", "/M", "2"},
                                            {"/J", job}};
  for (std::vector<std::string> args : roads) {
    // Inputs are copied anew on each pass, because the first pass moved them to m/done.
    for (const auto& [name, demo] : inputs) fs::copy_file(kDemoData / demo, file("x/y/in/" + name));
    args.insert(args.end(), {"/L", file("names.log")});
    EXPECT_EQ(Run(args).exitCode, 0) << args[0];
  }
  std::set<std::string> elsewhere;  // files outside the folders of the runs
  for (const auto& e : fs::recursive_directory_iterator(dir_.path())) {
    const std::string at = fs::relative(e.path(), dir_.path()).string();
    // Anything outside the scratch folders used by the runs counts as having escaped them.
    if (e.is_regular_file() && !std::regex_match(at, std::regex("(home|in|x/y/in|a/b/out|m/done)/.*")))
      elsewhere.insert(at);
  }
  // Only the files this test wrote itself may lie elsewhere. An output or moved input that escaped
  // its folder would add a name.
  EXPECT_EQ(elsewhere, (std::set<std::string>{"names.ZOL", "names.log", "opener.sh", "victim/thesis.pdf"}));
  EXPECT_EQ(test::ReadFile(file("victim/thesis.pdf")), "the thesis");
  const std::string log = test::ReadFile(file("names.log"));
  // deep.jpg is moved on both passes. The second move finds the first one's file and takes "deep
  // (2).jpg" instead.
  EXPECT_NE(log.find("moved to: " + file("m/done/sub\\..\\..\\..\\esc/..\\deep (2).jpg")), std::string::npos) << log;
}

// A listed name ending in a blank, or in a folder that does, is the file acted
// on: its neighbour is neither deleted nor moved, no folder without the blank
// is made, and the failed-tasks job, read as typed, leaves it out.
TEST_F(CommandLineStart, ListedNamesEndingInABlankAreTheFilesActedOn) {
  // The first pass deletes inputs after conversion. The second moves them to a folder written in
  // quotes with blanks around it. The file checks use plain m/, so the stored value is trimmed.
  for (const std::string& moveTo : {std::string(), file("m")}) {
    test::WriteFile(home() + "/.config/Brindlecove, Inc/Tessalumen/Vemo_SearchHistory.INI",
                    "[frmMain]\r\n" + (moveTo.empty() ? "bDeleteOriginalFileAfterProcessing=TRUE"
                                                      : "bMoveOriginalFileAfterProcessing=TRUE\r\nsMoveFileToFolder=\" " + moveTo + " \""));
    fs::create_directories(file("b/sub "));
    // "x.png " and "x.png" are neighbours that differ only by a trailing blank.
    for (const char* name : {"x.png ", "x.png", "sub /z.png "}) fs::copy_file(kDemoData / "Checkerboard.png", file("b/") + name);
    test::WriteFile(file("b/bad.png "), "not a picture");
    // "*.png?" needs one character after ".png", so "x.png" itself never matches. bad.png fails,
    // which makes the run exit 1.
    EXPECT_EQ(Run({"/S", file("b/*.png?"), "/T", file("o/*.pdf"), "/R", "/B", file("failed.ZOL")}).exitCode, 1);
    // The neighbour without the blank stays, and no output folder named without the blank is
    // created.
    EXPECT_TRUE(fs::exists(file("b/x.png")) && !fs::exists(file("o/sub"))) << moveTo;
    for (const char* converted : {"x.png ", "sub /z.png "}) {
      EXPECT_FALSE(fs::exists(file("b/") + converted)) << converted;
      // The m folder is never removed, so only the move pass may put converted files there.
      EXPECT_EQ(fs::exists(file("m/") + converted), !moveTo.empty()) << converted;
    }
    // A name ending in a blank could read back differently from a job file, so the failed row is
    // left out.
    EXPECT_EQ(test::ReadFile(file("failed.ZOL")).find("bad.png"), std::string::npos);
    fs::remove_all(file("b"));
    fs::remove_all(file("o"));
  }
}

// Without /+ a run replaces its output, whatever type it names and whatever
// the input's name says: a TIFF run again gives its pages once.
TEST_F(CommandLineStart, RunAgainWithoutAppendReplacesTheOutput) {
  const std::string tif = file("in/Three Pages.tif");
  // TIFF content under a .jpg name. The content, not the extension, decides the type.
  fs::copy_file(tif, file("in/scan.jpg"));
  fs::copy_file(tif, file("in/scan?.tif"));  // a "?" in a listed name is part of it
  // Each case gives the output to check after two identical runs. "scan?.tif" is matched as a
  // literal name here.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"/S", file("in/*.tif"), "/T", file("out/each/*.pdf")}, file("out/each/Three Pages.pdf")},
      {{"/S", file("in/scan?.tif"), "/T", file("out/q/*.pdf")}, file("out/q/scan?.pdf")},
      {{"/S", tif, "/T", file("out/f2.pdf"), "/F", "2"}, file("out/f2.pdf")},
      {{"/S", file("in/scan.jpg"), "/T", file("out/named.pdf")}, file("out/named.pdf")},
      {{"/S", tif, "/T", file("out/auto.pdf"), "/F", "-1"}, file("out/auto.pdf")},
      {{"/S", tif, "/T", file("out/f18.pdf"), "/F", "18"}, file("out/f18.pdf")}};
  for (const auto& [args, pdf] : cases) {
    for (int run = 0; run < 2; ++run) EXPECT_EQ(Run(args).exitCode, 0) << pdf;
    // Three pages after two runs shows that the second run replaced the output instead of
    // appending.
    EXPECT_EQ(test::InspectPdf(pdf).pages, 3) << pdf;
  }
}

// No folder named by a wildcard; a program ending inside its wait reports
// it; failed-tasks rows that would read back as other files are left out.
TEST_F(CommandLineStart, RunsActOnWhatTheUserNamed) {
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"/S", file("in/*.png"), "/T", file("docs*/*.pdf")}, 2}, {{"/S", file("in/*.png"), "/T", file("o8/*.pdf/")}, 2},
      {{"/S", file("in/*.png"), "/T", file("o11/*")}, 0},       {{"/S", "/bin/sleep", "/T", "1", "/P", "60"}, 0},
      {{"/S", "/bin/true", "/T", "x", "/P", "60", "/E", "0^0^5"}, 0}};
  for (const auto& [args, code] : cases) EXPECT_EQ(Run(args).exitCode, code) << args[3];
  // Every name under the scratch folder is checked, so no run may create a folder or file named
  // after a wildcard.
  for (const auto& e : fs::recursive_directory_iterator(dir_.path())) EXPECT_EQ(e.path().filename().string().find_first_of("*?"), std::string::npos);
  EXPECT_TRUE(test::PdfIsSound(file("o11/Checkerboard.pdf")));
  // A name with '?' and a name of raw high bytes both fail as pictures. Neither would read back as
  // itself from a job file.
  for (const char* name : {"q?.jpg", "\xff\xfe.jpg"}) fs::copy_file(file("in/broken.jpg"), file("in/") + name);
  Run({"/S", file("in/*.jpg"), "/T", file("out/*.pdf"), "/L", file("q.log"), "/B", file("q.ZOL")});
  EXPECT_EQ(Lines(test::ReadFile(file("q.ZOL"))).size(), 1u) << "broken.jpg alone";
  const auto log = Log("q.log");
  // The two odd names each get a "Left out" line, so exactly two are expected.
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const auto& l) { return l.find("Left out") != std::string::npos; }), 2);
}

// A failed move and a file-size limit (as a full disk) give the system's
// reason; the appended PDF stays and no empty log is left.
TEST_F(CommandLineStart, FailuresSayWhy) {
  test::WriteFile(file("blocker"), "a file, not a folder");
  test::WriteFile(home() + "/.config/Brindlecove, Inc/Tessalumen/Vemo_SearchHistory.INI",
                  "[frmMain]\r\nbMoveOriginalFileAfterProcessing=TRUE\r\nsMoveFileToFolder=" + file("blocker/in") + "\r\n");
  EXPECT_EQ(Run({"/S", file("in/Sunrise.jpg"), "/T", file("out/old.pdf"), "/L", file("m.log")}).exitCode, 0);
  // The move fails, but the conversion's exit code stays 0 and the log gives the system's reason.
  EXPECT_NE(test::ReadFile(file("m.log")).find("blocker/in/: Not a directory"), std::string::npos);
  const std::string old = test::ReadFile(file("out/old.pdf"));
  for (const auto& [output, more, reason] : {std::tuple{file("out/new.pdf"), file("r.log"), "r.log (File too large)"},
                                             std::tuple{file("out/old.pdf"), std::string("/+"), "(File too large)"}}) {
    // XFSZ is ignored, so the zero file-size limit makes writes fail with "File too large" instead
    // of killing the process. "| cat" makes stdout a pipe, and "$0" is the program path passed
    // after the script.
    const std::string out = test::RunChild("/bin/sh", {"-c", "{ (trap '' XFSZ; ulimit -f 0; exec \"$0\" /S \"$1\" /T \"$2\" "
                                                             "/L \"$3\" 2>&1); echo \"exit $?\"; } | cat",
                                                       test::TessaprintPath(), file("in/Sunrise.jpg"), output, more},
                                           test::ChildEnvironment(home())).out;
    // The first row expects the reason to name r.log. The second row passes "/+" as its fourth
    // argument and only needs the system's reason.
    EXPECT_TRUE(out.find(reason) != std::string::npos && out.ends_with("exit 1\n")) << out;
  }
  // A failed write must leave no empty log and no partial new PDF behind, and the earlier PDF must
  // stay byte-identical.
  EXPECT_FALSE(fs::exists(file("r.log")) || fs::exists(file("out/new.pdf")));
  EXPECT_EQ(test::ReadFile(file("out/old.pdf")), old);
}

// An output that cannot take the page is named for what it is: a damaged
// PDF with the reader's reason, an encrypted one, a full disk (a tmpfs of
// one page in a mount namespace of its own). Only the run's own text goes
// to stderr, and the file stays as it was.
TEST_F(CommandLineStart, RefusedOutputsNameTheirCause) {
  const std::string source = file("in/Sunrise.jpg"), old = file("out/old.pdf");
  ASSERT_EQ(Run({"/S", source, "/T", old}).exitCode, 0);
  std::string damaged = test::ReadFile(old);
  // Overwrites the two characters after the first '<' of "<</Contents", which breaks the page
  // dictionary's syntax.
  damaged.replace(damaged.find("<</Contents") + 1, 2, "@@");
  test::WriteFile(file("out/damaged.pdf"), damaged);
  // qpdf encrypts with an empty user password, an owner password and a 256-bit key.
  ASSERT_EQ(test::RunCommand("qpdf --encrypt '' owner 256 -- " + old + " " + file("out/encrypted.pdf")).exitCode, 0);
  for (const auto& [name, text] : {std::pair{"damaged.pdf", "The output file is a damaged PDF (object 4 0, offset "},
                                   std::pair{"encrypted.pdf", "The output file is an encrypted PDF."}}) {
    const std::string before = test::ReadFile(file("out/") + name);
    const test::ChildResult run = Run({"/S", source, "/T", file("out/") + name, "/+"});
    EXPECT_EQ(run.exitCode, 1) << name;
    EXPECT_NE(run.err.find(std::string("PDF was not created - ") + text), std::string::npos) << run.err;
    // Only the program's own text may reach stderr, with no warnings from the PDF library.
    EXPECT_EQ(run.err.find("WARNING"), std::string::npos) << run.err;
    EXPECT_TRUE(test::ReadFile(file("out/") + name) == before) << name;
  }
  fs::create_directories(file("full"));
  // unshare -m gives the shell its own mount namespace, so the 4096-byte tmpfs never shows
  // outside. The old PDF is copied in, and the append must run out of space.
  const test::ChildResult full = test::RunChild(
      "/usr/bin/unshare", {"-m", "/bin/sh", "-c", "mount -t tmpfs -o size=4096 tmpfs \"$1\" && cp \"$2\" \"$1\" && "
                           "\"$0\" /S \"$3\" /T \"$1/old.pdf\" /+; echo \"exit $?\"; cmp \"$2\" \"$1/old.pdf\" && echo kept",
                           test::TessaprintPath(), file("full"), old, source},
      test::ChildEnvironment(home()));
  EXPECT_NE(full.err.find("PDF was not created - The disk of the output file is full (No space left on device)."),
            std::string::npos) << full.out << full.err;
  EXPECT_EQ(full.err.find("read only"), std::string::npos) << full.err;
  // "exit 1" comes from the program, and "kept" is printed only when cmp finds old.pdf unchanged.
  EXPECT_TRUE(full.out.ends_with("exit 1\nkept\n")) << full.out << full.err;
}
}  // namespace
}  // namespace tessa
