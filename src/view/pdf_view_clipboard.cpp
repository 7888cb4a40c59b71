// The page view's clipboard: boxes travel as the box clipboard block under our registered format.
// Boxes taken over from a PDF's own fields arrive here too, as a paste from the PDF.

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <algorithm>

#include "document/form_scripts.h"
#include "exchange/pdf_form_fields.h"
#include "formats/box_clipboard.h"
#include "model/prompter.h"
#include "scripts/ruby/ruby_script.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

void ShowError(const std::string& text, const char* caption = "Error") {
  CurrentPrompter().Show(text, caption);
}

}  // namespace

void CPDFView::SetClipboardIdentity(const QString& formatName, const std::string& instanceId) {
  clipboardFormat_ = formatName;
  instanceId_ = instanceId;
}

bool CPDFView::CanPaste() const {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data && data->hasFormat(clipboardFormat_);
}

bool CPDFView::PlaceOnClipboard(bool includeOrigRef) {
  // Boxes go out in the order of their ordinals, and the selection takes that order too.
  std::stable_sort(selection_.begin(), selection_.end(),
                   [](const Field* a, const Field* b) { return a->orderIndex < b->orderIndex; });
  BoxBlockScripts scripts;
  scripts.scriptFlag = carryScripts_;
  scripts.hasTrailer = carryScripts_;
  if (carryScripts_) {
    scripts.rubyScript = BuildClipboardRubyScript(doc_);
    scripts.jsScript = doc_.JsScript();
    carryScripts_ = false;
  }
  const std::string block = EncodeBoxBlock(selection_, instanceId_, includeOrigRef, scripts);
  auto* mime = new QMimeData;
  mime->setData(clipboardFormat_, QByteArray(block.data(), static_cast<qsizetype>(block.size())));
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->setMimeData(mime);
  if (!clipboard->mimeData() || !clipboard->mimeData()->hasFormat(clipboardFormat_)) {
    ShowError("Couldn't set clipboard data.");
    return false;
  }
  emit SelectionChanged();
  return true;
}

bool CPDFView::Copy() {
  if (readOnly_ || summaryOpen_ || selection_.empty() || settings_.displayMode != kDesignMode) return false;
  return PlaceOnClipboard(false);
}

bool CPDFView::Cut(bool allowWhileSummaryOpen) {
  if (readOnly_ || (summaryOpen_ && !allowWhileSummaryOpen) || locked_ || selection_.empty() ||
      settings_.displayMode != kDesignMode)
    return false;
  if (!PlaceOnClipboard(true)) return false;
  std::vector<Field*> doomed = selection_;
  PushUndo(kUndoDeleted, doomed);
  ClearSelection();
  // The numbers of the boxes that remain keep their gaps until Number Boxes closes them.
  for (Field* box : doomed) doc_.RemoveBox(box);
  emit DocumentStateChanged();
  return true;
}

bool CPDFView::Paste(bool keepNumbers) {
  if (!CanEdit()) return false;
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  if (!mime) {
    ShowError("Failed to open clipboard.", "ERROR");
    return false;
  }
  if (!mime->hasFormat(clipboardFormat_)) {
    ShowError("Failed to get clipboard data.", "ERROR");
    return false;
  }
  const QByteArray bytes = mime->data(clipboardFormat_);
  DecodedBoxBlock block;
  // A block from outside is read with every size checked; a bad one pastes nothing.
  if (Status decoded = DecodeBoxBlock(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                                      instanceId_, block);
      !decoded) {
    ShowError("The clipboard holds no boxes that can be pasted: " + decoded.Reason());
    return false;
  }
  ClearSelection();
  std::vector<Field*> pasted;
  for (auto& record : block.boxes) {
    Field* box =
        AddPastedBox(doc_, geometry_.CurrentPage(), std::move(record), block.scripts.scriptFlag, keepNumbers);
    if (!box) break;
    pasted.push_back(box);
  }
  if (block.scripts.hasTrailer) {
    // The block's scripts come with its boxes: the calculations are taken out of them afresh.
    doc_.SetScripts(block.scripts.rubyScript, block.scripts.jsScript);
    (void)NormalizeScriptsOnOpen(doc_);
  }
  for (Field* box : pasted) Select(box, false);
  if (!pasted.empty()) PushUndo(keepNumbers ? kUndoPastedKeepingNumbers : kUndoCreated, pasted);
  update();
  emit DocumentStateChanged();
  return !pasted.empty();
}

int CPDFView::TakeOverFields(const std::vector<TamXPdf::FillableField>& fields) {
  if (!IsDocumentOpen() || fields.empty()) return 0;
  ClearSelection();
  std::vector<Field*> added;
  // A field on a page the form lacks stops the taking over; what was made stays, undoable as one.
  (void)AddBoxesForFields(doc_, fields, added);
  for (Field* box : added) Select(box, false);
  if (!added.empty()) {
    PushUndo(kUndoCreated, added);
    doc_.MarkDirty();
  }
  update();
  emit DocumentStateChanged();
  return static_cast<int>(added.size());
}

}  // namespace quadrata
