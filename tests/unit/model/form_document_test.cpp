/*
 * Exercises FormDocument: page lists addressed by zero-based index while boxes are added by
 * one-based page number, a name index spanning the whole form, the anchor box kept in step with
 * CID boxes, observer notifications, replacing a box in place, clearing, and release of the PDF
 * handle and work files. NamedText and NamedCid build the named boxes AppendBox needs.
 * RecordingObserver turns each notification into a string so a test can compare the whole
 * sequence. CountingEngine records which PDF handles were closed.
 */
#include "model/form_document.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace quadrata {
namespace {

std::unique_ptr<Text> NamedText(const std::string& name) {
  auto t = std::make_unique<Text>();
  t->ref = name;
  return t;
}

std::unique_ptr<CID> NamedCid(const std::string& name) {
  auto c = std::make_unique<CID>();
  c->ref = name;
  return c;
}

TEST(FormDocument, PageListsAreBoundedByThePageCount) {
  FormDocument doc;
  doc.ResetPages(3);
  EXPECT_NE(doc.GetPageList(0), nullptr);
  EXPECT_NE(doc.GetPageList(2), nullptr);
  // Three pages give indices 0 to 2; index 3 and negative indices return null rather than a list.
  EXPECT_EQ(doc.GetPageList(3), nullptr);
  EXPECT_EQ(doc.GetPageList(-1), nullptr);
}

TEST(FormDocument, AppendSetsOrderAndPageAndKeepsNamesUnique) {
  FormDocument doc;
  doc.ResetPages(2);
  Field* a = doc.AppendBox(2, NamedText("box2_1"));
  Field* b = doc.AppendBox(2, NamedText("box2_2"));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->page, 2);
  // orderIndex is the list length when the box is added, so the second box on a page gets 1.
  EXPECT_EQ(b->orderIndex, 1);
  EXPECT_EQ(doc.FindBox("box2_2"), b);
  // The name index spans all pages, so box2_1 is refused on page 1 too.
  EXPECT_EQ(doc.AppendBox(1, NamedText("box2_1")), nullptr) << "a name is held by one box only";
  EXPECT_EQ(doc.AppendBox(3, NamedText("box3_1")), nullptr) << "no such page";
  EXPECT_EQ(doc.AppendBox(1, NamedText("")), nullptr) << "unnamed boxes never enter a form";
  EXPECT_EQ(doc.Names().size(), 2u);
}

TEST(FormDocument, RemovedBoxLeavesListAndIndexWithoutRenumbering) {
  FormDocument doc;
  doc.ResetPages(1);
  Field* a = doc.AppendBox(1, NamedText("box1_1"));
  doc.AppendBox(1, NamedText("box1_2"));
  // RemoveBox hands ownership of the same object back to the caller.
  std::unique_ptr<Field> removed = doc.RemoveBox(a);
  ASSERT_EQ(removed.get(), a);
  EXPECT_EQ(doc.FindBox("box1_1"), nullptr);
  EXPECT_EQ(doc.GetPageList(0)->size(), 1u);
  EXPECT_EQ(doc.FindBox("box1_2")->orderIndex, 1);
  // box1_2, now first, kept ordinal 1, and the new box takes the list length, 1 again, so two
  // boxes share ordinal 1.
  EXPECT_EQ(doc.AppendBox(1, NamedText("box1_3"))->orderIndex, 1) << "order is the list length";
}

// While any CID box exists, ApplyAnchorRule adds a hidden text box named kAnchorBoxName with data
// "0" at the end of page 1 and returns true. It returns false when nothing changes. Once the CID
// boxes are gone it removes the anchor and clears cidCheckSetting.
TEST(FormDocument, AnchorBoxFollowsTheCompanyIdentifierBoxes) {
  FormDocument doc;
  doc.ResetPages(2);
  doc.AppendBox(1, NamedText("box1_1"));
  Field* cid = doc.AppendBox(2, NamedCid("cid2_1"));
  doc.cidCheckSetting = "$MAX_CID_CHECK = 1";
  EXPECT_TRUE(doc.HasCidBoxes());
  EXPECT_TRUE(doc.ApplyAnchorRule());
  Field* anchor = doc.FindBox(kAnchorBoxName);
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(doc.GetPageList(0)->back().get(), anchor);
  EXPECT_EQ(anchor->page, 1);
  EXPECT_EQ(anchor->orderIndex, 1);
  EXPECT_EQ(anchor->data, "0");
  EXPECT_FALSE(AsText(anchor)->visible);
  EXPECT_FALSE(doc.ApplyAnchorRule()) << "already in place";

  doc.RemoveBox(cid);
  EXPECT_FALSE(doc.HasCidBoxes());
  EXPECT_TRUE(doc.ApplyAnchorRule());
  EXPECT_EQ(doc.FindBox(kAnchorBoxName), nullptr);
  EXPECT_EQ(doc.GetPageList(0)->size(), 1u);
  EXPECT_TRUE(doc.cidCheckSetting.empty());
}

