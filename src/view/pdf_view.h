#pragma once

#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "base/result.h"
#include "document/form_file.h"
#include "framework/tam_view.h"
#include "model/form_document.h"
#include "model/form_observer.h"

namespace quadrata {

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

// The page view: owns the open form and shows its current page, centred on a grey desk, with the
// boxes over it. It tells its frame of page and document changes through signals.
class CPDFView : public CTamView, private FormObserver {
  Q_OBJECT

 public:
  explicit CPDFView(QWidget* parent = nullptr);
  ~CPDFView() override;

  FormDocument& Document() { return doc_; }
  const FormDocument& Document() const { return doc_; }
  bool IsDocumentOpen() const { return doc_.PageCount() > 0; }

  // Opens a form file in place of the open one (asking about its unsaved changes first).
  OpenResult OpenForm(const std::string& path);
  // Writes the open form's changes into its file.
  Status SaveForm(bool overwriteReplaced = false);
  // Puts another PDF in place of the form's (the pages are counted again) and shows page 1 when the
  // current page is gone.
  Status ReplacePdf(const std::string& pdfPath);
  // Drops the open form without asking.
  void CloseForm();

  int CurrentPage() const { return page_; }
  int PageCount() const { return doc_.PageCount(); }
  // Shows the 1-based page; false when there is no such page.
  bool GoToPage(int page);

  int DisplayMode() const { return displayMode_; }
  void SetDisplayMode(int mode);
  bool IsLocked() const { return locked_; }
  void SetLocked(bool locked) { locked_ = locked; }
  int ToolIndex() const { return tool_; }
  void SetToolIndex(int tool) { tool_ = tool; }
  const std::vector<Field*>& Selection() const { return selection_; }
  void DeselectAll();
  // Ends what the current tool is doing (a drag, a drawn box), as the Escape key does.
  void CancelToolAction();

  // The page size, in pixels, at which the current page is shown; and the page's place in the view.
  QRect PageRect() const;

 signals:
  void PageChanged(int page, int pageCount);
  // The form was opened, closed, saved or changed; the frame refreshes its title and buttons.
  void DocumentStateChanged();

 protected:
  void OnPaint(QPainter& painter, const QRect& dirty) override;
  void OnSize(int width, int height) override;
  bool OnKeyDown(int key, int repeat, uint32_t flags) override;
  void OnVScroll(int action, int position) override;
  void OnHScroll(int action, int position) override;
  bool OnMouseWheel(uint32_t flags, int delta, int x, int y) override;

 private:
  // FormObserver: every change to the form reaches the frame as one state change.
  // An opening or a save runs in the background, so these may come from its thread: the view reacts
  // on its own thread.
  void BoxAdded(const Field&) override { NotifyChanged(); }
  void BoxRemoved(int32_t, const std::string&) override { NotifyChanged(); }
  void BoxChanged(const Field&, BoxChange) override { NotifyChanged(); }
  void ScriptsChanged() override {}
  void DocumentReset() override;
  void ModifiedChanged(bool) override;
  void NotifyChanged();
  void OnViewThread(std::function<void()> reaction);

  void LayOut();
  const QImage& PageImage();
  QSize PagePixels() const;

  FormDocument doc_;
  // While an opening or save works on doc_ in the background, painting shows only the desk.
  bool busy_ = false;
  int page_ = 0;
  int displayMode_ = kDesignMode;
  bool locked_ = false;
  int tool_ = kSelectTool;
  std::vector<Field*> selection_;
  QImage pageImage_;
  int imagePage_ = 0;
  QSize imageSize_;
};

}  // namespace quadrata
