// Editing boxes in the page view with real mouse and key events: selecting, moving, resizing, the
// one-shot tools, the keys, the context menu and the clipboard.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <functional>

#include "formats/box_clipboard.h"
#include "formats/xml/form_xml_writer.h"
#include "framework/virtual_keys.h"
#include "gui/designer_fixture.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

// One text box for WriteForm. By default it sits on page 1 and is visible and editable.
struct BoxAt {
  std::string name;
  Rect rect;
  int page = 1;
  bool visible = true;
  bool editable = true;
};

class EditingTest : public DesignerTest {
 protected:
  // A one-page form with text boxes at the given places, opened in the designer.
  std::string WriteForm(const std::vector<BoxAt>& boxes, const std::string& file,
                        const std::string& calculations = "") {
    FormDocument form;
    // The form always has two pages, so boxes placed on page 2 have a page to go on.
    form.ResetPages(2);
    for (const BoxAt& box : boxes)
      test::AddText(form, box.page, box.name, "", box.visible, box.editable)->rect = box.rect;
    // Becomes the form's calculation script, which the renumbering test checks after renaming.
    form.scripts.calculations = calculations;
    const std::string path = folder_.File(file);
    EXPECT_TRUE(test::WriteRubyFormFile(path, form));
    return path;
  }
  CPDFView* Open(const std::vector<BoxAt>& boxes) {
    frame_ = Start({WriteForm(boxes, "Abcd1234.zip")});
    if (!frame_) return nullptr;
    SizeFrame(frame_, 1200, 900);
    view_ = frame_->PdfView();
    return view_;
  }
  // Converts form units to view pixels through the view's geometry, so points follow the current
  // scroll and zoom.
  QPoint Device(int32_t x, int32_t y) const {
    const DcPoint at = view_->Geometry().LogicalToDevice({x, y});
    return QPoint(at.x, at.y);
  }
  // Averaging the edges gives the middle whichever way top and bottom are ordered.
  QPoint Centre(const std::string& name) const {
    const Rect r = Box(name)->GetRect();
    return Device((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  Field* Box(const std::string& name) const { return view_->Document().FindBox(name); }
  Rect RectOf(const std::string& name) const { return Box(name)->GetRect(); }
  void Click(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier,
             Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(view_, button, keys, at);
    QTest::mouseRelease(view_, button, keys, at);
  }
  // The two moves, halfway and then to the end, make the view see motion between press and release
  // rather than one jump.
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mousePress(view_, Qt::LeftButton, keys, from);
    QTest::mouseMove(view_, (from + to) / 2);
    QTest::mouseMove(view_, to);
    QTest::mouseRelease(view_, Qt::LeftButton, keys, to);
  }
  void Key(int qtKey, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::keyClick(view_, static_cast<Qt::Key>(qtKey), keys);
  }
  // Names come in the selection's own order, which the tests compare with the order of the clicks.
  std::vector<std::string> SelectedNames() const {
    std::vector<std::string> names;
    for (const Field* box : view_->Selection()) names.push_back(box->ref);
    return names;
  }
  std::string Xml() const { return BuildFormXml(view_->Document()); }
  // The form as written, and the text-align marks that only the view shows.
  std::string State() const {
    std::string state = Xml();
    // Appends ref:mark for the boxes of page list 0. A text-align edit that leaves the XML alone
    // still changes the state.
    for (const auto& box : *view_->Document().GetPageList(0))
      state += box->ref + ":" + std::to_string(box->textAlignMark) + " ";
    return state;
  }

  CMainFrame* frame_ = nullptr;
  CPDFView* view_ = nullptr;
};

// Four boxes in a row: widths 1000, 500, 800 and 1000 between 1000 and 4310 leave 10 units of gaps.
const std::vector<BoxAt> kRow = {{"box1", {1000, 6000, 2000, 5800}},
                                 {"box2", {2100, 6000, 2600, 5800}},
                                 {"box3", {2650, 6000, 3450, 5800}},
                                 {"box4", {3310, 6000, 4310, 5800}}};

TEST_F(EditingTest, ClicksSelectAndControlClickDeselectsOne) {
  ASSERT_NE(Open(kRow), nullptr);
  Click(Centre("box1"));
  // Control-click adds boxes to the selection in the order they are clicked.
  Click(Centre("box3"), Qt::ControlModifier);
  Click(Centre("box2"), Qt::ControlModifier);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"box1", "box3", "box2"}));
  // Enabled states are refreshed before they are read.
  frame_->UpdateCommandStates();
  EXPECT_TRUE(Enabled(*frame_, 3060)) << "three boxes can be spaced";
  EXPECT_TRUE(Enabled(*frame_, 1021));

  // Control-click on a selected box removes it and keeps the others in order.
  Click(Centre("box3"), Qt::ControlModifier);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"box1", "box2"}));
  EXPECT_EQ(Box("box3")->tracker, nullptr) << "a box is selected exactly when it owns a tracker";
  EXPECT_FALSE(view_->Document().IsDirty()) << "selecting changes nothing";

  // A click on empty space clears the selection; a lasso takes every box it meets.
  Click(Device(500, 1000));
  EXPECT_TRUE(view_->Selection().empty());
  frame_->UpdateCommandStates();
  EXPECT_FALSE(Enabled(*frame_, 1021));
  // The lasso spans x 1500 to 2800. It meets box1 (ending at 2000), box2 and box3 (starting at
  // 2650), but not box4 (starting at 3310).
  Drag(Device(1500, 6500), Device(2800, 5500));
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"box1", "box2", "box3"}));
}

