#include "pdfcontrol/decoder/decode_service.h"

#include <FreeImage.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <memory>

#include "pdfcontrol/coding/sample_stream.h"
#include "pdfcontrol/image/bitmap_colours.h"
#include "pdfcontrol/image/bitmap_convert.h"
#include "pdfcontrol/files/mapped_file.h"
#include "pdfcontrol/image/decode_guard.h"
#include "pdfcontrol/image/gif_frames.h"
#include "pdfcontrol/image/image_engine.h"
#include "pdfcontrol/image/stored_resolution.h"
#include "pdfcontrol/tiff/ccitt_page.h"
#include "pdfcontrol/tiff/fax_frame.h"
#include "pdfcontrol/tiff/tiff_jpeg_page.h"
#include "pdfcontrol/tiff/tiff_messages.h"
#include "pdfcontrol/tiff/tiff_page_chain.h"
#include "pdfcontrol/tiff/tiff_page_reader.h"
#include "pdfcontrol/tiff/tiff_pages.h"
#include "pdfcontrol/tiff/tiff_sample_page.h"

namespace quirepane {
namespace {

using Status = DecodeAnswer::Status;
using Kind = DecodedImage::Kind;

// What tells one file from another, or from itself once rewritten.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  long long changed = 0;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {st.st_dev, st.st_ino, st.st_size, static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

DecodeAnswer Refused(const std::string& reason) {
  DecodeAnswer answer;
  answer.status = Status::kRefused;
  answer.reason = reason;
  return answer;
}

DecodeAnswer Unreadable(const std::string& reason = "") {
  DecodeAnswer answer;
  answer.status = Status::kUnreadable;
  answer.reason = reason;
  return answer;
}

// The bitmap as the PDF writer takes it: 16-bit grey and RGB samples with
// all their bits, anything else as the standard bitmap it makes (1, 4, 8 or
// 24 bits, transparency laid on white), rows from the top. False when it
// cannot be made.
bool TakeBitmap(FIBITMAP* dib, DecodedImage& out) {
  out.width = static_cast<long>(FreeImage_GetWidth(dib));
  out.height = static_cast<long>(FreeImage_GetHeight(dib));
  int components = 0;
  out.data = SixteenBitRows(dib, components);
  if (!out.data.empty()) {
    out.kind = Kind::kSamples;
    out.components = components;
    out.bitsPerComponent = 16;
    return true;
  }
  const BitmapPtr standard = StandardBitmap(dib);
  if (!standard) return false;
  FIBITMAP* bitmap = standard.get();
  const unsigned bpp = FreeImage_GetBPP(bitmap);
  if (FreeImage_GetImageType(bitmap) != FIT_BITMAP || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24)) return false;
  out.kind = Kind::kBitmap;
  out.bpp = static_cast<int>(bpp);
  const size_t rowBytes = (static_cast<size_t>(out.width) * bpp + 7) / 8;
  out.data.assign(rowBytes * static_cast<size_t>(out.height), '\0');
  char* row = out.data.data();
  for (long y = out.height - 1; y >= 0; --y, row += rowBytes) {
    const BYTE* line = FreeImage_GetScanLine(bitmap, static_cast<int>(y));
    if (bpp == 24) {
      for (long x = 0; x < out.width; ++x) {
        const BYTE* px = line + x * 3;
        row[3 * x] = static_cast<char>(px[FI_RGBA_RED]);
        row[3 * x + 1] = static_cast<char>(px[FI_RGBA_GREEN]);
        row[3 * x + 2] = static_cast<char>(px[FI_RGBA_BLUE]);
      }
    } else {
      std::memcpy(row, line, rowBytes);
    }
  }
  if (bpp <= 8) {
    const RGBQUAD* palette = FreeImage_GetPalette(bitmap);
    const unsigned entries = FreeImage_GetColorsUsed(bitmap);
    for (unsigned i = 0; palette && i < entries; ++i) {
      out.palette += static_cast<char>(palette[i].rgbRed);
      out.palette += static_cast<char>(palette[i].rgbGreen);
      out.palette += static_cast<char>(palette[i].rgbBlue);
    }
  }
  return true;
}

void EncodeWhole(DecodedImage& out);

// A whole image file (not a TIFF's pages): refused before a pixel of it is
// decoded when it cannot hold the image it declares, else decoded.
DecodeAnswer DecodeImage(const std::string& path, long format) {
  const ImageEngine engine;
  if (format < 0) format = engine.DetectFormat(path);
  if (std::string refusal = DecodeRefusal(path, FreeImageFromFormatCode(format)); !refusal.empty())
    return Refused(refusal);
  // A fax- or JPEG-coded page of a TIFF whose pages are not mapped (a
  // BigTIFF) goes in as it is coded.
  if (format == kFormatTiff) {
    DecodeAnswer answer;
    DecodedImage& out = answer.image;
    const StoredResolution stored = ReadStoredResolution(path, kFormatTiff, 0).value_or(StoredResolution{});
    out.dpmX = stored.x;
    out.dpmY = stored.y;
    if (std::optional<CcittPage> fax = ReadCcittPage(path, 0)) {
      TakeFaxPage(out, std::move(*fax));
      return answer;
    }
    if (std::optional<TiffJpegPage> dct = ReadTiffJpegPage(path, 0)) {
      out.kind = Kind::kJpeg;
      out.width = dct->width;
      out.height = dct->height;
      out.data = std::move(dct->data);
      out.decodeParms = std::move(dct->decodeParms);
      return answer;
    }
  }
  LoadedImage image = engine.Load(path, format, 0);
  if (!image.ok()) return Unreadable(image.damage());
  DecodeAnswer answer;
  DecodedImage& out = answer.image;
  if (!TakeBitmap(image.dib(), out)) return Unreadable();
  out.dpmX = engine.HorizontalResolution(image);
  out.dpmY = engine.VerticalResolution(image);
  engine.Unload(image);
  EncodeWhole(out);
  return answer;
}

// A whole image (or a GIF's frame) is encoded here, as the writer would
// have encoded it (nothing of the program's waits beside it), and only the
// stream goes back.
void EncodeWhole(DecodedImage& out) {
  SampleStream stream;
  if (out.kind == Kind::kSamples) {
    stream = EncodeSamples(std::move(out.data), out.width, out.height, out.components, out.bitsPerComponent, false);
    out.kind = Kind::kSampleStream;
  } else {
    const bool indexed = ColoursOfBitmap(out.bpp, out.palette).indexed;
    stream = EncodeSamples(std::move(out.data), out.width, out.height, out.bpp == 24 ? 3 : 1,
                           out.bpp == 24 ? 8 : out.bpp, indexed);
    out.kind = Kind::kBitmapStream;
  }
  out.data = std::move(stream.data);
  out.filter = std::move(stream.filter);
  out.decodeParms = std::move(stream.decodeParms);
}

// The GIF whose frames are being read, kept open for its next frame.
struct OpenGif {
  std::string path;
  FileIdentity identity;
  std::unique_ptr<GifFrames> frames;
};

OpenGif& GifAt(const std::string& path) {
  static OpenGif open;
  const FileIdentity identity = IdentityOf(path);
  if (open.path != path || !(open.identity == identity) || !open.frames) {
    open.frames = std::make_unique<GifFrames>(path);
    open.path = path;
    open.identity = identity;
  }
  return open;
}

// The images of the GIF at path; refused when the file may not be decoded,
// or, holding several, when its screen (which each frame fills) is too large.
DecodeAnswer GifFrameCount(const std::string& path) {
  const MappedFile file(path);
  if (file.empty()) return Unreadable();
  if (std::string refusal = DecodeRefusal(file.bytes(), FIF_GIF); !refusal.empty()) return Refused(refusal);
  DecodeAnswer answer;
  answer.number = GifImageCount(file.bytes());
  if (answer.number > 1) {
    const PageSize screen = GifScreen(file.bytes()).value_or(PageSize{});
    if (std::string refusal = PageSizeRefusal(screen, file.bytes().size()); !refusal.empty()) return Refused(refusal);
  }
  return answer;
}

DecodeAnswer GifFrame(const std::string& path, int index) {
  const GifFrames& frames = *GifAt(path).frames;
  if (index < 0 || index >= frames.Count()) return Unreadable();
  std::string damage;
  const BitmapPtr frame = frames.Load(index, damage);
  DecodeAnswer answer;
  if (!frame || !TakeBitmap(frame.get(), answer.image)) return Unreadable(damage);
  EncodeWhole(answer.image);
  return answer;
}

// The TIFF whose pages are being read, kept open for its next page.
struct OpenTiff {
  std::string path;
  FileIdentity identity;
  std::unique_ptr<TiffPages> pages;
  std::unique_ptr<TiffPageReader> reader;
};

OpenTiff& TiffAt(const std::string& path) {
  static OpenTiff open;
  const FileIdentity identity = IdentityOf(path);
  if (open.path != path || !(open.identity == identity) || !open.pages) {
    open.reader.reset();
    open.pages.reset();
    open.path = path;
    open.identity = identity;
    open.pages = std::make_unique<TiffPages>(path);
    open.reader = std::make_unique<TiffPageReader>(path);
  }
  return open;
}

// Page i of the TIFF at path: fax- and JPEG-coded pages as they are coded,
// a large page of plain samples encoded band by band, 16-bit pages with
// all their bits, the rest as the bitmap they decode to.
DecodeAnswer DecodeTiffPage(const std::string& path, int i) {
  OpenTiff& open = TiffAt(path);
  const TiffPages& pages = *open.pages;
  if (i < 0 || i >= pages.Count()) return Unreadable();
  tiff* tif = open.reader->Seek(i);
  std::string damage;
  std::optional<CcittPage> fax = ReadCcittPage(tif, &damage);
  std::optional<TiffJpegPage> dct = fax || !damage.empty() ? std::nullopt : ReadTiffJpegPage(tif);
  if (dct) damage = JpegPageDamage(tif);
  const std::string page = "page " + std::to_string(i + 1) + ": ";
  if (!damage.empty()) return Refused(page + damage);
  DecodeAnswer answer;
  DecodedImage& out = answer.image;
  const StoredResolution stored = pages.Resolution(i);
  out.dpmX = stored.x;
  out.dpmY = stored.y;
  if (fax) {
    TakeFaxPage(out, std::move(*fax));
    return answer;
  }
  if (dct) {
    out.kind = Kind::kJpeg;
    out.width = dct->width;
    out.height = dct->height;
    out.data = std::move(dct->data);
    out.decodeParms = std::move(dct->decodeParms);
    return answer;
  }
  // A large page of plain samples is read in bands, never held decoded whole.
  SamplePage plain;
  std::string refusal;
  const SamplePageRead banded = ReadTiffSamplePage(tif, path, pages.Directory(i), plain, &refusal);
  if (banded == SamplePageRead::kRefused || banded == SamplePageRead::kFailed) return Refused(page + refusal);
  if (banded == SamplePageRead::kRead) {
    out.kind = Kind::kSampleStream;
    out.width = plain.width;
    out.height = plain.height;
    out.components = plain.components;
    out.bitsPerComponent = plain.bitsPerComponent;
    out.data = std::move(plain.stream.data);
    out.filter = std::move(plain.stream.filter);
    out.decodeParms = std::move(plain.stream.decodeParms);
    return answer;
  }
  const BitmapPtr dib = pages.Load(i, &refusal);
  if (!refusal.empty()) return Refused(refusal);
  if (!dib || !TakeBitmap(dib.get(), out)) return Unreadable();
  return answer;
}

// The file whose frames are being cut, kept open for its next frame.
struct FrameSource {
  std::string path;
  FileIdentity identity;
  MultiBitmapPtr multi;               // the open multi-page file
  std::unique_ptr<TiffPages> tiff;    // or its mapping, for a TIFF
  std::unique_ptr<TiffPageReader> reader;  // and its pages, for one coded as faxes
  FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
};

bool IsMultiPageFormat(FREE_IMAGE_FORMAT fif) { return fif == FIF_TIFF || fif == FIF_GIF || fif == FIF_ICO; }

FREE_IMAGE_FORMAT FrameFormat(const std::string& path) {
  EnsureFreeImage();
  if (path.empty()) return FIF_UNKNOWN;
  if (bIsTiffFile(path)) return FIF_TIFF;  // without FreeImage's trying every format
  FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(path.c_str(), 0);
  if (fif == FIF_UNKNOWN) fif = FreeImage_GetFIFFromFilename(path.c_str());
  if (fif != FIF_UNKNOWN && !FreeImage_FIFSupportsReading(fif)) fif = FIF_UNKNOWN;
  return fif;
}

// A frame loaded, kept by name until it is written, so that its bytes never
// travel to the program and back.
struct KeptFrame {
  std::string name, bytes;
  long coding = 0;  // a fax page kept as coded: its compression index (3 Group 3, 4 Group 4); else 0
};

// The frames loaded last.
std::deque<KeptFrame>& KeptFrames() {
  static std::deque<KeptFrame> kept;
  return kept;
}

std::string KeepFrame(std::string frame, long coding) {
  static unsigned long long serial = 0;
  std::string name = kFrameNamePrefix + std::to_string(++serial);
  auto& kept = KeptFrames();
  kept.push_back(KeptFrame{name, std::move(frame), coding});
  while (kept.size() > 8) kept.pop_front();
  return name;
}

// Writes bytes as the whole file at path, into the file itself: a frame
// file is reserved, and noted for removal should the run be killed, under
// its inode before it is written, so it must keep that inode.
bool WriteFrameFile(const std::string& path, const char* data, size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool written = true;
  while (written && size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) {
      data += n;
      size -= static_cast<size_t>(n);
    }
  }
  return ::close(fd) == 0 && written;
}

