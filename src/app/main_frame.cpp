/*
 * The designer's main window. It builds one QAction per command-table row and places those actions
 * in menus and palettes. Every trigger goes through OnCommand, which judges the row's conditions
 * against a snapshot of the view's state before Run dispatches on the row's action.
 * UpdateCommandStates recomputes enabled and checked states after each command and whenever the
 * view, the selection, the clipboard or an opening menu signals. The frame also opens, saves and
 * closes forms with prompts. It watches a previous-version file from a background thread and
 * reloads it after a quiet timer, and it moves between design and the other display modes while
 * putting palette button states aside.
 */
#include "app/main_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

#include "app/app_settings.h"
#include "app/calc_editor.h"
#include "app/command_icons.h"
#include "app/command_line.h"
#include "app/file_dialog_filter.h"
#include "app/options_sheet.h"
#include "app/outside_tools.h"
#include "app/palettes.h"
#include "app/printing.h"
#include "base/result.h"
#include "base/trace.h"
#include "dialogs/about_dialog.h"
#include "dialogs/apply_cid_dialog.h"
#include "dialogs/auto_fill_dialog.h"
#include "dialogs/box_compare_dialog.h"
#include "dialogs/efile_dialog.h"
#include "dialogs/field_prop_sheet.h"
#include "dialogs/find_dialogs.h"
#include "dialogs/grid_entry_dialog.h"
#include "dialogs/link_to_dialog.h"
#include "dialogs/script_converter_dialog.h"
#include "dialogs/summary_dialog.h"
#include "document/form_file.h"
#include "document/previous_version.h"
#include "exchange/pdf_form_fields.h"
#include "formats/zip/zip_writer.h"
#include "framework/background_task.h"
#include "model/prompter.h"
#include "pdf/tam_pdf_engine.h"
#include "view/page_thumbnails.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

// The palette buttons whose pressed state a display mode other than design puts aside.
constexpr int kRememberedButtons[] = {6073, 6087, 6082, 6092};
// Inset given to SetViewInset for both sides while the grid margin is on; 0 removes it.
constexpr int kGridMarginInset = 50;

// Menu text without its '&' mnemonics and without anything after a tab, so "&Open\tCtrl+O" gives
// "Open".
QString PlainText(const char* text) { return QString::fromLatin1(text).remove('&').section('\t', 0, 0); }

// Characters that Latin-1 cannot hold do not survive this conversion.
std::string Latin1(const QString& text) { return text.toLatin1().toStdString(); }

}  // namespace

// These initializers use startup_ and *view_, so they rely on those two members being constructed
// before tools_ and calcEditor_.
CMainFrame::CMainFrame(StartupState startup, QWidget* parent)
    : CTamFrameWnd(parent),
      startup_(std::move(startup)),
      view_(new CPDFView(this)),
      pages_(new CPageThumbnails(this)),
      tools_(new COutsideTools(this, *view_, startup_.config, startup_.mode)),
      calcEditor_(new CCalcEditor(*view_, startup_.mode, this)) {
  SetSavePathChooser(nullptr);
  setObjectName(QStringLiteral("mainFrame"));
  setWindowTitle(QString::fromLatin1(kTitle));
  setWindowIcon(QIcon(QStringLiteral(":/icons/quadrata.svg")));
  setAcceptDrops(true);
  SetView(view_);
  StatusWnd()->SetParts({150, 110, 150});
  // Actions must exist first: menus and palettes look each command up in actions_ and skip any
  // number that has no action.
  CreateActions();
  CreateMenus();
  CreatePalettes();
  // This step comes after the palettes because it sets the lock palette's image.
  ConfigureFromSettings();
  addDockWidget(Qt::LeftDockWidgetArea, pages_);
  connect(pages_, &CPageThumbnails::PageActivated, this, [this](int page) {
    view_->DeselectAll();
    view_->GoToPage(page);
  });
  connect(view_, &CPDFView::PageChanged, this, [this](int page, int count) {
    UpdatePageStatus(page, count);
    pages_->SetCurrentPage(page);
    UpdateCommandStates();
  });
  // The thumbnails start once the page itself is on screen, so that they never compete with it.
  connect(view_, &CPDFView::PageImageReady, this, &CMainFrame::UpdatePagesDock);
  connect(view_, &CPDFView::StatusText, this,
          [this](int pane, const QString& text) { StatusWnd()->SetText(pane, text); });
  view_->SetClipboardIdentity(startup_.clipboardFormat, startup_.instanceId);
  // A single-shot timer restarts on each start(), so a burst of changes gives one reload after
  // kPreviousVersionWait of quiet.
  previousReload_.setSingleShot(true);
  previousReload_.setInterval(static_cast<int>(kPreviousVersionWait.count()));
  connect(&previousReload_, &QTimer::timeout, this, [this] {
    if (!view_->IsDocumentOpen()) return;
    LoadPreviousVersion(view_->Document(), TamXPdf::DefaultEngine(), std::chrono::milliseconds(0));
    ShowComparison();
  });
  view_->SetValidationListPath(startup_.config.validationListPath);
  connect(calcEditor_, &CCalcEditor::FormChanged, this, [this] {
    UpdateTitle();
    UpdateCommandStates();
  });
  connect(view_, &CPDFView::SelectionChanged, this, &CMainFrame::UpdateCommandStates);
  connect(view_, &CPDFView::CommandRequested, this, &CMainFrame::OnCommand);
  // A clipboard change can make Paste available or unavailable.
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrame::UpdateCommandStates);
  connect(view_, &CPDFView::DocumentStateChanged, this, [this] {
    UpdateTitle();
    // On close the thumbnails are cleared at once; while a form is open they are refreshed from
    // PageImageReady instead.
    if (!view_->IsDocumentOpen()) UpdatePagesDock();
    UpdateCommandStates();
  });
  UpdateTitle();
  UpdatePageStatus(0, 0);
  UpdateCommandStates();
}

