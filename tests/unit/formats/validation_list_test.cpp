/*
 * Checks how validation list XML turns into rules keyed by numeric id and into named categories of
 * ids, and how ValidationList loads such a file. The parser tests drive
 * CCustomValidationXMLSAXParserHandlers on text and render its results with Dump as one comparable
 * string. The file tests set write times by hand to show that a file is read again only when its
 * time changes or no rule is held, that unreadable files are reported and leave the lists as they
 * were, and that a malformed file keeps what was parsed before the error.
 */
#include "formats/xml/validation_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "model/prompter.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

namespace fs = std::filesystem;

// One line per rule, "id=ref|description|regex|message", then one per category, "name:id,id".
std::string Dump(const ValidationRules& rules, const ValidationCategories& categories) {
  std::string out;
  // Rules come out in the container's id order, which the expected dumps show as ascending, with 0
  // before 12.
  for (const auto& [id, rule] : rules) {
    out += std::to_string(id) + "=" + rule.ref + "|" + rule.description + "|" + rule.regex + "|" +
           rule.message + "\n";
  }
  for (const auto& [name, ids] : categories) {
    out += name + ":";
    // Ids are joined by commas with none before the first, so an empty list leaves just the name
    // and colon.
    for (size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + std::to_string(ids[i]);
    out += "\n";
  }
  return out;
}

std::string Dump(const ValidationList& list) { return Dump(list.Rules(), list.Categories()); }

struct Parsed {
  bool ok;
  std::string dump;
};

// Each call starts from empty maps, and the dump is taken even when parsing fails, so a partial
// result can be compared.
Parsed ParseText(const std::string& text) {
  ValidationRules rules;
  ValidationCategories categories;
  CCustomValidationXMLSAXParserHandlers handler(rules, categories);
  const bool ok = handler.Parse(text.data(), text.size());
  return {ok, Dump(rules, categories)};
}

TEST(ValidationListParser, Vocabulary) {
  // Each case has a label for the trace, a fragment, and the expected dump. For example, ref " 07"
  // adds to rule 7 and ref "abc" becomes id 0 while keeping its text.
  struct Case {
    const char* what;
    std::string xml;
    const char* dump;
  } cases[] = {
      {"a rule and the categories that offer it, one listing an id nobody defines",
       "<v><category name=\"Dates\"><validation ref=\"3\"/><validation ref=\"99\"/></category>"
       "<validation_list><validation ref=\"3\"><description>Date</description><regex>\\d+</regex>"
       "<message>Bad date</message></validation></validation_list></v>",
       "3=3|Date|\\d+|Bad date\nDates:3,99\n"},
      {"a rule defined twice gathers the texts of both; the first ref text stays",
       "<validation_list><validation ref=\"7\"><description>A</description><message>M1</message>"
       "</validation><validation ref=\" 07\"><description>B</description><regex>r</regex>"
       "<message>M2</message></validation></validation_list>",
       "7=7|AB|r|M1M2\n"},
      {"a category opened twice keeps adding to one list",
       "<v><category name=\"x\"><validation ref=\"2\"/></category><category name=\"x\">"
       "<validation ref=\"1\"/><validation ref=\"2\"/></category></v>",
       "x:2,1,2\n"},
      {"a category without a name, or with an empty one, is no category",
       "<v><category><validation ref=\"1\"/></category><category name=\"\"><validation ref=\"2\"/>"
       "</category></v>",
       ""},
      {"ids are read as decimal numbers; the ref keeps its text",
       "<validation_list><validation ref=\"12abc\"><message>m</message></validation>"
       "<validation ref=\"abc\"><message>z</message></validation></validation_list>",
       "0=abc|||z\n12=12abc|||m\n"},
      {"a validation outside both containers is ignored",
       "<v><validation ref=\"1\"><description>d</description></validation></v>", ""},
      {"a validation without ref defines nothing and takes none of its texts to the rule before",
       "<validation_list><validation ref=\"1\"><message>a</message></validation><validation>"
       "<message>b</message></validation><validation ref=\"\"><message>c</message></validation>"
       "</validation_list>",
       "1=1|||a\n"},
      {"texts before any rule are dropped",
       "<validation_list><description>orphan</description><message>m</message>"
       "<validation ref=\"1\"><regex>r</regex></validation></validation_list>",
       "1=1||r|\n"},
      {"a validation in a category left by its inner category goes nowhere",
       "<v><category name=\"a\"><category name=\"b\"></category><validation ref=\"4\"/></category></v>",
       "a:\nb:\n"},
      {"text is taken only while the list is the innermost container",
       "<validation_list><validation ref=\"1\"><description>d</description><category name=\"c\">"
       "inner<validation ref=\"5\"/></category>tail</validation></validation_list>",
       "1=1|dtail||\nc:5\n"},
      {"each field is trimmed of blanks, tabs, CR and LF when it ends",
       "<validation_list><validation ref=\"1\"><description> \t\r\nD d\n</description>"
       "<regex>\t^x$ </regex><message>\r\n</message></validation></validation_list>",
       "1=1|D d|^x$|\n"},
      {"UTF-8 text becomes single bytes",
       "<validation_list><validation ref=\"1\"><description>Caf\xC3\xA9 &#233;</description></validation>"
       "</validation_list><category name=\"\xC3\xA9t\xC3\xA9\"><validation ref=\"1\"/></category>",
       "1=1|Caf\xE9 \xE9||\n\xE9t\xE9:1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Wrapping every fragment in one root element lets fragments with several top-level elements
    // parse as a single document.
    const std::string xml = "<root>" + c.xml + "</root>";
    const Parsed parsed = ParseText(xml);
    EXPECT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.dump, c.dump);
  }
}

// The text between elements belongs to the field named last, of the rule current at the time: only
// the end of a field trims it, so what follows a field's end stays on it.
TEST(ValidationListParser, WhiteSpaceBetweenElementsStaysOnTheFieldNamedLast) {
  const std::string xml =
      "<validations>\n"
      " <validation_list>\n"
      "  <validation ref=\"1\">\n"
      "   <description> Date </description>\n"
      "   <regex>\\d+</regex>\n"
      "   <message>Enter a date</message>\n"
      "  </validation>\n"
      "  <validation ref=\"2\">\n"
      "   <description>Zip</description>\n"
      "   <regex>[0-9]{5}</regex>\n"
      "   <message>Five digits</message>\n"
      "  </validation>\n"
      " </validation_list>\n"
      " <category name=\"All\">\n"
      "  <validation ref=\"1\"/>\n"
      "  <validation ref=\"2\"/>\n"
      " </category>\n"
      "</validations>\n";
  const Parsed parsed = ParseText(xml);
  EXPECT_TRUE(parsed.ok);
  // Each field keeps the indentation that follows its own end tag. Rule 1's message also gathers
  // the break before its closing tag and the one before the next rule opens, and the text after
  // the list's closing tag is taken by no field.
  EXPECT_EQ(parsed.dump,
            "1=1|Date\n   |\\d+\n   |Enter a date\n  \n  \n"
            // The break before rule 2's first element went to its message, which its own end trimmed.
            "2=2|Zip\n   |[0-9]{5}\n   |Five digits\n  \n \n"
            "All:1,2\n");
}

class ValidationListFile : public ::testing::Test {
 protected:
  // Writes the file first and then sets its write time, so the test, not the clock, decides the
  // time. Writing new content under an earlier time therefore looks unchanged to the loader.
  void Write(const std::string& xml, fs::file_time_type time) {
    ASSERT_TRUE(test::WriteFile(path_, xml));
    fs::last_write_time(path_, time);
  }
  static std::string Rule(const char* description) {
    return std::string("<v><validation_list><validation ref=\"1\"><description>") + description +
           "</description></validation></validation_list></v>";
  }

  test::TempFolder folder_;
  const std::string path_ = folder_.File("validations.xml");
  // Both times lie two hours back and 1.5 s apart, so each one differs from the other and from the
  // time a fresh write leaves.
  const fs::file_time_type t1_ = fs::file_time_type::clock::now() - std::chrono::hours(2);
  const fs::file_time_type t2_ = t1_ + std::chrono::milliseconds(1500);
  RecordingPrompter prompter_;
  // Declared after prompter_, so the loader's messages land in prompter_.messages.
  ScopedPrompter installed_{&prompter_};
};

TEST_F(ValidationListFile, ReadAgainOnlyWhenTheWriteTimeChanges) {
  ValidationList list;
  Write(Rule("one"), t1_);
  EXPECT_EQ(list.LoadValidationList(path_), ValidationListLoad::Read);
  EXPECT_EQ(Dump(list), "1=1|one||\n");

  // New content under the old time is not looked at.
  Write(Rule("two"), t1_);
  EXPECT_EQ(list.LoadValidationList(path_), ValidationListLoad::Unchanged);
  EXPECT_EQ(Dump(list), "1=1|one||\n");

  fs::last_write_time(path_, t2_);
  EXPECT_EQ(list.LoadValidationList(path_), ValidationListLoad::Read);
  EXPECT_EQ(Dump(list), "1=1|two||\n");

  // A reload replaces the lists rather than adding to them.
  Write("<v><category name=\"c\"><validation ref=\"1\"/></category></v>", t1_);
  // Moving the time back from t2_ to t1_ still counts as a change, so the file is read.
  EXPECT_EQ(list.LoadValidationList(path_), ValidationListLoad::Read);
  EXPECT_EQ(Dump(list), "c:1\n");
  // With no rule held the file is read every time, changed or not.
  EXPECT_EQ(list.LoadValidationList(path_), ValidationListLoad::Read);
  EXPECT_TRUE(prompter_.messages.empty());
}

// Each case first loads a good file, then aims the loader at a missing path, a folder, or a file
// one byte over kMaxValidationListBytes. Each of these gives NotOpened with exactly one ERROR
// message and keeps the rule read earlier.
TEST_F(ValidationListFile, AFileThatCannotBeReadIsReportedAndTheListKept) {
  const std::string folderPath = folder_.File("sub");
  const std::string hugePath = folder_.File("huge.xml");
  fs::create_directory(folderPath);
  ASSERT_TRUE(test::WriteFile(hugePath, Rule("huge")));
  fs::resize_file(hugePath, kMaxValidationListBytes + 1);  // sparse: costs no disk
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {
      {"missing", folder_.File("missing.xml")},
      {"a folder", folderPath},
      {"too large", hugePath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ValidationList list;
    Write(Rule("kept"), t1_);
    ASSERT_EQ(list.LoadValidationList(path_), ValidationListLoad::Read);
    // Drops any message from the good load, so the count covers only the failing one.
    prompter_.messages.clear();
    EXPECT_EQ(list.LoadValidationList(c.path), ValidationListLoad::NotOpened);
    ASSERT_EQ(prompter_.messages.size(), 1u);
    EXPECT_EQ(prompter_.messages[0].text, "An error occurred opening validations xml file.");
    EXPECT_EQ(prompter_.messages[0].caption, "ERROR");
    EXPECT_EQ(Dump(list), "1=1|kept||\n");
  }
}

TEST_F(ValidationListFile, AMalformedFileKeepsWhatWasReadAndIsNotReadAgainUntilItChanges) {
  ValidationList list;
  Write(Rule("old"), t1_);
  ASSERT_EQ(list.LoadValidationList(path_), ValidationListLoad::Read);
  Write(
      "<v><validation_list><validation ref=\"5\"><description>kept</description></validation>"
      "<validation ref=\"6\"><regex>cut & off</regex></validation></validation_list></v>",
      t2_);
  EXPECT_EQ(list.LoadValidationList(path_), ValidationListLoad::Malformed);
  // Parsing stops at the bare ampersand inside rule 6's regex. Its end tag is never reached, so
  // "cut " keeps its trailing blank, while rule 5 before it is complete and the old rule 1 is
  // gone.
  EXPECT_EQ(Dump(list), "5=5|kept||\n6=6||cut |\n");
  // The malformed file's write time was still recorded, so it is not parsed again until the time
  // changes.
  EXPECT_EQ(list.LoadValidationList(path_), ValidationListLoad::Unchanged);
  EXPECT_TRUE(prompter_.messages.empty());

  // An empty file parses to nothing; the old lists still go.
  Write("", t1_);
  // Unlike NotOpened, a Malformed result shows no message.
  EXPECT_EQ(list.LoadValidationList(path_), ValidationListLoad::Malformed);
  EXPECT_EQ(Dump(list), "");
  EXPECT_TRUE(prompter_.messages.empty());
}

}  // namespace
}  // namespace quadrata

