/*
 * Reads a PDF file's cross-reference sections straight from their text, newest first, and answers
 * where an object stands and what number a new object may take. The constructor reads only the
 * section at startxref. Find and ObjectText pull older sections in through ReadOlder, one at a
 * time, only when a lookup reaches past those already held, and keep them in tables_.
 * NextObjectNumber walks the /Prev chain further without keeping what it reads. ReadSection tells
 * a plain table from a cross-reference stream and folds a hybrid file's /XRefStm stream into its
 * table, using ReadTable, ReadStreamTable and the readers from stream_object.h.
 */
#include "pdfcontrol/reader/recent_tables.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <string_view>

#include "pdfcontrol/files/file_descriptor.h"
#include "pdfcontrol/reader/covering_size.h"
#include "pdfcontrol/writer/object_text.h"
#include "pdfcontrol/reader/pdf_syntax.h"

namespace quirepane {
namespace {

// Bounds both how far ReadTable widens its read (4 KiB, 64 KiB, then 1 MiB) and the /Length that a
// cross-reference stream may have.
constexpr size_t kMaxTableBytes = 1u << 20;
// ObjectAt doubles its read from 4 KiB up to this size while looking for "endobj"; it is also the
// largest object stream ObjectText will read.
constexpr size_t kMaxObjectBytes = 16u << 20;

// Skips white space, then takes the run of bytes up to the next white space and leaves p just past
// it. Delimiters do not end a word here, which is enough for the digits and single-letter keywords
// of a table. At the end of text it returns an empty word.
std::string_view Word(std::string_view text, size_t& p) {
  while (p < text.size() && IsPdfWhiteSpace(text[p])) ++p;
  const size_t start = p;
  while (p < text.size() && !IsPdfWhiteSpace(text[p])) ++p;
  return text.substr(start, p - start);
}

// Takes plain decimal digits only: no sign, and empty input is refused. At most 12 digits keeps
// the value below 10^12, so it cannot overflow.
bool ToNumber(std::string_view word, unsigned long long& value) {
  if (word.empty() || word.size() > 12) return false;
  value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return true;
}

// "n g obj ... endobj" starting at offset, or "" when it is not there.
std::string ObjectAt(int fd, unsigned long long offset, QPDFObjGen og) {
  // Doubles the read until "endobj" turns up, then cuts the text right after it. A read that comes
  // back shorter than asked has reached the end of the file without finding it.
  std::string text;
  for (size_t chunk = 4u << 10; text.size() < kMaxObjectBytes; chunk *= 2) {
    text = ReadAt(fd, offset, chunk);
    const size_t end = text.find("endobj");
    if (end != std::string::npos) {
      text.resize(end + 6);
      break;
    }
    if (text.size() < chunk) return "";
  }
  // The head must be the expected number, generation and "obj". The keyword is only tested to
  // start with "obj", so "12 0 obj<<" passes even though the dictionary follows with no blank.
  std::istringstream head(text);
  int n = -1, g = -1;
  std::string keyword;
  head >> n >> g >> keyword;
  if (n != og.getObj() || g != og.getGen() || keyword.rfind("obj", 0) != 0) return "";
  return text;
}

// The field of width bytes at data[at], most significant byte first.
unsigned long long Field(const std::string& data, size_t at, size_t width) {
  // Big-endian, as cross-reference stream fields are. A width of 0 yields 0, and ReadStreamTable
  // limits widths to 8 bytes so the value fits.
  unsigned long long value = 0;
  for (size_t i = 0; i < width; ++i) value = (value << 8) | static_cast<unsigned char>(data[at + i]);
  return value;
}

}  // namespace

RecentTables::RecentTables(int fd, unsigned long long startxref, unsigned long long fileSize)
    : fd_(fd), fileSize_(fileSize) {
  Table newest;
  // When the newest section cannot be read, tables_ stays empty and ok() is false.
  if (ReadSection(startxref, 0, newest)) tables_.push_back(std::move(newest));
}

bool RecentTables::ReadSection(unsigned long long offset, int depth, Table& table) const {
  // sectionsRead_ counts every attempt that gets past this offset check, including sections that
  // then fail to parse.
  if (offset >= fileSize_) return false;
  ++sectionsRead_;
  table.offset = offset;
  // A plain table is tried first; ReadTable gives up at once unless the first word is "xref", and
  // the stream reader is tried only then.
  const bool plain = ReadTable(offset, depth, table);
  if (!plain && !ReadStreamTable(offset, depth, table)) return false;
  const std::optional<TextValue> trailer = ParseObjectText(table.trailer);
  if (!trailer || !trailer->Is(TextValue::Kind::Dictionary)) return false;
  // A negative or non-integer /Prev is ignored, so the chain simply ends here.
  if (const TextValue* prev = trailer->Find("/Prev"); prev && prev->Is(TextValue::Kind::Integer) && prev->number >= 0) {
    table.prev = static_cast<unsigned long long>(prev->number);
  }
  if (const TextValue* size = trailer->Find("/Size"); size && size->Is(TextValue::Kind::Integer)) table.size = size->number;
  // Trusted only from this program's own sections, which state where they
  // stand. A crafted file may bear a false mark at the right place: its new
  // objects may then take numbers it already uses, which harms that file
  // alone, as any other false statement of its /Size would.
  if (const TextValue* covers = trailer->Find(kCoversKey); covers && covers->Is(TextValue::Kind::Integer)) {
    // The mark counts only when its value equals this section's own offset. A section copied
    // elsewhere, or a stale mark, does not end NextObjectNumber's walk.
    table.covers = covers->number >= 0 && static_cast<unsigned long long>(covers->number) == offset;
  }
  // A hybrid section: the stream's entries stand behind the table's own
  // in-use entries and before its free ones.
  if (const TextValue* hybrid = trailer->Find("/XRefStm"); plain && hybrid) {
    Table stream;
    if (!hybrid->Is(TextValue::Kind::Integer) || hybrid->number < 0 ||
        !ReadStreamTable(static_cast<unsigned long long>(hybrid->number), depth, stream)) {
      return false;
    }
    for (const auto& [number, entry] : stream.entries) {
      // emplace keeps the table's own in-use entry where one exists. A number the stream lists in
      // use, and the table only as free, loses its free mark.
      if (table.entries.emplace(number, entry).second) table.freed.erase(number);
    }
    for (const auto& [number, freed] : stream.freed) {
      // The stream's free marks apply only to numbers with no in-use entry in either part.
      if (!table.entries.count(number)) table.freed[number] = true;
    }
  }
  // The top key of either map is used. For example, entries up to 39 and a free entry for 41 give
  // highest 41.
  if (!table.entries.empty()) table.highest = table.entries.rbegin()->first;
  if (!table.freed.empty()) table.highest = std::max(table.highest, static_cast<long long>(table.freed.rbegin()->first));
  return true;
}

bool RecentTables::ReadTable(unsigned long long offset, int depth, Table& table) const {
  std::string text;
  size_t trailerAt = std::string::npos, end = std::string::npos;
  for (size_t chunk = 4096;; chunk *= 16) {
    // The chunk grows 4096, 65536, 1 MiB and is capped at the bytes left in the file.
    text = ReadAt(fd_, offset, static_cast<size_t>(std::min<unsigned long long>(chunk, fileSize_ - offset)));
    size_t first = 0;
    if (Word(text, first) != "xref") return false;  // a stream, or nothing
    trailerAt = text.find("trailer");
    end = trailerAt == std::string::npos ? std::string::npos : text.find("startxref", trailerAt);
    // Both "trailer" and a following "startxref" must be inside the chunk before the table is
    // parsed. Otherwise the loop widens the read, or fails at the end of the file or past
    // kMaxTableBytes.
    if (end != std::string::npos) break;
    if (text.size() < chunk || chunk >= kMaxTableBytes) return false;
  }
  // Only the text before "trailer" is parsed as subsections.
  const std::string_view section(text.data(), trailerAt);
  size_t p = 0;
  if (Word(section, p) != "xref") return false;
  while (p < section.size()) {
    const size_t at = p;
    unsigned long long first = 0, count = 0;
    const std::string_view word = Word(section, p);
    if (word.empty()) break;
    // Each subsection header is "first count", and first + count may not pass kMaxObjectNumber.
    // That bound also keeps the int cast of each number below in range.
    if (!ToNumber(word, first) || !ToNumber(Word(section, p), count) || first + count > kMaxObjectNumber) return false;
    for (unsigned long long i = 0; i < count; ++i) {
      unsigned long long at2 = 0, generation = 0;
      // A row is "offset generation n|f". A generation above 65535 or any other type letter fails
      // the whole section.
      if (!ToNumber(Word(section, p), at2) || !ToNumber(Word(section, p), generation) || generation > 65535) return false;
      const std::string_view type = Word(section, p);
      const int number = static_cast<int>(first + i);
      if (type == "n") {
        // A later row for the same number overrides an earlier one within the same table.
        table.entries[number] = Entry{at2, static_cast<int>(generation), depth};
        table.freed.erase(number);
      } else if (type == "f") {
        table.entries.erase(number);
        table.freed[number] = true;
      } else {
        return false;
      }
    }
    // Makes sure that each pass through a subsection consumes input.
    if (p == at) return false;
  }
  // The trailer text runs from just after the 7 letters of "trailer" up to "startxref".
  table.trailer = text.substr(trailerAt + 7, end - trailerAt - 7);
  return true;
}

bool RecentTables::ReadStreamTable(unsigned long long offset, int depth, Table& table) const {
  const std::optional<StreamObject> stream = ReadStreamObject(fd_, offset, fileSize_, kMaxTableBytes);
  const std::optional<TextValue> dict = stream ? ParseObjectText(stream->dictionary) : std::nullopt;
  if (!dict || !dict->Is(TextValue::Kind::Dictionary)) return false;
  const TextValue* type = dict->Find("/Type");
  const TextValue* widths = dict->Find("/W");
  // Only a /Type /XRef stream with a three-element /W is taken.
  if (!type || type->text != "/XRef" || !widths || !widths->Is(TextValue::Kind::Array) || widths->items.size() != 3) {
    return false;
  }
  size_t w[3] = {0, 0, 0};
  for (size_t k = 0; k < 3; ++k) {
    const TextValue& item = widths->items[k];
    // Each width is 0 to 8 bytes, so Field never needs more than 64 bits.
    if (!item.Is(TextValue::Kind::Integer) || item.number < 0 || item.number > 8) return false;
    w[k] = static_cast<size_t>(item.number);
  }
  const size_t row = w[0] + w[1] + w[2];
  // Runs of (first object, count); the whole /Size from 0 without /Index.
  std::vector<unsigned long long> runs;
  // /Index lists pairs (first, count). For example, [0 3 10 2] covers objects 0 to 2 and 10 to 11,
  // read in that order from the data.
  if (const TextValue* index = dict->Find("/Index")) {
    if (!index->Is(TextValue::Kind::Array) || index->items.size() % 2 != 0) return false;
    for (const TextValue& item : index->items) {
      if (!item.Is(TextValue::Kind::Integer) || item.number < 0) return false;
      runs.push_back(static_cast<unsigned long long>(item.number));
    }
  } else {
    const TextValue* size = dict->Find("/Size");
    if (!size || !size->Is(TextValue::Kind::Integer) || size->number < 0) return false;
    runs = {0, static_cast<unsigned long long>(size->number)};
  }
  const std::string& data = stream->data;
  size_t at = 0;
  for (size_t r = 0; r < runs.size(); r += 2) {
    // The run's end bound keeps the int cast of each object number below in range.
    if (runs[r] + runs[r + 1] > kMaxObjectNumber) return false;
    for (unsigned long long i = 0; i < runs[r + 1]; ++i, at += row) {
      // A row of zero bytes, or one that runs past the decoded data, fails the section. For
      // example, /W [1 2 1] gives 4-byte rows, and the row 01 00 1F 00 means in use at offset 31,
      // generation 0.
      if (row == 0 || at + row > data.size()) return false;
      // A type field of no bytes means 1: in use at an offset.
      const unsigned long long kind = w[0] == 0 ? 1 : Field(data, at, w[0]);
      const unsigned long long second = Field(data, at + w[0], w[1]), third = Field(data, at + w[0] + w[1], w[2]);
      const int number = static_cast<int>(runs[r] + i);
      if (kind == 0) {
        table.entries.erase(number);
        table.freed[number] = true;
      } else if (kind == 1 && third <= 65535) {
        table.entries[number] = Entry{second, static_cast<int>(third), depth};
        table.freed.erase(number);
      } else if (kind == 2 && second > 0 && second < kMaxObjectNumber && third < kMaxObjectNumber) {
        table.entries[number] = Entry{0, 0, depth, static_cast<int>(second), static_cast<int>(third)};
        table.freed.erase(number);
      } else {
        return false;
      }
    }
  }
  table.trailer = stream->dictionary;
  return true;
}

bool RecentTables::ReadOlder() {
  const Table& last = tables_.back();
  // The lookback stops at kRecentTables tables, which also bounds a /Prev chain that loops.
  // exhausted_ keeps a section that failed from being read again.
  if (exhausted_ || !last.prev || tables_.size() >= static_cast<size_t>(kRecentTables)) return false;
  Table older;
  // The new table's depth is its place in tables_, so entries report how many tables back they
  // stand.
  if (!ReadSection(*last.prev, static_cast<int>(tables_.size()), older)) {
    exhausted_ = true;
    return false;
  }
  tables_.push_back(std::move(older));
  return true;
}

std::optional<RecentTables::Entry> RecentTables::Find(int number) {
  if (!ok()) return std::nullopt;
  for (size_t i = 0;; ++i) {
    // Reaching the end of what is held pulls in one older table, and the loop goes on with it.
    if (i == tables_.size() && !ReadOlder()) return std::nullopt;
    const Table& table = tables_[i];
    if (auto it = table.entries.find(number); it != table.entries.end()) return it->second;
    // A newer free entry hides any older in-use one: the object was deleted. For example, 5 free
    // in table 0 and in use in table 1 gives nullopt.
    if (table.freed.count(number)) return std::nullopt;
  }
}

long long RecentTables::NextObjectNumber() {
  if (!ok()) return 0;
  long long next = 0;
  // Newest first, through the sections already read and then on, each read
  // once however the chain of /Prev loops.
  std::set<unsigned long long> seen;
  Table held;
  const Table* table = &tables_.front();
  for (size_t i = 0;;) {
    // A section offset seen twice means the /Prev chain loops, which gives 0.
    if (!seen.insert(table->offset).second) return 0;
    next = std::max({next, table->size, table->highest + 1});
    // A marked section already states a /Size above everything before it, so the walk stops there.
    if (table->covers || !table->prev) break;
    if (++i < tables_.size()) {
      table = &tables_[i];
      continue;
    }
    Table older;
    // Sections beyond tables_ go into held, one at a time. Each is read before held is
    // overwritten, because the next offset comes from *table->prev.
    if (!ReadSection(*table->prev, 0, older)) return 0;
    held = std::move(older);
    table = &held;
  }
  // Example: newest /Size 40, highest 39 and the mark set gives 40.
  return next < kMaxObjectNumber ? next : 0;
}

std::string RecentTables::ObjectText(QPDFObjGen og) {
  const std::optional<Entry> entry = Find(og.getObj());
  // A generation that differs from the listing means og is not the object the tables place there.
  if (!entry || entry->generation != og.getGen()) return "";
  if (entry->stream == 0) return ObjectAt(fd_, entry->offset, og);
  auto held = objectStreams_.find(entry->stream);
  // Each object stream is read at most once. A failed read is cached as nullopt too, so it is not
  // tried again.
  if (held == objectStreams_.end()) {
    std::optional<StreamObject> stream;
    const std::optional<Entry> where = Find(entry->stream);
    // The object stream must itself be listed at a plain offset, not inside another object stream.
    if (where && where->stream == 0) stream = ReadStreamObject(fd_, where->offset, fileSize_, kMaxObjectBytes);
    // The stream found at that offset must carry the number and generation the tables give it.
    if (stream && (stream->number != entry->stream || stream->generation != where->generation)) stream.reset();
    held = objectStreams_.emplace(entry->stream, std::move(stream)).first;
  }
  return held->second ? ObjectInStream(*held->second, og.getObj(), entry->index) : "";
}

}  // namespace quirepane
