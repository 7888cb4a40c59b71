#pragma once

#include "runners/ruby_runner.h"

namespace quadrata::cli {

// Tells on stderr why a Ruby run gave no values (not started, stopped, never reached its end).
// False when the run is usable.
bool ReportFailedRubyRun(const RubyRunReport& report);

}  // namespace quadrata::cli
