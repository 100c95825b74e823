#pragma once

#include "server/GameService.h"
#include "server/GameStore.h"
#include "server/HttpFrontend.h"

#include <memory>
#include <string>
#include <thread>

namespace gwtest {

// A request body as the game sends it, with the build's token unless sign is given.
std::string makeBody(int msgid, const std::string& innerJson, const std::string& uId,
                     const std::string& device, const std::string& sign = "");
// Base64 of text.
std::string b64(const std::string& text);
// The decoded "msgBody" of a reply; "" when it has none.
std::string msgBodyOf(const std::string& replyJson);
// The "userId" of a reply; "" when it has none.
std::string userIdOf(const std::string& replyJson);

// gemwall-server's store, rules and HTTP side in this process, on 127.0.0.1 and a free port.
class LocalGameServer {
public:
    explicit LocalGameServer(const std::string& target, int houseCount = 20);
    ~LocalGameServer();

    bool isRunning() const { return m_running; }
    const std::string& error() const { return m_error; }
    int port() const;
    std::string url() const;
    gwserver::GameService& service() { return *m_service; }

private:
    std::unique_ptr<gwserver::GameStore> m_store;
    std::unique_ptr<gwserver::GameService> m_service;
    std::unique_ptr<gwserver::HttpFrontend> m_frontend;
    std::thread m_thread;
    std::string m_error;
    bool m_running = false;
};

}  // namespace gwtest