TEST_F(EditingTest, ABoxThatLeavesTheFormLeavesTheSelectionAndTheOthersStay) {
  ASSERT_NE(Open(kRow), nullptr);
  Click(Centre("box1"));
  Click(Centre("box2"), Qt::ControlModifier);
  Click(Centre("box4"), Qt::ControlModifier);
  Key(Qt::Key_Tab);  // box2 becomes the current box
  // Removed through the form itself, as an outside change would remove it.
  (void)view_->Document().RemoveBox(Box("box2"));
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"box1", "box4"}));
  Key(Qt::Key_Tab);
  // A plain arrow moves every selected box by 5 units: box1 from 1000 to 1005 and box4 from 3310
  // to 3315.
  Key(Qt::Key_Right);
  EXPECT_EQ(RectOf("box1").left, 1005) << "the selection still works on what is left";
  EXPECT_EQ(RectOf("box4").left, 3315);
}

TEST_F(EditingTest, DraggingMovesTheSelectionAndShiftKeepsTheVerticalLine) {
  ASSERT_NE(Open(kRow), nullptr);
  Click(Centre("box1"));
  Click(Centre("box2"), Qt::ControlModifier);
  const Rect box1 = RectOf("box1");
  const Rect box2 = RectOf("box2");

  // A click inside without moving is no edit.
  Click(Centre("box1"));
  EXPECT_FALSE(view_->Document().IsDirty());
  EXPECT_FALSE(view_->CanUndo());

  const QPoint from = Centre("box1");
  Drag(from, from + QPoint(60, 40));
  // Offsets are measured on box1. A drag of 60 by 40 pixels gives a positive x offset and a
  // negative y offset in form units.
  const int dx = RectOf("box1").left - box1.left;
  const int dy = RectOf("box1").bottom - box1.bottom;
  EXPECT_GT(dx, 0);
  EXPECT_LT(dy, 0) << "down the screen is down the page";
  EXPECT_EQ(RectOf("box2").left - box2.left, dx) << "the whole selection moves";
  EXPECT_EQ(RectOf("box1").right - RectOf("box1").left, 1000) << "sizes are kept";
  EXPECT_TRUE(view_->Document().IsDirty());

  const Rect moved = RectOf("box1");
  // With Shift the horizontal part of the drag is dropped, so left stays and only bottom moves.
  Drag(Centre("box1"), Centre("box1") + QPoint(80, 50), Qt::ShiftModifier);
  EXPECT_EQ(RectOf("box1").left, moved.left) << "Shift keeps the vertical line";
  EXPECT_NE(RectOf("box1").bottom, moved.bottom);

  // There is one undo step per drag. Two undos bring both boxes back to where they started and
  // clear the dirty mark.
  frame_->OnCommand(40201);
  frame_->OnCommand(40201);
  EXPECT_EQ(RectOf("box1"), box1);
  EXPECT_EQ(RectOf("box2"), box2);
  EXPECT_FALSE(view_->Document().IsDirty());
}

