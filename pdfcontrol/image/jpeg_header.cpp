#include "pdfcontrol/image/jpeg_header.h"

#include <cstdint>

#include "pdfcontrol/image/byte_order.h"

namespace quirepane {
namespace {

// The turn the Orientation tag of an APP1 segment's EXIF data asks for (see
// JpegInfo::rotate); 0 when the segment holds no EXIF data, no such tag, or
// offsets that leave it.
int ExifRotation(std::string_view segment) {
  constexpr std::string_view kExif("Exif\0\0", 6);
  if (segment.substr(0, kExif.size()) != kExif) return 0;
  const std::string_view tiff = segment.substr(kExif.size());
  const std::string_view order = tiff.substr(0, 4);
  if (tiff.size() < 8 || (order != std::string_view("II*\0", 4) && order != std::string_view("MM\0*", 4))) return 0;
  const bool little = tiff[0] == 'I';
  auto u16 = [&](size_t at) { return little ? Le16(tiff, at) : Be16(tiff, at); };
  const size_t ifd = little ? Le32(tiff, 4) : Be32(tiff, 4);
  if (ifd > tiff.size() - 2) return 0;
  const size_t entries = u16(ifd);
  for (size_t i = 0; i < entries && ifd + 2 + 12 * (i + 1) <= tiff.size(); ++i) {
    const size_t entry = ifd + 2 + 12 * i;
    constexpr uint32_t kOrientation = 0x0112, kShort = 3;
    if (u16(entry) != kOrientation || u16(entry + 2) != kShort) continue;
    switch (u16(entry + 8)) {
      case 3: return 180;
      case 6: return 90;
      case 8: return 270;
      default: return 0;
    }
  }
  return 0;
}

}  // namespace

std::optional<JpegInfo> ReadJpegInfo(std::string_view data) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(data[i]); };
  if (data.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) return std::nullopt;
  JpegInfo info;
  bool haveFrame = false;
  bool exifSeen = false;  // the first EXIF segment is the one readers take
  size_t pos = 2;
  while (pos + 4 <= data.size()) {
    if (byte(pos) != 0xFF) return std::nullopt;
    const unsigned marker = byte(pos + 1);
    if (marker == 0xFF) { ++pos; continue; }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { pos += 2; continue; }
    const size_t len = (size_t(byte(pos + 2)) << 8) | byte(pos + 3);
    if (len < 2 || pos + 2 + len > data.size()) return std::nullopt;
    const size_t seg = pos + 4;
    if (marker == 0xC0 || marker == 0xC2) {
      if (len < 8) return std::nullopt;
      if (byte(seg) != 8) return std::nullopt;
      info.height = (long(byte(seg + 1)) << 8) | byte(seg + 2);
      info.width = (long(byte(seg + 3)) << 8) | byte(seg + 4);
      info.components = byte(seg + 5);
      haveFrame = true;
    } else if ((marker >= 0xC1 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      return std::nullopt;  // extended, lossless, hierarchical or arithmetic frames
    } else if (marker == 0xEE && len >= 7 && data.substr(seg, 5) == "Adobe") {
      info.adobe = true;
    } else if (marker == 0xE1 && !exifSeen) {
      info.rotate = ExifRotation(data.substr(seg, len - 2));
      exifSeen = data.substr(seg, 4) == "Exif";
    } else if (marker == 0xDA) {
      break;
    }
    pos += 2 + len;
  }
  if (!haveFrame || info.width <= 0 || info.height <= 0) return std::nullopt;
  if (info.components != 1 && info.components != 3 && info.components != 4) return std::nullopt;
  return info;
}

bool JpegReachesEnd(std::string_view data) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(data[i]); };
  size_t pos = 2;
  while (pos + 2 <= data.size()) {
    // Bytes between segments are skipped to the next marker, as decoders do.
    if (byte(pos) != 0xFF) {
      pos = data.find('\xFF', pos);
      if (pos == std::string_view::npos) return false;
      continue;
    }
    const unsigned marker = byte(pos + 1);
    if (marker == 0xD9) return true;
    if (marker == 0xFF) { ++pos; continue; }
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { pos += 2; continue; }
    if (pos + 4 > data.size()) return false;
    pos += 2 + ((size_t(byte(pos + 2)) << 8) | byte(pos + 3));
    if (marker != 0xDA) continue;
    // Coded data follows a scan's header up to the next marker that is not
    // a stuffed byte or a restart.
    for (;;) {
      pos = data.find('\xFF', pos);
      if (pos == std::string_view::npos || pos + 1 >= data.size()) return false;
      const unsigned next = byte(pos + 1);
      if (next != 0x00 && next != 0xFF && (next < 0xD0 || next > 0xD7)) break;
      pos += next == 0xFF ? 1 : 2;
    }
  }
  return false;
}

