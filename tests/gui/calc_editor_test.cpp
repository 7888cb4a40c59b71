// The calculation editor from the designer's side: a stand-in editor program, and the test playing
// the editor integration over the local socket.
#include "app/calc_editor.h"

#include <QFile>
#include <QLocalSocket>
#include <QSettings>
#include <QTest>
#include <filesystem>

#include "app/app_settings.h"
#include "gui/designer_fixture.h"
#include "scripts/ruby/ruby_script.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

class CalcEditorTest : public DesignerTest {
 protected:
  // Points QSettings user settings at the test's folder, so settings written during the test stay
  // inside that folder.
  void SetUp() override {
    DesignerTest::SetUp();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(folder_.File("config")));
  }
  void TearDown() override {
    // Drops the connection at once, without flushing, if a test connected.
    if (socket_) socket_->abort();
  }

  // Starts the designer on a one-page form whose editor is a program that records its arguments and
  // waits.
  CPDFView* Open() {
    const std::string editor = folder_.File("editor");
    EXPECT_TRUE(test::WriteFile(editor, "#!/bin/sh\necho \"$@\" > \"$0.args\"\nexec sleep 60\n"));
    // owner_all makes the script executable, so it can be started as the editor.
    std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
    EXPECT_TRUE(AppSettings().WriteString(setting::kCalcEditorPath, editor));
    FormDocument form;
    form.ResetPages(1);
    test::AddText(form, 1, "box1_1");
    test::AddText(form, 1, "total");
    form.formRef = "abcd1234";
    // The calculations follow the marker, which is what Edited uses to split the script.
    form.scripts.calculations = std::string(kRubyCalculationsMarker) + "\ntotal = box1_1\n";
    frame_ = StartOn(form);
    if (!frame_) return nullptr;
    view_ = frame_->PdfView();
    return view_;
  }
  CCalcEditor& Editor() { return frame_->CalcEditor(); }

  // The script as the editor would save it with `calculations` in place of the form's.
  std::string Edited(const std::string& calculations) {
    const std::string script = test::ReadFile(Editor().ScriptPath());
    // Keeps the workspace script up to the marker and replaces what follows; if the marker is
    // missing, find returns npos and the whole script is kept.
    return script.substr(0, script.find(kRubyCalculationsMarker)) + std::string(kRubyCalculationsMarker) +
           "\n" + calculations;
  }

  // Connects as the editor's integration, answering the designer's questions as told.
  void Connect(bool dirty, std::string saveAs) {
    socket_ = std::make_unique<QLocalSocket>();
    socket_->connectToServer(Editor().Client().ServerName());
    ASSERT_TRUE(socket_->waitForConnected(5000));
    // Records each line the designer sends, answers query_dirty with the given state, and answers
    // save_all by writing saveAs over the script before confirming.
    QObject::connect(socket_.get(), &QLocalSocket::readyRead, [this, dirty, saveAs] {
      while (socket_->canReadLine()) {
        const QByteArray line = socket_->readLine().trimmed();
        received_.push_back(line.toStdString());
        if (line == "query_dirty") socket_->write(dirty ? "dirty:yes\n" : "dirty:no\n");
        if (line == "save_all") {
          test::WriteFile(Editor().ScriptPath(), saveAs);
          socket_->write("save_all:done\n");
        }
      }
    });
    socket_->write("editor_connected\n");
    socket_->flush();
    // Waits until the designer has taken the connection, up to 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(Editor().Client().IsConnected(), 10000);
  }

  CMainFrame* frame_ = nullptr;
  CPDFView* view_ = nullptr;
  std::unique_ptr<QLocalSocket> socket_;
  std::vector<std::string> received_;
};

