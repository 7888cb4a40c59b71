// The page view's editing: the mouse gestures that drive the tools, the selection and its trackers,
// the keyboard, field walk and the context menu. The geometry of every edit is the model's
// (model/box_edits); this file turns events into those calls and records them for undo.

#include <QAbstractSlider>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "document/schema_updater.h"
#include "framework/tam_dc.h"
#include "framework/virtual_keys.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

// A selected box's tracker: a thin outline with handles outside the box.
constexpr uint32_t kSelectionTrackerStyle = kTrackerSolidLine | kTrackerResizeOutside;
// Colour of the outline around the Tab-current box (the one KeyboardCurrent gives); PaintEditing
// draws every other selected box's tracker in black.
const QColor kKeyboardCurrentColour(255, 0, 0);

// The tracker a selected box owns in box->tracker. TrackerOf static_casts that pointer back to
// this type, so Select, SelectInside and ReplaceSelected are expected to create every selection
// tracker as one of these.
struct SelectionTracker final : BoxTracker {
  explicit SelectionTracker(const QRect& rect) : tracker(rect, kSelectionTrackerStyle) {}
  CFieldRectTracker tracker;
};

// The tracker's hit codes and the model's handles are the same numbers.
static_assert(int{kTrackerHitTopLeft} == int{kHandleTopLeft} && int{kTrackerHitLeft} == int{kHandleLeft} &&
              int{kTrackerHitMiddle} == int{kHandleMiddle});

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Tools.

int CPDFView::ToolIndex() const {
  // Tools with an id up to kBoxToolId, and the drag-page tool, report themselves. For any other
  // tool the palette shows previousTool_, the one that comes back when that tool is done.
  const CDrawTool* tool = tool_->Id() <= kBoxToolId || tool_->Id() == kDragPageToolId ? tool_ : previousTool_;
  if (tool == &tools_.box) return kBoxTool;
  if (tool == &tools_.dragPage) return kDragPageTool;
  return kSelectTool;
}

// Palette index to tool id. Any index other than box or drag page selects the select tool.
void CPDFView::SetToolIndex(int tool) {
  SetTool(tool == kBoxTool ? kBoxToolId : tool == kDragPageTool ? kDragPageToolId : kSelectToolId);
}

// An unknown id, or the tool already current, changes nothing. Otherwise the outgoing tool's
// gesture is cancelled first, and the tool is remembered for RestorePreviousTool.
void CPDFView::SetTool(uint32_t toolId) {
  CDrawTool* tool = tools_.ById(toolId);
  if (!tool || tool == tool_) return;
  tool_->Cancel(*this);
  previousTool_ = tool_;
  tool_ = tool;
  RefreshCursor();
  update();
}

// Falls back to the select tool when there is no distinct previous tool. Resetting previousTool_
// to select means a second restore in a row lands on select, not back and forth.
void CPDFView::RestorePreviousTool() {
  tool_ = previousTool_ && previousTool_ != tool_ ? previousTool_ : &tools_.select;
  previousTool_ = &tools_.select;
  RefreshCursor();
}

// Outside design mode, or when the tool's OnSetCursor returns false, the plain arrow is shown.
void CPDFView::RefreshCursor(int message) {
  if (settings_.displayMode != kDesignMode || !tool_->OnSetCursor(*this, kCursorClient, message))
    setCursor(Qt::ArrowCursor);
}

void CPDFView::CancelToolAction() {
  tool_->Cancel(*this);
  const uint32_t id = tool_->Id();
  // Space, align and stretch act once and then give way, so cancelling them also returns to the
  // tool that was current before.
  if (id == kSpaceToolId || id == kAlignToolId || id == kStretchToolId) RestorePreviousTool();
  // An Alt-drag borrowed the drag-page tool; the borrowed tool is handed back here as well.
  if (temporaryDrag_) {
    temporaryDrag_ = false;
    RestorePreviousTool();
  }
  // Whatever gesture was under way is forgotten, so the next mouse move does not update last_ for
  // it.
  moving_ = resizing_ = drawing_ = false;
  EndCapture();
  update();
}

// Locking cancels a gesture in progress before the flag is set, so a drag started while unlocked
// cannot finish on a locked form. Unlocking only clears the flag.
void CPDFView::SetLocked(bool locked) {
  if (locked) CancelToolAction();
  locked_ = locked;
}

// Every edit path checks this. It needs design mode, no lock, read-only or summary dialog, a shown
// page (geometry's page is 0 or less without one), and no background open or save.
bool CPDFView::CanEdit() const {
  return settings_.displayMode == kDesignMode && !locked_ && !readOnly_ && !summaryOpen_ &&
         geometry_.CurrentPage() > 0 && !busy_;
}

// Qt keeps sending the mouse to the widget a button went down on until it comes up, so a gesture
// needs no grab of its own; the flag tells the keys and the cursor that one is under way.
void CPDFView::BeginCapture() { capturing_ = true; }

// Only clears the flag. The mouse grab itself is Qt's, as explained above.
void CPDFView::EndCapture() { capturing_ = false; }

// Only a temporary Alt-drag needs ending here; other tools keep their state until the next button
// event.
void CPDFView::OnCaptureChanged() {
  // The gesture's window lost the mouse: a temporary page drag ends and its tool gives way.
  if (temporaryDrag_) {
    tools_.dragPage.Cancel(*this);
    temporaryDrag_ = false;
    RestorePreviousTool();
  }
}

// Outside grid units this returns an empty GridCells, so the model's snap, nudge and resize calls
// see no grid.
GridCells CPDFView::Grid() const {
  if (geometry_.UnitsMode() != kUnitsGrid) return {};
  return GridCells::Of(geometry_.GridCharactersPerInch(), geometry_.GridLinesPerInch(),
                       geometry_.GridOffset());
}

BoxPoint CPDFView::SnapToGridCells(BoxPoint point) const {
  const double perColumn = geometry_.GridCharactersPerInch() / 720.0;
  const double perLine = geometry_.GridLinesPerInch() / 720.0;
  return {static_cast<int32_t>(std::trunc(point.x / perColumn)),
          static_cast<int32_t>(std::trunc(point.y / perLine + geometry_.GridOffset()))};
}

// ---------------------------------------------------------------------------------------------------
// Selection.

CFieldRectTracker* CPDFView::TrackerOf(const Field* box) const {
  // No box, or a box that is not selected, has no tracker.
  if (!box || !box->tracker) return nullptr;
  return &static_cast<SelectionTracker*>(box->tracker.get())->tracker;
}