TEST_F(EditingTest, HandlesResizeAndTextBoxesKeepTheirMinimumWidth) {
  ASSERT_NE(Open(kRow), nullptr);
  Click(Centre("box1"));
  CFieldRectTracker* tracker = view_->TrackerOf(Box("box1"));
  ASSERT_NE(tracker, nullptr);
  // The handle centre is in view coordinates. The tracker's own hit test confirms it is the right
  // handle before the drag.
  const QPoint rightHandle = tracker->HandleRect(kTrackerHitRight).center();
  EXPECT_EQ(tracker->HitTest(rightHandle), kTrackerHitRight);

  Drag(rightHandle, rightHandle + QPoint(50, 0));
  const Rect wider = RectOf("box1");
  EXPECT_EQ(wider.left, 1000);
  EXPECT_GT(wider.right, 2000);
  EXPECT_EQ(wider.top - wider.bottom, 200) << "the right handle leaves the height alone";

  // Dragged far to the left, past the left edge: still 72 units wide.
  const QPoint handle = view_->TrackerOf(Box("box1"))->HandleRect(kTrackerHitRight).center();
  // The target x of 1010 is only 10 units from the left edge at 1000, yet the width stops at 72.
  Drag(handle, Device(1010, 5900));
  EXPECT_EQ(RectOf("box1").right - RectOf("box1").left, 72);
  // One undo restores the first resize's result, so the clamped resize was a single step.
  frame_->OnCommand(40201);
  EXPECT_EQ(RectOf("box1"), wider);
}

TEST_F(EditingTest, KeysCycleNudgeAndDelete) {
  ASSERT_NE(Open(kRow), nullptr);
  Click(Centre("box3"));
  Click(Centre("box1"), Qt::ControlModifier);
  Click(Centre("box2"), Qt::ControlModifier);
  std::vector<std::string> visited;
  // Tab goes through the selection in click order, starting at box3, and wraps after box2.
  for (int i = 0; i < 4; ++i) {
    Key(Qt::Key_Tab);
    ASSERT_NE(view_->KeyboardCurrent(), nullptr);
    visited.push_back(view_->KeyboardCurrent()->ref);
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"box3", "box1", "box2", "box3"}))
      << "selection order, wrapping";

  const Rect box1 = RectOf("box1");
  // Shift with an arrow moves by 10 and a plain arrow by 5. Every selected box moves, box3
  // included.
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(RectOf("box1").left, box1.left + 10);
  Key(Qt::Key_Up);
  EXPECT_EQ(RectOf("box1").bottom, box1.bottom + 5) << "up is up the page";
  EXPECT_EQ(RectOf("box3").left, 2650 + 10);

  const std::string before = Xml();
  // Delete removes the whole selection: box1, box2 and box3. box4 was never selected.
  Key(Qt::Key_Delete);
  EXPECT_EQ(Box("box1"), nullptr);
  EXPECT_EQ(Box("box3"), nullptr);
  EXPECT_NE(Box("box4"), nullptr);
  // One undo restores all three boxes, so the deletion was one step and the XML matches again.
  frame_->OnCommand(40201);
  EXPECT_EQ(Xml(), before) << "undo puts the boxes back in their places";
}

TEST_F(EditingTest, SpacingAlignAndStretch) {
  ASSERT_NE(Open(kRow), nullptr);
  Click(Centre("box4"));
  for (const char* name : {"box2", "box1", "box3"}) Click(Centre(name), Qt::ControlModifier);
  frame_->UpdateCommandStates();
  // 3060 spaces the four boxes. box1 and box4 stay put. The span of 3310 holds 3300 of widths, and
  // the 10 units left over are split 4, 3 and 3.
  frame_->OnCommand(3060);
  EXPECT_EQ(RectOf("box2").left - RectOf("box1").right, 4);
  EXPECT_EQ(RectOf("box3").left - RectOf("box2").right, 3);
  EXPECT_EQ(RectOf("box4").left - RectOf("box3").right, 3);
  EXPECT_EQ(RectOf("box1").left, 1000) << "the first and last stay";
  EXPECT_EQ(view_->CurrentToolId(), kSelectToolId);

  // Same width as box2; Escape leaves an armed tool without an edit.
  frame_->OnCommand(3075);
  EXPECT_EQ(view_->CurrentToolId(), kStretchToolId);
  Key(Qt::Key_Escape);
  EXPECT_EQ(view_->CurrentToolId(), kSelectToolId);
  // Armed again, the click on box2 gives the reference width of 500.
  frame_->OnCommand(3075);
  Click(Centre("box2"));
  EXPECT_EQ(view_->CurrentToolId(), kSelectToolId) << "the tool is used once";
  for (const char* name : {"box1", "box3", "box4"})
    EXPECT_EQ(RectOf(name).right - RectOf(name).left, 500) << name;

  // Align lefts: the command arms the tool and the click names the reference.
  frame_->OnCommand(3020);
  EXPECT_EQ(view_->CurrentToolId(), kAlignToolId);
  // box3 is the reference, so the other three take its left edge.
  Click(Centre("box3"));
  for (const char* name : {"box1", "box2", "box4"}) EXPECT_EQ(RectOf(name).left, RectOf("box3").left) << name;

  // Three undos, for align, stretch and spacing, bring every box back to kRow.
  for (int i = 0; i < 3; ++i) frame_->OnCommand(40201);
  for (const BoxAt& box : kRow) EXPECT_EQ(RectOf(box.name), box.rect) << box.name;
}

