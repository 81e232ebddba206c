#include "pdfcontrol/reader/tail_snapshot.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdfcontrol/files/file_descriptor.h"
#include "pdfcontrol/writer/incremental_update.h"
#include "pdfcontrol/writer/object_text.h"
#include "pdfcontrol/writer/page_tree.h"
#include "pdfcontrol/reader/pdf_syntax.h"
#include "pdfcontrol/reader/recent_tables.h"

namespace quirepane {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '#';
}

// Reads the digits at text[p], advancing p; the value stops growing at a
// bound so that a long run cannot overflow.
long long ReadDigits(const std::string& text, size_t& p) {
  long long value = 0;
  for (; p < text.size() && IsDigit(text[p]); ++p) value = std::min<long long>(value * 10 + (text[p] - '0'), 1LL << 40);
  return value;
}

// The indirect references ("n g R") in the text of an object; nullopt when
// one names a number or generation no object may have. Scanned by hand: a
// regular expression recurses once per character and overflows the stack
// on a long run of digits or blanks.
std::optional<std::vector<QPDFObjGen>> References(const std::string& text) {
  std::vector<QPDFObjGen> found;
  size_t p = 0;
  while (p < text.size()) {
    if (!IsDigit(text[p])) {
      ++p;
      continue;
    }
    const long long number = ReadDigits(text, p);
    const size_t next = p;  // the next try starts behind this run of digits
    size_t q = p;
    while (q < text.size() && IsPdfWhiteSpace(text[q])) ++q;
    if (q == p || q >= text.size() || !IsDigit(text[q])) continue;
    const long long generation = ReadDigits(text, q);
    const size_t afterGeneration = q;
    while (q < text.size() && IsPdfWhiteSpace(text[q])) ++q;
    if (q == afterGeneration || q >= text.size() || text[q] != 'R' || (q + 1 < text.size() && IsNameChar(text[q + 1]))) {
      p = next;
      continue;
    }
    if (number >= kMaxObjectNumber || generation >= 65536) return std::nullopt;
    if (number > 0) found.emplace_back(static_cast<int>(number), static_cast<int>(generation));
    p = q + 1;
  }
  return found;
}

// The value of "n g obj ... endobj" text, parsed without following its
// references; null when it does not parse (a stream's dictionary parses).
QPDFObjectHandle Body(QPDF& scratch, const std::string& text) {
  const size_t body = text.find("obj") + 3;
  std::string value = text.substr(body, text.size() - 6 - body);
  const size_t stream = value.find("stream");
  if (stream != std::string::npos) value.resize(stream);
  try {
    return QPDFObjectHandle::parse(&scratch, value);
  } catch (const std::exception&) {
    return QPDFObjectHandle::newNull();
  }
}

}  // namespace

