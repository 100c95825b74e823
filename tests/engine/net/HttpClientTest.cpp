/*
 * Runs HttpClient against small HTTP servers on the loopback interface and checks what the
 * response call-back receives. A test builds a request through the fixture, sends it, then steps
 * Director frames on its own thread until the reply has been delivered; the call-back copies what
 * it saw into a Reply, which the test inspects. The cases cover status codes, failures and
 * timeouts, size limits, request snapshots, and shutdown or engine teardown during a transfer.
 * Reference counts are checked along the way: the fixture keeps one reference per request, so a
 * count of 1 means the client has let go.
 */
#include "engine/net/HttpClient.h"

#include "engine/base/Log.h"
#include "engine/base/TaskQueue.h"
#include "engine/core/Director.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/testing/EngineHarness.h"
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>
#include "tests/support/CaseName.h"

namespace {

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;
using eng::testsupport::LoopbackHttpServer;
using eng::testsupport::LoopbackReply;
using eng::testsupport::LoopbackRequest;

// What a callback saw, copied out of the response.
struct Reply {
    int calls = 0;
    bool succeed = false;
    // Starts at -1 because a transfer that got no status delivers 0; the two must stay
    // distinguishable.
    long code = -1;
    std::string body;
    std::string error;
    std::string tag;
    std::string replyHeader;
    bool sameRequest = false;
    bool onMainThread = false;
};

// Owns the requests, the captured log and the frame stepping shared by the tests. Requests are
// released in the destructor, after TearDown has reset the engine, so the pointers remain valid
// during that reset.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken on the thread that runs the test body and the frames, so the call-back can tell
        // whether it was delivered there.
        m_mainThread = std::this_thread::get_id();
        eng::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_log.push_back(line);
        });
    }
    void TearDown() override {
        // The engine goes first, while the sink is still in place: lines logged during the reset
        // still find this fixture, which the sink captures by pointer.
        eng::EngineHarness::resetEngine();
        eng::setLogSink({});
    }

    // Sends a request whose reply is recorded into reply; returns the request, still held by
    // the caller's reference.
    HttpRequest* makeRequest(const std::string& url, Reply& reply, const std::string& tag = "test",
                             HttpRequest::Type type = HttpRequest::Type::GET) {
        // The initial reference belongs to the fixture through m_requests; the caller must not
        // release the returned pointer.
        HttpRequest* request = new HttpRequest();
        request->setUrl(url);
        request->setRequestType(type);
        request->setTag(tag);
        // reply is captured by reference, so it must outlive any frame that may deliver. The
        // request is captured as a plain pointer: the call-back is stored in that same request,
        // and a counted reference would keep it alive forever.
        request->setResponseCallback([this, &reply, request](HttpClient*, HttpResponse* response) {
            ++reply.calls;
            reply.succeed = response->isSucceed();
            reply.code = response->getResponseCode();
            const std::vector<char>& data = response->getResponseData();
            reply.body.assign(data.begin(), data.end());
            reply.error = response->getErrorBuffer();
            reply.tag = response->getHttpRequest()->getTag();
            // The lookup is in lower case while the servers send "X-Reply", so it must work
            // whatever the case of the header name.
            reply.replyHeader = response->getResponseHeaderValue("x-reply");
            reply.sameRequest = response->getHttpRequest() == request;
            reply.onMainThread = std::this_thread::get_id() == m_mainThread;
        });
        m_requests.push_back(request);
        return request;
    }

    // Steps frames until done() holds, at most maxFrames; between frames it blocks until a
    // reply waits for delivery (or a short while passes), so no frame is wasted.
    bool runFramesUntil(const std::function<bool()>& done, int maxFrames = 600) {
        // done() is checked before each frame, so nothing runs once it holds. The default of 600
        // frames, each waiting up to 0.05 s, bounds the waiting at about 30 s, well above the 1 s
        // timeouts set by the tests.
        for (int frame = 0; frame < maxFrames && !done(); ++frame) {
            HttpClient::getInstance()->waitForFinishedReply(0.05);
            eng::Director::getInstance()->mainLoop(1.0f / 60.0f);
        }
        return done();
    }

    bool logged(const std::string& text) {
        // The sink may be called from another thread, so reading takes the same lock as writing.
        std::lock_guard<std::mutex> lock(m_logMutex);
        for (const std::string& line : m_log) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    void releaseRequests() {
        for (HttpRequest* request : m_requests) request->release();
        // Clearing the list makes a second call do nothing instead of releasing twice.
        m_requests.clear();
    }

    ~HttpClientTest() override { releaseRequests(); }

    std::thread::id m_mainThread;
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
    std::vector<HttpRequest*> m_requests;
};