// Right after the selection changes there is no current box. Tab or a nudge restarts the count at
// the first selected box.
const Field* CPDFView::KeyboardCurrent() const {
  return selectionChanged_ || keyboardCurrent_ >= selection_.size() ? nullptr : selection_[keyboardCurrent_];
}

// Every selection change comes through here. The flag makes the next Tab start again at the first
// box, and the signal lets the frame enable its commands.
void CPDFView::SelectionEdited() {
  selectionChanged_ = true;
  update();
  emit SelectionChanged();
}

// Dropping the trackers is what deselects, since a box is selected exactly when it owns one. The
// select tool's reference box is forgotten too. The signal fires only when something was selected.
void CPDFView::ClearSelection() {
  for (Field* box : selection_) box->tracker.reset();
  const bool had = !selection_.empty();
  selection_.clear();
  tools_.select.reference = nullptr;
  if (had) SelectionEdited();
}

// The counter box can never be selected. A box that is already selected keeps its place and
// tracker, yet SelectionEdited still runs. With replace, everything else is deselected first.
void CPDFView::Select(Field* box, bool replace) {
  if (!box || IsCounterBox(*box)) return;
  if (replace) ClearSelection();
  if (!box->tracker) {
    box->tracker = std::make_unique<SelectionTracker>(DeviceRectOf(box->GetRect()));
    selection_.push_back(box);
  }
  SelectionEdited();
}

// The selected box is found by its ref rather than by pointer, so box must not be null. The first
// selected box with the same ref loses its tracker, and loses the reference role if it had it.
void CPDFView::Deselect(Field* box) {
  auto found = std::find_if(selection_.begin(), selection_.end(),
                            [&](const Field* selected) { return selected->ref == box->ref; });
  if (found == selection_.end()) return;
  (*found)->tracker.reset();
  if (tools_.select.reference == *found) tools_.select.reference = nullptr;
  selection_.erase(found);
  SelectionEdited();
}

// Works on the current page's list only; an empty rectangle selects nothing.
void CPDFView::SelectInside(const QRect& device) {
  const PageList* boxes = doc_.GetPageList(geometry_.CurrentPage() - 1);
  if (!boxes || device.isEmpty()) return;
  const DcPoint a = geometry_.DeviceToLogical({device.left(), device.top()});
  // QRect's right and bottom are inclusive, so one is added to take in the last pixel row and
  // column.
  const DcPoint b = geometry_.DeviceToLogical({device.right() + 1, device.bottom() + 1});
  const Rect lasso = NormalizedRect({a.x, a.y, b.x, b.y});
  bool added = false;
  for (const auto& box : *boxes) {
    const Rect r = NormalizedRect(box->GetRect());
    // Logical y grows upwards (a box's top is its larger y), so the box and the lasso overlap when
    // both ranges meet. Touching edges count. Boxes already selected keep their place in the
    // selection order.
    const bool meets =
        r.left <= lasso.right && r.right >= lasso.left && r.bottom <= lasso.top && r.top >= lasso.bottom;
    if (!meets || box->tracker || IsCounterBox(*box)) continue;
    box->tracker = std::make_unique<SelectionTracker>(DeviceRectOf(r));
    selection_.push_back(box.get());
    added = true;
  }
  if (added) SelectionEdited();
}

// Boxes are tried in the page list's order, and the first whose normalized rectangle contains the
// logical point wins.
Field* CPDFView::BoxAt(QPoint device) const {
  const PageList* boxes = doc_.GetPageList(geometry_.CurrentPage() - 1);
  if (!boxes) return nullptr;
  const DcPoint at = geometry_.DeviceToLogical({device.x(), device.y()});
  for (const auto& box : *boxes)
    if (!IsCounterBox(*box) && HitTest(NormalizedRect(box->GetRect()), at.x, at.y)) return box.get();
  return nullptr;
}

// Trackers hold device rectangles, so after a scroll, zoom or edit each is set again from its
// box's logical rectangle.
void CPDFView::ResetTrackers() {
  for (Field* box : selection_)
    if (CFieldRectTracker* tracker = TrackerOf(box)) tracker->SetRect(DeviceRectOf(box->GetRect()));
  update();
}

// Called when the form reports that a box left it. The walk forgets the box even during a
// replacement, since the walk does not follow the edited copy.
void CPDFView::ForgetBox(const Field* former) {
  if (walkBox_ == former) walkBox_ = nullptr;
  // An edited copy taking a selected box's place is put into the selection by ReplaceSelected.
  if (replacingSelected_) return;
  // The rest of the selection state follows the departing box only when the departure is not a
  // replacement.
  if (tools_.select.reference == former) tools_.select.reference = nullptr;
  const size_t before = selection_.size();
  std::erase(selection_, former);
  if (selection_.size() != before) SelectionEdited();
}

// ---------------------------------------------------------------------------------------------------
// Edits.

bool CPDFView::Undo() {
  // Undo works only where editing is allowed, so not in field walk or while locked.
  if (!undo_.CanUndo() || !CanEdit()) return false;
  // Undo may replace boxes: no tracker may point at one.
  CancelToolAction();
  // Undo replaces boxes, so no selection or gesture may keep pointers to the old ones.
  ClearSelection();
  undo_.Undo(doc_);
  update();
  emit DocumentStateChanged();
  return true;
}

bool CPDFView::Redo() {
  // Same order as Undo: the gesture and the selection go before the stack swaps boxes.
  if (!undo_.CanRedo() || !CanEdit()) return false;
  CancelToolAction();
  ClearSelection();
  undo_.Redo(doc_);
  update();
  emit DocumentStateChanged();
  return true;
}

void CPDFView::PushUndo(int32_t action, const std::vector<Field*>& boxes) {
  // The stack copies the boxes as they are now, so callers push before changing anything
  // (creations after). The signal refreshes the frame's undo buttons.
  undo_.Push(doc_, action, boxes);
  emit DocumentStateChanged();
}

void CPDFView::ApplyTrackerToBox(bool move, int handle) {
  // dx and dy are logical units from the button-down to the last point. For example, anchor (100,
  // 500) and last (172, 500) give dx = 72 and dy = 0.
  const int32_t dx = last_.x - anchor_.x;
  const int32_t dy = last_.y - anchor_.y;
  const GridCells grid = Grid();
  std::vector<Rect> target;
  if (move) {
    // A move on the grid starts from whole cells.
    const bool keepX = last_.x == anchor_.x;
    const bool keepY = last_.y == anchor_.y;
    for (const Field* box : selection_)
      target.push_back(MovedRect(SnapBoxToGrid(box->GetRect(), grid, keepX, keepY), dx, dy));
  } else {
    // A resize applies the same delta through the handle to every selected box.
    target = ResizedRects(selection_, handle, dx, dy, grid);
  }
  // A click that moved nothing is no edit: the form stays unmodified.
  if (!RectsDiffer(selection_, target)) {
    ResetTrackers();
    return;
  }
  PushUndo(move ? kUndoMoved : kUndoResized, selection_);
  SetBoxRects(doc_, selection_, target);
  // The boxes moved, so Tab and the key read-out start again from the first box.
  selectionChanged_ = true;
  ResetTrackers();
}

