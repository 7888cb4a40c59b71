#pragma once

#include <QByteArray>
#include <QObject>
#include <string>

#include "app/calc_editor_client.h"
#include "base/work_files.h"

namespace quadrata {

class CPDFView;

// The open form's calculations in the outside editor: the workspace the editor works in, the
// client that runs the editor, and what the editor's commands do to the form.
class CCalcEditor : public QObject {
  Q_OBJECT

 public:
  CCalcEditor(CPDFView& view, RunMode mode, QObject* parent = nullptr);
  ~CCalcEditor() override;

  CCalcEditorClient& Client() { return client_; }
  const std::string& WorkspaceFolder() const { return folder_; }
  const std::string& ScriptPath() const { return scriptPath_; }

  // Writes the form's full script into a fresh workspace and starts the editor on it.
  void Open();
  // The editor's part of closing the form: a save the editor made is taken in, unsaved editor
  // changes are offered for saving when the editor can say it has them, and the editor is closed.
  void CloseForForm();
  // One command text from the editor side.
  void HandleCommand(const QByteArray& data);

 signals:
  // The editor's save was taken into the form.
  void FormChanged();

 private:
  void RemoveWorkspace();

  CPDFView& view_;
  RunMode mode_;
  CCalcEditorClient client_;
  std::string folder_;      // empty until first used
  std::string scriptPath_;  // empty while no script is written
};

}  // namespace quadrata
