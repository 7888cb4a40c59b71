// run-ruby FORM: runs the form's full Ruby script and prints "name=value" for each box it set.
#include <cstdio>
#include <map>

#include "cli/cli_command.h"
#include "cli/cli_form.h"
#include "cli/cli_ruby.h"
#include "runners/ruby_runner.h"
#include "scripts/ruby/cid_blocks.h"
#include "scripts/ruby/ruby_script.h"

namespace quadrata::cli {

namespace {

int RunRunRuby(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("run-ruby");
  CliForm form;
  if (int code = form.Open(args[0])) return code;
  RubyRunReport report;
  PrepareForRubyBuild(form.doc);
  RunRubyScript(form.doc, BuildRubyScript(form.doc, true), 0, &report);
  if (ReportFailedRubyRun(report)) return kExitRefused;
  // A box set twice is printed once, where it was first set, with its final value.
  std::map<std::string, size_t> first;
  std::vector<std::pair<std::string, std::string>> lines;
  for (const auto& [name, value] : report.values) {
    auto [it, fresh] = first.emplace(name, lines.size());
    if (fresh)
      lines.emplace_back(name, value);
    else
      lines[it->second].second = value;
  }
  for (const auto& [name, value] : lines) std::printf("%s=%s\n", name.c_str(), value.c_str());
  return kExitOk;
}

const Registrar kRegister({"run-ruby", "FORM  (runs the full Ruby script; name=value per box it set)",
                           &RunRunRuby});

}  // namespace
}  // namespace quadrata::cli
