#include "platform/work_file_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

#include "platform/append_in_place.h"
#include "platform/private_folder.h"
#include "platform/sibling_file.h"
#include "platform/temp_file_claim.h"
#include "platform/text_file.h"

namespace tessa {

namespace {

namespace fs = std::filesystem;

constexpr const char* kJournalPrefix = "work-";

// The journal of this process, made at its first note and removed when the
// process ends normally.
class Journal {
 public:
  ~Journal() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
  }

  void Note(const std::string& line) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (fd_ < 0 && !Open()) return;
    WriteAllBytes(fd_, line);
    noted_ = true;
  }

  void Clear() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (fd_ >= 0 && noted_ && ::ftruncate(fd_, 0) == 0) noted_ = false;
  }

 private:
  bool Open() {
    // A user without a private folder notes nothing.
    const std::string folder = WorkFileJournalFolder();
    if (folder.empty()) return false;
    std::string pattern = folder + "/" + kJournalPrefix + "XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    // Another process clearing abandoned journals may have taken this one
    // before it was locked; then it is gone and a new one is made next time.
    struct stat open {}, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &open) != 0 || ::lstat(pattern.c_str(), &named) != 0 ||
        open.st_ino != named.st_ino) {
      ::close(fd);
      return false;
    }
    fd_ = fd;
    path_ = pattern;
    return true;
  }

  std::mutex mutex_;
  int fd_ = -1;
  std::string path_;
  bool noted_ = false;  // lines written since the last clear
};

Journal& ThisProcessJournal() {
  static Journal journal;
  return journal;
}

struct Entry {
  unsigned long long dev = 0, ino = 0;  // 0 0: noted by name before it was made
  std::string path;
};

std::vector<Entry> ReadEntries(int fd) {
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  std::vector<Entry> entries;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    Entry entry;
    if (!(fields >> entry.dev >> entry.ino) || !std::getline(fields >> std::ws, entry.path) || entry.path.empty() ||
        entry.path.front() != '/')
      continue;
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Removes what one abandoned journal lists: a file only while it is still
// the one noted (same device and inode; for a name noted before its file
// was made, see RemoveAbandonedWorkFiles) and no live process claims it,
// with the note of an append to it; a folder only when it is still the one
// noted, and empty.
void RemoveListed(const std::vector<Entry>& entries) {
  std::set<std::pair<unsigned long long, unsigned long long>> inodes;
  for (const Entry& entry : entries)
    if (entry.ino != 0) inodes.emplace(entry.dev, entry.ino);
  for (const Entry& entry : entries) {
    struct stat st {};
    if (::lstat(entry.path.c_str(), &st) != 0) continue;
    const bool same = entry.ino != 0 && st.st_dev == entry.dev && st.st_ino == entry.ino;
    if (S_ISDIR(st.st_mode)) {
      if (same) ::rmdir(entry.path.c_str());
      continue;
    }
    const bool made = entry.ino == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 &&
                      IsSiblingTempName(fs::path(entry.path).filename().string()) &&
                      inodes.count({static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)});
    // Never a file some live process claims. A half-written PDF set aside
    // may have the note of an append beside it, which goes too.
    if ((same || made) && RemoveIfAbandoned(entry.path, st)) MendTornAppend(entry.path);
  }
}

}  // namespace

std::string WorkFileJournalFolder() { return PrivateRuntimeFolder(); }

void NoteWorkFile(const std::string& path) {
  std::error_code ec;
  const std::string absolute = fs::absolute(path, ec).lexically_normal().string();
  if (ec || absolute.find('\n') != std::string::npos) return;
  struct stat st {};
  const bool exists = ::lstat(absolute.c_str(), &st) == 0;
  const unsigned long long dev = exists ? st.st_dev : 0, ino = exists ? st.st_ino : 0;
  ThisProcessJournal().Note(std::to_string(dev) + " " + std::to_string(ino) + " " + absolute + "\n");
}

void ClearWorkFileJournal() { ThisProcessJournal().Clear(); }

void RemoveAbandonedWorkFiles() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const std::string& folder : PrivateRuntimeFolders()) {
      std::error_code ec;
      for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind(kJournalPrefix, 0) != 0) continue;
        const std::string journal = it->path().string();
        const int fd = ::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // Only a journal of the user running, locked by nobody: its process is gone.
        struct stat st {}, named {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
          RemoveListed(ReadEntries(fd));
          if (::lstat(journal.c_str(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino)
            ::unlink(journal.c_str());
        }
        ::close(fd);
      }
    }
  });
}

}  // namespace tessa
