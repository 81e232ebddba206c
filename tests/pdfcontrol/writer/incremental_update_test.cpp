// What an update writes at a file's end: the identifier's second half
// changes with the file while its first half stays, and past ten digits of
// offsets the cross-reference section is a stream.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <regex>
#include <set>

#include "../convert_fixture.h"

namespace quirepane::test {
namespace {

using namespace tessa::test;

class IncrementalUpdate : public ConvertFixture {};

// The two strings of the trailer's /ID as qpdf reads them.
std::pair<std::string, std::string> Id(const std::string& pdf) {
  const std::string trailer = RunCommand("qpdf --show-object=trailer " + ShellQuote(pdf)).output;
  std::smatch m;
  if (!std::regex_search(trailer, m, std::regex("/ID \\[ <([0-9a-f]+)> <([0-9a-f]+)> \\]"))) return {};
  return {m[1], m[2]};
}

TEST_F(IncrementalUpdate, EachUpdateChangesTheIdentifiersSecondHalfOnly) {
  MakeImage(File("a.jpg"), FIF_JPEG, 60, 30);
  MakeImage(File("palette.png"), FIF_PNG, 50, 40, Pixels::Palette8);  // never the direct road
  const std::string pdf = File("out.pdf");
  ASSERT_EQ(Convert(File("a.jpg"), pdf), CR_Success);
  std::pair<std::string, std::string> id = Id(pdf);
  ASSERT_EQ(id.first.size(), 32u);
  std::set<std::string> seconds = {id.second};
  for (const char* image : {"a.jpg", "a.jpg", "palette.png", "a.jpg"}) {
    const std::string old = ReadFile(pdf);
    ASSERT_EQ(Convert(File(image), pdf, FT_AUTO, true), CR_Success) << image;
    ASSERT_EQ(ReadFile(pdf).compare(0, old.size(), old), 0) << image << ": an update, not a rewrite";
    const std::pair<std::string, std::string> now = Id(pdf);
    EXPECT_EQ(now.first, id.first) << image;
    EXPECT_TRUE(seconds.insert(now.second).second) << image << " kept " << now.second;
  }
  EXPECT_TRUE(InspectPdf(pdf).checkPassed);
}

// A target of 10 GiB, a hole between its objects and its table: the
// appends' offsets take eleven digits, which a table cannot hold.
TEST_F(IncrementalUpdate, OffsetsPastTenDigitsGoIntoACrossReferenceStream) {
  std::string head = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  auto object = [&](const std::string& text) {
    offsets.push_back(head.size());
    head += std::to_string(offsets.size()) + " 0 obj\n" + text + "\nendobj\n";
  };
  object("<< /Type /Catalog /Pages 3 0 R >>");
  object("<< /Producer (test) >>");
  object("<< /Type /Pages /Kids [4 0 R] /Count 1 >>");
  object("<< /Type /Page /Parent 3 0 R /MediaBox [0 0 90 90] >>");
  const unsigned long long xref = 10ULL << 30;
  std::string table = "xref\n0 5\n0000000000 65535 f \n";
  for (size_t at : offsets) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", at);
    table += entry;
  }
  table += "trailer\n<< /Size 5 /Root 1 0 R /Info 2 0 R /ID [<0a0b0c0d0e0f10111213141516171819> "
           "<0a0b0c0d0e0f10111213141516171819>] >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  const std::string pdf = WriteFile(File("large.pdf"), head);
  {
    const int fd = ::open(pdf.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, table.data(), table.size(), static_cast<off_t>(xref)), static_cast<ssize_t>(table.size()));
    ::close(fd);
  }
  MakeImage(File("a.jpg"), FIF_JPEG, 60, 30);
  for (int pages = 2; pages <= 3; ++pages) {
    ASSERT_EQ(Convert(File("a.jpg"), pdf, FT_AUTO, true), CR_Success) << pages;
    const auto check = RunCommand("qpdf --check " + ShellQuote(pdf) + " 2>&1");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
    EXPECT_EQ(RunCommand("qpdf --show-npages " + ShellQuote(pdf)).output, std::to_string(pages) + "\n");
  }
  EXPECT_EQ(std::filesystem::file_size(pdf) >> 30, 10u);
}

}  // namespace
}  // namespace quirepane::test
