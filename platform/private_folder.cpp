#include "platform/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/known_folders.h"

namespace tessa {

namespace {

std::string WithoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string EnvFolder(const char* name) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? WithoutTrailingSlash(value) : "";
}

std::string TempFolder() {
  const char* value = std::getenv("TMPDIR");
  return WithoutTrailingSlash(value && *value ? value : "/tmp");
}

// The two places PrivateRuntimeFolder looks, in its order ("" for one that
// does not apply).
std::vector<std::string> RuntimeCandidates() {
  const std::string runtime = EnvFolder("XDG_RUNTIME_DIR");
  return {runtime.empty() || !IsPrivateFolder(runtime) ? "" : runtime + "/tessaprint",
          TempFolder() + "/tessaprint-" + std::to_string(::geteuid())};
}

}  // namespace

bool IsPrivateFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 077) == 0;
}

bool MakePrivateFolder(const std::string& path) {
  if (path.empty()) return false;
  // mkdir never follows a link at path, and a name taken stays as it is.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return IsPrivateFolder(path);
}

std::string PrivateRuntimeFolder() {
  for (const std::string& folder : RuntimeCandidates()) {
    if (MakePrivateFolder(folder)) return folder;
  }
  return "";
}

std::vector<std::string> PrivateRuntimeFolders() {
  std::vector<std::string> folders;
  for (const std::string& folder : RuntimeCandidates()) {
    if (IsPrivateFolder(folder)) folders.push_back(folder);
  }
  return folders;
}

std::string PrivateStateFolder(bool make) {
  const std::string state = UserStateFolder();
  if (state.empty()) return "";
  const std::string folder = state + "/tessaprint/private";
  if (IsPrivateFolder(folder) || !make) return IsPrivateFolder(folder) ? folder : "";
  // The folders down to it are made as the XDG rules say (mode 700),
  // without touching the umask other threads read.
  std::filesystem::path made;
  for (const std::filesystem::path& part : std::filesystem::path(state + "/tessaprint")) {
    made /= part;
    if (made != made.root_path()) ::mkdir(made.c_str(), 0700);
  }
  return MakePrivateFolder(folder) ? folder : "";
}

}  // namespace tessa
