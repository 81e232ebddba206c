#include "pdfcontrol/writer/save_pdf.h"

#include <limits.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

#include "pdfcontrol/coding/encoding_budget.h"
#include "pdfcontrol/coding/sample_stream.h"
#include "pdfcontrol/files/temp_work_file.h"
#include "pdfcontrol/image/decode_guard.h"
#include "pdfcontrol/image/image_decoder.h"
#include "pdfcontrol/image/format_codes.h"
#include "pdfcontrol/image/jpeg_header.h"
#include "pdfcontrol/image/png_stream.h"
#include "pdfcontrol/image/stored_resolution.h"
#include "pdfcontrol/property_store.h"
#include "pdfcontrol/quirepane.h"
#include "pdfcontrol/tiff/ccitt_page.h"
#include "pdfcontrol/tiff/tiff_messages.h"
#include "pdfcontrol/tiff/tiff_page_chain.h"
#include "pdfcontrol/version.h"
#include "pdfcontrol/writer/pdf_model.h"
#include "pdfcontrol/writer/pdf_writer.h"
#include "platform/text_file.h"
#include "platform/user_interface.h"

namespace quirepane {
namespace {

constexpr long kSuccess = 0;
constexpr long kFailure = 1;
constexpr long kInvalidImageType = 5;

// The whole file when it starts with magic, read at once; nullopt for any
// other file.
std::optional<std::string> ReadFileStartingWith(const std::string& path, std::string_view magic) {
  if (tessa::ReadFileHead(path, magic.size()) != magic) return std::nullopt;
  return tessa::ReadFileBytes(path);
}

// The whole file when it is a JPEG whose bytes can go into a PDF unchanged,
// read at once; nullopt for any other file (also one cut short), which takes
// the usual road.
std::optional<std::string> ReadPassThroughJpeg(const std::string& path) {
  std::optional<std::string> bytes = ReadFileStartingWith(path, "\xFF\xD8\xFF");
  if (!bytes || !JpegReachesEnd(*bytes) || !ReadJpegInfo(*bytes)) return std::nullopt;
  return bytes;
}

// Why a JPEG that goes in unchanged cannot, before a pixel of it is
// decoded; "" when it can: it needs only to hold its image.
std::string JpegRefusal(const std::string& jpegBytes) {
  const std::optional<JpegInfo> info = ReadJpegInfo(jpegBytes);
  const PageSize size{uint64_t(info->width), uint64_t(info->height), 8u * info->components};
  if (std::string refusal = CodedPageRefusal(size, jpegBytes.size()); !refusal.empty()) return refusal;
  if (std::string damage = JpegStructureDamage(jpegBytes); !damage.empty()) return DamagedDataText(damage);
  return JpegScansIntact(jpegBytes) ? "" : DamagedDataText("a scan holds bytes out of place");
}

// The format code of the file at path from its content (see
// ImageEngine::DetectFormat): a PDF, TIFF, PNG, JPEG, GIF or BMP by its
// first bytes here, as the decoders' own checks tell them, any other by the
// decoding process. kFormatUnknown, with fault set, when that failed on the
// file.
long DetectedFormat(const std::string& path, std::string& fault) {
  const std::string head = tessa::ReadFileHead(path, 8);
  if (head.rfind("%PDF", 0) == 0) return kFormatPdf;
  if (IsTiffHead(head)) return kFormatTiff;
  if (head == kPngSignature) return kFormatPng;
  if (head.rfind("\xFF\xD8\xFF", 0) == 0) return kFormatJpeg;
  if (head.rfind("GIF87a", 0) == 0 || head.rfind("GIF89a", 0) == 0) return kFormatGif;
  if (head.rfind("BM", 0) == 0) return kFormatBmp;
  const DecodeAnswer answer = AskDecoder(DecodeRequestType::kDetect, path);
  if (answer.status != DecodeAnswer::Status::kOk) {
    fault = answer.reason;
    return kFormatUnknown;
  }
  return answer.number;
}

// Makes the decoded page the writer's current image.
void LoadDecoded(PDFWriter& writer, DecodedImage& page) {
  using Kind = DecodedImage::Kind;
  switch (page.kind) {
    case Kind::kCcitt:
      writer.LoadCcitt(CcittPage{page.width, page.height, std::move(page.data), std::move(page.decodeParms), page.inverted});
      break;
    case Kind::kJpeg: writer.LoadJpegData(std::move(page.data), std::move(page.decodeParms)); break;
    case Kind::kSampleStream:
      writer.LoadSampleStream(page.width, page.height, page.components, page.bitsPerComponent,
                              SampleStream{std::move(page.data), std::move(page.filter), std::move(page.decodeParms)});
      break;
    case Kind::kSamples:
      writer.LoadSamples(page.width, page.height, page.components, page.bitsPerComponent, page.data);
      break;
    case Kind::kBitmap: writer.LoadBitmapRows(page.width, page.height, page.bpp, page.palette, std::move(page.data)); break;
    case Kind::kBitmapStream:
      writer.LoadBitmapStream(page.width, page.height, page.bpp, page.palette,
                              SampleStream{std::move(page.data), std::move(page.filter), std::move(page.decodeParms)});
      break;
    case Kind::kNone: throw PdfWriterError("The decoder gave no image");
  }
}

// Dots per inch of a resolution kept in whole dots per metre. Files state
// their resolution in whole dots per inch far more often than per metre, so
// a count per metre that is exactly the rounding of a whole dpi stands for
// that dpi: 2835 is 72 dpi, and a 640-pixel image at 72 dpi is 640 points.
double DotsPerInch(long dotsPerMetre) {
  const double dpi = dotsPerMetre * 0.0254;
  const double whole = std::round(dpi);
  return std::lround(whole / 0.0254) == dotsPerMetre ? whole : dpi;
}

double Inches(long pixels, long dotsPerMetre) {
  if (dotsPerMetre > 0) return pixels / DotsPerInch(dotsPerMetre);
  return pixels / 72.0;
}

// True when the file exists and nobody may write it (no write permission
// bit at all): the read-only attribute of other systems.
bool IsReadOnlyFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// What is wrong with the PDF at path when it reads only as a damaged file
// that qpdf repairs (a copy taken while an update was being written, say),
// or does not parse; nullopt for one that reads clean or cannot be read at
// all (also when the PDF model module cannot be loaded).
std::optional<std::string> DamageOf(const std::string& path) {
  const PdfModelModule* module = LoadPdfModelModule();
  return module ? module->Damage(path) : std::nullopt;
}

}  // namespace

long clsSavePDF::ConvertToPDF() {
  error_.clear();
  reason_.clear();
  // Most images go in without a work file; the ones killed runs left go anyway.
  RemoveAbandonedWorkFilesOnce();
  const PropertyStore& store = CurrentPropertyStore();
  const std::string source = store.SourceFile;
  const std::string destination = store.DestinationFile;

  // A JPEG that goes in unchanged is read once; its bytes say what it is,
  // how large and at what resolution.
  std::optional<std::string> jpegBytes;
  if (store.FileType == -1 || store.FileType == kFormatJpeg) jpegBytes = ReadPassThroughJpeg(source);
  // So is a PNG: its compressed rows go in as they are when a PDF can take
  // them so, else the decoding process decodes it.
  std::optional<std::string> pngBytes;
  if (!jpegBytes && (store.FileType == -1 || store.FileType == kFormatPng)) pngBytes = ReadFileStartingWith(source, "\x89PNG\r\n\x1a\n");
  std::optional<PngStream> png = pngBytes ? ReadPngStream(*pngBytes) : std::nullopt;
  const StoredResolution pngResolution =
      png ? ReadStoredResolutionOfBytes(*pngBytes, kFormatPng).value_or(StoredResolution{}) : StoredResolution{};
  const bool pngToDecode = pngBytes && !png;
  pngBytes.reset();
  if (!jpegBytes && !png && store.FileType != -1) {
    std::string fault;
    if (DetectedFormat(source, fault) != store.FileType) {
      error_ = "The file " + source + " is not of type " + std::to_string(store.FileType);
      if (!fault.empty()) error_ += ": " + fault;
      reason_ = fault;
      return kInvalidImageType;
    }
  }

  // The content decides, whatever the name ends with.
  const bool tiff = !jpegBytes && !png && bIsTiffFile(source);
  if (tiff && !bTiffPageChainIntact(source)) {
    error_ = "The TIFF file " + source + " is damaged: its pages run past the end of the file";
    return kInvalidImageType;
  }
  if (IsReadOnlyFile(destination)) {
    error_ = "The PDF file " + destination + " is read-only";
    reason_ = "the output file is read-only";
    return kFailure;
  }

  // Every page of a TIFF, also of a one-page file, is decoded page by page.
  if (tiff) {
    const DecodeAnswer count = AskDecoder(DecodeRequestType::kTiffPageCount, source);
    if (count.status != DecodeAnswer::Status::kOk) return RefuseImage(source, count);
    if (count.number > 0) return ConvertMultipageTIFF(source, destination, static_cast<int>(count.number));
  }

  if (jpegBytes) {
    if (std::string refusal = JpegRefusal(*jpegBytes); !refusal.empty()) {
      error_ = "The image " + source + " cannot be converted: " + refusal;
      reason_ = refusal;
      return kInvalidImageType;
    }
  }
  // An animated or multi-image GIF gives a page for each frame, in order.
  if (!jpegBytes && !png && !pngToDecode && tessa::ReadFileHead(source, 4) == "GIF8") {
    const DecodeAnswer frames = AskDecoder(DecodeRequestType::kGifFrameCount, source);
    if (frames.status != DecodeAnswer::Status::kOk) return RefuseImage(source, frames);
    if (frames.number > 1) return ConvertGifFrames(source, destination, static_cast<int>(frames.number));
  }
  // Any other image is decoded apart (a PNG whose rows cannot go in as they
  // stand as a PNG, whatever else it may look like).
  DecodedImage decoded;
  if (!jpegBytes && !png) {
    DecodeAnswer answer = AskDecoder(DecodeRequestType::kImage, source, pngToDecode ? kFormatPng : kFormatUnknown);
    if (answer.status != DecodeAnswer::Status::kOk) return RefuseImage(source, answer);
    decoded = std::move(answer.image);
  }

  double width = -1, height = -1;
  if (png) {
    width = Inches(png->width, pngResolution.x);
    height = Inches(png->height, pngResolution.y);
  } else if (jpegBytes) {
    const std::optional<JpegInfo> info = ReadJpegInfo(*jpegBytes);
    const StoredResolution stored = ReadStoredResolutionOfBytes(*jpegBytes, kFormatJpeg).value_or(StoredResolution{});
    width = Inches(info->width, stored.x);
    height = Inches(info->height, stored.y);
  } else if (decoded.width > 0 && decoded.height > 0) {
    width = Inches(decoded.width, decoded.dpmX);
    height = Inches(decoded.height, decoded.dpmY);
  }
  if (width == -1 || height == -1) {
    error_ = "The size of the image " + source + " cannot be read";
    return kInvalidImageType;
  }

  long saved = 0;
  {
    PDFWriter writer;
    bool isNew = false;
    if (!OpenOrCreate(writer, destination, isNew)) {
      DiagnoseWriteFailure(destination);
      return kFailure;
    }
    if (!isNew) writer.AddPage();
    SetDocInfo(writer);
    writer.SelectUnit(1);
    if (jpegBytes) writer.LoadJpegBytes(std::move(*jpegBytes), source);
    else if (png) writer.LoadPng(std::move(*png));
    else LoadDecoded(writer, decoded);
    writer.ImageOption(2);
    writer.SetPageSize(width, height);
    const double a = writer.PageHeight();
    const double b = writer.PageWidth();
    const double c = writer.PageHeight();
    writer.DrawImage(0, a, b, c);
    saved = writer.Save(destination);
    if (saved == 0) TakeWriterFailure(writer);
  }
  tessa::CurrentUserInterface().DoEvents();
  if (saved == 0) DiagnoseWriteFailure(destination);
  return saved == 0 ? kFailure : kSuccess;
}

long clsSavePDF::ConvertGifFrames(const std::string& source, const std::string& destination, int count) {
  PDFWriter writer;
  bool isNew = false;
  if (!OpenOrCreate(writer, destination, isNew)) {
    DiagnoseWriteFailure(destination);
    return kFailure;
  }
  writer.SelectUnit(1);
  for (int i = 0; i < count; ++i) {
    DecodeAnswer answer = AskDecoder(DecodeRequestType::kGifFrame, source, i);
    if (answer.status != DecodeAnswer::Status::kOk) {
      error_ = "Frame " + std::to_string(i + 1) + " of " + source + " cannot be read";
      if (!answer.reason.empty()) error_ += ": " + answer.reason;
      reason_ = answer.reason;
      return kInvalidImageType;
    }
    DecodedImage& frame = answer.image;
    if (!isNew || i > 0) writer.AddPage();
    writer.ImageOption(2);
    // A GIF states no resolution: 72 dots per inch.
    const double width = Inches(frame.width, 0), height = Inches(frame.height, 0);
    LoadDecoded(writer, frame);
    writer.SetPageSize(width, height);
    const double a = writer.PageHeight();
    const double b = writer.PageWidth();
    writer.DrawImage(0, a, b, a);
  }
  SetDocInfo(writer);
  if (writer.Save(destination) == 0) {
    TakeWriterFailure(writer);
    DiagnoseWriteFailure(destination);
    return kFailure;
  }
  return kSuccess;
}

long clsSavePDF::ConvertMultipageTIFF(const std::string& source, const std::string& destination, int count) {
  // A page that cannot be read makes a one-page file an unreadable image.
  const long unreadable = count > 1 ? kFailure : kInvalidImageType;
  PDFWriter writer;
  bool isNew = false;
  if (!OpenOrCreate(writer, destination, isNew)) {
    DiagnoseWriteFailure(destination);
    return kFailure;
  }
  writer.SelectUnit(1);
  const bool appending = CurrentPropertyStore().AppendToExisting;
  for (int i = 0; i < count; ++i) {
    // Fax- and JPEG-coded pages come back as they are coded, large pages of
    // plain samples encoded, 16-bit pages with all their bits, the rest as
    // the bitmap they decode to.
    DecodeAnswer answer = AskDecoder(DecodeRequestType::kTiffPage, source, i);
    if (answer.status == DecodeAnswer::Status::kUnreadable) {
      error_ = "Page " + std::to_string(i + 1) + " of " + source + " cannot be read";
      return unreadable;
    }
    if (answer.status == DecodeAnswer::Status::kFault) answer.reason = "page " + std::to_string(i + 1) + ": " + answer.reason;
    if (answer.status != DecodeAnswer::Status::kOk) return RefuseTiffPage(source, answer.reason);
    DecodedImage& page = answer.image;
    if (!isNew || i > 0) writer.AddPage();
    writer.ImageOption(2);
    const long widthPx = page.width, heightPx = page.height;
    const double width = Inches(widthPx, page.dpmX), height = Inches(heightPx, page.dpmY);
    LoadDecoded(writer, page);
    writer.SetPageSize(width, height);
    const double a = writer.PageHeight();
    const double b = writer.PageWidth();
    const double c = writer.PageHeight();
    writer.DrawImage(0, a, b, c);
    // Pages added to the document go out when they would hold more than the
    // encodings' share of memory, so that a file of any size converts in
    // bounded memory; a new document keeps them all, never replacing an old
    // file before its last page is read.
    if (!appending || i + 1 == count || writer.HeldBytes() <= EncodingShare()) continue;
    SetDocInfo(writer);
    if (writer.Save(destination) == 0 || writer.OpenExisting(destination) == 0) {
      TakeWriterFailure(writer);
      DiagnoseWriteFailure(destination);
      return kFailure;
    }
    writer.SelectUnit(1);
    isNew = false;
  }
  SetDocInfo(writer);
  if (writer.Save(destination) == 0) {
    TakeWriterFailure(writer);
    DiagnoseWriteFailure(destination);
    return kFailure;
  }
  return kSuccess;
}

long clsSavePDF::RefuseImage(const std::string& source, const DecodeAnswer& answer) {
  if (answer.status == DecodeAnswer::Status::kRefused) {
    error_ = "The image " + source + " cannot be converted: " + answer.reason;
  } else {
    error_ = "The image " + source + " cannot be read";
    if (!answer.reason.empty()) error_ += ": " + answer.reason;
  }
  reason_ = answer.reason;
  return kInvalidImageType;
}

long clsSavePDF::RefuseTiffPage(const std::string& source, const std::string& refusal) {
  error_ = "The TIFF file " + source + " cannot be converted: " + refusal;
  reason_ = refusal;
  return kInvalidImageType;
}

void clsSavePDF::TakeWriterFailure(const PDFWriter& writer) {
  error_ = writer.LastError();
  reason_ = writer.FailureReason();
}

void clsSavePDF::DiagnoseWriteFailure(const std::string& destination) {
  if (!reason_.empty()) return;
  const std::filesystem::path path(destination);
  std::error_code ec;
  int code = 0;
  struct statvfs fs {};
  const std::string folder = path.parent_path().empty() ? "." : path.parent_path().string();
  if (std::filesystem::is_directory(path, ec)) {
    code = EISDIR;
  } else if (path.filename().string().size() > NAME_MAX || destination.size() >= PATH_MAX) {
    code = ENAMETOOLONG;
  } else if (::statvfs(folder.c_str(), &fs) == 0 && fs.f_bavail == 0) {
    code = ENOSPC;
  } else if (::access(folder.c_str(), W_OK) != 0) {
    code = errno;
  }
  if (code != 0) {
    reason_ = std::strerror(code);
  } else if (CurrentPropertyStore().AppendToExisting && std::filesystem::is_regular_file(path, ec)) {
    if (const std::optional<std::string> damage = DamageOf(destination)) reason_ = DamagedPdfReason(*damage);
  }
}

bool clsSavePDF::OpenOrCreate(PDFWriter& writer, const std::string& destination, bool& isNew) {
  isNew = false;
  if (CurrentPropertyStore().AppendToExisting) {
    if (writer.OpenExisting(destination) != 0) return true;
    // An empty file holds nothing to keep: it takes a new document.
    std::error_code ec;
    const bool empty = std::filesystem::is_regular_file(destination, ec) && std::filesystem::file_size(destination, ec) == 0;
    if (!empty && std::filesystem::exists(destination, ec)) {
      // Appending must never replace a document it cannot read.
      TakeWriterFailure(writer);
      return false;
    }
  }
  writer.NewDocument();
  isNew = true;
  return true;
}

void clsSavePDF::SetDocInfo(PDFWriter& writer) {
  const PropertyStore& store = CurrentPropertyStore();
  writer.SetDocInfo(1, store.PDFAuthor);
  writer.SetDocInfo(2, store.PDFTitle);
  writer.SetDocInfo(3, store.PDFSubject);
  writer.SetDocInfo(4, store.PDFKeyword);
  writer.SetDocInfo(5, store.PDFCreator);
  writer.SetDocInfo(6, ProducerText());
}

}  // namespace quirepane
