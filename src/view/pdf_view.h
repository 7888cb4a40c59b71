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
#include "framework/tam_view.h"
#include "model/box_naming.h"
#include "model/form_document.h"
#include "model/form_observer.h"
#include "model/undo_stack.h"
#include "view/field_renderer.h"
#include "view/view_geometry.h"

namespace quadrata {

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
  void SetLocked(bool locked) { locked_ = locked; }
  int ToolIndex() const { return tool_; }
  void SetToolIndex(int tool) { tool_ = tool; }
  const std::vector<Field*>& Selection() const { return selection_; }
  void DeselectAll();
  // Ends what the current tool is doing (a drag, a drawn box), as the Escape key does.
  void CancelToolAction();

  // What the boxes show: label style, field-walk fill style, text-align ticks.
  void SetLabelStyle(int style);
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
  bool IsDrawingBox() const { return drawing_; }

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
  bool event(QEvent* event) override;

 private:
  // An opening or a save runs in the background, so these may come from its thread: the view reacts
  // on its own thread.
  void BoxAdded(const Field& box) override;
  void BoxRemoved(int32_t page, const std::string& name) override;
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
  void PickWalkBox();
  bool CanEditBoxes() const;
  void StartBox(uint32_t flags, int x, int y, bool right);
  BoxPoint ConstrainedPoint(uint32_t flags, int x, int y) const;
  void FinishBox(uint32_t flags, int x, int y);
  QString ToolTipFor(const QPoint& device) const;

  FormDocument doc_;
  ViewGeometry geometry_;
  PageRasterizer* rasterizer_;
  std::unique_ptr<FontMetricsCache> metrics_;
  BoxPaintSettings settings_;
  // While an opening or save works on doc_ in the background, painting shows only the desk.
  bool busy_ = false;
  bool locked_ = false;
  int tool_ = kSelectTool;
  bool showGrid_ = false;
  bool gridNumbersSuppressed_ = false;
  bool crosshair_ = false;
  QPoint mouse_{-1, -1};
  std::vector<Field*> selection_;
  UndoStack undo_;
  // The box tool: drawing from the anchor to the last point, with the kind the buttons chose.
  bool drawing_ = false;
  BoxPoint anchor_;
  BoxPoint last_;
  int32_t kindCode_ = kNewLeftText;
  NewBoxFont newBoxFont_;
  const Field* walkBox_ = nullptr;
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
