/*
 * Counts a GIF's images and reads its screen size from its header. It also opens the GIF through
 * FreeImage in playback mode, so each frame loads composed on the whole screen.
 */
#include "pdfcontrol/image/gif_frames.h"

#include <FreeImage.h>

#include "pdfcontrol/image/byte_order.h"
#include "pdfcontrol/image/image_engine.h"
#include "pdfcontrol/image/image_header.h"

namespace quirepane {

int GifImageCount(std::string_view bytes) {
  // Without a "GIF8" signature, 0 is returned without walking blocks.
  if (bytes.substr(0, 4) != "GIF8") return 0;
  int count = 0;
  WalkGifBlocks(bytes, [&count](const GifImage&) { ++count; });
  return count;
}

std::optional<PageSize> GifScreen(std::string_view bytes) {
  if (bytes.size() < 10 || bytes.substr(0, 4) != "GIF8") return std::nullopt;
  // The screen's width and height are little-endian 16-bit values at offsets 6 and 8.
  return PageSize{Le16(bytes, 6), Le16(bytes, 8), 32};
}

// Played, each frame is drawn over the last as its disposal leaves it.
GifFrames::GifFrames(const std::string& path)
    : multi_(FreeImage_OpenMultiBitmap(FIF_GIF, path.c_str(), FALSE, TRUE, TRUE, GIF_PLAYBACK)) {}

int GifFrames::Count() const { return multi_ ? FreeImage_GetPageCount(multi_.get()) : 0; }

BitmapPtr GifFrames::Load(int index, std::string& damage) const {
  damage.clear();
  // An index out of range returns null with damage left empty.
  if (!multi_ || index < 0 || index >= Count()) return nullptr;
  return LoadCheckedPage(multi_.get(), index, damage);
}

}  // namespace quirepane
