#include "engine/net/HttpClient.h"

#include "engine/base/Log.h"
#include "engine/base/TaskQueue.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

#include <curl/curl.h>
#include <strings.h>  // strncasecmp for header names

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

namespace eng {

namespace {

HttpClient* s_instance = nullptr;

// Everything a worker needs, copied from the request on the main thread so that the worker
// never touches the request (its reference count is not thread-safe).
struct Job {
    HttpRequest* request = nullptr;  // the reference taken by send()
    unsigned epoch = 0;              // the delivery epoch at send time
    std::string url;
    HttpRequest::Type type = HttpRequest::Type::GET;
    std::vector<std::string> headers;
    std::vector<char> body;
    std::string tag;
    long connectTimeoutSec = 0;
    long readTimeoutSec = 0;
    size_t maxResponseBytes = 0;
};

struct Result {
    Job job;
    bool succeed = false;
    long code = 0;
    std::vector<char> header;
    std::vector<char> data;
    std::string error;
};

// The URL for log lines: no user name or password, no query, no fragment; those may carry
// secrets.
std::string describeUrl(const std::string& url) {
    std::string shown = url.substr(0, url.find_first_of("?#"));
    size_t scheme = shown.find("://");
    size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    size_t hostEnd = shown.find('/', hostStart);
    size_t at = shown.rfind('@', hostEnd == std::string::npos ? shown.size() : hostEnd);
    if (at != std::string::npos && at >= hostStart) shown.erase(hostStart, at + 1 - hostStart);
    return shown;
}

const char* methodName(HttpRequest::Type type) {
    return type == HttpRequest::Type::POST ? "POST" : "GET";
}

struct Sink {
    std::vector<char>* bytes;
    size_t maxBytes;
    bool tooLarge = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    Sink* sink = static_cast<Sink*>(user);
    size_t length = size * count;
    if (sink->bytes->size() + length > sink->maxBytes) {
        sink->tooLarge = true;
        return 0;  // makes libcurl end the transfer with a write error
    }
    sink->bytes->insert(sink->bytes->end(), data, data + length);
    return length;
}

size_t writeHeader(char* data, size_t size, size_t count, void* user) {
    Sink* sink = static_cast<Sink*>(user);
    std::vector<char>* header = sink->bytes;
    size_t length = size * count;
    // A new status line starts the headers of another reply (after "100 Continue", say);
    // only the final reply's headers are kept.
    if (length >= 5 && std::char_traits<char>::compare(data, "HTTP/", 5) == 0) header->clear();
    if (header->size() + length > sink->maxBytes) {
        sink->tooLarge = true;
        return 0;
    }
    header->insert(header->end(), data, data + length);
    return length;
}

}  // namespace

struct HttpClient::Shared {
    std::mutex mutex;
    std::condition_variable workAvailable;
    std::condition_variable replyFinished;
    std::deque<Job> queued;
    std::vector<Result> finished;
    std::vector<CURLM*> multis;  // of the workers inside a transfer, for waking them
    int idleWorkers = 0;
    std::atomic<bool> stopping{false};
    HttpClient* owner = nullptr;
    std::shared_ptr<TaskQueue> queue = TaskQueue::mainThread();  // main thread only

