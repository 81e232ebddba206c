// Appends by a real tessaprint run to one of its PDFs after another program
// updated it with sections whose /Size falls short of the objects the file
// holds and then rises again: the new objects take numbers no section uses.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>

#include "support/child_process.h"
#include "support/pdf_report.h"
#include "support/temp_dir.h"

namespace tessa {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoData = TESSA_BINARY_DIR "/share/tessaprint/Demo Data";

size_t At(const std::string& pdf, int n) { return pdf.rfind("\n" + std::to_string(n) + " 0 obj") + 1; }

// An update writing objects and listing them with the objects 1 to 5 it
// does not write where they stand, under /Size size and the other keys of
// the newest trailer, as a writer that carries them over does: the mark of
// tessaprint's last section among them, which must count for nothing here.
void AddSection(std::string& pdf, const std::map<int, std::string>& objects, int size) {
  const std::string tail = pdf.substr(pdf.rfind("trailer"));
  std::smatch last;
  ASSERT_TRUE(std::regex_search(tail, last, std::regex(R"(trailer\s*<<(.*)>>\s*startxref\s*(\d+))")));
  const std::string keys = std::regex_replace(last[1].str(), std::regex(R"(/(Size|Prev) \d+)"), "");
  for (const auto& [n, text] : objects) pdf += std::to_string(n) + " 0 obj\n" + text + "\nendobj\n";
  std::string table = "xref\n";
  for (int n = 1; n <= 5; ++n) {
    char entry[48];
    std::snprintf(entry, sizeof entry, "%d 1\n%010zu 00000 n \n", n, At(pdf, n));
    table += entry;
  }
  const std::string at = std::to_string(pdf.size());
  pdf += table + "trailer\n<< /Size " + std::to_string(size) + " /Prev " + last[2].str() + keys + " >>\nstartxref\n" +
         at + "\n%%EOF\n";
}

TEST(ForeignUpdates, RisingShortSizesLeaveEveryPageItsOwnImage) {
  test::TempDir dir;
  const std::vector<std::string> env = test::ChildEnvironment(dir.file("home"));
  const std::string pdf = dir.file("out.pdf");
  auto run = [&](const char* image, bool append) {
    std::vector<std::string> args{"/S", (kDemoData / image).string(), "/T", pdf};
    if (append) args.push_back("/+");
    const test::ChildResult r = test::RunChild(test::TessaprintPath(), args, env, 120);
    EXPECT_EQ(r.exitCode, 0) << r.err;
  };
  run("Sunrise.jpg", false);
  run("Stripes.bmp", true);
  std::string bytes = test::ReadFile(pdf);
  // Pages 4 and 8 share content 5 and draw images 6 and 7.
  const std::string second = bytes.substr(At(bytes, 8), bytes.find("endobj", At(bytes, 8)) - At(bytes, 8));
  ASSERT_NE(second.find("/Contents 5 0 R"), std::string::npos) << second;
  ASSERT_NE(second.find("/Im1 7 0 R"), std::string::npos) << second;
  const std::vector<test::PdfImage> before = test::PdfImages(pdf);
  ASSERT_EQ(before.size(), 2u);

  // Another program drops the first page, putting the second in its place
  // within objects 1 to 5, under /Size 6; then it updates the file again
  // under /Size 7. Objects 6 to 8 stay listed by the older sections.
  AddSection(bytes, {{3, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>"}, {4, second.substr(second.find("<<"))}}, 6);
  AddSection(bytes, {}, 7);
  test::WriteFile(pdf, bytes);  // qpdf warns of its short /Size
  run("Sunrise.jpg", true);
  run("Checkerboard.png", true);

  const test::PdfReport report = test::InspectPdf(pdf);
  EXPECT_TRUE(report.checkPassed);
  ASSERT_EQ(report.images.size(), 3u);
  const test::PdfImage& kept = report.images[0];
  EXPECT_EQ(kept.page, 1);
  EXPECT_EQ(kept.encoding, before[1].encoding);
  EXPECT_EQ(kept.width, before[1].width);
  EXPECT_EQ(kept.height, before[1].height);
  EXPECT_EQ(report.images[1].page, 2);
  EXPECT_EQ(report.images[1].encoding, before[0].encoding);
  EXPECT_EQ(report.images[2].page, 3);
  EXPECT_EQ(report.images[2].encoding, "image");
}

}  // namespace
}  // namespace tessa
