// Form files against Info-ZIP: archives zip -P makes open, and everything the container writes
// passes unzip -t. quadrata-cli runs on those files as a user would run it.
#include <gtest/gtest.h>

#include "document/form_file.h"
#include "fixtures/minimal_pdf.h"
#include "formats/zip/zip_reader.h"
#include "model/prompter.h"
#include "pdf/tam_pdf_engine.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

// A minimal form description with one text box on page 2. Its data holds a byte above 0x7F under
// an ISO-8859-1 declaration, so the tests can check that such bytes come back unchanged after
// opening and saving.
const char* kXml =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n"
    "<!DOCTYPE form SYSTEM \"http://forms.tamservices.com/dtd/xml_pdf_form_2.dtd\">\n"
    "<form ref=\"abcd1234\">\n<page ref=\"pg2\">\n"
    "<text ref=\"box2_1\" justification=\"left\" link=\"4\">\n<data><![CDATA[caf\xE9]]></data>\n"
    "<bbox left=\"72.0\" top=\"700.0\" right=\"200.5\" bottom=\"680.0\"/>\n<font "
    "size=\"10\">Arial</font>\n</text>\n"
    "</page>\n</form>";

class FormFileInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP in SetUp stops the test body from running, so every test here quietly passes on
    // machines without the zip and unzip programs.
    if (!test::HaveProgram("zip") || !test::HaveProgram("unzip")) GTEST_SKIP() << "Info-ZIP is not installed";
    // Installs the recording prompter for the test and keeps the one it replaced so TearDown can
    // put it back.
    old_ = SetPrompter(&prompter_);
    // The PDF has two pages of 612 by 792, which is where the CLI's "pages: 2" line later comes
    // from.
    test::WriteFile(folder_.File("doc.pdf"), fixtures::MakeMinimalPdf({{612, 792}, {612, 792}}));
    test::WriteFile(folder_.File("doc.xml"), kXml);
    test::WriteFile(folder_.File("doc.props"), "<props calibrate=\"true\"/>\n");
  }
  void TearDown() override {
    // A skip in SetUp returns before old_ is set, so the guard leaves the prompter alone in that
    // case.
    if (old_) SetPrompter(old_);
  }
  // Info-ZIP, run in the folder so that member names carry no path.
  std::string Zip(const std::string& name, const std::vector<std::string>& options) {
    // The third argument is filled in once the whole command string is built.
    std::vector<std::string> args = {"sh", "-c", ""};
    std::string command = "cd '" + folder_.Path() + "' && zip -q";
    for (const std::string& o : options) command += " '" + o + "'";
    // Every archive made here holds the same three members written in SetUp; the options come
    // before the archive name, as zip expects.
    command += " '" + name + "' doc.pdf doc.xml doc.props";
    args[2] = command;
    test::ProgramResult made = test::RunProgram(args);
    EXPECT_EQ(made.exitCode, 0) << made.output;
    return folder_.File(name);
  }
  static void ExpectUnzipTestPasses(const std::string& path) {
    test::ProgramResult checked = test::RunProgram({"unzip", "-t", path});
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
  }

  test::TempFolder folder_;
  RecordingPrompter prompter_;
  Prompter* old_ = nullptr;
};