struct StatusCase {
    const char* name;
    int status;
    bool succeed;
    const char* error;
};

void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.name;
}

// Uses WithParamInterface because the fixture already derives from ::testing::Test; TestWithParam
// would bring in a second copy of that base.
class HttpClientStatus : public HttpClientTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(HttpClientStatus, DeliversStatusBodyAndHeadersOnTheMainThread) {
    const StatusCase& c = GetParam();
    LoopbackHttpServer server([&c](const LoopbackRequest&) {
        LoopbackReply reply;
        reply.status = c.status;
        reply.headers = {{"X-Reply", "from server"}};
        // Error replies carry a body too: with 404 or 500 the call-back must get this text along
        // with succeed == false and the error message.
        reply.body = "body of " + std::string(c.name);
        return reply;
    });
    ASSERT_TRUE(server.isListening());
    Reply reply;
    HttpClient::getInstance()->send(makeRequest(server.url("/status"), reply, c.name));
    ASSERT_TRUE(runFramesUntil([&] { return reply.calls > 0; }));
    EXPECT_EQ(reply.calls, 1);
    EXPECT_EQ(reply.succeed, c.succeed);
    EXPECT_EQ(reply.code, c.status);
    EXPECT_EQ(reply.body, "body of " + std::string(c.name));
    EXPECT_EQ(reply.error, c.error);
    EXPECT_EQ(reply.tag, c.name);
    EXPECT_EQ(reply.replyHeader, "from server");
    EXPECT_TRUE(reply.sameRequest);
    EXPECT_TRUE(reply.onMainThread);
    EXPECT_EQ(m_requests.back()->getReferenceCount(), 1) << "the client let go of the request";
}

INSTANTIATE_TEST_SUITE_P(Replies, HttpClientStatus,
                         ::testing::Values(StatusCase{"ok", 200, true, ""},
                                           StatusCase{"created", 201, true, ""},
                                           StatusCase{"missing", 404, false, "HTTP status 404"},
                                           StatusCase{"broken", 500, false, "HTTP status 500"}),
                         eng::testsupport::CaseName());

TEST_F(HttpClientTest, RefusedConnectionFailsAndTheLogHidesTheQuery) {
    // With nothing listening on the port, the connection is refused at once and no timeout is
    // involved.
    int port = LoopbackHttpServer::unusedPort();
    ASSERT_NE(port, 0);
    Reply reply;
    std::string url = "http://127.0.0.1:" + std::to_string(port) + "/api?token=s3cret";
    HttpClient::getInstance()->send(makeRequest(url, reply, "refused"));
    ASSERT_TRUE(runFramesUntil([&] { return reply.calls > 0; }));
    EXPECT_FALSE(reply.succeed);
    // No response arrived, so there is no status to report and the code is 0.
    EXPECT_EQ(reply.code, 0);
    EXPECT_FALSE(reply.error.empty());
    EXPECT_TRUE(reply.body.empty());
    // The logged address ends at "/api": everything from the question mark on is cut, while
    // method, path and tag stay.
    EXPECT_TRUE(
        logged("GET http://127.0.0.1:" + std::to_string(port) + "/api failed, tag = refused"));
    EXPECT_FALSE(logged("s3cret"));
}

