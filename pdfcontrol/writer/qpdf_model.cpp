// The PDF model module (libtessaprint_pdfmodel.so, see pdf_model.h): a
// document read and written through qpdf. Pages and images become qpdf
// objects only as the document is saved, so that a document opened for
// appending is touched in few places: the new image, content stream and
// page, the path of the page tree that takes the page, and the document
// information when its values change. Those are what an incremental update
// writes.
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <system_error>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>

#include "pdfcontrol/files/replacement_file.h"
#include "pdfcontrol/quirepane.h"
#include "pdfcontrol/reader/tail_snapshot.h"
#include "pdfcontrol/writer/incremental_update.h"
#include "pdfcontrol/writer/page_tree.h"
#include "pdfcontrol/writer/pdf_model.h"
#include "pdfcontrol/writer/read_damage.h"
#include "platform/text_file.h"

namespace quirepane {
namespace {

const char* kInfoKeys[7] = {"", "/Author", "/Title", "/Subject", "/Keywords", "/Creator", "/Producer"};

QPDFObjectHandle Real(double value) { return QPDFObjectHandle::newReal(PdfNumber(value)); }

bool StartsWithHeader(const std::string& path) { return tessa::ReadFileHead(path, 5) == "%PDF-"; }

class QpdfModel : public PdfModel {
 public:
  QpdfModel(std::unique_ptr<QPDF> pdf, bool incremental, std::string snapshot)
      : snapshot_(std::move(snapshot)), pdf_(std::move(pdf)), incremental_(incremental) {}

  bool IncrementalPossible() const override { return incremental_; }
  std::string DamageReason() override {
    return pdf_->anyWarnings() ? DamagedPdfReason(FirstWarning(*pdf_)) : std::string();
  }
  bool FromSnapshot() const override { return !snapshot_.empty(); }

  void Save(const std::string& path, bool incremental, const std::vector<PageLayout>& pages,
            std::vector<ModelImage>& images, const std::array<std::string, 7>& info) override {
    try {
      // A document written whole gets a balanced tree, so that later
      // appends to it stay cheap.
      if (!incremental) RebalancePageTree(*pdf_);
      std::vector<QPDFObjGen> touched, carried;
      BuildObjects(pages, images, info, touched, carried);
      if (incremental && pdf_->anyWarnings()) {
        if (FromSnapshot()) throw std::runtime_error("The document can only be saved back to where it was read");
        incremental = false;
        RebalancePageTree(*pdf_);
      }
      if (incremental) AppendIncrementalUpdate(*pdf_, path, touched, carried);
      else WriteWhole(path);
    } catch (const QPDFSystemError& e) {
      // What the system said, as the caller reads it from any failed write.
      throw std::system_error(e.getErrno(), std::generic_category(), e.what());
    }
  }

 private:
  void BuildObjects(const std::vector<PageLayout>& pages, std::vector<ModelImage>& images,
                    const std::array<std::string, 7>& info, std::vector<QPDFObjGen>& touched,
                    std::vector<QPDFObjGen>& carried);
  void WriteWhole(const std::string& path);

  // The bytes a snapshot-opened document is read from; outlives pdf_.
  std::string snapshot_;
  std::unique_ptr<QPDF> pdf_;
  bool incremental_;
  std::map<size_t, QPDFObjectHandle> objects_;  // the image XObjects made, by image
};

void QpdfModel::BuildObjects(const std::vector<PageLayout>& pages, std::vector<ModelImage>& images,
                             const std::array<std::string, 7>& infoTexts, std::vector<QPDFObjGen>& touched,
                             std::vector<QPDFObjGen>& carried) {
  auto touch = [&touched](const QPDFObjectHandle& object) { touched.push_back(object.getObjGen()); };
  // The catalog and the document information are listed in every update,
  // so that the next append finds everything it needs in the last
  // cross-reference section; they are written again only when they change.
  carried.push_back(pdf_->getRoot().getObjGen());
  PageTreeAppender tree(*pdf_);

  for (const PageLayout& page : pages) {
    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    for (const PlacedImage& draw : page.draws) {
      ModelImage& image = images.at(draw.image);
      QPDFObjectHandle& object = objects_[draw.image];
      if (!object.isInitialized() || object.isNull()) {
        QPDFObjectHandle stream = pdf_->newStream();
        // The encoded bytes move into the stream, handed to the writer when
        // it writes them (once, a save being the document's last use):
        // never copied while they wait, and let go as soon as qpdf holds them.
        auto bytes = std::make_shared<std::string>(image.data ? std::move(*image.data) : std::string());
        stream.replaceStreamData(
            [bytes](Pipeline* out) {
              out->write(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size());
              std::string().swap(*bytes);
              out->finish();
            },
            image.filter.empty() ? QPDFObjectHandle::newNull() : QPDFObjectHandle::newName(image.filter),
            image.decodeParms.empty() ? QPDFObjectHandle::newNull() : QPDFObjectHandle::parse(image.decodeParms));
        QPDFObjectHandle dict = stream.getDict();
        dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        dict.replaceKey("/Width", QPDFObjectHandle::newInteger(image.width));
        dict.replaceKey("/Height", QPDFObjectHandle::newInteger(image.height));
        dict.replaceKey("/ColorSpace", QPDFObjectHandle::parse(image.colorSpace));
        dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(image.bitsPerComponent));
        if (!image.decode.empty()) dict.replaceKey("/Decode", QPDFObjectHandle::parse(image.decode));
        object = stream;
        touch(stream);
      }
      const std::string name = "/Im" + std::to_string(draw.image + 1);
      xobjects.replaceKey(name, object);
    }
    QPDFObjectHandle contents = pdf_->newStream(PageDrawing(page));
    touch(contents);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    QPDFObjectHandle box = QPDFObjectHandle::newArray();
    box.appendItem(QPDFObjectHandle::newInteger(0));
    box.appendItem(QPDFObjectHandle::newInteger(0));
    box.appendItem(Real(page.width));
    box.appendItem(Real(page.height));
    QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    dict.replaceKey("/MediaBox", box);
    dict.replaceKey("/Resources", resources);
    dict.replaceKey("/Contents", contents);
    if (page.rotate != 0) dict.replaceKey("/Rotate", QPDFObjectHandle::newInteger(page.rotate));
    QPDFObjectHandle pageObject = pdf_->makeIndirectObject(dict);
    tree.Append(pageObject);
    touch(pageObject);
  }
  for (const QPDFObjGen& og : tree.Changed()) touched.push_back(og);