// Writes dib as an uncompressed TIFF. The frame leaves out the EXIF tags
// read from the source: the TIFF writer does not know them all, and a
// frame needs none.
bool EncodeFrame(const BitmapPtr& dib, std::string& out) {
  if (!dib) return false;
  for (FREE_IMAGE_MDMODEL model : {FIMD_EXIF_MAIN, FIMD_EXIF_EXIF, FIMD_EXIF_GPS, FIMD_EXIF_MAKERNOTE,
                                   FIMD_EXIF_INTEROP, FIMD_EXIF_RAW}) {
    FreeImage_SetMetadata(model, dib.get(), nullptr, nullptr);
  }
  const MemoryPtr mem(FreeImage_OpenMemory());
  if (!mem || !FreeImage_SaveToMemory(FIF_TIFF, dib.get(), mem.get(), TIFF_NONE)) return false;
  BYTE* data = nullptr;
  DWORD size = 0;
  if (!FreeImage_AcquireMemory(mem.get(), &data, &size) || !data || size == 0) return false;
  out.assign(reinterpret_cast<const char*>(data), size);
  return true;
}

long FrameCount(const std::string& path) {
  const FREE_IMAGE_FORMAT fif = FrameFormat(path);
  if (fif == FIF_UNKNOWN) return 0;
  if (!IsMultiPageFormat(fif)) return 1;
  if (fif == FIF_TIFF && bIsTiffFile(path)) return TiffPages(path).Count();
  const MultiBitmapPtr mb(FreeImage_OpenMultiBitmap(fif, path.c_str(), FALSE, TRUE, TRUE));
  if (!mb) return 0;
  const int count = FreeImage_GetPageCount(mb.get());
  return count < 0 ? 0 : count;
}

