/*
 * Builds the pieces an incremental update is made of: the place and form of the old last
 * cross-reference section, read back from the file's tail; compacted object text; subsection runs
 * of object numbers; a cross-reference table with its trailer; and the write itself through
 * tessa::AppendInPlace. No piece keeps state between calls. ReadXrefTail comes before anything is
 * built, and WriteUpdate comes last, taking the whole update at once.
 */
#include "pdfcontrol/writer/incremental_update.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <system_error>

#include "pdfcontrol/files/file_descriptor.h"
#include "pdfcontrol/reader/covering_size.h"
#include "pdfcontrol/reader/pdf_syntax.h"
#include "pdfcontrol/reader/recent_tables.h"
#include "pdfcontrol/writer/page_objects.h"
#include "platform/append_in_place.h"
#include "platform/text_file.h"

namespace quirepane {

// A number extends the last run only when it equals that run's first plus its count, so {3,4,5,9}
// gives (3,3) and (9,1); unsorted or repeated numbers split into more runs, and an empty list
// gives none.
std::vector<std::pair<int, int>> ObjectNumberRuns(const std::vector<int>& numbers) {
  std::vector<std::pair<int, int>> runs;
  for (int n : numbers) {
    if (!runs.empty() && runs.back().first + runs.back().second == n) ++runs.back().second;
    else runs.emplace_back(n, 1);
  }
  return runs;
}

// An object's text without the blanks that only stand beside a delimiter
// ("<< /Count 3 /Kids [ 4 0 R ] >>" becomes "<</Count 3/Kids[4 0 R]>>"):
// the same object in fewer bytes, which every append writes again. Literal
// strings are copied as they are.
std::string Compact(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The opening '(' raises depth to 1 and the copy stops when it falls back to 0; an escaped
    // character is copied without counting, so "\)" does not close the string, and an unclosed
    // string runs to the end of the text.
    if (c == '(') {
      // A literal string: balanced parentheses, backslash escapes.
      int depth = 0;
      for (; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '\\' && i + 1 < text.size()) out += text[++i];
        else if (text[i] == '(') ++depth;
        else if (text[i] == ')' && --depth == 0) break;
      }
      continue;
    }
    // A space after '/' is kept, so that an empty name does not fuse with the token after it into
    // one name.
    if (c == ' ') {
      const bool afterDelimiter = !out.empty() && IsPdfDelimiter(out.back()) && out.back() != '/';
      const bool beforeDelimiter = i + 1 < text.size() && IsPdfDelimiter(text[i + 1]);
      if (afterDelimiter || beforeDelimiter) continue;
    }
    out += c;
  }
  return out;
}

std::optional<XrefTail> ReadXrefTail(int fd, unsigned long long fileSize) {
  // Only the last 2048 bytes are read, and rfind takes the last "startxref" among them, which
  // names the newest section.
  const unsigned long long tailStart = fileSize > 2048 ? fileSize - 2048 : 0;
  const std::string tail = ReadAt(fd, tailStart, static_cast<size_t>(fileSize - tailStart));
  const size_t at = tail.rfind("startxref");
  if (at == std::string::npos) return std::nullopt;
  // Nine is the length of "startxref".
  size_t p = at + 9;
  while (p < tail.size() && IsPdfWhiteSpace(tail[p])) ++p;
  unsigned long long offset = 0;
  bool digits = false;
  while (p < tail.size() && tail[p] >= '0' && tail[p] <= '9') {
    if (offset >= fileSize) return std::nullopt;  // before the digits could overflow
    offset = offset * 10 + static_cast<unsigned>(tail[p] - '0');
    digits = true;
    ++p;
  }
  // No digits, or an offset at or past the end of the file, means there is no usable section.
  if (!digits || offset >= fileSize) return std::nullopt;
  // Anything at the offset other than the "xref" keyword after white space, such as "12 0 obj", is
  // taken as a cross-reference stream.
  const std::string head = ReadAt(fd, offset, 32);
  size_t skip = 0;
  while (skip < head.size() && IsPdfWhiteSpace(head[skip])) ++skip;
  return XrefTail{offset, head.compare(skip, 4, "xref") != 0};
}

std::string XrefTableAndTrailer(const std::vector<std::pair<QPDFObjGen, unsigned long long>>& offsets, long long size,
                                const std::string& trailerKeys) {
  // offsets must be sorted by object: the runs are built from the numbers in that order, and index
  // walks offsets in step with them.
  std::vector<int> numbers;
  for (const auto& [og, offset] : offsets) numbers.push_back(og.getObj());
  std::string text = "xref\n";
  size_t index = 0;
  for (const auto& [first, count] : ObjectNumberRuns(numbers)) {
    text += std::to_string(first) + " " + std::to_string(count) + "\n";
    for (int i = 0; i < count; ++i, ++index) {
      if (offsets[index].second > kMaxTableOffset) throw std::length_error("An offset is past a cross-reference table's ten digits");
      char entry[32];
      // Each entry is exactly 20 bytes, with space and newline as its end; offset 1234, generation
      // 0 gives "0000001234 00000 n \n".
      std::snprintf(entry, sizeof entry, "%010llu %05d n \n", offsets[index].second, offsets[index].first.getGen());
      text += entry;
    }
  }
  // trailerKeys begins with its own space, and the whole dictionary is compacted like the objects.
  return text + "trailer\n" + Compact("<< /Size " + std::to_string(size) + trailerKeys + " >>") + "\n";
}

std::string UpdateLead() { return tessa::AppendLead(); }

void WriteUpdate(int fd, const std::string& path, const std::string& update, unsigned long long oldSize) {
  std::string what;
  // A nonzero return is thrown as a generic-category error code with the message the call left in
  // what.
  if (const int code = tessa::AppendInPlace(fd, path, update, oldSize, what))
    throw std::system_error(code, std::generic_category(), what);
}

}  // namespace quirepane
