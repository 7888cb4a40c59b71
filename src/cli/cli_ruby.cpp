/*
 * Turns a Ruby run report into one stderr message, checking in order: not started, stopped at the
 * time limit, stopped at the output limit, and not run to its end. The first match prints and
 * returns true. The command and the timeout shown come from CurrentRubyConfig.
 */
#include "cli/cli_ruby.h"

#include <cstdio>

namespace quadrata::cli {

bool ReportFailedRubyRun(const RubyRunReport& report) {
  if (!report.started) {
    std::fprintf(stderr, "The Ruby interpreter \"%s\" could not be started.\n",
                 CurrentRubyConfig().command.c_str());
    return true;
  }
  if (report.stop == RubyStop::TimeLimit) {
    std::fprintf(stderr, "The Ruby script was stopped after %d seconds.\n",
                 CurrentRubyConfig().timeoutSeconds);
    return true;
  }
  if (report.stop == RubyStop::OutputLimit) {
    std::fprintf(stderr, "The Ruby script was stopped: it printed too much.\n");
    return true;
  }
  if (!report.done) {
    std::fprintf(stderr, "The Ruby script did not run to its end in %d runs:\n", report.runs);
    std::fwrite(report.lastOutput.data(), 1, report.lastOutput.size(), stderr);
    return true;
  }
  return false;
}

}  // namespace quadrata::cli
