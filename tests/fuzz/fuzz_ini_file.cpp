// Fuzz target: the settings file read as an INI file, for a few sections and
// keys the program asks for and for the first section and key it names.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ini_file.h"
#include "tests/fuzz/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  if (!file.Fill(data, size)) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string section = "Main", key = "Partial";
  if (const size_t open = text.find('['), close = text.find(']'); open < close && close != std::string::npos)
    section = text.substr(open + 1, close - open - 1);
  if (const size_t eq = text.find('='); eq != std::string::npos) {
    const size_t start = text.rfind('\n', eq);
    key = text.substr(start == std::string::npos ? 0 : start + 1, eq - (start == std::string::npos ? 0 : start + 1));
  }
  tessa::ReadIniString(file.path(), section, key, "default");
  tessa::ReadIniString(file.path(), "Main", "Partial", "default");
  tessa::ReadIniString(file.path(), "", "", "");
  return 0;
}