namespace quadrata {
namespace {

// Stored fields keep the whitespace around the file's tags. TrimmedRule trims a copy, and FindRule
// matches a pattern and message against the trimmed texts, returning the stored rule's address, or
// null when the message differs.
TEST(ValidationListRules, TrimmedRulesAreFoundByPatternAndMessage) {
  test::TempFolder folder;
  const std::string path = folder.File("validations.xml");
  ASSERT_TRUE(
      test::WriteFile(path,
                      "<v>\n <validation_list>\n  <validation ref=\"4\">\n   <description>Zip</description>\n"
                      "   <regex>[0-9]{5}</regex>\n   <message>Five digits</message>\n  </validation>\n"
                      " </validation_list>\n</v>\n"));
  ValidationList list;
  ASSERT_EQ(list.LoadValidationList(path), ValidationListLoad::Read);
  const ValidationRule& stored = list.Rules().at(4);
  EXPECT_NE(stored.regex, "[0-9]{5}") << "the file's line breaks stay on the stored field";
  const ValidationRule trimmed = TrimmedRule(stored);
  EXPECT_EQ(trimmed.regex, "[0-9]{5}");
  EXPECT_EQ(trimmed.message, "Five digits");
  EXPECT_EQ(list.FindRule("[0-9]{5}", "Five digits"), &stored);
  EXPECT_EQ(list.FindRule("[0-9]{5}", "Other"), nullptr);
}

}  // namespace
}  // namespace quadrata