// A listening socket that never accepts, its queue filled by a few connections that are left
// hanging: a further connection attempt gets no answer at all.
class UnansweredPort {
public:
    // Port 0 in the zeroed address lets the system choose a port, and getsockname writes the
    // choice back into address for the connects below. On failure m_port stays 0, which the test
    // checks first.
    UnansweredPort() {
        m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listenFd, 0) != 0 ||
            ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        m_port = ntohs(address.sin_port);
        // Four connections are more than a backlog of 0 is meant to hold, so the queue is full
        // before the test connects.
        for (int i = 0; i < 4; ++i) {
            // Non-blocking, because a blocking connect to the full queue would hang the
            // constructor. The result is ignored: a connect still in progress is expected here.
            int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            // Kept open until destruction, since closing them early could free places in the
            // queue.
            m_fillers.push_back(fd);
        }
    }
    ~UnansweredPort() {
        for (int fd : m_fillers) ::close(fd);
        ::close(m_listenFd);
    }
    int port() const { return m_port; }

private:
    int m_listenFd = -1;
    int m_port = 0;
    std::vector<int> m_fillers;
};

TEST_F(HttpClientTest, UnansweredConnectEndsWithConnectTimeout) {
    UnansweredPort unanswered;
    ASSERT_NE(unanswered.port(), 0);
    // Seconds; short enough to expire long before runFramesUntil gives up.
    HttpClient::getInstance()->setTimeoutForConnect(1);
    Reply reply;
    std::string url = "http://127.0.0.1:" + std::to_string(unanswered.port()) + "/";
    HttpClient::getInstance()->send(makeRequest(url, reply));
    ASSERT_TRUE(runFramesUntil([&] { return reply.calls > 0; }));
    EXPECT_FALSE(reply.succeed);
    EXPECT_EQ(reply.code, 0);
    EXPECT_NE(reply.error.find("Timeout was reached"), std::string::npos) << reply.error;
}

TEST_F(HttpClientTest, OnlyHttpUrlsAreFetched) {
    Reply reply;
    // This path exists on a usual Linux system, so a client that did read local files would return
    // a body; the empty body shows that it was not fetched.
    HttpClient::getInstance()->send(makeRequest("file:///etc/hostname", reply));
    ASSERT_TRUE(runFramesUntil([&] { return reply.calls > 0; }));
    EXPECT_FALSE(reply.succeed);
    EXPECT_TRUE(reply.body.empty());
    EXPECT_FALSE(reply.error.empty());
}

TEST_F(HttpClientTest, QuietPeerEndsWithReadTimeout) {
    LoopbackHttpServer server([](const LoopbackRequest&) {
        LoopbackReply reply;
        reply.body = "late";
        // The headers go out and then the server falls silent for 30 s, so the connection succeeds
        // and it is the read timeout of 1 s that must end the transfer.
        reply.stallAfterHeadersSec = 30.0;
        return reply;
    });
    HttpClient::getInstance()->setTimeoutForRead(1);
    Reply reply;
    HttpClient::getInstance()->send(makeRequest(server.url("/slow"), reply));
    ASSERT_TRUE(runFramesUntil([&] { return reply.calls > 0; }));
    EXPECT_FALSE(reply.succeed);
    EXPECT_NE(reply.error.find("too slow"), std::string::npos) << reply.error;
    EXPECT_TRUE(reply.body.empty());
}

