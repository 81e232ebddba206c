// Pages and images are collected in memory and become PDF objects only in
// Save, so that a document opened for appending is touched in few places:
// the new image, content stream and page, the path of the page tree that
// takes the page, and the document information when its values change.
// Those are what an incremental update writes.
#include "pdfcontrol/writer/pdf_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <future>
#include <optional>
#include <system_error>
#include <utility>

#include "pdfcontrol/tiff/ccitt_page.h"
#include "pdfcontrol/reader/direct_append.h"
#include "pdfcontrol/coding/encoding_budget.h"
#include "pdfcontrol/image/bitmap_colours.h"
#include "pdfcontrol/image/jpeg_header.h"
#include "pdfcontrol/writer/new_document.h"
#include "pdfcontrol/writer/object_text.h"
#include "pdfcontrol/writer/pdf_model.h"
#include "pdfcontrol/image/png_stream.h"
#include "pdfcontrol/quirepane.h"
#include "pdfcontrol/coding/sample_stream.h"
#include "platform/text_file.h"

namespace quirepane {

struct PDFWriter::Image {
  long width = 0, height = 0;
  int bitsPerComponent = 8;
  std::string colorSpace;  // PDF syntax: a name, or an /Indexed array
  std::string filter;   // "/DCTDecode", "/FlateDecode" ..., or "" for samples as they are
  std::string decode;   // a /Decode array in PDF syntax, or ""
  std::string decodeParms;  // a /DecodeParms dictionary in PDF syntax, or ""
  std::string data;     // the stream's bytes, already encoded
  int rotate = 0;       // the /Rotate of a page showing it: a photo's EXIF orientation

  std::future<SampleStream> encoding;  // the samples while they are being encoded
  uint64_t encodingHolds = 0;          // the memory that encoding may hold at most

  void SetSamples(SampleStream stream) {
    data = std::move(stream.data);
    // The bytes wait until the document is saved: no longer than they are,
    // and in this thread's memory, not that of an encoder gone idle.
    data.shrink_to_fit();
    filter = std::move(stream.filter);
    decodeParms = std::move(stream.decodeParms);
  }
  // The image as the writers without a document model take it.
  ImageObject AsObject() const {
    return ImageObject{width, height, bitsPerComponent, colorSpace, filter, decode, decodeParms, &data, rotate};
  }
  // Waits for samples being encoded and takes them.
  void Settle() {
    if (encoding.valid()) SetSamples(encoding.get());
  }
};

namespace {

std::string ReadWholeFile(const std::string& path) {
  std::string error;
  std::optional<std::string> bytes = tessa::ReadFileBytes(path, &error);
  if (!bytes) throw PdfWriterError(error);
  return std::move(*bytes);
}


const char* kInfoKeys[7] = {"", "/Author", "/Title", "/Subject", "/Keywords", "/Creator", "/Producer"};

}  // namespace

PDFWriter::PDFWriter() = default;
PDFWriter::~PDFWriter() = default;

void PDFWriter::Reset() {
  model_.reset();
  direct_.reset();
  newDocument_ = false;
  savedPath_.clear();
  openedPath_.clear();
  incrementalPossible_ = false;
  pages_.clear();
  encoding_.clear();
  images_.clear();
  currentImage_.reset();
  error_.clear();
  reason_.clear();
}

long PDFWriter::OpenExisting(const std::string& path) {
  Reset();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error_ = "The PDF file " + path + " does not exist";
    if (std::filesystem::is_directory(path, ec)) reason_ = std::strerror(EISDIR);
    return 0;
  }
  if (std::optional<DirectTail> tail = ReadDirectTail(path)) {
    direct_ = std::make_unique<DirectTail>(std::move(*tail));
    openedPath_ = path;
    incrementalPossible_ = true;
    return 1;
  }
  return OpenWithModel(path);
}

long PDFWriter::OpenWithModel(const std::string& path) {
  std::string why;
  const PdfModelModule* module = LoadPdfModelModule(&why);
  if (!module) {
    error_ = "Cannot open the PDF file " + path + ": " + why;
    reason_ = why;
    return 0;
  }
  PdfModelOpening opening = module->Open(path);
  if (!opening.model) {
    error_ = std::move(opening.error);
    reason_ = std::move(opening.reason);
    return 0;
  }
  model_ = std::move(opening.model);
  openedPath_ = path;
  incrementalPossible_ = model_->IncrementalPossible();
  reason_.clear();
  return 1;
}