  // 16-bit samples came with PDF 1.5; the catalog's /Version raises an
  // older header's version, also in an update.
  bool sixteen = false;
  for (const ModelImage& image : images) sixteen = sixteen || image.bitsPerComponent == 16;
  QPDFObjectHandle root = pdf_->getRoot();
  const std::string stated = root.getKey("/Version").isName() ? root.getKey("/Version").getName().substr(1) : "";
  if (sixteen && pdf_->getPDFVersion() < "1.5" && (stated.empty() || stated < "1.5")) {
    root.replaceKey("/Version", QPDFObjectHandle::newName("/1.5"));
    touch(root);
  }

  QPDFObjectHandle trailer = pdf_->getTrailer();
  QPDFObjectHandle info = trailer.getKey("/Info");
  bool infoChanged = false;
  for (size_t i = 1; i < infoTexts.size(); ++i) {
    if (infoTexts[i].empty()) continue;
    QPDFObjectHandle stored = info.isDictionary() ? info.getKey(kInfoKeys[i]) : QPDFObjectHandle::newNull();
    infoChanged = infoChanged || !stored.isString() || stored.getUTF8Value() != infoTexts[i];
  }
  if (infoChanged) {
    if (!info.isDictionary() || !info.isIndirect()) {
      info = pdf_->makeIndirectObject(info.isDictionary() ? info.shallowCopy() : QPDFObjectHandle::newDictionary());
      trailer.replaceKey("/Info", info);
    }
    touch(info);
    for (size_t i = 1; i < infoTexts.size(); ++i) {
      if (!infoTexts[i].empty()) info.replaceKey(kInfoKeys[i], QPDFObjectHandle::newUnicodeString(infoTexts[i]));
    }
  } else if (info.isIndirect() && info.isDictionary()) {
    carried.push_back(info.getObjGen());
  }
}

void QpdfModel::WriteWhole(const std::string& path) {
  ReplacementFile out(path);
  QPDFWriter writer(*pdf_);
  writer.setOutputFile(out.temporaryPath().c_str(), out.file(), false);
  writer.setDecodeLevel(qpdf_dl_none);
  // Streams go out as they were made: samples Flate could not shrink stay
  // as they are, and a drawing stays plain text that later pages can share.
  writer.setCompressStreams(false);
  // A cross-reference table, which later appends read from the file's tail.
  writer.setObjectStreamMode(qpdf_o_disable);
  writer.write();
  out.Commit();
}

// The document from a snapshot of the file's end, when that holds what an
// append needs; null else.
std::unique_ptr<PdfModel> OpenSnapshot(const std::string& path) {
  std::optional<std::string> snapshot = ReadTailSnapshot(path);
  if (!snapshot) return nullptr;
  auto pdf = std::make_unique<QPDF>();
  pdf->setSuppressWarnings(true);
  try {
    pdf->processMemoryFile(path.c_str(), snapshot->data(), snapshot->size());
    // Its few objects are read now, so that any damage in them shows here
    // and not first while the update is being made.
    for (QPDFObjectHandle& object : pdf->getAllObjects()) object.getTypeCode();
    QPDFObjectHandle pages = pdf->getRoot().getKey("/Pages");
    // The nodes of the last path, their page counts and the last page must
    // be in the snapshot itself; an object it lacks reads as a stand-in.
    bool sound = !pdf->anyWarnings() && !pdf->isEncrypted() && pages.isIndirect() && pages.isDictionary();
    if (sound) {
      PageTreeAppender probe(*pdf);
      QPDFObjectHandle node = pages;
      for (size_t i = 0; sound && i < probe.Depth(); ++i) {
        sound = node.getKey("/Count").isInteger();
        QPDFObjectHandle kids = node.getKey("/Kids");
        if (kids.getArrayNItems() > 0) node = kids.getArrayItem(kids.getArrayNItems() - 1);
      }
    }
    // The model reads from the snapshot's bytes, which it keeps (a moved
    // string keeps its buffer).
    if (sound) return std::make_unique<QpdfModel>(std::move(pdf), true, std::move(*snapshot));
  } catch (const std::exception&) {
  }
  return nullptr;
}

PdfModelOpening Open(const std::string& path) {
  PdfModelOpening out;
  // Whatever refuses the file below, it is not a PDF that can be added to.
  const bool header = StartsWithHeader(path);
  out.reason = header ? kDamagedPdfReason : kNotPdfReason;
  if ((out.model = OpenSnapshot(path))) {
    out.reason.clear();
    return out;
  }
  auto pdf = std::make_unique<QPDF>();
  pdf->setSuppressWarnings(true);
  bool incremental = false;
  try {
    pdf->processFile(path.c_str());
    if (pdf->isEncrypted()) {
      out.error = "The PDF file " + path + " is encrypted";
      out.reason = kEncryptedPdfReason;
      return out;
    }
    QPDFObjectHandle pages = pdf->getRoot().getKey("/Pages");
    if (!pages.isDictionary()) {
      out.error = "The PDF file " + path + " has no page tree";
      const std::string warning = FirstWarning(*pdf);
      out.reason = DamagedPdfReason(warning.empty() ? "the catalog names no page tree" : warning);
      return out;
    }
    // Only the last path of the page tree is read here, so that appending
    // to a long document costs no more than appending to a short one.
    if (!pages.getKey("/Kids").isArray()) {
      out.error = "The PDF file " + path + " has a damaged page tree";
      const std::string warning = FirstWarning(*pdf);
      out.reason = DamagedPdfReason(warning.empty() ? "the root of the page tree has no kids" : warning);
      return out;
    }
    bool lastPathSound = true;
    try {
      PageTreeAppender probe(*pdf);
    } catch (const std::exception&) {
      lastPathSound = false;  // the whole tree is read and laid out again
    }
    // Offsets in a file with bytes before its header count from the header,
    // which an update written at absolute offsets would not match.
    incremental = lastPathSound && !pdf->anyWarnings() && pages.isIndirect() && StartsWithHeader(path);
  } catch (const QPDFExc& e) {
    out.error = "Cannot open the PDF file " + path + ": " + e.what();
    if (e.getErrorCode() == qpdf_e_password) out.reason = kEncryptedPdfReason;
    else if (header) out.reason = DamagedPdfReason(ReaderReason(e));
    return out;
  } catch (const std::exception& e) {
    out.error = "Cannot open the PDF file " + path + ": " + e.what();
    if (header) out.reason = DamagedPdfReason(e.what());
    return out;
  }
  out.model = std::make_unique<QpdfModel>(std::move(pdf), incremental, std::string());
  out.reason.clear();
  return out;
}

// Collects what a stream decodes to, up to a bound, so that a few
// compressed bytes cannot fill the memory.
class Collect : public Pipeline {
 public:
  explicit Collect(size_t most) : Pipeline("decoded stream", nullptr), most_(most) {}
  void write(unsigned char const* data, size_t len) override {
    if (len > most_ - bytes.size()) throw std::length_error("The stream decodes to too many bytes");
    bytes.append(reinterpret_cast<const char*>(data), len);
  }
  void finish() override {}
  std::string bytes;

