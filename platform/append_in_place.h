// Bytes written in place after the end of a file (the incremental update of
// a PDF) so that a writer stopped part-way, by kill -9, a crash or a machine
// that goes down, leaves no torn tail that outlives the next touch of the
// file: a note beside the file, on disk before the first byte is, says how
// long the file was and what is to follow; the note goes once the bytes are
// on disk, and a note left behind lets the next touch cut away what its
// writer did not finish.
//
// Every append begins with a line of its own holding a random 128-bit token
// (a PDF comment), which its note keeps too: the next touch cuts only where
// the file holds exactly that token at the old length (or the part of it
// the file holds, where the file ends inside it), so only bytes that very
// append wrote, never another append or another program's tail.
//
// A note another user put under the note's name beside the file (in a
// folder others may write) is never obeyed and never blocks an append: the
// append's note then goes to the user's private state folder instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform_api.h"

namespace tessa TESSA_PLATFORM_API {

// The first bytes of every append: a line of its own (the bytes before it
// may end without a line break), of a fixed length, that AppendInPlace
// fills with the append's token. A writer begins what it appends with it
// and counts the offsets of what follows from there as usual.
std::string AppendLead();

// Writes bytes at oldSize, the end of the file open for writing on fd that
// path names, and flushes them to disk. bytes begin with AppendLead().
// Every write in place into an existing file goes through here, holding the
// file's output lock. 0 when done; else the system's error code, with the
// file cut back to oldSize and what naming the step that failed and its
// file ("Cannot append to \"/a/b.pdf\""); EINVAL when bytes do not begin
// with the lead. Inside an open AppendBlock of the file, the bytes are
// neither noted nor flushed on their own (see there).
int AppendInPlace(int fd, const std::string& path, std::string_view bytes, uint64_t oldSize, std::string& what);

// A block of appends to one file within one run, from its making to
// Close: the first append notes the file's length before the block, and
// every append of the block is written without a flush or a note of its
// own; Close flushes the file once and drops the note. A writer killed
// inside the block so leaves the file to be cut back to where the block
// found it, and nothing of the block is to be reported done before Close.
// Make it holding path's output lock, after MendTornAppend, and keep the
// lock until it is closed. One block a path at a time.
class AppendBlock {
 public:
  explicit AppendBlock(const std::string& path);
  ~AppendBlock();  // closes the block when Close did not
  AppendBlock(const AppendBlock&) = delete;
  AppendBlock& operator=(const AppendBlock&) = delete;

  // Flushes what the block appended and drops its note. 0 when done; else
  // the system's error code, the file cut back to its length before the
  // block, and what naming the step that failed and its file.
  int Close(std::string& what);

 private:
  std::string path_;
  bool open_ = true;
};

// What MendTornAppend found and did.
enum class TornAppendMend {
  kNoNote,        // no note of an append to path, or one that counts for nothing
  kCut,           // path was cut back to its noted length; the note is gone
  kNothingToCut,  // path holds no torn tail of the noted append; the note is gone
  kUnsettled,     // path could not be read or cut to tell; the note stays
};

// When the note of an append to path is left, that append's writer is gone:
// cuts path back to the noted length when the writer did not write all it
// noted, and drops the note. Cuts only a tail that starts with the noted
// append's own token line (all of it, or all the file holds of it) and its
// first bytes, so never a complete append, nor another append or another
// program's update, nor a file that has since been replaced, changed
// before the noted length, shortened or extended past the append. A note
// beside path owned by neither the user running nor path's owner counts
// for nothing and stays; the user's own note in the private state folder
// counts. A path that is a link another user made in a shared folder (see
// WrittenPath) is not followed. Call it holding path's output lock, before
// path is read for a change; a path that is gone loses its notes. The note
// of a block this process holds open is left alone.
TornAppendMend MendTornAppend(const std::string& path);

}  // namespace tessa
