// The note's text is the file's inode, its length before the append, its
// length after it, the append's token, the CRC-32 of the appended bytes,
// that of the last bytes before them (which tell that the file up to its
// old length is still the one noted), the length of the first append it
// speaks for and the CRC-32s of its first 64, 128, 256 ... bytes, each
// length shorter than that append (which tell that a tail longer than the
// token line goes on with what the writer wrote), in hexadecimal. A block
// of appends (see AppendBlock) is noted once, at its first append, with no
// length after it: all the file holds past the old length is the block's. The note is a symbolic link holding that text: a link is
// made whole or not at all, and its text lives in the records of the
// filesystem itself (in the link's inode, or a block logged with it), which
// a journaling filesystem (ext4, XFS, btrfs) puts on disk in the order the
// changes were made, so the note reaches the disk no later than any growth
// of the file that follows it, without a flush of its own (one would make
// an append of a small image half as slow again). Where the folder takes no
// links (FAT, some network shares), the note is a plain file, flushed with
// its folder before the first byte. A note in the private state folder,
// which may lie on another filesystem, is flushed with that folder.
#include "platform/append_in_place.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <locale>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

#include "platform/private_folder.h"
#include "platform/sibling_file.h"
#include "platform/text_file.h"

namespace tessa {

namespace {

constexpr const char* kNoteSuffix = ".tessaprint-append";
// How many bytes before the old length the note's second checksum covers.
constexpr unsigned long long kOldEndBytes = 64;
// The shortest first bytes of an append whose checksum the note holds; each
// next one is twice as long.
constexpr unsigned long long kFirstHead = 64;
constexpr size_t kNoteTextMax = 1024;

// The lead line: "\n%tessaprint " and 32 hexadecimal digits of the token.
constexpr std::string_view kLeadStart = "\n%tessaprint ";
constexpr size_t kTokenDigits = 32;
constexpr size_t kLeadSize = kLeadStart.size() + kTokenDigits + 1;

// The length after a block's first append: a block stands for all that
// follows its old length until it is closed.
constexpr unsigned long long kBlockEnd = ~0ULL;

struct Note {
  unsigned long long inode = 0, oldSize = 0, newSize = 0;
  std::string token;
  unsigned long checksum = 0, oldEnd = 0;
  unsigned long long first = 0;      // the length of the (first) append the heads cover
  std::vector<unsigned long> heads;  // of the first kFirstHead << i bytes
};

std::string Lead(const std::string& token) { return std::string(kLeadStart) + token + "\n"; }

// 128 random bits in hexadecimal.
std::string NewToken() {
  unsigned char bits[kTokenDigits / 2];
  if (::getrandom(bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits)) {
    std::random_device random;
    for (unsigned char& b : bits) b = static_cast<unsigned char>(random());
  }
  std::string token;
  for (unsigned char b : bits) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", b);
    token += hex;
  }
  return token;
}

unsigned long Checksum(std::string_view bytes) {
  return crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
}

// How many first-bytes checksums the note of an append of this length holds.
size_t HeadCount(unsigned long long appended) {
  size_t count = 0;
  for (unsigned long long length = kFirstHead; length < appended; length *= 2) ++count;
  return count;
}

// The checksums of lead + rest, whole and of its first bytes, in one pass.
void SumUp(std::string_view lead, std::string_view rest, Note& note) {
  const unsigned long long total = lead.size() + rest.size();
  unsigned long crc = crc32_z(0, nullptr, 0);
  unsigned long long done = 0, next = kFirstHead;
  for (std::string_view part : {lead, rest}) {
    while (!part.empty()) {
      const size_t take = next < total ? std::min<unsigned long long>(part.size(), next - done) : part.size();
      crc = crc32_z(crc, reinterpret_cast<const Bytef*>(part.data()), take);
      done += take;
      part.remove_prefix(take);
      if (done == next && next < total) {
        note.heads.push_back(crc);
        next *= 2;
      }
    }
  }
  note.checksum = crc;
}

// Reads exactly n bytes at offset of the file open on fd; nullopt when it cannot.
std::optional<std::string> ReadAt(int fd, unsigned long long offset, size_t n) {
  std::string bytes(n, '\0');
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, bytes.data() + got, n - got, static_cast<off_t>(offset + got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return std::nullopt;
    got += static_cast<size_t>(r);
  }
  return bytes;
}

// The checksum of the bytes from..to of the file open on fd; nullopt when
// they cannot all be read.
std::optional<unsigned long> FileChecksum(int fd, unsigned long long from, unsigned long long to) {
  unsigned long crc = crc32_z(0, nullptr, 0);
  std::string buffer(std::min<unsigned long long>(1 << 20, to - from), '\0');
  while (from < to) {
    const ssize_t n = ::pread(fd, buffer.data(), std::min<unsigned long long>(buffer.size(), to - from),
                              static_cast<off_t>(from));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<size_t>(n));
    from += static_cast<unsigned long long>(n);
  }
  return crc;
}

