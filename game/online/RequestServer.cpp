/*
 * Holds the single RequestServer and gives its upload and download calls bodies that write one log
 * line and return. No player data is read or changed here, so a caller can't take the return of a
 * call as a sign that anything was delivered.
 */
#include "game/online/RequestServer.h"

#include "engine/base/Log.h"

namespace {
RequestServer* s_server = nullptr;
}

RequestServer* RequestServer::getInstance() {
    if (s_server == nullptr) s_server = new RequestServer();
    return s_server;
}

// Deletes the arena list along with the object. Pointers from earlier getInstance calls are dead
// afterwards; the cleared pointer makes the next call build a new, empty instance.
void RequestServer::destroyInstance() {
    delete s_server;
    s_server = nullptr;
}

void RequestServer::commitUserData(bool flag) {
    eng::log("RequestServer: no game server in this build; player document not uploaded (%d)",
             flag ? 1 : 0);
}

void RequestServer::commitInfiniteScore(int score, int flag) {
    eng::log("RequestServer: no game server in this build; endless score %d (%d) not uploaded",
             score, flag);
}

void RequestServer::getUserData() {
    eng::log("RequestServer: no game server in this build; saved player document not fetched");
}

void RequestServer::getVersionConfig() {
    eng::log("RequestServer: no game server in this build; remote configuration not fetched");
}

void RequestServer::commitPveScore() {
    eng::log("RequestServer: no game server in this build; no scores resent");
}
