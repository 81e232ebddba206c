// The frames of an animated or multi-image GIF as a viewer shows them, one
// after the other: each drawn over what the frames before it left, on the
// GIF's whole screen. Each becomes a page of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pdfcontrol/image/freeimage_handles.h"
#include "pdfcontrol/image/page_size.h"

namespace quirepane {

// How many images the GIF whose bytes are given holds; 0 for none (or no GIF).
int GifImageCount(std::string_view bytes);

// The GIF's screen, which every frame shown fills, at 32 bits a pixel;
// nullopt when bytes are no GIF.
std::optional<PageSize> GifScreen(std::string_view bytes);

class GifFrames {
 public:
  // Opens the GIF at path; Count() is 0 when it cannot be read.
  explicit GifFrames(const std::string& path);

  int Count() const;

  // Frame index (0-based) as it is shown, 32 bits a pixel, or null when it
  // cannot be read; damage then says why when its decoder reported an error.
  BitmapPtr Load(int index, std::string& damage) const;

 private:
  MultiBitmapPtr multi_;
};

}  // namespace quirepane
