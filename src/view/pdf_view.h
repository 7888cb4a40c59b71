#pragma once

#include <QImage>
#include <QPoint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/result.h"
#include "document/form_file.h"
#include "formats/xml/validation_list.h"
#include "framework/tam_view.h"
#include "model/box_edits.h"
#include "model/box_naming.h"
#include "model/form_document.h"
#include "model/form_observer.h"
#include "model/undo_stack.h"
#include "pdf/tam_xpdf_fillable.h"
#include "view/draw_tools.h"
#include "view/field_renderer.h"
#include "view/view_geometry.h"

namespace quadrata {

class CTamDC;
class FontMetricsCache;
class PageRasterizer;

// Display modes of the page view; only design edits boxes.
enum DisplayMode {
  kDesignMode = 0,
  kFieldWalkMode = 1,
  kValidationMode = 2,
  kFontsMode = 3,
  kJustifyMode = 4
};

// Editing tools the view can have current.
enum ToolIndex { kSelectTool = 0, kBoxTool = 1, kDragPageTool = 2 };

// Commands of the context menu; the view does the behaviour and text-align ones itself.
enum ViewEditCommandId : int {
  kCmdLinkToBox = 50,
  kCmdProperties = 131,
  kCmdTagging = 4035,
  kCmdEFileTag = 40000,
  kCmdBehaviorDefault = 9120,
  kCmdBehaviorCheckbox = 9125,
  kCmdBehaviorMultiline = 9128,
  kCmdShowTextAlign = 40145,
  kCmdHideTextAlign = 40146,
};

// View commands: zoom and the page keys.
enum ViewCommandId : int {
  kViewFitPage = 134,
  kViewFitWidth = 136,
  kViewPageDown = 157,
  kViewPageUp = 158,
  kViewZoomIn = 300,
  kViewZoomOut = 310,
  kViewPaletteZoomIn = 6000,
  kViewPaletteZoomOut = 6010,
  kViewPaletteFitWidth = 6020,
  kViewPaletteFitPage = 6030,
};

// The page view: owns the open form and shows its current page, rasterised off the user-interface
// thread, with the boxes drawn over it in the display mode. Geometry (zoom, scrolling, the mapping
// between logical units and pixels) is ViewGeometry's; this class wires it to events and painting.
class CPDFView : public CTamView, private FormObserver {
  Q_OBJECT

 public:
  explicit CPDFView(QWidget* parent = nullptr);
  ~CPDFView() override;

  FormDocument& Document() { return doc_; }
  const FormDocument& Document() const { return doc_; }
  bool IsDocumentOpen() const { return doc_.PageCount() > 0; }
  const ViewGeometry& Geometry() const { return geometry_; }

  // Opens a form file in place of the open one (asking about its unsaved changes first).
  OpenResult OpenForm(const std::string& path);
  // Writes the open form's changes into its file.
  Status SaveForm(bool overwriteReplaced = false);
  // Puts another PDF in place of the form's (the pages are counted again) and shows page 1 when the
  // current page is gone.
  Status ReplacePdf(const std::string& pdfPath);
  // Saves the form, brings its box names to the current schema and opens it again, writing the
  // rename list beside it (`renameList` receives its path). False when the save or the conversion
  // failed; the form is open again either way.
  bool UpdateSchema(std::string& renameList);
  // Drops the open form without asking.
  void CloseForm();

  int CurrentPage() const { return std::max(0, geometry_.CurrentPage()); }
  int PageCount() const { return doc_.PageCount(); }
  // Shows the 1-based page; false when there is no such page. Without adjust only the number changes;
  // from bottom shows the bottom of the page.
  bool GoToPage(int page, bool adjust = true, bool fromBottom = false);
  // Zoom, fit and the page keys (the ViewCommandId numbers); false for other numbers.
  bool ViewCommand(int command);

  int DisplayMode() const { return settings_.displayMode; }
  void SetDisplayMode(int mode);
  bool IsLocked() const { return locked_; }
  void SetLocked(bool locked);
  // Either one refuses every edit: a form opened read-only, and the summary dialog while it is open.
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  void SetSummaryOpen(bool open) { summaryOpen_ = open; }
  // The tool of the main window's mode palette: 0 select, 1 box, 2 drag page.
  int ToolIndex() const;
  void SetToolIndex(int tool);
  // Makes the tool current; the one it replaces returns when a one-shot tool is done.
  void SetTool(uint32_t toolId);
  uint32_t CurrentToolId() const { return tool_->Id(); }
  DrawTools& Tools() { return tools_; }
  // Ends what the current tool is doing (a drag, a drawn box, a one-shot tool), as the Escape key does.
  void CancelToolAction();

