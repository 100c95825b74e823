/*
 * Runs the server binary as a child process, kills it while several clients are writing, and
 * checks that no acknowledged write is lost. Each round starts the server on the same store, waits
 * until it answers and compares each device's download with its record. Then one thread per device
 * writes until the kill. The Device records carry the acknowledged values across rounds; the last
 * round only checks and stops the server with SIGTERM. Finally a server inside the test process
 * opens the store and its ranking is compared with the records.
 */
#include "StoreFixture.h"

#include "support/CaseName.h"
#include "wire/Envelope.h"
#include "wire/WireBase64.h"

#include <httplib.h>
#include <rapidjson/document.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>

using gwtest::b64;
using gwtest::makeBody;
using gwtest::msgBodyOf;
using gwtest::userIdOf;

namespace {

// Binding to port 0 lets the kernel choose a free port, and getsockname reads which one. The
// socket is closed again because the server process has to bind the port itself.
int freePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// gemwall-server as its own process, so it can be killed without warning.
pid_t startServer(const std::string& target, int port) {
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        std::string portText = std::to_string(port);
        // execl returns only on failure. _exit then ends the child without running the exit
        // handlers or flushing the buffers it copied from the test process.
        execl(GEMWALL_SERVER_BINARY, "gemwall-server", "--port", portText.c_str(), "--db",
              target.c_str(), "--arena-house", "3", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Bounded: the server answers within 10 s or the case fails.
bool waitUntilServing(httplib::Client& client) {
    for (int i = 0; i < 200; ++i) {
        // Any response counts, an error status too: the result is false only when no response
        // arrived.
        if (auto reply = client.Get("/")) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// -1 means that nothing has been acknowledged yet, and id stays empty until the first download.
struct Device {
    std::string name;
    std::string id;
    int64_t ackedGold = -1;   // the last document the server acknowledged
    int64_t ackedScore = -1;  // the best score it acknowledged
};

// Unwraps layer by layer: the list, the JSON text in userData, the Base64 in CustomData, then the
// document. A device without a document gets no array and so -1, which equals the initial
// ackedGold and lets the first round pass.
int64_t goldOf(const std::string& downloadBody) {
    rapidjson::Document list;
    std::string text = msgBodyOf(downloadBody);
    list.Parse(text.c_str());
    if (!list.IsArray() || list.Empty()) return -1;
    rapidjson::Document wrapper;
    wrapper.Parse(list[0]["userData"].GetString());
    std::string document = wire::WireBase64::decode(wrapper["CustomData"].GetString()).value_or("");
    rapidjson::Document parsed;
    parsed.Parse(document.c_str());
    return parsed.IsObject() && parsed.HasMember("gold") ? parsed["gold"].GetInt64() : -1;
}

TEST_P(StoreFixture, AServerKilledMidRunLosesNoAcknowledgedWrite) {
    ASSERT_FALSE(m_target.empty());
    // The fixed seed repeats the same kill thresholds in each run, though the thread timing still
    // varies.
    std::mt19937 random(20261225);
    std::vector<Device> devices(4);
    for (size_t i = 0; i < devices.size(); ++i)
        devices[i].name = "kill-device-" + std::to_string(i);
    const int rounds = 3;
    // With rounds at 3 this makes four passes: 0 to 2 end in a kill, and 3 checks what the last
    // kill left.
    for (int round = 0; round <= rounds; ++round) {
        int port = freePort();
        pid_t pid = startServer(m_target, port);
        ASSERT_GT(pid, 0);
        httplib::Client probe("127.0.0.1", port);
        ASSERT_TRUE(waitUntilServing(probe)) << "server did not come up";
        for (Device& device : devices) {
            auto reply = probe.Post(wire::Envelope::kPath,
                                    makeBody(9, "{\"UserId\":\"1000001\"}", "1000001", device.name),
                                    "text/plain");
            ASSERT_TRUE(reply);
            ASSERT_EQ(reply->status, 200);
            if (device.id.empty()) device.id = userIdOf(reply->body);
            ASSERT_EQ(userIdOf(reply->body), device.id);
            // Everything acknowledged before the last kill reads back.
            EXPECT_GE(goldOf(reply->body), device.ackedGold) << device.name << " round " << round;
            auto ranking = probe.Post(wire::Envelope::kPath,
                                      makeBody(6, "{\"stageId\":\"9\"}", device.id, device.name),
                                      "text/plain");
            ASSERT_TRUE(ranking);
            // Only shows that the ranking is not empty; the score of each device is compared after
            // the loop.
            if (device.ackedScore >= 0) {
                EXPECT_NE(msgBodyOf(ranking->body).find("\"rankparam\":"), std::string::npos);
            }
        }
        if (round == rounds) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
            // On SIGTERM the server must exit by itself with status 0, unlike the killed rounds,
            // where WIFSIGNALED must hold.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            break;
        }
        // Kill after a seeded number of acknowledged writes, while writers are busy.
        const int killAfter = 20 + int(random() % 60);
        std::atomic<int> acked{0};
        std::atomic<bool> killed{false};
        std::mutex mutex;
        std::vector<std::thread> writers;
        for (Device& device : devices) {
            writers.emplace_back([&, port] {
                httplib::Client client("127.0.0.1", port);
                // The timeouts keep a writer from hanging on a dead server, so that the joins
                // below finish.
                client.set_connection_timeout(2, 0);
                client.set_read_timeout(5, 0);
                // Even numbers are sent as gold and odd ones as scores: from -1 the first is
                // upload 0, and after an acknowledged gold of 4 the next is score 5.
                for (int64_t n = device.ackedGold + 1; !killed; ++n) {
                    bool upload = n % 2 == 0;
                    std::string inner =
                        upload
                            ? "{\"CustomData\":\"" +
                                  b64("{\"name\":\"k\",\"gold\":" + std::to_string(n) + "}") + "\"}"
                            : "{\"stageId\":\"9\",\"score\":" + std::to_string(n) +
                                  ",\"selfData\":\"" +
                                  b64("{\"headId\":13,\"name\":\"" + device.name + "\"}") + "\"}";
                    auto reply = client.Post(
                        wire::Envelope::kPath,
                        makeBody(upload ? 4 : 5, inner, device.id, device.name), "text/plain");
                    // Without a 200 the write may or may not be stored, so the record stays as it
                    // is.
                    if (!reply || reply->status != 200) continue;
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        (upload ? device.ackedGold : device.ackedScore) = n;
                    }
                    // The atomic increment gives each count to one thread, so the signal is sent
                    // once. Replies already on their way can still be counted, which is why acked
                    // may end above killAfter.
                    if (++acked == killAfter) {
                        kill(pid, SIGKILL);
                        killed = true;
                    }
                }
            });
        }
        for (auto& writer : writers) writer.join();
        EXPECT_GE(acked.load(), killAfter);
        int status = 0;
        // Reaps the child, so the old process is gone before the next round opens the same store.
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
    }
    // The best acknowledged score of every device is in the store's ranking.
    gwtest::LocalGameServer server(m_target, 3);
    ASSERT_TRUE(server.isRunning()) << server.error();
    std::string ranking = msgBodyOf(
        server.service().handle(makeBody(6, "{\"stageId\":\"9\"}", "1000001", "reader")).body);
    for (const Device& device : devices) {
        if (device.ackedScore < 0) continue;
        // Ranking entries carry no id, so a device is found by its card, whose name is unique to
        // it.
        std::string entry = b64("{\"headId\":13,\"name\":\"" + device.name + "\"}");
        rapidjson::Document list;
        list.Parse(ranking.c_str());
        ASSERT_TRUE(list.IsArray());
        int64_t kept = -1;
        for (const auto& e : list.GetArray()) {
            if (entry == e["infoData"].GetString()) kept = e["rankparam"].GetInt64();
        }
        EXPECT_GE(kept, device.ackedScore) << device.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreFixture, ::testing::Values("sqlite", "postgresql"),
                         eng::testsupport::CaseName());

}  // namespace