Field* CPDFView::CreateBoxFromGesture(int32_t kindCode) {
  // The box spans anchor_ to last_ as the gesture left them. A refused creation (nullptr) records
  // nothing.
  Field* box = CreateBox(doc_, geometry_.CurrentPage(), anchor_, last_, kindCode, newBoxFont_);
  if (box) PushUndo(kUndoCreated, {box});
  // Clears the size read-out that drawing showed in pane 3.
  emit StatusText(3, QString());
  return box;
}

Field* CPDFView::CreateBoxWithRect(const Rect& rect, int32_t kindCode) {
  // Unlike the gesture path, this checks CanEdit itself. The rectangle's corners stand in for the
  // anchor and the last point.
  if (!CanEdit()) return nullptr;
  Field* box = CreateBox(doc_, geometry_.CurrentPage(), {rect.left, rect.top}, {rect.right, rect.bottom},
                         kindCode, newBoxFont_);
  if (box) PushUndo(kUndoCreated, {box});
  update();
  return box;
}

void CPDFView::AlignSelection(const Field& reference, int mode) {
  if (!CanEdit() || selection_.empty()) return;
  // The undo entry is pushed before the boxes move, even when the alignment turns out to change
  // nothing.
  PushUndo(kUndoMoved, selection_);
  AlignBoxes(doc_, selection_, reference, mode);
  ResetTrackers();
}

void CPDFView::StretchSelection(const Field& reference, int mode) {
  if (!CanEdit() || selection_.empty()) return;
  // Recorded as a resize; StretchBoxes then changes the sizes against the reference box.
  PushUndo(kUndoResized, selection_);
  StretchBoxes(doc_, selection_, reference, mode);
  ResetTrackers();
}

void CPDFView::SpaceSelection(bool vertical) {
  // Fewer than three selected boxes leaves this doing nothing.
  if (!CanEdit() || selection_.size() < 3) return;
  PushUndo(kUndoMoved, selection_);
  SpaceBoxes(doc_, selection_, vertical);
  ResetTrackers();
}

void CPDFView::NudgeSelection(int dx, int dy, bool shift) {
  if (!CanEdit() || selection_.empty()) return;
  // Each key press is its own undo entry.
  PushUndo(kUndoMoved, selection_);
  NudgeBoxes(doc_, selection_, dx, dy, shift, Grid());
  // After a change of selection the first box becomes keyboard-current, so the position read-out
  // has a box to show.
  if (selectionChanged_) {
    keyboardCurrent_ = 0;
    selectionChanged_ = false;
  }
  ShowKeyPosition(KeyboardCurrent());
  ResetTrackers();
}

bool CPDFView::MoveInPageOrder(const std::vector<Field*>& boxes, int places) {
  // Not gated by CanEdit, only by read-only and an open form.
  if (readOnly_ || !IsDocumentOpen()) return false;
  struct Place {
    Field* box;
    int32_t page;
    size_t index;
  };
  std::vector<Place> places_;
  // A first pass checks every box before anything moves. For example, a box at index 2 moved by -3
  // would land at -1, so nothing moves and false is returned. A box not found in its page's list
  // fails the same way.
  for (Field* box : boxes) {
    const PageList* list = doc_.GetPageList(box->page - 1);
    if (!list) return false;
    const auto at = std::find_if(list->begin(), list->end(), [&](const auto& b) { return b.get() == box; });
    const int64_t target = static_cast<int64_t>(at - list->begin()) + places;
    if (at == list->end() || target < 0 || target >= static_cast<int64_t>(list->size())) return false;
    places_.push_back({box, box->page, static_cast<size_t>(at - list->begin())});
  }
  // Boxes further along go first, so that the places of the others stay as they were.
  std::sort(places_.begin(), places_.end(), [&](const Place& a, const Place& b) {
    return a.page != b.page ? a.page < b.page : places > 0 ? a.index > b.index : a.index < b.index;
  });
  // The same Field objects are taken out and inserted again, so these pointers stay valid for
  // selecting afresh afterwards.
  const std::vector<Field*> selected = selection_;
  ClearSelection();
  for (const Place& place : places_) {
    std::unique_ptr<Field> box = doc_.RemoveBox(place.box);
    doc_.InsertBox(place.page, static_cast<size_t>(static_cast<int64_t>(place.index) + places),
                   std::move(box));
  }
  // Ordinals follow list positions again after the reordering.
  RenumberOrdinals(doc_);
  // The undo copies find their boxes by their places, which have changed.
  undo_.Clear(false);
  doc_.MarkDirty();
  for (Field* box : selected) Select(box, false);
  update();
  emit DocumentStateChanged();
  return true;
}

void CPDFView::DeleteSelection() {
  // Not reachable while CanEdit is false or nothing is selected.
  if (!CanEdit() || selection_.empty()) return;
  std::vector<Field*> doomed = selection_;
  // Recorded before removal, while the boxes still exist to be copied.
  PushUndo(kUndoDeleted, doomed);
  // Deselecting before removal means ForgetBox finds nothing of these boxes left in the selection.
  ClearSelection();
  // The numbers of the boxes that remain keep their gaps until Number Boxes closes them.
  for (Field* box : doomed) doc_.RemoveBox(box);
  emit DocumentStateChanged();
}

void CPDFView::SetSelectionBehavior(int command) {
  // Only the text boxes of the selection change and are recorded; other kinds stay as they are.
  std::vector<Field*> texts;
  for (Field* box : selection_)
    if (AsText(box)) texts.push_back(box);
  if (!CanEdit() || texts.empty()) return;
  PushUndo(kUndoPropertiesChanged, texts);
  for (Field* box : texts) {
    // The static_cast relies on AsText having accepted the box above.
    auto edited = std::unique_ptr<Text>(static_cast<Text*>(box->Clone().release()));
    if (command == kCmdBehaviorDefault) {
      // A multi-line box that becomes one line keeps its top and loses the lines below.
      if (edited->multiline && edited->fontSize > 0)
        edited->rect.bottom = edited->rect.top - edited->fontSize * 10;
      edited->multiline = false;
      edited->checkbox = false;
    } else if (command == kCmdBehaviorCheckbox) {
      edited->checkbox = true;
    } else {
      // Any command other than default or check box makes the box multi-line; EditCommand passes
      // only 9128 here.
      edited->multiline = true;
    }
    ReplaceSelected(box, std::move(edited));
  }
  update();
}

