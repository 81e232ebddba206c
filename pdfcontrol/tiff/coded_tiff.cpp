/*
 * Reads fax-coded TIFF pages straight from a mapped file through TiffDirectories, without libtiff.
 * The constructor decides once, through FaxUsable and Strip, whether every page qualifies. Page
 * then copies the page's strip and checks its size with CodedPageRefusal. It reverses the bit
 * order when the fill order asks, checks the codes with CheckedFaxPage and hands the result to
 * TakeFaxPage with the stored resolution. One page that does not qualify makes every Page call
 * answer kUnreadable.
 */
#include "pdfcontrol/tiff/coded_tiff.h"

#include "pdfcontrol/image/decode_guard.h"
#include "pdfcontrol/image/stored_resolution.h"
#include "pdfcontrol/tiff/fax_strip.h"

namespace quirepane {
namespace {

// The TIFF tag numbers that Strip, FaxUsable and Page look up.
enum : uint16_t {
  kWidth = 256, kHeight = 257, kBitsPerSample = 258, kCompression = 259, kPhotometric = 262, kFillOrder = 266,
  kStripOffsets = 273, kSamplesPerPixel = 277, kRowsPerStrip = 278, kStripByteCounts = 279,
  kGroup3Options = 292, kGroup4Options = 293, kTileWidth = 322, kSubIfds = 330,
};
// The fallback that marks a missing tag; a stored value of UINT32_MAX reads as absent too.
constexpr uint32_t kAbsent = UINT32_MAX;
// Bit value 2 in Group3Options or Group4Options marks uncompressed mode, which FaxUsable refuses.
constexpr uint32_t kUncompressedRows = 2;  // in either group's options

// Swaps nibbles, then bit pairs, then single bits. For example, 0x01 becomes 0x10, then 0x40, then
// 0x80.
unsigned char Reversed(unsigned char b) {
  b = static_cast<unsigned char>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<unsigned char>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return static_cast<unsigned char>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

DecodeAnswer RefusedPage(int page, const std::string& why) {
  DecodeAnswer answer;
  answer.status = DecodeAnswer::Status::kRefused;
  // The reason counts pages from 1, so page 0 is reported as "page 1: ...".
  answer.reason = "page " + std::to_string(page + 1) + ": " + why;
  return answer;
}

}  // namespace

CodedTiff::CodedTiff(const std::string& path) : map_(path), directories_(map_.bytes()) {
  // A file with no pages is unusable, and the loop stops at the first page that fails.
  usable_ = Count() > 0;
  for (int page = 0; usable_ && page < Count(); ++page) usable_ = FaxUsable(page);
}

std::optional<std::string_view> CodedTiff::Strip(int page) const {
  const TiffDirectories& d = directories_;
  // An absent RowsPerStrip reads as UINT32_MAX and so passes. A value below the height means
  // several strips. Exactly one offset and one byte count are required.
  if (d.Entry(page, kTileWidth) || d.Entry(page, kSubIfds) ||
      d.Tag(page, kRowsPerStrip, kAbsent) < d.Tag(page, kHeight, 0) || d.Values(page, kStripOffsets) != 1 ||
      d.Values(page, kStripByteCounts) != 1) {
    return std::nullopt;
  }
  const uint64_t offset = d.Tag(page, kStripOffsets, kAbsent), bytes = d.Tag(page, kStripByteCounts, kAbsent);
  // The offset is tested before size - offset is taken, so it cannot wrap. A zero-byte strip is
  // refused.
  if (offset == kAbsent || bytes == kAbsent || bytes == 0 || offset > map_.size() || bytes > map_.size() - offset)
    return std::nullopt;
  return map_.bytes().substr(offset, bytes);
}

bool CodedTiff::FaxUsable(int page) const {
  const TiffDirectories& d = directories_;
  const uint32_t compression = d.Tag(page, kCompression, 1);
  // An absent compression tag reads as 1, which fails the test below. Options come from the tag
  // for the page's own group.
  const uint32_t options = d.Tag(page, compression == 3 ? kGroup3Options : kGroup4Options, 0);
  // Photometric must be present and 0 or 1, since an absent tag reads as kAbsent. An absent
  // FillOrder counts as 1, and only 1 or 2 pass.
  return (compression == 3 || compression == 4) && d.Tag(page, kBitsPerSample, 1) == 1 &&
         d.Tag(page, kSamplesPerPixel, 1) == 1 && d.Tag(page, kPhotometric, kAbsent) <= 1 && d.Tag(page, kWidth, 0) != 0 &&
         d.Tag(page, kHeight, 0) != 0 && d.Tag(page, kFillOrder, 1) <= 2 && !(options & kUncompressedRows) && Strip(page);
}

DecodeAnswer CodedTiff::Page(int page) const {
  const TiffDirectories& d = directories_;
  DecodeAnswer answer;
  // Any page of an unusable file, or a page out of range, answers kUnreadable.
  if (page < 0 || page >= Count() || !usable_) {
    answer.status = DecodeAnswer::Status::kUnreadable;
    return answer;
  }
  DecodedImage& out = answer.image;
  // With no readable resolution, StoredResolution{} is used.
  const StoredResolution stored = ReadTiffDirectoryResolution(map_.bytes(), d.Directory(page)).value_or(StoredResolution{});
  out.dpmX = stored.x;
  out.dpmY = stored.y;
  const uint32_t width = d.Tag(page, kWidth, 0), height = d.Tag(page, kHeight, 0);
  const uint16_t compression = static_cast<uint16_t>(d.Tag(page, kCompression, 1));
  // usable_ holds only when Strip gave a value for every page, so the dereference has a value
  // here.
  std::string data(*Strip(page));
  // The size check uses data.size(), which the bit reversal below leaves unchanged.
  std::string why = CodedPageRefusal(PageSize{width, height, 1}, data.size(), Coding::kFax);
  // Fill order 2 means least significant bit first. Each byte is reversed so CheckedFaxPage sees
  // the most significant bit first.
  if (d.Tag(page, kFillOrder, 1) == 2) {
    for (char& c : data) c = static_cast<char>(Reversed(static_cast<unsigned char>(c)));
  }
  std::optional<CcittPage> fax;
  if (why.empty()) {
    // Photometric 1 means 0 bits are black. A Group 4 page passes options 0.
    fax = CheckedFaxPage(width, height, d.Tag(page, kPhotometric, 0) == 1, compression,
                         compression == 3 ? d.Tag(page, kGroup3Options, 0) : 0, std::move(data), &why);
  }
  // `why` holds either the size refusal or CheckedFaxPage's damage.
  if (!fax) return RefusedPage(page, why);
  TakeFaxPage(out, std::move(*fax));
  return answer;
}

}  // namespace quirepane