DecodeAnswer LoadFrame(const std::string& path, long index) {
  static FrameSource held;
  if (index < 0) return Unreadable();
  const FileIdentity identity = IdentityOf(path);
  const bool same = held.path == path && held.identity == identity && (held.multi || held.tiff);
  // The file held open from the last frame is not detected again.
  const FREE_IMAGE_FORMAT fif = same ? held.format : FrameFormat(path);
  if (fif == FIF_UNKNOWN) return Unreadable();
  // A TIFF's pages are checked one by one as they are read; any other file
  // is checked whole by its content, whatever its name or the task's type.
  const bool mappedTiff = fif == FIF_TIFF && bIsTiffFile(path);
  if (!mappedTiff && !same) {
    if (std::string refusal = DecodeRefusal(path, fif); !refusal.empty()) return Refused(refusal);
  }
  DecodeAnswer answer;
  std::string refusal;
  bool ok = false;
  long coding = 0;  // a fax page cut out as coded: its coding
  if (!IsMultiPageFormat(fif)) {
    if (index != 0) return Unreadable();
    ok = EncodeFrame(LoadCheckedBitmap(path, fif, 0, refusal), answer.image.data);
  } else {
    if (!same) {
      held = FrameSource{};
      // A TIFF is mapped once and its pages read from the mapping; other
      // multi-page files (and BigTIFFs) go through FreeImage's own access.
      if (mappedTiff) {
        held.tiff = std::make_unique<TiffPages>(path);
        held.reader = std::make_unique<TiffPageReader>(path);
      } else {
        held.multi.reset(FreeImage_OpenMultiBitmap(fif, path.c_str(), FALSE, TRUE, TRUE));
      }
      if (!held.multi && !held.tiff) return Unreadable();
      held.path = path;
      held.identity = identity;
      held.format = fif;
    }
    // A fax-coded page is cut out as coded; a damaged one is left to the
    // decoder, to be refused as any other page.
    const StoredResolution stored = held.tiff ? held.tiff->Resolution(static_cast<int>(index)) : StoredResolution{};
    std::optional<CcittPage> fax;
    if (held.tiff && index < held.tiff->Count()) fax = ReadCcittPage(held.reader->Seek(static_cast<int>(index)));
    if (fax) {
      answer.image.data = FaxFrameTiff(*fax, stored);
      ok = !answer.image.data.empty();
      if (ok) coding = fax->compression;
    }
    if (held.tiff && !ok) {
      BitmapPtr dib = held.tiff->Load(static_cast<int>(index), &refusal);
      // A frame states its page's resolution, or none when the page states none.
      if (dib) FreeImage_SetDotsPerMeterX(dib.get(), static_cast<unsigned>(stored.x));
      if (dib) FreeImage_SetDotsPerMeterY(dib.get(), static_cast<unsigned>(stored.y));
      ok = EncodeFrame(dib, answer.image.data);
    } else if (held.multi && index < FreeImage_GetPageCount(held.multi.get())) {
      ok = EncodeFrame(LoadCheckedPage(held.multi.get(), static_cast<int>(index), refusal), answer.image.data);
    }
  }
  if (!refusal.empty()) return Refused(refusal);
  if (!ok) return Unreadable();
  answer.image.data = KeepFrame(std::move(answer.image.data), coding);
  return answer;
}

