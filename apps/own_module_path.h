// Where the program's own libraries are loaded from: by their full path
// beside the program or the core, never through the loader's search path,
// which a sanitizer's runtime (it makes every dlopen its own call) or a
// stray LD_LIBRARY_PATH would change.
#pragma once

#include <string>

namespace tessa {

// The core library's path: in the private library folder of an installed
// program, else in the build tree's library folder; "" when neither holds it.
std::string ProgramCorePath(const char* file);

// file's path in the folder of the library (or program) that holds address;
// "" when that cannot be told.
std::string PathBesideLibraryOf(const void* address, const char* file);

}  // namespace tessa
