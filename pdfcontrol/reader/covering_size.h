// The trailer entry by which a section this program writes says that its
// /Size lies above every object number that any section before it lists or
// that any object in it holds, so that a reader looking for a free number
// looks back no further than that section.
#pragma once

#include <string>

namespace quirepane {

// A second-class name: other readers ignore it. Its value is the offset of
// the section that states it, so that the entry counts only where it stands:
// a writer that copies the old trailer's keys into its own section (with a
// lower /Size) copies an offset that is not its own.
inline constexpr char kCoversKey[] = "/TessaprintCovers";

// " /TessaprintCovers offset", for the trailer of a section written at
// offset whose /Size was found by reading back to the start of the file or
// to a section bearing this entry.
inline std::string CoversEntry(unsigned long long offset) {
  return std::string(" ") + kCoversKey + " " + std::to_string(offset);
}

}  // namespace quirepane
