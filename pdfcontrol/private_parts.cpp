/*
 * Finds and loads this program's private shared modules by their path next to the file that holds
 * this code, not through the library search path. OwnFolder asks dladdr which loaded file contains
 * PrivatePartPath. PrivatePartPath caches that folder and tries it first, then a sibling lib/
 * folder. LoadPrivateModuleEntry opens a module and looks up one symbol. LoadPdfModelModule does
 * this only once per process and keeps any failure text for every later caller.
 */
#include "pdfcontrol/private_parts.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "pdfcontrol/writer/pdf_model.h"

namespace quirepane {

namespace {

// The folder of the file this code was loaded from.
std::string OwnFolder() {
  Dl_info info{};
  // dladdr on one of this code's own functions names the file it was mapped from; when that fails,
  // the current folder is used.
  if (::dladdr(reinterpret_cast<void*>(&PrivatePartPath), &info) == 0 || !info.dli_fname) return ".";
  std::string file = info.dli_fname;
  // A program's own code names the program as it was started.
  if (file.find('/') == std::string::npos) {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return ".";
    file.assign(self, static_cast<size_t>(n));
  }
  const size_t slash = file.rfind('/');
  // "/opt/x/lib/tessaprint/libquirepane.so" gives "/opt/x/lib/tessaprint"; a file directly under
  // the root gives "/" rather than "".
  return slash == 0 ? "/" : file.substr(0, slash);
}

}  // namespace

std::string PrivatePartPath(const std::string& name) {
  // The folder is found on the first call only, and the static's initialisation is thread-safe
  // under C++11.
  static const std::string folder = OwnFolder();
  const std::string beside = folder + "/" + name;
  if (::access(beside.c_str(), F_OK) == 0) return beside;
  const size_t slash = folder.rfind('/');
  if (slash != std::string::npos) {
    // A folder "build/bin" gives "build/lib/name".
    const std::string inLib = folder.substr(0, slash) + "/lib/" + name;
    if (::access(inLib.c_str(), F_OK) == 0) return inLib;
  }
  // Returning a path that does not exist lets dlopen's error name the place that was expected.
  return beside;
}

void* LoadPrivateModuleEntry(const std::string& name, const char* entry, std::string& why) {
  const std::string path = PrivatePartPath(name);
  // RTLD_NOW resolves every symbol now, so a module missing one fails here rather than later.
  // RTLD_LOCAL keeps its symbols out of other lookups.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = ::dlerror();
    why = name + " cannot be loaded: " + (error ? error : path);
    return nullptr;
  }
  void* function = ::dlsym(handle, entry);
  if (!function) {
    const char* error = ::dlerror();
    why = name + " cannot be used: " + (error ? error : entry);
    return nullptr;
  }
  return function;
}

const PdfModelModule* LoadPdfModelModule(std::string* why) {
  static std::once_flag once;
  static const PdfModelModule* module = nullptr;
  static std::string failure;
  std::call_once(once, [] {
    void* entry = LoadPrivateModuleEntry(kPdfModelModuleFile, kPdfModelModuleEntry, failure);
    if (entry) module = reinterpret_cast<const PdfModelModule* (*)()>(entry)();
    if (!module) std::fprintf(stderr, "tessaprint: the PDF reader module: %s\n", failure.c_str());
  });
  // Every caller, not just the first, gets the stored failure text.
  if (!module && why) *why = "the PDF reader module " + failure;
  return module;
}

}  // namespace quirepane