void PDFWriter::NewDocument() {
  Reset();
  newDocument_ = true;
  pages_.emplace_back();
}

void PDFWriter::AddPage() {
  if (!IsOpen()) throw PdfWriterError("No document is open");
  pages_.emplace_back();
}

void PDFWriter::SelectUnit(long unit) { unit_ = unit == 1 ? 72.0 : 1.0; }

void PDFWriter::SetDocInfo(long index, const std::string& text) {
  if (index < 1 || index > 6) throw PdfWriterError("No document information field " + std::to_string(index));
  info_[static_cast<size_t>(index)] = text;
}

void PDFWriter::LoadJpeg(const std::string& path) { LoadJpegBytes(ReadWholeFile(path), path); }

void PDFWriter::LoadJpegBytes(std::string bytes, const std::string& name) {
  auto image = std::make_unique<Image>();
  image->data = std::move(bytes);
  std::optional<JpegInfo> info = ReadJpegInfo(image->data);
  if (!info) throw PdfWriterError("The file " + name + " is not a JPEG image that can be embedded as it stands");
  image->width = info->width;
  image->height = info->height;
  image->rotate = info->rotate;
  image->filter = "/DCTDecode";
  const char* space = info->components == 1 ? "/DeviceGray" : info->components == 3 ? "/DeviceRGB" : "/DeviceCMYK";
  image->colorSpace = space;
  if (info->components == 4 && info->adobe) image->decode = "[1 0 1 0 1 0 1 0]";
  images_.push_back(std::move(image));
  currentImage_ = images_.size() - 1;
}

void PDFWriter::LoadJpegData(std::string data, std::string decodeParms) {
  LoadJpegBytes(std::move(data), "made in memory");
  images_.back()->decodeParms = std::move(decodeParms);
  images_.back()->rotate = 0;  // a TIFF page comes upright already
}

void PDFWriter::LoadPng(PngStream png) {
  auto image = std::make_unique<Image>();
  image->width = png.width;
  image->height = png.height;
  image->bitsPerComponent = png.bitsPerComponent;
  image->filter = "/FlateDecode";
  image->decodeParms = png.DecodeParms();
  if (png.palette.empty()) {
    image->colorSpace = png.colors == 1 ? "/DeviceGray" : "/DeviceRGB";
  } else {
    image->colorSpace = IndexedColorSpace(png.palette);
  }
  image->data = std::move(png.data);
  images_.push_back(std::move(image));
  currentImage_ = images_.size() - 1;
}

void PDFWriter::LoadCcitt(CcittPage page) {
  auto image = std::make_unique<Image>();
  image->width = page.width;
  image->height = page.height;
  image->bitsPerComponent = 1;
  image->filter = "/CCITTFaxDecode";
  image->decodeParms = std::move(page.decodeParms);
  image->colorSpace = "/DeviceGray";
  if (page.inverted) image->decode = "[1 0]";
  image->data = std::move(page.data);
  images_.push_back(std::move(image));
  currentImage_ = images_.size() - 1;
}

PDFWriter::Image& PDFWriter::AddBitmapImage(long width, long height, int bpp, const std::string& palette,
                                            bool& indexed) {
  if (width <= 0 || height <= 0 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) ||
      (bpp != 24 && (palette.empty() || palette.size() % 3 != 0)))
    throw PdfWriterError("The bitmap does not match its size");
  BitmapColours colours = ColoursOfBitmap(bpp, palette);
  auto image = std::make_unique<Image>();
  image->width = width;
  image->height = height;
  image->bitsPerComponent = bpp == 24 ? 8 : bpp;
  image->colorSpace = std::move(colours.colorSpace);
  image->decode = std::move(colours.decode);
  indexed = colours.indexed;
  images_.push_back(std::move(image));
  currentImage_ = images_.size() - 1;
  return *images_.back();
}

void PDFWriter::LoadBitmapRows(long width, long height, int bpp, const std::string& palette, std::string rows) {
  if (rows.size() != (static_cast<size_t>(width) * static_cast<size_t>(bpp) + 7) / 8 * static_cast<size_t>(height))
    throw PdfWriterError("The bitmap does not match its size");
  bool indexed = false;
  Image& image = AddBitmapImage(width, height, bpp, palette, indexed);
  EncodeBeside(image, std::move(rows), bpp == 24 ? 3 : 1, indexed);
}