  // The selection, in the order the boxes were selected. A box is selected exactly when it owns a
  // tracker; the counter box never is.
  const std::vector<Field*>& Selection() const { return selection_; }
  void ClearSelection();
  void DeselectAll() { ClearSelection(); }
  void Select(Field* box, bool replace);
  void Deselect(Field* box);
  // Adds every box of the page that meets the rectangle (device pixels).
  void SelectInside(const QRect& device);
  CFieldRectTracker* TrackerOf(const Field* box) const;
  // The keyboard-current box (Tab), or nullptr.
  const Field* KeyboardCurrent() const;
  // The first box of the current page under the point (device pixels), the counter box left out.
  Field* BoxAt(QPoint device) const;

  // Editing, as the tools drive it.
  bool CanEdit() const;
  bool Moving() const { return moving_; }
  void SetDrawing(bool drawing) { drawing_ = drawing; }
  void BeginCapture();
  void EndCapture();
  bool KeyHeld(int virtualKey) const { return IsKeyDown(virtualKey); }
  // Where the mouse last was over the view (device pixels).
  QPoint MousePosition() const { return mouse_; }
  // Records an edit for undo; the boxes as they are before it (after it for creations and pastes).
  void PushUndo(int32_t action, const std::vector<Field*>& boxes);
  // Ends a move or resize gesture on every selected box's tracker: the selection moved, or resized by
  // the handle, from the anchor to the last point. Nothing is recorded when nothing changes.
  void ApplyTrackerToBox(bool move, int handle);
  // Puts the trackers back on their boxes (after a cancelled gesture, a scroll, a zoom).
  void ResetTrackers();
  Field* CreateBoxFromGesture(int32_t kindCode);
  void AlignSelection(const Field& reference, int mode);
  void StretchSelection(const Field& reference, int mode);
  void SpaceSelection(bool vertical);
  void NudgeSelection(int dx, int dy, bool shift);
  // Moves the boxes that many places in their pages' order (negative: towards the front); false, nothing
  // moved, when one of them would leave its page's list. No undo reaches back past it.
  bool MoveInPageOrder(const std::vector<Field*>& boxes, int places);
  // Deletes the selection (recorded for undo).
  void DeleteSelection();
  // Sets the text boxes' behaviour (9120 default, 9125 check box, 9128 multi-line) or their text-align
  // mark (40145 show, 40146 hide); recorded for undo.
  void SetSelectionBehavior(int command);
  void SetSelectionTextAlign(bool show);
  // Edited copies of the selected boxes (in selection order) take their places, as one undoable edit.
  void ReplaceSelectionWith(std::vector<std::unique_ptr<Field>> copies);
  // Box numbers from 1 on every page again (ordinals to list positions).
  void NumberBoxes();
  // Renumbers the numbered names (every page, or this page), with the scripts following the new
  // names when asked; no undo reaches back past it.
  void RenumberBoxNames(bool allPages, bool withScripts);
  void DragPageBy(QPoint devicePixels);
  void ShowSizeReadout(const CTamRectTracker& tracker);
  void ShowBoxSizeReadout();
  void ShowKeyPosition(const Field* box);
  // The box tool's kind (the palette's choice, until the buttons choose another).
  int32_t BoxKind() const { return tools_.box.kindCode; }
  void SetBoxKind(int32_t kind) { tools_.box.kindCode = kind; }
  void SetNewBoxFont(const NewBoxFont& font) { newBoxFont_ = font; }
  const NewBoxFont& NewBoxFontSetting() const { return newBoxFont_; }
  // Makes a box of the kind code with the rectangle (logical units) on the current page and records it
  // for undo, as the box tool does; nullptr when refused (read-only, locked, no page, a bad kind).
  Field* CreateBoxWithRect(const Rect& rect, int32_t kindCode);

