/*
 * Answers HTTP requests from a handler so that client code can be tested against real sockets. One
 * thread accepts, and each connection gets a thread that reads one request, records it, runs the
 * handler, sends the reply and closes. Socket waits also poll the read end of a wake pipe, and
 * stalls wait on m_stopped, so stop() can end both before it joins the threads. m_mutex guards the
 * recorded requests and the connection list; the handler runs outside it, possibly on several
 * threads at once.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>  // O_CLOEXEC
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>  // strcasecmp
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace eng::testsupport {

namespace {

const char* reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        // Keeps the status line complete for other codes: 418 goes out as "418 Status".
        default:
            return "Status";
    }
}

// Cuts blanks at both ends, and a carriage return at the end as well: " 12 \t" becomes "12". Text
// of blanks alone gives an empty string.
std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last + 1 - first);
}

// Returns a bound socket that is not yet listening, which the caller must close, or -1 with port
// unchanged. Port 0 asks the system for a free one, and getsockname then tells which it chose.
int bindLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int reuse = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

std::string LoopbackRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    }
    return {};
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : m_handler(std::move(handler)) {
    // With no pipe the threads could not be woken, so the server stays unopened and isListening()
    // is false.
    if (::pipe2(m_wakePipe, O_CLOEXEC) != 0) return;
    m_listenFd = bindLoopback(m_port);
    if (m_listenFd >= 0 && ::listen(m_listenFd, 16) != 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
    }
    // Started last, because the loop reads m_listenFd and m_wakePipe without a lock and both must
    // be settled by then.
    if (m_listenFd >= 0) m_acceptThread = std::thread(&LoopbackHttpServer::acceptLoop, this);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // The threads poll the wake pipe until they are joined, so its ends may be closed only after
    // this.
    stop();
    for (int fd : m_wakePipe) {
        if (fd >= 0) ::close(fd);
    }
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LoopbackHttpServer::stop() {
    // The first call does the work; a later one returns at once, even while the first is still
    // joining.
    if (m_stopping.exchange(true)) return;
    {
        // The flag is already set, and notifying under the mutex closes the gap in a stall between
        // testing the flag and going to sleep: that thread either sees the flag or gets the
        // notification.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped.notify_all();
    }
    // Never read: every poll on it sees it readable from now on.
    if (m_wakePipe[1] >= 0) {
        char byte = 1;
        ssize_t written = ::write(m_wakePipe[1], &byte, 1);
        (void)written;
    }
    // Once the accept thread has ended nothing adds to m_connections, so the swap below takes the
    // final list.
    if (m_acceptThread.joinable()) m_acceptThread.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        connections.swap(m_connections);
    }
    // Joined without the lock, since a connection thread may still need m_mutex to record its
    // request; holding it here would deadlock.
    for (std::thread& connection : connections) connection.join();
    if (m_listenFd >= 0) ::close(m_listenFd);
    m_listenFd = -1;
}

std::vector<LoopbackRequest> LoopbackHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

int LoopbackHttpServer::unusedPort() {
    int port = 0;
    int fd = bindLoopback(port);
    if (fd < 0) return 0;
    ::close(fd);
    return port;
}

void LoopbackHttpServer::acceptLoop() {
    while (!m_stopping) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // Tested before the listening socket, so a stop wins over connections still waiting.
        if (fds[1].revents != 0) break;
        if ((fds[0].revents & POLLIN) == 0) continue;
        int connectionFd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connectionFd < 0) continue;
        std::lock_guard<std::mutex> lock(m_mutex);
        // A finished thread stays in the list until stop() joins it. The new thread may have to
        // wait for this lock before it can record its request.
        m_connections.emplace_back(&LoopbackHttpServer::serve, this, connectionFd);
    }
}

// Gathers bytes until the blank line, parses the headers once, then goes on until the body is
// complete. Each pass first tries what has already arrived and waits for more only if that is not
// enough.
bool LoopbackHttpServer::readRequest(int connectionFd, LoopbackRequest& request) {
    std::string received;
    size_t headerEnd = std::string::npos;
    size_t bodyLength = 0;
    bool continueSent = false;
    char buffer[64 * 1024];
    while (true) {
        if (headerEnd == std::string::npos) {
            headerEnd = received.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                size_t lineEnd = received.find("\r\n");
                std::string requestLine = received.substr(0, lineEnd);
                size_t space = requestLine.find(' ');
                size_t secondSpace = requestLine.find(' ', space + 1);
                request.method = requestLine.substr(0, space);
                // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 10 -
                // 3 - 1 = 6 characters from index 4.
                request.target = requestLine.substr(space + 1, secondSpace - space - 1);
                size_t start = lineEnd + 2;
                // The last header line ends at headerEnd itself, which moves start past it and
                // ends the loop. With no headers at all, start is already past it.
                while (start < headerEnd) {
                    size_t end = received.find("\r\n", start);
                    std::string line = received.substr(start, end - start);
                    start = end + 2;
                    size_t colon = line.find(':');
                    if (colon == std::string::npos) continue;
                    request.headers.emplace_back(line.substr(0, colon),
                                                 trim(line.substr(colon + 1)));
                }
                // An absent header reads as "" and converts to 0, so such a request is complete at
                // the blank line.
                bodyLength = std::strtoul(request.header("Content-Length").c_str(), nullptr, 10);
            }
        }
        if (headerEnd != std::string::npos) {
            // A client that sends this header may hold its body back until it sees the interim
            // reply. The flag keeps later passes from sending it again.
            if (!continueSent &&
                strcasecmp(request.header("Expect").c_str(), "100-continue") == 0) {
                continueSent = true;
                if (!sendAll(connectionFd, "HTTP/1.1 100 Continue\r\n\r\n")) return false;
            }
            // The 4 is the blank line's "\r\n\r\n": with headerEnd at 40 and a body of 10, 54
            // bytes are needed. Bytes beyond that are ignored.
            if (received.size() >= headerEnd + 4 + bodyLength) {
                request.body = received.substr(headerEnd + 4, bodyLength);
                return true;
            }
        }
        pollfd fds[2] = {{connectionFd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents != 0) return false;
        ssize_t got = ::recv(connectionFd, buffer, sizeof buffer, 0);
        // 0 means the peer closed its side and a negative value is an error; either way the
        // partial request is dropped unrecorded.
        if (got <= 0) return false;
        received.append(buffer, static_cast<size_t>(got));
    }
}

bool LoopbackHttpServer::sendAll(int connectionFd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        pollfd fds[2] = {{connectionFd, POLLOUT, 0}, {m_wakePipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents != 0) return false;
        // send may take only part of the bytes, so the loop continues from the count so far.
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the test program.
        ssize_t done = ::send(connectionFd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (done <= 0) return false;
        sent += static_cast<size_t>(done);
    }
    return true;
}

void LoopbackHttpServer::serve(int connectionFd) {
    LoopbackRequest request;
    if (readRequest(connectionFd, request)) {
        {
            // Recorded before the handler runs, so a test that has its reply also finds the
            // request in requests().
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(request);
        }
        LoopbackReply reply = m_handler(request);
        std::string head =
            "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
        for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
        if (!reply.closeDelimited) {
            head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        }
        head += "Connection: close\r\n\r\n";
        if (reply.stallAfterHeadersSec > 0.0) {
            if (sendAll(connectionFd, head)) {
                std::unique_lock<std::mutex> lock(m_mutex);
                // The wait releases the mutex, so other connections carry on during a stall. It
                // ends at the timeout or when m_stopping is set.
                m_stopped.wait_for(lock, std::chrono::duration<double>(reply.stallAfterHeadersSec),
                                   [this] { return m_stopping.load(); });
                lock.unlock();
                // A stall cut short by stop() sends no body, so the client sees the connection
                // close after the headers.
                if (!m_stopping) sendAll(connectionFd, reply.body);
            }
        } else {
            sendAll(connectionFd, head + reply.body);
        }
    }
    ::shutdown(connectionFd, SHUT_RDWR);
    ::close(connectionFd);
}

}  // namespace eng::testsupport
