#include "platform/diagnostics.h"

#include <atomic>
#include <cstdio>

namespace {

void ToStandardError(const char* line) { std::fprintf(stderr, "lodrin: %s\n", line); }

// Read by any thread that reports, set by the view on its own: atomic, so that a run
// reporting while a test swaps the sink sees one or the other.
std::atomic<DiagnosticSink> currentSink{ToStandardError};

}  // namespace

void SetDiagnosticSink(DiagnosticSink sink) {
  currentSink.store(sink != nullptr ? sink : ToStandardError);
}

void ReportDiagnostic(const char* line) { currentSink.load()(line); }
