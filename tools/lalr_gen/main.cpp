// lalr_gen: builds the tokenizer DFA and the LALR(1) parse tables of a grammar description and writes
// them as a C++ source of constant tables and the header that declares them and names the rules.
//
//   lalr_gen --grammar FILE [--header H --object NAME --rules ENUM --header-file HPATH
//            (--write OUT | --check OUT)]
//
// Always prints the counts ("symbols N rules N dfa-states N lalr-states N"). --write writes the
// source to OUT and the header to HPATH (H is how the source includes it); --check compares both
// with what they would be, byte for byte, and fails on any difference. Exit 0 on success, 1 on a bad
// grammar, a conflict or a difference, 2 on usage.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "dfa_builder.h"
#include "grammar_file.h"
#include "lalr_builder.h"
#include "table_writer.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: lalr_gen --grammar FILE [--header H --object NAME --rules ENUM --header-file HPATH\n"
               "                (--write OUT | --check OUT)]\n");
  return 2;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) std::fprintf(stderr, "lalr_gen: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

bool SameAsFile(const std::string& path, const std::string& text, const std::string& grammarPath) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream committed;
  committed << in.rdbuf();
  if (in && committed.str() == text) return true;
  std::fprintf(stderr, "lalr_gen: %s differs from what %s makes\n", path.c_str(), grammarPath.c_str());
  return false;
}

std::string BaseName(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quadrata::lalrgen;
  std::string grammarPath, header, object, ruleEnum, headerPath, writePath, checkPath;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    std::string value = argv[++i];
    if (arg == "--grammar")
      grammarPath = value;
    else if (arg == "--header")
      header = value;
    else if (arg == "--object")
      object = value;
    else if (arg == "--rules")
      ruleEnum = value;
    else if (arg == "--header-file")
      headerPath = value;
    else if (arg == "--write")
      writePath = value;
    else if (arg == "--check")
      checkPath = value;
    else
      return Usage();
  }
  bool emit = !writePath.empty() || !checkPath.empty();
  bool named = !header.empty() && !object.empty() && !ruleEnum.empty() && !headerPath.empty();
  if (grammarPath.empty() || (emit && !named) || (!writePath.empty() && !checkPath.empty())) return Usage();

  Grammar grammar;
  std::string error;
  std::vector<DfaState> dfa;
  std::vector<LalrState> lalr;
  if (!ReadGrammar(grammarPath, grammar, error) || !BuildDfa(grammar, dfa, error) ||
      !BuildLalr(grammar, lalr, error)) {
    std::fprintf(stderr, "lalr_gen: %s\n", error.c_str());
    return 1;
  }
  std::printf("symbols %zu rules %zu dfa-states %zu lalr-states %zu\n", grammar.symbols.size(),
              grammar.rules.size(), dfa.size(), lalr.size());
  if (!emit) return 0;

  TableNames names{BaseName(grammarPath), header, object, ruleEnum};
  std::string source = WriteTables(grammar, dfa, lalr, names);
  std::string headerText = WriteTablesHeader(grammar, names);
  if (!writePath.empty()) return WriteFile(writePath, source) && WriteFile(headerPath, headerText) ? 0 : 1;
  // Both are compared, so one run reports every stale file.
  bool sourceSame = SameAsFile(checkPath, source, grammarPath);
  bool headerSame = SameAsFile(headerPath, headerText, grammarPath);
  return sourceSame && headerSame ? 0 : 1;
}
