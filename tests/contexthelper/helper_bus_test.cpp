// The context helper over a private session bus with the real tessaprint
// automation service: the Process object and its work queue run in this
// process (so the overwrite questions can be answered from a script), the
// test calls it over the bus as the file-manager extension does.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <memory>

#include "support/child_process.h"
#include "contexthelper/helper_texts.h"
#include "contexthelper/qt/helper_service.h"
#include "contexthelper/qt/process_object.h"
#include "contexthelper/qt/progress_window.h"
#include "platform/bus_names.h"
#include "platform/ini_file.h"
#include "support/pdf_report.h"
#include "support/scripted_user_interface.h"
#include "support/temp_dir.h"

namespace tessa::ferrowick {
namespace {

namespace fs = std::filesystem;
// Copy() reads its source names from this folder. The tests convert copies under the temporary
// home, so outputs written beside a source never land in the build tree.
const std::string kDemo = TESSA_BINARY_DIR "/share/tessaprint/Demo Data/";

// Builds the one QApplication for the whole test binary on the first call. argc and argv are
// static because QApplication keeps referring to them for as long as it lives.
void App() {
  static int argc = 1;
  static char name[] = "test_contexthelper";
  static char* argv[] = {name, nullptr};
  // Must happen before the QApplication below is built, because the platform plugin is chosen
  // then. On later calls it has no effect on the running application.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Kept to the end of the process: destroyed among the static objects it
  // would outlive Qt's own.
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

// Lets events run until done() holds, at most two minutes.
template <typename Done>
bool PumpUntil(Done done) {
  // Each round handles events for up to 20 ms. This lets bus replies, child-process checks and
  // window signals run on this thread while the test waits.
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Checked once more after the loop, so the result reflects the condition rather than the clock.
  // A condition that turns true in the last round still counts.
  return done();
}

// The kind of each page's picture, which tells the demo images apart.
std::vector<std::string> PageKinds(const std::string& pdf) {
  // One "color/encoding" string per image, in the order PdfImages reports them, for example
  // "rgb/jpeg". Tests compare whole vectors to check page order after appending.
  std::vector<std::string> kinds;
  for (const test::PdfImage& image : test::PdfImages(pdf)) kinds.push_back(image.color + "/" + image.encoding);
  return kinds;
}

// Returns -1 when the report has no Pages field, as for a missing or non-PDF file. A count check
// then fails instead of std::stoi throwing on an empty string.
int Pages(const std::string& pdf) {
  const std::string pages = test::InfoField(test::PdfInfo(pdf), "Pages");
  return pages.empty() ? -1 : std::stoi(pages);
}

// Wraps the value so it travels over D-Bus as a variant, not as its own type. The tests pass an
// int, a string and a bool through the same argument this way.
QVariant Variant(const QVariant& v) { return QVariant::fromValue(QDBusVariant(v)); }

// A private session bus whose activation files are those of the build; the
// programs it starts draw off-screen.
class BusFixture : public ::testing::Test {
 protected:
  // App() must run before any Qt object is made. The bus gets the temporary home and an offscreen
  // environment, so the programs it activates need no display.
  void SetUp() override {
    App();
    home_ = std::make_unique<test::TempDir>();
    bus_ = std::make_unique<test::PrivateSessionBus>(
        home(), test::ChildEnvironment(home(), {{"QT_QPA_PLATFORM", "offscreen"}}));
    // A fatal assertion only returns from this function. Derived fixtures therefore check
    // HasFailure() before going on.
    ASSERT_FALSE(bus_->address().empty()) << "dbus-run-session did not start";
  }
  void TearDown() override {
    // The bus, which was handed paths under the home, is shut down before that folder is deleted.
    bus_.reset();
    home_.reset();
  }
  std::string home() const { return home_->path().string(); }
  std::string work(const std::string& name) const { return home() + "/work/" + name; }
  // The parent folders are created first, so nested names such as "pics/sub/deep/c.gif" work.
  // std::filesystem::copy_file with default options throws if the target exists, so each name can
  // be copied only once per test.
  std::string Copy(const std::string& demo, const std::string& name) const {
    fs::create_directories(fs::path(work(name)).parent_path());
    fs::copy_file(kDemo + demo, work(name));
    return work(name);
  }
  const std::string& address() const { return bus_->address(); }

 private:
  std::unique_ptr<test::TempDir> home_;
  std::unique_ptr<test::PrivateSessionBus> bus_;
};

// The helper in this process, its questions scripted, its results' opening
// recorded, and what each run left in its window.
class HelperBus : public BusFixture {
 protected:
  // What one finished run left in its window: the text of the error box and whether the Close
  // button was shown.
  struct Run {
    QString errors;
    bool closeShown = false;
  };

  void SetUp() override {
    BusFixture::SetUp();
    // Stops here if the private bus did not start, since everything below connects to its address.
    ASSERT_FALSE(HasFailure());
    // Two separately named connections to the same bus. "helper" serves the Process object and
    // "client" stands in for the file-manager extension, so each call really crosses the bus
    // daemon.
    helperBus_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromStdString(address()), QStringLiteral("helper")));
    clientBus_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromStdString(address()), QStringLiteral("client")));
    service_ = std::make_unique<HelperService>(*helperBus_, ui_);
    // The opener only records paths, so opened_ lists every result the service would open, in
    // order.
    service_->SetOpener([this](const std::string& path) { opened_.push_back(path); });
    process_ = std::make_unique<ProcessObject>(*service_);
    ASSERT_TRUE(process_->Publish(*helperBus_));
    // window_ follows the latest run. RunFinished reads its error box and Close button, so each
    // run's RunStarted must come before its RunFinished.
    QObject::connect(service_.get(), &HelperService::RunStarted, [this](ProgressWindow* w) { window_ = w; });
    QObject::connect(service_.get(), &HelperService::RunFinished, [this] {
      runs_.push_back({window_->findChild<QPlainTextEdit*>("txtErrors")->toPlainText(),
                       !window_->findChild<QPushButton*>("cmdClose")->isHidden()});
    });
  }
  void TearDown() override {
    // Failing runs keep their windows open, so these are deleted first. Next the Process object
    // and the service are released before the connections they were built on.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<ProgressWindow*>(w)) delete w;
    process_.reset();
    service_.reset();
    helperBus_.reset();
    clientBus_.reset();
    // Qt hands back an existing connection when the same name is used again, so the names are
    // dropped here. The next test can then connect "helper" and "client" to its own new bus.
    QDBusConnection::disconnectFromBus(QStringLiteral("helper"));
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    BusFixture::TearDown();
  }

  // Calls a Process method over the bus; its reply comes before any work.
  void Call(const QString& method, const QVariantList& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(bus::kFerrowickService, bus::kFerrowickProcessPath,
                                                       bus::kFerrowickProcessInterface, method);
    call.setArguments(args);
    // The callee lives on this same thread. A blocking call would wait for a reply that only this
    // thread's event loop can produce, so the call is sent asynchronously and events are pumped
    // until it finishes.
    QDBusPendingCall pending = clientBus_->asyncCall(call);
    ASSERT_TRUE(PumpUntil([&] { return pending.isFinished(); }));
    // A D-Bus error reply, such as one for arguments of the wrong types, fails the test with the
    // error's message.
    ASSERT_FALSE(pending.isError()) << pending.error().message().toStdString();
  }
  // Waits until count runs have finished in all; take the count before the
  // request goes out, as its run may end before the caller looks.
  void WaitForRuns(size_t count) {
    // runs_ counts every run since SetUp, so count is a running total, not the number of new runs.
    ASSERT_TRUE(PumpUntil([&] { return runs_.size() >= count; })) << runs_.size() << " runs finished, not " << count;
  }

  // Runs menuvane with args against this bus, letting events run until it
  // ends (it waits for this process's reply); fails unless it exits with 0.
  void Menuvane(const std::vector<std::string>& args) {
    const auto env = test::ChildEnvironment(home(), {{"DBUS_SESSION_BUS_ADDRESS", address()}});
    // args.at(1), the verb, names the command in failure messages. at() throws if fewer than two
    // arguments are given.
    const std::string errFile = home() + "/menuvane.err", command = "menuvane " + args.at(1);
    const pid_t pid = test::SpawnChild(TESSA_MENUVANE, args, env, errFile);
    ASSERT_GT(pid, 0) << command << ": did not start";
    int status = 0;
    pid_t ended = 0;
    // waitpid with WNOHANG returns 0 while the child still runs. Once it returns anything else,
    // ended keeps that value so a reaped child is not waited on again. Events keep running
    // meanwhile because the child waits for this process's reply.
    ASSERT_TRUE(PumpUntil([&] { return ended != 0 || (ended = waitpid(pid, &status, WNOHANG)) != 0; })) << command;
    // status is the raw waitpid value. The child's error output, written to errFile, is shown with
    // it.
    ASSERT_TRUE(ended == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << command << ": ended with status " << status << ": " << test::ReadFile(errFile);
  }

  QStringList Paths(std::initializer_list<std::string> paths) {
    // The list starts with an empty string before the given paths, so Paths({"x"}) is {"", "x"}.
    // The gdbus test at the end passes the same leading ''.
    QStringList list{QString()};
    for (const std::string& p : paths) list << QString::fromStdString(p);
    return list;
  }
  QString q(const std::string& s) { return QString::fromStdString(s); }

  // Answers each message box with the value last given to Answer() and records every box asked in
  // boxes.
  test::ScriptedUserInterface ui_;
  std::unique_ptr<QDBusConnection> helperBus_, clientBus_;
  std::unique_ptr<HelperService> service_;
  std::unique_ptr<ProcessObject> process_;
  // Turns null when the window is deleted. Tests poll it to see a window close itself.
  QPointer<ProgressWindow> window_;
  std::vector<Run> runs_;
  std::vector<std::string> opened_;
};

