/*
 * Runs an outside calculation editor against a temporary workspace folder for the open form. Open
 * makes or clears that folder, writes the calculation scripts into it and launches the editor
 * through client_. The client's CommandReceived signal feeds HandleCommand. A "save_file" command
 * takes the edited script back into the document and emits FormChanged. "close_editor",
 * CloseForForm and the destructor all end in RemoveWorkspace, which empties folder_ and
 * scriptPath_ so that the next Open makes a fresh folder.
 */
#include "app/calc_editor.h"

#include <QDir>
#include <QFile>
#include <cstdlib>

#include "app/app_settings.h"
#include "app/outside_tools.h"
#include "base/child_process.h"
#include "base/trace.h"
#include "document/calc_editor_scripts.h"
#include "model/prompter.h"
#include "runners/calc_workspace.h"
#include "view/pdf_view.h"

namespace quadrata {

namespace {

// The number the editor receives at launch: Normal 0, Debug 1, Sandbox 2, Train 3.
int EditorRunMode(RunMode mode) {
  switch (mode) {
    case RunMode::Debug:
      return 1;
    case RunMode::Sandbox:
      return 2;
    case RunMode::Train:
      return 3;
    case RunMode::Normal:
      break;
  }
  return 0;
}

// The editor starts in folder_, so it is given only the part after the last "/".
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

CCalcEditor::CCalcEditor(CPDFView& view, RunMode mode, QObject* parent)
    : QObject(parent), view_(view), mode_(mode) {
  // Connected before the server starts, so every command received once it runs reaches
  // HandleCommand.
  connect(&client_, &CCalcEditorClient::CommandReceived, this, &CCalcEditor::HandleCommand);
  if (!client_.StartServer()) Trace("The calculation editor's commands cannot be received.\n");
}

CCalcEditor::~CCalcEditor() {
  // Disconnected first, so no command is handled while the object is being torn down.
  disconnect(&client_, nullptr, this, nullptr);
  client_.StopServer();
  RemoveWorkspace();
}

void CCalcEditor::RemoveWorkspace() {
  if (!folder_.empty()) {
    // The files are cleared before rmdir, because QDir::rmdir removes only an empty folder.
    ClearCalcWorkspace(folder_);
    QDir().rmdir(QFile::decodeName(QByteArray::fromStdString(folder_)));
  }
  folder_.clear();
  scriptPath_.clear();
}

void CCalcEditor::Open() {
  if (!view_.IsDocumentOpen()) return;
  // One editor at a time: the one still open is closed (and its workspace gone) first.
  if (client_.IsEditorOpen()) client_.CloseEditor();
  if (folder_.empty()) {
    if (!MakeOwnedFolder(TempRoot(), folder_)) {
      // Cleared because MakeOwnedFolder may have left a value behind when it failed, and a
      // non-empty folder_ would later be taken as a workspace to reuse.
      folder_.clear();
      CurrentPrompter().Show("No folder could be made for the calculation editor in " + TempRoot() + ".",
                             "Error");
      return;
    }
  } else {
    // A reused folder is emptied so that no earlier script remains; scriptPath_ is set again by
    // WriteCalcEditorWorkspace.
    ClearCalcWorkspace(folder_);
    scriptPath_.clear();
  }
  if (!WriteCalcEditorWorkspace(view_.Document(), folder_, scriptPath_)) {
    RemoveWorkspace();
    CurrentPrompter().Show("The calculations could not be written for the calculation editor.", "Error");
    return;
  }
  const auto getEnv = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
  };
  const std::vector<std::string> command =
      DefaultEditorCommand(AppSettings().ReadString(setting::kCalcEditorPath), getEnv, FindProgram);
  client_.SetEditorCommand(command);
  if (!client_.LaunchEditor(folder_, FileNameOf(scriptPath_), EditorRunMode(mode_))) {
    Trace("Failed to Launch Editor!\n");
    ReportNotStarted(command);
    RemoveWorkspace();
  }
}

void CCalcEditor::CloseForForm() {
  if (!client_.IsEditorOpen()) return;
  // Only a connected editor can be asked about unsaved changes; otherwise it is closed without a
  // prompt.
  if (client_.IsConnected() && client_.QueryAnyDocDirty()) {
    const PromptAnswer answer =
        CurrentPrompter().Ask("Changes have been made in the Calc Editor. Do you want to save them now?",
                              "Save Changes?", PromptButtons::YesNo);
    if (answer == PromptAnswer::Yes)
      client_.SaveAll();
    else
      client_.RevertChanges();
  }
  client_.CloseEditor();
  // An editor that never reported its end (a launcher that handed over) leaves its workspace here.
  RemoveWorkspace();
}

void CCalcEditor::HandleCommand(const QByteArray& data) {
  const EditorCommand command = ParseEditorCommand(std::string_view(data.constData(), data.size()));
  if (command.command == "open_doc") {
    client_.FoldAllRegions();
  } else if (command.command == "save_file") {
    // Nothing is taken back when no script was written or the form has been closed meanwhile.
    if (scriptPath_.empty() || !view_.IsDocumentOpen()) return;
    switch (TakeBackEditedScript(view_.Document(), scriptPath_)) {
      case EditedScript::Unreadable:
        CurrentPrompter().Show("Failed to open calc temp file", "ERROR");
        return;
      case EditedScript::Taken:
        Trace("File saved.\n");
        emit FormChanged();
        return;
      case EditedScript::NotAScript:
      // Neither case changes the document, so neither prompts nor emits FormChanged.
      case EditedScript::Empty:
        return;
    }
  } else if (command.command == "close_editor") {
    Trace("Editor Closed.\n");
    RemoveWorkspace();
  }
  // "editor_connected" needs nothing; "AutoTag:Done" reports the tagging library's results, and no
  // tagging library runs here to have any.
}

}  // namespace quadrata