// The checksum of the last bytes of the file open on fd before length.
std::optional<unsigned long> OldEndChecksum(int fd, unsigned long long length) {
  return FileChecksum(fd, length > kOldEndBytes ? length - kOldEndBytes : 0, length);
}

std::string NoteText(const Note& note) {
  char text[kNoteTextMax];
  int n = std::snprintf(text, sizeof text, "%llx %llx %llx %s %lx %lx %llx", note.inode, note.oldSize, note.newSize,
                        note.token.c_str(), note.checksum, note.oldEnd, note.first);
  for (unsigned long head : note.heads) n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), " %lx", head);
  return text;
}

bool IsToken(const std::string& token) {
  return token.size() == kTokenDigits &&
         std::all_of(token.begin(), token.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// The text of the note at notePath: a link's, or a plain file's (never
// through a link); "" when it cannot be read.
std::string NoteTextAt(const std::string& notePath) {
  std::string text(kNoteTextMax, '\0');
  const ssize_t n = ::readlink(notePath.c_str(), text.data(), text.size() - 1);
  if (n >= 0) return text.substr(0, static_cast<size_t>(n));
  if (errno != EINVAL) return "";
  const int fd = ::open(notePath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "";
  ssize_t got;
  while ((got = ::pread(fd, text.data(), text.size() - 1, 0)) < 0 && errno == EINTR) {
  }
  ::close(fd);
  return got > 0 ? text.substr(0, static_cast<size_t>(got)) : "";
}

std::optional<Note> ReadNote(const std::string& notePath) {
  std::istringstream fields(NoteTextAt(notePath));
  fields.imbue(std::locale::classic());
  Note note;
  fields >> std::hex >> note.inode >> note.oldSize >> note.newSize >> note.token >> note.checksum >> note.oldEnd >>
      note.first;
  if (!fields || !IsToken(note.token) || note.newSize < note.oldSize + kLeadSize || note.first < kLeadSize ||
      note.first > note.newSize - note.oldSize || (note.newSize != kBlockEnd && note.first != note.newSize - note.oldSize))
    return std::nullopt;
  unsigned long head = 0;
  while (fields >> head) note.heads.push_back(head);
  if (!fields.eof() || note.heads.size() != HeadCount(note.first)) return std::nullopt;
  return note;
}

// True when the note beside a file (lstat as noteStat) may speak for the
// file open on fd: it belongs to the user running or to the file's owner,
// so nobody else can have a file cut by planting one.
bool NoteOwnedForFile(const struct stat& noteStat, int fd) {
  struct stat file {};
  return noteStat.st_uid == ::geteuid() || (::fstat(fd, &file) == 0 && noteStat.st_uid == file.st_uid);
}

// Flushes the folder holding path, so that what was made in it lasts.
bool SyncFolderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const int folder = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool synced = folder >= 0 && ::fsync(folder) == 0;
  if (folder >= 0) ::close(folder);
  return synced;
}

// Makes the note at notePath, on disk before what follows it (see above):
// flushed with its folder when elsewhere, on another filesystem than the
// file. False, with errno set and nothing left, when it cannot be made.
bool MakeNote(const std::string& notePath, const std::string& text, bool elsewhere) {
  if (::symlink(text.c_str(), notePath.c_str()) == 0) {
    if (!elsewhere || SyncFolderOf(notePath)) return true;
    const int code = errno;
    ::unlink(notePath.c_str());
    errno = code;
    return false;
  }
  if (errno != EPERM && errno != EOPNOTSUPP) return false;
  const int fd = ::open(notePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool made = WriteAllBytes(fd, text) && ::fdatasync(fd) == 0;
  made = ::close(fd) == 0 && made && SyncFolderOf(notePath);
  if (!made) {
    const int code = errno;
    ::unlink(notePath.c_str());
    errno = code;
  }
  return made;
}

// Whether the tail of the file open on fd past the noted length is what the
// noted append began with: its token line, all of it or as much as the tail
// holds, and past that line its first bytes, as many as the longest length
// noted that the tail holds. nullopt when they cannot be read.
std::optional<bool> TailIsTheAppends(int fd, const Note& note, unsigned long long size) {
  const unsigned long long tail = size - note.oldSize;
  const std::string lead = Lead(note.token);
  const std::optional<std::string> start = ReadAt(fd, note.oldSize, std::min<unsigned long long>(tail, lead.size()));
  if (!start) return std::nullopt;
  if (lead.compare(0, start->size(), *start) != 0) return false;
  size_t level = 0;
  while (level < note.heads.size() && (kFirstHead << level) <= tail) ++level;
  if (level == 0) return true;
  const std::optional<unsigned long> head = FileChecksum(fd, note.oldSize, note.oldSize + (kFirstHead << (level - 1)));
  if (!head) return std::nullopt;
  return *head == note.heads[level - 1];
}

// Cuts the file open on fd, which a torn append left, back to the length
// noted before it: only when it is still the noted file, the same up to
// that length, holds more than that length but not more than the append
// would have made, is not the whole append, and holds past that length the
// append's token line and first bytes.
TornAppendMend CutBack(int fd, const Note& note) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return TornAppendMend::kUnsettled;
  const auto size = static_cast<unsigned long long>(st.st_size);
  if (st.st_ino != note.inode || size <= note.oldSize || size > note.newSize) return TornAppendMend::kNothingToCut;
  const std::optional<unsigned long> oldEnd = OldEndChecksum(fd, note.oldSize);
  if (!oldEnd) return TornAppendMend::kUnsettled;
  if (*oldEnd != note.oldEnd) return TornAppendMend::kNothingToCut;
  const std::optional<bool> ours = TailIsTheAppends(fd, note, size);
  if (!ours) return TornAppendMend::kUnsettled;
  if (!*ours) return TornAppendMend::kNothingToCut;
  if (size == note.newSize) {
    // A whole append stays; one that cannot be read to tell keeps its note.
    const std::optional<unsigned long> appended = FileChecksum(fd, note.oldSize, note.newSize);
    if (!appended) return TornAppendMend::kUnsettled;
    if (*appended == note.checksum) return TornAppendMend::kNothingToCut;
  }
  const bool cut = ::ftruncate(fd, static_cast<off_t>(note.oldSize)) == 0 && ::fdatasync(fd) == 0;
  return cut ? TornAppendMend::kCut : TornAppendMend::kUnsettled;
}

// The note an append to file keeps beside it: ".NAME.tessaprint-append",
// or a checksum of NAME where it is too long.
std::string BesideNotePath(const std::string& file) {
  const std::filesystem::path path(file);
  const std::string folder = path.parent_path().empty() ? "." : path.parent_path().string();
  std::string name = path.filename().string();
  if (name.size() + 1 + std::strlen(kNoteSuffix) > NAME_MAX) {
    char hashed[16];
    std::snprintf(hashed, sizeof hashed, "%08lx", Checksum(name));
    name = hashed;
  }
  return folder + "/." + name + kNoteSuffix;
}

// The note an append to file keeps in the user's private state folder,
// named after file's full path; "" when the user has none (made only when
// make says so).
std::string PrivateNotePath(const std::string& file, bool make) {
  std::error_code ec;
  const std::string absolute = std::filesystem::absolute(file, ec).lexically_normal().string();
  const std::string folder = PrivateStateFolder(make);
  if (folder.empty() || ec) return "";
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : absolute) hash = (hash ^ c) * 1099511628211ull;
  char name[40];
  std::snprintf(name, sizeof name, "/append-%016llx", static_cast<unsigned long long>(hash));
  return folder + name;
}

// Reads the note at notePath, cuts the file open on fd (-1: gone) by it and
// drops the note unless that is unsettled.
TornAppendMend Settle(const std::string& notePath, int fd) {
  // A note is whole before the file's first byte is written, so one that
  // does not read as a note stands for no torn append.
  const std::optional<Note> note = ReadNote(notePath);
  const TornAppendMend mend = fd < 0 || !note ? TornAppendMend::kNothingToCut : CutBack(fd, *note);
  if (mend != TornAppendMend::kUnsettled) ::unlink(notePath.c_str());
  return mend;
}

// The weightier of two outcomes: unsettled, cut, nothing to cut, no note.
TornAppendMend Weightier(TornAppendMend a, TornAppendMend b) {
  const auto rank = [](TornAppendMend m) {
    switch (m) {
      case TornAppendMend::kUnsettled: return 3;
      case TornAppendMend::kCut: return 2;
      case TornAppendMend::kNothingToCut: return 1;
      default: return 0;
    }
  };
  return rank(a) >= rank(b) ? a : b;
}

// What an open block of appends knows of its file.
struct BlockState {
  bool noted = false;              // the block's note stands
  unsigned long long oldSize = 0;  // the length it notes
  std::string token;               // the token of its first append
  std::string notePath;            // where its note lies
};

// The open blocks of this process, by the file each appends to.
std::mutex& BlocksMutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<std::string, BlockState>& Blocks() {
  static std::map<std::string, BlockState> blocks;
  return blocks;
}

// Writes lead and rest at oldSize of the file open on fd; true when all went.
bool WriteAt(int fd, uint64_t oldSize, std::string_view lead, std::string_view rest) {
  return ::lseek(fd, static_cast<off_t>(oldSize), SEEK_SET) >= 0 && WriteAllBytes(fd, lead) && WriteAllBytes(fd, rest);
}

}  // namespace