void CPDFView::SetSelectionTextAlign(bool show) {
  if (!CanEdit() || selection_.empty()) return;
  PushUndo(kUndoPropertiesChanged, selection_);
  // The loop runs over a copy because ReplaceSelected writes the new pointers into selection_.
  for (Field* box : std::vector<Field*>(selection_)) {
    std::unique_ptr<Field> edited = box->Clone();
    edited->textAlignMark = show ? 1 : 0;
    ReplaceSelected(box, std::move(edited));
  }
  update();
}

const ValidationList& CPDFView::Validations() {
  // Without a path this returns whatever list is already held. With one, the load is asked for on
  // every call.
  if (!validationListPath_.empty()) validations_.LoadValidationList(validationListPath_);
  return validations_;
}

void CPDFView::ReplaceSelectionWith(std::vector<std::unique_ptr<Field>> copies) {
  // The copies must pair one-to-one with the selection, in selection order. Otherwise nothing
  // happens.
  if (readOnly_ || !IsDocumentOpen() || copies.size() != selection_.size() || selection_.empty()) return;
  PushUndo(kUndoPropertiesChanged, selection_);
  const std::vector<Field*> boxes = selection_;
  for (size_t i = 0; i < boxes.size(); ++i) ReplaceSelected(boxes[i], std::move(copies[i]));
  selectionChanged_ = true;
  // The copies may be drawn elsewhere, so the remembered draw places are dropped rather than
  // trusted.
  drawnAt_.clear();
  update();
  emit DocumentStateChanged();
}

void CPDFView::NumberBoxes() {
  // Not recorded for undo, and checked only for read-only and an open form.
  if (readOnly_ || !IsDocumentOpen()) return;
  quadrata::NumberBoxes(doc_);
  update();
}

void CPDFView::RenumberBoxNames(bool allPages, bool withScripts) {
  if (readOnly_ || summaryOpen_ || !IsDocumentOpen()) return;
  CancelToolAction();
  ClearSelection();
  const BoxRenames renames = RenumberBoxes(doc_, CurrentPage(), allPages);
  // The selection has already been cleared even when nothing was renamed.
  if (renames.empty()) return;
  if (withScripts) RenameInScripts(doc_, renames);
  // The undo copies hold the old names, and no undo could bring the form back to its file.
  undo_.Clear(false);
  // Cached draw places are keyed by name, and the names just changed.
  drawnAt_.clear();
  update();
  emit DocumentStateChanged();
}

void CPDFView::ReplaceSelected(Field* box, std::unique_ptr<Field> edited) {
  // The edited copy takes the box's place in the form and in the selection, with a tracker of its own.
  const auto place = std::find(selection_.begin(), selection_.end(), box);
  const bool wasReference = tools_.select.reference == box;
  // The tracker is made before the copy is handed over, so the copy is selected the moment it is
  // in the form.
  edited->tracker = std::make_unique<SelectionTracker>(DeviceRectOf(edited->GetRect()));
  // The form announces the replacement before the selection can follow it.
  replacingSelected_ = true;
  Field* now = doc_.ReplaceBox(box, std::move(edited));
  replacingSelected_ = false;
  if (!now) return;
  // The copy takes the old box's slot, so the selection order is kept.
  if (place != selection_.end()) *place = now;
  if (wasReference) tools_.select.reference = now;
}

// Only the behaviour and text-align commands are the view's own. Returning false tells
// ShowContextMenu to pass the command on to the main window.
bool CPDFView::EditCommand(int command) {
  switch (command) {
    case kCmdBehaviorDefault:
    case kCmdBehaviorCheckbox:
    case kCmdBehaviorMultiline:
      SetSelectionBehavior(command);
      return true;
    case kCmdShowTextAlign:
    case kCmdHideTextAlign:
      SetSelectionTextAlign(command == kCmdShowTextAlign);
      return true;
    default:
      return false;
  }
}

void CPDFView::ScrollBoxIntoView(const Field& box) {
  // Boxes on other pages are left alone; this does not change the page.
  if (box.page != CurrentPage()) return;
  const QRect client = ClientRect();
  const DcPoint topLeft = geometry_.DeviceToLogical({client.left(), client.top()});
  const DcPoint bottomRight = geometry_.DeviceToLogical({client.right() + 1, client.bottom() + 1});
  const Rect r = NormalizedRect(box.GetRect());
  const ScrollBarState h = geometry_.HorizontalBar();
  const ScrollBarState v = geometry_.VerticalBar();
  // The visible window's logical edges come from the client corners. For example, a box whose
  // bottom is 100 units below the window's bottom edge moves the vertical bar position 100
  // further.
  if (r.bottom < bottomRight.y)
    geometry_.ScrollVertical(ScrollRequest::kThumbTrack, v.position + (bottomRight.y - r.bottom));
  else if (r.top > topLeft.y)
    geometry_.ScrollVertical(ScrollRequest::kThumbTrack, v.position - (r.top - topLeft.y));
  const Text* text = AsText(&box);
  // Justifications 1, 3 and 4 keep the right edge in view; every other box keeps its left edge.
  const bool rightEdge =
      text && (text->justification == 1 || text->justification == 3 || text->justification == 4);
  if (rightEdge && r.right > bottomRight.x)
    geometry_.ScrollHorizontal(ScrollRequest::kThumbTrack, h.position + (r.right - bottomRight.x));
  else if (!rightEdge && r.left < topLeft.x)
    geometry_.ScrollHorizontal(ScrollRequest::kThumbTrack, h.position - (topLeft.x - r.left));
  // The bars and trackers follow the new scroll, since trackers hold device rectangles.
  SyncScrollBars();
  ResetTrackers();
  update();
}

void CPDFView::DragPageBy(QPoint pixels) {
  // The pixel movement is turned into logical units by mapping two device points. y is subtracted
  // the other way because logical y grows upwards.
  const DcPoint a = geometry_.DeviceToLogical({0, 0});
  const DcPoint b = geometry_.DeviceToLogical({pixels.x(), pixels.y()});
  const ScrollBarState h = geometry_.HorizontalBar();
  const ScrollBarState v = geometry_.VerticalBar();
  // Only a bar with somewhere to go moves; the page follows the mouse.
  if (h.page != h.maximum + 1)
    geometry_.ScrollHorizontal(ScrollRequest::kThumbTrack, h.position + (b.x - a.x));
  // A bar whose page covers its whole range has nowhere to go, so that axis stays put.
  if (v.page != v.maximum + 1) geometry_.ScrollVertical(ScrollRequest::kThumbTrack, v.position + (a.y - b.y));
  SyncScrollBars();
  ResetTrackers();
}

