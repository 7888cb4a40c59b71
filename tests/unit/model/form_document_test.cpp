#include "model/form_document.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(b->orderIndex, 1);
  EXPECT_EQ(doc.FindBox("box2_2"), b);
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
  std::unique_ptr<Field> removed = doc.RemoveBox(a);
  ASSERT_EQ(removed.get(), a);
  EXPECT_EQ(doc.FindBox("box1_1"), nullptr);
  EXPECT_EQ(doc.GetPageList(0)->size(), 1u);
  EXPECT_EQ(doc.FindBox("box1_2")->orderIndex, 1);
  EXPECT_EQ(doc.AppendBox(1, NamedText("box1_3"))->orderIndex, 1) << "order is the list length";
}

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

}  // namespace
}  // namespace quadrata