// The two calls differ only in their flag arguments. The first puts outputs under Vemo-Output,
// mirroring subfolders, and the second saves beside the source, as the checks below show.
TEST_F(HelperBus, OnePdfPerFileQueuedRequestsClashesAndOwnOutputs) {
  const std::string pics = work("pics/");
  Copy("Sunrise.jpg", "pics/a.jpg");
  Copy("Checkerboard.png", "pics/B.PNG");
  Copy("Rings.gif", "pics/sub/deep/c.gif");
  Copy("Sunrise.jpg", "pics/.hidden/d.jpg");
  Copy("Sunrise.jpg", "pics/photo.jpg");
  Copy("Checkerboard.png", "pics/photo.png");
  // Not an image: it makes no PDF and no error line, since the first run's errors hold only the
  // photo clash.
  test::WriteFile(pics + "notes.txt", "not an image");
  // A chosen file and a pre-existing PDF at once. The check at 216 shows its content survives the
  // second run.
  const std::string report = test::WriteFile(work("report.PDF"), "%PDF-1.4 the user's own report\n");
  const std::string reportJpg = Copy("Sunrise.jpg", "report.jpg");

  // Two requests at once: the second waits for the first instead of taking
  // its place.
  Call("ProcessFiles", {Paths({work("pics")}), "ignored", true, true, true, false, q(work("pics"))});
  Call("ProcessFiles", {Paths({pics + "a.jpg", reportJpg, report}), "", true, false, false, true, q(pics + "a.jpg")});
  // Both calls have returned before any conversion starts, so the test waits for the second run to
  // end as well.
  WaitForRuns(2);

  const std::string out = pics + "Vemo-Output/";
  for (const char* pdf : {"a.PDF", "B.PDF", "photo.PDF", "sub/deep/c.PDF"})
    EXPECT_TRUE(test::PdfIsSound(out + pdf)) << pdf;
  EXPECT_FALSE(fs::exists(out + "d.PDF")) << "hidden folders are not searched";
  // photo.jpg and photo.png would both become photo.PDF. photo.jpg, which comes first, is
  // converted, and photo.png is skipped with this reason.
  EXPECT_EQ(runs_[0].errors.toStdString(), "Error: " + pics + "photo.png - Skipped: " + pics + "photo.jpg was converted to " +
                                               out + "photo.PDF in this run already.");
  // B.PNG becomes B.PDF: the base name keeps its case and the extension becomes .PDF. The second
  // run's a.PDF is not in this list.
  EXPECT_EQ(opened_, (std::vector<std::string>{out + "a.PDF", out + "B.PDF", out + "photo.PDF", out + "sub/deep/c.PDF"}));

  EXPECT_EQ(Pages(pics + "a.PDF"), 1) << "saved beside the source";
  // report.jpg would write report.PDF, which is itself one of the chosen files, and report.PDF
  // would overwrite itself. Both are skipped, so the second run converts only a.jpg.
  EXPECT_EQ(runs_[1].errors.toStdString(), "Error: " + reportJpg + " - Skipped: its output " + report +
                                               " is one of the chosen files.\nError: " + report +
                                               " - Skipped: the file would be its own output.");
  EXPECT_EQ(test::ReadFile(report), "%PDF-1.4 the user's own report\n");
  // A run that skipped files keeps its Close button shown.
  EXPECT_TRUE(runs_[1].closeShown);
}