int TiffFlags(long index, unsigned bpp) {
  switch (index) {
    case 1: return TIFF_LZW;
    case 2: return TIFF_PACKBITS;
    case 3: return bpp == 1 ? TIFF_CCITTFAX3 : TIFF_LZW;
    case 4: return bpp == 1 ? TIFF_CCITTFAX4 : TIFF_LZW;
    default: return TIFF_NONE;
  }
}

// A frame kept by LoadFrame (named by frameName), or a frame's TIFF bytes,
// written to path with the compression of the given index (see
// ImageFile::Compression).
DecodeAnswer SaveFrame(const std::string& frameName, long compression, const std::string& path) {
  EnsureFreeImage();
  const std::string* kept = &frameName;
  long coding = 0;
  if (frameName.rfind(kFrameNamePrefix, 0) == 0) {
    kept = nullptr;
    for (const KeptFrame& frame : KeptFrames()) {
      if (frame.name == frameName) kept = &frame.bytes;
      if (frame.name == frameName) coding = frame.coding;
    }
    if (!kept) return Unreadable("the frame is no longer held");
  }
  const std::string& frame = *kept;
  if (frame.empty() || path.empty()) return Unreadable();
  // A fax-coded frame keeps its coding unless another is asked.
  if (coding != 0 && (compression == 0 || compression == coding))
    return WriteFrameFile(path, frame.data(), frame.size()) ? DecodeAnswer{} : Unreadable();
  BitmapPtr dib;
  {
    const MemoryPtr mem(FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(frame.data())),
                                             static_cast<DWORD>(frame.size())));
    if (!mem) return Unreadable();
    dib.reset(FreeImage_LoadFromMemory(FIF_TIFF, mem.get(), 0));
  }
  if (!dib) return Unreadable();
  // The frame is made in memory and written at once: the TIFF writer reads
  // back what it has written, which in a file would be reading it again.
  auto save = [&dib, &path](int flags) {
    const MemoryPtr out(FreeImage_OpenMemory());
    BYTE* data = nullptr;
    DWORD size = 0;
    return out && FreeImage_SaveToMemory(FIF_TIFF, dib.get(), out.get(), flags) &&
           FreeImage_AcquireMemory(out.get(), &data, &size) &&
           WriteFrameFile(path, reinterpret_cast<const char*>(data), size);
  };
  const int flags = TiffFlags(compression, FreeImage_GetBPP(dib.get()));
  if (save(flags) || (flags != TIFF_NONE && save(TIFF_NONE))) return DecodeAnswer{};
  return Unreadable();
}

}  // namespace

