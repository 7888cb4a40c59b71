// Reading the harness's DumpData block back into box values.
#include "runners/js_harness.h"

#include <gtest/gtest.h>

namespace quadrata {
namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

TEST(DumpData, ReadsTheRecordsOfTheLastBlock) {
  Values values;
  int lost = -1;
  const std::string out =
      "calculation chatter\n#DumpData 1\nold=1\n#EndDumpData\n"
      "#DumpData 4\nbox1_1=12.50\nbox1_2=a=b \\\\ "
      "\\x0d\\x0a\\xe9\nna\\x3dme=\nbox1_4=\\u20ac!\n#EndDumpData\ndone\n";
  ASSERT_TRUE(ParseDumpData(out, values, &lost));
  const Values expected = {
      {"box1_1", "12.50"}, {"box1_2", "a=b \\ \r\n\xe9"}, {"na=me", ""}, {"box1_4", "?!"}};
  EXPECT_EQ(values, expected);
  EXPECT_EQ(lost, 1);
}

TEST(DumpData, RefusesIncompleteOrMalformedBlocks) {
  const char* cases[] = {
      "",
      "done\n",
      "#DumpData 2\na=1\n#EndDumpData\n",       // fewer records than announced
      "#DumpData 1\na=1\nb=2\n#EndDumpData\n",  // more
      "#DumpData 1\na=1\n",                     // no end
      "#DumpData 1\na=1",                       // cut off
      "#DumpData x\n#EndDumpData\n",            // no count
      "#DumpData \n#EndDumpData\n",
      "#DumpData 1\nno equals sign\n#EndDumpData\n",
      "#DumpData 1\n=value\n#EndDumpData\n",  // no name
      "#DumpData 1\na=\\q\n#EndDumpData\n",   // unknown escape
      "#DumpData 1\na=\\x4\n#EndDumpData\n",  // short escape
      "#DumpData 1\na=\\xzz\n#EndDumpData\n",
      "#DumpData 1\na=trailing\\\n#EndDumpData\n",
      "#DumpData 1\na=\\u12\n#EndDumpData\n",
      "x#DumpData 0\n#EndDumpData\n",  // not at the start of a line
      "#DumpData 99999999999\n#EndDumpData\n",
  };
  for (const char* out : cases) {
    Values values = {{"stale", "x"}};
    EXPECT_FALSE(ParseDumpData(out, values)) << out;
    EXPECT_TRUE(values.empty()) << out;
  }
  Values values;
  EXPECT_TRUE(ParseDumpData("#DumpData 0\n#EndDumpData", values));
  EXPECT_TRUE(values.empty());
}

}  // namespace
}  // namespace quadrata
