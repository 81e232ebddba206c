// A TIFF all of whose pages are fax-coded, each in one strip, read by the
// program itself, without a TIFF library: its pages go into a PDF as coded
// without the decoding process.
#pragma once

#include <string>

#include "pdfcontrol/files/mapped_file.h"
#include "pdfcontrol/image/decoder_protocol.h"
#include "pdfcontrol/tiff/tiff_directories.h"

namespace quirepane {

class FaxTiff {
 public:
  // Maps the file at path and reads its pages' tags.
  explicit FaxTiff(const std::string& path);

  // True when the file is a TIFF of one page or more, each 1-bit, Group 3
  // or Group 4 coded in one strip that lies inside the file, with no tile,
  // sub-images or uncompressed-mode codes; the decoding process reads any
  // other.
  bool Usable() const { return usable_; }
  int Count() const { return directories_.Count(); }

  // Page `page` (0-based) of a usable file as the decoding process answers
  // it: coded, with the resolution it states, once its codes are checked;
  // refused with the reason when they do not hold the page.
  DecodeAnswer Page(int page) const;

 private:
  bool PageUsable(int page) const;

  MappedFile map_;
  TiffDirectories directories_;
  bool usable_ = false;
};

}  // namespace quirepane
