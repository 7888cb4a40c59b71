// JavaScript forms through the form file container: opened, saved and opened again.
#include <gtest/gtest.h>

#include "document/form_file.h"
#include "fixtures/minimal_pdf.h"
#include "formats/xml/form_xml_writer.h"
#include "formats/zip/zip_reader.h"
#include "model/prompter.h"
#include "pdf/tam_pdf_engine.h"
#include "scripts/js/js_script.h"
#include "support/ruby_form_fixtures.h"
#include "support/temp_folder.h"
#include "support/zip_fixtures.h"

namespace quadrata {
namespace {

// A build as the document layer makes one: the form brought in step with its script first.
std::string BuildPrepared(FormDocument& doc, bool fullData) {
  PrepareForJsBuild(doc);
  return BuildJsScript(doc, fullData);
}

using test::AddCid;
using test::AddText;

const char* kCalculations = "\t\t\tbox1_2 = box1_1 * 2;\r\n";
const char* kRubyScript = "# ***** Calculations *****\nbox1_2 = '5'\n";

// A stored script as a designer or an older program left it: no generated regions yet.
std::string DesignerScript() {
  return "RIVarad.CalculationModule.register({\r\n"
         "   attributes: RIVarad.Attribute[0] = [\r\n"
         "   ],\r\n"
         "   calculate: function (formInstanceId) {\r\n"
         "\t\t\t// ***** Field Data *****\r\n"
         "\t\t\t// ***** Calculations *****\r\n"
         "\t\t\tvar precision = 3;\r\n" +
         std::string(kCalculations) + "   }\r\n});\r\n";
}

class JsFormFileTest : public ::testing::Test {
 protected:
  void SetUp() override { old_ = SetPrompter(&prompter_); }
  void TearDown() override {
    CloseFormFile(doc_);
    SetPrompter(old_);
  }

  std::string MakeForm(const std::string& js) {
    FormDocument form;
    form.ResetPages(2);
    AddText(form, 1, "box1_1", "4");
    AddText(form, 1, "box1_2");
    AddCid(form, 2, "cid2_1", true, "EIN");
    form.formRef = "abcd1234";
    form.ApplyAnchorRule();
    std::string xml = BuildFormXml(form);
    std::string path = folder_.File("Abcd1234.zip");
    EXPECT_TRUE(test::MakeZip(path, {{"doc.pdf", fixtures::MakeMinimalPdf({{612, 792}, {612, 792}})},
                                     {"doc.xml", xml},
                                     {"doc.js", js},
                                     {"doc.rb", kRubyScript}}));
    return path;
  }
  std::string Member(const std::string& path, const std::string& name) {
    ZipReader zip(path, kFormFilePassword);
    std::string out;
    zip.ReadMember(name, out);
    return out;
  }
  OpenResult Open(const std::string& path) {
    CloseFormFile(doc_);
    return OpenFormFile(doc_, path, TamXPdf::DefaultEngine());
  }

  test::TempFolder folder_;
  RecordingPrompter prompter_;
  Prompter* old_ = nullptr;
  FormDocument doc_;
};

TEST_F(JsFormFileTest, OpenedSavedAndReopenedIsNotSavedAgain) {
  std::string path = MakeForm(DesignerScript());

  // The first opening builds the generated regions into the stored member at once.
  ASSERT_EQ(Open(path), OpenResult::Ok);
  EXPECT_FALSE(doc_.IsDirty());
  const std::string stored = Member(path, "doc.js");
  EXPECT_NE(stored, DesignerScript());
  EXPECT_NE(stored.find("// #region Field Data //"), std::string::npos);
  EXPECT_NE(stored.find("attributes: RIVarad.Attribute[4] = ["), std::string::npos);
  EXPECT_NE(stored.find("// #region CID Calculations //"), std::string::npos);
  EXPECT_NE(stored.find("var precision = 2;\r\n" + std::string(kCalculations)), std::string::npos);
  EXPECT_EQ(Member(path, "doc.rb"), kRubyScript);
  // In memory the script is held normalised.
  EXPECT_EQ(doc_.JsScript().find("#region Field Data"), std::string::npos);
  EXPECT_EQ(doc_.JsScript().find("#region CID"), std::string::npos);
  EXPECT_TRUE(doc_.Names().at("box1_2").calculated);

  // Opening the saved form changes nothing and so does not save.
  const std::string bytes = test::ReadFile(path);
  ASSERT_EQ(Open(path), OpenResult::Ok);
  EXPECT_FALSE(doc_.IsDirty());
  EXPECT_EQ(test::ReadFile(path), bytes);
  EXPECT_TRUE(doc_.Names().at("box1_2").calculated);
  EXPECT_EQ(BuildPrepared(doc_, false), stored);

  // An edit is saved into the script, the calculations with it, and the result opens unchanged.
  doc_.FindBox("box1_1")->data = "x'y";
  doc_.MarkDirty();
  ASSERT_TRUE(SaveFormFile(doc_));
  const std::string edited = Member(path, "doc.js");
  EXPECT_NE(edited.find("initialValue: 'x\\'y'"), std::string::npos);
  EXPECT_NE(edited.find(kCalculations), std::string::npos);
  EXPECT_EQ(Member(path, "doc.rb"), kRubyScript);
  const std::string editedBytes = test::ReadFile(path);
  ASSERT_EQ(Open(path), OpenResult::Ok);
  EXPECT_FALSE(doc_.IsDirty());
  EXPECT_EQ(test::ReadFile(path), editedBytes);
}

TEST_F(JsFormFileTest, CalcControlledBoxesSurviveTheRoundTrip) {
  std::string path = MakeForm(DesignerScript());
  ASSERT_EQ(Open(path), OpenResult::Ok);
  doc_.scripts.calcControlled = {"box1_2"};
  doc_.MarkDirty();
  ASSERT_TRUE(SaveFormFile(doc_));
  EXPECT_NE(Member(path, "doc.js")
                .find("{ name: 'box1_2', fieldType: 'TextField', initialValue: '', "
                      "calculated: 'false'"),
            std::string::npos);
  const std::string bytes = test::ReadFile(path);
  ASSERT_EQ(Open(path), OpenResult::Ok);
  EXPECT_EQ(doc_.scripts.calcControlled, std::vector<std::string>{"box1_2"});
  EXPECT_FALSE(doc_.IsDirty());
  EXPECT_EQ(test::ReadFile(path), bytes);
}

}  // namespace
}  // namespace quadrata
