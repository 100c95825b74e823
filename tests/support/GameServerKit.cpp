/*
 * Builds request bodies, picks replies apart and runs the whole server inside the test process.
 * LocalGameServer stacks store, service and frontend, each built on the one before, and gives
 * listen() its own thread. When the store or the bind fails, the constructor stops there with the
 * reason in m_error and m_running false.
 */
#include "support/GameServerKit.h"

#include "wire/Envelope.h"
#include "wire/WireBase64.h"

#include <rapidjson/document.h>

#include <chrono>

namespace gwtest {

std::string b64(const std::string& text) {
    return wire::WireBase64::encode(text);
}

std::string makeBody(int msgid, const std::string& innerJson, const std::string& uId,
                     const std::string& device, const std::string& sign) {
    wire::Envelope envelope;
    envelope.androidid = device;
    envelope.uId = uId;
    envelope.msgid = msgid;
    envelope.sign = sign.empty() ? wire::Envelope::defaultSign() : sign;
    envelope.data = b64(innerJson);
    return envelope.toBody();
}

namespace {

// Unparsable JSON, a non-object, an absent member and a non-string value all give "", so callers
// cannot tell them apart.
std::string member(const std::string& json, const char* name) {
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError() || !document.IsObject()) return "";
    auto it = document.FindMember(name);
    if (it == document.MemberEnd() || !it->value.IsString()) return "";
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

}  // namespace

std::string msgBodyOf(const std::string& replyJson) {
    return wire::WireBase64::decode(member(replyJson, "msgBody")).value_or("");
}

std::string userIdOf(const std::string& replyJson) {
    return member(replyJson, "userId");
}

LocalGameServer::LocalGameServer(const std::string& target, int houseCount) {
    m_store = gwserver::GameStore::open(target, houseCount, m_error);
    // Service and frontend stay null here: port() then gives 0, and service() must not be called.
    if (!m_store) return;
    m_service = std::make_unique<gwserver::GameService>(*m_store, wire::Envelope::defaultSign());
    m_frontend = std::make_unique<gwserver::HttpFrontend>(*m_service, 16);
    // Binding before the thread starts lets a failure be reported through m_error.
    if (!m_frontend->bind("127.0.0.1", 0, m_error)) return;
    m_thread = std::thread([this] { m_frontend->listen(); });
    m_running = true;
}

LocalGameServer::~LocalGameServer() {
    // A stop before the serving thread got going would be lost: wait for it first.
    for (int i = 0; m_running && i < 5000 && !m_frontend->isRunning(); ++i) {
        // Up to 5000 sleeps of at least 1 ms, so the wait is bounded at roughly five seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // After a failed bind there is a frontend but no thread, hence two separate checks. The stop
    // comes first because join waits for listen() to return.
    if (m_frontend) m_frontend->stop();
    if (m_thread.joinable()) m_thread.join();
}

int LocalGameServer::port() const {
    return m_frontend ? m_frontend->port() : 0;
}

std::string LocalGameServer::url() const {
    return "http://127.0.0.1:" + std::to_string(port()) + wire::Envelope::kPath;
}

}  // namespace gwtest
