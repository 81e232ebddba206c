// The incremental update of a document read through qpdf: its new and
// changed objects as qpdf holds them, after the old bytes of its file.
// Part of the PDF model module (see pdf_model.h).
#include "pdfcontrol/writer/incremental_update.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <system_error>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdfcontrol/files/file_descriptor.h"
#include "pdfcontrol/reader/covering_size.h"
#include "pdfcontrol/reader/pdf_syntax.h"
#include "pdfcontrol/reader/recent_tables.h"
#include "pdfcontrol/writer/page_objects.h"
#include "platform/append_in_place.h"
#include "platform/text_file.h"

namespace quirepane {
namespace {

std::system_error Failure(const std::string& what, const std::string& path) { return tessa::SystemFailure(path, what); }

// "n g obj" ... "endobj" for one object as it now stands.
std::string SerializeObject(QPDF& pdf, QPDFObjGen og) {
  QPDFObjectHandle object = pdf.getObjectByObjGen(og);
  std::string text = std::to_string(og.getObj()) + " " + std::to_string(og.getGen()) + " obj\n";
  if (object.isStream()) {
    // The raw, still-encoded bytes are written back as they are, so /Length is set to their size
    // on a shallow copy of the dictionary; the document's own dictionary is not changed.
    std::shared_ptr<Buffer> raw = object.getRawStreamData();
    QPDFObjectHandle dict = object.getDict().shallowCopy();
    dict.replaceKey("/Length", QPDFObjectHandle::newInteger(static_cast<long long>(raw->getSize())));
    text += Compact(dict.unparseResolved());
    text += "\nstream\n";
    text.append(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize());
    text += "\nendstream";
  } else {
    text += Compact(object.unparseResolved());
  }
  text += "\nendobj\n";
  return text;
}

}  // namespace

void AppendIncrementalUpdate(QPDF& pdf, const std::string& path, std::vector<QPDFObjGen> objects,
                             const std::vector<QPDFObjGen>& carried) {
  // oldSize is both the base of every new offset and the length the file goes back to on failure.
  FileDescriptor fd(path, O_RDWR);
  if (fd.get() < 0) throw Failure("Cannot open", path);
  struct stat st{};
  if (fstat(fd.get(), &st) != 0) throw Failure("Cannot read", path);
  const unsigned long long oldSize = static_cast<unsigned long long>(st.st_size);
  const std::optional<XrefTail> tail = ReadXrefTail(fd.get(), oldSize);
  if (!tail) throw std::runtime_error("Cannot find the cross-reference section of " + path);

  // Offsets of unchanged objects that the new section lists again.
  std::map<QPDFObjGen, unsigned long long> kept;
  std::optional<RecentTables> tables;
  // Only a table is read for old offsets; after a cross-reference stream, tables stays empty and
  // every carried object is written again.
  if (!tail->stream) tables.emplace(fd.get(), tail->startxref, oldSize);
  for (const QPDFObjGen& og : carried) {
    // A carried object that is also being written needs no old offset.
    if (std::find(objects.begin(), objects.end(), og) != objects.end()) continue;
    std::optional<RecentTables::Entry> at = tables ? tables->Find(og.getObj()) : std::nullopt;
    // An old offset is kept only when the last section lists the object with the same generation,
    // with stream 0, and at an offset inside the old bytes; any other carried object is written
    // again.
    if (at && at->generation == og.getGen() && at->stream == 0 && at->offset < oldSize) kept[og] = at->offset;
    else objects.push_back(og);
  }
  // Sorted and unique, so each object is written once and its offsets come out ascending.
  std::sort(objects.begin(), objects.end());
  objects.erase(std::unique(objects.begin(), objects.end()), objects.end());

  QPDFObjectHandle trailer = pdf.getTrailer();
  long long size = trailer.getKey("/Size").isInteger() ? trailer.getKey("/Size").getIntValue() : 0;
  // size is at least the trailer's /Size and one past the highest number written: /Size 10 with
  // new object 12 gives 13.
  for (const QPDFObjGen& og : objects) size = std::max<long long>(size, og.getObj() + 1LL);
  // Above every number the old sections use, read back to this program's
  // mark or to the first: then the new section may bear the mark too.
  std::optional<RecentTables> streamTables;
  // After a stream there is no table reader yet, so one is made here and NextObjectNumber is
  // always consulted.
  RecentTables& sections = tables ? *tables : streamTables.emplace(fd.get(), tail->startxref, oldSize);
  const long long covered = sections.NextObjectNumber();
  size = std::max(size, covered);

  std::string update = UpdateLead();
  std::vector<std::pair<QPDFObjGen, unsigned long long>> offsets;
  for (const QPDFObjGen& og : objects) {
    // Each offset is taken before the object's text is added: the old size plus the update so far,
    // which starts with the lead; with oldSize 5000 and a 20-byte lead, the first object lies at
    // 5020.
    offsets.emplace_back(og, oldSize + update.size());
    update += SerializeObject(pdf, og);
  }
  for (const auto& [og, at] : kept) offsets.emplace_back(og, at);
  // Kept entries join at their old offsets, and the sort by object restores the ascending order
  // the runs need.
  std::sort(offsets.begin(), offsets.end());

  std::string trailerKeys = " /Root " + trailer.getKey("/Root").unparse();
  // A direct /Info dictionary is not carried into the new trailer.
  if (trailer.getKey("/Info").isIndirect()) trailerKeys += " /Info " + trailer.getKey("/Info").unparse();
  // The file has changed: its identifier's second half with it.
  QPDFObjectHandle id = trailer.getKey("/ID");
  // The first half of the identifier stays and the second is replaced by a fresh one.
  if (id.isArray() && id.getArrayNItems() == 2 && id.getArrayItem(0).isString()) {
    trailerKeys += " /ID [" + id.getArrayItem(0).unparseResolved() + PdfHexString(FileIdentifier()) + "]";
  } else if (id.isArray()) {
    // An identifier of any other array shape is copied as it stands.
    trailerKeys += " /ID " + id.unparseResolved();
  }
  // /Prev chains the new section to the old one.
  trailerKeys += " /Prev " + std::to_string(tail->startxref);

  // The section starts right after the last object written, and the covering entry is added only
  // when the old sections gave a number.
  const unsigned long long xrefOffset = oldSize + update.size();
  if (covered > 0) trailerKeys += CoversEntry(xrefOffset);
  // A table is written only when the old section was one and its start fits in ten digits;
  // otherwise a cross-reference stream follows.
  if (!tail->stream && xrefOffset <= kMaxTableOffset) {
    update += XrefTableAndTrailer(offsets, size, trailerKeys);
  } else {
    // The stream takes number size, above every listed object, so appending its own entry keeps
    // the list sorted, and its /Size is size plus one.
    const int xrefNumber = static_cast<int>(size);
    offsets.emplace_back(QPDFObjGen(xrefNumber, 0), xrefOffset);
    std::vector<int> numbers;
    std::string data;
    // Five bytes reach a terabyte; eight any file.
    const int width = xrefOffset >> 40 ? 8 : 5;
    for (const auto& [og, offset] : offsets) {
      numbers.push_back(og.getObj());
      // Each entry is type 1, the offset big-endian in width bytes, then the generation in two;
      // width 5 and offset 0x1234 give 01 00 00 00 12 34 00 00.
      data += static_cast<char>(1);
      for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) data += static_cast<char>((offset >> shift) & 0xFF);
      data += static_cast<char>((og.getGen() >> 8) & 0xFF);
      data += static_cast<char>(og.getGen() & 0xFF);
    }
    std::string index;
    for (const auto& [first, count] : ObjectNumberRuns(numbers)) index += " " + std::to_string(first) + " " + std::to_string(count);
    // The entry data is written unfiltered, so /Length is its byte count.
    update += std::to_string(xrefNumber) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(size + 1) +
              " /W [1 " + std::to_string(width) + " 2] /Index [" + index + " ] /Length " + std::to_string(data.size()) + trailerKeys +
              " >>\nstream\n" + data + "\nendstream\nendobj\n";
  }
  // The update ends with startxref pointing at the new section, and the whole of it goes to the
  // file in one call.
  update += "startxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n";
  WriteUpdate(fd.get(), path, update, oldSize);
}

}  // namespace quirepane