namespace {

// Markers that may end a scan: tables, restart interval, line count, the
// next scan, application data, comments and the end of the image.
bool MayFollowScan(unsigned marker) {
  return marker == 0xC4 || marker == 0xCC || marker == 0xDB || marker == 0xDD || marker == 0xDC || marker == 0xDA ||
         marker == 0xD9 || (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
}

}  // namespace

bool JpegScansIntact(std::string_view data) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(data[i]); };
  bool scanned = false;  // a scan has been read
  for (size_t pos = 2; pos + 2 <= data.size();) {
    if (byte(pos) != 0xFF) {
      // Before the first scan, bytes between segments are skipped as decoders do.
      if (scanned || (pos = data.find('\xFF', pos)) == std::string_view::npos) return false;
      continue;
    }
    const unsigned marker = byte(pos + 1);
    if (marker == 0xFF) { ++pos; continue; }  // fill
    if (marker == 0xD9) return scanned;
    if (scanned && !MayFollowScan(marker)) return false;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { pos += 2; continue; }
    if (pos + 4 > data.size()) return false;
    pos += 2 + ((size_t(byte(pos + 2)) << 8) | byte(pos + 3));
    if (marker != 0xDA) continue;
    scanned = true;
    // The coded data, up to the marker that ends it.
    for (unsigned restart = 0;;) {
      pos = data.find('\xFF', pos);
      if (pos == std::string_view::npos || pos + 1 >= data.size()) return false;
      const unsigned next = byte(pos + 1);
      if (next == 0x00) {
        pos += 2;
      } else if (next >= 0xD0 && next <= 0xD7) {
        if (next != 0xD0 + restart) return false;
        restart = (restart + 1) % 8;
        pos += 2;
      } else {
        break;
      }
    }
  }
  return false;
}

