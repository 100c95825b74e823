#include "game/online/RequestServer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"

namespace {
RequestServer* s_server = nullptr;
}

RequestServer* RequestServer::getInstance() {
    if (s_server == nullptr) s_server = new RequestServer();
    return s_server;
}

void RequestServer::destroyInstance() {
    delete s_server;
    s_server = nullptr;
}

void RequestServer::commitUserData(bool flag) {
    getInstance()->noteRequest("commitUserData");
    eng::log("RequestServer: no game server in this build; player document not uploaded (%d)",
             flag ? 1 : 0);
}

void RequestServer::getUserData() {
    getInstance()->noteRequest("getUserData");
    eng::log("RequestServer: no game server in this build; saved player document not fetched");
}

void RequestServer::getVersionConfig() {
    getInstance()->noteRequest("getVersionConfig");
    eng::log("RequestServer: no game server in this build; remote configuration not fetched");
}

void RequestServer::commitPveScore() {
    getInstance()->noteRequest("commitPveScore");
    eng::log("RequestServer: no game server in this build; no scores resent");
}

void RequestServer::postLater(const std::string& name) {
    eng::Director::getInstance()->getTaskQueue()->post(
        [name] { eng::NotificationCenter::getInstance()->postNotification(name); });
}

void RequestServer::getArenaData(const std::string& uId) {
    getInstance()->noteRequest("getArenaData");
    eng::log("RequestServer: no game server in this build; arena list for %zu-character id failed",
             uId.size());
    postLater("NOTIFI_CONNECT_ARENA_FAILED");
}

void RequestServer::getInfiniteScoreRank() {
    getInstance()->noteRequest("getInfiniteScoreRank");
    eng::log("RequestServer: no game server in this build; endless ranking not fetched");
    postLater("NOTIFI_CONNECT_DARKCAVE_FINISH");
}

void RequestServer::getCopyData(int copyId, bool isMineral) {
    getInstance()->noteRequest("getCopyData");
    eng::log("RequestServer: no game server in this build; ranking of stage %d (mineral %d) failed",
             copyId, isMineral ? 1 : 0);
    postLater("NOTIFI_CONNECT_COPY_RANK_FAILED");
}
