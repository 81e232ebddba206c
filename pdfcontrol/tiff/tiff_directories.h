// Where each page's directory lies in a TIFF's bytes, and the SHORT and
// LONG values of its tags: the chain of pages as the program counts it,
// read without a TIFF library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdfcontrol/quirepane_api.h"

namespace quirepane {

class TiffDirectories {
 public:
  // No pages when bytes is no TIFF (classic, either byte order).
  explicit TiffDirectories(std::string_view bytes);

  // Pages in the chain of directories, up to the first that does not lie
  // inside the bytes or one met before.
  int Count() const { return static_cast<int>(directories_.size()); }
  // Where page `page`'s directory lies.
  uint32_t Directory(int page) const { return directories_[static_cast<size_t>(page)]; }

  // Where the page's entry for tag lies; nullopt when it has none.
  std::optional<uint64_t> Entry(int page, uint16_t tag) const;
  // The first value of the page's SHORT or LONG tag; fallback when absent
  // or of another type.
  uint32_t Tag(int page, uint16_t tag, uint32_t fallback) const;
  // The number of values the page's tag holds; 0 when absent.
  uint32_t Values(int page, uint16_t tag) const;

  // True when the numbers are least significant byte first.
  bool Little() const { return little_; }
  uint32_t U16(uint64_t at) const;
  uint32_t U32(uint64_t at) const;

 private:
  std::string_view bytes_;
  bool little_ = true;
  std::vector<uint32_t> directories_;  // file offset of each page's directory
};

// The pages of the TIFF file at path as the class above counts them; 0 for
// a file that is no TIFF or cannot be read.
QUIREPANE_API int TiffPageCount(const std::string& path);

}  // namespace quirepane
