// Load on gemwall-server over loopback: concurrent clients send every kind of message, bounded
// in requests and seconds. Reported per store: requests/s, p50 and p99 latency, errors, the
// ratio to the same load on a fixed-reply server with no store, and whether every acknowledged
// write read back afterwards ("lost" must be 0).
#include "support/GameServerKit.h"
#include "support/PgCluster.h"
#include "wire/Envelope.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

using gwtest::b64;
using gwtest::makeBody;
using gwtest::msgBodyOf;
using gwtest::userIdOf;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 8;
// Shared by all clients, not a quota for each. A load ends at this count or at the time limit,
// whichever comes first.
constexpr int kMaxRequests = 6000;
constexpr double kMaxSeconds = 8.0;

struct LoadResult {
    double requestsPerSec = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    int errors = 0;
    int lost = 0;
};

// Each load thread works on one Client and is the only writer of its acknowledged values. The main
// thread reads them after the join, so they need no lock.
struct Client {
    std::string device;
    std::string id;
    std::string stage;
    // The step number of the last acknowledged write; -1 means none was acknowledged, and the
    // read-back check is then skipped.
    int64_t ackedGold = -1;
    int64_t ackedScore = -1;
};

// One message of the mix for step n of a client.
std::string nextBody(const Client& c, int64_t n) {
    // Base64 lets one JSON document sit inside another's string without escaping its quotes.
    const std::string self = b64("{\"headId\":13,\"name\":\"" + c.device + "\"}");
    // The kinds repeat every nine steps. A client counts from 1, so it begins with case 1 and
    // first reaches case 0 at step 9. The load loop relies on these numbers: 1 and 2 are the
    // writes it checks later, and 7 may be refused.
    switch (n % 9) {
        case 0:
            return makeBody(9, "{\"UserId\":\"" + c.id + "\"}", c.id, c.device);
        case 1:
            return makeBody(4,
                            "{\"CustomData\":\"" +
                                b64("{\"name\":\"x\",\"gold\":" + std::to_string(n) + "}") + "\"}",
                            c.id, c.device);
        case 2:
            // Scores on the client's own stage rise with each round (2, 11, 20), so the last
            // acknowledged one is also its highest. Other clients write to other stages, which
            // keeps the later check independent of them.
            return makeBody(5,
                            "{\"stageId\":\"" + c.stage + "\",\"score\":" + std::to_string(n) +
                                ",\"selfData\":\"" + self + "\"}",
                            c.id, c.device);
        case 3:
            return makeBody(6, "{\"stageId\":\"" + c.stage + "\"}", c.id, c.device);
        case 4:
            return makeBody(5,
                            "{\"stageId\":\"score_default\",\"score\":" + std::to_string(n) +
                                ",\"selfData\":\"" + b64("{\"name\":\"x\"}") + "\"}",
                            c.id, c.device);
        case 5:
            return makeBody(6, "{\"stageId\":\"score_default\"}", c.id, c.device);
        case 6:
            return makeBody(8, "{\"userId\":\"" + c.id + "\"}", c.id, c.device);
        case 7:
            return makeBody(7,
                            "{\"userId\":\"" + c.id +
                                "\",\"enemyUserId\":\"2000001\",\"InfoData\":\"" +
                                b64("{\"name\":\"x\",\"level\":3,\"headId\":13,\"fairy1\":100001,"
                                    "\"fairyLv1\":1,"
                                    "\"fairy2\":0,\"fairyLv2\":0,\"fairy3\":0,\"fairyLv3\":0,"
                                    "\"fairy4\":0,\"fairyLv4\":0}") +
                                "\"}",
                            c.id, c.device);
        default:
            return makeBody(10, "{}", c.id, c.device);
    }
}

