// tessaprint runs that meet each other or end early: several runs writing
// into one PDF at once, runs stopped by a signal, and the work files a
// killed run left behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <tuple>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <set>

#include "support/child_process.h"
#include "platform/output_lock.h"
#include "platform/temp_file_claim.h"
#include "support/pdf_report.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace tessa {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoData = TESSA_BINARY_DIR "/share/tessaprint/Demo Data";

class SharedOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"home", "in", "out", "tmp"}) fs::create_directories(dir_.path() / folder);
    fs::copy_file(kDemoData / "Sunrise.jpg", file("in/Sunrise.jpg"));
    env_ = test::ChildEnvironment(file("home"), {{"TMPDIR", file("tmp")}});
  }
  std::string file(const std::string& name) const { return dir_.file(name); }

  pid_t Spawn(const std::vector<std::string>& args) { return test::SpawnChild(test::TessaprintPath(), args, env_); }
  int Run(const std::vector<std::string>& args) { return test::RunChild(test::TessaprintPath(), args, env_).exitCode; }

  // A PDF of two pages at path.
  void MakeTwoPagePdf(const std::string& path) {
    ASSERT_EQ(Run({"/S", file("in/Sunrise.jpg"), "/T", path}), 0);
    ASSERT_EQ(Run({"/S", file("in/Sunrise.jpg"), "/T", path, "/+"}), 0);
  }

  // Runs tessaprint with args, killed by the system once it writes a file
  // past limit bytes.
  test::ChildResult RunUpTo(uintmax_t limit, const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--fsize=" + std::to_string(limit), test::TessaprintPath()};
    all.insert(all.end(), args.begin(), args.end());
    return test::RunChild("/usr/bin/prlimit", all, env_);
  }

  // A second user can act here: root, turned by setpriv into nobody (65534).
  static bool SecondUserAtHand() { return ::geteuid() == 0 && ::access("/usr/bin/setpriv", X_OK) == 0; }

  // Runs a shell command line as the user nobody; true when it succeeded.
  static bool AsNobody(const std::string& commandLine) {
    const std::string setpriv = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups sh -c ";
    return test::RunCommand(setpriv + test::ShellQuote(commandLine)).exitCode == 0;
  }

  // A sticky folder every user may write (mode 1777, as /tmp). It lies in
  // /tmp itself, not under TMPDIR, which may be a folder only we can enter.
  std::string SharedFolder(const std::string& name) {
    fs::permissions(sharedRoot_.path(), fs::perms(0755));
    const std::string folder = sharedRoot_.file(name);
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 01777);
    return folder;
  }

  // The user's private journal folder when TMPDIR is tmp.
  static std::string JournalFolder(const std::string& tmp) { return tmp + "/tessaprint-" + std::to_string(::geteuid()); }

  // Every name in folder that is not one of keep.
  std::vector<std::string> Others(const std::string& folder, const std::set<std::string>& keep) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
      if (!keep.count(e.path().filename().string())) names.push_back(e.path().filename().string());
    return names;
  }

  test::TempDir dir_;
  test::TempDir sharedRoot_{fs::path("/tmp")};
  std::vector<std::string> env_;
};

TEST_F(SharedOutputs, RunsAppendingToOnePdfAtOnceLoseNoPage) {
  fs::create_directories(file("many"));
  for (int i = 0; i < 200; ++i) fs::copy_file(file("in/Sunrise.jpg"), file("many/p" + std::to_string(i) + ".jpg"));
  MakeTwoPagePdf(file("out/t.pdf"));
  MakeTwoPagePdf(file("out/u.pdf"));

  std::vector<pid_t> runs;
  for (int k = 0; k < 2; ++k) runs.push_back(Spawn({"/S", file("many/*.jpg"), "/T", file("out/t.pdf"), "/F", "2", "/+"}));
  for (int k = 0; k < 20; ++k) runs.push_back(Spawn({"/S", file("in/Sunrise.jpg"), "/T", file("out/u.pdf"), "/+"}));
  for (pid_t pid : runs) EXPECT_EQ(test::WaitForChild(pid, 300000), 0);

  for (const auto& [name, pages] : {std::pair{"out/t.pdf", 402}, std::pair{"out/u.pdf", 22}}) {
    const test::PdfReport report = test::InspectPdf(file(name));
    EXPECT_TRUE(report.checkPassed) << name;
    EXPECT_EQ(report.pages, pages) << name;
  }
  EXPECT_EQ(Others(file("out"), {"t.pdf", "u.pdf"}), std::vector<std::string>{}) << "lock and work files go";
}