namespace {

// The frame a JPEG's scans refer to, once its header has been read, and
// the tables defined so far.
struct JpegFrame {
  std::string ids;        // of its components
  std::string quantOf;    // each component's quantisation table
  std::string sampling;   // each component's, horizontal and vertical a half-byte each
  bool progressive = false;
  bool quant[4] = {}, dc[4] = {}, ac[4] = {};
};

// Markers a decoder knows: frames, tables, scans, restarts, the end,
// application data and comments.
bool KnownMarker(unsigned marker) {
  return marker == 0x01 || (marker >= 0xC0 && marker <= 0xD7) || (marker >= 0xD9 && marker <= 0xDD) ||
         (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
}

// What is wrong with one table, frame or scan header segment (marker and
// its bytes after the length); "" when it is sound.
std::string SegmentDamage(unsigned marker, std::string_view seg, JpegFrame& frame) {
  auto byte = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(seg[i])); };
  if (marker == 0xC4) {  // Huffman tables: class and index, 16 counts, the values
    for (size_t pos = 0; pos < seg.size();) {
      if (pos + 17 > seg.size()) return "a Huffman table runs past its segment";
      const unsigned index = byte(pos);
      if ((index >> 4) > 1 || (index & 0x0F) > 3) return "a Huffman table's index is out of range";
      // Codes of each length follow the shorter ones, and none may be all ones.
      size_t count = 0;
      uint32_t code = 0;
      for (size_t i = 1; i <= 16; ++i) {
        count += byte(pos + i);
        code = (code << 1) + byte(pos + i);
        if (code >= 1u << i) return "a Huffman table has more codes than their lengths allow";
      }
      if (count > 256) return "a Huffman table holds more than 256 codes";
      if (pos + 17 + count > seg.size()) return "a Huffman table runs past its segment";
      // A DC difference takes at most 15 bits.
      for (size_t i = 0; (index >> 4) == 0 && i < count; ++i) {
        if (byte(pos + 17 + i) > 15) return "a DC Huffman table names a difference of more than 15 bits";
      }
      ((index >> 4) ? frame.ac : frame.dc)[index & 0x0F] = true;
      pos += 17 + count;
    }
  } else if (marker == 0xDB) {  // quantisation tables: precision and index, 64 values
    for (size_t pos = 0; pos < seg.size();) {
      const unsigned index = byte(pos);
      if ((index >> 4) > 1 || (index & 0x0F) > 3) return "a quantisation table's index is out of range";
      pos += 1 + ((index >> 4) ? 128 : 64);
      if (pos > seg.size()) return "a quantisation table runs past its segment";
      frame.quant[index & 0x0F] = true;
    }
  } else if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
    if (!frame.ids.empty()) return "the image has a second frame";
    frame.progressive = marker == 0xC2;
    if (seg.size() < 6 || byte(5) == 0 || seg.size() != 6 + 3 * size_t(byte(5)))
      return "the frame header's length does not match its components";
    constexpr unsigned kMostSide = 65500;  // what JPEG decoders take
    if (((byte(1) << 8) | byte(2)) > kMostSide || ((byte(3) << 8) | byte(4)) > kMostSide)
      return "the frame is larger than a decoder takes";
    for (size_t i = 0; i < byte(5); ++i) {
      const size_t c = 6 + 3 * i;
      const unsigned h = byte(c + 1) >> 4, v = byte(c + 1) & 0x0F;
      if (h < 1 || h > 4 || v < 1 || v > 4 || byte(c + 2) > 3) return "a component of the frame is out of range";
      frame.ids += static_cast<char>(seg[c]);
      frame.quantOf += static_cast<char>(seg[c + 2]);
      frame.sampling += static_cast<char>(seg[c + 1]);
    }
  } else if (marker == 0xDA) {
    if (frame.ids.empty()) return "a scan comes before its frame";
    if (seg.empty() || byte(0) < 1 || byte(0) > 4 || seg.size() != 4 + 2 * size_t(byte(0)))
      return "the scan header's length does not match its components";
    // The spectral band and the bits of successive approximation.
    const size_t at = seg.size() - 3;
    const unsigned ss = byte(at), se = byte(at + 1), ah = byte(at + 2) >> 4, al = byte(at + 2) & 0x0F;
    if (frame.progressive && ((ss == 0 && se != 0) || (ss != 0 && (se < ss || se > 63 || byte(0) != 1)) ||
                              (ah != 0 && al != ah - 1) || al > 13))
      return "a scan's progressive parameters are out of range";
    // The tables the scan decodes with. Decoders stand in the usual tables
    // for a sequential scan's first two, and a refining DC scan needs none.
    const bool needDc = frame.progressive ? ss == 0 && ah == 0 : true, needAc = !frame.progressive || ss != 0;
    unsigned blocks = 0;  // of a unit of an interleaved scan
    for (size_t i = 0; i < byte(0); ++i) {
      const size_t c = 1 + 2 * i;
      const size_t component = frame.ids.find(seg[c]);
      if (component == std::string::npos) return "a scan names a component the frame does not have";
      const unsigned dc = byte(c + 1) >> 4, ac = byte(c + 1) & 0x0F;
      if (dc > 3 || ac > 3) return "a scan's Huffman table index is out of range";
      if (!frame.quant[static_cast<unsigned char>(frame.quantOf[component])])
        return "a scan's quantisation table is not defined";
      const auto factors = static_cast<unsigned char>(frame.sampling[component]);
      blocks += (factors >> 4) * (factors & 0x0F);
      const unsigned lowest = frame.progressive ? 0 : 2;
      if ((needDc && dc >= lowest && !frame.dc[dc]) || (needAc && ac >= lowest && !frame.ac[ac]))
        return "a scan's Huffman table is not defined";
    }
    if (byte(0) > 1 && blocks > 10) return "a scan's sampling factors are too large";
  } else if (marker == 0xDD && seg.size() != 2) {
    return "the restart interval's length is wrong";
  }
  return "";
}

}  // namespace

std::string JpegStructureDamage(std::string_view data) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(data[i]); };
  JpegFrame frame;
  size_t pos = 2;
  while (pos + 2 <= data.size()) {
    if (byte(pos) != 0xFF) {  // skipped to the next marker, as decoders do
      if ((pos = data.find('\xFF', pos)) == std::string_view::npos) break;
      continue;
    }
    const unsigned marker = byte(pos + 1);
    if (marker == 0xD9) return "";
    if (marker == 0xFF) { ++pos; continue; }
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { pos += 2; continue; }
    if (!KnownMarker(marker)) return "a segment's marker is unknown";
    if (pos + 4 > data.size()) break;
    const size_t len = (size_t(byte(pos + 2)) << 8) | byte(pos + 3);
    if (len < 2 || pos + 2 + len > data.size()) return "a segment's length runs past the end of the file";
    if (std::string why = SegmentDamage(marker, data.substr(pos + 4, len - 2), frame); !why.empty()) return why;
    pos += 2 + len;
    if (marker != 0xDA) continue;
    // The coded data, up to the marker that ends it.
    for (;;) {
      pos = data.find('\xFF', pos);
      if (pos == std::string_view::npos || pos + 1 >= data.size()) return "the file ends before its image does";
      const unsigned next = byte(pos + 1);
      if (next != 0x00 && next != 0xFF && (next < 0xD0 || next > 0xD7)) break;
      pos += next == 0xFF ? 1 : 2;
    }
  }
  return "the file ends before its image does";
}

}  // namespace quirepane
