/*
 * Turns the view's mouse and cursor messages into box edits, one tool class per editing mode. Each
 * tool reacts to button-down, move, button-up, cursor requests and Cancel. The tools drive
 * rectangle trackers, which the view keeps per selected box, and ask the view to apply the tracked
 * rectangle as an edit on button-up. A gesture takes the mouse capture on button-down and gives it
 * back on button-up or Cancel. The select tool keeps a gesture state (lasso, move or resize)
 * across those calls. The one-shot tools remember the box pressed on and act on release.
 */
#include "view/draw_tools.h"

#include "framework/virtual_keys.h"
#include "model/box_edits.h"
#include "model/undo_stack.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

// Resource cursors drawn with the platform's shapes: the select tool's lasso, and the one-shot tools'
// "pick the reference box".
constexpr Qt::CursorShape kLassoCursor = Qt::CrossCursor;
constexpr Qt::CursorShape kPickCursor = Qt::PointingHandCursor;

bool IsHandle(int hit) { return hit >= kTrackerHitTopLeft && hit <= kTrackerHitLeft; }

// The first selected box whose tracker the point hits, with the hit code.
Field* SelectedUnder(CPDFView& view, QPoint at, int& hit) {
  // Walks the selection in its order, so where trackers overlap the box selected earlier wins.
  // Boxes without a tracker are skipped.
  for (Field* box : view.Selection()) {
    CFieldRectTracker* tracker = view.TrackerOf(box);
    if (!tracker) continue;
    hit = tracker->HitTest(at);
    if (hit != kTrackerHitNothing) return box;
  }
  // Reset so that a caller sees "nothing" whenever no box is returned.
  hit = kTrackerHitNothing;
  return nullptr;
}

// Every selected box starts a middle (move) track from the same point, so the whole selection
// moves by one offset.
void BeginMoveTracking(CPDFView& view, QPoint at) {
  for (Field* box : view.Selection())
    if (CFieldRectTracker* tracker = view.TrackerOf(box))
      tracker->BeginTrack(kTrackerHitMiddle, at.x(), at.y());
}

// Only trackers already tracking follow the mouse; final is true on the button-up that ends the
// gesture.
void TrackSelection(CPDFView& view, QPoint at, bool final) {
  for (Field* box : view.Selection())
    if (CFieldRectTracker* tracker = view.TrackerOf(box); tracker && tracker->IsTracking())
      tracker->TrackTo(at.x(), at.y(), final);
}

}  // namespace

// Returns addresses of the members, valid as long as this DrawTools lives; null for an unknown id.
CDrawTool* DrawTools::ById(uint32_t id) {
  switch (id) {
    case kSelectToolId:
      return &select;
    case kBoxToolId:
      return &box;
    case kSizeToolId:
      return &size;
    case kMoveToolId:
      return &move;
    case kSpaceToolId:
      return &space;
    case kAlignToolId:
      return &align;
    case kStretchToolId:
      return &stretch;
    case kDragPageToolId:
      return &dragPage;
    default:
      return nullptr;
  }
}

// ---------------------------------------------------------------------------------------------------
// Select tool.

