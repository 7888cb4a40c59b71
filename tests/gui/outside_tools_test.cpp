// The commands that hand the form to outside programs, with small stand-in programs made by the tests.
#include "app/outside_tools.h"

#include <QFile>
#include <QTest>
#include <filesystem>

#include "exchange/pdf_form_fields.h"
#include "gui/designer_fixture.h"
#include "pdf/tam_xpdf.h"
#include "support/run_program.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

// A /bin/sh program at `path` running `body`.
std::string MakeProgram(const std::string& path, const std::string& body) {
  // Creating the parent first lets callers place programs in folders that do not exist yet, such
  // as tools/CidGlyphMap or bin/xchm; without it WriteFile would fail.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  EXPECT_TRUE(test::WriteFile(path, "#!/bin/sh\n" + body + "\n"));
  // owner_all replaces the file's whole mode with read, write and run for the owner, so the
  // designer can start the script. The path is returned so it can be written straight into a
  // config line.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

// Builds on DesignerTest's folder_, prompter_ and StartOn. Open must run first, because WorkingPdf
// and the tests read view_ and frame_, which only Open sets.
class OutsideToolsTest : public DesignerTest {
 protected:
  // Starts the designer on a two-box form, with `configIni` added to its config.ini.
  CPDFView* Open(const std::string& configIni = "") {
    const std::string config = folder_.File("config.ini");
    // Reading the file back and appending keeps whatever config.ini already holds, and adds the
    // test's sections after it.
    EXPECT_TRUE(test::WriteFile(config, test::ReadFile(config) + configIni));
    FormDocument form;
    form.ResetPages(1);
    // The rect is left, top, right and bottom in logical units, with top above bottom because y
    // grows upwards. Later tests look for box1_2 at left 600 and top 6000.
    test::AddText(form, 1, "box1_1")->rect = {600, 7000, 1600, 6800};
    test::AddText(form, 1, "box1_2")->rect = {600, 6000, 1600, 5800};
    // form_ keeps the form's path, so the runtime test can check that the form file's bytes stay
    // the same.
    form_ = folder_.File("Abcd1234.zip");
    frame_ = StartOn(form);
    // Returning null lets each test's ASSERT_NE stop before view_ is used.
    if (!frame_) return nullptr;
    view_ = frame_->PdfView();
    return view_;
  }
  // This is only valid after a successful Open, because it reads through view_.
  std::string WorkingPdf() const { return WorkingPdfPath(view_->Document()); }

  std::string form_;
  CMainFrame* frame_ = nullptr;
  CPDFView* view_ = nullptr;
};

TEST_F(OutsideToolsTest, KeepingTheViewersChangesIsAskedOnlyWhenThePdfChanged) {
  // The second program runs qpdf, so the test cannot run without it.
  if (!test::HaveProgram("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  // One viewer leaves the PDF alone; the other saves it anew (same pages, other bytes).
  const std::string reader = MakeProgram(folder_.File("reader"), "echo \"$@\" > \"$0.args\"");
  // Rewriting through $1.x and then mv changes the handed file's bytes in place but keeps its
  // pages and fields.
  const std::string editor = MakeProgram(
      folder_.File("editor"), "qpdf --object-streams=generate \"$1\" \"$1.x\" && mv \"$1.x\" \"$1\"");
  // The config names folder_/viewer before anything is there. The test swaps which program sits at
  // that path without opening the designer again.
  ASSERT_NE(Open("[ADOBE]\nRegKey=" + folder_.File("viewer") + "\n"), nullptr);
  const std::string before = test::ReadFile(WorkingPdf());

  // Until now nothing exists at the viewer path, so the copy succeeds.
  std::filesystem::copy_file(reader, folder_.File("viewer"));
  frame_->OnCommand(6060);
  EXPECT_TRUE(prompter_.messages.empty()) << "an unchanged PDF asks nothing";
  // The viewer is given WorkingPdf() + "_tmp.pdf", a copy, and not the working PDF itself.
  EXPECT_EQ(test::ReadFile(folder_.File("viewer.args")), WorkingPdf() + "_tmp.pdf\n");
  EXPECT_FALSE(std::filesystem::exists(WorkingPdf() + "_tmp.pdf")) << "the copy is gone";
  EXPECT_FALSE(view_->Document().IsDirty());

  // copy_file with default options fails if the target exists, so the reader is removed first.
  std::filesystem::remove(folder_.File("viewer"));
  std::filesystem::copy_file(editor, folder_.File("viewer"));
  // The prompter answers queued questions in order; this No is used by the one question that
  // follows.
  prompter_.answers = {PromptAnswer::No};
  // Command 6080 is checked against the same rules as 6060: the editor changed the copy, so
  // exactly one question is asked.
  frame_->OnCommand(6080);
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].text, "Changes have been made. Do you want to keep them?");
  EXPECT_EQ(prompter_.messages[0].caption, "Keep Changes?");
  EXPECT_EQ(test::ReadFile(WorkingPdf()), before) << "No keeps the form's PDF";

  // The editor is still at the viewer path, so the copy changes again and the question comes back.
  frame_->OnCommand(6060);  // answered Yes
  EXPECT_NE(test::ReadFile(WorkingPdf()), before) << "Yes takes the edited PDF";
  // Taking the edited PDF marks the document dirty but keeps the boxes: one page, and box1_2 still
  // found.
  EXPECT_TRUE(view_->Document().IsDirty());
  EXPECT_EQ(view_->PageCount(), 1);
  EXPECT_NE(view_->Document().FindBox("box1_2"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(WorkingPdf() + "_tmp.pdf"));
}

TEST_F(OutsideToolsTest, AnOverrideFileIsOfferedAndKeptWhenRefused) {
  ASSERT_NE(Open("[ADOBE]\nRegKey=" + MakeProgram(folder_.File("viewer"), "exit 0") + "\n"), nullptr);
  // RunModeWorkFolder's result is joined by plain concatenation, so it ends with a separator.
  const std::string override = RunModeWorkFolder(RunMode::Normal) + "Abcd1234.pdf";
  std::filesystem::create_directories(RunModeWorkFolder(RunMode::Normal));
  // The override's contents match the working PDF, so only whether it is there decides the
  // question.
  ASSERT_TRUE(test::WriteFile(override, test::ReadFile(WorkingPdf())));
  prompter_.answers = {PromptAnswer::No};
  frame_->OnCommand(6060);
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].text, "An override file was found. Use this file?");
  EXPECT_TRUE(std::filesystem::exists(override)) << "refusing it does not destroy it";
  // The override sits under RunModeWorkFolder and not under folder_, so it is removed here
  // explicitly.
  std::filesystem::remove(override);
}