TEST_F(SharedOutputs, StopSignalsEndTheRunBetweenFilesWithTheirExitCode) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    const std::string first = file("out/first" + std::to_string(sig) + ".pdf");
    const std::string held = file("out/held" + std::to_string(sig) + ".pdf");
    const std::string log = file("run" + std::to_string(sig) + ".log");
    const std::string job = test::WriteFile(
        file("two.ZOL"), "M\tFALSE^^^^^^0^*^\t1\tC\t" + file("in/Sunrise.jpg") + "\t2\t\t" + first + "\t100\tPDF\t\t\r\n" +
                             "M\tFALSE^^^^^^0^*^\t2\tC\t" + file("in/Sunrise.jpg") + "\t2\t\t" + held + "\t100\tPDF\t\t\r\n" +
                             "\t\t*\t\t\t\t\t\t\t\t\t\r\n");
    // The second task waits for the lock this test holds, so the signal
    // comes while the run is surely going.
    auto lock = std::make_unique<OutputLock>(held);
    ASSERT_TRUE(lock->held());
    const pid_t pid = Spawn({"/J", job, "/L", log});
    for (int i = 0; i < 6000 && !fs::exists(first); ++i) usleep(10000);
    ASSERT_TRUE(fs::exists(first));
    ::kill(pid, sig);
    EXPECT_EQ(test::WaitForChild(pid, 60000), 128 + sig) << sig;
    lock.reset();
    EXPECT_TRUE(test::PdfIsSound(first));
    EXPECT_FALSE(fs::exists(held));
    EXPECT_NE(test::ReadFile(log).find("Time to complete job: "), std::string::npos) << test::ReadFile(log);
  }
  EXPECT_EQ(Others(file("out"), {"first2.pdf", "first15.pdf", "first1.pdf"}), std::vector<std::string>{});
}

TEST_F(SharedOutputs, ARunStoppedBySignalDoesNotSucceed) {
  // The job's program outlives the signal and succeeds; the run still stops.
  const std::string job = test::WriteFile(
      file("stop.ZOL"), "\t0^1^30\t1\tS60\t/bin/sh\t0\t\t-c \"touch '" + file("go") + "'; sleep 1\"\t0\t\t\t\r\n");
  const pid_t pid = Spawn({"/J", job, "/L", file("stop.log")});
  for (int i = 0; i < 6000 && !fs::exists(file("go")); ++i) usleep(10000);
  ::kill(pid, SIGTERM);
  EXPECT_EQ(test::WaitForChild(pid, 60000), 128 + SIGTERM);
  const std::regex stoppedAfterHeader("Date: [^\r]*\r\nThe conversion was stopped by signal 15");
  EXPECT_TRUE(std::regex_search(test::ReadFile(file("stop.log")), stoppedAfterHeader));
}