  // The clipboard: the block under our registered format, naming this instance for origRef.
  void SetClipboardIdentity(const QString& formatName, const std::string& instanceId);
  bool Copy();
  bool Cut(bool allowWhileSummaryOpen = false);
  bool Paste(bool keepNumbers);
  bool CanPaste() const;
  // Makes a text box of every interactive field of the form's PDF, as one undoable step, and
  // selects them. Gives how many were made.
  int TakeOverFields(const std::vector<TamXPdf::FillableField>& fields);

  // Scrolls the least that shows the box: its bottom or top, and its right edge for right-aligned
  // text, else its left edge.
  void ScrollBoxIntoView(const Field& box);

  // Field walk: the next or previous walkable box, and a screen up or down.
  void NextField();
  void PreviousField();
  void StepPage(bool down);

  // The shared list of ready-made validation rules; read again only when its file changed.
  void SetValidationListPath(std::string path) { validationListPath_ = std::move(path); }
  const ValidationList& Validations();

  // Link mode 1 (a form) offers "Link To..." on an editable, visible text box; 2 (a document that is no
  // form) on the page when nothing is selected, for its tax tables; 0 (nothing open) never.
  void SetLinkMode(int mode) { linkMode_ = mode; }
  // The context menu for a right click at the point (device pixels).
  void ShowContextMenu(QPoint device);
  // The view's own commands: behaviour, text align; false for others.
  bool EditCommand(int command);

  // What the boxes show: label style, field-walk fill style, text-align ticks.
  void SetLabelStyle(int style);
  int LabelStyle() const { return settings_.labelStyle; }
  void SetFillStyle(int style);
  void SetTextAlign(bool allowed, uint32_t extendType, int32_t characters);
  bool TextAlignAllowed() const { return settings_.textAlignAllowed; }
  void SetUnits(uint32_t units, int32_t gridCharacters, int32_t gridLines, int32_t gridOffset);
  void SetShowGrid(bool show);
  bool ShowGrid() const { return showGrid_; }
  // Numbers of the grid are left out while the main window shows its grid margin.
  void SetGridNumbersSuppressed(bool suppressed);
  void SetCrosshair(bool on);
  bool Crosshair() const { return crosshair_; }
  // Undo and redo of the edits made in the view.
  bool Undo();
  bool Redo();
  bool CanUndo() const { return undo_.CanUndo(); }
  bool CanRedo() const { return undo_.CanRedo(); }
  // True while the box tool draws a box.
  bool IsDrawingBox() const { return tools_.box.Drawing(); }

  // Field walk's current box, or nullptr.
  const Field* CurrentWalkBox() const { return walkBox_; }

  // Where the current page lies in the view, in device pixels; empty without a page.
  QRect PageRect() const;
  // True once the page image of the current page and zoom has arrived.
  bool HasCurrentPageImage() const;
  // "File Bloat: ..." for the status bar.
  QString FileBloatText() const;

 signals:
  void PageChanged(int page, int pageCount);
  // The form was opened, closed, saved or changed; the frame refreshes its title and buttons.
  void DocumentStateChanged();
  // A status pane's text changed (pane 3: the mouse position or a size).
  void StatusText(int pane, const QString& text);
  // The page image of the current page and zoom is on screen.
  void PageImageReady();
  // The selection changed (the frame enables its commands).
  void SelectionChanged();
  // A menu command for the main window (the context menu's properties and link items).
  void CommandRequested(int command);

 protected:
  void OnPaint(QPainter& painter, const QRect& dirty) override;
  void OnSize(int width, int height) override;
  bool OnKeyDown(int key, int repeat, uint32_t flags) override;
  void OnVScroll(int action, int position) override;
  void OnHScroll(int action, int position) override;
  bool OnMouseWheel(uint32_t flags, int delta, int x, int y) override;
  void OnMouseMove(uint32_t flags, int x, int y) override;
  void OnLButtonDown(uint32_t flags, int x, int y) override;
  void OnLButtonUp(uint32_t flags, int x, int y) override;
  void OnRButtonDown(uint32_t flags, int x, int y) override;
  void OnRButtonUp(uint32_t flags, int x, int y) override;
  bool OnKeyUp(int key, uint32_t flags) override;
  void OnCaptureChanged() override;
  bool event(QEvent* event) override;