void PDFWriter::LoadBitmapStream(long width, long height, int bpp, const std::string& palette, SampleStream stream) {
  bool indexed = false;
  Image& image = AddBitmapImage(width, height, bpp, palette, indexed);
  image.data = std::move(stream.data);
  image.filter = std::move(stream.filter);
  image.decodeParms = std::move(stream.decodeParms);
}

void PDFWriter::LoadSamples(long width, long height, int components, int bitsPerComponent, const std::string& rows) {
  const size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(components) *
                          static_cast<size_t>(bitsPerComponent / 8);
  if (rows.size() != expected) throw PdfWriterError("The image samples do not match their size");
  EncodeBeside(AddSampleImage(width, height, components, bitsPerComponent), rows, components, false);
}

void PDFWriter::LoadSampleStream(long width, long height, int components, int bitsPerComponent, SampleStream stream) {
  // Taken as they are: a stream made at the bound of its length holds no
  // memory in the end it leaves unused, and a shorter copy would.
  Image& image = AddSampleImage(width, height, components, bitsPerComponent);
  image.data = std::move(stream.data);
  image.filter = std::move(stream.filter);
  image.decodeParms = std::move(stream.decodeParms);
}

PDFWriter::Image& PDFWriter::AddSampleImage(long width, long height, int components, int bitsPerComponent) {
  const bool bits = bitsPerComponent == 8 || bitsPerComponent == 16 ||
                    (components == 1 && (bitsPerComponent == 2 || bitsPerComponent == 4));
  if (width <= 0 || height <= 0 || (components != 1 && components != 3 && components != 4) || !bits)
    throw PdfWriterError("The image samples do not match their size");
  auto image = std::make_unique<Image>();
  image->width = width;
  image->height = height;
  image->bitsPerComponent = bitsPerComponent;
  image->colorSpace = components == 1 ? "/DeviceGray" : components == 3 ? "/DeviceRGB" : "/DeviceCMYK";
  images_.push_back(std::move(image));
  currentImage_ = images_.size() - 1;
  return *images_.back();
}

void PDFWriter::EncodeBeside(Image& image, std::string rows, int colors, bool indexed) {
  // The encodings in flight hold no more than a quarter of the memory left,
  // so that the page decoded beside them still finds the room it may take.
  const size_t most = EncodingThreads();
  const uint64_t share = EncodingShare();
  const uint64_t holds = kEncodingCopies * rows.size();
  uint64_t inFlight = holds;
  for (const Image* other : encoding_) inFlight += other->encodingHolds;
  for (; !encoding_.empty() && (encoding_.size() >= most || inFlight > share); encoding_.erase(encoding_.begin())) {
    inFlight -= encoding_.front()->encodingHolds;
    encoding_.front()->Settle();
  }
  // The rows stay here until a thread has taken the work.
  auto held = std::make_shared<std::string>(std::move(rows));
  auto encode = [held, width = image.width, height = image.height, colors, bits = image.bitsPerComponent, indexed] {
    return EncodeSamples(std::move(*held), width, height, colors, bits, indexed);
  };
  // A page too large for that is encoded before the next one is read.
  if (inFlight > share) {
    image.SetSamples(encode());
    return;
  }
  image.encodingHolds = holds;
  try {
    image.encoding = std::async(std::launch::async, encode);
    encoding_.push_back(&image);
  } catch (const std::system_error&) {  // no thread to be had: encode here
    image.SetSamples(encode());
  }
}

uint64_t PDFWriter::HeldBytes() const {
  uint64_t held = 0;
  for (const auto& image : images_) held += image->data.size() + (image->encoding.valid() ? image->encodingHolds : 0);
  return held;
}

void PDFWriter::SettleEncoding() {
  for (Image* image : encoding_) image->Settle();
  encoding_.clear();
}

PDFWriter::Page& PDFWriter::CurrentPage() {
  if (!IsOpen() || pages_.empty()) throw PdfWriterError("There is no current page");
  return pages_.back();
}

void PDFWriter::SetPageSize(double width, double height) {
  if (!(width > 0) || !(height > 0)) throw PdfWriterError("The page size " + PdfNumber(width) + " by " + PdfNumber(height) + " is not valid");
  Page& page = CurrentPage();
  page.width = width * unit_;
  page.height = height * unit_;
}