TEST_F(HttpClientTest, LargeBodyArrivesWhole) {
    // The odd 7 bytes keep the size from being a multiple of a usual buffer size. The pattern
    // repeats every 251 bytes, a prime, so lost or swapped blocks show: a shift of 16384 bytes
    // moves it by 69. It also contains zero bytes, which must not end the body.
    std::string large(6 * 1024 * 1024 + 7, '\0');
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 131) % 251);
    LoopbackHttpServer server([&large](const LoopbackRequest&) {
        LoopbackReply reply;
        reply.body = large;
        return reply;
    });
    Reply reply;
    HttpClient::getInstance()->send(makeRequest(server.url("/large"), reply));
    ASSERT_TRUE(runFramesUntil([&] { return reply.calls > 0; }));
    EXPECT_TRUE(reply.succeed) << reply.error;
    ASSERT_EQ(reply.body.size(), large.size());
    // Compared as a bool so that a mismatch does not print megabytes of data.
    EXPECT_TRUE(reply.body == large);
}

TEST_F(HttpClientTest, OversizedRepliesFailInsteadOfFillingMemory) {
    struct SizeCase {
        const char* path;
        size_t bodyBytes;
        bool closeDelimited;
        bool succeed;
    };
    // The limit is 1000 bytes and inclusive: 1000 passes and 1001 fails. A body that ends with the
    // connection announces no length, so the limit has to be applied while bytes arrive, as in the
    // 5000-byte case; the 900-byte one shows that a missing length alone is no failure.
    const SizeCase cases[] = {{"/fits", 1000, false, true},
                              {"/declared", 1001, false, false},
                              {"/streamed", 5000, true, false},
                              {"/streamedFits", 900, true, true}};
    LoopbackHttpServer server([&cases](const LoopbackRequest& request) {
        LoopbackReply reply;
        for (const SizeCase& c : cases) {
            if (request.target != c.path) continue;
            reply.body.assign(c.bodyBytes, 'x');
            reply.closeDelimited = c.closeDelimited;
        }
        return reply;
    });
    HttpClient::getInstance()->setMaxResponseBytes(1000);
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.path);
        Reply reply;
        HttpClient::getInstance()->send(makeRequest(server.url(c.path), reply));
        ASSERT_TRUE(runFramesUntil([&] { return reply.calls > 0; }));
        EXPECT_EQ(reply.succeed, c.succeed) << reply.error;
        // A failed reply delivers no partial body, even if some bytes came in below the limit.
        EXPECT_EQ(reply.body.size(), c.succeed ? c.bodyBytes : 0u);
        if (!c.succeed) {
            EXPECT_EQ(reply.error, "reply larger than 1000 bytes");
        }
    }
}

TEST_F(HttpClientTest, PostSendsBodyAndHeaders) {
    LoopbackHttpServer server([](const LoopbackRequest& request) {
        LoopbackReply reply;
        reply.headers = {{"X-Reply", request.header("X-Token")}};
        reply.body = request.method + ":" + request.body;
        return reply;
    });
    // The length is explicit because of the zero byte in the middle: 11 characters of JSON, the
    // zero and "tail" make 16. Without it the string would end after the JSON, and the test could
    // not show that binary data survives.
    const std::string body("{\"msgid\":5}\0tail", 16);
    Reply reply;
    HttpRequest* request =
        makeRequest(server.url("/gameserver/OpenAPI"), reply, "post", HttpRequest::Type::POST);
    // The server sends X-Token back as X-Reply, so one round trip checks headers in both
    // directions.
    request->setHeaders({"Content-Type: application/json", "X-Token: abc"});
    request->setRequestData(body.data(), body.size());
    HttpClient::getInstance()->send(request);
    ASSERT_TRUE(runFramesUntil([&] { return reply.calls > 0; }));
    EXPECT_TRUE(reply.succeed) << reply.error;
    EXPECT_EQ(reply.body, "POST:" + body);
    EXPECT_EQ(reply.replyHeader, "abc");
    std::vector<LoopbackRequest> received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].target, "/gameserver/OpenAPI");
    EXPECT_EQ(received[0].header("Content-Type"), "application/json");
    EXPECT_EQ(received[0].body, body);
    EXPECT_FALSE(logged("msgid")) << "bodies never reach the log";
}