DecodeAnswer AnswerRequest(const DecodeRequest& request) {
  EnsureFreeImage();
  QuietenTiffTagNotes();
  DecodeAnswer answer;
  switch (request.type) {
    case DecodeRequestType::kDetect: answer.number = ImageEngine().DetectFormat(request.path); break;
    case DecodeRequestType::kImage: answer = DecodeImage(request.path, request.number); break;
    case DecodeRequestType::kTiffPageCount: answer.number = TiffAt(request.path).pages->Count(); break;
    case DecodeRequestType::kTiffPage: answer = DecodeTiffPage(request.path, static_cast<int>(request.number)); break;
    case DecodeRequestType::kFrameCount: answer.number = FrameCount(request.path); break;
    case DecodeRequestType::kLoadFrame: answer = LoadFrame(request.path, request.number); break;
    case DecodeRequestType::kSaveFrame: answer = SaveFrame(request.bytes, request.number, request.path); break;
    case DecodeRequestType::kGifFrameCount: answer = GifFrameCount(request.path); break;
    case DecodeRequestType::kGifFrame: answer = GifFrame(request.path, static_cast<int>(request.number)); break;
    default: answer = Unreadable("the decoder was asked for something it does not know");
  }
  answer.messages = TakeDecoderTiffMessages();
  return answer;
}

}  // namespace quirepane
