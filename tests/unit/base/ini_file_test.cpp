// IniFile read the way private-profile lookups read config.ini and doc.link.
#include "base/ini_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"

namespace quadrata {
namespace {

// One lookup case: the ini text, the section and key asked for, and the value expected.
struct Lookup {
  const char* what;
  std::string text;
  const char* section;
  const char* key;
  const char* expected;  // nullptr: absent, the fallback comes back
};

std::ostream& operator<<(std::ostream& out, const Lookup& c) { return out << c.what; }

class IniLookup : public testing::TestWithParam<Lookup> {};

TEST_P(IniLookup, GivesTheValueOrTheFallback) {
  const Lookup& c = GetParam();
  IniFile ini(c.text);
  // Get without a fallback reads an absent key as "", the same as an empty value, so only Has
  // tells the two apart.
  EXPECT_EQ(ini.Has(c.section, c.key), c.expected != nullptr);
  EXPECT_EQ(ini.Get(c.section, c.key, "<fallback>"), c.expected ? c.expected : "<fallback>");
  EXPECT_EQ(ini.Get(c.section, c.key), c.expected ? c.expected : "");
}

// The table pins the parsing rules. Section and key names match regardless of case, while values
// keep their case, quotes, commas, semicolons and later '=' signs. Blanks around keys, values and
// bracketed names are trimmed. Only lines whose first non-blank is ';' are comments, and '#' is
// part of a key. Keys before the first section cannot be reached, the first of two keys differing
// only in case wins, and CR LF ends leave no CR behind.
const Lookup kLookups[] = {
    {"plain", "[XML]\nDtdHost=example.org\n", "XML", "DtdHost", "example.org"},
    {"section case", "[xml]\nDtdHost=a\n", "XmL", "DtdHost", "a"},
    {"key case", "[XML]\nDTDHOST=a\n", "XML", "dtdhost", "a"},
    {"value case kept", "[XML]\nk=MiXeD\n", "XML", "k", "MiXeD"},
    {"missing key", "[XML]\nother=1\n", "XML", "DtdHost", nullptr},
    {"missing section", "[XML]\nk=1\n", "RUBY", "k", nullptr},
    {"key of another section", "[A]\nx=1\n[B]\ny=2\n", "B", "x", nullptr},
    {"empty text", "", "A", "k", nullptr},
    {"empty value is present", "[A]\nk=\n", "A", "k", ""},
    {"blanks around key and value", "[A]\n \t k \t=\t v w \t\n", "A", "k", "v w"},
    {"blanks inside the brackets", "[  Paths \t]\nk=1\n", "paths", "k", "1"},
    {"text after the closing bracket", "[A] ; note\nk=1\n", "A", "k", "1"},
    {"section without closing bracket", "[A\nk=1\n", "A", "k", "1"},
    {"double quotes kept", "[A]\nk=\"quoted\"\n", "A", "k", "\"quoted\""},
    {"single quotes kept", "[A]\nk='q'\n", "A", "k", "'q'"},
    {"commas not split", "[A]\nk=a, b,c\n", "A", "k", "a, b,c"},
    {"semicolon inside a value kept", "[A]\nk=a ; b\n", "A", "k", "a ; b"},
    {"equals sign inside a value", "[A]\nurl=a=b=c\n", "A", "url", "a=b=c"},
    {"comment line", "[A]\n;k=1\n", "A", ";k", nullptr},
    {"indented comment line", "[A]\n  ; k=1\n", "A", "; k", nullptr},
    {"hash is no comment", "[A]\n#k=1\n", "A", "#k", "1"},
    {"line without equals sign", "[A]\njust words\nk=1\n", "A", "just words", nullptr},
    {"key before any section", "k=1\n[A]\nj=2\n", "", "k", nullptr},
    {"last line without line end", "[A]\nk=1", "A", "k", "1"},
    {"first of two keys wins", "[A]\nk=first\nK=second\n", "A", "k", "first"},
    {"CR LF line ends", "[A]\r\nk=v\r\nj=w\r\n", "A", "j", "w"},
    {"CR LF value has no CR", "[A]\r\nk=v\r\n", "A", "k", "v"},
    {"CR LF section header", "[Global]\r\nTaxtables=3\r\n", "global", "taxtables", "3"},
};
INSTANTIATE_TEST_SUITE_P(Cases, IniLookup, testing::ValuesIn(kLookups));

struct IntCase {
  const char* value;  // nullptr: no such key
  int expected;
};

TEST(IniFile, GetIntTakesTheLeadingDecimalNumber) {
  // Only a leading decimal number counts: "12abc" gives 12, "3.9" gives 3, "0x10" gives 0 and
  // "abc" gives 0. Values beyond int are held to INT_MAX or INT_MIN, and only an absent key gives
  // the fallback -3.
  const IntCase cases[] = {
      {"42", 42},
      {"+7", 7},
      {"-5", -5},
      {"12abc", 12},
      {"3.9", 3},
      {"0x10", 0},
      {"abc", 0},
      {"007", 7},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
      {nullptr, -3},
  };
  for (const IntCase& c : cases) {
    std::string text = "[A]\n";
    if (c.value) text += std::string("k=") + c.value + "\n";
    // Section and key are asked in a different case than written, so case-insensitive lookup is
    // exercised here too.
    EXPECT_EQ(IniFile(text).GetInt("a", "K", -3), c.expected) << (c.value ? c.value : "absent");
  }
}

TEST(IniFile, ParsingAgainForgetsTheEarlierText) {
  IniFile ini("[A]\nk=1\n");
  // Parse replaces every earlier entry instead of merging with them.
  ini.Parse("[B]\nj=2\n");
  EXPECT_FALSE(ini.Has("A", "k"));
  EXPECT_EQ(ini.Get("B", "j"), "2");
}

TEST(IniFile, LoadFileReadsTheBytesOfTheFile) {
  test::TempFolder folder;
  ASSERT_TRUE(
      test::WriteFile(folder.File("config.ini"),
                      "; written on Windows\r\n[RUBY]\r\nCommand = ruby -W0\r\nTimeoutSeconds=3\r\n"));
  // Starts with unrelated content to show that LoadFile replaces it; the file mixes a comment
  // line, CR LF ends and blanks around '='.
  IniFile ini("[Old]\nk=1\n");
  ASSERT_TRUE(ini.LoadFile(folder.File("config.ini")));
  EXPECT_EQ(ini.Get("ruby", "command"), "ruby -W0");
  EXPECT_EQ(ini.GetInt("RUBY", "TimeoutSeconds", 10), 3);
  EXPECT_FALSE(ini.Has("Old", "k"));

  IniFile missing("[Old]\nk=1\n");
  // A file that is absent makes LoadFile return false.
  EXPECT_FALSE(missing.LoadFile(folder.File("absent.ini")));
}

}  // namespace
}  // namespace quadrata