TEST_F(HttpClientTest, ChangesAfterSendDoNotAffectTheTransfer) {
    LoopbackHttpServer server([](const LoopbackRequest& request) {
        LoopbackReply reply;
        reply.body = request.target;
        return reply;
    });
    Reply reply;
    HttpRequest* request = makeRequest(server.url("/first"), reply);
    HttpClient::getInstance()->send(request);
    // Runs right after send(), perhaps before the transfer has begun, so the URL must have been
    // copied by the time send() returns.
    request->setUrl(server.url("/second"));
    ASSERT_TRUE(runFramesUntil([&] { return reply.calls > 0; }));
    EXPECT_EQ(reply.body, "/first");
}

TEST_F(HttpClientTest, ManyRequestsAreAllAnsweredOnce) {
    LoopbackHttpServer server([](const LoopbackRequest& request) {
        LoopbackReply reply;
        reply.body = request.target;
        return reply;
    });
    constexpr int kRequests = 12;
    // Sized up front: each call-back keeps a reference to its element, and growing the vector
    // would move the elements.
    std::vector<Reply> replies(kRequests);
    for (int i = 0; i < kRequests; ++i) {
        // The path is also the tag, and the server echoes the path as the body, so replies[3] must
        // hold "/n3" twice; a reply given to the wrong request would break the match.
        std::string path = "/n" + std::to_string(i);
        HttpClient::getInstance()->send(makeRequest(server.url(path), replies[i], path));
    }
    auto allAnswered = [&] {
        for (const Reply& reply : replies) {
            if (reply.calls == 0) return false;
        }
        return true;
    };
    ASSERT_TRUE(runFramesUntil(allAnswered));
    for (int i = 0; i < kRequests; ++i) {
        EXPECT_EQ(replies[i].calls, 1);
        EXPECT_EQ(replies[i].body, replies[i].tag);
    }
}

