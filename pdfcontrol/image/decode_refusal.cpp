// DecodeRefusal (decode_guard.h): the checks that read an image's header
// through FreeImage, made in the decoding process.
#include <FreeImage.h>

#include <optional>

#include "pdfcontrol/files/mapped_file.h"
#include "pdfcontrol/image/bmp_header.h"
#include "pdfcontrol/image/decode_guard.h"
#include "pdfcontrol/image/gif_codes.h"
#include "pdfcontrol/image/image_header.h"
#include "pdfcontrol/image/jpeg_header.h"

namespace quirepane {

std::string DecodeRefusal(std::string_view bytes, int fif) {
  if (fif == FIF_JPEG && bytes.substr(0, 3) != "\xFF\xD8\xFF") return "the file is not a JPEG image";
  if (fif == FIF_JPEG && !JpegReachesEnd(bytes)) return "the file ends before its image does";
  Coding coding = Coding::kTable;
  if (fif == FIF_BMP) {
    const std::optional<BmpLayout> layout = ReadBmpLayout(bytes);
    if (layout && !layout->complete) return "the file ends before its pixels do";
    if (layout && layout->runLength) coding = Coding::kSkipping;
  }
  const std::optional<PageSize> largest = LargestDeclaredPage(bytes, fif);
  if (std::string refusal = largest ? PageSizeRefusal(*largest, bytes.size(), coding) : ""; !refusal.empty())
    return refusal;
  // A GIF's codes are walked once its pages are known to fit.
  return fif == FIF_GIF ? GifDamage(bytes) : "";
}

std::string DecodeRefusal(const std::string& path, int fif) {
  const MappedFile file(path);
  return file.empty() ? "" : DecodeRefusal(file.bytes(), fif);
}

}  // namespace quirepane
