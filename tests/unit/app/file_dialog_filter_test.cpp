// Open and save dialog filters built from display-name and extension lists.
#include "app/file_dialog_filter.h"

#include <gtest/gtest.h>

#include <QString>

namespace quadrata {
namespace {

// One table row: names and extensions are '|'-separated lists, filter and suffix are what
// BuildFileDialogFilter must give, and what names the case in failure output.
struct FilterCase {
  const char* what;
  const char* names;
  const char* extensions;
  const char* filter;
  const char* suffix;
};

// Lets gtest print a failing case by its description instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const FilterCase& c) { return out << c.what; }

class FilterBuild : public testing::TestWithParam<FilterCase> {};

TEST_P(FilterBuild, PairsNamesWithExtensions) {
  const FilterCase& c = GetParam();
  const FileDialogFilter result =
      BuildFileDialogFilter(QString::fromLatin1(c.names), QString::fromLatin1(c.extensions));
  EXPECT_EQ(result.filter, QString::fromLatin1(c.filter));
  EXPECT_EQ(result.defaultSuffix, QString::fromLatin1(c.suffix));
}

// Names and extensions pair by position and stop at the shorter list, so three names with one
// extension give only "Zip File (*.zip)". A "*" is written as "*.*" and gives no default suffix
// when it comes first, and either list being empty gives an empty filter and suffix.
const FilterCase kFilters[] = {
    {"three types", "Zip File|Form File|All Files", "zip|form|*",
     "Zip File (*.zip);;Form File (*.form);;All Files (*.*)", "zip"},
    {"one type", "Executable File", "exe", "Executable File (*.exe)", "exe"},
    {"all files first has no suffix", "All Files|PDF File", "*|pdf", "All Files (*.*);;PDF File (*.pdf)", ""},
    {"more names than extensions", "Zip File|Form File|All Files", "zip", "Zip File (*.zip)", "zip"},
    {"more extensions than names", "PDF File", "pdf|zip|*", "PDF File (*.pdf)", "pdf"},
    {"placeholders in a name stay text", "Report %1|All", "txt|*", "Report %1 (*.txt);;All (*.*)", "txt"},
    {"no names", "", "zip", "", ""},
    {"no extensions", "Zip File", "", "", ""},
};

INSTANTIATE_TEST_SUITE_P(FileDialogFilter, FilterBuild, testing::ValuesIn(kFilters));

}  // namespace
}  // namespace quadrata
