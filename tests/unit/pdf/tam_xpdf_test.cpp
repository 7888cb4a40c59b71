/*
 * Tests the document-handle interface: opening from memory or a path, page count and shown page
 * size, writing the document back to bytes, catalog and info entries, and a note annotation on a
 * page. The helpers wrap the two-call pattern that GetPDFBuffer, GetCatalogValue and GetAnnotation
 * share: a first call without a buffer reports the length, and a second call fills a buffer of
 * that length. Other tests check that malformed, cut or impossibly sized input gives no handle,
 * that page trees are walked within kMaxPageTreeDepth and that loops are refused, and that closed
 * handles refuse calls.
 */
#include "pdf/tam_xpdf.h"

#include <gtest/gtest.h>

#include "fixtures/minimal_pdf.h"
#include "pdf/tam_pdf_engine.h"
#include "pdf/tam_xpdf_annotation.h"
#include "support/temp_folder.h"

namespace TamXPdf {
namespace {

using quadrata::fixtures::DeepPageTreeObjects;
using quadrata::fixtures::MakeDeepPageTreePdf;
using quadrata::fixtures::MakeMinimalPdf;
using quadrata::fixtures::MakeMinimalPdfPages;
using quadrata::fixtures::MakePdfOfObjects;
using quadrata::fixtures::MinimalPdfPage;

uint32_t OpenString(const std::string& pdf) { return OpenPDFMem(pdf.data(), pdf.size(), nullptr, nullptr); }

// Asks for the size with a null buffer, then copies into a string of that size. An empty string
// means failure, and a size that differs from the first answer also counts as failure.
std::string Buffer(uint32_t handle) {
  size_t size = 0;
  if (!GetPDFBuffer(handle, nullptr, size)) {
    return {};
  }
  std::string bytes(size, '\0');
  if (!GetPDFBuffer(handle, bytes.data(), size) || size != bytes.size()) {
    return {};
  }
  return bytes;
}

// Called with 0 and null, GetCatalogValue returns the length needed; the second call returns the
// length copied. A missing key gives 0 and therefore an empty string. A copy that comes up short
// returns a distinct marker text, so tests can tell it apart from a real value.
std::string Catalog(uint32_t handle, const char* key) {
  const uint32_t length = GetCatalogValue(handle, key, 0, nullptr);
  std::string value(length, '\0');
  if (length > 0 && GetCatalogValue(handle, key, length, value.data()) != length) {
    return "<copy failed>";
  }
  return value;
}

// The same two-call pattern for the note on one page; a page without a note reads as empty.
std::string Note(uint32_t handle, int32_t page) {
  const uint32_t length = GetAnnotation(handle, page, 0, nullptr);
  std::string text(length, '\0');
  if (length > 0 && GetAnnotation(handle, page, length, text.data()) != length) {
    return "<copy failed>";
  }
  return text;
}

TEST(TamXPdf, PageCountAndShownSizes) {
  struct Case {
    const char* what;
    MinimalPdfPage page;
    int32_t width;
    int32_t height;
  };
  // Sizes round to the nearest point, so 595.28 gives 595 and 841.89 gives 842. A rotation of -90
  // acts like 270 and 450 like 90. An inverted crop box counts the same as a normal one. A crop
  // box reaching past the media box is clipped: 150 to 400 by -50 to 60 leaves 50 by 60. A crop
  // box wholly outside the media box leaves the media box size.
  const Case cases[] = {
      {"letter", {612, 792, {}, 0, ""}, 612, 792},
      {"fractional A4 rounds", {595.28, 841.89, {}, 0, ""}, 595, 842},
      {"turned 90", {200, 100, {}, 90, ""}, 100, 200},
      {"turned 180", {200, 100, {}, 180, ""}, 200, 100},
      {"turned 270", {200, 100, {}, 270, ""}, 100, 200},
      {"turned -90", {200, 100, {}, -90, ""}, 100, 200},
      {"turned 450", {200, 100, {}, 450, ""}, 100, 200},
      {"crop box", {200, 100, {10, 20, 110, 70}, 0, ""}, 100, 50},
      {"inverted crop box", {200, 100, {110, 70, 10, 20}, 0, ""}, 100, 50},
      {"crop box beyond the media box", {200, 100, {150, -50, 400, 60}, 0, ""}, 50, 60},
      {"crop box outside the media box", {200, 100, {300, 300, 400, 400}, 0, ""}, 200, 100},
      {"crop box and turn", {200, 100, {10, 20, 110, 70}, 90, ""}, 50, 100},
  };
  std::vector<MinimalPdfPage> pages;
  for (const Case& c : cases) {
    pages.push_back(c.page);
  }
  // All cases go into one document, one page each, so page i checks case i - 1.
  const uint32_t handle = OpenString(MakeMinimalPdfPages(pages));
  ASSERT_NE(handle, 0u);
  int32_t count = 0;
  ASSERT_TRUE(GetPageCount(handle, count));
  ASSERT_EQ(count, static_cast<int32_t>(std::size(cases)));
  for (int32_t page = 1; page <= count; ++page) {
    const Case& c = cases[page - 1];
    int32_t width = -1;
    int32_t height = -1;
    ASSERT_TRUE(GetPageSize(handle, page, width, height)) << c.what;
    EXPECT_EQ(width, c.width) << c.what;
    EXPECT_EQ(height, c.height) << c.what;
  }
  int32_t width = 0;
  int32_t height = 0;
  // Page numbers start at 1; both 0 and count + 1 are refused.
  EXPECT_FALSE(GetPageSize(handle, 0, width, height));
  EXPECT_FALSE(GetPageSize(handle, count + 1, width, height));
  ClosePDF(handle);
  // After ClosePDF, the same number no longer names a document.
  EXPECT_FALSE(GetPageCount(handle, count));
  EXPECT_FALSE(GetPageSize(handle, 1, width, height));
}

TEST(TamXPdf, HandlesAreDistinctAndLiveUntilClosed) {
  const std::string small = MakeMinimalPdf({{100, 50}});
  const std::string large = MakeMinimalPdf({{300, 400}, {300, 400}});
  const uint32_t first = OpenString(small);
  const uint32_t second = OpenString(large);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  int32_t count = 0;
  ASSERT_TRUE(GetPageCount(second, count));
  EXPECT_EQ(count, 2);
  ClosePDF(first);
  ClosePDF(first);  // twice is harmless
  EXPECT_FALSE(GetPageCount(first, count));
  EXPECT_TRUE(GetPageCount(second, count));
  ClosePDF(second);
  // Handle 0 names no document.
  EXPECT_FALSE(GetPageCount(0, count));
}

TEST(TamXPdf, OpensFilesThroughTheEngine) {
  quadrata::test::TempFolder folder;
  const std::string path = folder.File("doc.pdf");
  ASSERT_TRUE(quadrata::test::WriteFile(path, MakeMinimalPdf({{612, 792}, {792, 612}})));
  // DefaultEngine gives the same object on each call; the test drives a file-based document
  // through its methods.
  quadrata::PdfEngine& engine = DefaultEngine();
  EXPECT_EQ(&engine, &DefaultEngine());
  const uint32_t handle = engine.Open(path);
  ASSERT_NE(handle, 0u);
  int32_t count = 0;
  ASSERT_TRUE(engine.PageCount(handle, count));
  EXPECT_EQ(count, 2);
  int32_t width = 0;
  int32_t height = 0;
  ASSERT_TRUE(engine.PageSize(handle, 2, width, height));
  EXPECT_EQ(width, 792);
  EXPECT_EQ(height, 612);
  engine.Close(handle);
  EXPECT_FALSE(engine.PageCount(handle, count));
  EXPECT_EQ(engine.Open(folder.File("missing.pdf")), 0u);
  // A missing file and a directory both give 0.
  EXPECT_EQ(engine.Open(folder.Path()), 0u);
}

TEST(TamXPdf, BadInputGivesNoHandle) {
  const std::string good = MakeMinimalPdf({{612, 792}});
  const std::vector<std::pair<std::string, std::string>> inputs = {
      {"text", "hello, world"},
      {"header only", "%PDF-1.4\n%%EOF\n"},
      {"cut inside the header", good.substr(0, 12)},
      {"no pages",
       "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n"
       "<< /Type /Pages /Kids [] /Count 0 >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n"},
      {"zip file", std::string("PK\x03\x04", 4) + std::string(200, 'z')},
      {"binary noise", std::string(4096, '\xA7')},
  };
  for (const auto& [what, bytes] : inputs) {
    EXPECT_EQ(OpenString(bytes), 0u) << what;
  }
  // Null data, zero length and a null path are all refused.
  EXPECT_EQ(OpenPDFMem(nullptr, 10, nullptr, nullptr), 0u);
  EXPECT_EQ(OpenPDFMem(good.data(), 0, nullptr, nullptr), 0u);
  EXPECT_EQ(OpenPDF(nullptr), 0u);

  // Whatever qpdf recovers from a cut file must be usable, never half-open.
  for (size_t cut = 20; cut < good.size(); cut += 37) {
    // Cuts the file every 37 bytes from byte 20 onward. A cut file may be refused or recovered,
    // but any handle returned must answer the page count and the size of page 1.
    const uint32_t handle = OpenString(good.substr(0, cut));
    if (handle != 0) {
      int32_t count = 0;
      int32_t width = 0;
      int32_t height = 0;
      EXPECT_TRUE(GetPageCount(handle, count)) << cut;
      EXPECT_GE(count, 1) << cut;
      EXPECT_TRUE(GetPageSize(handle, 1, width, height)) << cut;
      ClosePDF(handle);
    }
  }
}

// The catalog names the deepest node of the tree; qpdf climbs its /Parent chain to the top first.
std::string DeepTreeEnteredAtTheBottom(int depth) {
  std::vector<std::string> objects = DeepPageTreeObjects(depth);
  // Replaces only the catalog, so its /Pages points at object 1 + depth; the rest of the tree is
  // unchanged.
  objects[0] = "<< /Type /Catalog /Pages " + std::to_string(1 + depth) + " 0 R >>";
  return MakePdfOfObjects(objects);
}

// Each node lists the one below it twice: 2^depth paths over depth + 2 objects.
std::string DoubledPageTree(int depth) {
  // With depth 64, objects 2 to 65 are /Pages nodes that each list the next object twice, and
  // object 66 is the single page.
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
  for (int node = 2; node < 2 + depth; ++node) {
    const std::string kid = std::to_string(node + 1) + " 0 R";
    objects.push_back("<< /Type /Pages /Kids [" + kid + " " + kid + "] /Count 1 >>");
  }
  objects.push_back("<< /Type /Page /MediaBox [0 0 612 792] >>");
  return MakePdfOfObjects(objects);
}

TEST(TamXPdf, PageTreeIsWalkedWithinBounds) {
  const std::string catalog = "<< /Type /Catalog /Pages 2 0 R >>";
  const std::string letter = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>";
  struct Case {
    const char* what;
    std::string pdf;
    int32_t pages;  // 0: refused
  };
  // A page count of 0 means OpenPDFMem must return 0. A page listed twice in one /Kids counts as
  // two pages. A loop back to an ancestor and a node reached under two parents are both refused.
  const Case cases[] = {
      {"20 levels", MakeDeepPageTreePdf(20), 1},
      {"as deep as allowed", MakeDeepPageTreePdf(kMaxPageTreeDepth), 1},
      {"a level deeper", MakeDeepPageTreePdf(kMaxPageTreeDepth + 1), 0},
      {"100,000 levels", MakeDeepPageTreePdf(100000), 0},
      {"100,000 levels entered at the bottom", DeepTreeEnteredAtTheBottom(100000), 0},
      {"kids lead back to the top",
       MakePdfOfObjects({catalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Pages /Parent 2 0 R /Kids [2 0 R 4 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] >>"}),
       0},
      {"a node under two parents, 64 levels over", DoubledPageTree(64), 0},
      {"a page listed twice",
       MakePdfOfObjects({catalog, "<< /Type /Pages /Kids [3 0 R 3 0 R] /Count 2 >>", letter}), 2},
  };
  for (const Case& c : cases) {
    const uint32_t handle = OpenString(c.pdf);
    // The expected 0 is still closed, so a handle returned against expectation is not left open.
    if (c.pages == 0) {
      EXPECT_EQ(handle, 0u) << c.what;
      ClosePDF(handle);
      continue;
    }
    ASSERT_NE(handle, 0u) << c.what;
    int32_t count = 0;
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_TRUE(GetPageCount(handle, count)) << c.what;
    EXPECT_EQ(count, c.pages) << c.what;
    // Queries the last page, so in the doubled case the second listing must also resolve to the
    // letter page.
    EXPECT_TRUE(GetPageSize(handle, c.pages, width, height)) << c.what;
    EXPECT_EQ(width, 612) << c.what;
    EXPECT_EQ(height, 792) << c.what;
    ClosePDF(handle);
  }
}

TEST(TamXPdf, PagesOfImpossibleSizeAreRefused) {
  // Takes the media box as raw PDF text, so forms such as [] or null can be written.
  const auto page = [](std::string mediaBox, std::vector<double> cropBox = {}) {
    MinimalPdfPage made;
    made.mediaBox = std::move(mediaBox);
    made.cropBox = std::move(cropBox);
    return made;
  };
  struct Case {
    const char* what;
    MinimalPdfPage page;
    bool opens = false;
    int32_t width = 0;
    int32_t height = 0;
  };
  // Each shown side must be at least 1 pt and at most 14400 pt before any rounding; 14400.4 and
  // 0.9 are both refused. A missing, empty, zero-height or non-finite media box falls back to
  // Letter. The crop box decides the shown size, so a huge page cropped to Letter opens.
  const Case cases[] = {
      {"letter", page("[0 0 612 792]"), true, 612, 792},
      {"inverted", page("[0 0 -612 -792]"), true, 612, 792},
      {"empty array is Letter", page("[]"), true, 612, 792},
      {"none is Letter", page("null"), true, 612, 792},
      {"no height is Letter", page("[0 0 612 0]"), true, 612, 792},
      {"too large to be finite is Letter", page("[0 0 1" + std::string(400, '0') + " 792]"), true, 612, 792},
      {"smallest", page("[0 0 1 1]"), true, 1, 1},
      {"largest", page("[-7200 -7200 7200 7200]"), true, 14400, 14400},
      {"largest one way only", page("[0 0 100 14400]"), true, 100, 14400},
      {"300,000,000 points", page("[0 0 300000000 300000000]")},
      {"a point too wide", page("[0 0 14401 792]")},
      {"a fraction too tall", page("[0 0 612 14400.4]")},
      {"a fifth of a point", page("[0 0 0.2 0.2]")},
      {"short of a point high", page("[0 0 612 0.9]")},
      {"huge, cropped to Letter", page("[0 0 300000000 300000000]", {0, 0, 612, 792}), true, 612, 792},
      {"cropped to a sliver", page("[0 0 612 792]", {0, 0, 0.5, 792})},
  };
  for (const Case& c : cases) {
    const uint32_t handle = OpenString(MakeMinimalPdfPages({c.page}));
    // Any page of a document can refuse it, not only the first.
    const uint32_t second = OpenString(MakeMinimalPdfPages({MinimalPdfPage{}, c.page}));
    EXPECT_EQ(handle != 0, c.opens) << c.what;
    EXPECT_EQ(second != 0, c.opens) << c.what;
    int32_t width = -1;
    int32_t height = -1;
    // Sizes are checked only when opening was expected and succeeded; the EXPECTs above already
    // report any other mismatch.
    if (c.opens && handle != 0) {
      EXPECT_TRUE(GetPageSize(handle, 1, width, height)) << c.what;
      EXPECT_EQ(width, c.width) << c.what;
      EXPECT_EQ(height, c.height) << c.what;
    }
    ClosePDF(handle);
    ClosePDF(second);
  }
}

TEST(TamXPdf, UnchangedDocumentIsWrittenAsItWasRead) {
  const std::string pdf = MakeMinimalPdf({{612, 792}});
  const uint32_t handle = OpenString(pdf);
  ASSERT_NE(handle, 0u);
  // With no changes, GetPDFBuffer gives back the input bytes exactly.
  EXPECT_TRUE(Buffer(handle) == pdf);
  size_t size = 10;
  std::string tooSmall(10, '\0');
  // A 10-byte buffer is smaller than the document, so the copy is refused.
  EXPECT_FALSE(GetPDFBuffer(handle, tooSmall.data(), size));
  ClosePDF(handle);
  EXPECT_FALSE(GetPDFBuffer(handle, nullptr, size));
}

TEST(TamXPdf, CatalogValuesSurviveWritingAndReopening) {
  const uint32_t handle = OpenString(MakeMinimalPdf({{612, 792}}));
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(GetCatalogValue(handle, "/Ostrello", 0, nullptr), 0u);

  // The string is 33 bytes, including a zero byte, a backslash and parentheses, which must all
  // survive as a PDF string. The explicit length keeps the zero byte, which would end a C string.
  const std::string xml =
      std::string("<form ref=\"abcd1234\">\xE9\x00(\\)</form>", 33) + "\n<?ruby\nputs 1\n\n?>\n";
  ASSERT_TRUE(SetCatalogValue(handle, "/Ostrello", static_cast<uint32_t>(xml.size()), xml.data()));
  ASSERT_TRUE(SetCatalogValue(handle, "/Calibrate", 4, "true"));
  ASSERT_TRUE(SetCatalogValue(handle, "/Watermark", 5, "DRAFT"));
  // A length of 0 with null removes the key, as the reopened document confirms.
  ASSERT_TRUE(SetCatalogValue(handle, "/Watermark", 0, nullptr));
  EXPECT_EQ(Catalog(handle, "/Ostrello"), xml);
  std::string small(4, '\0');
  // A 4-byte buffer is too small, so nothing is copied and the call returns 0 rather than the
  // length needed.
  EXPECT_EQ(GetCatalogValue(handle, "/Ostrello", 4, small.data()), 0u);
  EXPECT_EQ(Catalog(handle, "/Type"), "/Catalog");  // names come back with their slash

  // Writing the document out and reopening it shows the values are stored in the document itself
  // and not only in the handle.
  const std::string written = Buffer(handle);
  ASSERT_FALSE(written.empty());
  ClosePDF(handle);
  const uint32_t reopened = OpenString(written);
  ASSERT_NE(reopened, 0u);
  EXPECT_EQ(Catalog(reopened, "/Ostrello"), xml);
  EXPECT_EQ(Catalog(reopened, "/Calibrate"), "true");
  EXPECT_EQ(GetCatalogValue(reopened, "/Watermark", 0, nullptr), 0u);
  int32_t count = 0;
  EXPECT_TRUE(GetPageCount(reopened, count));
  EXPECT_EQ(count, 1);
  ClosePDF(reopened);
}

TEST(TamXPdf, RefusesMalformedKeys) {
  const uint32_t handle = OpenString(MakeMinimalPdf({{612, 792}}));
  ASSERT_NE(handle, 0u);
  // Each key is refused by set, get and info writing alike: no leading slash, a slash alone, an
  // empty key, and a key containing a space.
  for (const char* key : {"Ostrello", "/", "", "/Two words"}) {
    EXPECT_FALSE(SetCatalogValue(handle, key, 1, "x")) << key;
    EXPECT_EQ(GetCatalogValue(handle, key, 0, nullptr), 0u) << key;
    EXPECT_FALSE(SetInfoString(handle, key, 1, "x")) << key;
  }
  EXPECT_FALSE(SetCatalogValue(handle, nullptr, 1, "x"));
  EXPECT_FALSE(SetCatalogValue(0, "/Ostrello", 1, "x"));
  ClosePDF(handle);
}

TEST(TamXPdf, NoteAnnotationIsReplacedAndRemoved) {
  const uint32_t handle = OpenString(MakeMinimalPdf({{612, 792}, {612, 792}}));
  ASSERT_NE(handle, 0u);
  // A page without a note reads as empty.
  EXPECT_EQ(Note(handle, 1), "");
  const std::string first = "Revised 2024 \xE9t\xE9 (draft)";
  ASSERT_TRUE(SetAnnotation(handle, 1, static_cast<uint32_t>(first.size()), first.data(), true));
  EXPECT_EQ(Note(handle, 1), first);
  EXPECT_EQ(Note(handle, 2), "");
  // A second SetAnnotation replaces the first note rather than adding another.
  ASSERT_TRUE(SetAnnotation(handle, 1, 6, "second", false));
  EXPECT_EQ(Note(handle, 1), "second");

  const uint32_t reopened = OpenString(Buffer(handle));
  ASSERT_NE(reopened, 0u);
  EXPECT_EQ(Note(reopened, 1), "second");
  // A length of 0 with null removes the note. Page 3 of a two-page document is refused, and so is
  // a nonzero length with null data.
  ASSERT_TRUE(SetAnnotation(reopened, 1, 0, nullptr, false));
  EXPECT_EQ(Note(reopened, 1), "");
  EXPECT_FALSE(SetAnnotation(reopened, 3, 1, "x", false));
  EXPECT_FALSE(SetAnnotation(reopened, 1, 5, nullptr, false));
  ClosePDF(reopened);
  ClosePDF(handle);
}

TEST(TamXPdf, InfoStringIsWritten) {
  const uint32_t handle = OpenString(MakeMinimalPdf({{612, 792}}));
  ASSERT_NE(handle, 0u);
  ASSERT_TRUE(SetInfoString(handle, "/OriginalFilename", 12, "abcd1234.zip"));
  const std::string written = Buffer(handle);
  // The value appears in the written bytes as a literal PDF string under its key.
  EXPECT_NE(written.find("/OriginalFilename (abcd1234.zip)"), std::string::npos);
  // A nonzero length with null data is refused.
  EXPECT_FALSE(SetInfoString(handle, "/OriginalFilename", 3, nullptr));
  ClosePDF(handle);
}

}  // namespace
}  // namespace TamXPdf
