/*
 * Checks how boxes on a form get their names, numbers and ordinals. Each case builds a fresh
 * FormDocument with Fill, which sets the page count and appends boxes made by MakeBox, then calls
 * one naming function and compares names, page lists or returned values. Names follow either an
 * old style (box7) or a new style (box3_1, page then number), and UsesNewNames decides which one a
 * form uses. CreateBox, AddPastedBox and AddCidBox choose names by that style, while
 * RenumberOrdinals and RenumberBoxes rewrite existing boxes. PageNames reads a page back in list
 * order so a case can state a whole page as one string.
 */
#include "model/box_naming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/prompter.h"

namespace quadrata {
namespace {

// A box of a form under construction: its page, kind (T text, B barcode, C company identifier) and name.
struct Named {
  // Pages count from 1, as CreateBox and AddPastedBox take them; PageNames turns one into the
  // zero-based list index.
  int32_t page;
  char kind;
  const char* name;
};

// Only the name is set here. Any kind other than 'B' or 'C' gives a text box, and the box's own
// page is left untouched.
std::unique_ptr<Field> MakeBox(char kind, const std::string& name) {
  std::unique_ptr<Field> box;
  if (kind == 'B')
    box = std::make_unique<Barcode>();
  else if (kind == 'C')
    box = std::make_unique<CID>();
  else
    box = std::make_unique<Text>();
  box->ref = name;
  return box;
}

// ASSERT_NE here returns only from Fill, not from the calling test, and the streamed name tells
// which box AppendBox refused. The default of four pages makes pages 1 to 4 valid, so page 5 or 9
// in later cases is a page the form lacks.
void Fill(FormDocument& doc, const std::vector<Named>& boxes, int32_t pages = 4) {
  doc.ResetPages(pages);
  for (const Named& b : boxes) ASSERT_NE(doc.AppendBox(b.page, MakeBox(b.kind, b.name)), nullptr) << b.name;
}

// The names of a page in list order, joined by blanks.
std::string PageNames(const FormDocument& doc, int32_t page) {
  std::string names;
  // The blank goes in only before the second and later names. One box gives "box1" and an empty
  // page gives an empty string.
  for (const auto& box : *doc.GetPageList(page - 1)) names += (names.empty() ? "" : " ") + box->ref;
  return names;
}

// newNames is the expected result of UsesNewNames, and hasBoxes is the value it must write through
// its pointer.
struct NamingCase {
  std::vector<Named> boxes;
  bool newNames;
  bool hasBoxes;
};

TEST(BoxNaming, NewNamingNeedsANewStyleTextOrBarcodeName) {
  // A single name with _ anywhere in it switches the form to new naming, so "box_" and "mybox1_2x"
  // count. The kAnchorBoxName box and company identifier boxes are ignored both for the naming and
  // for hasBoxes. A plain name like "total" sets hasBoxes without turning on new naming.
  const NamingCase cases[] = {
      {{}, false, false},
      {{{1, 'T', "box1"}, {2, 'B', "box2"}}, false, true},
      {{{3, 'T', "box3_1"}}, true, true},
      {{{2, 'B', "box2_4"}}, true, true},
      {{{1, 'T', kAnchorBoxName}, {1, 'C', "cid1_1"}},
       false,
       false},  // the counter and identifiers never count
      {{{1, 'T', kAnchorBoxName}, {1, 'T', "total"}}, false, true},
      {{{1, 'T', "mybox1_2x"}}, true, true},  // found anywhere in the name
      {{{1, 'T', "box_"}}, true, true},
  };
  for (const NamingCase& c : cases) {
    FormDocument doc;
    Fill(doc, c.boxes);
    // Starts as the opposite of the expected value, so the check below passes only if UsesNewNames
    // writes through the pointer.
    bool hasBoxes = !c.hasBoxes;
    EXPECT_EQ(UsesNewNames(doc, &hasBoxes), c.newNames) << (c.boxes.empty() ? "" : c.boxes[0].name);
    EXPECT_EQ(hasBoxes, c.hasBoxes) << (c.boxes.empty() ? "" : c.boxes[0].name);
  }
}

TEST(BoxNaming, NextNumbers) {
  struct Case {
    std::vector<Named> boxes;
    int64_t nextBox3;  // NextBoxNumber of page 3
    int64_t nextCid3;
    int64_t nextOld;
  };
  // NextBoxNumber and NextCidNumber take the largest number after the underscore and add one,
  // comparing numbers rather than text, so box3_10 beats box3_2 and gives 11. Names ending in
  // 65535 are skipped, so box3_65535 with box3_3 gives 4. NextOldNumber counts text and barcode
  // boxes on all pages: box7 gives 8, and the expected 4 for box3_1 matches taking the digits
  // right after box. The identifier box named box99 is ignored, so box12 and box30 give 31.
  const Case cases[] = {
      {{}, 1, 1, 1},
      {{{3, 'T', "box3_1"}}, 2, 1, 4},
      {{{3, 'T', "box3_2"}, {3, 'B', "box3_10"}, {2, 'T', "box2_40"}}, 11, 1, 4},  // numbers, not text order
      {{{1, 'T', kAnchorBoxName}}, 1, 1, 1},
      {{{3, 'T', "box3_65535"}, {3, 'T', "box3_3"}}, 4, 1, 4},  // 65535 is the counter's number
      {{{3, 'C', "cid3_5"}, {3, 'T', "box3_1"}, {3, 'T', "box7"}}, 2, 6, 8},
      {{{1, 'T', "box12"}, {4, 'B', "box30"}, {2, 'C', "box99"}, {1, 'T', "total"}}, 1, 1, 31},
  };
  for (const Case& c : cases) {
    FormDocument doc;
    Fill(doc, c.boxes);
    SCOPED_TRACE(c.boxes.empty() ? "empty" : c.boxes[0].name);
    EXPECT_EQ(NextBoxNumber(doc, 3), c.nextBox3);
    EXPECT_EQ(NextCidNumber(doc, 3), c.nextCid3);
    EXPECT_EQ(NextOldNumber(doc), c.nextOld);
  }
}

TEST(BoxNaming, CreatedBoxesAreNamedByTheFormsNaming) {
  struct Case {
    std::vector<Named> boxes;
    std::vector<int32_t> pages;  // one box created on each, in turn
    const char* names;           // the names they get
  };
  // In old naming the page plays no part: an empty form gives box1, box2 and box3 for pages 2, 1
  // and 4. In new naming each page counts on its own, so page 1 starts at box1_1 while page 3 goes
  // on from box3_1. A name already held is passed over: box3_2 is held by the box on page 4, so
  // box3_3 is used. Likewise the identifier box box6 is not counted but still blocks that name, so
  // the result is box7.
  const Case cases[] = {
      {{}, {2, 1, 4}, "box1 box2 box3"},
      {{{1, 'T', kAnchorBoxName}, {1, 'C', "cid1_1"}}, {1}, "box1"},
      {{{3, 'T', "box3_1"}}, {3, 3, 1}, "box3_2 box3_3 box1_1"},
      {{{1, 'T', "box1_3"}, {1, 'T', kAnchorBoxName}}, {1}, "box1_4"},
      {{{3, 'T', "box3_1"}, {4, 'T', "box3_2"}}, {3}, "box3_3"},  // a taken name is passed over
      {{{1, 'T', "box5"}, {2, 'C', "box6"}}, {1}, "box7"},
  };
  for (const Case& c : cases) {
    FormDocument doc;
    Fill(doc, c.boxes);
    std::string names;
    for (int32_t page : c.pages) {
      // The two points are the press and release positions, and equal points stand for a plain
      // click.
      Field* box = CreateBox(doc, page, {100, 100}, {100, 100}, kNewLeftText);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->page, page);
      // FindBox on the new name must return this very box, so the name is registered with the form
      // and not only set on the box.
      EXPECT_EQ(doc.FindBox(box->ref), box);
      names += (names.empty() ? "" : " ") + box->ref;
    }
    EXPECT_EQ(names, c.names);
  }
}

TEST(BoxNaming, CreatedTextBoxIsOneLineHighAndAtLeast72Wide) {
  struct Case {
    BoxPoint anchor;
    BoxPoint last;
    int32_t fontSize;
    Rect rect;
  };
  // Height is ten times the font size, measured up from the lower of the two y values whatever the
  // drag direction, so font 9 from y 500 gives top 590. Width follows the drag but is raised to at
  // least 72, growing away from the anchor. A drag left from x 300 to 250 becomes 228 to 300, a
  // drag right to 371 becomes 300 to 372, and a click at x 500 becomes 500 to 572.
  const Case cases[] = {
      {{500, 300}, {500, 300}, 10, {500, 400, 572, 300}},  // a plain click
      {{500, 300}, {500, 300}, 12, {500, 420, 572, 300}},
      {{100, 500}, {300, 450}, 10, {100, 550, 300, 450}},  // dragged down: grows from the bottom
      {{100, 450}, {300, 500}, 10, {100, 550, 300, 450}},  // dragged up: from the top
      {{300, 500}, {250, 480}, 10, {228, 580, 300, 480}},  // narrow to the left
      {{300, 500}, {371, 480}, 10, {300, 580, 372, 480}},  // 71 wide
      {{300, 500}, {372, 480}, 10, {300, 580, 372, 480}},  // 72 wide
      {{300, 500}, {500, 800}, 9, {300, 590, 500, 500}},
  };
  for (const Case& c : cases) {
    FormDocument doc;
    doc.ResetPages(1);
    NewBoxFont font;
    font.fontSize = c.fontSize;
    Field* box = CreateBox(doc, 1, c.anchor, c.last, kNewLeftText, font);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->rect, c.rect) << c.anchor.x << "," << c.anchor.y << " to " << c.last.x << "," << c.last.y;
    EXPECT_EQ(AsText(box)->fontSize, c.fontSize);
  }
}

