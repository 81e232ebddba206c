/*
 * Walks a TIFF's chain of directories over a byte view and reads their 12-byte entries at raw
 * offsets, in the file's byte order. The constructor records each directory's offset. Entry scans
 * one directory, and Tag and Values read an entry's type, count and first value. The class keeps
 * only a view, so the bytes must outlive it, which is why TiffPageCount holds its MappedFile while
 * counting.
 */
#include "pdfcontrol/tiff/tiff_directories.h"

#include <set>

#include "pdfcontrol/files/mapped_file.h"
#include "pdfcontrol/tiff/tiff_page_chain.h"

namespace quirepane {
namespace {

// Caps the chain at 65536 pages.
constexpr size_t kMostPages = 1 << 16;

}  // namespace

TiffDirectories::TiffDirectories(std::string_view bytes) : bytes_(bytes) {
  if (bytes_.size() < 8 || !IsTiffHead(bytes_)) return;
  // "II" means little-endian; IsTiffHead has already accepted the header, so anything else is read
  // big-endian.
  little_ = bytes_[0] == 'I';
  std::set<uint32_t> seen;
  // The walk ends at a zero offset, at an offset already seen (a loop in the chain), or past the
  // page cap.
  for (uint32_t offset = U32(4); offset != 0 && seen.insert(offset).second && seen.size() <= kMostPages;) {
    // The entry count needs two bytes. The size is at least 8 here, so size - 2 cannot wrap.
    if (offset > bytes_.size() - 2) break;
    // For example, a directory at offset 8 with 10 entries ends at 8 + 2 + 120 = 130, where the
    // 4-byte next offset must still lie in the bytes.
    const uint64_t next = offset + 2 + uint64_t(U16(offset)) * 12;
    if (next > bytes_.size() - 4) break;
    directories_.push_back(offset);
    offset = U32(next);
  }
}

uint32_t TiffDirectories::U16(uint64_t at) const {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data()) + at;
  return little_ ? p[0] | (p[1] << 8) : (p[0] << 8) | p[1];
}

uint32_t TiffDirectories::U32(uint64_t at) const {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data()) + at;
  return little_ ? uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24)
                 : (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The page must be below Count(), since Directory does not check it. The constructor has already
// placed the directory's entries inside the bytes.
std::optional<uint64_t> TiffDirectories::Entry(int page, uint16_t tag) const {
  const uint32_t dir = Directory(page);
  for (uint32_t i = 0, n = U16(dir); i < n; ++i) {
    const uint64_t entry = dir + 2 + uint64_t(i) * 12;
    if (U16(entry) == tag) return entry;
  }
  return std::nullopt;
}

uint32_t TiffDirectories::Tag(int page, uint16_t tag, uint32_t fallback) const {
  const std::optional<uint64_t> entry = Entry(page, tag);
  const uint32_t type = entry ? U16(*entry + 2) : 0;
  // A SHORT is read from the first two bytes of the value field at entry + 8 and a LONG from all
  // four; any other type gives the fallback.
  return type == 3 ? U16(*entry + 8) : type == 4 ? U32(*entry + 8) : fallback;
}

uint32_t TiffDirectories::Values(int page, uint16_t tag) const {
  const std::optional<uint64_t> entry = Entry(page, tag);
  // The value count sits at entry + 4.
  return entry ? U32(*entry + 4) : 0;
}

int TiffPageCount(const std::string& path) {
  const MappedFile map(path);
  return TiffDirectories(map.bytes()).Count();
}

}  // namespace quirepane