void CSelectTool::OnLButtonDown(CPDFView& view, uint32_t flags, QPoint at) {
  int hit = kTrackerHitNothing;
  Field* box = SelectedUnder(view, at, hit);
  // On the grid the view hands over the click snapped to a grid corner, which may lie outside the box
  // the move started on.
  if (!box && view.Moving() && !view.Selection().empty()) {
    // The reference box is preferred while it still has a tracker; otherwise the first selected
    // box carries the move.
    box = reference && reference->tracker ? reference : view.Selection().front();
    hit = kTrackerHitMiddle;
  }
  if (box) {
    // The flags must be exactly left button plus Control. Ctrl+click on the body of a selected box
    // deselects it instead of starting a move.
    if (hit == kTrackerHitMiddle && flags == (kFlagLeftButton | kFlagControl)) {
      view.Deselect(box);
      return;
    }
    // When the view cannot be edited, a click on a selected box starts nothing.
    if (!view.CanEdit()) return;
    // A handle starts a resize only when the view is not in its grid move. handle_ keeps the
    // normalised handle for ApplyTrackerToBox on release.
    if (IsHandle(hit) && !view.Moving()) {
      gesture_ = Gesture::Resize;
      resized_ = box;
      handle_ = view.TrackerOf(box)->NormalizeHit(hit);
      view.TrackerOf(box)->BeginTrack(hit, at.x(), at.y());
      view.SetDrawing(true);
      view.ShowSizeReadout(*view.TrackerOf(box));
    } else {
      gesture_ = Gesture::Move;
      reference = box;
      BeginMoveTracking(view, at);
      view.ShowKeyPosition(box);
    }
    // The capture keeps moves and the button-up coming to this tool while the mouse is outside the
    // view.
    view.BeginCapture();
    return;
  }
  // Clicking an unselected box selects it; Control adds it to the selection instead of replacing
  // it. No gesture starts, so moves until button-up do nothing.
  if (Field* clicked = view.BoxAt(at)) {
    view.Select(clicked, !(flags & kFlagControl));
    reference = clicked;
    return;
  }
  // On empty space a lasso starts. Without Control the old selection is cleared first; with
  // Control the lassoed boxes are added.
  if (!(flags & kFlagControl)) view.ClearSelection();
  gesture_ = Gesture::Lasso;
  lassoing_ = true;
  // The lasso starts as an empty rectangle at the click and is tracked by its bottom-right corner,
  // so dragging moves the opposite corner.
  lasso_ = CTamRectTracker(QRect(at, at), kTrackerSolidLine);
  lasso_.BeginTrack(kTrackerHitBottomRight, at.x(), at.y());
  view.BeginCapture();
}

void CSelectTool::OnMouseMove(CPDFView& view, uint32_t /*flags*/, QPoint at) {
  switch (gesture_) {
    case Gesture::Lasso:
      lasso_.TrackTo(at.x(), at.y(), false);
      view.update();
      break;
    case Gesture::Resize:
      // Only a box that still has a tracker is resized; the view is repainted either way.
      if (CFieldRectTracker* tracker = view.TrackerOf(resized_)) {
        tracker->TrackTo(at.x(), at.y(), false);
        view.ShowSizeReadout(*tracker);
      }
      view.update();
      break;
    case Gesture::Move:
      TrackSelection(view, at, false);
      view.ShowKeyPosition(reference);
      view.update();
      break;
    case Gesture::None:
      break;
  }
}

void CSelectTool::OnLButtonUp(CPDFView& view, uint32_t /*flags*/, QPoint at) {
  // The gesture is cleared before EndCapture. A Cancel arising from the released capture then
  // finds no gesture and returns at once.
  const Gesture gesture = gesture_;
  gesture_ = Gesture::None;
  view.EndCapture();
  if (gesture == Gesture::Lasso) {
    lassoing_ = false;
    lasso_.TrackTo(at.x(), at.y(), true);
    // Normalised, because the lasso may be dragged up or to the left of its start.
    view.SelectInside(lasso_.NormalizedRect());
  } else if (gesture == Gesture::Resize || gesture == Gesture::Move) {
    TrackSelection(view, at, true);
    view.SetDrawing(false);
    // The tracked rectangles become an edit only while the view is editable. Move is applied as a
    // move; resize uses the handle saved on button-down.
    if (view.CanEdit()) view.ApplyTrackerToBox(gesture == Gesture::Move, handle_);
    resized_ = nullptr;
  }
  view.update();
}

void CSelectTool::Cancel(CPDFView& view) {
  // Cancel is a no-op when idle; otherwise ResetTrackers drops any partial track without an edit.
  if (gesture_ == Gesture::None) return;
  gesture_ = Gesture::None;
  lassoing_ = false;
  resized_ = nullptr;
  view.SetDrawing(false);
  view.EndCapture();
  view.ResetTrackers();
}