// ---------------------------------------------------------------------------------------------------
// Read-outs in status pane 3.

void CPDFView::ShowSizeReadout(const CTamRectTracker& tracker) {
  // The tracker's width and height in device pixels, as the geometry formats them.
  emit StatusText(3, QString::fromStdString(geometry_.SizeText(tracker.Width(), tracker.Height())).trimmed());
}

void CPDFView::ShowBoxSizeReadout() {
  // The size of the band being drawn, anchor to last point, taken in device pixels.
  const DcPoint from = geometry_.LogicalToDevice({anchor_.x, anchor_.y});
  const DcPoint to = geometry_.LogicalToDevice({last_.x, last_.y});
  emit StatusText(3, QString::fromStdString(geometry_.SizeText(to.x - from.x, to.y - from.y)).trimmed());
}

void CPDFView::ShowKeyPosition(const Field* box) {
  if (!box) return;
  const Rect r = NormalizedRect(box->GetRect());
  // The key position shown is the box's bottom-left corner.
  emit StatusText(3, QString::fromStdString(geometry_.KeyPositionText({r.left, r.bottom})).trimmed());
}

// ---------------------------------------------------------------------------------------------------
// Mouse.

BoxPoint CPDFView::ConstrainedPoint(uint32_t flags, QPoint at) const {
  // Points are left as they are except while moving or drawing a box.
  const DcPoint logical = geometry_.DeviceToLogical({at.x(), at.y()});
  BoxPoint point{logical.x, logical.y};
  if (!moving_ && !tools_.box.Drawing()) return point;
  // Shift keeps the vertical line of the anchor, Shift and Control its horizontal line.
  const uint32_t held = flags & (kFlagLeftButton | kFlagShift | kFlagControl);
  if (held == (kFlagLeftButton | kFlagShift)) point.x = anchor_.x;
  if (held == (kFlagLeftButton | kFlagShift | kFlagControl)) point.y = anchor_.y;
  return point;
}

void CPDFView::OnLButtonDown(uint32_t flags, int x, int y) { ButtonDown(flags, {x, y}, false); }
void CPDFView::OnRButtonDown(uint32_t flags, int x, int y) { ButtonDown(flags, {x, y}, true); }
// The button-up flags no longer hold the button, so it is added back for ConstrainedPoint.
void CPDFView::OnLButtonUp(uint32_t flags, int x, int y) { ButtonUp(flags | kFlagLeftButton, {x, y}); }
void CPDFView::OnRButtonUp(uint32_t flags, int x, int y) {
  // A right release matters only to the one-shot tools and the box tool, which the right button
  // can drive.
  const uint32_t id = tool_->Id();
  if (id == kSpaceToolId || id == kAlignToolId || id == kStretchToolId || id == kBoxToolId)
    ButtonUp(flags, {x, y});
}

