// Appending never damages the PDF it appends to, and does not rewrite it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <map>

#include "convert_fixture.h"
#include "pdfcontrol/writer/pdf_writer.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace quirepane::test {
namespace {

using tessa::test::FileSizeLimit;
using tessa::test::ReadFile;
using tessa::test::RunCommand;
using tessa::test::ShellQuote;
using tessa::test::WriteFile;

// A PDF written by hand from (number, body) pairs, as other programs lay
// them out, with a cross-reference table and the trailer keys given.
std::string HandMadePdf(const std::vector<std::pair<int, std::string>>& objects, const std::string& trailerKeys) {
  // Offsets are counted from the start of this string, so with the header at byte 0 each one is
  // the object's position from the file's first byte; objects are written in the order given,
  // which need not be their number order.
  std::string pdf = "%PDF-1.4\n";
  // The map keeps numbers sorted, so its last key is the highest number; callers pass at least one
  // object, because the size below reads that last key.
  std::map<int, size_t> offsets;
  for (const auto& [number, body] : objects) {
    offsets[number] = pdf.size();
    pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  // For objects 1, 2, 3, 4 and 9 this gives 10, so the table has entries 0 through 9 and the
  // trailer says /Size 10.
  const int size = offsets.rbegin()->first + 1;
  // Entry 0 heads the free list with generation 65535; each entry is exactly 20 bytes, ending in
  // CR LF, as the fixed-width table format requires.
  pdf += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f\r\n";
  for (int n = 1; n < size; ++n) {
    char entry[32];
    // The offset is padded to ten digits; a number with no object, such as 5 through 8 in the
    // late-catalog case, is written as free with generation 1.
    if (offsets.count(n)) std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", offsets[n]);
    else std::snprintf(entry, sizeof entry, "0000000000 00001 f\r\n");
    pdf += entry;
  }
  // The trailer keys are pasted into the trailer dictionary as given; startxref holds the offset
  // of the "xref" keyword.
  return pdf + "trailer\n<< /Size " + std::to_string(size) + " " + trailerKeys + " >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
}

// The 23 in /Length is the byte count of the drawing line, which fills a 50 by 50 square in blue.
const char* kSquareContent = "<< /Length 23 >>\nstream\n0 0 1 rg 0 0 50 50 re f\nendstream";

class Appending : public ConvertFixture {
 protected:
  // A one-page PDF made by the control from a small PNG.
  std::string OnePagePdf(const std::string& name) {
    // Each call writes seed.png again, so tests that call this twice get two pages of the same 50
    // by 40 size.
    MakeImage(File("seed.png"), FIF_PNG, 50, 40);
    EXPECT_EQ(Convert(File("seed.png"), File(name)), CR_Success);
    return File(name);
  }
};

TEST_F(Appending, AppendIsAnIncrementalUpdateThatKeepsTheOldBytes) {
  const std::string pdf = OnePagePdf("book.pdf");
  const std::string before = ReadFile(pdf);
  MakeImage(File("next.png"), FIF_PNG, 70, 20);
  // The true argument asks for an append to the existing PDF, and the last argument sets the
  // title.
  ASSERT_EQ(Convert(File("next.png"), pdf, FT_PNG, true, "Second title"), CR_Success);
  const std::string after = ReadFile(pdf);
  ASSERT_GT(after.size(), before.size());
  // The old file must be an exact prefix of the new one; a valid but rewritten file would fail
  // here.
  EXPECT_TRUE(after.compare(0, before.size(), before) == 0);
  PdfReport report = InspectPdf(pdf);
  EXPECT_TRUE(report.checkPassed);
  EXPECT_EQ(report.pages, 2);
  // Index 1 is the appended page, and it takes the image's 70 by 20 size.
  EXPECT_EQ(report.pageSizes[1], (std::pair<double, double>{70, 20}));
  EXPECT_EQ(InfoField(report, "Title"), "Second title");
}

TEST_F(Appending, LongSeriesOfAppendsStaysValid) {
  const std::string pdf = OnePagePdf("series.pdf");
  MakeImage(File("wide.png"), FIF_PNG, 90, 30, Pixels::Palette8);
  MakeImage(File("photo.jpg"), FIF_JPEG, 40, 60, Pixels::Rgb24, 0, JPEG_QUALITYGOOD);
  std::string before = ReadFile(pdf);
  for (int i = 0; i < 24; ++i) {
    const std::string title = "Title " + std::to_string(i);
    // Odd rounds use the JPEG and even ones the palette PNG, so round 23, the last, adds the 40 by
    // 60 photo checked below.
    ASSERT_EQ(Convert(File(i % 2 ? "photo.jpg" : "wide.png"), pdf, FT_AUTO, true, title), CR_Success) << i;
    const std::string after = ReadFile(pdf);
    // The prefix is checked after every round and then moved forward, so each update keeps all
    // earlier updates as well as the seed.
    ASSERT_TRUE(after.compare(0, before.size(), before) == 0) << i;
    before = after;
  }
  PdfReport report = InspectPdf(pdf);
  EXPECT_TRUE(report.checkPassed);
  // One seed page plus 24 appended pages.
  EXPECT_EQ(report.pages, 25);
  EXPECT_EQ(report.images.size(), 25u);
  EXPECT_EQ(report.pageSizes[24], (std::pair<double, double>{40, 60}));
  EXPECT_EQ(InfoField(report, "Title"), "Title 23");
  EXPECT_EQ(InfoField(report, "Producer"), "Corvane, Quirepane v1.0");
}

TEST_F(Appending, EarlierDocumentInformationSurvivesLaterAppends) {
  // A PDF from another program, without document information of its own.
  const std::string plain = OnePagePdf("plain.pdf");
  const std::string pdf = File("other.pdf");
  // qpdf copies only the pages into an empty document, so the result carries no document
  // information of its own.
  ASSERT_EQ(RunCommand("qpdf --empty --pages " + ShellQuote(plain) + " -- " + ShellQuote(pdf)).exitCode, 0);
  MakeImage(File("a.png"), FIF_PNG, 50, 40);
  // The control is driven directly because the Convert helper sets no author or keywords.
  control_.SetAppendToExisting(true);
  control_.SetFileType(FT_AUTO);
  control_.SetSourceFile(File("a.png"));
  control_.SetDestinationFile(pdf);
  control_.SetPDFAuthor("Ann Author");
  control_.SetPDFKeyword("first, second");
  control_.SetPDFTitle("");
  results_.clear();
  control_.Convert();
  // results_ is cleared before the run and must then hold exactly one success.
  ASSERT_EQ(results_, std::vector<CR_Result>{CR_Success});
  // Later appends set only a title; what they leave empty stays as it was.
  for (int i = 1; i <= 3; ++i) {
    const std::string title = "Title " + std::to_string(i);
    ASSERT_EQ(Convert(File("a.png"), pdf, FT_AUTO, true, title), CR_Success) << i;
    PdfReport report = InspectPdf(pdf);
    EXPECT_TRUE(report.checkPassed) << i;
    // The copy has one page and the first append added one, so append i leaves i + 2 pages.
    EXPECT_EQ(report.pages, i + 2);
    EXPECT_EQ(InfoField(report, "Author"), "Ann Author") << i;
    EXPECT_EQ(InfoField(report, "Keywords"), "first, second") << i;
    EXPECT_EQ(InfoField(report, "Title"), title) << i;
  }
}

TEST_F(Appending, CrossReferenceStreamFilesGetAStreamUpdate) {
  const std::string plain = OnePagePdf("plain.pdf");
  const std::string pdf = File("streams.pdf");
  // With object streams generated, qpdf writes a cross-reference stream rather than a table.
  ASSERT_EQ(RunCommand("qpdf --object-streams=generate " + ShellQuote(plain) + " " + ShellQuote(pdf)).exitCode, 0);
  const std::string before = ReadFile(pdf);
  MakeImage(File("next.png"), FIF_PNG, 70, 20);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Convert(File("next.png"), pdf, FT_AUTO, true), CR_Success);
  const std::string after = ReadFile(pdf);
  EXPECT_TRUE(after.compare(0, before.size(), before) == 0);
  // The search starts at the end of the old bytes, so only a new section written by the appends
  // can match.
  EXPECT_NE(after.find("/Type /XRef", before.size()), std::string::npos);
  PdfReport report = InspectPdf(pdf);
  EXPECT_TRUE(report.checkPassed);
  EXPECT_EQ(report.pages, 4);
}

TEST_F(Appending, AppendToAMissingFileStartsANewDocument) {
  MakeImage(File("a.png"), FIF_PNG, 50, 40);
  ASSERT_EQ(Convert(File("a.png"), File("new.pdf"), FT_AUTO, true), CR_Success);
  EXPECT_EQ(InspectPdf(File("new.pdf")).pages, 1);
}

TEST_F(Appending, UnreadableDestinationsFailAndStayIdentical) {
  MakeImage(File("a.png"), FIF_PNG, 50, 40);
  const std::string plain = OnePagePdf("plain.pdf");
  const std::string encrypted = File("locked.pdf");
  // The empty user password means any reader can open the file, but it is still encrypted.
  ASSERT_EQ(RunCommand("qpdf --encrypt '' owner 256 -- " + ShellQuote(plain) + " " + ShellQuote(encrypted)).exitCode, 0);
  const std::vector<std::string> targets = {
      encrypted,
      WriteFile(File("text.pdf"), "This is a letter, not a PDF.\n"),
      WriteFile(File("broken.pdf"), "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 9 0 R >> endobj\ngarbage\n%%EOF\n"),
  };
  for (const std::string& target : targets) {
    const std::string before = ReadFile(target);
    // Each target must fail, stay byte for byte as it was, and leave an error message.
    EXPECT_EQ(Convert(File("a.png"), target, FT_AUTO, true), CR_Failure_General) << target;
    EXPECT_TRUE(ReadFile(target) == before) << target;
    EXPECT_FALSE(control_.LastError().empty());
  }
}

// Every road writes into the file a link names and keeps the link: direct,
// a stream section, a whole rewrite, a new document over a file and one
// through a link to no file yet. An empty file takes a new document.
TEST_F(Appending, LinkedAndEmptyDestinations) {
  MakeImage(File("a.png"), FIF_PNG, 50, 40);
  const std::string own = OnePagePdf("own.pdf");
  WriteFile(File("empty.pdf"), "");
  // Each qpdf form writes a file named after the option without its dashes, for example
  // "linearize".
  for (const std::string form : {"--linearize", "--object-streams=generate"})
    ASSERT_EQ(RunCommand("qpdf " + form + " " + ShellQuote(own) + " " + ShellQuote(File(form.substr(2)))).exitCode, 0);
  // Each case gives a link target, whether to append, and the page count the target should then
  // have; own.pdf is appended to first and later overwritten with a new one-page document.
  const struct { const char* target; bool append; int pages; } cases[] = {
      {"own.pdf", true, 2}, {"object-streams=generate", true, 2}, {"linearize", true, 2},
      {"own.pdf", false, 1}, {"new.pdf", true, 1}, {"empty.pdf", true, 1}};
  for (const auto& c : cases) {
    // The link is made anew each round; its relative target resolves in the link's own directory.
    std::filesystem::remove(File("link.pdf"));
    std::filesystem::create_symlink(c.target, File("link.pdf"));
    ASSERT_EQ(Convert(File("a.png"), File("link.pdf"), FT_AUTO, c.append), CR_Success) << c.target;
    // The link must still be a link, so the write went into the file it names and did not replace
    // the link.
    EXPECT_TRUE(std::filesystem::is_symlink(File("link.pdf"))) << c.target;
    // The target is inspected under its own name, not through the link.
    const PdfReport report = InspectPdf(File(c.target));
    EXPECT_TRUE(report.checkPassed && report.pages == c.pages) << c.target << " " << report.pages;
  }
}

TEST_F(Appending, DamagedButRepairableFileIsRewrittenWhole) {
  const std::string pdf = OnePagePdf("damaged.pdf");
  std::string bytes = ReadFile(pdf);
  const size_t at = bytes.rfind("startxref");
  ASSERT_NE(at, std::string::npos);
  // Everything from the last startxref on is replaced, so the file still reads after repair but
  // its cross-reference offset is wrong.
  bytes.replace(at, std::string::npos, "startxref\n12345\n%%EOF\n");  // a wrong offset
  WriteFile(pdf, bytes);
  MakeImage(File("next.png"), FIF_PNG, 70, 20);
  ASSERT_EQ(Convert(File("next.png"), pdf, FT_AUTO, true), CR_Success);
  PdfReport report = InspectPdf(pdf);
  EXPECT_TRUE(report.checkPassed);
  EXPECT_EQ(report.pages, 2);
  // The result must not start with the damaged bytes, which shows the file was rewritten rather
  // than appended to.
  EXPECT_FALSE(ReadFile(pdf).compare(0, bytes.size(), bytes) == 0);  // rewritten, not appended to
}

TEST_F(Appending, BytesBeforeTheHeaderDoNotShiftTheNewObjects) {
  // Readers find "%PDF-" after leading bytes and count every offset from it.
  const std::string pdf = OnePagePdf("mailed.pdf");
  // The prefix is 34 bytes ahead of the header, and every offset already in the file was counted
  // from the header.
  WriteFile(pdf, "Content-Type: application/pdf\r\n\r\n" + ReadFile(pdf));
  ASSERT_TRUE(InspectPdf(pdf).checkPassed);
  MakeImage(File("next.png"), FIF_PNG, 70, 20);
  for (int i = 1; i <= 2; ++i) {
    ASSERT_EQ(Convert(File("next.png"), pdf, FT_AUTO, true), CR_Success) << i;
    PdfReport report = InspectPdf(pdf);
    EXPECT_TRUE(report.checkPassed) << i;
    EXPECT_EQ(report.pages, i + 1);
    // The redirections send pdfinfo's standard error to the pipe and discard standard output, so
    // the empty result means no warnings.
    EXPECT_EQ(RunCommand("pdfinfo " + ShellQuote(pdf) + " 2>&1 >/dev/null").output, "") << i;
  }
}

TEST_F(Appending, PageTreesLaidOutByOtherProgramsGrowCorrectly) {
  MakeImage(File("next.png"), FIF_PNG, 70, 20);
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> objects;
    std::string trailer;
  };
  // Each case below shares this page, and its /Parent points at object 2.
  const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >>";
  // The cases hold /Count and /Kids as indirect objects, a catalog numbered after the information
  // dictionary, a tree with /Rotate 90, and an information dictionary written directly in the
  // trailer.
  const std::vector<Case> cases = {
      {"count-object.pdf",
       {{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Pages /Kids [3 0 R] /Count 5 0 R >>"}, {3, page},
        {4, kSquareContent}, {5, "1"}},
       "/Root 1 0 R"},
      {"kids-object.pdf",
       {{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Pages /Kids 5 0 R /Count 1 >>"}, {3, page},
        {4, kSquareContent}, {5, "[3 0 R]"}},
       "/Root 1 0 R"},
      {"late-catalog.pdf",
       {{1, "<< /Author (Someone) >>"}, {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /Rotate 90 >>"}, {3, page},
        {4, kSquareContent}, {9, "<< /Type /Catalog /Pages 2 0 R >>"}},
       "/Root 9 0 R /Info 1 0 R"},
      {"direct-info.pdf",
       {{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"}, {3, page},
        {4, kSquareContent}},
       "/Root 1 0 R /Info << /Author (Direct) >>"},
  };
  for (const Case& c : cases) {
    const std::string pdf = WriteFile(File(c.name), HandMadePdf(c.objects, c.trailer));
    ASSERT_TRUE(InspectPdf(pdf).checkPassed) << c.name;
    for (int i = 1; i <= 2; ++i) ASSERT_EQ(Convert(File("next.png"), pdf, FT_AUTO, true), CR_Success) << c.name;
    PdfReport report = InspectPdf(pdf);
    EXPECT_TRUE(report.checkPassed) << c.name;
    EXPECT_EQ(report.pages, 3) << c.name;
    EXPECT_EQ(report.pageSizes.back(), (std::pair<double, double>{70, 20})) << c.name;
    // qpdf's own page count must agree with the report's count.
    EXPECT_EQ(RunCommand("qpdf --show-npages " + ShellQuote(pdf)).output, "3\n") << c.name;
  }
  EXPECT_EQ(InfoField(InspectPdf(File("late-catalog.pdf")), "Author"), "Someone");
  EXPECT_EQ(InfoField(InspectPdf(File("direct-info.pdf")), "Author"), "Direct");
  // The third page is an appended one and must report rotation 0, even though the tree it joins
  // has /Rotate 90.
  EXPECT_EQ(RunCommand("pdfinfo -f 3 -l 3 " + ShellQuote(File("late-catalog.pdf")) + " | grep 'Page    3 rot'").output,
            "Page    3 rot:   0\n");
}

TEST_F(Appending, CatalogAndPageTreeKeepWhatTheyReferTo) {
  // Bookmarks, metadata and resources the old pages inherit from the tree.
  const std::string pdf = WriteFile(
      File("outlined.pdf"),
      HandMadePdf({{1, "<< /Type /Catalog /Pages 2 0 R /Outlines 5 0 R /Metadata 9 0 R /PageMode /UseOutlines "
                       "/Names << /Dests 10 0 R >> >>"},
                   {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /Resources 8 0 R >>"},
                   {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >>"},
                   {4, kSquareContent},
                   {5, "<< /Type /Outlines /First 6 0 R /Last 6 0 R /Count 1 >>"},
                   {6, "<< /Title (Chapter one) /Parent 5 0 R /Dest [3 0 R /Fit] >>"},
                   {7, "<< /Title (Outlined) >>"},
                   {8, "<< /ProcSet [/PDF] >>"},
                   {9, "<< /Type /Metadata /Subtype /XML /Length 0 >>\nstream\n\nendstream"},
                   {10, "<< /Names [(one) [3 0 R /Fit]] >>"}},
                  "/Root 1 0 R /Info 7 0 R"));
  ASSERT_TRUE(InspectPdf(pdf).checkPassed);
  MakeImage(File("next.png"), FIF_PNG, 70, 20);
  for (int i = 1; i <= 2; ++i) {
    ASSERT_EQ(Convert(File("next.png"), pdf, FT_AUTO, true), CR_Success) << i;
    // qpdf prints object 1, the catalog, as the file now resolves it after the update.
    const std::string catalog = RunCommand("qpdf --show-object=1 " + ShellQuote(pdf)).output;
    EXPECT_NE(catalog.find("/Outlines 5 0 R"), std::string::npos) << catalog;
    EXPECT_NE(catalog.find("/Metadata 9 0 R"), std::string::npos) << catalog;
    EXPECT_NE(catalog.find("/Dests 10 0 R"), std::string::npos) << catalog;
    const std::string tree = RunCommand("qpdf --show-object=2 " + ShellQuote(pdf)).output;
    // The old page has no /Resources of its own and takes them from the tree, so the tree must
    // keep this reference.
    EXPECT_NE(tree.find("/Resources 8 0 R"), std::string::npos) << tree;
    PdfReport report = InspectPdf(pdf);
    EXPECT_TRUE(report.checkPassed);
    EXPECT_EQ(report.pages, i + 1);
  }
}

TEST_F(Appending, FailedWriteLeavesTheFileByteForByte) {
  MakeImage(File("seed.bmp"), FIF_BMP, 300, 300);
  ASSERT_EQ(Convert(File("seed.bmp"), File("book.pdf")), CR_Success);
  const std::string pdf = File("book.pdf");
  const std::string before = ReadFile(pdf);
  // The JPEG's working copy fits under the limit; the PDF grown by it does not.
  const std::string jpg = MakeImage(File("photo.jpg"), FIF_JPEG, 40, 40, Pixels::Rgb24, 0, JPEG_QUALITYSUPERB);
  ASSERT_LT(ReadFile(jpg).size(), before.size());
  // Above 200 bytes, the JPEG data alone needs more room than the 64 bytes the append is allowed
  // past the old file's size.
  ASSERT_GT(ReadFile(jpg).size(), 200u);
  {
    // The limit applies only within this block and is lifted when it closes.
    FileSizeLimit limit(before.size() + 64);
    EXPECT_EQ(Convert(jpg, pdf, FT_AUTO, true), CR_Failure_General);
  }
  EXPECT_TRUE(ReadFile(pdf) == before);
  {
    // A whole new document that outgrows the limit fails the same way.
    FileSizeLimit limit(ReadFile(jpg).size() + 200);
    EXPECT_EQ(Convert(jpg, pdf, FT_AUTO, false), CR_Failure_General);
  }
  EXPECT_TRUE(ReadFile(pdf) == before);
  // Only the PDF and the images remain: no half-written replacement file.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    // A name containing ".book.pdf" would be a replacement file left behind.
    EXPECT_EQ(entry.path().filename().string().find(".book.pdf"), std::string::npos);
  }
}

// A cut TIFF either converts the pages it still has or fails; it never
// leaves a broken or partly changed PDF.
TEST_F(Appending, DamagedTiffNeverLeavesABrokenFile) {
  const std::string pdf = OnePagePdf("book.pdf");
  const std::string before = ReadFile(pdf);
  MakeMultipageTiff(File("pages.tif"), {{64, 64}, {64, 64}, {64, 64}}, TIFF_NONE);
  // Cut the file so that its last pages cannot be read.
  std::string tiff = ReadFile(File("pages.tif"));
  // The pages are uncompressed and the same size, so cutting at two thirds removes the end of the
  // image data.
  WriteFile(File("pages.tif"), tiff.substr(0, tiff.size() * 2 / 3));
  const CR_Result result = Convert(File("pages.tif"), pdf, FT_TIFF, true);
  // A success may convert fewer pages; only a failure has to leave the bytes unchanged.
  if (result != CR_Success) {
    EXPECT_TRUE(ReadFile(pdf) == before);
  }
  EXPECT_TRUE(InspectPdf(pdf).checkPassed);
}

TEST_F(Appending, RewrittenFileKeepsItsMode) {
  const std::string pdf = OnePagePdf("shared.pdf");
  std::filesystem::permissions(pdf, std::filesystem::perms(0640));
  MakeImage(File("a.png"), FIF_PNG, 50, 40);
  // Without an append flag the whole file is written anew.
  ASSERT_EQ(Convert(File("a.png"), pdf), CR_Success);
  // The mask drops everything but the permission bits, so only 0640 itself is compared.
  EXPECT_EQ(std::filesystem::status(pdf).permissions() & std::filesystem::perms::all, std::filesystem::perms(0640));
}

TEST(PdfWriterPages, PageIndexAndSizeErrorsAreReported) {
  PDFWriter writer;
  // No document is open yet, so setting a page size must throw.
  EXPECT_THROW(writer.SetPageSize(1, 1), PdfWriterError);  // nothing open
  writer.NewDocument();
  writer.SelectUnit(1);
  // A zero width is rejected.
  EXPECT_THROW(writer.SetPageSize(0, 1), PdfWriterError);
  EXPECT_THROW(writer.DrawImage(0, 0, 1, 1), PdfWriterError);  // no image loaded
  writer.SetPageSize(2, 3);
  EXPECT_DOUBLE_EQ(writer.PageWidth(), 2);
  EXPECT_DOUBLE_EQ(writer.PageHeight(), 3);
  // A document information field index of 7 is rejected.
  EXPECT_THROW(writer.SetDocInfo(7, "x"), PdfWriterError);
  EXPECT_THROW(writer.LoadJpeg("/nonexistent/file.jpg"), PdfWriterError);
}

}  // namespace
}  // namespace quirepane::test

namespace quirepane::test {
namespace {

// A name near the file system's limit leaves no room for the temporary
// name's suffix: the replacement still lands, under a short temporary name.
TEST_F(Appending, DestinationWithANameNearTheLimitIsWritten) {
  MakeImage(File("in.png"), FIF_PNG, 30, 20);
  // The name is 246 + 4 = 250 bytes, leaving 5 bytes under the common 255-byte name limit.
  const std::string pdf = File(std::string(246, 'n') + ".pdf");
  ASSERT_EQ(Convert(File("in.png"), pdf), CR_Success);
  EXPECT_TRUE(InspectPdf(pdf).checkPassed);
  // The file now exists, so this second write has to replace it, and the result is one page, not
  // two.
  ASSERT_EQ(Convert(File("in.png"), pdf), CR_Success) << "a second whole write replaces the first";
  EXPECT_EQ(InspectPdf(pdf).pages, 1);
}

}  // namespace
}  // namespace quirepane::test