// A name holding a backslash cannot go into a command, which reads it as
// "/": it is skipped with that reason.
TEST_F(HelperBus, AListedNameHoldingABackslashIsSkippedWithItsReason) {
  // The file's name is literally "..\odd.jpg" inside pics. Read with / for the backslash, it would
  // point at work/odd.jpg instead.
  const std::string odd = Copy("Sunrise.jpg", "pics/..\\odd.jpg");
  Call("ProcessFiles", {Paths({work("pics")}), "", true, false, false, false, q(work("pics"))});
  WaitForRuns(1);
  EXPECT_EQ(runs_[0].errors.toStdString(), "Error: " + odd + " - Skipped: its name holds a backslash (\\), which "
                                           "tessaprint reads as a folder separator. Rename it to convert it.");
}

TEST_F(HelperBus, OverwriteQuestionYesCoversTheRunNoSkipsExistingOnly) {
  const std::string a = Copy("Sunrise.jpg", "in/a.jpg"), b = Copy("Rings.gif", "in/b.gif");
  const std::string c = Copy("Stripes.bmp", "in/c.bmp");
  // The same arguments are used for both runs, so only the scripted answer differs.
  const QVariantList args{Paths({work("in")}), "", false, false, false, false, q(work("in"))};
  const std::string out = work("in/Vemo-Output/");
  test::WriteFile(out + "a.PDF", "old a");
  test::WriteFile(out + "b.PDF", "old b");

  ui_.Answer(vbNo);
  Call("ProcessFiles", args);
  WaitForRuns(1);
  EXPECT_EQ(test::ReadFile(out + "a.PDF"), "old a");
  EXPECT_EQ(test::ReadFile(out + "b.PDF"), "old b");
  // With No, only the outputs that already exist are kept; c.PDF, which did not exist, is still
  // written.
  EXPECT_TRUE(test::PdfIsSound(out + "c.PDF")) << "a missing output is still made";
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].prompt, "One or more files already exists. Would you like to overwrite them?");
  EXPECT_EQ(ui_.boxes[0].title, "Overwrite?");

  ui_.Answer(vbYes);
  Call("ProcessFiles", args);
  WaitForRuns(2);
  EXPECT_EQ(ui_.boxes.size(), 2u) << "Yes is asked once for the whole run";
  for (const char* pdf : {"a.PDF", "b.PDF", "c.PDF"}) EXPECT_TRUE(test::PdfIsSound(out + pdf)) << pdf;
  EXPECT_EQ(runs_[1].errors, "");
  // window_ turns null when the window is deleted, which here happens without any click.
  EXPECT_TRUE(PumpUntil([&] { return window_.isNull(); })) << "a clean run's window closes by itself";
}