    // Main thread only. Replies are delivered by a task the main thread posts to the queue
    // each frame while requests are outstanding; workers never touch the queue. When such a
    // task is destroyed without running (its queue was cleared, as the Director does when it
    // goes), the epoch moves on and replies to requests sent before are dropped: their senders
    // are gone.
    int outstanding = 0;
    unsigned epoch = 0;
    std::weak_ptr<void> pendingDelivery;
};

namespace {

// Runs one transfer on the worker's handles; returns early when the client stops.
void performTransfer(HttpClient::Shared& shared, CURLM* multi, CURL* easy, Result& result) {
    const Job& job = result.job;
    char errorText[CURL_ERROR_SIZE] = "";
    Sink sink{&result.data, job.maxResponseBytes};
    Sink headerSink{&result.header, job.maxResponseBytes};
    curl_slist* headers = nullptr;
    bool hasExpect = false;
    for (const std::string& line : job.headers) {
        headers = curl_slist_append(headers, line.c_str());
        if (line.size() >= 7 && strncasecmp(line.c_str(), "Expect:", 7) == 0) hasExpect = true;
    }
    // Without this, libcurl holds a large POST body back for a second waiting for
    // "100 Continue", which many servers never send.
    if (job.type == HttpRequest::Type::POST && !hasExpect) {
        headers = curl_slist_append(headers, "Expect:");
    }

    curl_easy_reset(easy);
    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, writeHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &headerSink);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(job.maxResponseBytes));
    if (job.connectTimeoutSec > 0) {
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, job.connectTimeoutSec);
    }
    if (job.readTimeoutSec > 0) {
        // Below one byte per second for that long: the peer has gone quiet.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, job.readTimeoutSec);
    }
    if (job.type == HttpRequest::Type::POST) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(job.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, job.body.empty() ? "" : job.body.data());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    CURLcode code = CURLE_OK;
    bool done = false;
    bool aborted = false;
    curl_multi_add_handle(multi, easy);
    while (!done) {
        if (shared.stopping) {
            aborted = true;
            break;
        }
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                code = message->data.result;
                done = true;
            }
        }
        if (!done) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    curl_multi_remove_handle(multi, easy);
    curl_slist_free_all(headers);

    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.code);
    if (aborted) {
        result.error = "aborted: the HTTP client was shut down";
    } else if (sink.tooLarge || headerSink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = "reply larger than " + std::to_string(job.maxResponseBytes) + " bytes";
    } else if (code != CURLE_OK) {
        result.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
    } else if (result.code < 200 || result.code > 299) {
        result.error = "HTTP status " + std::to_string(result.code);
    } else {
        result.succeed = true;
    }
    // A reply with an error status keeps its body for the caller; a broken transfer's partial
    // body is no reply at all.
    if (aborted || code != CURLE_OK) result.data.clear();
}

// Delivers finished replies on the main thread. The shared state is held for the whole call:
// a callback may destroy the client, after which the rest are dropped undelivered.
void deliverFinished(const std::shared_ptr<HttpClient::Shared>& shared) {
    std::vector<Result> results;
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        results.swap(shared->finished);
    }
    for (Result& result : results) {
        HttpRequest* request = result.job.request;
        --shared->outstanding;
        if (shared->stopping) {
            request->release();
            continue;
        }
        if (result.job.epoch != shared->epoch) {
            log("HttpClient: reply to %s %s, tag = %s, dropped: the frame loop it was sent from "
                "has ended",
                methodName(result.job.type), describeUrl(result.job.url).c_str(),
                result.job.tag.c_str());
            request->release();
            continue;
        }
        HttpResponse* response = new HttpResponse(request);
        request->release();
        response->setSucceed(result.succeed);
        response->setResponseCode(result.code);
        response->setResponseData(std::move(result.data));
        response->setResponseHeader(std::move(result.header));
        response->setErrorBuffer(result.error);
        if (!result.succeed) {
            log("HttpClient: %s %s failed, tag = %s: %s", methodName(result.job.type),
                describeUrl(result.job.url).c_str(), result.job.tag.c_str(), result.error.c_str());
        }
        // A copy: the callback may replace the request's callback while it runs.
        HttpRequest::ResponseCallback callback = request->getCallback();
        if (callback) callback(shared->owner, response);
        response->release();
    }
}

// Marks the delivery task; destroyed unrun, it starts a new epoch.
struct DeliveryToken {
    std::weak_ptr<HttpClient::Shared> shared;
    bool ran = false;
    ~DeliveryToken() {
        if (ran) return;
        if (std::shared_ptr<HttpClient::Shared> alive = shared.lock()) ++alive->epoch;
    }
};

void runDelivery(const std::shared_ptr<HttpClient::Shared>& shared);

// Posts the delivery task to the client's queue unless one is waiting there.
void scheduleDelivery(const std::shared_ptr<HttpClient::Shared>& shared) {
    if (!shared->pendingDelivery.expired() || shared->stopping) return;
    auto token = std::make_shared<DeliveryToken>();
    token->shared = shared;
    shared->pendingDelivery = token;
    std::weak_ptr<HttpClient::Shared> weak = shared;
    shared->queue->post([weak, token] {
        token->ran = true;
        if (std::shared_ptr<HttpClient::Shared> alive = weak.lock()) runDelivery(alive);
    });
}

void runDelivery(const std::shared_ptr<HttpClient::Shared>& shared) {
    shared->pendingDelivery.reset();
    deliverFinished(shared);
    if (shared->outstanding > 0) scheduleDelivery(shared);
}

