#pragma once
// Crash report: on a processor fault the process writes "zuveride-crash.txt"
// (and the same report to standard error) before it dies as it would have.
// A fault signal sent by a process (kill -SEGV) is reported as sent, naming
// the sender, with no faulting address.
#include <string>

namespace mt {

// Report folder = `folder` (a '/' appended when it ends in neither '/' nor
// '\\'); installs the fault hook on an alternate stack, so a stack overflow
// is reported too.
void installCrashHandler(const std::string& folder);
const std::string& crashReportPath();

}  // namespace mt