TEST(BoxNaming, KindCodesChooseClassAndType) {
  struct Case {
    int32_t code;
    uint32_t kind;
    int32_t type;  // justification or barcode type
    bool plainNumbers;
  };
  // Codes 0 to 4 make text boxes whose justification equals the code, and codes 5 to 8 make
  // barcodes. Justifications 0 and 2 get commas and parenthesised negatives turned off and locked.
  // The other justifications get both turned on and left unlocked.
  const Case cases[] = {
      {0, kKindText, 0, true},           {1, kKindText, 1, false},
      {2, kKindText, 2, true},           {3, kKindText, 3, false},
      {4, kKindText, 4, false},          {5, kKindBarcode, kCode39, false},
      {6, kKindBarcode, kPdf417, false}, {7, kKindBarcode, kInt2of5, false},
      {8, kKindBarcode, kQrCode, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    FormDocument doc;
    doc.ResetPages(1);
    Field* box = CreateBox(doc, 1, {100, 400}, {300, 200}, c.code);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->kind, c.kind);
    if (const Text* text = AsText(box)) {
      EXPECT_EQ(text->justification, c.type);
      EXPECT_EQ(text->fontName, "Courier New");
      EXPECT_EQ(text->insertCommas, !c.plainNumbers);
      EXPECT_EQ(text->commasLocked, c.plainNumbers);
      EXPECT_EQ(text->negativesInParenthesis, !c.plainNumbers);
      EXPECT_EQ(text->negativesLocked, c.plainNumbers);
    } else {
      EXPECT_EQ(AsBarcode(box)->barcodeType, c.type);
      EXPECT_EQ(box->rect, (Rect{100, 400, 300, 200})) << "barcodes keep the dragged rectangle";
    }
  }
  FormDocument doc;
  doc.ResetPages(1);
  // Codes outside 0 to 8, and a page past the single page, return nullptr. The empty Names() shows
  // that none of these failed calls left a box behind.
  for (int32_t code : {9, 10, -1})
    EXPECT_EQ(CreateBox(doc, 1, {100, 400}, {300, 200}, code), nullptr) << code;
  EXPECT_EQ(CreateBox(doc, 2, {100, 400}, {300, 200}, kNewLeftText), nullptr) << "no such page";
  EXPECT_TRUE(doc.Names().empty());
}