// After the removal box1_2 keeps ordinal 1 and cid1_1 is also given 1, so the page holds 1 and 1;
// the anchor then gets 2.
TEST(FormDocument, AnchorOrderFollowsTheLastBoxNotTheListLength) {
  FormDocument doc;
  doc.ResetPages(1);
  Field* first = doc.AppendBox(1, NamedText("box1_1"));
  doc.AppendBox(1, NamedText("box1_2"));
  doc.RemoveBox(first);
  doc.AppendBox(1, NamedCid("cid1_1"));  // orderIndex 1, the list length at the time
  ASSERT_TRUE(doc.ApplyAnchorRule());
  EXPECT_EQ(doc.FindBox(kAnchorBoxName)->orderIndex, 2);
}

// Writes down every call, so a test can say exactly what a view would have been told.
class RecordingObserver : public FormObserver {
 public:
  void BoxAdded(const Field& box) override { calls.push_back("added " + box.ref); }
  void BoxRemoved(int32_t page, const std::string& name) override {
    calls.push_back("removed " + name + " p" + std::to_string(page));
  }
  void BoxChanged(const Field& box, BoxChange what) override {
    // Indexed by the BoxChange value, so the order of these names must match the order of that
    // enum.
    static const char* const kWhat[] = {"geometry", "data", "properties", "name"};
    calls.push_back(std::string(kWhat[static_cast<int>(what)]) + " " + box.ref);
  }
  // Kept apart from calls and only compared by address, since the box it names has left the form.
  void BoxGone(const Field* former) override { gone.push_back(former); }
  void ScriptsChanged() override { calls.push_back("scripts"); }
  void DocumentReset() override { calls.push_back("reset"); }
  void ModifiedChanged(bool modified) override { calls.push_back(modified ? "modified" : "saved"); }
  std::vector<std::string> calls;
  std::vector<const Field*> gone;
};

// Refused edits (a duplicate append, a rename to a taken or empty name) must announce nothing, and
// setting a state that already holds must announce it at most once.
TEST(FormDocument, EveryChangeIsAnnouncedAndRefusedOnesAreNot) {
  FormDocument doc;
  RecordingObserver seen;
  doc.AddObserver(&seen);
  doc.ResetPages(2);
  Field* a = doc.AppendBox(1, NamedText("box1_1"));
  Field* b = doc.AppendBox(2, NamedText("box2_1"));
  EXPECT_EQ(doc.AppendBox(1, NamedText("box1_1")), nullptr);
  EXPECT_FALSE(doc.RenameBox(a, "box2_1"));
  EXPECT_FALSE(doc.RenameBox(a, ""));
  // After this rename origRef holds the old name, as checked at the end.
  ASSERT_TRUE(doc.RenameBox(a, "box1_9", true));
  doc.SetBoxRect(a, Rect{1, 20, 10, 2});
  doc.SetBoxData(a, "x");
  doc.MarkDirty();
  // The second call finds the form already modified, so only one "modified" is heard.
  doc.MarkDirty();
  auto edited = b->Clone();
  edited->ref = "box2_7";
  // Returns the new box; b no longer belongs to the form. The change is told as properties, then
  // name.
  Field* now = doc.ReplaceBox(b, std::move(edited));
  ASSERT_NE(now, nullptr);
  // Only this first call changes the scripts; the next two set values already held, so one
  // "scripts" is heard.
  doc.SetScripts("ruby", "");
  doc.SetRubyScript("ruby");
  doc.SetJsScript("");
  doc.RemoveBox(now);
  doc.MarkSaved();

  EXPECT_EQ(seen.calls,
            (std::vector<std::string>{"reset", "added box1_1", "added box2_1", "name box1_9",
                                      "geometry box1_9", "data box1_9", "modified", "properties box2_7",
                                      "name box2_7", "scripts", "removed box2_7 p2", "saved"}));
  // A view holding boxes by address hears which address left: the replaced box, then the removed copy.
  EXPECT_EQ(seen.gone, (std::vector<const Field*>{b, now}));
  EXPECT_EQ(a->origRef, "box1_1");
  EXPECT_EQ(doc.FindBox("box1_1"), nullptr);
  EXPECT_EQ(doc.FindBox("box1_9"), a);
  EXPECT_EQ(doc.Names().size(), 1u);
}

