// The imaging control of the main form: counts the frames of an image file,
// loads one frame into a byte buffer and writes a buffer back out as a
// one-frame TIFF with a chosen compression. The frames are decoded and coded
// in Quirepane's decoding process (see pdfcontrol/image/image_decoder.h),
// which keeps a multi-page file open from one frame to the next. The buffer
// names a frame that process holds (the last few loaded), as an
// uncompressed TIFF image, until it is written; the bytes of a TIFF image
// do as well.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessa {

class ImageFile {
 public:
  // Compression index used when writing: 0 none, 1 LZW, 2 PackBits,
  // 3 CCITT G3, 4 CCITT G4. A CCITT choice for a frame that is not 1-bit
  // keeps the frame's colours and writes LZW; any other index writes none.
  enum Compression : int32_t { kNone = 0, kLzw = 1, kPackBits = 2, kCcittG3 = 3, kCcittG4 = 4 };

  ImageFile() = default;
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;

  // The compression index of later writes.
  int32_t CompressionIndex() const { return compression_; }
  void SetCompressionIndex(int32_t index) { compression_ = index; }

  // On while a multi-page file opened by LoadFrame is held for the next
  // load of the same file (LoadFrame turns it on; the decoding process
  // holds it, and opens it again should it change).
  bool HoldSource() const { return hold_; }
  void SetHoldSource(bool hold) { hold_ = hold; }

  // Number of frames of the image file at sPath: the page count of a TIFF,
  // GIF or ICO, 1 for any other readable image, 0 when it cannot be read.
  int32_t FrameCount(const std::string& sPath);

  // Loads frame lIndex (from 0) of sPath into abFrame. False, with abFrame
  // emptied, for a missing or unreadable file or an index outside the frames,
  // and for a file refused before it is decoded or on which the decoder
  // failed (see LastRefusal).
  bool LoadFrame(const std::string& sPath, int32_t lIndex, std::vector<uint8_t>& abFrame);

  // Why the last LoadFrame refused its file or frame (it ends before its
  // image does, the frame is too large, named with its size, or the decoder
  // failed on it); "" when it did not.
  const std::string& LastRefusal() const { return refusal_; }

  // Writes a buffer made by LoadFrame to sPath as a one-frame TIFF with the
  // current compression, replacing whatever the file held. False when the
  // buffer is no image or the file cannot be written.
  bool SaveFrame(const std::vector<uint8_t>& abFrame, const std::string& sPath);

 private:
  int32_t compression_ = kNone;
  bool hold_ = false;
  std::string refusal_;
};

}  // namespace tessa