TEST_F(FormFileInterop, EncryptedArchiveOpensAndIsSavedWithoutPassword) {
  const std::string path = Zip("Abcd1234.zip", {"-P", "Rw4$Tz9bLq"});
  FormDocument doc;
  // On failure the message shows how many prompts were recorded, which hints at whether the open
  // stopped at a question.
  ASSERT_EQ(OpenFormFile(doc, path, TamXPdf::DefaultEngine()), OpenResult::Ok) << prompter_.messages.size();
  EXPECT_TRUE(doc.archiveEncrypted);
  ASSERT_NE(doc.FindBox("box2_1"), nullptr);
  EXPECT_EQ(doc.FindBox("box2_1")->data, "caf\xE9");
  EXPECT_TRUE(doc.properties.calibrate);
  // The save must rewrite the archive, because the later checks expect plain members and a
  // doc.link that zip never added.
  doc.MarkDirty();
  ASSERT_TRUE(SaveFormFile(doc));
  CloseFormFile(doc);

  ExpectUnzipTestPasses(path);
  ZipReader plain(path);
  // doc.link is not among the zipped files, so finding it shows that the save writes it itself,
  // unencrypted like the rest.
  for (const char* member : {"doc.pdf", "doc.xml", "doc.props", "doc.link"}) {
    ZipReader::EntryInfo info;
    ASSERT_TRUE(plain.GetEntryInfo(member, info)) << member;
    EXPECT_FALSE(info.encrypted) << member;
  }
  std::string props;
  ASSERT_TRUE(plain.ReadMember("doc.props", props));
  EXPECT_EQ(props, "<props calibrate=\"true\"/>\n");
  // Reopening the same path after the rewrite must now report a plain archive and still carry the
  // link value 4 from kXml.
  ASSERT_EQ(OpenFormFile(doc, path, TamXPdf::DefaultEngine()), OpenResult::Ok);
  EXPECT_FALSE(doc.archiveEncrypted);
  EXPECT_EQ(AsText(doc.FindBox("box2_1"))->link, 4);
  CloseFormFile(doc);
}

TEST_F(FormFileInterop, SavedArchivesPassUnzipTest) {
  for (const char* method : {"-0", "-9"}) {
    // The names become Abcd1230.zip for -0 (stored) and Abcd1239.zip for -9 (strongest deflate),
    // so each method gets its own archive.
    const std::string path = Zip(std::string("Abcd123") + (method[1] == '0' ? "0" : "9") + ".zip", {method});
    FormDocument doc;
    ASSERT_EQ(OpenFormFile(doc, path, TamXPdf::DefaultEngine()), OpenResult::Ok);
    // Moving a box makes the saved XML differ from the input, so the rewrite cannot just copy the
    // old members.
    doc.FindBox("box2_1")->rect.left = 10;
    doc.MarkDirty();
    ASSERT_TRUE(SaveFormFile(doc));
    CloseFormFile(doc);
    ExpectUnzipTestPasses(path);
  }
}