TEST(BoxNaming, NewBoxFollowsTheOrdinalOfThePagesLastBox) {
  FormDocument doc;
  Fill(doc, {{1, 'T', "box1"}, {1, 'T', "box2"}, {1, 'T', "box3"}});
  doc.RemoveBox(doc.FindBox("box1"));
  // After box1 is removed, box2 and box3 keep ordinals 1 and 2, so the new box gets 3: one past
  // the last box, not the list size of 2. An empty page starts at 0.
  EXPECT_EQ(CreateBox(doc, 1, {0, 0}, {0, 0}, kNewLeftText)->orderIndex, 3);
  EXPECT_EQ(CreateBox(doc, 2, {0, 0}, {0, 0}, kNewLeftText)->orderIndex, 0);
}

TEST(BoxNaming, DefaultFontFromAPlatformFont) {
  struct Case {
    int32_t height;
    int32_t weight;
    int32_t size;
    bool bold;
  };
  // The size is |height| × 72 / 96, rounded away from zero: 13 gives 9.75 and so 10, while 2 gives
  // 1.5 and so 2. Weights of 700 and above are bold, so 699 is not.
  const Case cases[] = {
      {-13, 400, 10, false},  // 9.75 points
      {-12, 700, 9, true},
      {-2, 699, 2, false},  // 1.5 rounds away from zero
      {-16, 900, 12, true},
  };
  for (const Case& c : cases) {
    // The two true flags come back as italic and fontLocked, which are checked together below.
    const NewBoxFont font = NewBoxFontFrom("Arial", c.height, c.weight, true, true, 96);
    EXPECT_EQ(font.fontSize, c.size) << c.height;
    EXPECT_EQ(font.bold, c.bold) << c.weight;
    EXPECT_EQ(font.fontName, "Arial");
    EXPECT_TRUE(font.italic && font.fontLocked);
  }
}

