// How a decoded bitmap's colours are written into a PDF: 24 bits as RGB; 1,
// 4 or 8 bits as grey when the palette is a full grey ramp, as grey read
// the other way round for a white-then-black 1-bit palette, else as indices
// into the palette.
#pragma once

#include <string>

namespace quirepane {

struct BitmapColours {
  std::string colorSpace;  // PDF syntax: a name, or an /Indexed array
  std::string decode;      // a /Decode array, or ""
  bool indexed = false;    // the samples are palette indices
};

// palette: RGB triples (none for 24 bits).
BitmapColours ColoursOfBitmap(int bpp, const std::string& palette);

// An /Indexed colour space over RGB entries (three bytes each). Readers
// take an index past the last entry as the last entry, so black entries
// ending the table (a palette filled up to its depth) are written once.
std::string IndexedColorSpace(std::string lookup);

}  // namespace quirepane
