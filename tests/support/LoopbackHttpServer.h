#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace eng::testsupport {

// One request as the server received it.
struct LoopbackRequest {
    std::string method;
    std::string target;  // path and query, as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The value of the first header named name (case-insensitive); empty when absent.
    std::string header(const std::string& name) const;
};

// What the server answers. Content-Length (unless closeDelimited) and "Connection: close"
// are added.
struct LoopbackReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // No Content-Length: the body ends where the server closes the connection.
    bool closeDelimited = false;
    // When above 0: the status line and headers go out at once, then nothing for this long
    // (or until the server stops), then the body. Simulates a peer that goes quiet.
    double stallAfterHeadersSec = 0.0;
};

// A small HTTP/1.1 server on 127.0.0.1 and a free port, one thread per connection, for tests
// of the HTTP client. Every request is answered by the handler (on a server thread) and then
// the connection is closed.
class LoopbackHttpServer {
public:
    using Handler = std::function<LoopbackReply(const LoopbackRequest&)>;

    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool isListening() const { return m_listenFd >= 0; }
    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string url(const std::string& path) const;
    // Ends stalls at once, closes every connection and joins the threads. Idempotent.
    void stop();
    // The requests received so far, in arrival order.
    std::vector<LoopbackRequest> requests() const;

    // A local port on which nothing listens (bound once, then released).
    static int unusedPort();

private:
    void acceptLoop();
    void serve(int connectionFd);
    // Reads one request; false when the peer closed or the server stops first.
    bool readRequest(int connectionFd, LoopbackRequest& request);
    bool sendAll(int connectionFd, const std::string& bytes);

    Handler m_handler;
    int m_listenFd = -1;
    int m_port = 0;
    int m_wakePipe[2] = {-1, -1};
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptThread;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    std::vector<std::thread> m_connections;
    std::vector<LoopbackRequest> m_requests;
};

}  // namespace eng::testsupport