TEST_F(EditingTest, GridUnitsMoveByWholeCells) {
  ASSERT_NE(Open(kRow), nullptr);
  // The checks below show this grid as columns of 72 units and lines of 120 units.
  view_->SetUnits(kUnitsGrid, 10, 6, 0);
  Click(Centre("box1"));
  // Right first snaps left 1000 to the nearest column, 1008 (14 times 72), then moves one column
  // on.
  Key(Qt::Key_Right);
  // Snapped to the 72-unit columns first, then one column on.
  EXPECT_EQ(RectOf("box1").left, 1008 + 72);
  Key(Qt::Key_Down);
  EXPECT_EQ(RectOf("box1").bottom % 120, 0);

  // A drag moves by whole cells too, the size kept.
  const Rect before = RectOf("box1");
  const QPoint from = Centre("box1");
  // The pixel length of 150 form units. The move comes out as a whole number of columns and the
  // height line stays.
  Drag(from, from + (Device(1000 + 150, 0) - Device(1000, 0)));
  EXPECT_EQ((RectOf("box1").left - before.left) % 72, 0);
  EXPECT_GT(RectOf("box1").left, before.left);
  EXPECT_EQ(RectOf("box1").bottom, before.bottom);
  EXPECT_EQ(RectOf("box1").right - RectOf("box1").left, before.right - before.left);
}

TEST_F(EditingTest, ContextMenuSetsBehaviour) {
  ASSERT_NE(Open(kRow), nullptr);
  Click(Centre("box1"));
  Click(Centre("box2"), Qt::ControlModifier);
  QStringList items;
  // The menu is shown inside the click, so the inspection is queued with a zero-delay timer and
  // runs once the popup is active.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* action : menu->actions()) items << action->text();
    // Multiline is looked for in every submenu. Triggering it applies to both selected boxes.
    for (QAction* action : menu->actions())
      if (action->menu())
        for (QAction* item : action->menu()->actions())
          if (item->text() == QLatin1String("Multiline")) item->trigger();
    menu->close();
  });
  Click(Centre("box2"), Qt::NoModifier, Qt::RightButton);
  EXPECT_TRUE(items.contains(QStringLiteral("Properties..."))) << items.join(',').toStdString();
  EXPECT_TRUE(items.contains(QStringLiteral("Behavior...")));
  EXPECT_TRUE(AsText(Box("box1"))->multiline);
  EXPECT_TRUE(AsText(Box("box2"))->multiline);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"box1", "box2"})) << "the edited boxes stay selected";
  frame_->OnCommand(40201);
  EXPECT_FALSE(AsText(Box("box1"))->multiline);
}

