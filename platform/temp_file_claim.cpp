/*
 * Keeps flock locks as claims: a holder keeps a shared lock on its open descriptor, and a remover
 * asks for an exclusive lock without waiting, which is refused while any other open file holds
 * one. TempFileClaim owns that descriptor and drops its claim by closing it.
 */
#include "platform/temp_file_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessa {

namespace {

int OpenExisting(const std::string& path) {
  // O_NOFOLLOW refuses a link at path; O_NONBLOCK keeps open from waiting on a FIFO.
  return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

}  // namespace

TempFileClaim::TempFileClaim(const std::string& path) : fd_(OpenExisting(path)) {
  if (fd_ >= 0 && ::flock(fd_, LOCK_SH | LOCK_NB) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

TempFileClaim TempFileClaim::Adopt(int fd) {
  TempFileClaim claim;
  // Adopt owns fd either way: on a refused lock it closes fd and returns an unheld claim.
  if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0) {
    claim.fd_ = fd;
  } else if (fd >= 0) {
    ::close(fd);
  }
  return claim;
}

TempFileClaim::~TempFileClaim() {
  if (fd_ >= 0) ::close(fd_);
}

TempFileClaim& TempFileClaim::operator=(TempFileClaim&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

namespace {

bool RemoveUnclaimed(const std::string& path, const struct stat* noted) {
  const int fd = OpenExisting(path);
  if (fd < 0) return false;
  struct stat st {};
  bool removed = false;
  // The device and inode check removes nothing once path names a different file than the one
  // noted.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      (!noted || (st.st_dev == noted->st_dev && st.st_ino == noted->st_ino)) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
    removed = ::unlink(path.c_str()) == 0;
  ::close(fd);
  return removed;
}

}  // namespace

bool RemoveIfAbandoned(const std::string& path) { return RemoveUnclaimed(path, nullptr); }

bool RemoveIfAbandoned(const std::string& path, const struct stat& noted) { return RemoveUnclaimed(path, &noted); }

}  // namespace tessa