TEST_F(HelperBus, OneNewPdfThenAppendOverwriteCancelAndAppendFiles) {
  const std::string a = Copy("Sunrise.jpg", "in/a.jpg"), b = Copy("Rings.gif", "in/b.gif");
  const std::string c = Copy("Checkerboard.png", "in/c.png");
  const std::string vemo = work("in/Vemo-Output.PDF");
  // Neither x.pdf inside the option string nor the ignored.pdf argument becomes the output: the
  // result is Vemo-Output.PDF beside the first input.
  const QVariantList args{Paths({a, b, c}), "\" /T \"x.pdf\" /F -1 /+", false, q(work("ignored.pdf")), true, false,
                          Variant(int(0)), q(a)};
  Call("ConvertAndAppendFiles", args);
  WaitForRuns(1);
  const test::PdfReport first = test::InspectPdf(vemo);
  EXPECT_TRUE(first.checkPassed);
  ASSERT_EQ(first.pages, 3);
  const std::vector<std::string> kinds = PageKinds(vemo);
  // These kinds are recorded once and serve as the reference for every later page check.
  EXPECT_EQ(kinds, (std::vector<std::string>{"rgb/jpeg", "index/image", "rgb/image"})) << "pages in the order chosen";

  // Traced from 3 pages: No appends the three inputs again (6), Yes overwrites back to 3, and
  // Cancel leaves those 3.
  struct Step {
    int answer, pages;
  } steps[] = {{vbNo, 6}, {vbYes, 3}, {vbCancel, 3}};
  for (const Step& s : steps) {
    ui_.Answer(s.answer);
    const size_t before = runs_.size();
    Call("ConvertAndAppendFiles", args);
    WaitForRuns(before + 1);
    EXPECT_EQ(Pages(vemo), s.pages) << s.answer;
    EXPECT_EQ(runs_.back().errors, "");
  }
  EXPECT_EQ(ui_.boxes.back().prompt,
            "File " + vemo + " already exists.\nClick YES to overwrite, NO to append or CANCEL to abort.");
  // The first run plus the three steps make four opens of the same file.
  EXPECT_EQ(opened_, std::vector<std::string>(4, vemo)) << "opened after each run, the cancelled one too";
  EXPECT_EQ(PageKinds(vemo), kinds);

  const std::string target = work("kept/target.pdf");
  fs::create_directories(work("kept"));
  fs::copy_file(vemo, target);
  size_t before = runs_.size();
  // The copy keeps its 3 pages and gains b then a, in the chosen order. That gives 5 pages whose
  // kinds run 0, 1, 2, 1, 0.
  Call("AppendFiles", {Paths({b, a}), "", q(target), false, false, Variant(QStringLiteral("8"))});
  WaitForRuns(before + 1);
  const test::PdfReport appended = test::InspectPdf(target);
  EXPECT_TRUE(appended.checkPassed);
  ASSERT_EQ(appended.pages, 5);
  EXPECT_EQ(PageKinds(target), (std::vector<std::string>{kinds[0], kinds[1], kinds[2], kinds[1], kinds[0]}));

  // Chosen itself, the old PDF is kept even with Always Overwrite: the
  // other inputs follow its pages.
  before = runs_.size();
  // vemo's 3 pages stay and c adds one, giving 4, while vemo itself is reported as its own output.
  Call("ConvertAndAppendFiles", {Paths({c, vemo}), "", true, "", false, false, Variant(0), q(a)});
  WaitForRuns(before + 1);
  EXPECT_EQ(Pages(vemo), 4);
  EXPECT_EQ(runs_.back().errors.toStdString(), "Error: " + vemo + " - Skipped: the file would be its own output.");
}