TEST_F(EditingTest, ClipboardRoundTripBetweenForms) {
  ASSERT_NE(Open(kRow), nullptr);
  Click(Centre("box2"));
  Click(Centre("box1"), Qt::ControlModifier);
  // 1021 copies and reorders the selection by ordinal, box1 before box2, though box2 was clicked
  // first.
  frame_->OnCommand(1021);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"box1", "box2"})) << "copy orders by ordinal";
  frame_->UpdateCommandStates();
  EXPECT_TRUE(Enabled(*frame_, 1050));

  // Pasted into the same form: the names are taken, so the boxes are renumbered.
  frame_->OnCommand(1050);
  // The form already holds box1 to box4, so the pasted copies become box5 and box6, in the same
  // places.
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"box5", "box6"}));
  EXPECT_EQ(RectOf("box5"), RectOf("box1"));
  frame_->OnCommand(40201);
  EXPECT_EQ(Box("box5"), nullptr);

  // Into another form: keeping the numbers, then under the form's next numbers.
  const std::string other = WriteForm({{"box7", {1000, 3000, 2000, 2900}}}, "Efgh5678.zip");
  // Opening another form keeps the copied boxes available for pasting.
  ASSERT_EQ(view_->OpenForm(other), OpenResult::Ok);
  // 217 pastes under the copied names, which are free in a form holding only box7. 1050 then
  // pastes under the next numbers, box8 and box9.
  frame_->OnCommand(217);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"box1", "box2"}));
  EXPECT_EQ(RectOf("box2"), kRow[1].rect);
  frame_->OnCommand(1050);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"box8", "box9"}));

  // Cut takes the boxes away and keeps them for the next paste; undo brings them back.
  const std::string before = Xml();
  // 205 removes the selected boxes and empties the selection. One undo restores the XML.
  frame_->OnCommand(205);
  EXPECT_EQ(Box("box8"), nullptr);
  EXPECT_TRUE(view_->Selection().empty());
  frame_->OnCommand(40201);
  EXPECT_EQ(Xml(), before);
}

TEST_F(EditingTest, ForeignAndBrokenBlocksAreHandledCleanly) {
  ASSERT_NE(Open(kRow), nullptr);
  Text text;
  text.ref = "box9";
  text.origRef = "old9";
  text.rect = {100, 300, 500, 200};
  Field* boxes[] = {&text};
  // The block names a different instance, so origRef old9 must be dropped on paste.
  const std::string block = EncodeBoxBlock(boxes, "OTHER-INSTANCE", true, {});
  auto place = [&](const std::string& bytes) {
    // The clipboard takes ownership of the QMimeData, which is why it is made with new and never
    // deleted here.
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("application/x-quadrata-boxes"),
                  QByteArray(bytes.data(), qsizetype(bytes.size())));
    QApplication::clipboard()->setMimeData(mime);
  };

  place(block);
  frame_->OnCommand(217);
  ASSERT_NE(Box("box9"), nullptr);
  EXPECT_EQ(Box("box9")->origRef, "") << "another instance's previous name is not ours to keep";

  const std::string before = Xml();
  prompter_.messages.clear();
  // Two broken blocks: one missing its last 5 bytes, one of only the first 3. Each paste leaves
  // the form unchanged and adds one message.
  for (const std::string& broken : {block.substr(0, block.size() - 5), block.substr(0, 3)}) {
    place(broken);
    frame_->OnCommand(1050);
  }
  EXPECT_EQ(Xml(), before) << "a broken block pastes nothing";
  ASSERT_EQ(prompter_.messages.size(), 2u);
}

TEST_F(EditingTest, EveryEditUndoesAndRedoesExactly) {
  ASSERT_NE(Open(kRow), nullptr);
  auto selectAll = [&] {
    Click(Centre("box1"));
    for (const char* name : {"box2", "box3", "box4"}) Click(Centre(name), Qt::ControlModifier);
  };
  // Each edit is done, undone, redone and undone again, with State compared every time, so redo
  // must reproduce the exact result.
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"draw",
       [&] {
         frame_->OnCommand(150);
         // The new box is drawn on empty space below the row, between 150 and 149.
         Drag(Device(1000, 3000), Device(2500, 2800));
         frame_->OnCommand(149);
       }},
      {"move", [&] { Click(Centre("box2")), Drag(Centre("box2"), Centre("box2") + QPoint(30, 30)); }},
      {"resize",
       [&] {
         Click(Centre("box3"));
         const QPoint handle = view_->TrackerOf(Box("box3"))->HandleRect(kTrackerHitBottomLeft).center();
         Drag(handle, handle + QPoint(-30, 0));
       }},
      {"nudge", [&] { Click(Centre("box1")), Key(Qt::Key_Down); }},
      {"delete", [&] { Click(Centre("box4")), Key(Qt::Key_Delete); }},
      {"cut", [&] { selectAll(), frame_->OnCommand(205); }},
      {"paste", [&] { Click(Centre("box1")), frame_->OnCommand(210), frame_->OnCommand(215); }},
      {"space", [&] { selectAll(), frame_->OnCommand(3060); }},
      {"behaviour", [&] { selectAll(), view_->EditCommand(kCmdBehaviorCheckbox); }},
      {"text align", [&] { selectAll(), view_->EditCommand(kCmdShowTextAlign); }},
  };
  // Every edit starts from the state the previous one's final undo left.
  for (const auto& [name, edit] : edits) {
    const std::string before = State();
    edit();
    const std::string after = State();
    EXPECT_NE(after, before) << name;
    frame_->OnCommand(40201);
    EXPECT_EQ(State(), before) << name;
    frame_->OnCommand(40202);
    EXPECT_EQ(State(), after) << name;
    frame_->OnCommand(40201);
    // Clearing the selection makes each edit start from its own clicks.
    view_->ClearSelection();
  }
  EXPECT_FALSE(view_->Document().IsDirty()) << "every edit undone: the form is its file again";
}