std::string AppendLead() { return Lead(std::string(kTokenDigits, '0')); }

AppendBlock::AppendBlock(const std::string& path) : path_(WrittenPath(path)) {
  const std::lock_guard<std::mutex> hold(BlocksMutex());
  if (!path_.empty()) Blocks()[path_] = BlockState{};
}

AppendBlock::~AppendBlock() {
  std::string what;
  Close(what);
}

int AppendBlock::Close(std::string& what) {
  if (!open_ || path_.empty()) return 0;
  open_ = false;
  BlockState state;
  {
    const std::lock_guard<std::mutex> hold(BlocksMutex());
    state = Blocks()[path_];
    Blocks().erase(path_);
  }
  if (!state.noted) return 0;
  const int fd = ::open(path_.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  int code = 0;
  if (fd < 0 || ::fdatasync(fd) != 0) {
    code = errno;
    what = "Cannot append to \"" + path_ + "\"";
    // A file that cannot be cut back keeps its note for the next touch.
    const bool cut = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(state.oldSize)) == 0 && ::fdatasync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!cut && code != ENOENT) return code;
  } else {
    ::close(fd);
  }
  ::unlink(state.notePath.c_str());
  return code;
}

int AppendInPlace(int fd, const std::string& path, std::string_view bytes, uint64_t oldSize, std::string& what) {
  what = "Cannot append to \"" + path + "\"";
  if (bytes.size() < kLeadSize || bytes.substr(0, kLeadStart.size()) != kLeadStart || bytes[kLeadSize - 1] != '\n')
    return EINVAL;
  // The note lies beside the file the path names; a link another user made
  // in a shared folder names none (the kernel would not follow it either).
  const std::string file = WrittenPath(path);
  if (file.empty()) return errno;
  const std::string_view rest = bytes.substr(kLeadSize);
  // Within a block only its first append (or the first after the block was
  // undone back to its start) makes the note; the rest neither note nor flush.
  std::unique_lock<std::mutex> hold(BlocksMutex());
  const auto found = Blocks().find(file);
  BlockState* block = found == Blocks().end() ? nullptr : &found->second;
  if (!block) hold.unlock();
  if (block && block->noted && oldSize > block->oldSize) {
    if (WriteAt(fd, oldSize, Lead(block->token), rest)) return 0;
    const int code = errno;
    // A tail that cannot be cut stays under the block's note.
    [[maybe_unused]] const int cut = ::ftruncate(fd, static_cast<off_t>(oldSize));
    return code;
  }
  if (block && block->noted) {
    ::unlink(block->notePath.c_str());
    block->noted = false;
  }
  struct stat st {};
  const std::optional<unsigned long> oldEnd = OldEndChecksum(fd, oldSize);
  if (!oldEnd || ::fstat(fd, &st) != 0) return oldEnd ? errno : EIO;
  Note note{static_cast<unsigned long long>(st.st_ino), oldSize, oldSize + bytes.size(), NewToken(), 0, *oldEnd,
            bytes.size(), {}};
  const std::string lead = Lead(note.token);
  SumUp(lead, rest, note);
  if (block) note.newSize = kBlockEnd;
  const std::string text = NoteText(note);
  std::string notePath = BesideNotePath(file);
  if (!MakeNote(notePath, text, false)) {
    int code = errno;
    // A name another user took beside the file, in a folder others may
    // write, blocks nothing: the note goes to the private state folder.
    struct stat taken {};
    if (code == EEXIST && ::lstat(notePath.c_str(), &taken) == 0 && taken.st_uid != ::geteuid() &&
        taken.st_uid != st.st_uid) {
      const std::string own = PrivateNotePath(file, true);
      if (!own.empty()) {
        notePath = own;
        code = MakeNote(notePath, text, true) ? 0 : errno;
      }
    }
    if (code != 0) {
      what = "Cannot write \"" + notePath + "\"";
      return code;
    }
  }
  int code = 0;
  if (!WriteAt(fd, oldSize, lead, rest) || (!block && ::fdatasync(fd) != 0)) {
    code = errno;
    // A file that cannot be cut back keeps its note for the next touch.
    if (::ftruncate(fd, static_cast<off_t>(oldSize)) != 0 || ::fdatasync(fd) != 0) return code;
  }
  if (block && code == 0) {
    *block = BlockState{true, oldSize, note.token, notePath};
    return 0;
  }
  ::unlink(notePath.c_str());
  return code;
}

