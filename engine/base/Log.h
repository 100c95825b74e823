#pragma once

#include <functional>
#include <string>

namespace eng {

// printf-style diagnostic line, no levels. Goes to standard error unless a sink is set.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Routes log lines (without the trailing newline) to sink; an empty sink restores stderr.
// Tests use it to read what was logged.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace eng