TEST_F(EditingTest, ButtonArmedToolsAndRefusals) {
  ASSERT_NE(Open(kRow), nullptr);
  Click(Centre("box1"));
  Click(Centre("box3"), Qt::ControlModifier);
  // Armed by the button: the right one aligns the right edges.
  frame_->OnCommand(40037);
  Click(Centre("box3"), Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(RectOf("box1").right, RectOf("box3").right);
  EXPECT_EQ(view_->CurrentToolId(), kSelectToolId);
  // The left one stretches to the same width.
  frame_->OnCommand(40039);
  // 40039 arms the stretch tool. The left click on box1 gives box3 a width of 1000.
  Click(Centre("box1"));
  EXPECT_EQ(RectOf("box3").right - RectOf("box3").left, 1000);

  // Read-only, or the summary open: selecting still works, editing does nothing.
  const std::string before = Xml();
  // Pass 0 sets read-only and pass 1 opens the summary. Each pass tries a nudge, a drag, a delete
  // and an undo.
  for (int refusal = 0; refusal < 2; ++refusal) {
    view_->SetReadOnly(refusal == 0);
    view_->SetSummaryOpen(refusal == 1);
    Click(Centre("box2"));
    EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"box2"}));
    Key(Qt::Key_Right);
    Drag(Centre("box2"), Centre("box2") + QPoint(40, 40));
    Key(Qt::Key_Delete);
    // The undo must not take back the earlier align and stretch either, or the XML would differ
    // from before.
    frame_->OnCommand(40201);
    EXPECT_EQ(Xml(), before) << refusal;
  }
}

TEST_F(EditingTest, NumberingCommands) {
  const std::vector<BoxAt> boxes = {{"box1", {1000, 6000, 2000, 5800}},
                                    {"box3", {1000, 5000, 2000, 4800}},
                                    {"box7", {1000, 4000, 2000, 3800}}};
  ASSERT_NE(Open(boxes), nullptr);
  // Number Boxes closes the gaps a deletion leaves in the box numbers.
  Click(Centre("box1"));
  Key(Qt::Key_Delete);
  // Deleting keeps the other boxes' orderIndex, so box3 is still 1 until 200 runs.
  EXPECT_EQ(Box("box3")->orderIndex, 1);
  // 200 closes the gap, giving box3 0 and box7 1.
  frame_->OnCommand(200);
  EXPECT_EQ(Box("box3")->orderIndex, 0);
  EXPECT_EQ(Box("box7")->orderIndex, 1);

  // Renumber Boxes renames in list order; the calculations keep the names they had.
  const std::string path = WriteForm(boxes, "Numbers.zip", "box7 = box1 + box3\n");
  ASSERT_EQ(view_->OpenForm(path), OpenResult::Ok);
  // 170 renames in list order: box1, box3 and box7 become box1, box2 and box3. box3 now holds
  // box7's rectangle, while the script still reads box7.
  frame_->OnCommand(170);
  EXPECT_NE(Box("box2"), nullptr);
  EXPECT_EQ(Box("box7"), nullptr);
  EXPECT_EQ(Box("box3")->GetRect(), boxes[2].rect);
  EXPECT_NE(view_->Document().scripts.calculations.find("box7 = box1 + box3"), std::string::npos);
  EXPECT_FALSE(view_->CanUndo()) << "the undo copies hold the old names";
  EXPECT_TRUE(view_->Document().IsDirty());

  // ... and with the script, the calculations follow.
  ASSERT_EQ((prompter_.answers = {PromptAnswer::No}, view_->OpenForm(path)), OpenResult::Ok);
  // No is queued before reopening, to answer the save question for the dirty form. 268 renumbers
  // and also rewrites the calculation to box3 = box1 + box2.
  frame_->OnCommand(268);
  EXPECT_NE(view_->Document().scripts.calculations.find("box3 = box1 + box2"), std::string::npos)
      << view_->Document().scripts.calculations;
}