TEST_F(SharedOutputs, WorkFilesOfAKilledRunAreRemovedByTheNextRun) {
  fs::copy_file(kDemoData / "Three Pages.tif", file("in/scan.tif"));
  const auto noted = [](const std::string& path, const std::string& as = "") {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " + (as.empty() ? path : as) + "\n";
  };
  const auto byName = [](const std::string& path) { return "0 0 " + path + "\n"; };
  // What a killed run leaves: its work files, its unlocked journal naming them in the
  // private folder, and PCR files nobody claims. A PDF set aside is noted by name
  // before it is made, and by inode as the replacement renamed to that name.
  const std::string aside = test::WriteFile(file("out/.scan.pdf.Ab12Cd.pdf"), "%PDF");
  const std::vector<std::string> leftovers = {
      test::WriteFile(file("in/scan-ZOL_TEMP_FILE-1.tif"), "page"), test::WriteFile(file("out/.scan.pdf.Xy12Zq"), "%PDF"),
      test::WriteFile(file("tmp/PCRaB3dE9"), ""), test::WriteFile(file("tmp/PCRaB3dE9.bmp"), "BM"), aside};
  // Files the journal names that are not work files: the user's own, one that took a
  // work file's name later (its inode noted nowhere), one with a second name.
  const std::string own = test::WriteFile(file("in/scan-ZOL_TEMP_FILE-2.tif"), "the user's own file");
  const std::string report = test::WriteFile(file("out/report.pdf"), "the user's report");
  const std::string later = test::WriteFile(file("out/.scan.pdf.Qw12Er.pdf"), "a file made later");
  const std::string linked = test::WriteFile(file("out/.scan.pdf.Lk12Lk.pdf"), "a file with a second name");
  fs::create_hard_link(linked, file("in/second-name.pdf"));
  const std::string journal = noted(leftovers[0]) + noted(leftovers[1]) + byName(aside) +
                              noted(aside, file("out/..scan.pdf.Ab12Cd.pdf.Rn12Rn")) + byName(report) + byName(later) +
                              byName(linked) + noted(linked, file("out/..scan.pdf.Lk12Lk.pdf.Rn34Rn"));
  const std::string folder = JournalFolder(file("tmp"));
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms::owner_all);
  test::WriteFile(folder + "/work-Ab12Cd", journal);
  // A live run's journal and work file stay.
  const std::string live = test::WriteFile(file("out/.other.pdf.Qw34Er"), "%PDF");
  test::WriteFile(folder + "/work-Ef56Gh", noted(live));
  const TempFileClaim liveJournal(folder + "/work-Ef56Gh");
  // A journal in the temporary folder itself, where any user may write, is never read.
  const std::string shared = test::WriteFile(file("out/.book.pdf.Sh12Sh"), "%PDF");
  test::WriteFile(file("tmp/.tessaprint-work-Ij78Kl"), noted(shared));
  // Nor are another user's PCR files in the temporary folder removed.
  std::vector<std::string> others;
  if (::geteuid() == 0) {
    others = {test::WriteFile(file("tmp/PCRzZ9yY8"), ""), test::WriteFile(file("tmp/PCRzZ9yY8.bmp"), "BM"),
              test::WriteFile(file("tmp/PCRxX7wW6.jpg"), "JPEG")};
    for (const std::string& f : others) ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
  }

  EXPECT_EQ(Run({"/S", file("in/scan.tif"), "/T", file("out/scan.pdf"), "/M", "1"}), 0);
  EXPECT_EQ(test::InspectPdf(file("out/scan.pdf")).pages, 3);
  for (const std::string& f : leftovers) EXPECT_FALSE(fs::exists(f)) << f;
  EXPECT_FALSE(fs::exists(folder + "/work-Ab12Cd"));
  for (const std::string& f : {own, report, later, linked, live, shared}) EXPECT_TRUE(fs::exists(f)) << f;
  for (const std::string& f : others) EXPECT_TRUE(fs::exists(f)) << f;
}

// Another user's journal (naming a file by name or by inode) is never read: not in
// the shared temporary folder, nor in a folder that user made under the name of the
// user's private one. The conversion goes on without a journal and removes nothing.
TEST_F(SharedOutputs, JournalsOfAnotherUserAreNeverRead) {
  if (!SecondUserAtHand()) GTEST_SKIP() << "no second user";
  const std::string tmp = SharedFolder("shared-tmp");
  const std::string victim = test::WriteFile(file("victim.txt"), "the user's file");
  struct stat st {};
  ASSERT_EQ(::stat(victim.c_str(), &st), 0);
  const std::string lines = "0 0 " + victim + "\n" + std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " + victim + "\n";
  const std::string folder = JournalFolder(tmp);
  ASSERT_TRUE(AsNobody("printf %s " + test::ShellQuote(lines) + " > " + test::ShellQuote(tmp + "/.tessaprint-work-x") +
                       " && mkdir -m 700 " + test::ShellQuote(folder) + " && printf %s " + test::ShellQuote(lines) + " > " +
                       test::ShellQuote(folder + "/work-x")));
  env_ = test::ChildEnvironment(file("home"), {{"TMPDIR", tmp}});
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(Run({"/S", file("in/Sunrise.jpg"), "/T", file("out/t.pdf"), "/+"}), 0);
    EXPECT_EQ(test::ReadFile(victim), "the user's file") << run;
    EXPECT_TRUE(fs::exists(tmp + "/.tessaprint-work-x"));
    EXPECT_TRUE(fs::exists(folder + "/work-x"));
  }
  EXPECT_EQ(test::InspectPdf(file("out/t.pdf")).pages, 2);
}

