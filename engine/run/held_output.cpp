/*
 * Holds one output for a whole block. The constructor takes its lock, waiting until a stop signal,
 * mends a torn append, opens the append block and records the path in a process-wide set. Close
 * flushes the block, forgets the path and drops the lock. bHolds reads that set.
 */
#include "engine/run/held_output.h"

#include <cstring>
#include <set>

#include "platform/stop_signals.h"

namespace tessa {

namespace {

// The outputs held now; a run converts on one thread.
std::set<std::string>& HeldPaths() {
  static std::set<std::string> paths;
  return paths;
}

}  // namespace

HeldOutput::HeldOutput(const std::string& sWritten) : written_(sWritten) {
  // An empty path, or one another HeldOutput already holds, stays unheld, so the lock is never
  // taken twice for one path.
  if (written_.empty() || bHolds(written_)) return;
  lock_.emplace(written_, [] { return StopSignalReceived() != 0; });
  if (!lock_->held()) {
    lock_.reset();
    return;
  }
  MendTornAppend(written_);
  block_.emplace(written_);
  HeldPaths().insert(written_);
}

HeldOutput::~HeldOutput() { Close(); }

std::string HeldOutput::Close() {
  if (!block_) return "";
  std::string what;
  const int code = block_->Close(what);
  // The block is closed before the lock goes, so the flush runs while the output is still locked.
  block_.reset();
  HeldPaths().erase(written_);
  lock_.reset();
  return code == 0 ? "" : what + ": " + std::strerror(code);
}

bool HeldOutput::bHolds(const std::string& sWritten) { return HeldPaths().count(sWritten) != 0; }

}  // namespace tessa