TornAppendMend MendTornAppend(const std::string& path) {
  const std::string file = WrittenPath(path);
  if (file.empty()) return TornAppendMend::kNoNote;
  {
    // The note of a block this process holds open is no torn append's.
    const std::lock_guard<std::mutex> hold(BlocksMutex());
    if (Blocks().count(file) != 0) return TornAppendMend::kNoNote;
  }
  const std::string beside = BesideNotePath(file), own = PrivateNotePath(file, false);
  struct stat besideStat {}, ownStat {};
  const bool hasBeside = ::lstat(beside.c_str(), &besideStat) == 0;
  const bool hasOwn = !own.empty() && ::lstat(own.c_str(), &ownStat) == 0;
  if (!hasBeside && !hasOwn) return TornAppendMend::kNoNote;
  // A file that is gone needs no cut; one that cannot be opened keeps its notes.
  const int fd = ::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno != ENOENT) return TornAppendMend::kUnsettled;
  TornAppendMend mend = TornAppendMend::kNoNote;
  if (hasBeside && (fd >= 0 ? NoteOwnedForFile(besideStat, fd) : besideStat.st_uid == ::geteuid()))
    mend = Settle(beside, fd);
  if (hasOwn) mend = Weightier(mend, Settle(own, fd));
  if (fd >= 0) ::close(fd);
  return mend;
}

}  // namespace tessa