 private:
  // An opening or a save runs in the background, so these may come from its thread: the view reacts
  // on its own thread.
  void BoxAdded(const Field& box) override;
  void BoxRemoved(int32_t page, const std::string& name) override;
  void BoxGone(const Field* former) override;
  void BoxChanged(const Field& box, BoxChange what) override;
  void ScriptsChanged() override {}
  void DocumentReset() override;
  void ModifiedChanged(bool) override;
  void OnViewThread(std::function<void()> reaction);

  void StartDocument();
  void RequestRender();
  void SyncScrollBars();
  void Scrolled(bool vertical, int action, int position);
  bool PageSizePt(int page, int32_t& width, int32_t& height) const;
  QRect DeviceRectOf(const Rect& logical) const;
  void RepaintBox(const Field* box, const std::string& name);
  void PickWalkBox(bool last = false);
  void WalkClick(QPoint at);
  // Lets go of a box that left the form: out of the selection, the reference and the field walk.
  void ForgetBox(const Field* former);
  void ReplaceSelected(Field* box, std::unique_ptr<Field> edited);
  bool PlaceOnClipboard(bool includeOrigRef);
  void ButtonDown(uint32_t flags, QPoint at, bool right);
  void ButtonUp(uint32_t flags, QPoint at);
  BoxPoint ConstrainedPoint(uint32_t flags, QPoint at) const;
  BoxPoint SnapToGridCells(BoxPoint point) const;
  void RestorePreviousTool();
  void RefreshCursor(int message = kCursorHover);
  void SelectionEdited();
  bool WalkKey(int key, uint32_t flags);
  bool DesignKey(int key, uint32_t flags);
  void EnterWalkBox(const Field* box);
  bool SelectionAllows() const;
  void PaintEditing(CTamDC& dc, QPainter& painter);
  GridCells Grid() const;
  QString ToolTipFor(const QPoint& device) const;

  FormDocument doc_;
  ViewGeometry geometry_;
  PageRasterizer* rasterizer_;
  std::unique_ptr<FontMetricsCache> metrics_;
  BoxPaintSettings settings_;
  // While an opening or save works on doc_ in the background, painting shows only the desk.
  bool busy_ = false;
  bool locked_ = false;
  bool readOnly_ = false;
  bool summaryOpen_ = false;
  DrawTools tools_;
  CDrawTool* tool_ = &tools_.select;
  CDrawTool* previousTool_ = &tools_.select;
  bool temporaryDrag_ = false;
  bool capturing_ = false;
  bool replacingSelected_ = false;
  bool showGrid_ = false;
  bool gridNumbersSuppressed_ = false;
  bool crosshair_ = false;
  QPoint mouse_{-1, -1};
  std::vector<Field*> selection_;
  // Tab's place in the selection; a changed selection starts again from its first box.
  size_t keyboardCurrent_ = 0;
  bool selectionChanged_ = true;
  UndoStack undo_;
  // A gesture: from the anchor to the last point (logical units), as a move or a resize by handle_.
  bool drawing_ = false;
  bool moving_ = false;
  bool resizing_ = false;
  int handle_ = -1;
  BoxPoint anchor_;
  BoxPoint last_;
  int32_t gridColumn_ = 0;
  int32_t gridLine_ = 0;
  NewBoxFont newBoxFont_;
  QString clipboardFormat_ = QStringLiteral("application/x-quadrata-boxes");
  std::string instanceId_;
  std::string validationListPath_;
  ValidationList validations_;
  // Whether the next copy carries the form's scripts with its boxes; no command sets it yet.
  bool carryScripts_ = false;
  int linkMode_ = 0;  // no linking without a form
  // The walk's current box and its place in the page's list.
  const Field* walkBox_ = nullptr;
  size_t walkIndex_ = 0;
  // The page image: what was asked for last, and what is shown (possibly an older one, scaled).
  uint64_t wantedImage_ = 0;
  int wantedPage_ = 0;
  double wantedDpi_ = 0;
  QImage pageImage_;
  int imagePage_ = 0;
  double imageDpi_ = 0;
  // The last few page images, so that going back to a page shows it at once.
  struct CachedImage {
    int page;
    double dpi;
    QImage image;
  };
  std::vector<CachedImage> recentImages_;
  int64_t pdfReferenceSize_ = 0;
  // Where each box was last drawn, so that a change repaints the place it leaves as well.
  std::unordered_map<std::string, QRect> drawnAt_;
};

}  // namespace quadrata
