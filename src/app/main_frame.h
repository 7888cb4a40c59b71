#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "app/command_table.h"
#include "base/folder_watcher.h"
#include "base/work_files.h"
#include "dialogs/field_prop_sheet.h"
#include "dialogs/summary_dialog.h"
#include "document/previous_version.h"
#include "formats/tag_map.h"
#include "framework/tam_frame_wnd.h"
#include "pdf/tam_xpdf_fillable.h"

class QAction;
class QMenu;

namespace quadrata {

class CPDFView;
class CPageThumbnails;
class COutsideTools;
class CCalcEditor;

// What start-up hands the frame: the run mode, the instance identifier, the configuration record.
struct StartupState {
  RunMode mode = RunMode::Normal;
  std::string instanceId;
  QString clipboardFormat;
  AppConfig config;
};

// The designer's main window: menus, palettes and status bar around the page view. Every menu item,
// palette button and shortcut arrives at OnCommand as one command number; the command table decides
// whether it may run and what it does, and UpdateCommandStates sets every enabled and pressed state.
class CMainFrame : public CTamFrameWnd {
  Q_OBJECT

 public:
  static constexpr const char* kTitle = "Quadrata 7.01";

  explicit CMainFrame(StartupState startup, QWidget* parent = nullptr);
  ~CMainFrame() override;

  CPDFView* PdfView() const { return view_; }
  CPageThumbnails* Pages() const { return pages_; }
  const StartupState& Startup() const { return startup_; }

  void OnCommand(int command) override;
  // Opens a form file, or converts a plain PDF into one beside it and opens that.
  bool OpenPath(const QString& path);
  // Opens the first of the files dropped on the window.
  bool OpenDroppedFiles(const QList<QUrl>& urls);
  // Closes the open form, asking about unsaved changes first; false when the user cancelled.
  bool CloseForm();
  // Saves the open form; reports a failure and, when another program replaced the file, asks
  // before writing over it. False when the form stays unsaved.
  bool SaveForm();

  // The action that shows a command number (menu item and palette buttons share it).
  QAction* Action(int command) const;
  bool IsGridMargin() const { return gridMargin_; }
  bool IsTagging() const { return tagging_; }
  ComparisonIndicator Comparison() const { return comparison_; }
  CSummaryDialog* Summary() const { return summary_; }
  int LabelStyle() const { return labelStyle_; }
  void UpdateCommandStates();

  // Asks where to save (title, file type names and extensions as "PDF File" / "pdf", suggested base
  // name); empty when cancelled. The save dialog unless a test puts its own answer here; nullptr
  // restores the dialog.
  using SavePathChooser = std::function<QString(const QString& title, const QString& names,
                                                const QString& extensions, const QString& base)>;
  void SetSavePathChooser(SavePathChooser chooser);
  COutsideTools& Tools() const { return *tools_; }
  CCalcEditor& CalcEditor() const { return *calcEditor_; }

 protected:
  bool OnClose() override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreatePalettes();
  void ConfigureFromSettings();
  void Run(const CommandSpec& spec, int command);
  void UpdateTitle();
  void UpdatePageStatus(int page, int pageCount);
  void UpdatePagesDock();
  CommandContext Context() const;

  void ToggleLock();
  void EnterDisplayMode(int command);
  void ReturnToDesign();
  void SetTool(int tool);
  // The align, space and stretch commands: the tool armed in the command's mode (spacing across or
  // down happens at once).
  void ArmEditTool(const CommandSpec& spec, int command);
  void ShowProperties();
  // The modeless summary; a second request brings the open one forward.
  void ShowSummary();
  // The comparison button's image after opening and saving.
  void ShowComparison();
  // The previous revision's file is watched while the form is open; a change reads it again.
  void WatchPreviousVersion();
  void PreviousVersionChanged(WatchedChange change);
  std::vector<ValidationChoice> ValidationChoices();
  void TakeOverridePdf();
  QString OverridePdfPath() const;
  void ImportScript(CommandAction action);
  void ExportScript(CommandAction action);
  void TestData(CommandAction action);
  QString FormBaseName() const;
  // The form's first (1) or second (2) tag map file beside it; empty when there is none.
  std::string TagMapPath(int which) const;
  // The tag map that names the fields of a template or fillable command (none for 275 and 285); says
  // why and gives false when the form lacks it or it cannot be read.
  bool TagMapOfCommand(int command, std::optional<TagMap>& tags) const;
  void ExportTemplate(int command);
  void MakeFillablePdf(int command);
  void ExportBoxLayout();
  // Asks whether the interactive fields of a PDF just opened become boxes, and says how many did.
  void OfferFieldsAsBoxes(const std::vector<TamXPdf::FillableField>& fields);

  StartupState startup_;
  CPDFView* view_;
  CPageThumbnails* pages_;
  COutsideTools* tools_;
  CCalcEditor* calcEditor_;
  SavePathChooser savePathChooser_;
  uint32_t pagesHandle_ = 0;         // the PDF the "Pages" dock shows
  std::map<int, QAction*> actions_;  // by every command number of its row
  std::vector<std::pair<QAction*, const CommandSpec*>> rows_;
  std::vector<QMenu*> menus_;
  bool gridMargin_ = false;
  bool tagging_ = false;
  QPointer<CSummaryDialog> summary_;
  QTimer previousReload_;
  // Last, so that its thread has stopped before anything it posts to goes.
  FolderWatcher previousWatcher_;
  ComparisonIndicator comparison_ = ComparisonIndicator::None;
  int labelStyle_ = 0;
  int fillStyle_ = 0;
  // Pressed states kept while a display mode other than design is shown.
  std::map<int, bool> rememberedPressed_;
  bool openedFromCommandLine_ = false;

 public:
  void SetOpenedFromCommandLine() { openedFromCommandLine_ = true; }
};

}  // namespace quadrata
