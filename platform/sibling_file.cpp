/*
 * Works out where a write to a path lands, names temporary files beside it and picks the mode for
 * the file that replaces it. WrittenPath walks a chain of links and checks each one with
 * MayFollowLink. SiblingTempPattern gives the pattern that FreeSiblingName and
 * LinkUnderSiblingName fill in, and both fall back to the short ".tmp.XXXXXX" in the same folder.
 * IsSiblingTempName recognises either form.
 */
#include "platform/sibling_file.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <random>
#include <regex>
#include <fstream>
#include <string>

namespace tessa {

namespace {

// The umask from /proc/self/status; changing it to read it would race with
// other threads creating files.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The field is octal with leading whitespace, which stoul skips: "\t0022" gives 022.
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  // Reached only when no "Umask:" line was read; umask has no read-only form, so it is set and put
  // back.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

std::string WrittenPath(const std::string& target) {
  std::string path = target;
  // As many links as the system itself follows in one path.
  for (int hop = 0; hop <= 40; ++hop) {
    struct stat st {};
    // A path that is missing or is not a link ends the chain, so a link to a file not yet made
    // answers with that file's name. With hop running 0 to 40, a chain of 40 links resolves and a
    // 41st gives ELOOP.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (!MayFollowLink(path, st)) {
      errno = EACCES;
      return "";
    }
    char link[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), link, sizeof link);
    // readlink writes no terminator; n filling the whole buffer may be cut short, and n of 0 is
    // refused too, both as ENAMETOOLONG; n below 0 keeps readlink's errno.
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof link)) {
      if (n >= 0) errno = ENAMETOOLONG;
      return "";
    }
    const std::filesystem::path named(std::string(link, static_cast<size_t>(n)));
    // A relative target counts from the link's folder: "/tmp/a" naming "b/c" gives "/tmp/b/c".
    path = (named.is_absolute() ? named : std::filesystem::path(path).parent_path() / named).string();
  }
  errno = ELOOP;
  return "";
}

bool MayFollowLink(const std::string& link, const struct stat& st) {
  const std::filesystem::path parent = std::filesystem::path(link).parent_path();
  struct stat folder {};
  if (::stat(parent.empty() ? "." : parent.c_str(), &folder) != 0) return false;
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  // Only a folder that is both sticky and writable by others restricts links; a sticky folder that
  // is only group-writable follows any link.
  return (folder.st_mode & kShared) != kShared || st.st_uid == ::geteuid() || st.st_uid == folder.st_uid;
}

bool IsSiblingTempName(const std::string& name) {
  // regex_match needs the whole name: ".report.pdf.Ab12Cd" and ".tmp.Ab12Cd.pdf" match.
  static const std::regex kName(R"(\..+\.[A-Za-z0-9]{6}(\.[A-Za-z0-9]+)?)");
  return std::regex_match(name, kName);
}

std::string SiblingTempPattern(const std::string& target) {
  const std::filesystem::path path(target);
  const std::string folder = path.parent_path().empty() ? "." : path.parent_path().string();
  const std::string name = path.filename().string();
  constexpr size_t kSuffix = 8;  // "." before the name and ".XXXXXX" after it
  // A name of NAME_MAX minus 8 characters still fits exactly; one character more takes the short
  // pattern.
  if (name.size() + kSuffix > NAME_MAX) return folder + "/.tmp.XXXXXX";
  return folder + "/." + name + ".XXXXXX";
}

std::string FreeSiblingName(const std::string& target, const std::string& suffix) {
  const std::filesystem::path path(target);
  const std::string folder = path.parent_path().empty() ? "." : path.parent_path().string();
  for (const std::string& pattern : {SiblingTempPattern(target), folder + "/.tmp.XXXXXX"}) {
    std::string name = pattern + suffix;
    // The suffix comes after the six X's, so mkstemps is told its length: ".pdf" gives
    // ".name.XXXXXX.pdf".
    const int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0) continue;
    ::close(fd);
    ::unlink(name.c_str());
    // The file was made and removed again, so only its name comes back.
    return name;
  }
  return "";
}

std::string LinkUnderSiblingName(const std::string& target) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::filesystem::path path(target);
  const std::string folder = path.parent_path().empty() ? "." : path.parent_path().string();
  std::random_device random;
  for (const std::string& pattern : {SiblingTempPattern(target), folder + "/.tmp.XXXXXX"}) {
    for (int attempt = 0; attempt < 16; ++attempt) {
      std::string name = pattern;
      uint64_t bits = (static_cast<uint64_t>(random()) << 32) | random();
      // Each of the six X's takes the next base-62 digit of bits.
      for (size_t i = name.size() - 6; i < name.size(); ++i, bits /= 62) name[i] = kLetters[bits % 62];
      if (::link(target.c_str(), name.c_str()) == 0) return name;
      // A taken name tries another, up to 16 times; any other error moves on to the short pattern.
      if (errno != EEXIST) break;
    }
  }
  return "";
}

mode_t ReplacementFileMode(const std::string& target) {
  struct stat old{};
  // stat follows links, so this is the linked file's mode, setuid, setgid and sticky bits
  // included.
  if (::stat(target.c_str(), &old) == 0) return old.st_mode & 07777;
  // A umask of 022 gives 0644.
  return 0666 & ~CurrentUmask();
}

}  // namespace tessa
