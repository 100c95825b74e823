#pragma once

#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace eng {

class HttpRequest;
class TaskQueue;

// Asynchronous HTTP GET and POST over libcurl. Transfers run on a small pool of worker
// threads; each reply is handed to its request's callback on the main thread, through the task
// queue the client was handed (the main thread's by default), in the frame after the transfer
// ended. Only http and https URLs are fetched. Main thread only, except where noted.
//
// Shutdown: destroyInstance() aborts transfers in flight, joins the workers and drops every
// reply not yet delivered (those callbacks are never called). The queue may be cleared first
// (the Director clears it when it goes): the replies to requests sent before are then dropped
// with a log line.
class HttpClient {
public:
    static constexpr int kMaxWorkerThreads = 4;
    static constexpr size_t kDefaultMaxResponseBytes = 64u * 1024u * 1024u;

    static HttpClient* getInstance();
    static void destroyInstance();

    // Retains request and queues it; the fields are copied now, so later changes to the
    // request do not affect this transfer. A null request is ignored with a log line.
    void send(HttpRequest* request);

    // The queue whose runs deliver the replies; null restores the main thread's. Set it before
    // sending: a delivery already posted stays where it was posted.
    void setTaskQueue(std::shared_ptr<TaskQueue> queue);

    // Seconds to wait for the connection; 0 leaves libcurl's own limit. Default 30.
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const;
    // A transfer fails when no byte arrives for this many seconds; 0 disables. Default 60.
    // Applies to requests sent afterwards.
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const;
    // A reply body (or header block) larger than this fails with an error instead of filling
    // memory. Applies to requests sent afterwards.
    void setMaxResponseBytes(size_t bytes) { m_maxResponseBytes = bytes; }
    size_t getMaxResponseBytes() const { return m_maxResponseBytes; }

    // Blocks until a finished reply waits for delivery or timeoutSec passes; true when one
    // waits. For loops that run a frame only when there is work (tools, tests).
    bool waitForFinishedReply(double timeoutSec);

    // The state the workers share with the client; defined in HttpClient.cpp.
    struct Shared;

private:
    HttpClient();
    ~HttpClient();
    void startWorkerIfNeeded();

    std::shared_ptr<Shared> m_shared;
    std::vector<std::thread> m_workers;
    int m_connectTimeoutSec = 30;
    int m_readTimeoutSec = 60;
    size_t m_maxResponseBytes = kDefaultMaxResponseBytes;
};

}  // namespace eng
