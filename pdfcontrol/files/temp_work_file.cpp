#include "pdfcontrol/files/temp_work_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "platform/text_file.h"

namespace quirepane {

std::string GetTempFolder() {
  const char* env = std::getenv("TMPDIR");
  std::string folder = (env && *env) ? env : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

namespace {

constexpr const char* kPrefix = "PCR";
constexpr size_t kPlaceholderLength = 9;  // "PCR" and the six characters mkstemp chose

// Removes path when it is a regular file of the user running.
void RemoveOwnFile(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) ::unlink(path.c_str());
}

// Removes the user's own placeholders that nobody claims, with their
// working images, and working images whose placeholder is gone.
void RemoveAbandonedWorkFiles(const std::string& folder) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() < kPlaceholderLength || name.rfind(kPrefix, 0) != 0) continue;
    const std::string placeholder = folder + "/" + name.substr(0, kPlaceholderLength);
    // In the shared temporary folder only the user's own files go.
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (name.size() == kPlaceholderLength) {
      if (!tessa::RemoveIfAbandoned(placeholder)) continue;
      for (const char* extension : {".bmp", ".jpg", ".tif"}) RemoveOwnFile(placeholder + extension);
    } else if ((name.size() == kPlaceholderLength + 4) &&
               (name.compare(kPlaceholderLength, 4, ".bmp") == 0 || name.compare(kPlaceholderLength, 4, ".jpg") == 0 ||
                name.compare(kPlaceholderLength, 4, ".tif") == 0) &&
               !std::filesystem::exists(std::filesystem::symlink_status(placeholder, ec))) {
      RemoveOwnFile(it->path().string());
    }
  }
}

}  // namespace

void RemoveAbandonedWorkFilesOnce() {
  static std::once_flag swept;
  std::call_once(swept, [] { RemoveAbandonedWorkFiles(GetTempFolder()); });
}

TempWorkFile::TempWorkFile(const std::string& extension) {
  RemoveAbandonedWorkFilesOnce();
  // The working file is made with the placeholder, empty, and written in
  // place later: in the shared temporary folder another user could put a
  // link under a name that is free until the writer opens it.
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string pattern = GetTempFolder() + "/PCRXXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) break;
    const std::string working = pattern + extension;
    const int made = ::open(working.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (made < 0) {
      const int code = errno;
      ::unlink(pattern.c_str());
      ::close(fd);
      if (code == EEXIST) continue;
      errno = code;
      break;
    }
    ::close(made);
    claim_ = tessa::TempFileClaim::Adopt(fd);
    placeholder_ = pattern;
    working_ = working;
    return;
  }
  throw std::runtime_error(tessa::SystemError(GetTempFolder(), "Cannot create a temporary file in"));
}

TempWorkFile::~TempWorkFile() { Remove(); }

void TempWorkFile::Remove() {
  if (!working_.empty()) std::remove(working_.c_str());
  if (!placeholder_.empty()) std::remove(placeholder_.c_str());
}

}  // namespace quirepane