void workerLoop(std::shared_ptr<HttpClient::Shared> shared) {
    CURLM* multi = curl_multi_init();
    CURL* easy = curl_easy_init();
    if (multi == nullptr || easy == nullptr) log("HttpClient: cannot create a libcurl handle");
    std::unique_lock<std::mutex> lock(shared->mutex);
    while (!shared->stopping) {
        if (shared->queued.empty()) {
            ++shared->idleWorkers;
            shared->workAvailable.wait(lock,
                                       [&] { return shared->stopping || !shared->queued.empty(); });
            --shared->idleWorkers;
            continue;
        }
        Result result;
        result.job = std::move(shared->queued.front());
        shared->queued.pop_front();
        if (multi != nullptr && easy != nullptr) {
            shared->multis.push_back(multi);
            lock.unlock();
            performTransfer(*shared, multi, easy, result);
            lock.lock();
            std::erase(shared->multis, multi);
        } else {
            result.error = "no libcurl handle";
        }
        shared->finished.push_back(std::move(result));
        shared->replyFinished.notify_all();
    }
    lock.unlock();
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    if (s_instance == nullptr) {
        static const CURLcode globalInit = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (globalInit != CURLE_OK) {
            log("HttpClient: libcurl failed to start: %s", curl_easy_strerror(globalInit));
        }
        s_instance = new HttpClient();
    }
    return s_instance;
}

void HttpClient::destroyInstance() {
    HttpClient* instance = s_instance;
    s_instance = nullptr;
    delete instance;
}

void HttpClient::setTaskQueue(std::shared_ptr<TaskQueue> queue) {
    m_shared->queue = queue != nullptr ? std::move(queue) : TaskQueue::mainThread();
}

HttpClient::HttpClient() : m_shared(std::make_shared<Shared>()) {
    m_shared->owner = this;
}

HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->stopping = true;
        for (CURLM* multi : m_shared->multis) curl_multi_wakeup(multi);
    }
    m_shared->workAvailable.notify_all();
    for (std::thread& worker : m_workers) worker.join();
    // The workers are gone: what is left is only touched here, on the main thread.
    for (Job& job : m_shared->queued) job.request->release();
    for (Result& result : m_shared->finished) result.job.request->release();
    m_shared->queued.clear();
    m_shared->finished.clear();
}

void HttpClient::send(HttpRequest* request) {
    if (request == nullptr) {
        log("HttpClient: send without a request ignored");
        return;
    }
    request->retain();
    Job job;
    job.request = request;
    job.epoch = m_shared->epoch;
    job.url = request->getUrl();
    job.type = request->getRequestType();
    job.headers = request->getHeaders();
    job.body.assign(request->getRequestData(),
                    request->getRequestData() + request->getRequestDataSize());
    job.tag = request->getTag();
    job.connectTimeoutSec = m_connectTimeoutSec;
    job.readTimeoutSec = m_readTimeoutSec;
    job.maxResponseBytes = m_maxResponseBytes;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->queued.push_back(std::move(job));
    }
    ++m_shared->outstanding;
    scheduleDelivery(m_shared);
    startWorkerIfNeeded();
    m_shared->workAvailable.notify_one();
}

void HttpClient::startWorkerIfNeeded() {
    size_t waiting = 0;
    int idle = 0;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        waiting = m_shared->queued.size();
        idle = m_shared->idleWorkers;
    }
    if (waiting > static_cast<size_t>(idle) &&
        m_workers.size() < static_cast<size_t>(kMaxWorkerThreads)) {
        m_workers.emplace_back(workerLoop, m_shared);
    }
}

void HttpClient::setTimeoutForConnect(int seconds) {
    m_connectTimeoutSec = seconds < 0 ? 0 : seconds;
}

int HttpClient::getTimeoutForConnect() const {
    return m_connectTimeoutSec;
}

void HttpClient::setTimeoutForRead(int seconds) {
    m_readTimeoutSec = seconds < 0 ? 0 : seconds;
}

int HttpClient::getTimeoutForRead() const {
    return m_readTimeoutSec;
}

bool HttpClient::waitForFinishedReply(double timeoutSec) {
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    return m_shared->replyFinished.wait_for(lock, std::chrono::duration<double>(timeoutSec),
                                            [&] { return !m_shared->finished.empty(); });
}

}  // namespace eng
