#pragma once

#include <iosfwd>
#include <string>

// --host-log: every call of the host bridge, every advertisement callback and every system
// alert as one JSON line on out, in order, with the game time "t" in seconds. The results of
// the calls that identify the device (getUserUUID, getImei, getImsi) are never written: a
// "digest" (the first 8 hex digits of the value's SHA-256, "" when empty) stands in for them.
class HostLog {
public:
    explicit HostLog(std::ostream& out);
    ~HostLog();
    HostLog(const HostLog&) = delete;
    HostLog& operator=(const HostLog&) = delete;

    // Becomes the observer of the bridge's calls and callbacks; the destructor lets go.
    void attach();
    void detach();
    void alert(const std::string& title, const std::string& message);

    // text as a JSON string, quotes included.
    static std::string quote(const std::string& text);
    // The game time as the "t" field writes it.
    static std::string gameTime();

private:
    std::ostream& m_out;
    bool m_attached = false;
};
