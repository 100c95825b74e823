#pragma once

#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace gwserver {

class GameService;

// The HTTP side of gemwall-server: POST /gameserver/OpenAPI with a raw body of at most 64 KiB
// goes to the service; anything else gets a 4xx {"error":…}. A pool of worker threads, read
// and write time-outs and bounded keep-alive keep one slow or hostile peer from stalling the
// rest. One log line per request: msgid, status, sizes, milliseconds; never a token, device id
// or document.
class HttpFrontend {
public:
    HttpFrontend(GameService& service, int threads);
    ~HttpFrontend();

    // Binds address:port; false with error set when it cannot. port 0 picks a free port.
    bool bind(const std::string& address, int port, std::string& error);
    int port() const { return m_port; }
    // Serves until stop(); returns false when serving failed.
    bool listen();
    // Safe from any thread.
    void stop();
    // True once listen() serves (and until it ends).
    bool isRunning() const;

private:
    std::unique_ptr<httplib::Server> m_server;
    int m_port = 0;
};

}  // namespace gwserver