TEST(BoxNaming, PastedBoxes) {
  struct Case {
    const char* what;
    std::vector<Named> boxes;
    char kind;
    const char* name;
    int32_t ownPage;
    int32_t currentPage;
    bool keepPage;
    bool keepNumber;
    const char* added;  // the name it is added under; nullptr when refused
    bool mixing;        // refused with the mixing message
  };
  // A name whose style differs from the form's is refused with the mixing message: a new name into
  // box1/box2, or into a new-style form any name without _, even "total". Unless keepPage is set,
  // the box lands on the current page and a new name is rebuilt for it, so box2_5 pasted on page 3
  // becomes box3_5, or box3_1 when renumbered. A kept number that is taken moves on: box1_1
  // becomes box3_2, cid2_3 becomes cid4_4, and an old box1 becomes box3. Other names are kept as
  // they are, and are refused silently when taken.
  const Case cases[] = {
      {"new name into old naming",
       {{1, 'T', "box1"}, {1, 'T', "box2"}},
       'T',
       "box2_5",
       1,
       1,
       false,
       false,
       nullptr,
       true},
      {"old name into new naming", {{1, 'T', "box1_1"}}, 'B', "box7", 1, 1, false, true, nullptr, true},
      {"any name without _ into new naming",
       {{1, 'T', "box1_1"}},
       'T',
       "total",
       1,
       1,
       false,
       true,
       nullptr,
       true},
      {"old name, no text boxes", {{1, 'C', "cid1_1"}}, 'T', "box7", 1, 1, false, true, "box7", false},
      {"new name, empty form", {}, 'T', "box2_5", 2, 3, false, true, "box3_5", false},
      {"new name, empty form, renumbered", {}, 'T', "box2_5", 2, 3, false, false, "box3_1", false},
      {"kept old number taken",
       {{1, 'T', "box1"}, {1, 'T', "box2"}},
       'T',
       "box1",
       1,
       1,
       false,
       true,
       "box3",
       false},
      {"kept old number free",
       {{1, 'T', "box1"}, {1, 'T', "box2"}},
       'T',
       "box9",
       1,
       2,
       false,
       true,
       "box9",
       false},
      {"old number renumbered",
       {{1, 'T', "box1"}, {1, 'T', "box2"}},
       'B',
       "box9",
       1,
       1,
       false,
       false,
       "box3",
       false},
      {"kept new number taken", {{3, 'T', "box3_1"}}, 'T', "box1_1", 1, 3, false, true, "box3_2", false},
      {"identifier, kept number", {{4, 'T', "box4_1"}}, 'C', "cid2_3", 2, 4, false, true, "cid4_3", false},
      {"identifier, renumbered", {{4, 'T', "box4_1"}}, 'C', "cid2_3", 2, 4, false, false, "cid4_1", false},
      {"identifier, kept number taken",
       {{4, 'C', "cid4_3"}},
       'C',
       "cid2_3",
       2,
       4,
       false,
       true,
       "cid4_4",
       false},
      {"other name", {{1, 'T', "box1"}}, 'T', "total", 1, 1, false, true, "total", false},
      {"other name taken", {{1, 'T', "total"}}, 'T', "total", 1, 1, false, true, nullptr, false},
      {"own page", {{1, 'T', "box1_1"}}, 'T', "box2_7", 2, 1, true, true, "box2_7", false},
      {"own page missing", {{1, 'T', "box1_1"}}, 'T', "box9_7", 9, 1, true, true, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FormDocument doc;
    Fill(doc, c.boxes);
    RecordingPrompter prompter;
    // Installs the recording prompter for this case only, so any message AddPastedBox shows lands
    // in prompter.messages for the checks below.
    ScopedPrompter installed(&prompter);
    std::unique_ptr<Field> box = MakeBox(c.kind, c.name);
    // This is the box's own page. It is used only when keepPage is set, and page 9 is past the
    // form's four pages.
    box->page = c.ownPage;
    Field* added = AddPastedBox(doc, c.currentPage, std::move(box), c.keepPage, c.keepNumber);
    if (c.added) {
      ASSERT_NE(added, nullptr);
      EXPECT_EQ(added->ref, c.added);
      EXPECT_EQ(doc.FindBox(c.added), added);
      // A pasted box is appended at the end of its page's list.
      EXPECT_EQ(doc.GetPageList(added->page - 1)->back().get(), added);
    } else {
      EXPECT_EQ(added, nullptr);
      // A refused box adds no name to the form.
      EXPECT_EQ(doc.Names().size(), c.boxes.size());
    }
    if (c.mixing) {
      ASSERT_EQ(prompter.messages.size(), 1u);
      EXPECT_EQ(prompter.messages[0].text, "You cannot mix old box names with new box names.");
      EXPECT_EQ(prompter.messages[0].caption, "Error");
    } else {
      EXPECT_TRUE(prompter.messages.empty());
    }
  }
}

TEST(BoxNaming, CompanyIdentifierBoxesAreNumberedApartFromTextBoxes) {
  FormDocument doc;
  Fill(doc, {{4, 'T', "box4_1"}});
  doc.pageWidth = 6120;
  doc.pageHeight = 7920;
  CID values;
  // This rectangle runs past the 6120 by 7920 page on the right and the top. AddCidBox moves it
  // left by 380 and down by 80 so it ends at the page edges, keeping its 500 by 100 size.
  values.rect = {6000, 8000, 6500, 7900};
  values.data = "12-3456789";
  values.cidRef = "cid";
  values.fontName = "Arial";
  values.fontSize = 8;
  values.rotate = 90;
  Field* first = AddCidBox(doc, 4, values);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->ref, "cid4_1");
  EXPECT_EQ(first->rect, (Rect{5620, 7920, 6120, 7820})) << "shifted back onto the page";
  const CID* cid = AsCid(first);
  EXPECT_EQ(cid->data, "12-3456789");
  EXPECT_EQ(cid->cidRef, "cid");
  EXPECT_EQ(cid->fontSize, 8);
  EXPECT_EQ(cid->rotate, 90);
  // Identifier boxes and text boxes on page 4 count separately. Two identifiers take cid4_1 and
  // cid4_2, while the next text box still gets box4_2 after box4_1, and each box is appended to
  // the page list in turn.
  EXPECT_EQ(AddCidBox(doc, 4, values)->ref, "cid4_2");
  EXPECT_EQ(CreateBox(doc, 4, {0, 0}, {0, 0}, kNewLeftText)->ref, "box4_2");
  EXPECT_EQ(PageNames(doc, 4), "box4_1 cid4_1 cid4_2 box4_2");
  // Page 5 is past the four pages Fill set up.
  EXPECT_EQ(AddCidBox(doc, 5, values), nullptr);
}

