#pragma once

#include <QString>

#include <string>

namespace pagemoor {

// The application's one diagnostic call. When the application logger lets
// debug messages through, the message goes to it at debug level (and from
// there to the system log and the rolling log file that LoggerSetup
// installs); in every case it is also left with the crash reporter as the
// breadcrumb "<file name>:<line> <function> <message>". Secrets of sign-in
// (tokens, queries of sign-in addresses) are removed first. Any thread;
// never fails.
//
// `file` is the caller's source file (a path: only its last part is used),
// `function` the caller's function text, such as "initLogger()".
void log(const QString &message, const char *file, const char *function, unsigned line);

// The breadcrumb of a call: the last non-empty "/"-piece of `file`, ":",
// the line, " ", the function, " " and the message.
QString logBreadcrumb(const QString &message, const char *file, const char *function, unsigned line);

// "name()" from a compiler function name, for the call-site macro.
std::string logFunctionText(const char *function);

// Logs from the call site: `PM_LOG("Opened book " + id);`
#define PM_LOG(message) pagemoor::log((message), __FILE__, pagemoor::logFunctionText(__func__).c_str(), __LINE__)

} // namespace pagemoor