TEST(FormDocument, AReplacedBoxKeepsItsPlaceFlagsAndTheIndexFollowsItsName) {
  FormDocument doc;
  doc.ResetPages(1);
  doc.AppendBox(1, NamedText("box1_1"));
  Field* middle = doc.AppendBox(1, NamedText("box1_2"));
  doc.AppendBox(1, NamedText("box1_3"));
  // Flags are set by name; the final check shows they move to the new name on replacement.
  doc.SetNameFlags("box1_2", true, true);

  auto taken = middle->Clone();
  taken->ref = "box1_3";
  EXPECT_EQ(doc.ReplaceBox(middle, std::move(taken)), nullptr) << "another box's name";
  auto edited = middle->Clone();
  edited->ref = "box1_5";
  Field* now = doc.ReplaceBox(middle, std::move(edited));
  ASSERT_NE(now, nullptr);
  EXPECT_EQ((*doc.GetPageList(0))[1].get(), now);
  EXPECT_EQ(now->orderIndex, 1);
  EXPECT_EQ(now->page, 1);
  EXPECT_EQ(doc.FindBox("box1_5"), now);
  EXPECT_EQ(doc.FindBox("box1_2"), nullptr);
  EXPECT_TRUE(doc.Names().at("box1_5").calculated && doc.Names().at("box1_5").overridden);
}

// Clear tells observers "reset" then "saved" and keeps them attached; only RemoveObserver stops
// the calls.
TEST(FormDocument, ObserversStayAttachedWhenTheFormIsClosed) {
  FormDocument doc;
  RecordingObserver seen;
  doc.AddObserver(&seen);
  doc.ResetPages(1);
  doc.MarkDirty();
  doc.Clear();
  doc.ResetPages(1);
  doc.AppendBox(1, NamedText("box1_1"));
  doc.RemoveObserver(&seen);
  doc.AppendBox(1, NamedText("box1_2"));
  EXPECT_EQ(seen.calls,
            (std::vector<std::string>{"reset", "modified", "reset", "saved", "reset", "added box1_1"}));
  EXPECT_FALSE(doc.IsDirty());
}

class CountingEngine : public PdfEngine {
 public:
  // Only Close matters here: it records each handle, while the other calls fail or return 0.
  uint32_t Open(const std::string&) override { return 0; }
  void Close(uint32_t handle) override { closed.push_back(handle); }
  bool PageCount(uint32_t, int32_t&) override { return false; }
  bool PageSize(uint32_t, int32_t, int32_t&, int32_t&) override { return false; }
  std::vector<uint32_t> closed;
};

TEST(FormDocument, ClosingOrDestroyingTheFormReleasesItsPdfAndWorkFiles) {
  CountingEngine engine;
  char name[] = "/tmp/tamtestXXXXXX";
  // A real file, so its deletion by Clear can be checked with access.
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  {
    FormDocument doc;
    doc.pdfHandle = PdfHandle(engine, 7);
    doc.workFiles.Add(name);
    // Assigning a new handle closes the one it replaces, 7.
    doc.pdfHandle = PdfHandle(engine, 8);  // a new PDF in place of the old one
    EXPECT_EQ(engine.closed, (std::vector<uint32_t>{7}));
    // Clear closes the current handle, 8, and deletes each registered work file.
    doc.Clear();
    EXPECT_EQ(engine.closed, (std::vector<uint32_t>{7, 8}));
    EXPECT_NE(access(name, F_OK), 0) << "the work file is gone";
    // Left open so that the document's destructor, at the closing brace, must close 9.
    doc.pdfHandle = PdfHandle(engine, 9);
  }
  EXPECT_EQ(engine.closed, (std::vector<uint32_t>{7, 8, 9}));
}

}  // namespace
}  // namespace quadrata