TEST_F(HelperBus, ResultCodesBecomeEachRoutinesTextsAndFailuresKeepTheWindow) {
  const std::string good = Copy("Sunrise.jpg", "in/good.jpg");
  const std::string broken = test::WriteFile(work("in/broken.jpg"), "not a picture");
  const std::string missing = work("in/missing.jpg");
  const std::string letter = test::WriteFile(work("letter.pdf"), "a letter, not a PDF");
  fs::create_directories(work("empty"));
  test::WriteFile(work("in/Vemo-Output.PDF"), "no PDF either");

  // Six requests are queued before any waiting, so they run one after another and fill runs_[0] to
  // runs_[5] in this order.
  Call("ProcessFiles", {Paths({broken, missing}), "", true, false, false, false, q(broken)});
  Call("AppendFiles", {Paths({broken, good}), "", q(letter), false, false, Variant(false)});
  // This No answers the question about the existing non-PDF Vemo-Output.PDF, choosing to append to
  // it. Run 2 then fails with the generic text checked at 335.
  ui_.Answer(vbNo);
  Call("ConvertAndAppendFiles", {Paths({good}), "", false, "", true, false, Variant(0), q(good)});
  Call("ProcessFiles", {Paths({work("empty")}), "", true, false, false, false, q(work("empty"))});
  // Overwriting outputs that then fail keeps the old files.
  const std::string oldOut = test::WriteFile(work("in/Vemo-Output/broken.PDF"), "old output");
  Call("ProcessFiles", {Paths({broken}), "", true, false, false, false, q(broken)});
  Call("ConvertAndAppendFiles", {Paths({broken}), "", true, "", false, false, Variant(0), q(broken)});
  WaitForRuns(6);
  EXPECT_EQ(test::ReadFile(oldOut), "old output");
  EXPECT_EQ(test::ReadFile(work("in/Vemo-Output.PDF")), "no PDF either");
  // After all the failures, no dot-named entry remains in the input folder or the output folder.
  for (const char* folder : {"in", "in/Vemo-Output"})
    for (const auto& e : fs::directory_iterator(work(folder)))
      EXPECT_NE(e.path().filename().string()[0], '.') << "left aside: " << e.path();

  EXPECT_EQ(runs_[0].errors.toStdString(), "Error: " + broken + " - File is corrupt, or not a valid image file.\n" +
                                               "Error: " + missing + " - Missing command");
  EXPECT_EQ(runs_[1].errors.toStdString(), "Error: " + broken + " - File is corrupt, or not a valid image file.\n" +
                                               "Error: " + good + " - , Unknown Error: -6");
  EXPECT_EQ(runs_[2].errors.toStdString(),
            "Error: " + good + " - Unknown error occurred. Try 'Tessalumen' user interface.");
  // None of the six runs opened a result.
  EXPECT_TRUE(opened_.empty()) << "a failed single PDF is not opened";
  // An empty folder gives a warning line, not an error.
  EXPECT_EQ(runs_[3].errors, "Warning: No files chosen.");
  for (const Run& run : runs_) EXPECT_TRUE(run.closeShown);

  // The last window stays, taller, with its errors and Close.
  ASSERT_TRUE(window_);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(window_->windowTitle(), "Tessalumen Progress");
  EXPECT_TRUE(window_->findChild<QPushButton*>("cmdCancel")->isHidden());
  fs::create_directories(TESSA_BINARY_DIR "/test-screens");
  // Each failing run keeps its own window, so several are open at once. The one showing run 1's
  // errors is picked by its text.
  ProgressWindow* failed = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = qobject_cast<ProgressWindow*>(w); p && p->isVisible() &&
                                                     p->findChild<QPlainTextEdit*>("txtErrors")->toPlainText() ==
                                                         runs_[1].errors)
      failed = p;
  ASSERT_TRUE(failed);
  EXPECT_TRUE(failed->grab().save(TESSA_BINARY_DIR "/test-screens/ferrowick-progress-errors.png"));
  // Clicking Close on a kept window hides it.
  QTest::mouseClick(failed->findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
  EXPECT_TRUE(PumpUntil([&] { return !failed->isVisible(); }));
}

