// Diagnostic lines for the user or a developer that no dialog shows, such as a service the
// program would like but can do without. They go to standard error ("lodrin: ...") until a
// view installs a sink of its own (the Qt view's log category).
#pragma once

// Any thread; the sink must not block.
using DiagnosticSink = void (*)(const char* line);

// Installed before the threads that report start; nullptr puts standard error back.
void SetDiagnosticSink(DiagnosticSink sink);

// One line, without its line feed.
void ReportDiagnostic(const char* line);
