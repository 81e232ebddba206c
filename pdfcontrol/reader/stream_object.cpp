/*
 * Reads one stream object at a known file offset with no document model. It finds the "stream"
 * keyword, checks the "n g obj" head and parses the dictionary before it. Then it takes exactly
 * /Length bytes and confirms that "endstream" follows. The bytes are decoded through the PDF model
 * module's filters. ObjectInStream then cuts one object out of such a decoded object stream, using
 * the stream's header of number and offset pairs.
 */
#include "pdfcontrol/reader/stream_object.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "pdfcontrol/files/file_descriptor.h"
#include "pdfcontrol/writer/object_text.h"
#include "pdfcontrol/reader/pdf_syntax.h"
#include "pdfcontrol/writer/pdf_model.h"

namespace quirepane {
namespace {

// Most bytes a stream read here may decode to.
constexpr size_t kMaxDecodedBytes = 64u << 20;

// The integer value of a dictionary's key, or -1.
long long Integer(const TextValue& dict, const char* key) {
  // -1 stands for a key that is missing or not an integer; callers treat any negative result as
  // absent.
  const TextValue* value = dict.Find(key);
  return value && value->Is(TextValue::Kind::Integer) ? value->number : -1;
}

// The bytes undone by the dictionary's /Filter and /DecodeParms, by qpdf's
// filters (Flate and LZW with their predictors, the ASCII ones, run length),
// in the PDF model module (see pdf_model.h).
std::optional<std::string> Decode(const std::string& dictionary, const std::string& raw) {
  // nullopt when the module cannot be loaded or the filters fail. The decoded size is capped at
  // kMaxDecodedBytes whatever maxBytes the caller passed.
  const PdfModelModule* module = LoadPdfModelModule();
  return module ? module->DecodeStream(dictionary, raw, kMaxDecodedBytes) : std::nullopt;
}

}  // namespace

std::optional<StreamObject> ReadStreamObject(int fd, unsigned long long offset, unsigned long long fileSize,
                                             size_t maxBytes) {
  if (offset >= fileSize) return std::nullopt;
  std::string text;
  size_t keyword = std::string::npos;
  // The read grows ×16 from 4096 until "stream" appears. It gives up at the end of the file or
  // once the chunk reaches maxBytes.
  for (size_t chunk = 4096;; chunk *= 16) {
    text = ReadAt(fd, offset, static_cast<size_t>(std::min<unsigned long long>(chunk, fileSize - offset)));
    keyword = text.find("stream");
    if (keyword != std::string::npos) break;
    if (text.size() < chunk || chunk >= maxBytes) return std::nullopt;
  }
  StreamObject out;
  const size_t obj = text.find("obj");
  // The first "obj" must come before the first "stream". The text before it must be exactly two
  // integers, a positive number and a non-negative generation.
  if (obj == std::string::npos || obj > keyword) return std::nullopt;
  std::istringstream header(text.substr(0, obj));
  std::string extra;
  if (!(header >> out.number >> out.generation) || header >> extra || out.number <= 0 || out.generation < 0) {
    return std::nullopt;
  }
  out.dictionary = text.substr(obj + 3, keyword - obj - 3);
  const std::optional<TextValue> dict = ParseObjectText(out.dictionary);
  const long long length = dict && dict->Is(TextValue::Kind::Dictionary) ? Integer(*dict, "/Length") : -1;
  // /Length must be a direct integer: a reference such as "7 0 R" parses as no integer, so it
  // fails here.
  if (length < 0 || static_cast<unsigned long long>(length) > maxBytes) return std::nullopt;

  // The bytes start after the end of the line that "stream" ends.
  unsigned long long start = offset + keyword + 6;
  const std::string eol = ReadAt(fd, start, 2);
  // CRLF counts as two bytes and a lone LF or CR as one. Otherwise the data starts right after
  // "stream".
  if (eol.compare(0, 2, "\r\n") == 0) start += 2;
  else if (!eol.empty() && (eol[0] == '\n' || eol[0] == '\r')) start += 1;
  std::string raw = ReadAt(fd, start, static_cast<size_t>(length));
  // A short read means /Length runs past the end of the file.
  if (raw.size() != static_cast<size_t>(length)) return std::nullopt;
  const std::string after = ReadAt(fd, start + raw.size(), 32);
  size_t p = 0;
  while (p < after.size() && IsPdfWhiteSpace(after[p])) ++p;
  // Only white space may stand between the data and "endstream" within the next 32 bytes, which
  // checks that /Length is right.
  if (after.compare(p, 9, "endstream") != 0) return std::nullopt;

  std::optional<std::string> data = Decode(out.dictionary, std::move(raw));
  if (!data) return std::nullopt;
  out.data = std::move(*data);
  return out;
}

std::string ObjectInStream(const StreamObject& stream, int number, int index) {
  const std::optional<TextValue> dict = ParseObjectText(stream.dictionary);
  if (!dict || !dict->Is(TextValue::Kind::Dictionary)) return "";
  const TextValue* type = dict->Find("/Type");
  const long long count = Integer(*dict, "/N"), first = Integer(*dict, "/First");
  // index must lie in [0, /N), and /First must not pass the end of the decoded data.
  if (!type || type->text != "/ObjStm" || index < 0 || index >= count || first < 0 ||
      static_cast<unsigned long long>(first) > stream.data.size()) {
    return "";
  }
  // The header: pairs of object number and offset from /First, in order.
  std::istringstream header(stream.data.substr(0, static_cast<size_t>(first)));
  // The pair after index is read too, when there is one, so the next object's offset ends this
  // one. Example: N 3, index 0 reads two pairs; index 2 reads three, and the object runs to the
  // end of the data.
  const long long wanted = std::min<long long>(index + 2, count);
  std::vector<long long> offsets;
  long long n = 0, at = 0, found = -1;
  const long long room = static_cast<long long>(stream.data.size()) - first;
  for (long long i = 0; i < wanted && header >> n >> at; ++i) {
    if (at < 0 || at > room) return "";  // outside the stream, however large
    if (i == index) found = n;
    offsets.push_back(first + at);
  }
  if (static_cast<long long>(offsets.size()) != wanted) return "";
  // The end of the data closes the last object read.
  offsets.push_back(static_cast<long long>(stream.data.size()));
  const size_t i = static_cast<size_t>(index);
  // The header must name number at index, and the object's span must run forwards and stay within
  // the data.
  if (found != number || offsets[i] > offsets[i + 1] ||
      offsets[i + 1] > static_cast<long long>(stream.data.size())) {
    return "";
  }
  // The generation is written as 0, the only one an object held in an object stream can have.
  return std::to_string(number) + " 0 obj\n" +
         stream.data.substr(static_cast<size_t>(offsets[i]), static_cast<size_t>(offsets[i + 1] - offsets[i])) +
         "\nendobj";
}

}  // namespace quirepane
