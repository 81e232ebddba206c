// Where Quirepane finds its private parts: the PDF model module and the
// image decoding program lie beside libquirepane.so (lib/tessaprint/ once
// installed, lib/ in the build tree) and are found by their path there,
// never through the library search path.
#pragma once

#include <string>

namespace quirepane {

// The path of the private part named name: beside the file that holds
// this code (libquirepane.so, or a program built with its units), else in
// the lib/ folder beside that file's folder (a test program in bin/ of the
// build tree). The first candidate when neither exists.
std::string PrivatePartPath(const std::string& name);

// Loads the module named name by its path and returns its C function
// entry; nullptr when the module or the entry cannot be had, *why then
// saying which and why ("libx.so cannot be loaded: ...").
void* LoadPrivateModuleEntry(const std::string& name, const char* entry, std::string& why);

}  // namespace quirepane