TEST_F(OutsideToolsTest, AMissingProgramSaysSoAndChangesNothing) {
  // Both configured programs point at paths that do not exist, and the program folder below does
  // not exist either. This covers every command in the loop.
  ASSERT_NE(Open("[ADOBE]\nRegKey=" + folder_.File("no-such-viewer") +
                 "\n[OSTRELLO]\nRegKey=" + folder_.File("no-such-runtime") + "\n"),
            nullptr);
  frame_->Tools().SetProgramFolder(folder_.File("no-such-tools/"));
  const std::string before = test::ReadFile(WorkingPdf());
  for (int command : {6060, 6065, 6070}) {
    // Clearing before each command makes the size check count only that command's messages.
    prompter_.messages.clear();
    frame_->OnCommand(command);
    ASSERT_EQ(prompter_.messages.size(), 1u) << command;
    EXPECT_EQ(prompter_.messages[0].text, "Failed to create new process!") << command;
    // The caption carries the command line that failed to start, so a missing path shows up in it.
    EXPECT_NE(prompter_.messages[0].caption.find("no-such-"), std::string::npos) << "the command line";
  }
  // A failed start leaves the working PDF byte-equal and no temporary copy behind.
  EXPECT_EQ(test::ReadFile(WorkingPdf()), before);
  EXPECT_FALSE(std::filesystem::exists(WorkingPdf() + "_tmp.pdf"));
}