TEST_F(HttpClientTest, ShutdownWithATransferInFlightDropsItsCallback) {
    std::promise<void> arrived;
    LoopbackHttpServer server([&arrived](const LoopbackRequest&) {
        arrived.set_value();
        LoopbackReply reply;
        reply.stallAfterHeadersSec = 60.0;
        return reply;
    });
    Reply inFlight;
    Reply after;
    HttpRequest* request = makeRequest(server.url("/hang"), inFlight);
    HttpClient::getInstance()->send(request);
    // Waits until the server has the request, so that the shutdown really meets a running transfer
    // and not one still queued. The two references are the fixture's and the client's.
    ASSERT_EQ(arrived.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(request->getReferenceCount(), 2);

    // The server would stall for 60 s, so the transfer has to be cut off. The count is read right
    // after, which means the reference must be gone when this call returns.
    HttpClient::destroyInstance();
    EXPECT_EQ(request->getReferenceCount(), 1) << "the client released its reference";
    // Frames run after the shutdown to show that no late delivery was left behind.
    for (int frame = 0; frame < 10; ++frame) eng::Director::getInstance()->mainLoop(1.0f / 60.0f);
    EXPECT_EQ(inFlight.calls, 0);

    // A fresh client works as usual afterwards.
    server.stop();
    LoopbackHttpServer again([](const LoopbackRequest&) { return LoopbackReply{}; });
    HttpClient::getInstance()->send(makeRequest(again.url("/after"), after));
    ASSERT_TRUE(runFramesUntil([&] { return after.calls > 0; }));
    EXPECT_TRUE(after.succeed) << after.error;
}

TEST_F(HttpClientTest, DirectorDestroyedMidTransferDropsTheOldReplyOnly) {
    // arrived tells the test that the server holds the request; answer lets the server reply.
    // Between the two the Director is destroyed, which places the teardown in mid-transfer without
    // relying on sleeps.
    std::promise<void> arrived;
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    LoopbackHttpServer server([&arrived, answered](const LoopbackRequest& request) {
        LoopbackReply reply;
        // Only the first path signals and waits: "/next" goes through the same handler, and a
        // second set_value() would throw.
        if (request.target == "/held") {
            arrived.set_value();
            // Bounded, so a test that fails before answering does not block the handler forever.
            answered.wait_for(std::chrono::seconds(10));
        }
        reply.body = request.target;
        return reply;
    });
    Reply old;
    Reply fresh;
    eng::Director::getInstance();  // the engine that runs the main thread's queue
    HttpRequest* request = makeRequest(server.url("/held"), old, "old");
    HttpClient::getInstance()->send(request);
    ASSERT_EQ(arrived.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    eng::Director::destroyInstance();
    answer.set_value();
    // Waits for the old reply to be finished before the new request goes out, so it has had its
    // chance to be delivered wrongly.
    ASSERT_TRUE(HttpClient::getInstance()->waitForFinishedReply(10.0));

    HttpClient::getInstance()->send(makeRequest(server.url("/next"), fresh, "fresh"));
    // The getInstance() call inside creates a new Director, whose frames deliver the fresh reply.
    ASSERT_TRUE(runFramesUntil([&] { return fresh.calls > 0; }));
    EXPECT_EQ(fresh.body, "/next");
    EXPECT_EQ(old.calls, 0);
    EXPECT_TRUE(logged("tag = old, dropped"));
    // Dropping the reply must still release the client's reference to its request.
    EXPECT_EQ(request->getReferenceCount(), 1);
}

// A client handed its own queue delivers when that queue runs, never from the frames.
TEST_F(HttpClientTest, DeliversThroughTheQueueItWasHanded) {
    LoopbackHttpServer server([](const LoopbackRequest&) { return LoopbackReply{}; });
    auto queue = std::make_shared<eng::TaskQueue>();
    HttpClient::getInstance()->setTaskQueue(queue);
    Reply reply;
    HttpClient::getInstance()->send(makeRequest(server.url("/own"), reply));
    // Returns true once the reply is waiting, before it is delivered, so the frames below would
    // deliver it if they ran this queue.
    ASSERT_TRUE(HttpClient::getInstance()->waitForFinishedReply(10.0));
    for (int frame = 0; frame < 5; ++frame) eng::Director::getInstance()->mainLoop(1.0f / 60.0f);
    EXPECT_EQ(reply.calls, 0);
    queue->runAll();
    EXPECT_EQ(reply.calls, 1);
    // The thread that calls runAll() runs the call-back, and here that is the test's own.
    EXPECT_TRUE(reply.onMainThread);
    HttpClient::getInstance()->setTaskQueue(nullptr);
}

TEST_F(HttpClientTest, CallbackMayDestroyTheClient) {
    LoopbackHttpServer server([](const LoopbackRequest&) { return LoopbackReply{}; });
    Reply reply;
    HttpRequest* request = makeRequest(server.url("/x"), reply);
    // Replaces the recording call-back with one that destroys the client while that client's reply
    // is being delivered; the delivery must not depend on the client afterwards.
    request->setResponseCallback([&reply](HttpClient*, HttpResponse*) {
        ++reply.calls;
        HttpClient::destroyInstance();
    });
    HttpClient::getInstance()->send(request);
    // The condition is tested before getInstance(), so no new client is created once the call-back
    // has destroyed the old one.
    for (int frame = 0; frame < 600 && reply.calls == 0; ++frame) {
        HttpClient::getInstance()->waitForFinishedReply(0.05);
        eng::Director::getInstance()->mainLoop(1.0f / 60.0f);
    }
    EXPECT_EQ(reply.calls, 1);
    // The reference taken by send() is released even though the client went away during the
    // call-back.
    EXPECT_EQ(request->getReferenceCount(), 1);
}

}  // namespace
