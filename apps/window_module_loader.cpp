/*
 * Opens the window module found beside the core and asks its entry function for the WindowModule
 * table, which LoadWindowModule keeps for the process.
 */
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "apps/own_module_path.h"
#include "apps/window_module.h"

namespace tessa {

namespace {

const WindowModule* Load() {
  // Beside the core, which holds this function.
  const std::string path = PathBesideLibraryOf(reinterpret_cast<const void*>(&LoadWindowModule), kWindowModuleFile);
  if (path.empty()) {
    std::fprintf(stderr, "tessaprint: the folder of %s cannot be told\n", kWindowModuleFile);
    return nullptr;
  }
  void* handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "tessaprint: %s\n", ::dlerror());
    return nullptr;
  }
  using Entry = const WindowModule* (*)();
  const auto entry = reinterpret_cast<Entry>(::dlsym(handle, kWindowModuleEntry));
  if (!entry) {
    std::fprintf(stderr, "tessaprint: %s\n", ::dlerror());
    return nullptr;
  }
  return entry();
}

}  // namespace

const WindowModule* LoadWindowModule() {
  // Load runs on the first call only, and a failed load's nullptr is kept too, so later calls
  // neither retry nor print again.
  static const WindowModule* const module = Load();
  return module;
}

}  // namespace tessa
