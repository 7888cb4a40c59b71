/*
 * Sends trace lines to an installed sink, else to stderr only when QUADRATA_TRACE is exactly "1".
 * The variable is read once, on the first unsinked call, and cached.
 */
#include "base/trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quadrata {

namespace {
TraceSink& Sink() {
  static TraceSink sink;
  return sink;
}
bool TraceToStderr() {
  static const bool on = [] {
    const char* v = std::getenv("QUADRATA_TRACE");
    return v && std::strcmp(v, "1") == 0;
  }();
  return on;
}
}  // namespace

void Trace(std::string_view line) {
  if (Sink()) {
    Sink()(line);
  } else if (TraceToStderr()) {
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
}

TraceSink SetTraceSink(TraceSink sink) {
  // Moving out of the static leaves it in a valid but unspecified state, and the next line assigns
  // it at once.
  TraceSink old = std::move(Sink());
  Sink() = std::move(sink);
  return old;
}

}  // namespace quadrata