// A 35-byte GIF declaring 20000 x 20000 pixels, and a bitmap cut short, are
// refused by the automation they go through instead of converting.
TEST_F(HelperBus, FilesPromisingMoreThanTheyHoldAreCorrupt) {
  // The length is passed explicitly because the literal contains zero bytes, where a plain
  // C-string conversion would stop.
  const std::string gif = test::WriteFile(work("in/wide.gif"), std::string("GIF89a\x20\x4E\x20\x4E\x80\0\0\0\0\0\xFF\xFF\xFF,"
                                                                           "\0\0\0\0\x20\x4E\x20\x4E\0\x02\x02\x44\x01\0;", 35));
  const std::string bmp = Copy("Stripes.bmp", "in/cut.bmp");
  // The copied bitmap loses its last 1000 bytes.
  fs::resize_file(bmp, fs::file_size(bmp) - 1000);
  Call("ProcessFiles", {Paths({gif, bmp}), "", true, false, false, false, q(gif)});
  WaitForRuns(1);
  EXPECT_EQ(runs_[0].errors.toStdString(), "Error: " + gif + " - File is corrupt, or not a valid image file.\nError: " +
                                               bmp + " - File is corrupt, or not a valid image file.");
  for (const char* pdf : {"wide.PDF", "cut.PDF"}) EXPECT_FALSE(fs::exists(work("in/Vemo-Output/") + pdf)) << pdf;
}