TEST_F(OutsideToolsTest, TheCidToolsOutputIsKeptWhenTheUserSaysYes) {
  if (!test::HaveProgram("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  ASSERT_NE(Open(), nullptr);
  // The tool writes NAME_out.pdf beside the copy it was given.
  MakeProgram(folder_.File("tools/CidGlyphMap"),
              "qpdf --object-streams=generate \"$1\" \"${1%.pdf}_out.pdf\"");
  // The CidGlyphMap script strips .pdf from its argument. Given X_tmp.pdf, it writes
  // X_tmp_out.pdf, which the last check expects to be removed again.
  frame_->Tools().SetProgramFolder(folder_.File("tools/"));
  const std::string before = test::ReadFile(WorkingPdf());
  frame_->OnCommand(6070);
  // No answers are queued here, and the working PDF changes, so the tool's output is taken over.
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].caption, "Keep Changes?");
  EXPECT_NE(test::ReadFile(WorkingPdf()), before);
  EXPECT_FALSE(std::filesystem::exists(WorkingPdf() + "_tmp_out.pdf"));
}

TEST_F(OutsideToolsTest, TheFillablePdfAndTheTemplateAreWrittenBesideTheForm) {
  if (!test::HaveProgram("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  ASSERT_NE(
      Open("[ADOBE]\nRegKey=" + MakeProgram(folder_.File("viewer"), "echo \"$@\" > \"$0.args\"") + "\n"),
      nullptr);
  // Command 285 writes Abcd1234_fillable.pdf beside the form and starts the viewer on it without
  // asking anything.
  frame_->OnCommand(285);
  const std::string fillable = folder_.File("Abcd1234_fillable.pdf");
  EXPECT_TRUE(prompter_.messages.empty());
  // A qpdf --check exit code of 0 means the written PDF's structure reads back clean.
  EXPECT_EQ(test::RunProgram({"qpdf", "--check", fillable}).exitCode, 0);
  std::vector<TamXPdf::FillableField> fields;
  // The fields come back in box order, named after the boxes while there is no tag map.
  ASSERT_TRUE(ReadPdfFillableFields(fillable, fields));
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].name, "box1_1");
  // The viewer starts asynchronously, so the test first waits for the file to appear and then for
  // its full contents.
  QTRY_COMPARE_WITH_TIMEOUT(QFile::exists(QString::fromStdString(folder_.File("viewer.args"))), true, 10000);
  QTRY_COMPARE_WITH_TIMEOUT(test::ReadFile(folder_.File("viewer.args")), fillable + "\n", 10000);

  // With the first tag map the fields take its names.
  ASSERT_TRUE(test::WriteFile(folder_.File("Abcd1234.tags"), "box1_1:FirstName\nbox1_2:LastName\n"));
  frame_->OnCommand(287);
  ASSERT_TRUE(ReadPdfFillableFields(fillable, fields));
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[1].name, "LastName");

  // The second tag map is not there: said, and nothing written under box names instead.
  std::filesystem::remove(fillable);
  frame_->OnCommand(289);
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].text, "The form has no tag map 2 (Abcd1234-con.tags beside it).");
  EXPECT_FALSE(std::filesystem::exists(fillable));
  prompter_.messages.clear();

  QString suggested;
  // The chooser skips any dialog. It records base|names|extensions and always returns
  // out/template.pdf.
  frame_->SetSavePathChooser(
      [&](const QString&, const QString& names, const QString& extensions, const QString& base) {
        suggested = base + '|' + names + '|' + extensions;
        return QString::fromStdString(folder_.File("out/template.pdf"));
      });
  // The chosen path lies in out/, which must exist before a file can be written there.
  std::filesystem::create_directories(folder_.File("out"));
  // Like command 289, command 279 needs the second tag map, so it only reports the one message.
  frame_->OnCommand(279);
  ASSERT_EQ(prompter_.messages.size(), 1u) << "no second tag map";
  EXPECT_FALSE(std::filesystem::exists(folder_.File("out/template.pdf")));
  frame_->OnCommand(275);
  // The suggestion is built from the form's stem plus _template, with one PDF filter.
  EXPECT_EQ(suggested, "Abcd1234_template|PDF File|pdf");
  EXPECT_EQ(test::RunProgram({"qpdf", "--check", folder_.File("out/template.pdf")}).exitCode, 0);
}

