#pragma once

#include <QCursor>
#include <QPoint>
#include <cstdint>
#include <memory>

#include "framework/rect_tracker.h"

namespace quadrata {

class CPDFView;
class Field;

// The editing tools, by id.
enum DrawToolId : uint32_t {
  kSelectToolId = 0,
  kBoxToolId = 1,
  kSizeToolId = 2,
  kMoveToolId = 3,
  kSpaceToolId = 4,
  kAlignToolId = 5,
  kStretchToolId = 6,
  kDragPageToolId = 7,
};

// Where a cursor request comes from: the client area, and whether a button is going down.
enum CursorArea : int { kCursorClient = 1 };
enum CursorMessage : int { kCursorHover = 0, kCursorButtonDown = 1 };

// A tool turns the view's mouse messages (device pixels, the key flags of the platform) into edits.
// The view does the common part of every gesture (grid snapping, the Shift constraints, the anchor
// and last points, capture) and hands each tool what is its own.
class CDrawTool {
 public:
  explicit CDrawTool(uint32_t id) : id_(id) {}
  virtual ~CDrawTool() = default;
  CDrawTool(const CDrawTool&) = delete;
  CDrawTool& operator=(const CDrawTool&) = delete;

  virtual void OnLButtonDown(CPDFView& /*view*/, uint32_t /*flags*/, QPoint /*at*/) {}
  virtual void OnLButtonUp(CPDFView& /*view*/, uint32_t /*flags*/, QPoint /*at*/) {}
  virtual void OnMouseMove(CPDFView& /*view*/, uint32_t /*flags*/, QPoint /*at*/) {}
  // True when the tool set the cursor.
  virtual bool OnSetCursor(CPDFView& /*view*/, int /*area*/, int /*message*/) { return false; }
  // Ends what the tool is doing without an edit (Escape, a lost capture).
  virtual void Cancel(CPDFView& /*view*/) {}

  uint32_t Id() const { return id_; }

 private:
  uint32_t id_;
};

// Selects, lassoes, moves and resizes.
class CSelectTool final : public CDrawTool {
 public:
  CSelectTool() : CDrawTool(kSelectToolId) {}
  void OnLButtonDown(CPDFView& view, uint32_t flags, QPoint at) override;
  void OnLButtonUp(CPDFView& view, uint32_t flags, QPoint at) override;
  void OnMouseMove(CPDFView& view, uint32_t flags, QPoint at) override;
  bool OnSetCursor(CPDFView& view, int area, int message) override;
  void Cancel(CPDFView& view) override;

  bool Lassoing() const { return lassoing_; }
  const CTamRectTracker& Lasso() const { return lasso_; }
  // The box the keyboard and a move refer to.
  Field* reference = nullptr;

 private:
  enum class Gesture { None, Lasso, Move, Resize };
  Gesture gesture_ = Gesture::None;
  bool lassoing_ = false;
  CTamRectTracker lasso_;
  Field* resized_ = nullptr;
  int handle_ = kTrackerHitNothing;
};

// Draws a new box from the anchor to the last point.
class CBoxTool final : public CDrawTool {
 public:
  CBoxTool() : CDrawTool(kBoxToolId) {}
  void OnLButtonDown(CPDFView& view, uint32_t flags, QPoint at) override;
  void OnLButtonUp(CPDFView& view, uint32_t flags, QPoint at) override;
  void OnMouseMove(CPDFView& view, uint32_t flags, QPoint at) override;
  bool OnSetCursor(CPDFView& view, int area, int message) override;
  void Cancel(CPDFView& view) override;

  int32_t kindCode = 0;
  bool Drawing() const { return band_ != nullptr; }
  const CTamRectTracker* Band() const { return band_.get(); }

 private:
  std::unique_ptr<CTamRectTracker> band_;
};

// Resizes one selected box by a handle.
class CSizeTool final : public CDrawTool {
 public:
  CSizeTool() : CDrawTool(kSizeToolId) {}
  void OnLButtonDown(CPDFView& view, uint32_t flags, QPoint at) override;
  void OnLButtonUp(CPDFView& view, uint32_t flags, QPoint at) override;
  void OnMouseMove(CPDFView& view, uint32_t flags, QPoint at) override;
  bool OnSetCursor(CPDFView& view, int area, int message) override;
  void Cancel(CPDFView& view) override;

 private:
  Field* resized_ = nullptr;
  int handle_ = kTrackerHitNothing;
};

// Moves the selection.
class CMoveTool final : public CDrawTool {
 public:
  CMoveTool() : CDrawTool(kMoveToolId) {}
  void OnLButtonDown(CPDFView& view, uint32_t flags, QPoint at) override;
  void OnLButtonUp(CPDFView& view, uint32_t flags, QPoint at) override;
  void OnMouseMove(CPDFView& view, uint32_t flags, QPoint at) override;
  bool OnSetCursor(CPDFView& view, int area, int message) override;
  void Cancel(CPDFView& view) override;

 private:
  Field* reference_ = nullptr;
};

// One-shot: spaces the selection evenly across (0) or down (1); 2 waits for the button that chooses.
class CSpaceTool final : public CDrawTool {
 public:
  CSpaceTool() : CDrawTool(kSpaceToolId) {}
  bool OnSetCursor(CPDFView& view, int area, int message) override;
  int orientation = 0;
};

// One-shot: the box clicked is the reference whose edge the rest of the selection takes. Modes 4 and 5
// wait for the button that chooses (left or right; tops or bottoms).
class CAlignTool final : public CDrawTool {
 public:
  CAlignTool() : CDrawTool(kAlignToolId) {}
  void OnLButtonDown(CPDFView& view, uint32_t flags, QPoint at) override;
  void OnLButtonUp(CPDFView& view, uint32_t flags, QPoint at) override;
  bool OnSetCursor(CPDFView& view, int area, int message) override;
  void Cancel(CPDFView& /*view*/) override { reference = nullptr; }
  int mode = 0;
  Field* reference = nullptr;
};

// One-shot: the box clicked is the reference whose width or sides the rest of the selection takes.
class CStretchTool final : public CDrawTool {
 public:
  CStretchTool() : CDrawTool(kStretchToolId) {}
  void OnLButtonDown(CPDFView& view, uint32_t flags, QPoint at) override;
  void OnLButtonUp(CPDFView& view, uint32_t flags, QPoint at) override;
  bool OnSetCursor(CPDFView& view, int area, int message) override;
  void Cancel(CPDFView& /*view*/) override { reference = nullptr; }
  int mode = 0;
  Field* reference = nullptr;
};

// Drags the page under the view with the mouse.
class CDragPageTool final : public CDrawTool {
 public:
  CDragPageTool() : CDrawTool(kDragPageToolId) {}
  void OnLButtonDown(CPDFView& view, uint32_t flags, QPoint at) override;
  void OnLButtonUp(CPDFView& view, uint32_t flags, QPoint at) override;
  void OnMouseMove(CPDFView& view, uint32_t flags, QPoint at) override;
  bool OnSetCursor(CPDFView& view, int area, int message) override;
  void Cancel(CPDFView& view) override;

  bool Dragging() const { return dragging_; }

 private:
  bool dragging_ = false;
  QPoint last_;
};

// One of each tool, as the view keeps them.
struct DrawTools {
  CSelectTool select;
  CBoxTool box;
  CSizeTool size;
  CMoveTool move;
  CSpaceTool space;
  CAlignTool align;
  CStretchTool stretch;
  CDragPageTool dragPage;

  CDrawTool* ById(uint32_t id);
};

}  // namespace quadrata
