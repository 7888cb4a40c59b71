#pragma once

#include <functional>
#include <string_view>

namespace quadrata {

// A diagnostic line for developers. Goes to stderr when QUADRATA_TRACE=1, else is dropped,
// unless a sink is installed (tests capture lines that way).
void Trace(std::string_view line);

using TraceSink = std::function<void(std::string_view)>;
// Installs a sink (empty restores the default) and returns the previous one.
TraceSink SetTraceSink(TraceSink sink);

}  // namespace quadrata