TEST_F(FormFileInterop, CliReportsAndRefuses) {
  const std::string path = Zip("Abcd1234.zip", {});
  test::ProgramResult info = test::RunProgram({QUADRATA_CLI_PATH, "info", path});
  EXPECT_EQ(info.exitCode, 0) << info.output;
  // Each report line is matched with its newline, so "pages: 2" cannot be satisfied by a longer
  // number such as 20.
  EXPECT_NE(info.output.find("pages: 2\n"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("form_ref: abcd1234\n"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("boxes: 1\n"), std::string::npos) << info.output;

  test::ProgramResult boxes = test::RunProgram({QUADRATA_CLI_PATH, "boxes", path});
  // One tab-separated line per box: page, name, type, then the bbox left, top, right and bottom
  // exactly as written in kXml.
  EXPECT_EQ(boxes.output, "2\tbox2_1\ttext\t72.0 700.0 200.5 680.0\n");

  test::ProgramResult xml = test::RunProgram({QUADRATA_CLI_PATH, "xml", path});
  EXPECT_EQ(xml.output, kXml) << "the layout it would be saved with is the one it was made with";

  test::ProgramResult props = test::RunProgram({QUADRATA_CLI_PATH, "props", path});
  EXPECT_NE(props.output.find("calibrate: true\n"), std::string::npos) << props.output;

  // A four-byte file that is not an archive must fail with exit code 1 and exactly this two-line
  // message.
  test::WriteFile(folder_.File("bad.zip"), "nope");
  test::ProgramResult bad = test::RunProgram({QUADRATA_CLI_PATH, "info", folder_.File("bad.zip")});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_EQ(bad.output, "Invalid file format.\n(ERROR)\n");

  // A subcommand with its file missing is a usage error, exit code 2, unlike a bad file, which is
  // 1.
  test::ProgramResult usage = test::RunProgram({QUADRATA_CLI_PATH, "info"});
  EXPECT_EQ(usage.exitCode, 2);

  // Converting a bare PDF writes doc.zip beside it and prints only that path; the result must also
  // pass unzip -t.
  test::ProgramResult converted = test::RunProgram({QUADRATA_CLI_PATH, "convert", folder_.File("doc.pdf")});
  EXPECT_EQ(converted.exitCode, 0);
  EXPECT_EQ(converted.output, folder_.File("doc.zip") + "\n");
  ExpectUnzipTestPasses(folder_.File("doc.zip"));
}

// A save that fails says why on a line of its own. The file-size limit of the shell makes every write
// past 4 KiB fail with EFBIG (the signal it would raise is ignored), which a root user cannot bypass
// the way it bypasses a read-only folder; the work files of the opening stay below it.
TEST_F(FormFileInterop, CliSaysWhyASaveFailed) {
  // 64 KiB of pseudo-random bytes barely compress and are stored with -0 anyway. The archives
  // therefore stay far above the write limit, and rewriting them must fail.
  std::string noise(64 * 1024, '\0');
  uint32_t state = 12345;
  for (char& c : noise) {
    // A fixed seed gives the same bytes on every run, so a failure can be reproduced.
    state = state * 1103515245u + 12345u;
    // Only the top eight bits of the state are used, since the low bits of a multiply-add
    // generator with a power-of-two modulus repeat quickly.
    c = static_cast<char>(state >> 24);
  }
  test::WriteFile(folder_.File("noise.bin"), noise);
  const auto limited = [&](const std::string& command) {
    // exec replaces the shell with the command, so the exit code and output seen are the CLI's
    // own.
    return test::RunProgram({"sh", "-c", "trap '' XFSZ; ulimit -f 8; exec " + command});
  };
  for (const std::string name : {"Abcd1234.zip", "new form.zip"}) {
    test::ProgramResult made = test::RunProgram(
        {"sh", "-c", "cd '" + folder_.Path() + "' && zip -q -0 '" + name + "' doc.pdf doc.xml noise.bin"});
    ASSERT_EQ(made.exitCode, 0) << made.output;
  }
  test::WriteFile(folder_.File("in.dat"), "box2_1=changed\n");

  const std::string form = folder_.File("Abcd1234.zip");
  const std::string before = test::ReadFile(form);
  test::ProgramResult load = limited(std::string(QUADRATA_CLI_PATH) + " test-data load '" + form + "' '" +
                                     folder_.File("in.dat") + "'");
  EXPECT_EQ(load.exitCode, 1);
  // "File too large" is the standard strerror text for EFBIG, printed on the line after the path.
  EXPECT_EQ(load.output, "Error saving file: " + form + "\nFile too large\n");
  // The form must be byte-for-byte as before, so the failed save left neither a truncated file nor
  // a partial replacement.
  EXPECT_TRUE(test::ReadFile(form) == before);

  // Opening "new form.zip" settles its reference and must save at once; the failure is told, and the
  // subcommand still reports on the form.
  const std::string renamed = folder_.File("new form.zip");
  test::ProgramResult info = limited(std::string(QUADRATA_CLI_PATH) + " info '" + renamed + "'");
  EXPECT_EQ(info.exitCode, 0) << info.output;
  // rfind with start 0 is a starts-with check: the save error must come before any of the report.
  EXPECT_EQ(info.output.rfind("Error saving file: " + renamed + "\nFile too large\n", 0), 0u) << info.output;
  EXPECT_NE(info.output.find("pages: 2\n"), std::string::npos) << info.output;
}

}  // namespace
}  // namespace quadrata
