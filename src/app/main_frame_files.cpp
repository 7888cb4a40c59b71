// The main window's file commands: templates and fillable fields, the override PDF, box layouts,
// scripts and test data to and from files.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "app/file_dialog_filter.h"
#include "app/main_frame.h"
#include "app/outside_tools.h"
#include "base/script_file_io.h"
#include "document/form_file.h"
#include "document/test_data_files.h"
#include "exchange/pdf_form_fields.h"
#include "formats/tag_map.h"
#include "formats/xml/form_xml_writer.h"
#include "model/prompter.h"
#include "scripts/js/js_script_files.h"
#include "scripts/ruby/ruby_script_files.h"
#include "view/pdf_view.h"

namespace quadrata {

namespace {

// Every path and message below passes through here; QString::toLatin1 turns characters that
// Latin-1 cannot hold into '?'.
std::string Latin1(const QString& text) { return text.toLatin1().toStdString(); }

}  // namespace

// The folder is joined with no separator, so it must end in one. For folder "forms/" and file
// "w2.qdf", map 1 is "forms/w2.tags" and any other number gives "forms/w2-con.tags". An empty
// result, when the file is absent, is what callers read as "no tag map".
std::string CMainFrame::TagMapPath(int which) const {
  // The tag maps of a form lie beside it, named after it.
  const QString path = QString::fromLatin1(view_->Document().folder) + FormBaseName() +
                       (which == 1 ? QStringLiteral(".tags") : QStringLiteral("-con.tags"));
  return QFileInfo::exists(path) ? Latin1(path) : std::string();
}

bool CMainFrame::TagMapOfCommand(int command, std::optional<TagMap>& tags) const {
  // Cleared first so that tags holds nothing on every false return and for 275 and 285; callers
  // turn an empty optional into a null map.
  tags.reset();
  // 275 and 285 name by the boxes; the "with Text" variants by the form's first or second tag map.
  if (command == 275 || command == 285) return true;
  // Only 277 and 287 read the first map; every other number that gets here reads the second.
  const int which = command == 277 || command == 287 ? 1 : 2;
  const std::string path = TagMapPath(which);
  if (path.empty()) {
    CurrentPrompter().Show("The form has no tag map " + std::to_string(which) + " (" +
                               Latin1(FormBaseName()) + (which == 1 ? ".tags" : "-con.tags") + " beside it).",
                           "Error");
    return false;
  }
  // A map that exists but fails to load reports LoadTagMap's own reason instead of the
  // missing-file message.
  if (Status loaded = LoadTagMap(path, tags); !loaded) {
    CurrentPrompter().Show(loaded.Reason(), "Error");
    return false;
  }
  return true;
}

void CMainFrame::MakeFillablePdf(int command) {
  std::optional<TagMap> tags;
  // Nothing is made when the map was wanted but missing or unreadable; an empty optional hands the
  // tool nullptr, which makes it name fields by their boxes.
  if (TagMapOfCommand(command, tags)) tools_->MakeFillablePdf(tags ? &*tags : nullptr);
}

void CMainFrame::ExportTemplate(int command) {
  std::optional<TagMap> tags;
  if (!TagMapOfCommand(command, tags)) return;
  // Goes through savePathChooser_ so a test can supply the path; a form "w2.qdf" suggests
  // "w2_template".
  const QString path =
      savePathChooser_(tr("Export PDF Template"), "PDF File", "pdf", FormBaseName() + "_template");
  if (path.isEmpty()) return;
  // The wait cursor covers only the write and is restored before any error message appears.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool written = WriteBoxingTemplate(view_->Document(), tags ? &*tags : nullptr, Latin1(path));
  QApplication::restoreOverrideCursor();
  if (!written) CurrentPrompter().Show("Error writing file: " + Latin1(path), "Error");
}

void CMainFrame::SetSavePathChooser(SavePathChooser chooser) {
  // An empty chooser is replaced by one that opens the save dialog with this window as parent, so
  // savePathChooser_ is never left empty after this call. The script and test-data commands call
  // AskSavePath directly and ignore it.
  savePathChooser_ = chooser ? std::move(chooser)
                             : SavePathChooser([this](const QString& title, const QString& names,
                                                      const QString& extensions, const QString& base) {
                                 return AskSavePath(this, title, names, extensions, base);
                               });
}

QString CMainFrame::FormBaseName() const {
  return QFileInfo(QString::fromLatin1(view_->Document().fileName)).completeBaseName();
}

QString CMainFrame::OverridePdfPath() const {
  // With no form open the path is empty; otherwise it is the run mode's work folder plus
  // "<base>.pdf", for example "w2.pdf".
  if (!view_->IsDocumentOpen()) return QString();
  return QString::fromLatin1(RunModeWorkFolder(startup_.mode)) + FormBaseName() + QStringLiteral(".pdf");
}

void CMainFrame::TakeOverridePdf() {
  const QString path = OverridePdfPath();
  // Also covers the empty path of a closed form: nothing is replaced unless a plain PDF is waiting
  // there.
  if (!IsPlainPdfFile(Latin1(path))) return;
  const Status taken = view_->ReplacePdf(Latin1(path));
  if (!taken) {
    CurrentPrompter().Show(taken.Reason(), "Error");
    return;
  }
  // The file is removed only after ReplacePdf succeeded, so a failed replacement leaves it in
  // place for the next attempt.
  QFile::remove(path);
}

void CMainFrame::ImportScript(CommandAction action) {
  // Every action other than ImportRuby is handled as JavaScript; ExportScript does the same with
  // ExportRuby.
  const bool ruby = action == CommandAction::ImportRuby;
  const QString path = ruby ? AskOpenPath(this, tr("Import Calculations"), "Ruby File", "rbw")
                            : AskOpenPath(this, tr("Import Calculations"), "JavaScript File", "js");
  if (path.isEmpty()) return;
  FormDocument& doc = view_->Document();
  const bool imported =
      ruby ? ImportRubyCalculations(doc, Latin1(path)) : ImportJsCalculations(doc, Latin1(path));
  if (!imported)
    CurrentPrompter().Show("The calculations could not be read from " + Latin1(path) + ".", "Error");
}

void CMainFrame::ExportScript(CommandAction action) {
  const bool ruby = action == CommandAction::ExportRuby;
  const QString path = ruby
                           ? AskSavePath(this, tr("Save Script As"), "Ruby File", "rbw", FormBaseName())
                           : AskSavePath(this, tr("Save Script As"), "JavaScript File", "js", FormBaseName());
  if (path.isEmpty()) return;
  FormDocument& doc = view_->Document();
  const bool written = ruby ? ExportRubyScript(doc, Latin1(path)) : ExportJsScript(doc, Latin1(path));
  if (!written) CurrentPrompter().Show("The script could not be written to " + Latin1(path) + ".", "Error");
}

void CMainFrame::TestData(CommandAction action) {
  FormDocument& doc = view_->Document();
  // Every action other than LoadTestData saves.
  if (action == CommandAction::LoadTestData) {
    const QString path = AskOpenPath(this, tr("Load Test Data"), "Data File", "dat");
    if (!path.isEmpty() && !LoadTestData(doc, Latin1(path)))
      CurrentPrompter().Show("The test data could not be read from " + Latin1(path) + ".", "Error");
    return;
  }
  const QString path = AskSavePath(this, tr("Save Test Data"), "Data File", "dat", FormBaseName());
  if (!path.isEmpty() && !SaveTestData(doc, Latin1(path)))
    CurrentPrompter().Show("The test data could not be written to " + Latin1(path) + ".", "Error");
}

void CMainFrame::ExportBoxLayout() {
  // Like ExportTemplate, this asks through savePathChooser_, so a test can supply the path.
  const QString path = savePathChooser_(tr("Export Box Layout"), "XML File", "xml", FormBaseName());
  if (path.isEmpty()) return;
  // The layout is the form's doc.xml as the next save would write it.
  if (!WriteFileAtomically(Latin1(path), BuildFormXml(view_->Document())))
    CurrentPrompter().Show("Error writing file: " + Latin1(path), "Error");
}

}  // namespace quadrata