 private:
  size_t most_;
};

std::optional<std::string> DecodeStream(const std::string& dictionary, const std::string& raw, size_t maxBytes) {
  try {
    QPDF scratch;
    scratch.setSuppressWarnings(true);
    scratch.emptyPDF();
    QPDFObjectHandle dict = QPDFObjectHandle::parse(&scratch, dictionary);
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&scratch);
    stream.replaceStreamData(raw, dict.getKey("/Filter"), dict.getKey("/DecodeParms"));
    Collect decoded(maxBytes);
    bool filtered = false;
    if (!stream.pipeStreamData(&decoded, &filtered, 0, qpdf_dl_generalized, true) ||
        (!filtered && !dict.getKey("/Filter").isNull())) {
      return std::nullopt;
    }
    return std::move(decoded.bytes);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::string> Damage(const std::string& path) {
  QPDF pdf;
  pdf.setSuppressWarnings(true);
  try {
    pdf.processFile(path.c_str());
    if (!pdf.anyWarnings()) return std::nullopt;
    return FirstWarning(pdf);
  } catch (const QPDFExc& e) {
    return ReaderReason(e);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

const PdfModelModule kModule{Open, DecodeStream, Damage};

}  // namespace
}  // namespace quirepane

extern "C" __attribute__((visibility("default"))) const quirepane::PdfModelModule* tessa_pdf_model_module() {
  return &quirepane::kModule;
}
