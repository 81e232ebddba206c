/*
 * Builds a one-page little-endian TIFF around a CcittPage's coded bytes. The file holds an 8-byte
 * header, the strip, two optional resolution RATIONALs and then the directory. The header's
 * directory offset is patched in once the directory's position is known.
 */
#include "pdfcontrol/tiff/fax_frame.h"

#include <cstdint>
#include <vector>

#include "pdfcontrol/tiff/ccitt_page.h"

namespace quirepane {
namespace {

// Writes the low byte first, matching the "II" header.
void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8 & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Each tag is written with a count of 1. A SHORT goes in the first two bytes of the 4-byte value
// field, followed by two zero bytes.
struct Tag {
  uint16_t id, type;  // type 3 SHORT, 4 LONG, 5 RATIONAL (its value the offset of two LONGs)
  uint32_t value;
};

}  // namespace

std::string FaxFrameTiff(const CcittPage& page, StoredResolution resolution) {
  // Resolution tags are written only when both values are positive and fit in 32 bits; otherwise
  // the file states no resolution.
  const bool stated = resolution.x > 0 && resolution.y > 0 && resolution.x <= UINT32_MAX && resolution.y <= UINT32_MAX;
  // The header, the strip, the resolutions (as dots per centimetre, over
  // 100), then the directory.
  if (page.data.size() > UINT32_MAX - 4096) return "";
  std::string out = "II";
  Put16(out, 42);
  Put32(out, 0);  // the directory's offset, set below
  // The strip starts at offset 8, right after the header.
  const uint32_t strip = static_cast<uint32_t>(out.size());
  out += page.data;
  // Pads to an even offset so the rationals and the directory start on a word boundary, as TIFF
  // requires of offsets.
  if (out.size() % 2) out += '\0';
  const uint32_t xAt = static_cast<uint32_t>(out.size());
  // Each value is stored over 100 with ResolutionUnit 3 (centimetre). For example, 11811 becomes
  // 11811/100 = 118.11 per centimetre.
  if (stated) {
    Put32(out, static_cast<uint32_t>(resolution.x));
    Put32(out, 100);
    Put32(out, static_cast<uint32_t>(resolution.y));
    Put32(out, 100);
  }
  std::vector<Tag> tags = {
      {256, 4, static_cast<uint32_t>(page.width)},
      {257, 4, static_cast<uint32_t>(page.height)},
      {258, 3, 1},
      {259, 3, page.compression},
      {262, 3, page.inverted ? 1u : 0u},
      {273, 4, strip},
      {277, 3, 1},
      {278, 4, static_cast<uint32_t>(page.height)},
      {279, 4, static_cast<uint32_t>(page.data.size())},
  };
  if (stated) {
    tags.push_back({282, 5, xAt});
    // The Y rational is the 8 bytes right after the X one.
    tags.push_back({283, 5, xAt + 8});
  }
  // Tags are appended in ascending tag order (282, 283, 292, 296), as a TIFF directory requires.
  if (page.compression == 3) tags.push_back({292, 4, page.group3Options});
  if (stated) tags.push_back({296, 3, 3});
  const uint32_t directory = static_cast<uint32_t>(out.size());
  // Patches the placeholder at bytes 4 to 7 with the directory's offset, low byte first.
  out[4] = static_cast<char>(directory & 0xFF);
  out[5] = static_cast<char>(directory >> 8 & 0xFF);
  out[6] = static_cast<char>(directory >> 16 & 0xFF);
  out[7] = static_cast<char>(directory >> 24 & 0xFF);
  Put16(out, static_cast<uint32_t>(tags.size()));
  for (const Tag& tag : tags) {
    Put16(out, tag.id);
    Put16(out, tag.type);
    Put32(out, 1);
    if (tag.type == 3) {
      Put16(out, tag.value);
      Put16(out, 0);
    } else {
      Put32(out, tag.value);
    }
  }
  // A zero next-directory offset ends the chain after one page.
  Put32(out, 0);  // no next page
  return out;
}

}  // namespace quirepane
