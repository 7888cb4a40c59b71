// lalr_gen: builds the tokenizer DFA and the LALR(1) parse tables of a grammar description and writes
// them as a C++ source of constant tables.
//
//   lalr_gen --grammar FILE [--header H --object NAME (--write OUT | --check OUT)]
//
// Always prints the counts ("symbols N rules N dfa-states N lalr-states N"). --write writes the
// source; --check compares it with OUT byte for byte and fails on any difference. Exit 0 on success,
// 1 on a bad grammar, a conflict or a difference, 2 on usage.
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
               "usage: lalr_gen --grammar FILE [--header H --object NAME (--write OUT | --check OUT)]\n");
  return 2;
}

std::string BaseName(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quadrata::lalrgen;
  std::string grammarPath, header, object, writePath, checkPath;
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
    else if (arg == "--write")
      writePath = value;
    else if (arg == "--check")
      checkPath = value;
    else
      return Usage();
  }
  bool emit = !writePath.empty() || !checkPath.empty();
  if (grammarPath.empty() || (emit && (header.empty() || object.empty())) ||
      (!writePath.empty() && !checkPath.empty()))
    return Usage();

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

  std::string source = WriteTables(grammar, dfa, lalr, {BaseName(grammarPath), header, object});
  if (!writePath.empty()) {
    std::ofstream out(writePath, std::ios::binary | std::ios::trunc);
    out << source;
    out.close();
    if (!out) {
      std::fprintf(stderr, "lalr_gen: cannot write %s\n", writePath.c_str());
      return 1;
    }
    return 0;
  }
  std::ifstream in(checkPath, std::ios::binary);
  std::ostringstream committed;
  committed << in.rdbuf();
  if (!in || committed.str() != source) {
    std::fprintf(stderr, "lalr_gen: %s differs from the tables built from %s\n", checkPath.c_str(),
                 grammarPath.c_str());
    return 1;
  }
  return 0;
}