TEST_F(CalcEditorTest, ASaveInTheEditorReachesTheFormAndClosingTheEditorRemovesTheWorkspace) {
  ASSERT_NE(Open(), nullptr);
  // After this command the editor's script path and workspace exist, as the assertions below use.
  frame_->OnCommand(4005);
  ASSERT_TRUE(prompter_.messages.empty());
  const std::string script = Editor().ScriptPath();
  EXPECT_EQ(std::filesystem::path(script).filename(), "Abcd1234.rb");
  QTRY_COMPARE_WITH_TIMEOUT(test::ReadFile(folder_.File("editor.args")), script + "\n", 10000);
  EXPECT_FALSE(view_->Document().IsDirty());

  // Saved by another process, the way editors save: a new file renamed over the old one.
  ASSERT_TRUE(test::WriteFile(script + ".new", Edited("total = box1_1 * 3\n")));
  // Renaming a new file over the old one, rather than writing in place, is the change the designer
  // has to detect.
  std::filesystem::rename(script + ".new", script);
  QTRY_VERIFY_WITH_TIMEOUT(
      view_->Document().scripts.calculations.find("total = box1_1 * 3") != std::string::npos, 10000);
  // The designer takes the edited calculations into the form, so the form and its window show it
  // as changed.
  EXPECT_TRUE(view_->Document().IsDirty());
  EXPECT_TRUE(frame_->isWindowModified());

  // Read before closing, because closing the editor clears the workspace.
  const std::string folder = Editor().WorkspaceFolder();
  Connect(false, "");
  socket_->write("close_editor\n");
  QTRY_VERIFY_WITH_TIMEOUT(!std::filesystem::exists(folder), 10000);
  EXPECT_TRUE(Editor().ScriptPath().empty());
}

TEST_F(CalcEditorTest, ClosingTheFormOffersTheEditorsUnsavedChangesFirst) {
  ASSERT_NE(Open(), nullptr);
  frame_->OnCommand(4005);
  const std::string folder = Editor().WorkspaceFolder();
  Connect(true, Edited("total = 42\n"));
  // Yes to the editor's changes, then No to the form's own save prompt, which the editor's save
  // has just made changed.
  prompter_.answers = {PromptAnswer::Yes, PromptAnswer::No};
  ASSERT_TRUE(frame_->CloseForm());
  ASSERT_EQ(prompter_.messages.size(), 2u);
  EXPECT_EQ(prompter_.messages[0].text,
            "Changes have been made in the Calc Editor. Do you want to save them now?");
  EXPECT_EQ(prompter_.messages[0].caption, "Save Changes?");
  EXPECT_EQ(prompter_.messages[1].text, "Changes have been made. Do you want to save them now?")
      << "the editor's save made the form changed";
  // The Yes answer made the designer ask the editor to save everything.
  EXPECT_NE(std::find(received_.begin(), received_.end(), "save_all"), received_.end());
  EXPECT_FALSE(Editor().Client().IsEditorOpen());
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(CalcEditorTest, AnEditorThatCannotSayItsStateIsClosedWithoutAsking) {
  ASSERT_NE(Open(), nullptr);
  frame_->OnCommand(4005);
  ASSERT_TRUE(Editor().Client().IsEditorOpen());
  // No integration ever connected, so the designer cannot ask the editor's state and closes it
  // without prompting.
  ASSERT_TRUE(frame_->CloseForm());
  EXPECT_TRUE(prompter_.messages.empty());
  EXPECT_FALSE(Editor().Client().IsEditorOpen());
}

TEST_F(CalcEditorTest, AMissingEditorSaysSoAndLeavesNoWorkspace) {
  ASSERT_NE(Open(), nullptr);
  // Set after Open, so the form starts normally and only starting the editor fails.
  ASSERT_TRUE(AppSettings().WriteString(setting::kCalcEditorPath, folder_.File("no-such-editor")));
  frame_->OnCommand(4005);
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].text, "Failed to create new process!");
  // The failed start leaves no workspace folder behind.
  EXPECT_TRUE(Editor().WorkspaceFolder().empty());
}

}  // namespace
}  // namespace quadrata
