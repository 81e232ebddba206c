// The one output a block of many files is converted into, held for the
// whole block: its lock taken once, a torn append mended once, and the
// block's appends written under one note and flushed once at its close.
#pragma once

#include <optional>
#include <string>

#include "platform/append_in_place.h"
#include "platform/output_lock.h"

namespace tessa {

class HeldOutput {
 public:
  // Holds the file sWritten (a written path, see WrittenPath) when its lock
  // can be taken; the wait ends with a stop signal. Not held otherwise, and
  // each item then takes the lock itself.
  explicit HeldOutput(const std::string& sWritten);
  ~HeldOutput();
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;

  bool held() const { return block_.has_value(); }

  // Flushes what the block wrote and lets the output go. "" when done (or
  // nothing was held); else why the flush failed, the output then cut back
  // to where the block found it.
  std::string Close();

  // True while a HeldOutput of this process holds sWritten: an item writing
  // into it neither takes its lock nor mends it, and leaves its input as it
  // is until the block is closed.
  static bool bHolds(const std::string& sWritten);

 private:
  std::string written_;
  std::optional<OutputLock> lock_;
  std::optional<AppendBlock> block_;
};

}  // namespace tessa
