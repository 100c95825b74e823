/*
 * Turns the traffic of the host bridge into JSON lines. attach() sets two observers in
 * HostRegistry, one for calls and one for callbacks, while alert() is called directly by the alert
 * service. Each of the three builds its line by hand with gameTime() and quote() and then flushes,
 * so a finished line does not wait in the stream's buffer. The observers hold a pointer to this
 * object, so detach() must run before it goes, which the destructor sees to.
 */
#include "desktop/HostLog.h"

#include "desktop/DesktopHost.h"
#include "engine/core/Director.h"
#include "game/host/HostRegistry.h"

#include <cstdio>
#include <cstring>
#include <ostream>

namespace {

bool identifiesDevice(const char* operation) {
    return std::strcmp(operation, "getUserUUID") == 0 || std::strcmp(operation, "getImei") == 0 ||
           std::strcmp(operation, "getImsi") == 0;
}

// The text is ready JSON: bare for bool and int, quoted for strings. An empty return means there
// is no value, a case the call observer tests for first.
std::string resultText(const HostRegistry::Result& result) {
    if (const bool* value = std::get_if<bool>(&result)) return *value ? "true" : "false";
    if (const int* value = std::get_if<int>(&result)) return std::to_string(*value);
    if (const std::string* value = std::get_if<std::string>(&result)) {
        return HostLog::quote(*value);
    }
    return {};
}

}  // namespace

HostLog::HostLog(std::ostream& out) : m_out(out) {}

HostLog::~HostLog() {
    detach();
}

std::string HostLog::quote(const std::string& text) {
    std::string quoted = "\"";
    // Unsigned, since a UTF-8 byte such as 0xC3 would be negative as a signed char and pass for a
    // control character below 0x20.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '\t':
                quoted += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    quoted += escaped;
                } else {
                    quoted += static_cast<char>(c);
                }
        }
    }
    return quoted + "\"";
}

std::string HostLog::gameTime() {
    // A line logged while there is no director gets the time 0.
    const double seconds =
        eng::Director::hasInstance() ? eng::Director::getInstance()->getElapsedSec() : 0.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    // Whole and short times read as such: 6.000 is 6, 0.500 is 0.5.
    std::string trimmed = text;
    while (trimmed.back() == '0') trimmed.pop_back();
    // The dot stops the loop above, so 10.000 is cut to "10." and then to 10, not to 1.
    if (trimmed.back() == '.') trimmed.pop_back();
    return trimmed;
}

void HostLog::attach() {
    HostRegistry* registry = HostRegistry::getInstance();
    registry->setCallObserver([this](const HostRegistry::Call& call) {
        m_out << "{\"t\":" << gameTime() << ",\"host\":" << quote(call.operation)
              << ",\"method\":" << quote(call.method)
              << ",\"found\":" << (call.found ? "true" : "false");
        if (call.argument) m_out << ",\"args\":[" << *call.argument << "]";
        if (call.failed) m_out << ",\"failed\":true";
        if (identifiesDevice(call.operation)) {
            // A result that is not a string counts as empty text here, so its digest is "".
            const std::string* value = std::get_if<std::string>(&call.result);
            m_out << ",\"digest\":" << quote(DesktopHost::shortDigest(value ? *value : ""));
        } else if (!std::holds_alternative<std::monostate>(call.result)) {
            m_out << ",\"result\":" << resultText(call.result);
        }
        m_out << "}\n";
        m_out.flush();
    });
    registry->setCallbackObserver([this](const HostRegistry::Callback& callback) {
        m_out << "{\"t\":" << gameTime()
              << ",\"callback\":\"GoogleAdsCallback\",\"rewardType\":" << callback.rewardType
              << ",\"succeed\":" << callback.succeed;
        if (!callback.posted.empty()) m_out << ",\"posted\":" << quote(callback.posted);
        if (callback.toast != 0) m_out << ",\"toast\":" << callback.toast;
        if (!callback.ignored.empty()) m_out << ",\"ignored\":" << quote(callback.ignored);
        m_out << "}\n";
        m_out.flush();
    });
    m_attached = true;
}

void HostLog::detach() {
    // Without this test, destroying a log that was not attached would clear observers set by
    // someone else.
    if (!m_attached) return;
    HostRegistry* registry = HostRegistry::getInstance();
    registry->setCallObserver({});
    registry->setCallbackObserver({});
    m_attached = false;
}

void HostLog::alert(const std::string& title, const std::string& message) {
    m_out << "{\"t\":" << gameTime() << ",\"host\":\"alert\",\"title\":" << quote(title)
          << ",\"message\":" << quote(message) << "}\n";
    m_out.flush();
}
