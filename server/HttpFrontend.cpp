/*
 * Puts the game service behind an HTTP server. The constructor sets limits and routes: a POST to
 * the envelope path goes to GameService::handle(), and errors without a body get a JSON one. After
 * that bind() must succeed before listen(), which serves until stop() is called.
 */
#include "server/HttpFrontend.h"

#include "server/GameService.h"
#include "wire/Envelope.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>

namespace gwserver {

namespace {

void logLine(int msgid, int status, size_t inBytes, size_t outBytes, double ms) {
    std::fprintf(stderr, "gemwall-server: msgid=%d status=%d in=%zu out=%zu ms=%.2f\n", msgid,
                 status, inBytes, outBytes, ms);
}

}  // namespace

HttpFrontend::HttpFrontend(GameService& service, int threads)
    : m_server(std::make_unique<httplib::Server>()) {
    httplib::Server& server = *m_server;
    // The server takes ownership of the pool it gets from this callback.
    server.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    server.set_payload_max_length(wire::Envelope::kMaxRequestBytes);
    server.set_read_timeout(5, 0);
    server.set_write_timeout(5, 0);
    // An idle keep-alive connection holds a worker: let it go soon, so idle peers cannot
    // starve busy ones.
    server.set_keep_alive_timeout(1);
    server.set_keep_alive_max_count(100);
    server.set_tcp_nodelay(true);
    // service is captured by reference and must outlive the server. The handler runs on several
    // pool threads at once.
    server.Post(wire::Envelope::kPath, [&service](const httplib::Request& request,
                                                  httplib::Response& response) {
        auto start = std::chrono::steady_clock::now();
        ServiceReply reply = service.handle(request.body);
        response.status = reply.status;
        response.set_content(reply.body, "application/json");
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        logLine(reply.msgid, reply.status, request.body.size(), reply.body.size(), ms);
    });
    // Runs for error statuses, including those the POST handler has set itself.
    server.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        // The service's own refusals already carry their reason and their log line.
        if (!response.body.empty()) return;
        std::string reason = response.status == 404   ? "no such endpoint"
                             : response.status == 413 ? "body too large"
                             : response.status == 405 ? "method not allowed"
                                                      : "bad request";
        ServiceReply reply = GameService::error(response.status, reason);
        response.set_content(reply.body, "application/json");
        logLine(0, response.status, request.body.size(), reply.body.size(), 0.0);
    });
}

// Defined here, where httplib::Server is a complete type, as destroying the unique_ptr requires.
HttpFrontend::~HttpFrontend() = default;

bool HttpFrontend::bind(const std::string& address, int port, std::string& error) {
    // Port 0 lets the system pick a free port; m_port then holds the real one. Both branches leave
    // -1 on failure.
    if (port == 0) {
        m_port = m_server->bind_to_any_port(address.c_str());
    } else {
        m_port = m_server->bind_to_port(address.c_str(), port) ? port : -1;
    }
    if (m_port <= 0) {
        error = "cannot listen on " + address + ":" + std::to_string(port);
        return false;
    }
    return true;
}

// Blocks the calling thread while the server runs, so stop() has to come from another one.
bool HttpFrontend::listen() {
    return m_server->listen_after_bind();
}

void HttpFrontend::stop() {
    m_server->stop();
}

bool HttpFrontend::isRunning() const {
    return m_server->is_running();
}

}  // namespace gwserver