double PDFWriter::PageWidth() const {
  if (pages_.empty()) throw PdfWriterError("There is no current page");
  return pages_.back().width / unit_;
}

double PDFWriter::PageHeight() const {
  if (pages_.empty()) throw PdfWriterError("There is no current page");
  return pages_.back().height / unit_;
}

void PDFWriter::DrawImage(double x, double y, double width, double height) {
  Page& page = CurrentPage();
  if (!currentImage_) throw PdfWriterError("No image is loaded");
  page.rotate = images_[*currentImage_]->rotate;
  page.draws.push_back(Draw{*currentImage_, width * unit_, height * unit_, x * unit_, page.height - y * unit_});
}

void PDFWriter::SaveModel(const std::string& path, bool incremental) {
  std::vector<ModelImage> images;
  for (const auto& image : images_) {
    images.push_back(ModelImage{image->width, image->height, image->bitsPerComponent, image->colorSpace, image->filter,
                                image->decode, image->decodeParms, &image->data});
  }
  model_->Save(path, incremental, pages_, images, info_);
}

bool PDFWriter::SaveDirect(const std::string& path) {
  if (pages_.size() != 1 || pages_.front().draws.size() != 1) return false;
  const Page& page = pages_.front();
  const Image& image = *images_[page.draws.front().image];
  if (image.colorSpace.front() != '/') return false;
  ImageObject object = image.AsObject();
  // Keys in order, as the general road writes them.
  if (!image.decodeParms.empty()) {
    const std::optional<std::string> sorted = SortedDictionaryText(image.decodeParms);
    if (!sorted) return false;  // the document model writes it
    object.decodeParms = *sorted;
  }
  return AppendPageDirect(*direct_, path, page, object, info_, kInfoKeys);
}

void PDFWriter::WriteNew(const std::string& path) {
  std::vector<ImageObject> images;
  for (const auto& image : images_) images.push_back(image->AsObject());
  WriteNewDocument(path, pages_, images, info_, kInfoKeys);
}

void PDFWriter::ReopenSaved() {
  std::vector<Page> pages = std::move(pages_);
  std::vector<std::unique_ptr<Image>> images = std::move(images_);
  const std::optional<size_t> current = currentImage_;
  const std::string saved = std::move(savedPath_);
  savedPath_.clear();
  if (OpenExisting(saved) == 0) throw PdfWriterError(error_);
  pages_ = std::move(pages);
  images_ = std::move(images);
  currentImage_ = current;
}

long PDFWriter::Save(const std::string& path) {
  try {
    if (!IsOpen()) throw PdfWriterError("No document is open");
    SettleEncoding();
    if (newDocument_) {
      WriteNew(path);
      // The document now lives in that file: pages added later go there.
      newDocument_ = false;
      savedPath_ = path;
      pages_.clear();
      images_.clear();
      currentImage_.reset();
      return 1;
    }
    if (!savedPath_.empty()) ReopenSaved();
    std::error_code ec;
    const bool sameFile = !openedPath_.empty() && std::filesystem::equivalent(openedPath_, path, ec);
    if (direct_ && !model_) {
      if (sameFile && SaveDirect(path)) {
        pages_.clear();
        return 1;
      }
      // This page needs the document model after all.
      std::vector<Page> pages = std::move(pages_);
      const std::string opened = openedPath_;
      direct_.reset();
      if (OpenWithModel(opened) == 0) throw PdfWriterError(error_);
      pages_ = std::move(pages);
    }
    const bool incremental = sameFile && incrementalPossible_;
    // A snapshot holds only a few objects of the file: never write it whole.
    if (!incremental && model_->FromSnapshot()) throw PdfWriterError("The document can only be saved back to " + openedPath_);
    SaveModel(path, incremental);
    pages_.clear();
    return 1;
  } catch (const std::exception& e) {
    error_ = "Cannot save the PDF file " + path + ": " + e.what();
    // A write the system refused says why ("No space left on device").
    if (const auto* system = dynamic_cast<const std::system_error*>(&e)) reason_ = system->code().message();
    // Else what the reader found wrong in the file, when it found anything.
    if (reason_.empty() && model_) reason_ = model_->DamageReason();
    return 0;
  }
}

}  // namespace quirepane
