// The document model of a PDF whose end alone does not do for an append (one
// another program wrote in a way the writer's own reader does not follow),
// read and written through qpdf. It lives in a module of its own,
// libtessaprint_pdfmodel.so beside libquirepane.so, loaded by its path the
// first time such a file comes, so that every other run maps no qpdf. A
// module that cannot be loaded is an ordinary failure of that file.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pdfcontrol/writer/page_objects.h"

namespace quirepane {

// An image for the model: its entries, and its encoded bytes, which the
// model takes (moves out) the first time it writes the image.
struct ModelImage {
  long width = 0, height = 0;
  int bitsPerComponent = 8;
  std::string colorSpace, filter, decode, decodeParms;
  std::string* data = nullptr;
};

// One opened document.
class PdfModel {
 public:
  virtual ~PdfModel() = default;
  // Whether an update may be written after the file's old bytes.
  virtual bool IncrementalPossible() const = 0;
  // Whether only a few objects of the file's end were read (see
  // tail_snapshot.h): such a document is only ever saved back as an update.
  virtual bool FromSnapshot() const = 0;
  // Adds pages (drawing images, counted as in PlacedImage) and the document
  // information (index 1 to 6 as PDFWriter::SetDocInfo; "" leaves a key as
  // it is), then writes the document to path: as an update when
  // `incremental` (and the document read without warnings), else whole,
  // its page tree balanced. Throws std::exception (std::system_error when
  // the system refused a write) naming what failed.
  virtual void Save(const std::string& path, bool incremental, const std::vector<PageLayout>& pages,
                    std::vector<ModelImage>& images, const std::array<std::string, 7>& info) = 0;
  // What the reader found wrong in the file, in a few words for the user
  // ("the PDF is damaged: ..."); "" when it found nothing.
  virtual std::string DamageReason() = 0;
};

// What opening a document gave: the model, or why not (error for logs,
// reason in a few words for the user).
struct PdfModelOpening {
  std::unique_ptr<PdfModel> model;
  std::string error;
  std::string reason;
};

// The module's functions.
struct PdfModelModule {
  // Opens the PDF at path: through a snapshot of its end when that holds
  // what an append needs, else whole.
  PdfModelOpening (*Open)(const std::string& path);
  // The bytes of a stream whose dictionary is given, its filters undone
  // (Flate, LZW, the ASCII ones, run length), at most maxBytes of them;
  // nullopt when they cannot be.
  std::optional<std::string> (*DecodeStream)(const std::string& dictionary, const std::string& raw, size_t maxBytes);
  // What is wrong with the PDF at path when it reads only as a damaged file
  // that qpdf repairs, or does not parse (see Damage in save_pdf.cpp).
  std::optional<std::string> (*Damage)(const std::string& path);
};

// The module's file and the C name of the function that returns its
// PdfModelModule.
inline constexpr const char* kPdfModelModuleFile = "libtessaprint_pdfmodel.so";
inline constexpr const char* kPdfModelModuleEntry = "tessa_pdf_model_module";

// The module, loaded on the first call and kept for the process; nullptr
// when it cannot be loaded, with *why (when given) saying why (the reason
// goes to stderr once, too).
const PdfModelModule* LoadPdfModelModule(std::string* why = nullptr);

}  // namespace quirepane