TEST(BoxNaming, RenumberOrdinalsFollowsTheLists) {
  FormDocument doc;
  Fill(doc, {{1, 'T', "a"}, {1, 'T', "b"}, {1, 'T', "c"}, {2, 'T', "d"}, {2, 'T', "e"}});
  doc.RemoveBox(doc.FindBox("a"));
  doc.RemoveBox(doc.FindBox("d"));
  // With a and d gone, b, c and e still hold ordinals 1, 2 and 1. Renumbering sets them to their
  // list positions 0, 1 and 0 and returns 3, the count of boxes changed, without touching names. A
  // second run finds nothing to change.
  EXPECT_EQ(RenumberOrdinals(doc), 3);
  EXPECT_EQ(doc.FindBox("b")->orderIndex, 0);
  EXPECT_EQ(doc.FindBox("c")->orderIndex, 1);
  EXPECT_EQ(doc.FindBox("e")->orderIndex, 0);
  EXPECT_EQ(doc.FindBox("b")->ref, "b");
  EXPECT_EQ(RenumberOrdinals(doc), 0);
}

TEST(BoxNaming, RenumberBoxes) {
  struct Case {
    const char* what;
    std::vector<Named> boxes;
    int32_t page;
    bool allPages;
    std::vector<const char*> pages;  // names of pages 1-3 afterwards
    BoxRenames renames;
  };
  // Text and barcode boxes get numbers in page and list order, while names such as total, x3 or
  // box1_x, the kAnchorBoxName box and identifier boxes are left alone; identifier boxes are
  // numbered per page on their own. Renames may swap names or chain them, as box4 goes to box1
  // while box1 moves to box2. For one page in old naming, the page's own numbers 7, 3 and 12 are
  // sorted and handed out in list order, so box7 and box3 swap and box12 stays. In the last case
  // box2_1 is held by an identifier box left alone, so box2_9 becomes box2_2.
  const Case cases[] = {
      {"old naming, all pages",
       {{1, 'T', "box5"}, {1, 'T', "total"}, {1, 'B', "box2"}, {2, 'T', "box9"}, {2, 'C', "cid2_4"}},
       1,
       true,
       {"box1 total box2", "box3 cid2_1", ""},
       {{"box5", "box1"}, {"box9", "box3"}, {"cid2_4", "cid2_1"}}},
      {"names taking each other's",
       {{1, 'T', "box2"}, {1, 'T', "box1"}, {2, 'T', "box3"}},
       1,
       true,
       {"box1 box2", "box3", ""},
       {{"box2", "box1"}, {"box1", "box2"}}},
      {"each target held by the next box",
       {{1, 'T', "box4"}, {1, 'T', "box1"}, {1, 'T', "box2"}},
       1,
       true,
       {"box1 box2 box3", "", ""},
       {{"box4", "box1"}, {"box1", "box2"}, {"box2", "box3"}}},
      {"old naming, this page keeps its numbers",
       {{1, 'T', "box1"}, {1, 'T', "box2"}, {2, 'T', "box7"}, {2, 'T', "box3"}, {2, 'T', "box12"}},
       2,
       false,
       {"box1 box2", "box3 box7 box12", ""},
       {{"box7", "box3"}, {"box3", "box7"}}},
      {"new naming, this page",
       {{1, 'T', "box1_4"},
        {1, 'T', kAnchorBoxName},
        {3, 'T', "box3_4"},
        {3, 'B', "box3_2"},
        {3, 'T', "x3"},
        {3, 'C', "cid3_9"},
        {3, 'C', "cid3_1"}},
       3,
       false,
       {"box1_4 box1_65535", "", "box3_1 box3_2 x3 cid3_1 cid3_2"},
       {{"box3_4", "box3_1"}, {"box3_2", "box3_2"}, {"cid3_9", "cid3_1"}, {"cid3_1", "cid3_2"}}},
      {"new naming, all pages; a name held by a box left alone is skipped",
       {{1, 'T', "box1_4"},
        {1, 'T', kAnchorBoxName},
        {1, 'T', "box1_x"},
        {2, 'T', "box2_9"},
        {2, 'C', "box2_1"}},
       1,
       true,
       {"box1_1 box1_65535 box1_x", "box2_2 box2_1", ""},
       {{"box1_4", "box1_1"}, {"box2_9", "box2_2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FormDocument doc;
    Fill(doc, c.boxes);
    BoxRenames expected = c.renames;
    // Entries that keep their name, such as box3_2 to box3_2, are listed for clarity but dropped
    // here, because RenumberBoxes reports only real changes.
    std::erase_if(expected, [](const auto& rename) { return rename.first == rename.second; });
    EXPECT_EQ(RenumberBoxes(doc, c.page, c.allPages), expected);
    for (int32_t page = 1; page <= 3; ++page) EXPECT_EQ(PageNames(doc, page), c.pages[page - 1]) << page;
    // Renaming neither adds a box nor drops one.
    EXPECT_EQ(doc.Names().size(), c.boxes.size());
    // Each new name must look up a box that carries it, so the form's name index follows the
    // renames.
    for (const auto& [from, to] : expected) EXPECT_EQ(doc.FindBox(to)->ref, to);
    // The form is marked changed exactly when some box was renamed.
    EXPECT_EQ(doc.IsDirty(), !expected.empty());
  }
}

}  // namespace
}  // namespace quadrata
