#include "masks/regex_mask.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quadrata {
namespace {

struct MaskCase {
  std::string regex;
  std::optional<std::string> mask;  // nullopt: no mask
};

std::ostream& operator<<(std::ostream& out, const MaskCase& c) { return out << '"' << c.regex << '"'; }

class RegexToMaskTable : public testing::TestWithParam<MaskCase> {};

TEST_P(RegexToMaskTable, GivesTheMaskOrNone) {
  const MaskCase& c = GetParam();
  std::string mask = "left over";
  bool made = RegexToMask(c.regex, mask);
  if (c.mask) {
    ASSERT_TRUE(made);
    EXPECT_EQ(*c.mask, mask);
  } else {
    EXPECT_FALSE(made) << "mask was " << mask;
    EXPECT_EQ("", mask);
  }
}

const std::nullopt_t kNone = std::nullopt;

const MaskCase kEdgeCases[] = {
    {"[0-9]{3}-[0-9]{2}-[0-9]{4}", "###-##-####"},
    {"^[A-Z]{2}[0-9]{5}$", "??#####"},
    {"[A-Za-z0-9]{4}", "AAAA"},
    {"...", "&&&"},
    {"abc", "???"},
    {"12", "##"},
    {"(AB|12)", "AA"},
    {"(A|12)", kNone},
    {"[0-9]+", kNone},
    {"[0-9]*", kNone},
    {"\\d{3}", kNone},
    {"[0-9]{2,2}", "##"},
    {"[0-9]{2,3}", kNone},
    {"[0-9]{2,}", kNone},
    {"a#b", "?\\#?"},
    {"\\?", "\\?"},
    {"[^0-9]", "&"},
    {"a b", "? ?"},
    {"a\tb", "??"},
    {"", kNone},
};
INSTANTIATE_TEST_SUITE_P(EdgeCases, RegexToMaskTable, testing::ValuesIn(kEdgeCases));

const MaskCase kBounds[] = {
    {"a{3}", "???"},
    {"(ab){3}", "??????"},
    {"(a{2}){3}", "??????"},
    {"x{02}", "??"},
    {"[0-9]{3,03}", "###"},
    {"a{0}", "?"},  // 0 and 1 both leave the one copy
    {"a{1}", "?"},
    {"a{0,0}", "?"},
    {"a{0,}", "?"},  // an absent number counts as 0
    {"a{1,}", kNone},
    {"a{3", kNone},
    {"{3}", kNone},
    {"a{}", kNone},
    {"a{x}", kNone},
    {"(^){99999999999}", ""},            // nothing repeated is nothing, and quickly
    {"a{18446744073709551617}", kNone},  // 2^64 + 1 must not wrap to 1
    {"((a){1000}){1000}", kNone},
    {"a{65537}", kNone},
};
INSTANTIATE_TEST_SUITE_P(Bounds, RegexToMaskTable, testing::ValuesIn(kBounds));

const MaskCase kGroupsAndAlternatives[] = {
    {"((a)(1))", "?#"},
    {"(((x)))", "?"},
    {"x(y)z", "???"},
    {"((ab|cd)|(12|34))", "AA"},
    {"a|1", "A"},
    {"a|b", "?"},
    {"a|b|1", "A"},
    {"ab|a", kNone},
    {"(a|bc)d", kNone},
    {"1|.", "&"},
    {"a|#", "&"},  // the literal "\#" counts as any character
    {"\\?|y", "&"},
    {"&|&", "&"},
    {"a|-", kNone},  // only placeholders may differ
    {"-|-", "-"},
    {"a-|1-", "A-"},
    {"(a|1){2}", "AA"},
    // "\\#" reads as "\" and then "\#": the one pass leaves "\&", which two passes would shrink to "&".
    {"\\\\#|\\\\[A-Z0-9]", "\\&"},
    {"|a", kNone},
    {"a|", kNone},
    {"()", kNone},
    {"(a", kNone},
    {"a)", kNone},
};
INSTANTIATE_TEST_SUITE_P(GroupsAndAlternatives, RegexToMaskTable, testing::ValuesIn(kGroupsAndAlternatives));

const MaskCase kSets[] = {
    {"[abc]", "?"},
    {"[a-zA-Z]", "?"},
    {"[A-Z0-9]", "A"},
    {"[0-9a-f]", "A"},
    {"[0-9.]", "&"},
    {"[.+*?|^,}]", "&"},
    {"[a-]", "&"},  // a "-" at either end is a member
    {"[-9]", "&"},
    {"[z-a]", "&"},  // not a range: z, "-" and a
    {"[a-c-e]", "&"},
    {"[]a]", "&"},
    {"[]]", "&"},
    {"[^]]", "&"},
    {"[^]a]", "&"},
    {"[]-a]", "&"},  // "]" opens the list, so this is the range "]" to "a"
    {"[^a]", "&"},
    {"[\\t]", "&"},  // control escapes add no member: an empty list
    {"[0-9\\t]", "#"},
    {"[^ -/:-~\x7f]", "#"},         // negated: only the digits are left
    {"[^ -@\\[-`\\{-~\x7f]", "?"},  // negated: only the letters are left
    {"[^ -/:-@\\[-`\\{-~\x7f]", "A"},
    {"[\\^\\$\\*\\+\\|\\[\\(\\)\\\\\\{\\?\\.]", "&"},
    {"[0-9]{2}[A-Z]", "##?"},
    {"[a", kNone},
    {"[]", kNone},
    {"[$]", kNone},  // "$" is no set item
    {"[(]", kNone},
};
INSTANTIATE_TEST_SUITE_P(Sets, RegexToMaskTable, testing::ValuesIn(kSets));

const MaskCase kCharactersAndEscapes[] = {
    {"\\.", "."},     {"\\^", "^"},     {"\\$", "$"},
    {"\\*", "*"},     {"\\+", "+"},     {"\\|", "|"},
    {"\\[", "["},     {"\\(", "("},     {"\\)", ")"},
    {"\\\\", "\\"},   {"\\{", "{"},     {"\\t\\f\\a\\L\\U\\Q\\E\\e\\n\\r\\l\\u", ""},
    {"a\\tb", "??"},  {"&", "\\&"},     {"%@~\"_`!:;<=>/", "%@~\"_`!:;<=>/"},
    {"\x7f", "\x7f"}, {",}", ",}"},     {"^abc$", "???"},
    {"a?", kNone},    {"(ab)*", kNone}, {"a+", kNone},
    {"'", kNone},  // the apostrophe belongs to no token
    {"a\x80", kNone}, {"\\w", kNone},   {std::string("a\0b", 3), kNone},
    {"{", kNone},
};
INSTANTIATE_TEST_SUITE_P(CharactersAndEscapes, RegexToMaskTable, testing::ValuesIn(kCharactersAndEscapes));

const MaskCase kWhitespaceAndLineEnds[] = {
    {"a\v\f\240b", "??"},  // VT, FF and no-break space
    {"\t", kNone},        {"abc\r\n", "???"}, {"abc\r", "???"}, {"abc\r\n\r\r\n", "???"},
    {"a\r\nb", kNone},    {"abc\n", kNone},
};
INSTANTIATE_TEST_SUITE_P(WhitespaceAndLineEnds, RegexToMaskTable, testing::ValuesIn(kWhitespaceAndLineEnds));

TEST(RegexToMask, RepetitionUpToTheLimitIsKept) {
  std::string mask;
  ASSERT_TRUE(RegexToMask("a{65536}", mask));
  EXPECT_EQ(std::string(65536, '?'), mask);
}

TEST(RegexToMask, DeepNestingNeitherOverflowsNorFails) {
  std::size_t depth = 100000;
  std::string mask;
  std::string groups = std::string(depth, '(') + "a" + std::string(depth, ')');
  ASSERT_TRUE(RegexToMask(groups, mask));
  EXPECT_EQ("?", mask);

  // Far past any machine stack a recursive walk could use, and quicker under the sanitizers.
  depth = 30000;
  std::string alternatives;
  for (std::size_t i = 0; i < depth; ++i) alternatives += "(1|";
  alternatives += "b" + std::string(depth, ')');
  ASSERT_TRUE(RegexToMask(alternatives, mask));
  EXPECT_EQ("A", mask);

  std::string bounds = std::string(depth, '(') + "x";
  for (std::size_t i = 0; i < depth; ++i) bounds += "){1}";
  ASSERT_TRUE(RegexToMask(bounds, mask));
  EXPECT_EQ("?", mask);

  EXPECT_FALSE(RegexToMask(std::string(depth, '('), mask));
  EXPECT_FALSE(RegexToMask(std::string(depth, '(') + "a", mask));
}

TEST(RegexToMask, LongFlatPatternGivesALongMask) {
  std::string mask;
  ASSERT_TRUE(RegexToMask(std::string(200000, '7'), mask));
  EXPECT_EQ(std::string(200000, '#'), mask);
}

}  // namespace
}  // namespace quadrata