// A link another user made in a sticky folder is not written through, on any road
// (as protected_symlinks): the run fails, changing nothing and leaving no lock, note
// or work file. The folder owner's link is followed.
TEST_F(SharedOutputs, ALinkAnotherUserMadeInASharedFolderIsNotWrittenThrough) {
  if (!SecondUserAtHand()) GTEST_SKIP() << "no second user";
  const std::string shared = SharedFolder("shared");
  const std::string victim = file("out/victim.pdf"), out = shared + "/out.pdf";
  MakeTwoPagePdf(victim);
  const std::string before = test::ReadFile(victim);
  ASSERT_TRUE(AsNobody("ln -s " + test::ShellQuote(victim) + " " + test::ShellQuote(out)));
  const std::vector<std::vector<std::string>> roads = {{"/S", file("in/Sunrise.jpg"), "/T", out}, {"/S", file("in/Sunrise.jpg"), "/T", out, "/+"}};
  for (const std::vector<std::string>& args : roads) {
    const test::ChildResult refused = test::RunChild(test::TessaprintPath(), args, env_);
    EXPECT_NE(refused.exitCode, 0);
    const std::string refusal = "PDF was not created - General failure. Check for read only attribute of output file. "
                                "(Permission denied)";
    EXPECT_NE(refused.err.find(refusal), std::string::npos) << refused.err;
    EXPECT_EQ(test::ReadFile(victim), before);
    EXPECT_EQ(fs::read_symlink(out), victim);
    EXPECT_EQ(Others(shared, {"out.pdf"}), std::vector<std::string>{});
    EXPECT_EQ(Others(file("out"), {"victim.pdf"}), std::vector<std::string>{});
  }
  ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
  EXPECT_EQ(Run(roads[1]), 0);
  EXPECT_EQ(test::InspectPdf(victim).pages, 3);
  EXPECT_EQ(fs::read_symlink(out), victim);
}

// A note (a link or a plain file) another user planted beside a PDF in a shared folder
// is neither obeyed nor in the way: every append goes in, and a torn one keeps its
// note in the owner's private state folder, by which the next run cuts it away.
TEST_F(SharedOutputs, ANoteAnotherUserPlantedBesideAPdfBlocksNoAppend) {
  if (!SecondUserAtHand()) GTEST_SKIP() << "no second user";
  const std::string shared = SharedFolder("shared");
  const std::string pdf = shared + "/book.pdf", note = shared + "/.book.pdf.tessaprint-append",
                    state = file("home/.local/state/tessaprint/private");
  MakeTwoPagePdf(pdf);
  const std::vector<std::string> append = {"/S", file("in/Sunrise.jpg"), "/T", pdf, "/+"};
  int pages = 2;
  for (const std::string plant : {"ln -s '0 0 0' ", "echo planted > "}) {
    ASSERT_TRUE(AsNobody("rm -f " + test::ShellQuote(note) + " && " + plant + test::ShellQuote(note)));
    const test::ChildResult appended = test::RunChild(test::TessaprintPath(), append, env_);
    EXPECT_EQ(appended.exitCode, 0) << appended.err;
    ++pages;
    const uintmax_t old = fs::file_size(pdf);
    EXPECT_NE(RunUpTo(old + 500, append).exitCode, 0);
    EXPECT_EQ(fs::file_size(pdf), old + 500);
    EXPECT_EQ(Others(state, {}).size(), 1u) << "the torn append's note";
    ASSERT_EQ(Run(append), 0);
    ++pages;
    const test::PdfReport report = test::InspectPdf(pdf);
    EXPECT_TRUE(report.checkPassed);
    EXPECT_EQ(report.pages, pages);
    EXPECT_EQ(Others(state, {}), std::vector<std::string>{});
    struct stat st {};
    ASSERT_EQ(::lstat(note.c_str(), &st), 0) << "the planted note stays";
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(Others(shared, {"book.pdf", ".book.pdf.tessaprint-append"}), std::vector<std::string>{});
  }
}