CMainFrame::~CMainFrame() = default;

// Every number in a row's ids maps to that row's action; a number with no row gives nullptr.
QAction* CMainFrame::Action(int command) const {
  auto found = actions_.find(command);
  return found == actions_.end() ? nullptr : found->second;
}

void CMainFrame::CreateActions() {
  auto* toolGroup = new QActionGroup(this);
  // ExclusiveOptional lets at most one tool be checked and also lets none be, which is what
  // display modes other than design show.
  toolGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  auto* modeGroup = new QActionGroup(this);
  auto* labelGroup = new QActionGroup(this);
  auto* fillGroup = new QActionGroup(this);
  // rows_ keeps each action beside a pointer into the table that CommandTable returns, for
  // UpdateCommandStates to walk in table order.
  for (const CommandSpec& spec : CommandTable()) {
    const QString text = QString::fromLatin1(spec.text);
    auto* action = new QAction(CommandIcon(spec.icon, PlainText(spec.text)), text, this);
    // The row's first number is the action's identity. It is stored as data, names the object and
    // is what a trigger passes to OnCommand, so any other number in the row runs as the first one
    // when the action is clicked.
    const int command = spec.ids.front();
    action->setData(command);
    action->setObjectName(QStringLiteral("command%1").arg(command));
    // An empty shortcut string sets no shortcut.
    if (*spec.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(spec.shortcut)));
    // Redo answers to both of the desktops' usual keys.
    if (spec.action == CommandAction::Redo)
      action->setShortcuts(
          {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    // The tooltip shows the shortcut in the platform's form, for example "Open (Ctrl+O)"; without
    // a shortcut it is the plain text.
    const QString shortcut = action->shortcut().toString(QKeySequence::NativeText);
    action->setToolTip(shortcut.isEmpty() ? PlainText(spec.text)
                                          : QStringLiteral("%1 (%2)").arg(PlainText(spec.text), shortcut));
    action->setStatusTip(PlainText(spec.text));
    switch (spec.action) {
      case CommandAction::SelectTool:
      case CommandAction::BoxTool:
      case CommandAction::DragPageTool:
        action->setCheckable(true);
        toolGroup->addAction(action);
        break;
      case CommandAction::EnterDisplayMode:
      case CommandAction::ReturnToDesign:
        action->setCheckable(true);
        modeGroup->addAction(action);
        break;
      case CommandAction::LabelStyle:
        action->setCheckable(true);
        labelGroup->addAction(action);
        break;
      case CommandAction::GridMargin:
      case CommandAction::ToggleGrid:
      case CommandAction::Crosshair:
      case CommandAction::TextAlignTicks:
        action->setCheckable(true);
        break;
      case CommandAction::FillStyle:
        action->setCheckable(true);
        fillGroup->addAction(action);
        break;
      default:
        break;
    }
    connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    addAction(action);  // shortcuts work wherever the focus is in the window
    // If two rows share a number, the later row's action wins that number.
    for (int id : spec.ids) actions_[id] = action;
    rows_.emplace_back(action, &spec);
  }
}

void CMainFrame::CreateMenus() {
  for (const MenuSpec& spec : MenuBar()) {
    QMenu* menu = menuBar()->addMenu(QString::fromLatin1(spec.title));
    menus_.push_back(menu);
    // Items are enabled by the same conditions as everywhere else, judged when the menu opens.
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
    for (const MenuEntry& entry : spec.entries) {
      if (entry.submenu) {
        QMenu* sub = menu->addMenu(QString::fromLatin1(entry.submenu));
        // A submenu item with no action is skipped without notice, as are top-level entries below.
        for (int item : entry.items)
          if (QAction* action = Action(item)) sub->addAction(action);
      } else if (entry.command == kSeparator) {
        menu->addSeparator();
      } else if (QAction* action = Action(entry.command)) {
        menu->addAction(action);
      }
    }
  }
}

void CMainFrame::CreatePalettes() {
  for (const PaletteSpec& spec : Palettes()) {
    CTamToolbar* toolbar = AddToolbar(spec.id, QString::fromLatin1(spec.title),
                                      static_cast<CTamFrameWnd::Side>(spec.side), spec.newRow);
    for (int command : spec.buttons)
      if (QAction* action = Action(command)) toolbar->AddButton(command, action);
    if (spec.checkGroup) toolbar->SetCheckStyle(false);
  }
}

void CMainFrame::ConfigureFromSettings() {
  AppSettings settings;
  // Any nonzero stored value starts the boxes locked.
  view_->SetLocked(settings.ReadDword(setting::kLockFields) != 0);
  labelStyle_ = static_cast<int>(settings.ReadDword(setting::kViewFieldIdState));
  view_->SetLabelStyle(labelStyle_);
  // The select tool is always current at start, whatever was last used.
  view_->SetToolIndex(kSelectTool);
  view_->SetUnits(settings.ReadDword(setting::kUnits),
                  static_cast<int32_t>(settings.ReadDword(setting::kGridCharacters)),
                  static_cast<int32_t>(settings.ReadDword(setting::kGridLines)),
                  settings.ReadSignedDword(setting::kGridOffset));
  view_->SetTextAlign(false, settings.ReadDword(setting::kTextAlignExtendType),
                      static_cast<int32_t>(settings.ReadDword(setting::kTextAlignCharacters)));
  // The lock button's image follows the stored lock state read just above.
  if (CTamToolbar* lock = Toolbar(kLockToolbar))
    lock->SetImagePair(kCmdLock,
                       CommandIcon(view_->IsLocked() ? "object-locked" : "object-unlocked", "Lock"));
}

// A snapshot that CommandAllowed judges; it is taken again on every update and every command, so
// it never goes stale.
CommandContext CMainFrame::Context() const {
  CommandContext context;
  context.displayMode = view_->DisplayMode();
  context.locked = view_->IsLocked();
  context.documentOpen = view_->IsDocumentOpen();
  context.selectedCount = static_cast<int>(view_->Selection().size());
  // Any tool other than the select tool, including the align, space and stretch tools, counts as
  // not current.
  context.selectToolCurrent = view_->ToolIndex() == kSelectTool;
  return context;
}

void CMainFrame::UpdateCommandStates() {
  const CommandContext context = Context();
  const int page = view_->CurrentPage();
  const int pages = view_->PageCount();
  for (const auto& [action, spec] : rows_) {
    // Later rows are always greyed. Every case below only ands further tests onto this result, so
    // none of them can enable a command its conditions refuse.
    bool enabled = spec->action != CommandAction::Later && CommandAllowed(spec->conditions, context);
    switch (spec->action) {
      case CommandAction::FirstPage:
      case CommandAction::PreviousPage:
        // On page 1 First and Previous are greyed; on page 3 of 3 the next case greys Next and
        // Last.
        enabled = enabled && context.documentOpen && page > 1;
        break;
      case CommandAction::NextPage:
      case CommandAction::LastPage:
        enabled = enabled && context.documentOpen && page < pages;
        break;
      case CommandAction::OverridePdf:
        // Existence of the override PDF is checked on disk at every update.
        enabled = enabled && QFileInfo::exists(OverridePdfPath());
        break;
      case CommandAction::ImportRuby:
      case CommandAction::ExportRuby:
      case CommandAction::ImportJs:
      case CommandAction::ExportJs:
      case CommandAction::LoadTestData:
      case CommandAction::SaveTestData:
      case CommandAction::EFile:
        // Nothing to import into or export from without a form.
        enabled = enabled && context.documentOpen;
        break;
      case CommandAction::StartTagging:
        // tagging_ makes Start and End Tagging exclusive: exactly one of them can pass this test.
        enabled = enabled && !tagging_;
        break;
      case CommandAction::ViewCommand:
      case CommandAction::ToggleGrid:
        enabled = enabled && context.documentOpen;
        break;
      case CommandAction::Undo:
        enabled = enabled && view_->CanUndo();
        break;
      case CommandAction::Paste:
      case CommandAction::PasteKeepingNumbers:
        enabled = enabled && view_->CanPaste();
        break;
      case CommandAction::Space:
        // Spacing needs boxes between the first and the last.
        enabled = enabled && context.selectedCount >= 3;
        break;
      case CommandAction::Redo:
        enabled = enabled && view_->CanRedo();
        break;
      case CommandAction::EndTagging:
        enabled = enabled && tagging_;
        break;
      default:
        break;
    }
    action->setEnabled(enabled);
  }
  // Checked states are read back from the view and the frame's fields, so that they show what the
  // commands actually set.
  const bool design = context.displayMode == kDesignMode;
  Action(kCmdPaletteSelectTool)->setChecked(design && view_->ToolIndex() == kSelectTool);
  Action(kCmdPaletteBoxTool)->setChecked(design && view_->ToolIndex() == kBoxTool);
  Action(kCmdDragPageTool)->setChecked(design && view_->ToolIndex() == kDragPageTool);
  static constexpr int kModeCommands[] = {kCmdDesignMode, kCmdFieldWalkMode, kCmdValidationMode,
                                          kCmdFontsMode, kCmdJustifyMode};
  // displayMode indexes this list directly, so the mode values are taken to run 0 to 4 in this
  // order. The clamp keeps any other value in range, and the exclusive group unchecks the rest.
  Action(kModeCommands[std::clamp(context.displayMode, 0, 4)])->setChecked(true);
  static constexpr int kLabelCommands[] = {kCmdLabelStyle0, kCmdLabelStyle1, kCmdLabelStyle2};
  Action(kLabelCommands[std::clamp(labelStyle_, 0, 2)])->setChecked(true);
  Action(kCmdGridMargin)->setChecked(gridMargin_);
  Action(kCmdShowGrid)->setChecked(view_->ShowGrid());
  Action(kCmdCrosshair)->setChecked(view_->Crosshair());
  Action(kCmdTextAlignTicks)->setChecked(view_->TextAlignAllowed());
  static constexpr int kFillCommands[] = {kCmdFillStyle0, kCmdFillStyle1, kCmdFillStyle2, kCmdFillStyle3};
  Action(kFillCommands[std::clamp(fillStyle_, 0, 3)])->setChecked(true);
  // Outside design only the display-mode palette stays usable.
  for (CTamToolbar* toolbar : Toolbars()) toolbar->setEnabled(design || toolbar->Id() == kRunModeToolbar);
}

void CMainFrame::UpdateTitle() {
  const FormDocument& doc = view_->Document();
  if (!view_->IsDocumentOpen()) {
    setWindowTitle(QString::fromLatin1(kTitle));
    setWindowModified(false);
    StatusWnd()->SetText(0, QString());
    StatusWnd()->SetText(2, QString());
    return;
  }
  // "[*]" shows Qt's modified mark after the file name while the form has unsaved changes.
  setWindowTitle(QString::fromLatin1(doc.fileName) + QStringLiteral("[*] - ") + QString::fromLatin1(kTitle));
  setWindowModified(doc.IsDirty());
  StatusWnd()->SetText(0, QString::fromLatin1(doc.path));
  StatusWnd()->SetText(2, view_->FileBloatText());
}

void CMainFrame::UpdatePagesDock() {
  // Handle 0 stands for no document and makes ShowDocument show no pages.
  const uint32_t handle = view_->IsDocumentOpen() ? view_->Document().pdfHandle.Get() : 0;
  // The rebuild is skipped when the same PDF is shown with a matching page count, so repeated
  // PageImageReady signals cost little.
  if (handle == pagesHandle_ && pages_->Count() == view_->PageCount()) return;
  pagesHandle_ = handle;
  pages_->ShowDocument(handle, handle ? view_->PageCount() : 0);
  pages_->SetCurrentPage(view_->CurrentPage());
}

void CMainFrame::UpdatePageStatus(int page, int pageCount) {
  // Status pane 1 reads, for example, "Page 2 of 5"; with no pages it is emptied.
  StatusWnd()->SetText(1,
                       pageCount > 0 ? QStringLiteral("Page %1 of %2").arg(page).arg(pageCount) : QString());
}

// Conditions are judged again here because CommandRequested from the view reaches this without
// going through an enabled action. Unknown numbers, Later rows and refused commands return before
// UpdateCommandStates.
void CMainFrame::OnCommand(int command) {
  const CommandSpec* spec = FindCommand(command);
  if (!spec || spec->action == CommandAction::Later) return;
  if (!CommandAllowed(spec->conditions, Context())) return;
  Run(*spec, command);
  UpdateCommandStates();
}

void CMainFrame::Run(const CommandSpec& spec, int command) {
  switch (spec.action) {
    case CommandAction::Later:
      return;
    case CommandAction::Open: {
      // These lists build the filter "Zip File (*.zip);;Form File (*.form);;All Files (*.*)".
      const QString path = AskOpenPath(this, tr("Open Form"), "Zip File|Form File|All Files", "zip|form|*");
      if (!path.isEmpty()) OpenPath(path);
      return;
    }
    case CommandAction::Close:
      CloseForm();
      return;
    case CommandAction::Save:
      SaveForm();
      return;
    case CommandAction::Exit:
      close();
      return;
    case CommandAction::OverridePdf:
      TakeOverridePdf();
      return;
    case CommandAction::ImportRuby:
    case CommandAction::ImportJs:
      ImportScript(spec.action);
      return;
    case CommandAction::ExportRuby:
    case CommandAction::ExportJs:
      ExportScript(spec.action);
      return;
    case CommandAction::LoadTestData:
    case CommandAction::SaveTestData:
      TestData(spec.action);
      return;
    case CommandAction::FirstPage:
      view_->DeselectAll();
      view_->GoToPage(1);
      return;
    case CommandAction::PreviousPage:
      view_->DeselectAll();
      // The guards make Previous on page 1 and Next on the last page only clear the selection.
      if (view_->CurrentPage() > 1) view_->GoToPage(view_->CurrentPage() - 1);
      return;
    case CommandAction::NextPage:
      view_->DeselectAll();
      if (view_->CurrentPage() < view_->PageCount()) view_->GoToPage(view_->CurrentPage() + 1);
      return;
    case CommandAction::LastPage:
      view_->DeselectAll();
      view_->GoToPage(view_->PageCount());
      return;
    case CommandAction::SelectTool:
      SetTool(kSelectTool);
      return;
    case CommandAction::BoxTool:
      // The selection is cleared before the box tool takes over.
      view_->DeselectAll();
      SetTool(kBoxTool);
      return;
    case CommandAction::DragPageTool:
      SetTool(kDragPageTool);
      return;
    case CommandAction::SwitchTool:
      // From the select tool this goes to the box tool; from any other tool, box or drag page
      // included, it goes to the select tool.
      SetTool(view_->ToolIndex() == kSelectTool ? kBoxTool : kSelectTool);
      return;
    case CommandAction::GridMargin:
      gridMargin_ = !gridMargin_;
      SetViewInset(gridMargin_ ? kGridMarginInset : 0, gridMargin_ ? kGridMarginInset : 0);
      view_->SetGridNumbersSuppressed(gridMargin_);
      return;
    case CommandAction::ViewCommand:
      // The command number is passed on so that the view can tell zoom, fit and the page keys
      // apart.
      view_->ViewCommand(command);
      return;
    case CommandAction::ToggleGrid:
      view_->SetShowGrid(!view_->ShowGrid());
      return;
    case CommandAction::Crosshair:
      view_->SetCrosshair(!view_->Crosshair());
      return;
    case CommandAction::TextAlignTicks: {
      AppSettings settings;
      // Only the allowance flips; the extend type and character count are read again from settings
      // each time.
      view_->SetTextAlign(!view_->TextAlignAllowed(), settings.ReadDword(setting::kTextAlignExtendType),
                          static_cast<int32_t>(settings.ReadDword(setting::kTextAlignCharacters)));
      return;
    }
    case CommandAction::Undo:
      view_->Undo();
      return;
    case CommandAction::Cut:
      view_->Cut();
      return;
    case CommandAction::Copy:
      view_->Copy();
      return;
    case CommandAction::Paste:
    case CommandAction::PasteKeepingNumbers:
      view_->Paste(spec.action == CommandAction::PasteKeepingNumbers);
      return;
    case CommandAction::Delete:
      view_->DeleteSelection();
      return;
    case CommandAction::Align:
    case CommandAction::Space:
    case CommandAction::Stretch:
      ArmEditTool(spec, command);
      return;
    case CommandAction::NumberBoxes:
      view_->NumberBoxes();
      return;
    case CommandAction::RenumberBoxes:
      // The first argument is true only for kCmdRenumberBoxes; any other number reaching this row
      // passes false.
      view_->RenumberBoxNames(command == kCmdRenumberBoxes, false);
      return;
    case CommandAction::RenumberBoxesAndScript:
      view_->RenumberBoxNames(true, true);
      return;
    case CommandAction::Properties:
      ShowProperties();
      return;
    case CommandAction::GridDataEntry: {
      // The dialog gets the view's current grid densities per inch.
      CGridDataEntryDialog dialog(*view_, view_->Geometry().GridCharactersPerInch(),
                                  view_->Geometry().GridLinesPerInch(), this);
      dialog.DoModal();
      return;
    }
    case CommandAction::AutoFill: {
      CAutoFillDialog dialog(view_->Document(), this);
      dialog.DoModal();
      return;
    }
    case CommandAction::Summary:
      ShowSummary();
      return;
    case CommandAction::Print:
      RunPrintCommand(*view_, this, PrintWay::ViewDraws);
      return;
    case CommandAction::PrintThroughPdfLibrary:
      RunPrintCommand(*view_, this, PrintWay::LibraryDraws);
      return;
    case CommandAction::ExportTemplate:
      ExportTemplate(command);
      return;
    case CommandAction::FillablePdf:
      MakeFillablePdf(command);
      return;
    case CommandAction::EditPdfInViewer:
      view_->DeselectAll();
      // The override PDF path goes out as Latin-1 text.
      tools_->EditPdfInViewer(Latin1(OverridePdfPath()));
      return;
    case CommandAction::PdfUtilityConversion:
      tools_->ConvertWithPdfUtility();
      return;
    case CommandAction::CidFontMapping:
      tools_->MapCidFonts();
      return;
    case CommandAction::TestInFormsRuntime:
      tools_->TestInFormsRuntime();
      return;
    case CommandAction::TestCopiesInFormsRuntime:
      tools_->TestCopiesInFormsRuntime();
      return;
    case CommandAction::InteractiveForms:
    case CommandAction::InteractiveFormsPdfOnly:
      tools_->OpenInInteractiveForms(spec.action == CommandAction::InteractiveFormsPdfOnly);
      return;
    case CommandAction::ChangeLog:
      tools_->OpenChangeLog();
      return;
    case CommandAction::Help:
      tools_->ShowHelp();
      return;
    case CommandAction::CalcEditor:
      calcEditor_->Open();
      return;
    case CommandAction::ExportBoxLayout:
      ExportBoxLayout();
      return;
    case CommandAction::ScriptConverter: {
      CScriptConverterDialog dialog(view_->Document(), this);
      dialog.DoModal();
      return;
    }
    case CommandAction::UpdateSchema: {
      // The form is saved and opened again: the editor's workspace and the watch belong to the old one.
      calcEditor_->CloseForForm();
      previousWatcher_.Stop();
      std::string renameList;
      // The rename list is shown only when the update succeeded and produced one.
      if (view_->UpdateSchema(renameList) && !renameList.empty())
        StatusWnd()->SetText(
            0, tr("Box names updated; the rename list is %1").arg(QString::fromLatin1(renameList)));
      // The comparison and the watch are set up again for the form as it was reopened.
      ShowComparison();
      WatchPreviousVersion();
      return;
    }
    case CommandAction::ApplyCid: {
      view_->ClearSelection();
      CApplyCIDDialog dialog(*view_, this);
      dialog.DoModal();
      return;
    }
    case CommandAction::Options: {
      // 985 opens on the general page, 986 on the calculation page, 987 on printing, 988 on the grid.
      static constexpr int kStart[] = {COptionsPropSheet::kGeneralPage, COptionsPropSheet::kCalcPage,
                                       COptionsPropSheet::kPrintPage, COptionsPropSheet::kGridPage};
      // The clamp sends 986 to index 1, the calculation page; a number below 985 opens on the
      // general page and one above 988 on the grid page.
      COptionsPropSheet sheet(*view_, kStart[std::clamp(command - 985, 0, 3)], startup_.config, this);
      sheet.DoModal();
      // Whatever the sheet's outcome, units, grid and text-align settings are read back, and the
      // current tick allowance is kept.
      AppSettings settings;
      view_->SetUnits(settings.ReadDword(setting::kUnits),
                      static_cast<int32_t>(settings.ReadDword(setting::kGridCharacters)),
                      static_cast<int32_t>(settings.ReadDword(setting::kGridLines)),
                      settings.ReadSignedDword(setting::kGridOffset));
      view_->SetTextAlign(view_->TextAlignAllowed(), settings.ReadDword(setting::kTextAlignExtendType),
                          static_cast<int32_t>(settings.ReadDword(setting::kTextAlignCharacters)));
      return;
    }
    case CommandAction::FindBox: {
      CFindBoxDialog dialog(*view_, this);
      dialog.DoModal();
      return;
    }
    case CommandAction::GoToPage: {
      CGotoPageDialog dialog(*view_, this);
      dialog.DoModal();
      return;
    }
    case CommandAction::LinkTo: {
      // A selection that cannot be linked opens nothing and shows nothing.
      if (!CLinkToDialog::SelectionCanBeLinked(*view_)) return;
      CLinkToDialog dialog(*view_, this);
      dialog.DoModal();
      return;
    }
    case CommandAction::CompareBoxes: {
      CBoxCompareDialog dialog(
          TamXPdf::DefaultEngine(),
          [this] {
            // The dialog picks each form to compare through the same open dialog that Open uses.
            return AskOpenPath(this, tr("Choose a Form"), "Zip File|Form File|All Files", "zip|form|*");
          },
          this);
      dialog.DoModal();
      return;
    }
    case CommandAction::Redo:
      view_->Redo();
      return;
    case CommandAction::FillStyle:
      // Any number other than the first three fill styles gives style 3.
      fillStyle_ = command == kCmdFillStyle0   ? 0
                   : command == kCmdFillStyle1 ? 1
                   : command == kCmdFillStyle2 ? 2
                                               : 3;
      view_->SetFillStyle(fillStyle_);
      return;
    case CommandAction::Lock:
      ToggleLock();
      return;
    case CommandAction::ToggleFieldWalk:
      // In design this enters field-walk mode; in any other display mode it returns to design.
      if (view_->DisplayMode() == kDesignMode)
        EnterDisplayMode(kCmdFieldWalkMode);
      else
        ReturnToDesign();
      return;
    case CommandAction::ValidationOrFonts:
      // From validation this goes to fonts; from any other mode, design and fonts included, it
      // goes to validation.
      EnterDisplayMode(view_->DisplayMode() == kValidationMode ? kCmdFontsMode : kCmdValidationMode);
      return;
    case CommandAction::EnterDisplayMode:
      EnterDisplayMode(command);
      return;
    case CommandAction::ReturnToDesign:
      ReturnToDesign();
      return;
    case CommandAction::LabelStyle:
      // Any number other than styles 0 and 1 gives style 2. The choice is stored so that
      // ConfigureFromSettings restores it at the next start.
      labelStyle_ = command == kCmdLabelStyle0 ? 0 : command == kCmdLabelStyle1 ? 1 : 2;
      AppSettings().WriteDword(setting::kViewFieldIdState, static_cast<uint32_t>(labelStyle_));
      view_->SetLabelStyle(labelStyle_);
      return;
    case CommandAction::StartTagging:
      // A tool action under way is cancelled before tagging starts.
      view_->CancelToolAction();
      tagging_ = true;
      if (CTamToolbar* tags = Toolbar(kTagPalette)) tags->EnableButton(-1, false);
      return;
    case CommandAction::EndTagging:
      tagging_ = false;
      return;
    case CommandAction::EFile: {
      CEFileDialog dialog(view_->Document(), this);
      dialog.DoModal();
      return;
    }
    case CommandAction::About: {
      CAboutDialog dialog(this);
      dialog.DoModal();
      return;
    }
  }
}

void CMainFrame::ArmEditTool(const CommandSpec& spec, int command) {
  // The row's first numbers are the tool's modes in order; the button-chosen modes are 4 and 5.
  const int id = spec.ids.front();
  // The mode is the position of the row's first number in the list, so a row starting with 230
  // arms align mode 2; a number not in the list gives mode 0.
  auto modeOf = [&](std::initializer_list<int> firstIds) {
    int mode = 0;
    for (int first : firstIds) {
      if (first == id) return mode;
      ++mode;
    }
    return 0;
  };
  (void)command;
  switch (spec.action) {
    case CommandAction::Align:
      view_->Tools().align.mode = modeOf({220, 225, 230, 235, 40037, 40038});
      view_->SetTool(kAlignToolId);
      break;
    case CommandAction::Stretch:
      view_->Tools().stretch.mode = modeOf({250, 3080, 3090, 3095, 40039, 40040});
      view_->SetTool(kStretchToolId);
      break;
    default: {
      // 240 gives 0 and 245 gives 1, and both space the selection at once, vertically only for 1;
      // 40041 gives 2, which arms the space tool instead.
      const int orientation = modeOf({240, 245, 40041});
      view_->Tools().space.orientation = orientation;
      if (orientation == 2) {
        view_->SetTool(kSpaceToolId);
      } else {
        view_->SpaceSelection(orientation == 1);
      }
      break;
    }
  }
}

// One choice per rule, in the order Rules() yields them, each taken from the trimmed rule.
std::vector<ValidationChoice> CMainFrame::ValidationChoices() {
  std::vector<ValidationChoice> choices;
  for (const auto& [id, rule] : view_->Validations().Rules()) {
    const ValidationRule trimmed = TrimmedRule(rule);
    choices.push_back({trimmed.ref, trimmed.description, trimmed.regex, trimmed.message});
  }
  return choices;
}

void CMainFrame::ShowProperties() {
  const auto& selection = view_->Selection();
  if (selection.empty()) return;
  // Only the first selected box decides which dialog opens.
  if (AsCid(selection.front())) {
    // Company identifiers have a dialog of their own, for all the identifier boxes selected.
    if (!CFieldPropSheet::SelectionCanBeEdited(*view_)) return;
    CApplyCIDDialog dialog(*view_, this);
    dialog.DoModal();
    return;
  }
  if (!CFieldPropSheet::SelectionCanBeEdited(*view_)) return;
  CFieldPropSheet sheet(*view_, ValidationChoices(), this);
  sheet.DoModal();
}

// The states are updated at once because SetTool is also called outside OnCommand.
void CMainFrame::SetTool(int tool) {
  view_->SetToolIndex(tool);
  UpdateCommandStates();
}

void CMainFrame::ToggleLock() {
  // Each call flips the current lock state.
  const bool locking = !view_->IsLocked();
  // A drag under way ends before the boxes lock, as if Escape had been pressed.
  if (locking) view_->CancelToolAction();
  view_->SetLocked(locking);
  if (CTamToolbar* lock = Toolbar(kLockToolbar)) {
    lock->SetImagePair(kCmdLock, CommandIcon(locking ? "object-locked" : "object-unlocked", "Lock"));
    lock->update();
  }
  // The menu text names the next action, so it reads "Unlock" while the boxes are locked.
  Action(kCmdLock)->setText(locking ? tr("Unlock &Boxes") : tr("Lock &Boxes"));
  // Stored so that ConfigureFromSettings starts the next session in the same lock state.
  AppSettings().WriteDword(setting::kLockFields, locking ? 1 : 0);
}

void CMainFrame::EnterDisplayMode(int command) {
  StatusWnd()->SetText(0, QString());
  // Buttons are put aside only when leaving design, so moving between other modes keeps the states
  // design had. A button with no action is recorded as not pressed.
  if (view_->DisplayMode() == kDesignMode) {
    for (int button : kRememberedButtons) {
      QAction* action = Action(button);
      rememberedPressed_[button] = action && action->isChecked();
      if (action && action->isCheckable()) action->setChecked(false);
    }
    Action(kCmdPaletteSelectTool)->setChecked(false);
    Action(kCmdPaletteBoxTool)->setChecked(false);
  }
  // Any number other than the first three modes gives justify mode.
  const int mode = command == kCmdFieldWalkMode    ? kFieldWalkMode
                   : command == kCmdValidationMode ? kValidationMode
                   : command == kCmdFontsMode      ? kFontsMode
                                                   : kJustifyMode;
  view_->SetDisplayMode(mode);
  // The current page is shown again under the new mode.
  view_->GoToPage(view_->CurrentPage());
}

void CMainFrame::ReturnToDesign() {
  view_->SetDisplayMode(kDesignMode);
  StatusWnd()->SetText(0, QString());
  // Each remembered state is put back and the record emptied, so a later return with no record
  // changes nothing.
  for (const auto& [button, pressed] : rememberedPressed_)
    if (QAction* action = Action(button); action && action->isCheckable()) action->setChecked(pressed);
  rememberedPressed_.clear();
  UpdateCommandStates();
}

bool CMainFrame::OpenPath(const QString& path) {
  QString formPath = path;
  std::vector<TamXPdf::FillableField> fields;
  // A plain PDF is first converted to a form file, and its fillable fields are read in the same
  // background task.
  if (IsPlainPdfFile(Latin1(path))) {
    std::string converted;
    const auto convert = [&] {
      // A PDF whose form cannot be read simply has no fields to offer.
      if (!ReadPdfFillableFields(Latin1(path), fields)) fields.clear();
      return ConvertPdfToFormFile(Latin1(path), converted);
    };
    // RunWithProgressFor returns the task's result. On failure nothing changes: the watcher and
    // any open form are left as they were.
    if (!RunWithProgressFor<bool>(this, tr("Converting %1").arg(path), convert)) {
      CurrentPrompter().Show("Failed to convert command line parameter: " + Latin1(path), "Error");
      return false;
    }
    // The form opened is the one of the PDF's own name beside it, even when the conversion had to
    // take a "Copy of" name because that one existed already.
    const QFileInfo pdf(path);
    // For example "/forms/w2.pdf" opens "/forms/w2.zip".
    formPath = pdf.path() + '/' + pdf.completeBaseName() + QStringLiteral(".zip");
  }
  // The old form's watch and editor workspace end before the view opens the new form.
  previousWatcher_.Stop();
  if (view_->IsDocumentOpen()) calcEditor_->CloseForForm();
  const OpenResult result = view_->OpenForm(Latin1(formPath));
  if (result == OpenResult::Ok) {
    view_->setFocus();
    // Fields are offered only when the open succeeded and the PDF had any.
    if (!fields.empty()) OfferFieldsAsBoxes(fields);
  }
  // Comparison and watch are refreshed whether or not the open succeeded.
  ShowComparison();
  WatchPreviousVersion();
  return result == OpenResult::Ok;
}

void CMainFrame::OfferFieldsAsBoxes(const std::vector<TamXPdf::FillableField>& fields) {
  const std::string count = std::to_string(fields.size());
  if (CurrentPrompter().Ask("This PDF has " + count + " fillable fields. Take them over as boxes?",
                            "Fillable Fields", PromptButtons::YesNo) != PromptAnswer::Yes) {
    return;
  }
  const int taken = view_->TakeOverFields(fields);
  std::string said =
      std::to_string(taken) + (taken == 1 ? " field was" : " fields were") + " taken over as boxes.";
  if (static_cast<size_t>(taken) < fields.size()) said += " The others lie on pages this form does not have.";
  CurrentPrompter().Show(said, "Fillable Fields");
}

bool CMainFrame::CloseForm() {
  // With no form there is nothing to lose, so an exit goes ahead.
  if (!view_->IsDocumentOpen()) return true;
  calcEditor_->CloseForForm();
  if (view_->Document().IsDirty()) {
    const PromptAnswer answer = CurrentPrompter().Ask("Changes have been made. Do you want to save them now?",
                                                      "Save Changes?", PromptButtons::YesNoCancel);
    if (answer == PromptAnswer::Cancel) return false;
    // A save that fails keeps the form open: closing must never lose what the user asked to keep.
    if (answer == PromptAnswer::Yes && !SaveForm()) return false;
  }
  // The watch stops before the view closes the form, so no queued change finds it half closed.
  previousWatcher_.Stop();
  view_->CloseForm();
  ShowComparison();
  return true;
}

void CMainFrame::WatchPreviousVersion() {
  // Any earlier watch ends first; nothing is watched when no previous-version file is found or it
  // does not exist.
  previousWatcher_.Stop();
  if (!view_->IsDocumentOpen()) return;
  const std::string path = FindPreviousVersionFile(view_->Document().formRef, startup_.mode);
  if (path.empty() || !QFileInfo::exists(QString::fromLatin1(path))) return;
  // The watcher's thread only posts; the form is read and shown on this thread.
  previousWatcher_.Start(path, [this](WatchedChange change) {
    QMetaObject::invokeMethod(
        this, [this, change] { PreviousVersionChanged(change); }, Qt::QueuedConnection);
  });
}

void CMainFrame::PreviousVersionChanged(WatchedChange change) {
  // A change posted before the form closed is dropped.
  if (!view_->IsDocumentOpen()) return;
  if (change == WatchedChange::Removed) {
    // A removed file cancels any pending reload and clears the previous version at once.
    previousReload_.stop();
    view_->Document().previous = PreviousVersion{};
    ShowComparison();
    return;
  }
  // A file being written changes many times; it is read once it has been quiet for a while.
  previousReload_.start();
}

bool CMainFrame::SaveForm() {
  if (!view_->IsDocumentOpen()) return false;
  Status saved = view_->SaveForm();
  // Only the replaced-file reason asks; SaveForm(true) writes over the other version, and any
  // other failure goes straight to the message below.
  if (!saved && saved.Reason() == ZipWriter::kReplacedReason) {
    const PromptAnswer answer = CurrentPrompter().Ask(
        "Another program replaced or changed " + view_->Document().fileName +
            " after it was opened here.\n\nSave this form over it? Its other version will be lost.",
        "Save Changes?", PromptButtons::YesNo);
    // Declining leaves the form unsaved and open.
    if (answer != PromptAnswer::Yes) return false;
    saved = view_->SaveForm(true);
  }
  if (!saved) {
    CurrentPrompter().Show("The form could not be saved. " + saved.Reason() +
                               "\n\nThe file is as it was before; the changes are still here.",
                           "Error");
    return false;
  }
  ShowComparison();
  return true;
}

void CMainFrame::ShowSummary() {
  // An open summary is brought forward instead of a second one being made.
  if (summary_) {
    summary_->raise();
    summary_->activateWindow();
    return;
  }
  SummaryHooks hooks;
  AppSettings settings;
  // columnsStored tells a stored empty column list apart from no stored list.
  if (auto stored = settings.ReadStringList(setting::kGridColumns)) {
    hooks.storedColumns = *stored;
    hooks.columnsStored = true;
  }
  hooks.storeColumns = [](const std::vector<std::string>& names) {
    AppSettings().WriteStringList(setting::kGridColumns, names);
  };
  hooks.properties = [this] { ShowProperties(); };
  hooks.askExportPath = [this](bool csv) {
    // CSV and Excel exports suggest the form's base name with the ".csv" or ".xlsx" suffix.
    return csv ? AskSavePath(this, tr("Export Specification"), "CSV File", "csv", FormBaseName())
               : AskSavePath(this, tr("Export Specification"), "Excel Workbook", "xlsx", FormBaseName());
  };
  // Tag maps 1 and 2 feed the dialog's two tag-map paths.
  hooks.tagMapPath = TagMapPath(1);
  hooks.conTagMapPath = TagMapPath(2);
  summary_ = new CSummaryDialog(*view_, std::move(hooks), this);
  summary_->setAttribute(Qt::WA_DeleteOnClose);
  connect(summary_, &QDialog::finished, this, [this] { UpdateCommandStates(); });
  summary_->Create();
}

void CMainFrame::ShowComparison() {
  // The comparison button tells whether the boxes differ from the previous revision's.
  Trace("Before SetToolbarBmp\n");
  // With no form the state is None.
  const ComparisonIndicator state =
      view_->IsDocumentOpen() ? PreviousVersionButton(view_->Document()) : ComparisonIndicator::None;
  comparison_ = state;
  if (CTamToolbar* compare = Toolbar(kCompareToolbar)) {
    // Only Differences switches the image; NoDifferences and None share the compare image and
    // differ just in the tooltip.
    const bool differs = state == ComparisonIndicator::Differences;
    compare->SetImagePair(
        4050, CommandIcon(differs ? "vcs-diff" : "document-compare", differs ? "Diff" : "Compare"));
    compare->update();
  }
  if (QAction* action = Action(4050))
    action->setToolTip(
        state == ComparisonIndicator::Differences     ? tr("The boxes differ from the previous revision")
        : state == ComparisonIndicator::NoDifferences ? tr("The boxes are those of the previous revision")
                                                      : tr("Compare Boxes of Two Forms"));
  Trace("After SetToolbarBmp\n");
}

bool CMainFrame::OnClose() {
  // Exit: with no form, or once the form is closed, the program ends; Cancel keeps both.
  return CloseForm();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Only a drag whose first URL is a local file is accepted.
  if (event->mimeData()->hasUrls() && !event->mimeData()->urls().isEmpty() &&
      event->mimeData()->urls().front().isLocalFile())
    event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  // The drop is accepted here, and the open runs later from the event loop.
  event->acceptProposedAction();
  // The drop ends before the opening asks anything.
  QMetaObject::invokeMethod(
      this, [this, urls] { OpenDroppedFiles(urls); }, Qt::QueuedConnection);
}

bool CMainFrame::OpenDroppedFiles(const QList<QUrl>& urls) {
  // Only the first file is taken.
  if (urls.isEmpty() || !urls.front().isLocalFile()) return false;
  return OpenPath(urls.front().toLocalFile());
}

void CMainFrame::changeEvent(QEvent* event) {
  // Only the first maximize after a command-line open shows the page again; the flag is cleared so
  // later maximizes do not.
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized) &&
      openedFromCommandLine_) {
    openedFromCommandLine_ = false;
    view_->GoToPage(view_->CurrentPage());
  }
  // The base class gets every event, handled here or not.
  CTamFrameWnd::changeEvent(event);
}

}  // namespace quadrata