TEST_F(HelperBus, CancelStopsAfterTheCurrentFileAndTheWindowOutlivesTheLoop) {
  const std::string a = Copy("Sunrise.jpg", "in/a.jpg");
  Copy("Rings.gif", "in/b.gif");
  Copy("Stripes.bmp", "in/c.bmp");
  bool windowLivedThroughCancel = false;
  // Runs once, the first time the file field's text changes. It presses Escape, tries to close the
  // window, and records whether the window is still visible afterwards.
  QObject::connect(service_.get(), &HelperService::RunStarted, [&](ProgressWindow* w) {
    auto* file = w->findChild<QLineEdit*>("txtFile");
    QObject::connect(file, &QLineEdit::textChanged, w, [w, &windowLivedThroughCancel] {
      fs::create_directories(TESSA_BINARY_DIR "/test-screens");
      w->grab().save(TESSA_BINARY_DIR "/test-screens/ferrowick-progress-running.png");
      QTest::keyClick(w, Qt::Key_Escape);
      w->close();
      windowLivedThroughCancel = w->isVisible();
    }, Qt::SingleShotConnection);
  });
  Call("ProcessFiles", {Paths({work("in")}), "", true, false, false, false, q(a)});
  WaitForRuns(1);
  EXPECT_TRUE(windowLivedThroughCancel);
  // The file under way when Escape was pressed is finished, and the following file is not started.
  EXPECT_TRUE(fs::exists(work("in/Vemo-Output/a.PDF"))) << "the current file finishes";
  EXPECT_FALSE(fs::exists(work("in/Vemo-Output/b.PDF")));
  EXPECT_TRUE(PumpUntil([&] { return window_.isNull(); })) << "the window goes once the loop has ended";
}

TEST_F(HelperBus, AnAutomationServiceThatCannotServeGives429Or438) {
  const std::string a = Copy("Sunrise.jpg", "in/a.jpg");
  // No program on the private bus owns this name.
  service_->SetAutomationService("com.brindlecove.Nowhere");
  Call("ProcessFiles", {Paths({a}), "", true, false, false, false, q(a)});
  WaitForRuns(1);
  // A service that is there but has no such object or method.
  service_->SetAutomationService(bus::kFerrowickService);
  Call("AppendFiles", {Paths({a}), "", q(work("x.pdf")), false, false, Variant(0)});
  WaitForRuns(2);
  // A missing service gives 429, and a service without the object or method gives 438, with the
  // same text.
  EXPECT_EQ(runs_[0].errors, "Error (429) This feature is for administrators only.");
  EXPECT_EQ(runs_[1].errors, "Error (438) This feature is for administrators only.");
  ASSERT_EQ(ui_.boxes.size(), 2u);
  // Both failures are also shown as message boxes, and the second box carries the same text as
  // that run's error.
  EXPECT_EQ(ui_.boxes[1].prompt, "Error (438) This feature is for administrators only.");
}

// The file-manager menu's hand-over, run by menuvane, fits the real Process.
TEST_F(HelperBus, MenuvaneVerbsReachTheProcessAndConvert) {
  const std::string a = Copy("Sunrise.jpg", "m/a.jpg"), b = Copy("Rings.gif", "m/b.gif");
  const auto env = test::ChildEnvironment(home(), {{"DBUS_SESSION_BUS_ADDRESS", address()}});
  // The verbs run one after another. After CONVERTMULTITOSINGLE, the test waits for the first
  // run's a.PDF and chooses it with SOURCE, so APPEND adds a and b to it: 1 + 2 = 3 pages.
  for (const char* verb : {"CONVERTMULTITOMULTI", "CONVERTMULTITOSINGLE", "APPEND"}) {
    ASSERT_NO_FATAL_FAILURE(Menuvane({"invoke", verb, a, b}));
    if (std::string(verb) == "CONVERTMULTITOSINGLE") {
      WaitForRuns(1);  // appending needs the first PDF
      EXPECT_EQ(test::RunChild(TESSA_MENUVANE, {"invoke", "SOURCE", work("m/Vemo-Output/a.PDF")}, env).exitCode, 0);
    }
  }
  WaitForRuns(3);
  for (const Run& run : runs_) EXPECT_EQ(run.errors, "");
  EXPECT_EQ(Pages(work("m/Vemo-Output/a.PDF")), 3) << "a, then a and b appended";
  EXPECT_EQ(Pages(work("m/Vemo-Output/b.PDF")), 1);
  EXPECT_EQ(Pages(work("m/Vemo-Output.PDF")), 2);
}