TEST_F(OutsideToolsTest, ThePdfUtilityConversionFlattensTheFormsPdfWithoutAsking) {
  if (!test::HaveProgram("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  // /bin/true exits at once, so the viewer started by command 285 does nothing.
  ASSERT_NE(Open("[ADOBE]\nRegKey=/bin/true\n"), nullptr);
  frame_->OnCommand(285);  // a PDF with fields to take the place of the form's
  // The working PDF becomes one with two form fields. The check right after confirms them before
  // the conversion.
  ASSERT_TRUE(view_->ReplacePdf(folder_.File("Abcd1234_fillable.pdf")));
  std::vector<TamXPdf::FillableField> fields;
  ASSERT_TRUE(ReadPdfFillableFields(WorkingPdf(), fields));
  ASSERT_EQ(fields.size(), 2u);
  // The program folder becomes the directory holding the file named by QUADRATA_CLI_PATH, so
  // command 6090 runs that built program.
  frame_->Tools().SetProgramFolder(std::filesystem::path(QUADRATA_CLI_PATH).parent_path().string() + "/");
  frame_->OnCommand(6090);
  EXPECT_TRUE(prompter_.messages.empty());
  ASSERT_TRUE(ReadPdfFillableFields(WorkingPdf(), fields));
  EXPECT_TRUE(fields.empty()) << "the fields are part of the page now";
  // Both the _out.pdf and _tmp.pdf intermediates are gone afterwards.
  EXPECT_FALSE(std::filesystem::exists(WorkingPdf() + "_out.pdf"));
  EXPECT_FALSE(std::filesystem::exists(WorkingPdf() + "_tmp.pdf"));
}

TEST_F(OutsideToolsTest, TheFormsRuntimeIsStartedOnceAndHandedEachFormWithItsCatalogValues) {
  // The stand-in runtime notes each start and keeps a copy of every form it is handed.
  const std::string runtime = MakeProgram(folder_.File("runtime"),
                                          "echo \"$@\" >> \"$0.starts\"\n"
                                          "n=0\n"
                                          "while read f; do n=$((n+1)); cp \"$f\" \"$0.form$n\"; done");
  // Param=/test is what the script logs as the start's arguments.
  ASSERT_NE(Open("[OSTRELLO]\nRegKey=" + runtime + "\nParam=/test\n"), nullptr);
  // The script reads one path per line from its standard input and copies each into .formN. Two
  // commands therefore give .form1 and .form2.
  frame_->OnCommand(6065);
  frame_->OnCommand(6065);
  EXPECT_TRUE(prompter_.messages.empty());
  QTRY_COMPARE_WITH_TIMEOUT(QFile::exists(QString::fromStdString(runtime + ".form2")), true, 10000);
  // A single line in .starts means the second command wrote to the process already running.
  EXPECT_EQ(test::ReadFile(runtime + ".starts"), "/test\n") << "the running runtime is reused";

  const uint32_t handle = TamXPdf::OpenPDF((runtime + ".form2").c_str());
  ASSERT_NE(handle, 0u);
  // The first call, with size 0 and no buffer, gives the length to allocate. The second call fills
  // the string.
  std::string ostrello(TamXPdf::GetCatalogValue(handle, "/Ostrello", 0, nullptr), '\0');
  TamXPdf::GetCatalogValue(handle, "/Ostrello", static_cast<uint32_t>(ostrello.size()), ostrello.data());
  TamXPdf::ClosePDF(handle);
  EXPECT_NE(ostrello.find("<text ref=\"box1_2\""), std::string::npos);
  EXPECT_NE(ostrello.find("\n<?ruby\n"), std::string::npos) << "the Ruby script follows the form XML";

  // The other way in: copies beside the form, the form file itself untouched.
  const std::string formBefore = test::ReadFile(form_);
  frame_->OnCommand(6067);
  QTRY_COMPARE_WITH_TIMEOUT(QFile::exists(QString::fromStdString(runtime + ".form4")), true, 10000);
  // Command 6067 hands over copies named -TAM.zip and then -TRK.zip, as the numbering of .form3
  // and .form4 shows.
  EXPECT_EQ(test::ReadFile(runtime + ".form3"), test::ReadFile(folder_.File("Abcd1234-TAM.zip")));
  EXPECT_EQ(test::ReadFile(runtime + ".form4"), test::ReadFile(folder_.File("Abcd1234-TRK.zip")));
  EXPECT_EQ(test::ReadFile(form_), formBefore);
  EXPECT_FALSE(std::filesystem::exists(folder_.File("Abcd1234-SLT.zip")));
  EXPECT_EQ(test::ReadFile(runtime + ".starts"), "/test\n");
  // Runtime() is const, so a cast is needed to close its input. That ends the script's read loop,
  // and the wait lets the process exit before the test ends.
  const_cast<QProcess&>(frame_->Tools().Runtime()).closeWriteChannel();
  QTRY_COMPARE_WITH_TIMEOUT(frame_->Tools().Runtime().state(), QProcess::NotRunning, 10000);
}

TEST_F(OutsideToolsTest, InteractiveFormsGetsACopyOfTheFormAndItsSettings) {
  // The launcher's copy is a zip, and its entries are listed with unzip.
  if (!test::HaveProgram("unzip")) GTEST_SKIP() << "unzip is not installed";
  // The stand-in keeps the copy it was given: the designer is done with it once the browser runs.
  const std::string launcher =
      MakeProgram(folder_.File("if/launch"),
                  "for a; do echo \"$a\"; done > \"$0.args\"\n"
                  "for a; do case \"$a\" in --file=*) cp \"${a#--file=}\" \"$0.form\";; esac; done");
  ASSERT_NE(Open("[InteractiveForms]\nLaunchIF=" + launcher +
                 "\nUrl=https://if.example\nUsername=ann\nPassword=pw\n"),
            nullptr);
  // These properties must show up in the launcher's arguments.
  view_->Document().properties.workflow_op = "Review";
  view_->Document().properties.work_folder = "/work/forms/";
  frame_->OnCommand(6050);
  QTRY_COMPARE_WITH_TIMEOUT(QFile::exists(QString::fromStdString(launcher + ".form")), true, 10000);
  const std::string args = test::ReadFile(launcher + ".args");
  // Everything before --file= is the URL, user and password, in that order.
  EXPECT_EQ(args.substr(0, args.find("--file=")), "--url=https://if.example\n--user=ann\n--pw=pw\n");
  // The work folder loses its trailing slash: "/work/forms/" is passed as
  // --work-folder=/work/forms.
  EXPECT_NE(args.find("--work-folder=/work/forms\n--workflow-op=Review\n"), std::string::npos);
  EXPECT_NE(test::RunProgram({"unzip", "-l", launcher + ".form"}).output.find("doc.xml"), std::string::npos);

  // Removing the copy first makes the wait below see only the copy handed by command 6066.
  std::filesystem::remove(launcher + ".form");
  frame_->OnCommand(6066);
  QTRY_COMPARE_WITH_TIMEOUT(QFile::exists(QString::fromStdString(launcher + ".form")), true, 10000);
  const std::string listing = test::RunProgram({"unzip", "-l", launcher + ".form"}).output;
  EXPECT_NE(listing.find("doc.pdf"), std::string::npos);
  EXPECT_EQ(listing.find("doc.xml"), std::string::npos) << "the PDF alone, with its properties";
}

TEST_F(OutsideToolsTest, APdfWithFieldsOffersThemAsBoxes) {
  if (!test::HaveProgram("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  // A fillable PDF made from a two-box form, then opened as a plain PDF.
  ASSERT_NE(Open("[ADOBE]\nRegKey=/bin/true\n"), nullptr);
  frame_->OnCommand(285);
  std::filesystem::create_directories(folder_.File("in"));
  // The copy gets a different stem, so opening it does not meet the Abcd1234 files beside the
  // first form.
  std::filesystem::copy_file(folder_.File("Abcd1234_fillable.pdf"), folder_.File("in/Efgh5678.pdf"));
  ASSERT_TRUE(frame_->CloseForm());
  prompter_.messages.clear();
  prompter_.answers = {PromptAnswer::Yes};
  ASSERT_TRUE(frame_->OpenPath(QString::fromStdString(folder_.File("in/Efgh5678.pdf"))));
  // With Yes queued there are two messages: the question, then the count taken over.
  ASSERT_EQ(prompter_.messages.size(), 2u);
  EXPECT_EQ(prompter_.messages[0].text, "This PDF has 2 fillable fields. Take them over as boxes?");
  EXPECT_EQ(prompter_.messages[1].text, "2 fields were taken over as boxes.");
  const Field* box = view_->Document().FindBox("box1_2");
  ASSERT_NE(box, nullptr);
  // Field positions come back in the same units, so box1_2 returns at its original left 600 and
  // top 6000.
  EXPECT_EQ(box->GetRect().left, 600);
  EXPECT_EQ(box->GetRect().top, 6000);
  EXPECT_TRUE(view_->Document().IsDirty());
  // Command 40201 removes both taken-over boxes in a single step.
  frame_->OnCommand(40201);
  EXPECT_EQ(view_->Document().FindBox("box1_2"), nullptr) << "one undo takes them back";

  prompter_.answers = {PromptAnswer::No};  // not saved
  ASSERT_TRUE(frame_->CloseForm());
  // Removes any Efgh5678.zip beside the PDF, so the second open starts from the PDF again.
  std::filesystem::remove(folder_.File("in/Efgh5678.zip"));
  prompter_.messages.clear();
  prompter_.answers = {PromptAnswer::No};
  ASSERT_TRUE(frame_->OpenPath(QString::fromStdString(folder_.File("in/Efgh5678.pdf"))));
  // With No there is only the question, and no box appears.
  EXPECT_EQ(prompter_.messages.size(), 1u) << "No keeps the plain conversion";
  EXPECT_EQ(view_->Document().FindBox("box1_1"), nullptr);
}

TEST_F(OutsideToolsTest, OneHelpViewerAtATime) {
  ASSERT_NE(Open(), nullptr);
  // A help viewer of our own on the search path, and the help file beside the "program".
  MakeProgram(folder_.File("bin/xchm"), "echo \"$@\" >> \"$0.starts\"\nexec sleep 30");
  std::filesystem::create_directories(folder_.File("tools"));
  ASSERT_TRUE(test::WriteFile(folder_.File("tools/QUADRATA4.CHM"), "help"));
  // getenv may return null, so an empty string is saved instead.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // Prepending bin lets the xchm in the test folder be found first.
  setenv("PATH", (folder_.File("bin") + ":" + path).c_str(), 1);
  frame_->Tools().SetProgramFolder(folder_.File("tools/"));
  frame_->OnCommand(148);
  frame_->OnCommand(1065);
  // PATH is process-wide, so it is restored once both commands are sent, before anything else
  // runs.
  setenv("PATH", path.c_str(), 1);
  // Exactly one line, the help file's path, means the second command started no other viewer.
  QTRY_COMPARE_WITH_TIMEOUT(test::ReadFile(folder_.File("bin/xchm.starts")),
                            folder_.File("tools/QUADRATA4.CHM") + "\n", 10000);
  EXPECT_TRUE(prompter_.messages.empty());
  EXPECT_EQ(frame_->Tools().HelpViewer().state(), QProcess::Running) << "the second request started nothing";
  // HelpViewer() is const, so a cast is needed to kill the sleeping viewer and wait for it before
  // the test ends.
  const_cast<QProcess&>(frame_->Tools().HelpViewer()).kill();
  const_cast<QProcess&>(frame_->Tools().HelpViewer()).waitForFinished(5000);
}

TEST(OutsideTools, TheChangeLogHostFollowsTheRunMode) {
  AppConfig config;
  // With no host set, Normal mode gives an empty address.
  EXPECT_EQ(ChangeLogAddress(config, RunMode::Normal), "");
  config.changeLogHost = "log.example";
  config.changeLogSandboxHost = "http://sandbox.example";
  EXPECT_EQ(ChangeLogAddress(config, RunMode::Normal), "https://log.example/ChangeLogTool");
  for (RunMode mode : {RunMode::Debug, RunMode::Sandbox, RunMode::Train})
    EXPECT_EQ(ChangeLogAddress(config, mode), "http://sandbox.example/ChangeLogTool");
  // Only the argument containing a space is quoted.
  EXPECT_EQ(CommandLineText({"/opt/my viewer", "a.pdf"}), "\"/opt/my viewer\" a.pdf");
}

}  // namespace
}  // namespace quadrata