std::optional<std::string> ReadTailSnapshot(const std::string& path) {
  try {
    FileDescriptor file(path, O_RDONLY);
    const int fd = file.get();
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return std::nullopt;
    const auto size = static_cast<unsigned long long>(st.st_size);
    // A file with bytes before its header, whose offsets count from it, is
    // read whole.
    const std::string head = ReadAt(fd, 0, 1024);
    if (head.rfind("%PDF-", 0) != 0) return std::nullopt;
    std::optional<XrefTail> tail = ReadXrefTail(fd, size);
    if (!tail) return std::nullopt;
    // The objects read below may stand a few tables back: an update lists
    // the catalog and the information again only every few appends.
    RecentTables tables(fd, tail->startxref, size);
    if (!tables.ok()) return std::nullopt;
    const std::string trailerText = tables.NewestTrailer();
    // Looked for in the text: a reference to an object the scratch document
    // lacks reads as null, and qpdf treats a null value as an absent key. A
    // table that points to a stream of more entries is read whole.
    if (trailerText.find("/Encrypt") != std::string::npos || trailerText.find("/XRefStm") != std::string::npos) {
      return std::nullopt;
    }
    QPDF scratch;
    scratch.setSuppressWarnings(true);
    scratch.emptyPDF();
    QPDFObjectHandle trailer = QPDFObjectHandle::parse(&scratch, trailerText);
    if (!trailer.isDictionary()) return std::nullopt;
    QPDFObjectHandle root = trailer.getKey("/Root");
    QPDFObjectHandle info = trailer.getKey("/Info");
    const long long declaredSize = trailer.getKey("/Size").isInteger() ? trailer.getKey("/Size").getIntValue() : 0;
    if (!root.isIndirect() || declaredSize < 0 || declaredSize > kMaxObjectNumber) return std::nullopt;

    std::vector<std::pair<QPDFObjGen, std::string>> objects;
    auto take = [&](QPDFObjGen og) -> std::string {
      std::string text = tables.ObjectText(og);
      if (!text.empty()) objects.emplace_back(og, text);
      return text;
    };
    const std::string rootText = take(root.getObjGen());
    if (rootText.empty()) return std::nullopt;
    QPDFObjectHandle catalog = Body(scratch, rootText);
    QPDFObjectHandle pages = catalog.isDictionary() ? catalog.getKey("/Pages") : QPDFObjectHandle::newNull();
    if (!pages.isIndirect() || pages.getObjGen() == root.getObjGen()) return std::nullopt;
    const std::string pagesText = take(pages.getObjGen());
    if (pagesText.empty()) return std::nullopt;
    if (info.isIndirect() && info.getObjGen() != root.getObjGen() && info.getObjGen() != pages.getObjGen() &&
        take(info.getObjGen()).empty()) {
      return std::nullopt;
    }
    // The last path of the page tree, down to the last page, as far as the
    // recent tables hold it; the writer checks that it is all there.
    std::set<QPDFObjGen> onPath = {root.getObjGen(), pages.getObjGen()};
    if (info.isIndirect()) onPath.insert(info.getObjGen());
    std::string nodeText = pagesText;
    QPDFObjGen nodeOg = pages.getObjGen();
    // The nodes on the path with direct kids: how many, the last one, and the page count (-1 when not stated).
    struct PathNode {
      QPDFObjGen og;
      size_t kids = 0;
      QPDFObjGen last;
      long long count = -1;
    };
    std::vector<PathNode> pathKids;
    // Read with the light parser: a flat node of a thousand kids costs qpdf's
    // a thousand objects of its own.
    using Kind = TextValue::Kind;
    auto reference = [](const TextValue& value) {
      return QPDFObjGen(static_cast<int>(value.number), value.generation);
    };
    for (int depth = 0; depth < kPageTreeMaxDepth; ++depth) {
      const std::optional<TextValue> node = ParseObjectText(nodeText);
      const TextValue* kids = node && node->Is(Kind::Dictionary) ? node->Find("/Kids") : nullptr;
      std::optional<TextValue> kidsValue;
      if (kids && kids->Is(Kind::Reference)) {
        if (!onPath.insert(reference(*kids)).second) break;
        const std::string kidsText = take(reference(*kids));
        if (kidsText.empty()) break;
        kidsValue = ParseObjectText(kidsText);
        kids = kidsValue ? &*kidsValue : nullptr;
      } else if (kids && kids->Is(Kind::Array) && !kids->items.empty()) {
        const TextValue* count = node->Find("/Count");
        pathKids.push_back({nodeOg, kids->items.size(), reference(kids->items.back()),
                            count && count->Is(Kind::Integer) ? count->number : -1});
      }
      if (!kids || !kids->Is(Kind::Array) || kids->items.empty()) break;
      const TextValue& last = kids->items.back();
      if (!last.Is(Kind::Reference) || !onPath.insert(reference(last)).second) break;
      nodeOg = reference(last);
      nodeText = take(nodeOg);
      if (nodeText.empty()) break;
      const std::optional<TextValue> kid = ParseObjectText(nodeText);
      const TextValue* kidKids = kid && kid->Is(Kind::Dictionary) ? kid->Find("/Kids") : nullptr;
      if (!kidKids || !kidKids->Is(Kind::Array)) break;
    }

    // Every other object these refer to gets a stand-in: qpdf leaves out of a
    // dictionary it writes each key whose reference it cannot follow, which
    // would drop bookmarks, metadata or inherited resources from the update.
    // A node wider than this writer makes, with no node below it on the
    // path that takes a page, is never written again (see PageTreeAppender):
    // what it refers to needs no stand-in, so a flat tree of a thousand
    // pages costs what a short one does.
    // Such a node stands in the small document as wide as the tree reckons
    // it (one kid more than a node here takes, each its last) with its page
    // count, so that qpdf parses no thousand references for it either.
    std::set<QPDFObjGen> unwritten;
    bool roomBelow = false;
    for (auto node = pathKids.rbegin(); node != pathKids.rend(); ++node) {
      if (node->kids > size_t{kPageTreeFanOut} && !roomBelow) {
        unwritten.insert(node->og);
        if (node->count < 0) continue;
        const std::string last =
            " " + std::to_string(node->last.getObj()) + " " + std::to_string(node->last.getGen()) + " R";
        std::string kids;
        for (int i = 0; i <= kPageTreeFanOut; ++i) kids += last;
        for (auto& [og, text] : objects) {
          if (og != node->og) continue;
          text = std::to_string(og.getObj()) + " " + std::to_string(og.getGen()) + " obj\n<< /Type /Pages /Count " +
                 std::to_string(node->count) + " /Kids [" + kids + " ] >>\nendobj";
        }
      }
      roomBelow = roomBelow || node->kids < size_t{kPageTreeFanOut};
    }
    std::set<int> present;
    std::vector<QPDFObjGen> referred;
    for (const auto& [og, text] : objects) {
      present.insert(og.getObj());
      if (unwritten.count(og) != 0) continue;
      const size_t start = text.find("obj") + 3;
      const std::optional<std::vector<QPDFObjGen>> refs = References(text.substr(start));
      if (!refs) return std::nullopt;
      referred.insert(referred.end(), refs->begin(), refs->end());
    }
    for (const QPDFObjGen& ref : referred) {
      if (!present.insert(ref.getObj()).second) continue;
      objects.emplace_back(ref, std::to_string(ref.getObj()) + " " + std::to_string(ref.getGen()) +
                                    " obj\n/NotInSnapshot\nendobj");
    }

    // The highest number in use, so that new objects are numbered after it.
    const int highest = static_cast<int>(tables.NextObjectNumber()) - 1;
    if (highest < 0) return std::nullopt;
    bool haveHighest = false;
    for (const auto& [og, text] : objects) haveHighest = haveHighest || og.getObj() == highest;
    if (!haveHighest && highest > 0) objects.emplace_back(QPDFObjGen(highest, 0), std::to_string(highest) + " 0 obj\nnull\nendobj");

    // The file's own header, so that a version check sees the file's version.
    std::string pdf = head.substr(0, std::min(head.find_first_of("\r\n"), size_t{16})) + "\n";
    std::string table = "xref\n";
    for (const auto& [og, text] : objects) {
      char line[64];
      std::snprintf(line, sizeof line, "%d 1\n%010zu %05d n \n", og.getObj(), pdf.size(), og.getGen());
      table += line;
      pdf += text + "\n";
    }
    // The trailer is written key by key: unparsing it whole would drop every
    // reference that the scratch document cannot resolve, /Info among them.
    std::string trailerOut = "<< /Root " + root.unparse();
    if (info.isIndirect() || info.isDictionary()) trailerOut += " /Info " + info.unparse();
    if (trailer.getKey("/ID").isArray()) trailerOut += " /ID " + trailer.getKey("/ID").unparse();
    trailerOut += " /Size " + std::to_string(std::max<long long>(declaredSize, highest + 1)) + " >>";
    const size_t xrefAt = pdf.size();
    pdf += table + "trailer\n" + trailerOut + "\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
    return pdf;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace quirepane