bool CSelectTool::OnSetCursor(CPDFView& view, int area, int message) {
  // Outside the client area it returns false and leaves the cursor to the view.
  if (area != kCursorClient) return false;
  const QPoint at = view.MousePosition();
  int hit = kTrackerHitNothing;
  if (SelectedUnder(view, at, hit)) {
    // Control alone, without Shift, shows the arrow over a selected box, since Ctrl+click there
    // deselects rather than moves or resizes.
    const bool control = view.KeyHeld(kVkControl) && !view.KeyHeld(kVkShift);
    view.setCursor(control ? Qt::ArrowCursor : CTamRectTracker::CursorForHit(hit));
    return true;
  }
  // The lasso cursor shows only while a button is going down over empty space.
  if (message == kCursorButtonDown && !view.BoxAt(at)) {
    view.setCursor(kLassoCursor);
    return true;
  }
  view.setCursor(Qt::ArrowCursor);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Box tool.

void CBoxTool::OnLButtonDown(CPDFView& view, uint32_t /*flags*/, QPoint at) {
  // When the view cannot be edited, band_ stays null, so the move and button-up handlers ignore
  // the gesture.
  if (!view.CanEdit()) return;
  // band_ being non-null is the "drawing" state that Drawing() reports.
  band_ = std::make_unique<CTamRectTracker>(QRect(at, at), kTrackerDottedLine);
  band_->BeginTrack(kTrackerHitBottomRight, at.x(), at.y());
  view.BeginCapture();
  view.SetDrawing(true);
  view.update();
}

void CBoxTool::OnMouseMove(CPDFView& view, uint32_t /*flags*/, QPoint at) {
  if (!band_) return;
  band_->TrackTo(at.x(), at.y(), false);
  view.ShowBoxSizeReadout();
  view.update();
}

void CBoxTool::OnLButtonUp(CPDFView& view, uint32_t /*flags*/, QPoint /*at*/) {
  if (!band_) return;
  view.SetDrawing(false);
  view.EndCapture();
  // The band is dropped before the box is made; CreateBoxFromGesture gets only kindCode from this
  // tool.
  band_.reset();
  view.CreateBoxFromGesture(kindCode);
  view.update();
}

void CBoxTool::Cancel(CPDFView& view) {
  if (!band_) return;
  band_.reset();
  view.SetDrawing(false);
  view.EndCapture();
  view.update();
}

bool CBoxTool::OnSetCursor(CPDFView& view, int /*area*/, int /*message*/) {
  view.setCursor(Qt::CrossCursor);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Size and move tools.

void CSizeTool::OnLButtonDown(CPDFView& view, uint32_t flags, QPoint at) {
  int hit = kTrackerHitNothing;
  Field* box = SelectedUnder(view, at, hit);
  if (!box) return;
  // A click on the body of a selected box never resizes; with Control it deselects the box.
  if (hit == kTrackerHitMiddle) {
    if (flags & kFlagControl) view.Deselect(box);
    return;
  }
  if (!view.CanEdit()) return;
  resized_ = box;
  handle_ = view.TrackerOf(box)->NormalizeHit(hit);
  view.TrackerOf(box)->BeginTrack(hit, at.x(), at.y());
  view.SetDrawing(true);
  view.BeginCapture();
}

void CSizeTool::OnMouseMove(CPDFView& view, uint32_t /*flags*/, QPoint at) {
  // Only a tracker that is tracking follows the mouse, so moves without a resize in progress are
  // ignored.
  CFieldRectTracker* tracker = view.TrackerOf(resized_);
  if (!tracker || !tracker->IsTracking()) return;
  tracker->TrackTo(at.x(), at.y(), false);
  view.ShowSizeReadout(*tracker);
  view.update();
}

void CSizeTool::OnLButtonUp(CPDFView& view, uint32_t /*flags*/, QPoint at) {
  CFieldRectTracker* tracker = view.TrackerOf(resized_);
  // The state and capture are released before the check, so the gesture ends even when no track
  // was running.
  resized_ = nullptr;
  view.SetDrawing(false);
  view.EndCapture();
  if (!tracker || !tracker->IsTracking()) return;
  tracker->TrackTo(at.x(), at.y(), true);
  view.ApplyTrackerToBox(false, handle_);
  view.update();
}

void CSizeTool::Cancel(CPDFView& view) {
  resized_ = nullptr;
  view.SetDrawing(false);
  view.EndCapture();
  view.ResetTrackers();
}

bool CSizeTool::OnSetCursor(CPDFView& view, int /*area*/, int /*message*/) {
  int hit = kTrackerHitNothing;
  const bool over = SelectedUnder(view, view.MousePosition(), hit);
  view.setCursor(over && IsHandle(hit) ? CTamRectTracker::CursorForHit(hit) : Qt::ArrowCursor);
  return true;
}

void CMoveTool::OnLButtonDown(CPDFView& view, uint32_t /*flags*/, QPoint at) {
  int hit = kTrackerHitNothing;
  // Any hit on a selected box starts a move, handles included.
  reference_ = SelectedUnder(view, at, hit);
  // reference_ doubles as the "moving" flag; it is cleared when nothing was hit or the view cannot
  // be edited.
  if (!reference_ || !view.CanEdit()) {
    reference_ = nullptr;
    return;
  }
  BeginMoveTracking(view, at);
  view.BeginCapture();
}

void CMoveTool::OnMouseMove(CPDFView& view, uint32_t /*flags*/, QPoint at) {
  if (!reference_) return;
  TrackSelection(view, at, false);
  view.ShowKeyPosition(reference_);
  view.update();
}

void CMoveTool::OnLButtonUp(CPDFView& view, uint32_t /*flags*/, QPoint at) {
  if (!reference_) return;
  reference_ = nullptr;
  view.EndCapture();
  TrackSelection(view, at, true);
  // A move is applied as a move with the middle handle.
  view.ApplyTrackerToBox(true, kTrackerHitMiddle);
  view.update();
}

void CMoveTool::Cancel(CPDFView& view) {
  reference_ = nullptr;
  view.EndCapture();
  view.ResetTrackers();
}

bool CMoveTool::OnSetCursor(CPDFView& view, int /*area*/, int /*message*/) {
  int hit = kTrackerHitNothing;
  const bool over = SelectedUnder(view, view.MousePosition(), hit);
  view.setCursor(over ? Qt::SizeAllCursor : Qt::ArrowCursor);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// The one-shot tools.

bool CSpaceTool::OnSetCursor(CPDFView& view, int /*area*/, int /*message*/) {
  // This tool only sets the cursor here; it handles no mouse messages of its own.
  view.setCursor(kPickCursor);
  return true;
}

void CAlignTool::OnLButtonDown(CPDFView& view, uint32_t /*flags*/, QPoint at) {
  // A reference is taken only while something is selected; BoxAt may still give null for empty
  // space.
  reference = view.Selection().empty() ? nullptr : view.BoxAt(at);
}

void CAlignTool::OnLButtonUp(CPDFView& view, uint32_t /*flags*/, QPoint /*at*/) {
  // The box pressed on is the reference even if the button is released elsewhere. It is cleared
  // before AlignSelection, so each click is one action.
  if (!reference || !view.CanEdit()) return;
  Field* target = reference;
  reference = nullptr;
  view.AlignSelection(*target, mode);
}

bool CAlignTool::OnSetCursor(CPDFView& view, int /*area*/, int /*message*/) {
  view.setCursor(kPickCursor);
  return true;
}

void CStretchTool::OnLButtonDown(CPDFView& view, uint32_t /*flags*/, QPoint at) {
  reference = view.Selection().empty() ? nullptr : view.BoxAt(at);
}

void CStretchTool::OnLButtonUp(CPDFView& view, uint32_t /*flags*/, QPoint /*at*/) {
  if (!reference || !view.CanEdit()) return;
  Field* target = reference;
  reference = nullptr;
  view.StretchSelection(*target, mode);
}

bool CStretchTool::OnSetCursor(CPDFView& view, int /*area*/, int /*message*/) {
  view.setCursor(kPickCursor);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Drag-page tool.

void CDragPageTool::OnLButtonDown(CPDFView& view, uint32_t /*flags*/, QPoint at) {
  dragging_ = true;
  last_ = at;
  view.setCursor(Qt::ClosedHandCursor);
  view.BeginCapture();
}

void CDragPageTool::OnMouseMove(CPDFView& view, uint32_t flags, QPoint at) {
  if (!dragging_ || !(flags & kFlagLeftButton)) return;
  // The offset is the previous point minus the current one: a 10 px move to the right gives (-10,
  // 0). Moves without the left button held are ignored.
  view.DragPageBy(last_ - at);
  last_ = at;
}

void CDragPageTool::OnLButtonUp(CPDFView& view, uint32_t /*flags*/, QPoint /*at*/) {
  if (!dragging_) return;
  dragging_ = false;
  view.setCursor(Qt::OpenHandCursor);
  view.EndCapture();
}

// Cancelling ends a drag exactly as releasing the button does.
void CDragPageTool::Cancel(CPDFView& view) { OnLButtonUp(view, 0, {}); }

bool CDragPageTool::OnSetCursor(CPDFView& view, int /*area*/, int message) {
  // The closed hand shows while dragging or while a button is going down; otherwise the open hand
  // shows.
  view.setCursor(dragging_ || message == kCursorButtonDown ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
  return true;
}

}  // namespace quadrata
