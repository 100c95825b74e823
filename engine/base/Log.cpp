/*
 * Formats a message into one line and hands it to the installed sink or standard error, with one
 * mutex guarding both the sink and the output.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace eng {

namespace {
std::mutex s_logMutex;
std::function<void(const std::string&)> s_sink;
}  // namespace

void log(const char* format, ...) {
    char stackBuffer[1024];
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(copy, args);
    int needed = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, args);
    va_end(args);
    std::string line;
    if (needed < 0) {
        line = format;
    } else if (static_cast<size_t>(needed) < sizeof stackBuffer) {
        line.assign(stackBuffer, static_cast<size_t>(needed));
    } else {
        // A 1024-character message needs 1025 bytes for the terminator, which the second resize
        // drops.
        line.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(line.data(), line.size(), format, copy);
        line.resize(static_cast<size_t>(needed));
    }
    va_end(copy);
    while (!line.empty() && line.back() == '\n') line.pop_back();

    // The lock stays held during the sink call, so a sink must not call log() or setLogSink().
    std::lock_guard<std::mutex> lock(s_logMutex);
    if (s_sink) {
        s_sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void setLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(s_logMutex);
    s_sink = std::move(sink);
}

}  // namespace eng
