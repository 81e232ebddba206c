// A JPEG-coded TIFF page usually keeps its quantisation and Huffman tables
// once in the JPEGTables tag, and its strip is an "abbreviated" stream that
// leans on them. The tables go in after the strip's start-of-image marker,
// which makes one stream any JPEG decoder reads. The stream's own frame
// header is checked against the page, so that no reader shows a different
// size, colour or sampling than the TIFF states.
#include "pdfcontrol/tiff/tiff_jpeg_stream.h"

#include <vector>

#include "pdfcontrol/image/jpeg_header.h"

namespace quirepane {
namespace {

constexpr uint16_t kRgb = 2;

// The sampling factors of each component in the stream's frame header;
// empty when it has none.
std::vector<Sampling> FrameSampling(const std::string& data) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(data[i]); };
  size_t pos = 2;
  while (pos + 4 <= data.size() && byte(pos) == 0xFF) {
    const unsigned marker = byte(pos + 1);
    const size_t len = (size_t(byte(pos + 2)) << 8) | byte(pos + 3);
    if (marker == 0xC0 || marker == 0xC2) {
      const size_t seg = pos + 4;
      if (len < 8 || seg + 6 > data.size()) return {};
      const size_t n = byte(seg + 5);
      if (len < 8 + 3 * n || seg + 6 + 3 * n > data.size()) return {};
      std::vector<Sampling> result;
      for (size_t c = 0; c < n; ++c) {
        const unsigned f = byte(seg + 6 + 3 * c + 1);
        result.push_back({int(f >> 4), int(f & 15)});
      }
      return result;
    }
    if (marker == 0xDA || len < 2) return {};
    pos += 2 + len;
  }
  return {};
}

}  // namespace

std::optional<TiffJpegPage> JpegPageOfPiece(uint32_t width, uint32_t height, uint16_t photometric, uint16_t samples,
                                            Sampling luma, std::string piece, std::string_view tables) {
  if (piece.size() < 4 || static_cast<unsigned char>(piece[0]) != 0xFF || static_cast<unsigned char>(piece[1]) != 0xD8)
    return std::nullopt;
  TiffJpegPage page;
  page.width = static_cast<long>(width);
  page.height = static_cast<long>(height);
  if (tables.size() > 4) {
    const std::string_view t = tables;
    if (t.substr(0, 2) != "\xFF\xD8" || t.substr(t.size() - 2) != "\xFF\xD9") return std::nullopt;
    page.data.reserve(piece.size() + t.size());
    page.data.append(piece, 0, 2);
    page.data.append(t.substr(2, t.size() - 4));
    page.data.append(piece, 2);
  } else {
    page.data = std::move(piece);
  }

  // The stream must state the page's own size, colours and sampling: a tile
  // larger than the image, or a stream coded otherwise than the tags say,
  // is decoded instead.
  const std::optional<JpegInfo> info = ReadJpegInfo(page.data);
  if (!info || info->adobe || info->width != page.width || info->height != page.height || info->components != samples)
    return std::nullopt;
  const std::vector<Sampling> sampling = FrameSampling(page.data);
  if (sampling.size() != samples || sampling[0].h != luma.h || sampling[0].v != luma.v) return std::nullopt;
  for (size_t c = 1; c < sampling.size(); ++c) {
    if (sampling[c].h != 1 || sampling[c].v != 1) return std::nullopt;
  }
  // Three components are taken for YCbCr unless the filter is told otherwise.
  if (photometric == kRgb) page.decodeParms = "<< /ColorTransform 0 >>";
  return page;
}

}  // namespace quirepane
