// Checking fax-coded data (Group 3 one- or two-dimensional, Group 4) that
// goes into a PDF as it stands: its codes are walked row by row and its
// runs counted, without producing a pixel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quirepane {

// How the rows are coded: Group 4 (each row against the one above), or
// Group 3 with one-dimensional rows only or with a tag bit before each row
// saying which it is. Group 3 rows may each start with an end-of-line code,
// with fill zeros before it.
enum class FaxCoding { kGroup4, kGroup3OneD, kGroup3TwoD };

// "" when data, most significant bit first, holds height rows of width
// pixels in that coding; else why not: a code that is none of the
// standard's, a row whose runs pass its width or that ends (at an
// end-of-line code) before it, or data that ends before the last row.
// What follows the last row is not looked at.
std::string FaxCodingDamage(std::string_view data, uint32_t width, uint32_t height, FaxCoding coding);

}  // namespace quirepane