// A path the file manager hands over reaches the skip as the system names
// it: a name or folder holding a backslash, or a name ending in a blank, is
// reported, never read as another file or folder.
TEST_F(HelperBus, SelectedPathsReachTheSkipAsTheSystemNamesThem) {
  // Each decoy sits where a wrong reading of an odd path would land. "s/t/..\..\victim.png" read
  // with / reaches work/victim.png, "x.jpg " trimmed is s/x.jpg, the folder "a\b" read as a/b
  // holds decoy.png, and "p?.jpg" as a wildcard matches p1.jpg.
  for (const char* decoy : {"victim.png", "s/x.jpg", "s/a/b/decoy.png", "s/q/p1.jpg"}) Copy("Checkerboard.png", decoy);
  const std::string odd = Copy("Sunrise.jpg", "s/t/..\\..\\victim.png"), folder = work("s/a\\b");
  const std::string cases[][3] = {{"CONVERTMULTITOMULTI", Copy("Sunrise.jpg", "s/x.jpg "), ""},
                                  {"CONVERTMULTITOMULTI", odd, ""},
                                  {"CONVERTMULTITOMULTI", folder, Copy("Sunrise.jpg", "s/a\\b/c.jpg")},
                                  {"CONVERTMULTITOSINGLE", folder, folder + "/Vemo-Output.PDF"},
                                  {"CONVERTMULTITOSINGLE", Copy("Sunrise.jpg", "s/q/p?.jpg"), ""}};
  for (const auto& [verb, path, named] : cases) {
    // The run may well end before menuvane is seen to end.
    const size_t before = runs_.size();
    ASSERT_NO_FATAL_FAILURE(Menuvane({"invoke", verb, path}));
    ASSERT_NO_FATAL_FAILURE(WaitForRuns(before + 1));
    // For the folder cases the report names the file inside or the would-be output; otherwise it
    // names the path handed over.
    const std::string& shown = named.empty() ? path : named;
    EXPECT_EQ(runs_.back().errors.toStdString(), "Error: " + shown + " - " + CommandRefusal(shown));
  }
  // The history keeps the backslashes as name characters, not a path resolved to work/victim.PDF.
  EXPECT_EQ(ReadIniString(home() + "/.config/Brindlecove, Inc/Tessalumen/Vemo_SearchHistory.INI", "Files", "RecentPDF", ""),
            work("s/t/Vemo-Output/..\\..\\victim.PDF"));
}

// The program itself, started by the bus for a plain command-line call.
TEST_F(BusFixture, GdbusCallStartsFerrowickWhichConvertsAndEnds) {
  Copy("Sunrise.jpg", "pics/a.jpg");
  Copy("Rings.gif", "pics/sub/b.gif");
  const std::string env = "DBUS_SESSION_BUS_ADDRESS=" + test::ShellQuote(address()) + " ";
  // The flags match the first call in the test at 186, so the outputs mirror subfolders under
  // Vemo-Output.
  const auto called = test::RunCommand(
      env + "gdbus call --session --timeout 120 --dest " + bus::kFerrowickService + " --object-path " +
            bus::kFerrowickProcessPath + " --method " + bus::kFerrowickProcessInterface + ".ProcessFiles \"['', '" +
            work("pics") + "']\" '' true false "
            "true false " + test::ShellQuote(work("pics")));
  ASSERT_EQ(called.exitCode, 0);
  // The fixture has no Qt connection of its own, so a temporary one watches the name. It is
  // dropped by name afterwards.
  QDBusConnection watch = QDBusConnection::connectToBus(QString::fromStdString(address()), QStringLiteral("watch"));
  // The bus started the program for this call, and the program ends once its run is done. Its name
  // leaving the bus shows that it has ended.
  EXPECT_TRUE(PumpUntil([&] { return !watch.interface()->isServiceRegistered(bus::kFerrowickService).value(); }))
      << "ferrowick ends after its run";
  QDBusConnection::disconnectFromBus(QStringLiteral("watch"));
  EXPECT_EQ(Pages(work("pics/Vemo-Output/a.PDF")), 1);
  EXPECT_EQ(Pages(work("pics/Vemo-Output/sub/b.PDF")), 1);
}

}  // namespace
}  // namespace tessa::ferrowick