// Runs the same client mix against any server on the port. With a null service the clients keep a
// fixed id and nothing is read back, which suits the fixed-reply baseline. With a service, ids are
// obtained before the clock starts and the writes are checked after it stops.
LoadResult runLoad(int port, gwserver::GameService* service) {
    std::vector<Client> clients(kClients);
    for (int i = 0; i < kClients; ++i) {
        clients[size_t(i)].device = "load-device-" + std::to_string(i);
        clients[size_t(i)].stage = std::to_string(i + 1);
        clients[size_t(i)].id = "1000001";
        if (service != nullptr) {
            // Calls the service directly, without HTTP, and takes the client's id from the reply,
            // so later messages carry the id the server gave to this device.
            clients[size_t(i)].id =
                userIdOf(service
                             ->handle(makeBody(9, "{\"UserId\":\"1000001\"}", "1000001",
                                               clients[size_t(i)].device))
                             .body);
        }
    }
    std::atomic<int> issued{0};
    std::atomic<int> errors{0};
    std::mutex mutex;
    std::vector<double> latencies;
    latencies.reserve(kMaxRequests);
    auto start = Clock::now();
    auto deadline = start + std::chrono::duration<double>(kMaxSeconds);
    std::vector<std::thread> threads;
    for (Client& c : clients) {
        // c refers to an element of clients, so the vector must not grow or move while the threads
        // run.
        threads.emplace_back([&, port] {
            httplib::Client http("127.0.0.1", port);
            http.set_keep_alive(true);
            http.set_tcp_nodelay(true);
            // Latencies are collected per thread and merged once at the end, so clients do not
            // wait for each other's lock between requests.
            std::vector<double> mine;
            // The shared counter hands out exactly 6000 turns, however they fall among the
            // clients. The deadline is checked between requests, so one already sent may finish
            // after it.
            for (int64_t n = 1; issued++ < kMaxRequests && Clock::now() < deadline; ++n) {
                std::string body = nextBody(c, n);
                auto sent = Clock::now();
                auto reply =
                    http.Post(wire::Envelope::kPath, body, "application/x-www-form-urlencoded");
                // Recorded before the reply is judged, so failed requests also count in the
                // latencies and in requests per second.
                mine.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                // A win over the leader is refused once the client is the leader itself.
                bool ok = reply && (reply->status == 200 || (n % 9 == 7 && reply->status == 400));
                // No reply at all counts as an error too. The loop still moves on to the next
                // step, so one failure does not stop a client.
                if (!ok) {
                    ++errors;
                    continue;
                }
                // Noted after a good reply, so a write that failed or went unanswered is not
                // expected in the store later.
                if (n % 9 == 1) c.ackedGold = n;
                if (n % 9 == 2) c.ackedScore = n;
            }
            std::lock_guard<std::mutex> lock(mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    }
    for (auto& t : threads) t.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    LoadResult result;
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        result.requestsPerSec = double(latencies.size()) / seconds;
        // With 6000 sorted samples these are the elements at index 3000 and 5940.
        result.p50Ms = latencies[latencies.size() / 2];
        result.p99Ms = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    }
    result.errors = errors;
    // Runs after the join, when no client is writing any more. Each client can add at most two
    // losses, one for its gold and one for its score, so eight clients give at most 16.
    if (service != nullptr) {
        for (const Client& c : clients) {
            std::string document = msgBodyOf(
                service->handle(makeBody(9, "{\"UserId\":\"" + c.id + "\"}", c.id, c.device)).body);
            // Looks for the exact Base64 text that nextBody sent, so the JSON built here must stay
            // identical to its case 1, spacing included.
            if (c.ackedGold >= 0 &&
                document.find(b64("{\"name\":\"x\",\"gold\":" + std::to_string(c.ackedGold) +
                                  "}")) == std::string::npos) {
                ++result.lost;
            }
            std::string ranking = msgBodyOf(
                service->handle(makeBody(6, "{\"stageId\":\"" + c.stage + "\"}", c.id, c.device))
                    .body);
            if (c.ackedScore >= 0 &&
                ranking.find("\"rankparam\":" + std::to_string(c.ackedScore)) ==
                    std::string::npos) {
                ++result.lost;
            }
        }
    }
    return result;
}

// Set by the fixed-reply benchmark and read by report(). That benchmark must run first; if it is
// filtered out, this stays 0 and the "vs_fixed" counter is omitted.
double s_fixedRequestsPerSec = 0;

void report(benchmark::State& state, const LoadResult& r) {
    state.counters["requests_per_s"] = r.requestsPerSec;
    state.counters["p50_ms"] = r.p50Ms;
    state.counters["p99_ms"] = r.p99Ms;
    state.counters["errors"] = r.errors;
    state.counters["lost"] = r.lost;
    if (s_fixedRequestsPerSec > 0)
        state.counters["vs_fixed"] = r.requestsPerSec / s_fixedRequestsPerSec;
}

// The baseline: the same load on an HTTP server that answers a fixed reply and keeps nothing.
void BM_FixedReplyServer(benchmark::State& state) {
    httplib::Server server;
    // A kept-alive connection occupies a pool thread, so 16 threads leave room for the eight
    // clients. The server takes ownership of the pool.
    server.new_task_queue = [] { return new httplib::ThreadPool(16); };
    server.set_tcp_nodelay(true);
    server.Post(wire::Envelope::kPath, [](const httplib::Request&, httplib::Response& response) {
        response.set_content("{\"userId\":\"2000001\",\"msgBody\":\"e30=\"}", "application/json");
    });
    // Binding happens before the listening thread starts, so the port is already known when the
    // load begins.
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
    LoadResult result;
    for (auto _ : state) result = runLoad(port, nullptr);
    // Makes listen_after_bind() return; without it the join below would wait forever.
    server.stop();
    thread.join();
    // Stored before report() is called, so this benchmark shows a "vs_fixed" of 1 for itself.
    s_fixedRequestsPerSec = result.requestsPerSec;
    report(state, result);
}

void runOnStore(benchmark::State& state, const std::string& target) {
    gwtest::LocalGameServer server(target, 20);
    if (!server.isRunning()) {
        state.SkipWithError(("server did not start: " + server.error()).c_str());
        return;
    }
    LoadResult result;
    // The load reaches the server through its port, while ids and read-back go straight to the
    // same service object.
    for (auto _ : state) result = runLoad(server.port(), &server.service());
    report(state, result);
}

void BM_GameServerSqlite(benchmark::State& state) {
    // The process id keeps two runs at the same time from sharing a folder.
    std::string dir =
        std::filesystem::temp_directory_path() / ("gw-load-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    runOnStore(state, dir + "/s.db");
    // The server is local to runOnStore() and is gone by now, so the folder is removed after its
    // user has shut down.
    std::filesystem::remove_all(dir);
}

void BM_GameServerPostgres(benchmark::State& state) {
    gwtest::PgCluster cluster;
    if (!cluster.isRunning()) {
        state.SkipWithError(("PostgreSQL skipped: " + cluster.why()).c_str());
        return;
    }
    // The cluster is declared in this function and so outlives the server that runOnStore()
    // creates on its database.
    runOnStore(state, cluster.createDatabase("load"));
}

}  // namespace

// runLoad() sets its own limits, so a single iteration is enough; more would repeat a load of up
// to eight seconds and keep just the last result. Real time is used because the work happens on
// other threads, while this one mostly waits. Registering this benchmark first gives the two below
// their ratio.
BENCHMARK(BM_FixedReplyServer)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameServerSqlite)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameServerPostgres)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