// An append cut off by the file-size limit (on the direct road and on the general
// one, a cross-reference stream) inside its token line, just past it, a tenth and
// half of the way: the next run cuts the torn tail away and its own append lands on
// a sound PDF. A run killed with kill -9 once its append is whole keeps it.
TEST_F(SharedOutputs, AnAppendKilledPartWayIsCutAwayByTheNextRun) {
  std::string noise(1500 * 1000 * 3, '\0');
  std::mt19937 random(7);
  for (char& c : noise) c = static_cast<char>(random());
  const std::string big = test::WriteFile(file("in/big.ppm"), "P6\n1500 1000\n255\n" + noise);
  const std::string pdf = file("out/book.pdf"), note = file("out/.book.pdf.tessaprint-append");
  const std::vector<std::string> appendBig = {"/S", big, "/T", pdf, "/+"}, appendSmall = {"/S", file("in/Sunrise.jpg"), "/T", pdf, "/+"};
  // Seeds of two pages, larger than the big image's working bitmap: the limit stops only the append.
  ASSERT_EQ(Run({"/S", file("in/Sunrise.jpg"), "/T", pdf}), 0);
  ASSERT_EQ(Run(appendBig), 0);
  fs::rename(pdf, file("out/own.pdf"));
  ASSERT_EQ(test::RunCommand("qpdf --object-streams=generate " + file("out/own.pdf") + " " + file("out/stream.pdf")).exitCode, 0);
  std::map<std::string, uintmax_t> whole;  // the size the big append gives each seed
  for (const char* seed : {"own", "stream"}) {
    fs::copy_file(file(std::string("out/") + seed + ".pdf"), pdf, fs::copy_options::overwrite_existing);
    ASSERT_GT(fs::file_size(pdf), big.size() + 1024);  // the bitmap: the same pixels, a short header
    ASSERT_EQ(Run(appendBig), 0);
    whole[seed] = fs::file_size(pdf);
  }
  for (const auto& [seed, bytes, fraction] : {std::tuple{"own", 0, 0.0}, {"own", 1, 0.0}, {"own", 20, 0.0}, {"own", 60, 0.0},
                                              {"own", 0, 0.1}, {"own", 0, 0.5}, {"stream", 0, 0.5}}) {
    const std::string seeded = file(std::string("out/") + seed + ".pdf");
    const uintmax_t old = fs::file_size(seeded), full = whole[seed];
    const auto limit = old + static_cast<uintmax_t>(bytes) + static_cast<uintmax_t>(fraction * static_cast<double>(full - old));
    fs::copy_file(seeded, pdf, fs::copy_options::overwrite_existing);
    EXPECT_NE(RunUpTo(limit, appendBig).exitCode, 0);
    ASSERT_EQ(fs::file_size(pdf), limit) << seed << " " << bytes << " " << fraction;
    ASSERT_TRUE(fs::exists(fs::symlink_status(note))) << seed << " " << bytes << " " << fraction;
    ASSERT_EQ(Run(appendSmall), 0) << seed << " " << bytes << " " << fraction;
    const test::PdfReport report = test::InspectPdf(pdf);
    EXPECT_TRUE(report.checkPassed) << seed << " " << bytes << " " << fraction;
    EXPECT_EQ(report.pages, 3) << seed << " " << bytes << " " << fraction;
    EXPECT_EQ(Others(file("out"), {"own.pdf", "stream.pdf", "book.pdf"}), std::vector<std::string>{});
  }
  // kill -9 once the append is whole (its note may stand yet or be gone).
  fs::copy_file(file("out/own.pdf"), pdf, fs::copy_options::overwrite_existing);
  const pid_t pid = Spawn(appendBig);
  EXPECT_TRUE(test::WaitUntil([&] { return fs::file_size(pdf) >= whole["own"]; }));
  ::kill(pid, SIGKILL);
  test::WaitForChild(pid, 60000);
  EXPECT_EQ(fs::file_size(pdf), whole["own"]);
  ASSERT_EQ(Run(appendSmall), 0);
  const test::PdfReport report = test::InspectPdf(pdf);
  EXPECT_TRUE(report.checkPassed);
  EXPECT_EQ(report.pages, 4);
  EXPECT_EQ(Others(file("out"), {"own.pdf", "stream.pdf", "book.pdf"}), std::vector<std::string>{});
}