TEST_F(EditingTest, FieldWalkStepsThroughBoxesAndPages) {
  ASSERT_NE(Open({{"box1", {1000, 6000, 2000, 5800}},
                  {"box2", {1000, 5000, 2000, 4800}, 1, true, false},
                  {"box3", {1000, 4000, 2000, 3800}},
                  {"box4", {1000, 6000, 2000, 5800}, 2, false},
                  {"box5", {1000, 5000, 2000, 4800}, 2}}),
            nullptr);
  // 4000 starts the field walk on box1.
  frame_->OnCommand(4000);
  ASSERT_NE(view_->CurrentWalkBox(), nullptr);
  std::vector<std::string> walked{view_->CurrentWalkBox()->ref};
  for (int i = 0; i < 3; ++i) {
    Key(Qt::Key_Tab);
    walked.push_back(view_->CurrentWalkBox() ? view_->CurrentWalkBox()->ref : "-");
  }
  // Within a page every box; a new page starts at its first visible, editable text box.
  EXPECT_EQ(walked, (std::vector<std::string>{"box1", "box2", "box3", "box5"}));
  EXPECT_EQ(view_->CurrentPage(), 2);
  EXPECT_EQ(Status(*frame_, 3), "Field ID: box5");
  // Up on page 2 reaches box4, which is not visible and which Tab passed over.
  Key(Qt::Key_Up);
  EXPECT_EQ(view_->CurrentWalkBox()->ref, "box4");
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(view_->CurrentPage(), 1);
  EXPECT_EQ(view_->CurrentWalkBox()->ref, "box3") << "backwards, the page's last walkable box";
  // A click makes that box the walk box without changing the form.
  Click(Centre("box1"));
  EXPECT_EQ(view_->CurrentWalkBox()->ref, "box1");
  EXPECT_FALSE(view_->Document().IsDirty());
}

TEST_F(EditingTest, GridUnitsDrawWholeCells) {
  ASSERT_NE(Open(kRow), nullptr);
  view_->SetUnits(kUnitsGrid, 10, 6, 0);
  frame_->OnCommand(150);
  // Control and the right button: a PDF417 barcode, which keeps the rectangle it is drawn with.
  const QPoint from = Device(1000, 5000);
  const QPoint to = Device(1500, 4500);
  QTest::mousePress(view_, Qt::RightButton, Qt::ControlModifier, from);
  QTest::mouseMove(view_, to);
  QTest::mouseRelease(view_, Qt::RightButton, Qt::ControlModifier, to);
  // The form holds box1 to box4, so the new box is named box5.
  const Field* box = Box("box5");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->kind, kKindBarcode);
  // Columns of 72 and lines of 120 units: from the cell of the press to the cell of the release, both
  // included.
  EXPECT_EQ(box->GetRect(), (Rect{936, 5040, 1512, 4440}));
}

TEST_F(EditingTest, PageDragsWithItsToolAndWithAlt) {
  ASSERT_NE(Open(kRow), nullptr);
  frame_->OnCommand(300);
  frame_->OnCommand(300);
  const int start = view_->Geometry().VerticalBar().position;
  frame_->OnCommand(151);
  // A drag 100 pixels up with 151's tool moves the vertical bar forward.
  Drag(QPoint(300, 400), QPoint(300, 300));
  const int dragged = view_->Geometry().VerticalBar().position;
  EXPECT_GT(dragged, start) << "the page follows the mouse up";

  frame_->OnCommand(149);
  // Under the select tool, Alt makes a drag move the page back down. It selects nothing and edits
  // nothing.
  Drag(QPoint(300, 300), QPoint(300, 400), Qt::AltModifier);
  EXPECT_LT(view_->Geometry().VerticalBar().position, dragged);
  EXPECT_EQ(view_->CurrentToolId(), kSelectToolId) << "the select tool comes back";
  EXPECT_TRUE(view_->Selection().empty());
  EXPECT_FALSE(view_->Document().IsDirty());
}

}  // namespace
}  // namespace quadrata