void CPDFView::ButtonDown(uint32_t flags, QPoint at, bool right) {
  // In field walk a left click only picks a box; the right button does nothing.
  if (settings_.displayMode == kFieldWalkMode) {
    if (!right) WalkClick(at);
    return;
  }
  // Outside design mode, or while an open or save is under way, the view ignores the mouse.
  if (settings_.displayMode != kDesignMode || busy_) return;
  QToolTip::hideText();
  setFocus(Qt::MouseFocusReason);
  mouse_ = at;
  RefreshCursor(kCursorButtonDown);
  if (crosshair_) update();

  // Alt and the left button drag the page whatever the tool; the tool comes back at the button-up.
  if (!right && tool_ != &tools_.dragPage && KeyHeld(kVkMenu) && geometry_.CurrentPage() > 0) {
    // The borrowed drag remembers the current tool, and ButtonUp or a lost capture gives it back.
    previousTool_ = tool_;
    tool_ = &tools_.dragPage;
    temporaryDrag_ = true;
    tools_.dragPage.OnLButtonDown(*this, flags, at);
    return;
  }

  const uint32_t id = tool_->Id();
  // The right button chooses the second form of a one-shot tool. Align mode 4 becomes rights and
  // any higher mode bottoms; stretch 4 becomes same sides and higher same right. A space
  // orientation of 2 becomes vertical.
  if (right) {
    if (id == kAlignToolId) {
      if (tools_.align.mode >= 4) tools_.align.mode = tools_.align.mode == 4 ? kAlignRights : kAlignBottoms;
      tools_.align.OnLButtonDown(*this, flags, at);
      return;
    }
    if (id == kStretchToolId) {
      if (tools_.stretch.mode >= 4)
        tools_.stretch.mode = tools_.stretch.mode == 4 ? kStretchSameSides : kStretchSameRight;
      tools_.stretch.OnLButtonDown(*this, flags, at);
      return;
    }
    if (id == kSpaceToolId) {
      if (tools_.space.orientation == 2 && CanEdit()) {
        tools_.space.orientation = 1;
        SpaceSelection(true);
      }
      return;
    }
    // The right button with the select tool opens the context menu; with other tools except the
    // box tool it does nothing.
    if (id == kSelectToolId) {
      ShowContextMenu(at);
      return;
    }
    if (id != kBoxToolId) return;
  }

  // Left with no keys gives left text, Shift gives decimal, Control decimal without a point. Right
  // with no keys gives right text, Shift centred, Control PDF417, and Shift plus Control Code 39.
  // Left with Shift plus Control keeps the previous kind.
  if (id == kBoxToolId && CanEdit()) {
    // The buttons and keys choose the kind: text boxes by justification, and two barcodes.
    const bool shift = flags & kFlagShift;
    const bool control = flags & kFlagControl;
    int32_t& kind = tools_.box.kindCode;
    if (!shift && !control) kind = right ? kNewRightText : kNewLeftText;
    if (shift && !control) kind = right ? kNewCenteredText : kNewDecimalText;
    if (!shift && control) kind = right ? kNewPdf417 : kNewDecimalNoPointText;
    if (shift && control && right) kind = kNewCode39;
  }

  moving_ = resizing_ = false;
  // Tool state, such as kind and mode, has been set above even when there is no page to act on.
  if (geometry_.CurrentPage() < 1) return;

  // The one-click tools act on the click alone.
  if (id == kAlignToolId) {
    if (tools_.align.mode >= 4) tools_.align.mode = tools_.align.mode == 4 ? kAlignLefts : kAlignTops;
    tools_.align.OnLButtonDown(*this, flags, at);
    return;
  }
  if (id == kStretchToolId) {
    if (tools_.stretch.mode >= 4)
      tools_.stretch.mode = tools_.stretch.mode == 4 ? kStretchSameWidth : kStretchSameLeft;
    tools_.stretch.OnLButtonDown(*this, flags, at);
    return;
  }
  if (id == kSpaceToolId) {
    if (tools_.space.orientation == 2 && CanEdit()) {
      tools_.space.orientation = 0;
      SpaceSelection(false);
    }
    return;
  }

  const DcPoint logical = geometry_.DeviceToLogical({at.x(), at.y()});
  anchor_ = {logical.x, logical.y};
  const bool grid = geometry_.UnitsMode() == kUnitsGrid;
  int32_t column = 0;
  int32_t line = 0;
  if (grid) {
    // The cell under the click. For example, at 10 characters per inch x = 216 gives column 3. The
    // line is capped at the page's last grid line.
    column = static_cast<int32_t>(std::trunc(anchor_.x * double(geometry_.GridCharactersPerInch()) / 720));
    line = static_cast<int32_t>(std::trunc(anchor_.y * double(geometry_.GridLinesPerInch()) / 720));
    line = static_cast<int32_t>(std::min<int64_t>(line, geometry_.GridLinesOnPage() - 1));
  }

  if (id == kSelectToolId) {
    // The first selected box whose tracker is hit decides. Its middle without Control starts a
    // move (only when editable); any other hit, or the middle with Control, starts a resize by
    // that handle.
    for (Field* box : selection_) {
      const int hit = TrackerOf(box) ? TrackerOf(box)->HitTest(at) : kTrackerHitNothing;
      if (hit == kTrackerHitNothing) continue;
      if (hit == kTrackerHitMiddle && !(flags & kFlagControl)) {
        moving_ = CanEdit();
      } else {
        resizing_ = true;
        handle_ = TrackerOf(box)->NormalizeHit(hit);
      }
      break;
    }
    // A click on a box that starts no move or resize is left to the select tool itself; the anchor
    // is not snapped.
    if (!moving_ && !resizing_ && BoxAt(at)) {
      tools_.select.OnLButtonDown(*this, flags, at);
      return;
    }
  }

  QPoint toolPoint = at;
  if (grid && CanEdit()) {
    // A new box claims the clicked cell, so its line is taken one further. A resize from a top
    // handle takes one line back.
    if (id == kBoxToolId) ++line;
    if (resizing_ && (handle_ == kHandleTopLeft || handle_ == kHandleTopRight || handle_ == kHandleTop))
      --line;
    // A resize keeps the unsnapped anchor, since the box edge itself is what snaps. Otherwise the
    // tool sees the snapped point in device pixels.
    if (!resizing_) {
      anchor_ = SnapToGridCells({column, line});
      const DcPoint device = geometry_.LogicalToDevice({anchor_.x, anchor_.y});
      toolPoint = QPoint(device.x, device.y);
    }
    gridColumn_ = column;
    // gridLine_ keeps the clicked line for the box tool, against which OnMouseMove compares the
    // dragged line.
    gridLine_ = id == kBoxToolId ? line - 1 : line;
  }
  // A plain click with the box tool makes a box of the default size.
  last_ = id == kBoxToolId ? BoxPoint{anchor_.x + 72, anchor_.y - 100} : anchor_;
  tool_->OnLButtonDown(*this, flags, toolPoint);
}

void CPDFView::OnMouseMove(uint32_t flags, int x, int y) {
  // Remembered even without a page or outside design mode, for MousePosition.
  mouse_ = QPoint(x, y);
  if (geometry_.CurrentPage() < 1) return;
  const QPoint at(x, y);
  if (settings_.displayMode != kDesignMode) return;
  BoxPoint point = ConstrainedPoint(flags, at);
  if (geometry_.UnitsMode() == kUnitsGrid && (drawing_ || moving_ || resizing_)) {
    // The cell under the pointer, found as in ButtonDown.
    int32_t column =
        static_cast<int32_t>(std::trunc(point.x * double(geometry_.GridCharactersPerInch()) / 720));
    int32_t line = static_cast<int32_t>(std::trunc(point.y * double(geometry_.GridLinesPerInch()) / 720));
    // The adjustment applies only when exactly one button is held. For example, drawing from
    // column 3 to the pointer in column 5 makes column 6, whose left edge ends a box covering
    // columns 3 to 5.
    if (flags == kFlagLeftButton || flags == kFlagRightButton) {
      // The cell under the mouse belongs to the box being drawn, whichever way it is dragged.
      const bool boxTool = tool_ == &tools_.box;
      if (boxTool && column >= gridColumn_) ++column;
      if ((boxTool || resizing_) && line > gridLine_) ++line;
    }
    point = SnapToGridCells({column, line});
  }
  // last_ follows the pointer only during a gesture, so hovering never disturbs the anchor-to-last
  // pair.
  if (drawing_ || moving_ || resizing_ || capturing_) last_ = point;
  tool_->OnMouseMove(*this, flags, at);
  // Mid-capture the tool keeps whatever cursor it set.
  if (!capturing_) RefreshCursor(kCursorHover);
  // While drawing, pane 3 shows the size instead of the position.
  if (!drawing_) {
    const DcPoint logical = geometry_.DeviceToLogical({x, y});
    emit StatusText(3, QString::fromStdString(geometry_.PositionText(logical)).trimmed());
  }
  // The crosshair moves with the pointer only for the box tool.
  if (crosshair_ && tool_ == &tools_.box) update();
}

void CPDFView::ButtonUp(uint32_t flags, QPoint at) {
  if (geometry_.CurrentPage() < 1 || settings_.displayMode != kDesignMode) return;
  setFocus(Qt::MouseFocusReason);
  const uint32_t id = tool_->Id();
  // A one-shot tool finishes on the release and hands back the tool it replaced.
  if (id == kSpaceToolId || id == kAlignToolId || id == kStretchToolId) {
    tool_->OnLButtonUp(*this, flags, at);
    RestorePreviousTool();
    return;
  }
  if (temporaryDrag_) {
    tools_.dragPage.OnLButtonUp(*this, flags, at);
    temporaryDrag_ = false;
    RestorePreviousTool();
    return;
  }
  BoxPoint point = ConstrainedPoint(flags, at);
  // On the grid, last_ already holds the snapped point from the last move, so the raw release
  // position is not used.
  if (geometry_.UnitsMode() == kUnitsGrid) point = last_;
  last_ = point;
  tool_->OnLButtonUp(*this, flags, at);
  // Cleared after the tool's button-up, which still needs to see the gesture.
  moving_ = resizing_ = false;
  emit StatusText(3, QString());
  if (!readOnly_) RefreshCursor();
}