// kill -9 at many points of a block converted into one PDF, its inputs deleted once
// converted: all or nothing, and no row logged nor input deleted before all is in.
TEST_F(SharedOutputs, ABlockKilledAnywhereLosesNothingItReported) {
  const std::string settings = file("home") + "/.config/Brindlecove, Inc/Tessalumen/Vemo_SearchHistory.INI";
  constexpr int kFiles = 40;
  const std::string pdf = file("out/book.pdf"), seed = file("out/seed.pdf"), log = file("run.log");
  ASSERT_EQ(Run({"/S", file("in/Sunrise.jpg"), "/T", seed}), 0);
  const std::vector<std::string> block = {"/S", file("block/*.jpg"), "/T", pdf, "/+", "/Z", "/L", log};
  auto fill = [&] {
    fs::create_directories(file("block"));
    for (int i = 0; i < kFiles; ++i)
      fs::copy_file(file("in/Sunrise.jpg"), file("block/" + std::to_string(100 + i) + ".jpg"), fs::copy_options::skip_existing);
    fs::copy_file(seed, pdf, fs::copy_options::overwrite_existing);
    fs::remove(log);
    test::WriteFile(settings, "[frmMain]\r\nbDeleteOriginalFileAfterProcessing=TRUE\r\n");
  };
  fill();
  ASSERT_EQ(Run(block), 0);
  const uintmax_t old = fs::file_size(seed), full = fs::file_size(pdf);
  int inside = 0;
  for (const double fraction : {0.02, 0.1, 0.3, 0.5, 0.7, 0.9, 0.99, 1.0, 2.0}) {
    fill();
    const pid_t pid = Spawn(block);
    const auto threshold = static_cast<uintmax_t>(old + std::min(fraction, 1.0) * static_cast<double>(full - old));
    const auto deadline = std::chrono::steady_clock::now() + test::kPatience;
    // 2.0: killed once the first row is logged.
    while (std::chrono::steady_clock::now() < deadline &&
           (fraction > 1 ? test::ReadFile(log).find("successfully created") == std::string::npos
                         : fs::file_size(pdf) < threshold)) {
    }
    ::kill(pid, SIGKILL);
    test::WaitForChild(pid, 60000);
    inside += fs::file_size(pdf) > old && fs::file_size(pdf) < full;
    const std::string logged = fs::exists(log) ? test::ReadFile(log) : "";
    size_t reported = 0;
    for (size_t at = logged.find("successfully"); at != std::string::npos; at = logged.find("successfully", at + 1)) ++reported;
    const auto left = static_cast<size_t>(std::distance(fs::directory_iterator(file("block")), {}));
    fs::remove(settings);
    ASSERT_EQ(Run({"/S", file("in/Sunrise.jpg"), "/T", pdf, "/+"}), 0) << fraction;
    const test::PdfReport report = test::InspectPdf(pdf);
    EXPECT_TRUE(report.checkPassed) << fraction;
    EXPECT_TRUE(report.pages == 2 || report.pages == kFiles + 2) << fraction << " " << report.pages;
    if (reported > 0 || left < size_t{kFiles}) { EXPECT_EQ(report.pages, kFiles + 2) << fraction << " " << reported << " " << left; }
    EXPECT_EQ(Others(file("out"), {"seed.pdf", "book.pdf"}), std::vector<std::string>{});
  }
  EXPECT_GT(inside, 0) << "no kill landed inside the block";
}

