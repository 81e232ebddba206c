#include "apps/own_module_path.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace tessa {

namespace {

// The folder (ending in "/") of the file at path.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

std::string ProgramCorePath(const char* file) {
  char exe[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  const std::string folder = FolderOf(std::string(exe, static_cast<size_t>(n)));
  // The folders relative to the program's, set by the build: the installed
  // layout first, so that an installed program never takes a build tree's.
  for (const char* relative : {TESSA_INSTALLED_CORE_FOLDER, TESSA_BUILD_CORE_FOLDER}) {
    const std::string path = folder + relative + "/" + file;
    if (::access(path.c_str(), R_OK) == 0) return path;
  }
  return "";
}

std::string PathBesideLibraryOf(const void* address, const char* file) {
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || !info.dli_fname || info.dli_fname[0] != '/') return "";
  return FolderOf(info.dli_fname) + file;
}

}  // namespace tessa
