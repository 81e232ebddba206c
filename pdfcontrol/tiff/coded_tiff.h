// A TIFF all of whose pages go into a PDF as they are coded and can be
// checked without decoding (Group 3 or 4 in one strip), read by the program
// itself, without a TIFF library or the decoding process.
#pragma once

#include <optional>
#include <string>

#include "pdfcontrol/files/mapped_file.h"
#include "pdfcontrol/image/decoder_protocol.h"
#include "pdfcontrol/tiff/tiff_directories.h"

namespace quirepane {

class CodedTiff {
 public:
  // Maps the file at path and reads its pages' tags.
  explicit CodedTiff(const std::string& path);

  // True when the file is a TIFF of one page or more, each 1-bit, Group 3
  // or Group 4 coded, with no uncompressed-mode codes, in one strip inside
  // the file, with no tiles or sub-images. The decoding process reads any
  // other (JPEG pages among them: only decoding finds damage in a scan).
  bool Usable() const { return usable_; }
  int Count() const { return directories_.Count(); }

  // Page `page` (0-based) of a usable file as the decoding process answers
  // it: coded, with the resolution it states, once its codes are checked;
  // refused with the reason when they do not hold the page.
  DecodeAnswer Page(int page) const;

 private:
  bool FaxUsable(int page) const;
  // The page's one strip, when it lies inside the file.
  std::optional<std::string_view> Strip(int page) const;

  MappedFile map_;
  TiffDirectories directories_;
  bool usable_ = false;
};

}  // namespace quirepane