// A replace cutting a TIFF into frames, killed by the file-size limit in
// the last page's append to the PDF it writes aside (long keywords make
// the first page's PDF larger than a frame): the next run removes the
// frames, the aside PDF and that append's note.
TEST_F(SharedOutputs, AKilledReplaceLeavesNothingForTheNextRun) {
  fs::copy_file(kDemoData / "Three Pages.tif", file("in/scan.tif"));
  const std::string pdf = file("out/scan.pdf");
  const std::vector<std::string> replace = {"/S", file("in/scan.tif"), "/T", pdf, "/W", "1-3", "/M", "1", "/K", std::string(20000, 'k')};
  ASSERT_EQ(Run(replace), 0);
  EXPECT_NE(RunUpTo(fs::file_size(pdf) - 300, replace).exitCode, 0);
  EXPECT_EQ(Others(file("in"), {"scan.tif", "Sunrise.jpg"}).size(), 3u) << "frames";
  const std::vector<std::string> aside = Others(file("out"), {"scan.pdf"});  // the PDF set aside and its note
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_TRUE(aside[0].ends_with(".pdf.tessaprint-append") || aside[1].ends_with(".pdf.tessaprint-append"));
  ASSERT_EQ(Run({"/S", file("in/Sunrise.jpg"), "/T", file("out/scan.pdf"), "/+"}), 0);
  EXPECT_EQ(Others(file("in"), {"scan.tif", "Sunrise.jpg"}), std::vector<std::string>{});
  EXPECT_EQ(Others(file("out"), {"scan.pdf"}), std::vector<std::string>{});
}

// A torn append is mended only under its PDF's lock: a run that cannot take
// the lock leaves it alone. A copy of it without its note is refused as damaged.
TEST_F(SharedOutputs, ATornAppendIsMendedOnlyUnderItsLockAndACopyWithoutItsNoteIsRefused) {
  const std::string pdf = file("out/book.pdf"), copy = file("out/copy.pdf"), lock = OutputLock::LockFileOf(pdf);
  MakeTwoPagePdf(pdf);
  fs::copy_file(pdf, copy);
  const std::vector<std::string> append = {"/S", file("in/Sunrise.jpg"), "/T", pdf, "/+"};
  ASSERT_EQ(Run({"/S", file("in/Sunrise.jpg"), "/T", copy, "/+"}), 0);
  ASSERT_NE(RunUpTo(fs::file_size(copy) - 300, append).exitCode, 0);  // past the new page: no repair makes it whole
  fs::copy_file(pdf, copy, fs::copy_options::overwrite_existing);
  const std::string torn = test::ReadFile(pdf);
  fs::remove(lock);  // the killed run's
  fs::create_symlink(file("elsewhere"), lock);
  const test::ChildResult unlocked = test::RunChild(test::TessaprintPath(), append, env_);
  fs::remove(lock);
  EXPECT_NE(unlocked.err.find("The output file cannot be locked (Too many levels of symbolic links)"), std::string::npos);
  EXPECT_EQ(test::ReadFile(pdf), torn);
  const test::ChildResult damaged = test::RunChild(test::TessaprintPath(), {"/S", file("in/Sunrise.jpg"), "/T", copy, "/+"}, env_);
  EXPECT_EQ(damaged.exitCode, 1);
  EXPECT_NE(damaged.err.find("PDF was not created - The output file is a damaged PDF ("), std::string::npos) << damaged.err;
  EXPECT_EQ(test::ReadFile(copy), torn);
  ASSERT_EQ(Run(append), 0);
  EXPECT_EQ(test::InspectPdf(pdf).pages, 3);
  EXPECT_EQ(Others(file("out"), {"book.pdf", "copy.pdf"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace tessa
