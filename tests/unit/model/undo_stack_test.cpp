#include "model/undo_stack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/box_naming.h"
#include "support/full_boxes.h"

namespace quadrata {
namespace {

// Every member differs from its default, so a copy that drops one is caught.
std::unique_ptr<Field> RichText(const std::string& name, int32_t x) {
  auto t = test::TextWithEveryMemberSet();
  t->ref = name;
  t->rect = {x, 700, x + 300, 600};
  t->data = "value of " + name;
  t->origRef = "old_" + name;
  t->textAlignMark = 1;
  return t;
}

std::unique_ptr<Field> RichBarcode(const std::string& name) {
  auto b = std::make_unique<Barcode>();
  b->ref = name;
  b->rect = {100, 300, 400, 100};
  b->barcodeType = kQrCode;
  b->rotate = 90;
  b->eccLevel = 2;
  b->quietZone = 0;
  return b;
}

std::unique_ptr<Field> RichCid(const std::string& name) {
  auto c = std::make_unique<CID>();
  c->ref = name;
  c->rect = {50, 900, 500, 800};
  c->data = "12-3456789";
  c->visible = false;
  c->rotate = 270;
  c->cidRef = "cid_ver";
  c->justification = 2;
  c->fontName = "OCR A Extended";
  c->fontSize = 8;
  c->bold = true;
  return c;
}

// Three pages: page 1 box1_1 (text), box1_2 (barcode), box1_3 (text); page 2 cid2_1, box2_1; page 3 empty.
void Fill(FormDocument& doc) {
  doc.ResetPages(3);
  doc.AppendBox(1, RichText("box1_1", 100));
  doc.AppendBox(1, RichBarcode("box1_2"));
  doc.AppendBox(1, RichText("box1_3", 1000));
  doc.AppendBox(2, RichCid("cid2_1"));
  doc.AppendBox(2, RichText("box2_1", 400));
}

Field* At(FormDocument& doc, int32_t page, size_t position) {
  return (*doc.GetPageList(page - 1))[position].get();
}

using FormCopy = std::vector<std::unique_ptr<Field>>;

FormCopy CopyOf(const FormDocument& doc) {
  FormCopy copy;
  for (int32_t index = 0; index < doc.PageCount(); ++index)
    for (const auto& box : *doc.GetPageList(index)) copy.push_back(box->Clone());
  return copy;
}

std::string Describe(const Field& box) {
  const Rect r = box.rect;
  return box.ref + " page " + std::to_string(box.page) + " ordinal " + std::to_string(box.orderIndex) +
         " rect " + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// Every member of every box, in page and list order, and a name index in step with the lists.
void ExpectForm(const FormDocument& doc, const FormCopy& expected, const std::string& when) {
  SCOPED_TRACE(when);
  const FormCopy actual = CopyOf(doc);
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i)
    EXPECT_TRUE(SameBox(*actual[i], *expected[i]))
        << Describe(*actual[i]) << " vs " << Describe(*expected[i]);
  EXPECT_EQ(doc.Names().size(), actual.size());
  for (int32_t index = 0; index < doc.PageCount(); ++index)
    for (const auto& box : *doc.GetPageList(index)) EXPECT_EQ(doc.FindBox(box->ref), box.get()) << box->ref;
}

struct EditCase {
  const char* what;
  std::function<void(FormDocument&, UndoStack&)> edit;  // records itself as the tools do
};

const EditCase kEdits[] = {
    {"cut boxes of two pages",
     [](FormDocument& doc, UndoStack& undo) {
       std::vector<Field*> boxes{At(doc, 1, 1), At(doc, 2, 0), At(doc, 1, 0)};
       ASSERT_TRUE(undo.Push(doc, kUndoDeleted, boxes));
       for (Field* box : boxes) doc.RemoveBox(box);
     }},
    {"moved",
     [](FormDocument& doc, UndoStack& undo) {
       std::vector<Field*> boxes{At(doc, 1, 0), At(doc, 1, 2)};
       ASSERT_TRUE(undo.Push(doc, kUndoMoved, boxes));
       for (Field* box : boxes)
         doc.SetBoxRect(
             box, {box->rect.left + 50, box->rect.top - 20, box->rect.right + 50, box->rect.bottom - 20});
     }},
    {"resized",
     [](FormDocument& doc, UndoStack& undo) {
       Field* box = At(doc, 1, 1);
       ASSERT_TRUE(undo.Push(doc, kUndoResized, {box}));
       doc.SetBoxRect(box, {100, 500, 600, 100});
     }},
    {"created",
     [](FormDocument& doc, UndoStack& undo) {
       Field* box = CreateBox(doc, 3, {100, 100}, {100, 100}, kNewRightText);
       ASSERT_NE(box, nullptr);
       ASSERT_TRUE(undo.Push(doc, kUndoCreated, {box}));
     }},
    {"pasted keeping numbers",
     [](FormDocument& doc, UndoStack& undo) {
       Field* first = AddPastedBox(doc, 2, RichText("box1_9", 10), false, true);
       Field* second = AddPastedBox(doc, 2, RichBarcode("box1_8"), false, true);
       ASSERT_TRUE(first && second);
       ASSERT_TRUE(undo.Push(doc, kUndoPastedKeepingNumbers, {first, second}));
     }},
    {"properties changed, name included",
     [](FormDocument& doc, UndoStack& undo) {
       Field* box = At(doc, 1, 2);
       ASSERT_TRUE(undo.Push(doc, kUndoPropertiesChanged, {box}));
       std::unique_ptr<Field> edited = box->Clone();
       edited->ref = "total";
       Text* text = AsText(edited.get());
       text->fontName = "Courier New";
       text->multiline = false;
       text->required = false;
       ASSERT_NE(doc.ReplaceBox(box, std::move(edited)), nullptr);
     }},
};

TEST(UndoStack, UndoBringsBackTheBoxesAndRedoTheEdit) {
  for (const EditCase& c : kEdits) {
    SCOPED_TRACE(c.what);
    FormDocument doc;
    Fill(doc);
    UndoStack undo;
    const FormCopy before = CopyOf(doc);
    c.edit(doc, undo);
    const FormCopy after = CopyOf(doc);
    EXPECT_TRUE(doc.IsDirty());

    ASSERT_TRUE(undo.Undo(doc));
    ExpectForm(doc, before, "undone");
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(doc.IsDirty()) << "back where the form was opened";

    ASSERT_TRUE(undo.Redo(doc));
    ExpectForm(doc, after, "redone");
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_TRUE(doc.IsDirty());

    ASSERT_TRUE(undo.Undo(doc));
    ExpectForm(doc, before, "undone again");
  }
}

TEST(UndoStack, DeletionsUndoneInTurnRestoreTheListOrder) {
  // After the first cut the remaining ordinals have a gap (box1_2 keeps 1, box1_3 keeps 2); putting
  // box1_2 back "before the box that now has ordinal 1" would find none and append it after box1_3.
  FormDocument doc;
  Fill(doc);
  UndoStack undo;
  const FormCopy before = CopyOf(doc);
  for (int cut = 0; cut < 2; ++cut) {
    Field* first = At(doc, 1, 0);
    ASSERT_TRUE(undo.Push(doc, kUndoDeleted, {first}));
    doc.RemoveBox(first);
  }
  ASSERT_EQ(doc.GetPageList(0)->size(), 1u);
  EXPECT_EQ(At(doc, 1, 0)->orderIndex, 2);
  ASSERT_TRUE(undo.Undo(doc));
  ASSERT_TRUE(undo.Undo(doc));
  ExpectForm(doc, before, "both cuts undone");
}

TEST(UndoStack, UndoRenumbersOrdinals) {
  FormDocument doc;
  Fill(doc);
  UndoStack undo;
  doc.RemoveBox(At(doc, 1, 0));  // an edit nobody recorded leaves ordinals 1 and 2
  Field* moved = At(doc, 1, 1);
  ASSERT_TRUE(undo.Push(doc, kUndoMoved, {moved}));
  doc.SetBoxRect(moved, {0, 10, 10, 0});
  ASSERT_TRUE(undo.Undo(doc));
  EXPECT_EQ(At(doc, 1, 0)->orderIndex, 0);
  EXPECT_EQ(At(doc, 1, 1)->orderIndex, 1);
  EXPECT_EQ(At(doc, 1, 1)->rect, (Rect{1000, 700, 1300, 600}));
}

TEST(UndoStack, UndoesInReverseOrderAndANewEditForgetsTheRedoSide) {
  FormDocument doc;
  Fill(doc);
  UndoStack undo;
  const FormCopy start = CopyOf(doc);
  Field* box = At(doc, 2, 1);
  ASSERT_TRUE(undo.Push(doc, kUndoMoved, {box}));
  doc.SetBoxRect(box, {1, 2, 3, 0});
  const FormCopy moved = CopyOf(doc);
  ASSERT_TRUE(undo.Push(doc, kUndoDeleted, {box}));
  doc.RemoveBox(box);

  ASSERT_TRUE(undo.Undo(doc));
  ExpectForm(doc, moved, "deletion undone");
  ASSERT_TRUE(undo.Undo(doc));
  ExpectForm(doc, start, "move undone");
  EXPECT_FALSE(undo.Undo(doc));
  ASSERT_TRUE(undo.Redo(doc));
  ExpectForm(doc, moved, "move redone");
  EXPECT_TRUE(undo.CanRedo());

  ASSERT_TRUE(undo.Push(doc, kUndoResized, {At(doc, 1, 0)}));
  EXPECT_FALSE(undo.CanRedo());
  EXPECT_FALSE(undo.Redo(doc));
  ExpectForm(doc, moved, "nothing redone");
}

TEST(UndoStack, RecordsNothingWithoutAKnownActionOrABoxOfTheForm) {
  FormDocument doc;
  Fill(doc);
  UndoStack undo;
  Text stray;
  stray.ref = "box1_1";
  stray.page = 1;
  EXPECT_FALSE(undo.Push(doc, 1, {At(doc, 1, 0)}));
  EXPECT_FALSE(undo.Push(doc, 7, {At(doc, 1, 0)}));
  EXPECT_FALSE(undo.Push(doc, kUndoMoved, {&stray}));
  EXPECT_FALSE(undo.Push(doc, kUndoMoved, {}));
  EXPECT_FALSE(undo.CanUndo());
  EXPECT_FALSE(doc.IsDirty());
}

// A sequence of steps and whether the form counts as modified after each: E an edit, S a save,
// U undo, R redo, C clearing for a form as its file holds it, X clearing after an unrecorded change.
struct SavePointCase {
  const char* steps;
  const char* modified;
};

const SavePointCase kSavePointCases[] = {
    {"EEUU", "1110"},          // never saved: the empty stack is the form as opened
    {"ESEUURU", "1010101"},    // back to the save point, past it, forward to it again
    {"ESEUUEUR", "10101111"},  // a new edit after undoing past the save point loses it for good,
                               // even with the stack empty again
    {"ESUE", "1011"},          // the save point is the position, not an empty stack
    {"ESCEU", "10010"},        // a form opened afresh
    {"EXEU", "1111"},          // cleared after a change the stack cannot undo
};

TEST(UndoStack, TheFormIsUnmodifiedExactlyAtTheSavePoint) {
  for (const SavePointCase& c : kSavePointCases) {
    SCOPED_TRACE(c.steps);
    FormDocument doc;
    Fill(doc);
    UndoStack undo;
    int32_t shift = 0;
    std::string modified;
    for (const char* step = c.steps; *step; ++step) {
      switch (*step) {
        case 'E': {
          Field* box = At(doc, 1, 0);
          undo.Push(doc, kUndoMoved, {box});
          ++shift;
          doc.SetBoxRect(box, {shift, shift + 10, shift + 10, shift});
          break;
        }
        case 'S':
          doc.MarkSaved();
          undo.MarkSaved();
          break;
        case 'U':
          undo.Undo(doc);
          break;
        case 'R':
          undo.Redo(doc);
          break;
        case 'C':
          undo.Clear();
          break;
        case 'X':
          undo.Clear(false);
          break;
      }
      modified += doc.IsDirty() ? '1' : '0';
    }
    EXPECT_EQ(modified, c.modified);
  }
}

}  // namespace
}  // namespace quadrata
