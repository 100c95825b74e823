// gemwall-server: the reference game server. See docs/server.md.
#include "server/GameService.h"
#include "server/GameStore.h"
#include "server/HttpFrontend.h"
#include "server/ServerOptions.h"

#include <pthread.h>
#include <csignal>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    std::string error;
    auto options = gwserver::ServerOptions::parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "gemwall-server: %s\n%s", error.c_str(),
                     gwserver::ServerOptions::usage());
        return 2;
    }
    if (options->help) {
        std::fputs(gwserver::ServerOptions::usage(), stdout);
        return 0;
    }
    std::optional<std::string> sign = options->readSign(error);
    if (!sign) {
        std::fprintf(stderr, "gemwall-server: %s\n", error.c_str());
        return 2;
    }
    // SIGTERM and SIGINT are taken by one thread that stops the server cleanly; every other
    // thread (the workers start later) inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    auto store = gwserver::GameStore::open(options->db, options->arenaHouse, error);
    if (!store) {
        std::fprintf(stderr, "gemwall-server: %s\n", error.c_str());
        return 1;
    }
    gwserver::GameService service(*store, *sign);
    gwserver::HttpFrontend frontend(service, options->threads);
    if (!frontend.bind(options->bind, options->port, error)) {
        std::fprintf(stderr, "gemwall-server: %s\n", error.c_str());
        return 1;
    }
    std::thread signalWaiter([&frontend, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        std::fprintf(stderr, "gemwall-server: stopping (signal %d)\n", signal);
        frontend.stop();
    });
    std::fprintf(stderr, "gemwall-server: listening on %s:%d\n", options->bind.c_str(),
                 frontend.port());
    bool served = frontend.listen();
    // Wake the waiter when listening ended for another reason.
    pthread_kill(signalWaiter.native_handle(), SIGTERM);
    signalWaiter.join();
    return served ? 0 : 1;
}
