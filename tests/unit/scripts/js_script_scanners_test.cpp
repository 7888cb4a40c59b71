// The scanners that take JavaScript scripts apart were regular expressions once, run by Boost.Regex.
// Saved forms depend on exactly what those expressions found, so each scanner is held against its
// expression here, on tricky texts and on many texts pieced together from script fragments.
#include <gtest/gtest.h>

#include <boost/regex.hpp>
#include <random>

#include "scripts/js/field_attributes.h"
#include "scripts/js/js_script.h"

namespace quadrata {
namespace {

using Iterator = std::string_view::const_iterator;

// Compiles a pattern in Perl syntax, the dialect every reference expression in this file uses.
boost::regex Perl(const std::string& pattern) { return boost::regex(pattern, boost::regex::perl); }

std::vector<std::string> ExpectedAssignedNames(std::string_view script) {
  // Each match must begin with one or more line ends, so an assignment on the script's first line
  // is never counted. The optional group takes the compound operators, and >{2,3} admits >>= and
  // >>>= but not >>>>=.
  static const boost::regex re = Perl(R"([\r\n]+[\t ]*[a-z][a-zA-Z0-9_]*[\t ]*([-+*/%&|^]|<<|>{2,3})?=)");
  std::vector<std::string> names;
  for (boost::regex_iterator<Iterator> it(script.begin(), script.end(), re), stop; it != stop; ++it) {
    // The match ends in '='. Dropping it, then trimming leading blanks and line ends and trailing
    // blanks and operator characters, leaves the name: "\r\n\r\n  total  >>>=" gives total.
    std::string match = it->str();
    match.pop_back();
    size_t start = match.find_first_not_of(" \t\r\n");
    size_t end = match.find_last_not_of(" \t-+*/%|&<>^");
    names.push_back(match.substr(start, end + 1 - start));
  }
  return names;
}

std::optional<JsCalcControlledLine> ExpectedCalcControlledLine(std::string_view script) {
  // In Boost, ^ also matches after a line end, and the lazy group stops at the first ']' that is
  // followed by an optional ';', blanks and one or two line ends. The start and end cover the
  // whole match, those line ends included.
  static const boost::regex re =
      Perl(R"(^[ \t]*var[ \t]+calc_controlled[ \t]+=[ \t]+\[(.*?)\];?[ \t]*[\r\n]{1,2})");
  boost::match_results<Iterator> match;
  if (!boost::regex_search(script.begin(), script.end(), match, re)) return std::nullopt;
  auto start = static_cast<size_t>(match.position());
  return JsCalcControlledLine{
      start, start + static_cast<size_t>(match.length()),
      script.substr(static_cast<size_t>(match.position(1)), static_cast<size_t>(match.length(1)))};
}

// Returns the position of the first declaration's digits and sets length to their count. Because
// \s* allows no blank at all, varprecision=3 counts. A failed search returns npos and leaves
// length untouched.
size_t ExpectedPrecision(std::string_view script, size_t& length) {
  static const boost::regex re = Perl(R"(var\s*precision\s*=\s*(\d+))");
  boost::match_results<Iterator> match;
  if (!boost::regex_search(script.begin(), script.end(), match, re)) return std::string_view::npos;
  length = static_cast<size_t>(match.length(1));
  return static_cast<size_t>(match.position(1));
}

// The block is the expression
//   \s*attributes:\s*RIVarad\.Attribute\[(\d+)\]\s*=\s*\[(\s*\{.+?\},?)*\s*\]\s*,
// matched piece by piece (for reading without the leading blanks, up to the "]").
bool ExpectedBlock(std::string_view text, AttributeBlockUse use, size_t& start, size_t& end) {
  // For writing, the blanks before the header and the comma after the closing bracket belong to
  // the block, so they are replaced with it; reading ends at the ']'.
  const bool writing = use == AttributeBlockUse::Write;
  static const boost::regex writeHeader = Perl(R"(\s*attributes:\s*RIVarad\.Attribute\[(\d+)\]\s*=\s*\[)");
  static const boost::regex readHeader = Perl(R"(attributes:\s*RIVarad\.Attribute\[(\d+)\]\s*=\s*\[)");
  // The lookahead accepts an entry only when another '{' or the block's end follows, so the lazy
  // .+? runs past a '}' inside a value to the brace that really closes the entry.
  static const boost::regex writeEntry = Perl(R"(\s*\{.+?\},?(?=\s*\{|\s*\]\s*,))");
  static const boost::regex readEntry = Perl(R"(\s*\{.+?\},?(?=\s*\{|\s*\]))");
  static const boost::regex writeTail = Perl(R"(\s*\]\s*,)");
  static const boost::regex readTail = Perl(R"(\s*\])");
  // Matches anchored at from with match_continuous and returns the match length, or -1 when
  // nothing matches there.
  auto matchAt = [&](size_t from, const boost::regex& re) -> std::ptrdiff_t {
    boost::match_results<Iterator> match;
    if (!boost::regex_search(text.begin() + from, text.end(), match, re, boost::match_continuous)) return -1;
    return match.length();
  };
  size_t from = 0;
  while (from < text.size()) {
    boost::match_results<Iterator> header;
    if (!boost::regex_search(text.begin() + from, text.end(), header, writing ? writeHeader : readHeader))
      return false;
    start = from + static_cast<size_t>(header.position());
    size_t at = start + static_cast<size_t>(header.length());
    // Entries are taken one after another, each anchored where the previous one ended, to stand
    // for the repeated group without one long match over the whole block.
    for (std::ptrdiff_t entry; (entry = matchAt(at, writing ? writeEntry : readEntry)) >= 0;)
      at += static_cast<size_t>(entry);
    std::ptrdiff_t tail = matchAt(at, writing ? writeTail : readTail);
    if (tail >= 0) {
      end = at + static_cast<size_t>(tail);
      return true;
    }
    // Without a tail this header fails, and the search for another header resumes just past it.
    from = start + static_cast<size_t>(header.length());
  }
  return false;
}

size_t ExpectedRegionStart(std::string_view script) {
  // The match starts at the first slash of its run, so for "a ///  #region" the position is that
  // of the first of the three slashes.
  static const boost::regex re = Perl(R"([/]+\s*#region Field Attributes\s*[/]+)");
  boost::match_results<Iterator> match;
  if (!boost::regex_search(script.begin(), script.end(), match, re)) return std::string_view::npos;
  return static_cast<size_t>(match.position());
}

AttributeEntries ExpectedEntries(std::string_view script) {
  AttributeEntries entries;
  size_t start = 0;
  size_t blockEnd = 0;
  if (!ExpectedBlock(script, AttributeBlockUse::Read, start, blockEnd)) return entries;
  std::string_view block = script.substr(start, blockEnd - start);
  // Entries are split at each '{' followed by name:, so an entry runs up to the next such brace or
  // the block's end, with closing braces in values kept.
  static const boost::regex entryStart = Perl(R"(\{\s*name:)");
  std::vector<size_t> starts;
  for (boost::regex_iterator<Iterator> it(block.begin(), block.end(), entryStart), stop; it != stop; ++it)
    starts.push_back(static_cast<size_t>(it->position()));
  for (size_t i = 0; i < starts.size(); ++i) {
    size_t end = i + 1 < starts.size() ? starts[i + 1] : block.size();
    std::string_view text = block.substr(starts[i], end - starts[i]);
    AttributeEntry entry;
    // For each key, only the first "key:" is used, and the value runs to the next apostrophe. In {
    // name:'a', xname: 'b', calculated : 'c', calculated:'d'} the name is a and calculated is d,
    // because the blank before the first colon hides it.
    for (std::string_view key : AttributeKeys()) {
      size_t at = text.find(std::string(key) + ":");
      if (at == std::string_view::npos) continue;
      boost::match_results<Iterator> value;
      if (boost::regex_search(text.begin() + at, text.end(), value,
                              Perl(std::string(key) + R"(:\s*'(.*?)')")))
        entry.emplace_back(key, value.str(1));
    }
    const std::string* name = FindAttribute(entry, "name");
    // An entry without a name is dropped, and a later entry with the same name replaces the
    // earlier one.
    if (name) entries[*name] = std::move(entry);
  }
  return entries;
}

// Holds every scanner against its expression on script.
void ExpectSameAsExpressions(const std::string& script) {
  // Prints the script with any failure, because one call checks many randomly made texts.
  SCOPED_TRACE(::testing::PrintToString(script));
  std::vector<std::string> names;
  for (std::string_view name : JsAssignedNames(script)) names.emplace_back(name);
  EXPECT_EQ(names, ExpectedAssignedNames(script));

  std::optional<JsCalcControlledLine> line = FindJsCalcControlledLine(script);
  std::optional<JsCalcControlledLine> expectedLine = ExpectedCalcControlledLine(script);
  // Asserting here stops the test before the values of an empty optional are read.
  ASSERT_EQ(line.has_value(), expectedLine.has_value());
  if (line) {
    EXPECT_EQ(line->start, expectedLine->start);
    EXPECT_EQ(line->end, expectedLine->end);
    EXPECT_EQ(line->items, expectedLine->items);
  }

  size_t length = 0;
  size_t expectedLength = 0;
  size_t digits = FindJsPrecision(script, length);
  // Both calls must also agree when nothing is found; length is compared only after a find, since
  // the reference leaves it unset otherwise.
  ASSERT_EQ(digits, ExpectedPrecision(script, expectedLength));
  if (digits != std::string::npos) {
    EXPECT_EQ(length, expectedLength);
  }

  for (AttributeBlockUse use : {AttributeBlockUse::Write, AttributeBlockUse::Read}) {
    size_t start = 0;
    size_t end = 0;
    size_t expectedStart = 0;
    size_t expectedEnd = 0;
    bool found = FindFieldAttributeBlock(script, use, start, end);
    ASSERT_EQ(found, ExpectedBlock(script, use, expectedStart, expectedEnd));
    if (found) {
      EXPECT_EQ(std::make_pair(start, end), std::make_pair(expectedStart, expectedEnd));
    }
  }

  EXPECT_EQ(FindAttributesRegionStart(script), ExpectedRegionStart(script));

  // The reference entries also give the expected calculated map: each named entry maps to its
  // calculated value, or to nullopt when it has none.
  AttributeEntries expected = ExpectedEntries(script);
  EXPECT_EQ(ReadFieldAttributeBlock(script), expected);
  std::map<std::string_view, std::optional<std::string_view>> calculated;
  for (const auto& [name, entry] : expected) {
    const std::string* value = FindAttribute(entry, "calculated");
    calculated[name] = value ? std::optional<std::string_view>(*value) : std::nullopt;
  }
  EXPECT_EQ(ReadCalculatedAttributes(script), calculated);
}

TEST(JsScriptScanners, TrickyTextsAsTheExpressionsFindThem) {
  const std::string texts[] = {
      // Assignments: every operator, blanks and line ends around them, names that do not count.
      "\r\n\r\n  total  >>>= 2\nx >>>>= 1\nx >>= 1\nx <<= 1\ny <= 1\ncmp == 1\nz - = 1\n\tk\t^= 1",
      "\nX = 1\n_x = 1\nx9_Y = 1\n\n \n w = 1\nvar v = 1\na = b = c\r\na=\r\nb=\n\fq = 1\n\vr = 1\nn\n= 1",
      "x = 1\n\xe9 = 1\nab\x85 = 1\nmod %= 2\nand &= 1\nor |= 1\nmul *= 2\ndiv /= 2\nsub -= 1\nadd += 1\n",
      "\n  \n\t\nlast =",
      // The calc-controlled line: line starts after LF, CR and FF; its items may run over a line end.
      "var calc_controlled = [\"a\"];\r\nrest",
      "x\f var calc_controlled = [a];\n",
      "x\r\nvar calc_controlled = [a]\r\n",
      "\r\n  var  calc_controlled\t=\t[a] ;\n",
      "var calc_controlled = [a] x\n]\n",
      "var calc_controlled =[a];\n var calc_controlled = [b];\n",
      "var calc_controlled = [a];\n\n\n",
      "var calc_controlled = [a];",
      "xvar calc_controlled = [a];\nvar calc_controlled = [\"b\", c];\t\r",
      "var calc_controlled = [a\nvar calc_controlled = [b];\n",
      "\r\nvar calc_controlled = [];\r\n",
      "\r\n\tvar calc_controlled = [a];\n\r",
      // Precision declarations.
      "var precision = 14",
      "varprecision=3",
      "var\n precision \t=\n 7x",
      "var precision = x; var precision = 5",
      "precision = 4",
      "xvar precision = 2",
      "var precisionprecision = 1; var precision\v=\f9",
      "var precision =",
      "var precision = \xb2; var  precision=\t14;",
      // Attribute blocks: braces in values, empty entries, broken headers and tails.
      "x = {\r\n   attributes: RIVarad.Attribute[2] = [\r\n{ name: 'a', regex: '[0-9]{3}', calculated: "
      "'false'},\r\n{ name: 'b', calculated: 'TRUE'}\r\n   ],\r\n   other: 1\r\n};",
      "attributes:RIVarad.Attribute[12]=[{}},{ name: 'a'}],",
      "attributes: RIVarad.Attribute[0] = [{}],",
      "attributes: RIVarad.Attribute[] = [],\nattributes: RIVarad.Attribute[0] = [\n],",
      "attributes: RIVarad.Attribute[1] = [{ name: 'a' ],\n attributes: RIVarad.Attribute[1] = [{ name: "
      "'b'}],",
      "attributes: RIVarad.Attribute[1] = [{ name: 'a'}]",
      "attributes: RIVarad.Attribute[1] = [{ name: 'a'}, x],\n]\r\n,",
      "  \r\n attributes:\r\n RIVarad.Attribute[3]\t=\n[ { name: 'a'},, { name: 'b'} ] ,",
      "attributes: RIVarad.Attribute[2] = [{ name: 'a'},{ name: 'b'}\n]\n,",
      // Regions.
      "// #region Field Attributes //",
      "a ///  #region Field Attributes \t// b",
      "/ x // #region Field Attributes //",
      "#region Field Attributes //\n// #region Field Attributes\n//\t#region Field Attributes/",
      // Entries as the reader takes them apart.
      "attributes: RIVarad.Attribute[3] = [{ name: 'a', calculated: 'false', name: 'b'},\n"
      "{name:'c',calculated:\n'fa\nlse'},{ calculated: 'true', name: 'd' },{ name: 'a', calculated: 'x'},\n"
      "{ description: 'it\\'s', name: 'e', fontName:'F', name: 'g'},{ name: 'h', calculated: 'false }]",
      "attributes: RIVarad.Attribute[1] = [{ name:'a', xname: 'b', calculated : 'c', calculated:'d'}]",
      "attributes: RIVarad.Attribute[1] = [{ nam e: 'a'}, {\tname:\t''}]",
  };
  for (const std::string& text : texts) ExpectSameAsExpressions(text);
}

// Texts made at random (with a fixed seed): whole scripts with a few pieces put in or cut out, and
// texts pieced together from fragments of scripts and of the expressions.
TEST(JsScriptScanners, RandomTextsAsTheExpressionsFindThem) {
  const std::string scripts[] = {
      "RIVarad.CalculationModule.register({\r\n// #region Field Attributes //\r\n"
      "attributes: RIVarad.Attribute[3] = [\r\n"
      "{ name: 'a', fieldType: 'TextField', calculated: 'false', regex: '[0-9]{3}', fontSize: '10'},\r\n"
      "{ name: 'b', description: 'it\\'s {x}', calculated: 'true'},\r\n{ name: 'c', calculated: 'FALSE'}\r\n"
      "],\r\n// #endregion Field Attributes //\r\n   calculate: function (formInstanceId) {\r\n"
      "\t\t\t// ***** Field Data *****\r\n\t\t\tvar calc_controlled = [\"a\", \"c\"];\r\n"
      "\t\t\tvar precision = 2;\r\n\t\t\ta = b * 2;\r\n\t\t\tc += 1;\r\n   }\r\n});\r\n",
      "attributes:RIVarad.Attribute[2]=[{name:'a',calculated:'false'},{name:'b'}],\n"
      "var calc_controlled = [a];\nvar precision=3\nx=1\n//#region Field Attributes//\n",
  };
  const std::vector<std::string> pieces = {
      "\r\n",
      "\n",
      "\r",
      "\f",
      " ",
      "\t",
      "\v",
      "x",
      "a",
      "Upper",
      "_",
      "9",
      "var",
      "var ",
      "=",
      "==",
      "+=",
      ">>>=",
      ">>=",
      "<<=",
      "^=",
      "-",
      ">",
      "<",
      "calc_controlled",
      "var calc_controlled = [",
      "\"a\", b",
      "[",
      "]",
      "];",
      "; ",
      "precision",
      "var precision = ",
      "14",
      "attributes:",
      "attributes: RIVarad.Attribute[2] = [",
      " RIVarad.Attribute[",
      "{",
      "}",
      "},",
      "{ name: '",
      "name:",
      "calculated: '",
      "false",
      "'",
      "\\'",
      "regex: '[0-9]{3}'",
      "],",
      "]\r\n,",
      ",",
      "/",
      "//",
      "#region Field Attributes",
      "// #region Field Attributes //",
      "\xe9",
      "\x85",
      "\xa0",
  };
  // The fixed seed makes the same texts come back in each run, so a failure can be reproduced.
  std::mt19937 random(20240611);
  auto below = [&random](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  for (int i = 0; i < 4000; ++i) {
    std::string text;
    // One text in four is made only of pieces, from none up to 29 of them. The rest take a whole
    // script and make one to four random insertions, or deletions of one to eight characters.
    if (i % 4 == 0) {
      for (size_t n = below(30); n > 0; --n) text += pieces[below(pieces.size())];
    } else {
      text = scripts[below(std::size(scripts))];
      for (size_t n = 1 + below(4); n > 0; --n) {
        size_t at = below(text.size() + 1);
        if (below(2) == 0)
          text.insert(at, pieces[below(pieces.size())]);
        else
          text.erase(at, 1 + below(8));
      }
    }
    ExpectSameAsExpressions(text);
    // Stops at the first failing text so its trace is not buried under thousands of others.
    if (HasFailure()) return;
  }
}

// What normalising did before the company-identifier regions were removed in one pass: one region
// erased after the other.
std::string EraseRegionsOneByOne(std::string script, std::string_view start, std::string_view end,
                                 bool fromLineStart) {
  size_t at = 0;
  for (;;) {
    // Each pass takes the first start marker at or after at and the first end marker after it, and
    // ends once either marker is missing.
    size_t begin = script.find(start, at);
    if (begin == std::string::npos) return script;
    size_t close = script.find(end, begin + start.size());
    if (close == std::string::npos) return script;
    size_t from = begin;
    // Older regions are erased from the start of their line, newer ones only from the tabs and
    // blanks before the marker.
    if (fromLineStart) {
      while (from > 0 && script[from - 1] != '\n') --from;
    } else {
      while (from > 0 && (script[from - 1] == '\t' || script[from - 1] == ' ')) --from;
    }
    size_t lineEnd = script.find('\n', close + end.size());
    // The erase runs through the line end after the end marker, or to the script's end when there
    // is none.
    script.erase(from, (lineEnd == std::string::npos ? script.size() : lineEnd + 1) - from);
    // Searching resumes at the erase point, so text joined together there is searched again.
    at = from;
  }
}

TEST(JsScriptScanners, NormalisingRemovesEveryCompanyIdentifierRegion) {
  FormDocument doc;
  doc.ResetPages(1);
  std::string script =
      "a\r\n\t// #region CID Calculations //\r\nx\r\n// #endregion CID Calculations //\r\nb\r\n"
      "  \t// #region CID Calculations //\nk\n// #endregion CID Calculations // tail\nc\r\n"
      "var MAX_CID_CHECK = 1;\nif (x) {}\n// ***** End Company Identifier Calculations *****\nd\r\n"
      "e var MAX_CID_CHECK = 2;\n// ***** End Company Identifier Calculations *****";
  // Both kinds of region go: the tail after an end marker on its line goes with it, and "e "
  // before the older start is removed from its line start.
  NormalizeJsScript(doc, script);
  EXPECT_EQ(script, "a\r\nb\r\nc\r\nd\r\n");

  const std::vector<std::string> pieces = {"\r\n",
                                           "\n",
                                           "\t",
                                           " ",
                                           "x",
                                           "// #region CID Calculations //",
                                           "// #endregion CID Calculations //",
                                           "var MAX_CID_CHECK =",
                                           "// ***** End Company Identifier Calculations *****",
                                           "/",
                                           "var "};
  std::mt19937 random(7);
  std::uniform_int_distribution<size_t> count(0, 24);
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
  for (int i = 0; i < 2000; ++i) {
    script = "x";
    for (size_t n = count(random); n > 0; --n) script += pieces[pick(random)];
    // The newer regions are erased first and the older ones afterwards, and the single pass in
    // NormalizeJsScript must give the same text.
    std::string expected =
        EraseRegionsOneByOne(EraseRegionsOneByOne(script, kJsCidRegionStart, kJsCidRegionEnd, false),
                             kJsOldCidStart, kJsEndCidMarker, true);
    NormalizeJsScript(doc, script);
    ASSERT_EQ(script, expected) << i;
  }
}

}  // namespace
}  // namespace quadrata