// ---------------------------------------------------------------------------------------------------
// Keys.

bool CPDFView::OnKeyDown(int key, int /*repeat*/, uint32_t flags) {
  // Escape cancels in every mode, before the mode decides anything else.
  if (key == kVkEscape) {
    CancelToolAction();
    return true;
  }
  if (settings_.displayMode == kFieldWalkMode) return WalkKey(key, flags);
  if (settings_.displayMode == kDesignMode) return DesignKey(key, flags);
  return false;
}

bool CPDFView::OnKeyUp(int key, uint32_t /*flags*/) {
  // Control changes what the select tool's click does, so its release refreshes the cursor.
  // Returning false leaves the key to others.
  if (key == kVkControl && tool_ == &tools_.select) RefreshCursor();
  return false;
}

bool CPDFView::DesignKey(int key, uint32_t flags) {
  // Keys act on the selection only with the select tool, no gesture under way, and something
  // selected.
  if (tool_ != &tools_.select || capturing_ || selection_.empty()) return false;
  switch (key) {
    case kVkControl:
    case kVkShift:
      RefreshCursor();
      return true;
    case kVkTab: {
      // The first Tab after a change takes the first selected box, and later ones go round. With
      // three boxes that gives 0, 1, 2, 0.
      if (selectionChanged_) {
        keyboardCurrent_ = 0;
        selectionChanged_ = false;
      } else {
        keyboardCurrent_ = (keyboardCurrent_ + 1) % selection_.size();
      }
      Field* current = selection_[keyboardCurrent_];
      // The Tab-current box also becomes the select tool's reference.
      tools_.select.reference = current;
      ShowKeyPosition(current);
      update();
      return true;
    }
    case kVkLeft:
    case kVkRight:
    case kVkUp:
    case kVkDown:
      // Up is +1 because logical y grows upwards. Shift is passed on to NudgeBoxes.
      NudgeSelection(key == kVkLeft    ? -1
                     : key == kVkRight ? 1
                                       : 0,
                     key == kVkUp     ? 1
                     : key == kVkDown ? -1
                                      : 0,
                     flags & kFlagShift);
      return true;
    case kVkDelete:
      DeleteSelection();
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------------------
// Field walk.

namespace {
// Field walk's starting boxes: visible, editable text boxes, never the counter.
bool Walkable(const Field& box) {
  const Text* text = AsText(&box);
  return text && text->visible && text->editable && !IsCounterBox(box);
}
}  // namespace

// The first walkable box of the page, or the last when coming from below. nullptr when the page
// has none.
void CPDFView::PickWalkBox(bool last) {
  walkBox_ = nullptr;
  const PageList* boxes = doc_.GetPageList(CurrentPage() - 1);
  if (!boxes) return;
  auto pick = [&](auto begin, auto end) {
    for (auto it = begin; it != end; ++it)
      if (Walkable(**it)) return it->get();
    return static_cast<Field*>(nullptr);
  };
  walkBox_ = last ? pick(boxes->rbegin(), boxes->rend()) : pick(boxes->begin(), boxes->end());
}

void CPDFView::EnterWalkBox(const Field* box) {
  walkBox_ = box;
  // Only one screen is stepped, so a box further away may still lie off screen.
  if (box) {
    // Keep the box in view: one screen in its direction when it lies outside.
    const QRect r = DeviceRectOf(box->GetRect());
    const QRect client = ClientRect();
    if (r.top() > client.bottom())
      StepPage(true);
    else if (r.bottom() < client.top())
      StepPage(false);
  }
  // The ref is read as Latin-1; the trimmed newline leaves just the label.
  emit StatusText(
      3, box ? QStringLiteral("Field ID: %1\n").arg(QString::fromLatin1(box->ref)).trimmed() : QString());
  update();
}

void CPDFView::WalkClick(QPoint at) {
  // A click may land on any box but the counter, walkable or not, and does not scroll.
  Field* box = BoxAt(at);
  if (!box) return;
  walkBox_ = box;
  emit StatusText(3, QStringLiteral("Field ID: %1\n").arg(QString::fromLatin1(box->ref)).trimmed());
  update();
}

void CPDFView::NextField() {
  const PageList* boxes = doc_.GetPageList(CurrentPage() - 1);
  if (!boxes) return;
  // A walk box not on this page gives end, which moves on to the next page.
  auto at = std::find_if(boxes->begin(), boxes->end(), [&](const auto& b) { return b.get() == walkBox_; });
  // Stepping within the page visits every box but the counter, walkable or not.
  auto next = at == boxes->end() ? boxes->end() : std::next(at);
  while (next != boxes->end() && IsCounterBox(**next)) ++next;
  if (next != boxes->end()) {
    EnterWalkBox(next->get());
    return;
  }
  // On the last page the walk stays on its box and is entered again, which refreshes the scroll
  // and status.
  if (CurrentPage() < PageCount()) {
    GoToPage(CurrentPage() + 1, true, false);
    EnterWalkBox(walkBox_);
  } else {
    EnterWalkBox(walkBox_);
  }
}

void CPDFView::PreviousField() {
  const PageList* boxes = doc_.GetPageList(CurrentPage() - 1);
  if (!boxes) return;
  auto at = std::find_if(boxes->begin(), boxes->end(), [&](const auto& b) { return b.get() == walkBox_; });
  // A walk box not found on the page leaves this loop at once, so the walk goes to the previous
  // page.
  while (at != boxes->begin() && at != boxes->end()) {
    --at;
    if (!IsCounterBox(**at)) {
      EnterWalkBox(at->get());
      return;
    }
  }
  if (CurrentPage() > 1) {
    // Coming from below, the previous page is shown from its bottom and the walk takes its last
    // walkable box.
    GoToPage(CurrentPage() - 1, true, true);
    PickWalkBox(true);
  }
  EnterWalkBox(walkBox_);
}

void CPDFView::StepPage(bool down) {
  const ScrollBarState v = geometry_.VerticalBar();
  if (down) {
    // The bar is at its bottom once position reaches maximum - page + 1. For example, maximum 999
    // and page 200 put the bottom at 800; only there does Down go to the next page.
    if (v.position >= std::max(0, v.maximum - v.page + 1)) {
      if (CurrentPage() < PageCount()) GoToPage(CurrentPage() + 1, true, false);
    } else {
      Scrolled(true, QAbstractSlider::SliderPageStepAdd, 0);
    }
  } else if (v.position <= v.minimum) {
    if (CurrentPage() > 1) GoToPage(CurrentPage() - 1, true, true);
  } else {
    Scrolled(true, QAbstractSlider::SliderPageStepSub, 0);
  }
}

bool CPDFView::WalkKey(int key, uint32_t flags) {
  const bool shift = flags & kFlagShift;
  // Tab and Down go forward, Shift+Tab and Up backward. Other keys are not handled, so others may
  // take them.
  const bool forward = (key == kVkTab && !shift) || key == kVkDown;
  const bool backward = (key == kVkTab && shift) || key == kVkUp;
  if (!forward && !backward) return false;
  // Without a walk box, forward shows the next page's top. Backward shows the previous page's
  // bottom and picks its last walkable box.
  if (!walkBox_) {
    if (forward && CurrentPage() < PageCount()) GoToPage(CurrentPage() + 1, true, false);
    if (backward && CurrentPage() > 1) {
      GoToPage(CurrentPage() - 1, true, true);
      PickWalkBox(true);
    }
    EnterWalkBox(walkBox_);
    return true;
  }
  if (forward)
    NextField();
  else
    PreviousField();
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Context menu.

void CPDFView::ShowContextMenu(QPoint device) {
  Field* clicked = BoxAt(device);
  // A right click on an unselected box shows no menu.
  if (clicked && !clicked->tracker) return;
  const Text* clickedText = AsText(clicked);
  const int linkMode = linkMode_;
  // On a box, linking needs an editable, visible text box in link mode 1. On empty page it needs
  // no selection and mode 2.
  const bool link = clicked ? clickedText && clickedText->editable && clickedText->visible && linkMode == 1
                            : selection_.empty() && linkMode == 2;
  // Nothing selected and nothing to link means no menu.
  if (selection_.empty() && !link) return;

  QMenu menu(this);
  // The choice is taken from the action itself, which also catches items of the submenu.
  int chosen = 0;
  auto add = [&](QMenu& to, const QString& text, int command, bool enabled = true, bool checked = false) {
    QAction* action = to.addAction(text);
    connect(action, &QAction::triggered, &menu, [&chosen, command] { chosen = command; });
    action->setEnabled(enabled);
    if (checked) {
      action->setCheckable(true);
      action->setChecked(true);
    }
  };
  if (link) add(menu, QStringLiteral("Link To..."), kCmdLinkToBox);
  if (!selection_.empty()) {
    add(menu, QStringLiteral("Properties..."), kCmdProperties);
    if (settings_.textAlignAllowed) {
      add(menu, QStringLiteral("Show Text Align"), kCmdShowTextAlign);
      add(menu, QStringLiteral("Hide Text Align"), kCmdHideTextAlign);
    }
    // The behaviour submenu appears only when every selected box is text.
    const bool allText =
        std::all_of(selection_.begin(), selection_.end(), [](const Field* b) { return AsText(b); });
    if (allText) {
      QMenu* behavior = menu.addMenu(QStringLiteral("Behavior..."));
      const Text* first = AsText(selection_.front());
      const bool sameCheck = std::all_of(selection_.begin(), selection_.end(), [&](const Field* b) {
        return AsText(b)->checkbox == first->checkbox;
      });
      const bool sameLines = std::all_of(selection_.begin(), selection_.end(), [&](const Field* b) {
        return AsText(b)->multiline == first->multiline;
      });
      const bool notLeft = std::any_of(selection_.begin(), selection_.end(),
                                       [](const Field* b) { return AsText(b)->justification != 0; });
      // A checkbox first box, or any box not left-justified, offers Default and perhaps Checkbox,
      // but never Multiline. Checkbox is offered only when every box agrees about being one.
      if (first->checkbox || notLeft) {
        add(*behavior, QStringLiteral("Default"), kCmdBehaviorDefault, true, sameCheck && !first->checkbox);
        if (sameCheck)
          add(*behavior, QStringLiteral("Checkbox"), kCmdBehaviorCheckbox, true, first->checkbox);
      } else if (sameLines) {
        add(*behavior, QStringLiteral("Default"), kCmdBehaviorDefault, true, !first->multiline);
        if (!first->multiline) add(*behavior, QStringLiteral("Checkbox"), kCmdBehaviorCheckbox);
        add(*behavior, QStringLiteral("Multiline"), kCmdBehaviorMultiline, true, first->multiline);
      } else {
        add(*behavior, QStringLiteral("Default"), kCmdBehaviorDefault);
      }
    }
    // These two items are shown but disabled.
    add(menu, QStringLiteral("E-File..."), kCmdEFileTag, false);
    if (selection_.size() == 1) add(menu, QStringLiteral("Tagging..."), kCmdTagging, false);
  }
  menu.exec(mapToGlobal(device));
  setFocus(Qt::OtherFocusReason);
  // The view's own commands run here; the rest go to the main window.
  if (chosen != 0 && !EditCommand(chosen)) emit CommandRequested(chosen);
}

// ---------------------------------------------------------------------------------------------------
// Painting the trackers and bands.

void CPDFView::PaintEditing(CTamDC& /*dc*/, QPainter& painter) {
  // Clipped to the client area, with the painter's state restored at the end.
  painter.save();
  painter.setClipRect(ClientRect());
  const Field* current = KeyboardCurrent();
  for (const Field* box : selection_) {
    // Selected boxes on other pages keep their trackers but are not drawn.
    if (box->page != geometry_.CurrentPage()) continue;
    CFieldRectTracker* tracker = TrackerOf(box);
    if (!tracker) continue;
    // An idle tracker is set from its box each paint, so it follows zoom and scroll. A tracker in
    // mid-drag keeps its own rectangle.
    if (!tracker->IsTracking()) tracker->SetRect(DeviceRectOf(box->GetRect()));
    tracker->lineColor = box == current ? kKeyboardCurrentColour : QColor(Qt::black);
    tracker->Draw(painter);
  }
  if (tools_.select.Lassoing()) tools_.select.Lasso().Draw(painter);
  // The band is normalized, so dragging up or left draws it the same way.
  if (tools_.box.Drawing()) {
    // The band shows the box the button-up will make, from the anchor to the last point.
    CTamRectTracker band(DeviceRectOf(NormalizedRect({anchor_.x, anchor_.y, last_.x, last_.y})),
                         kTrackerDottedLine);
    band.Draw(painter);
  }
  painter.restore();
}

}  // namespace quadrata
