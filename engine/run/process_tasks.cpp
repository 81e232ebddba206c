/*
 * Runs special-process records. PerformSpecialProcessItem hands a reload to the job loader, or
 * hands a program start to RunCommandLineItem. RunCommandLineItem splits sExtraParams into
 * priority, window state and wait seconds for ExecAndWait. ExecAndWait starts the child at a nice
 * value and polls it while the run lasts. GetErrorMessage then turns the result code into text,
 * and the type helpers map a file's content or extension to an input type code.
 */
#include "engine/run/process_tasks.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "common/path_macros.h"
#include "common/text_helpers.h"
#include "common/translator.h"
#include "engine/run/run_clock.h"
#include "engine/status_panels.h"
#include "engine/task/caret_records.h"
#include "engine/task/input_type_list.h"
#include "pdfcontrol/tiff/tiff_page_chain.h"
#include "platform/process_runner.h"
#include "platform/tick_count.h"
#include "platform/user_interface.h"

namespace tessa {

namespace {

// How long the wait for a started program sleeps between two looks at it.
constexpr auto kPollInterval = std::chrono::milliseconds(25);

}  // namespace

// Only the four known classes set niceValue; any other value leaves it untouched and returns
// false, so the child keeps the inherited priority.
bool PriorityClassToNice(int32_t priority, int& niceValue) {
  switch (priority) {
    case kPriorityIdle: niceValue = 19; return true;
    case kPriorityNormal: niceValue = 0; return true;
    case kPriorityHigh: niceValue = -10; return true;
    case kPriorityRealtime: niceValue = -20; return true;
    default: return false;
  }
}

int32_t ExecAndWait(MainForm& frm, const std::string& program, const std::string& arguments, int32_t /*windowState*/,
                    int32_t priority, int32_t waitSeconds, int32_t& exitCode, int* launchError) {
  std::string sProgram = program;
  std::string sArguments = arguments;
  sProgram = ExpandPathMacros(sProgram);
  sArguments = ExpandPathMacros(sArguments);
  // Only the program path gets forward slashes; the arguments keep any backslashes.
  sProgram = ToForwardSlashes(sProgram);  // a stored path may use "\"

  // Taken before the start, so the time-out also counts the time spent launching.
  const int64_t waitStart = GetTickCount();
  int niceValue = 0;
  const bool bSetNice = PriorityClassToNice(priority, niceValue);
  ChildProcess child;
  // An empty program is reported as ENOENT without any start being tried.
  const int startError =
      sProgram.empty() ? ENOENT : child.Start(sProgram, SplitArguments(sArguments), bSetNice, niceValue);
  if (startError != 0) {
    if (launchError) *launchError = startError;
    return kProcessLaunchFailed;
  }

  UserInterface& ui = CurrentUserInterface();
  int32_t code = 0;
  bool ended = false;
  // Each pass shows the elapsed run time, checks the time-out, yields to the interface, sleeps 25
  // ms and then polls the child. When frm.bRunning turns false, the wait ends early.
  while (!ended && frm.bRunning) {
    const int64_t now = GetTickCount();
    ui.SetStatusPanel(kPanelElapsed, FormatElapsedSeconds(now - frm.lTotalTimeStart));
    // With waitSeconds 5, the loop breaks on the first pass after more than 5000 ticks, for
    // example at 5010. kWaitWithoutLimit skips this check.
    if (waitSeconds != kWaitWithoutLimit && static_cast<double>(now - waitStart) / 1000.0 > waitSeconds) break;
    ui.DoEvents();
    std::this_thread::sleep_for(kPollInterval);
    ended = child.HasEnded(code);
  }
  // One last look after a time-out or a stop, so a child that ended during the final sleep still
  // counts as ended and gives its exit code.
  if (!ended) ended = child.HasEnded(code);
  if (!ended) {
    child.Release();  // left running; reaped when it ends
    return kProcessTimeout;
  }
  exitCode = code;
  return kProcessOk;
}

int32_t RunCommandLineItem(MainForm& frm, clsConversionOptions& record, int* launchError) {
  int32_t priority = 0;
  int32_t windowState = 0;
  int32_t waitSeconds = 0;
  SplitCaretFields3(record.sExtraParams, priority, windowState, waitSeconds);
  int32_t exitCode = 0;
  const int32_t rc =
      ExecAndWait(frm, record.sOriginalFile, record.sTargetFile, windowState, priority, waitSeconds, exitCode,
                  launchError);
  // ExecAndWait sets exitCode only for an ended child, so it stays 0 after a failed start or a
  // time-out.
  record.lCommandLineExitCode = exitCode;
  return rc;
}

std::string GetErrorMessage(const clsConversionOptions& record) {
  switch (record.lErr) {
    case kProcessOk: return Translate("Successfully Processed.");
    case kProcessLaunchFailed: return Translate("Unable to launch application.");
    case kProcessTimeout: return Translate("Process did not complete in the specified time (Timeout)");
    default: return "";
  }
}

int32_t GetFileTypeFromExtension(const std::string& path) {
  const std::string ext = GetFileExtension(path);
  // No extension gives 0 and an unknown one gives -1, so callers can tell the two cases apart.
  if (ext.empty()) return 0;
  const int32_t index = FormatTypeIndex(ext);
  if (index < 0) return -1;
  // The position in the format list picks the row of InputTypeRows whose code is returned.
  return InputTypeRows()[static_cast<size_t>(index)].code;
}

int32_t DetectInputType(const std::string& path) {
  constexpr int32_t kTypeJpeg = 2;
  constexpr int32_t kTypeTiff = 18;
  // Content wins over the name: TIFF is checked before JPEG, and only a file matching neither
  // falls back to its extension.
  if (quirepane::bIsTiffFile(path)) return kTypeTiff;
  if (quirepane::bIsJpegFile(path)) return kTypeJpeg;
  return GetFileTypeFromExtension(path);
}

int32_t PerformSpecialProcessItem(MainForm& frm, clsConversionOptions& record, const JobFileLoader& loadJobFile) {
  // Only a failed start sets this, so the system's reason is appended only for a real launch
  // error.
  int launchError = 0;  // why the program could not be started
  switch (record.lSpecialProcess) {
    case kProcessReloadJob:
      // lTargetFileType carries the start task here. Without a loader nothing is loaded, and lErr
      // keeps whatever it held.
      if (loadJobFile) loadJobFile(record.sTargetFile, record.lTargetFileType, frm.fgToDo);
      break;
    case kProcessStartProgram:
      record.lErr = RunCommandLineItem(frm, record, &launchError);
      break;
    default:
      break;
  }
  // For a reload or an unknown process, the text comes from the lErr the record already held.
  record.sErr = GetErrorMessage(record);
  if (record.lErr == kProcessLaunchFailed && launchError != 0)
    record.sErr += " (" + std::string(std::strerror(launchError)) + ")";
  return record.lErr;
}

}  // namespace tessa
