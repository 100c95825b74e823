#include "game/online/RequestServer.h"

#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "game/host/C_To_Java.h"
#include "game/online/JsonReadAndWrite.h"
#include "game/online/VersionConfig.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"
#include "wire/Envelope.h"
#include "wire/WireBase64.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdlib>  // getenv: the access token may be overridden from the environment

namespace {

RequestServer* s_server = nullptr;
std::string s_serverUrl = RequestServer::kDefaultServerUrl;

constexpr int kSwitchUserData = 0;
constexpr int kSwitchArena = 1;
constexpr int kSwitchEndless = 2;
constexpr int kSwitchStage = 3;
constexpr const char* kEndlessStageId = "score_default";

std::string scoreFlagKey(int scoreId) {
    return "pveScoreCommitSucced" + std::to_string(scoreId);
}

// The access token: GEMWALL_SERVER_SIGN when it is well formed, else the build's own.
std::string readSign() {
    const char* fromEnvironment = std::getenv("GEMWALL_SERVER_SIGN");
    if (fromEnvironment != nullptr) {
        if (wire::Envelope::isWellFormedSign(fromEnvironment)) return fromEnvironment;
        eng::log(
            "RequestServer: GEMWALL_SERVER_SIGN is not 24 characters of Base64 text; "
            "using the built-in token");
    }
    return wire::Envelope::defaultSign();
}

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void writeString(Writer& writer, const char* name, const std::string& value) {
    writer.Key(name);
    writer.String(value.c_str(), rapidjson::SizeType(value.size()));
}

void writeInt(Writer& writer, const char* name, int value) {
    writer.Key(name);
    writer.Int(value);
}

std::string finish(const rapidjson::StringBuffer& buffer) {
    return std::string(buffer.GetString(), buffer.GetSize());
}

// {"headId":…,"name":…} for stages, {"name":…} for the endless score.
std::string selfData(bool withHead) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    if (withHead) writeInt(writer, "headId", UserDataManager::getUserChoosedHead());
    writeString(writer, "name", UserDataManager::getUserName());
    writer.EndObject();
    return finish(buffer);
}

// The arena card: name, level, head, then each line-up slot's fairy and its level.
std::string arenaCard() {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writeString(writer, "name", UserDataManager::getUserName());
    writeInt(writer, "level", UserDataManager::getUserLevel());
    writeInt(writer, "headId", UserDataManager::getUserChoosedHead());
    for (int slot = 1; slot <= 4; ++slot) {
        int fairyId = UserDataManager::getUserFairyId(slot, 0);
        int level = fairyId != 0 && UserDataManager::getUserHadFairy(fairyId)
                        ? UserDataManager::getUserFairyLevel(fairyId)
                        : 0;
        writeInt(writer, ("fairy" + std::to_string(slot)).c_str(), fairyId);
        writeInt(writer, ("fairyLv" + std::to_string(slot)).c_str(), level);
    }
    writer.EndObject();
    return finish(buffer);
}

}  // namespace

RequestServer::RequestServer() : m_sign(readSign()) {
    eng::HttpClient* http = eng::HttpClient::getInstance();
    http->setTimeoutForConnect(kTimeoutSec);
    http->setTimeoutForRead(kTimeoutSec);
    http->setMaxResponseBytes(wire::Envelope::kMaxReplyBytes);
    VersionConfig::getInstance();
}

RequestServer* RequestServer::getInstance() {
    if (s_server == nullptr) s_server = new RequestServer();
    return s_server;
}

RequestServerListener* RequestServer::m_listener = nullptr;

void RequestServer::setListener(RequestServerListener* listener) {
    m_listener = listener;
}

RequestServer* RequestServer::existingInstance() {
    return s_server;
}

void RequestServer::destroyInstance() {
    delete s_server;
    s_server = nullptr;
}

bool RequestServer::isValidServerUrl(const std::string& url) {
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0) return false;
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    }
    size_t hostStart = scheme.size();
    size_t hostEnd;
    if (url.compare(hostStart, 1, "[") == 0) {
        size_t close = url.find(']', hostStart);
        if (close == std::string::npos || close == hostStart + 1) return false;
        hostEnd = close + 1;
    } else {
        hostEnd = std::min(url.find_first_of(":/?#", hostStart), url.size());
        if (hostEnd == hostStart) return false;
    }
    if (hostEnd < url.size() && url[hostEnd] == ':') {
        size_t portEnd = std::min(url.find_first_of("/?#", hostEnd + 1), url.size());
        std::string port = url.substr(hostEnd + 1, portEnd - hostEnd - 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != port.npos)
            return false;
        long value = std::strtol(port.c_str(), nullptr, 10);
        if (value < 1 || value > 65535) return false;
    } else if (hostEnd < url.size() && url.find_first_of("/?#", hostEnd) != hostEnd) {
        return false;
    }
    return true;
}

bool RequestServer::setServerUrl(const std::string& url) {
    if (!isValidServerUrl(url)) return false;
    s_serverUrl = url;
    return true;
}

const std::string& RequestServer::getServerUrl() {
    return s_serverUrl;
}

bool RequestServer::passSubmissionGates(int msgid, int dataSwitch) {
    auto drop = [this, msgid](const char* reason) {
        eng::log("RequestServer: msgid %d not sent (%s)", msgid, reason);
        if (m_listener != nullptr) m_listener->onDropped(msgid, reason);
        return false;
    };
    VersionConfig* config = VersionConfig::getInstance();
    if (!config->isFetched()) {
        getVersionConfig();
        return drop("config");
    }
    if (!config->isDataSwitchOn(dataSwitch)) return drop("switch");
    if (!UserXmlEncryption::getUserDataBoolForKey("userIsGetData", false)) {
        return drop("notDownloaded");
    }
    // Until the server has given an id, a submission would be filed under the shared
    // placeholder, which belongs to no one.
    std::string userId = UserDataManager::getUserId();
    if (userId.empty() || userId == wire::Envelope::kPlaceholderUserId) {
        return drop("placeholder");
    }
    return true;
}

void RequestServer::send(Context context, const std::string& innerJson, const char* tag) {
    context.seq = m_nextSeq++;
    wire::Envelope envelope;
    envelope.androidid = C_To_Java::getUserUUID();
    envelope.androidos = C_To_Java::getModelVersion();
    envelope.buildVersion = C_To_Java::getMyBuildVersion();
    envelope.facturer = C_To_Java::getFacturer();
    envelope.imei = C_To_Java::getImei();
    envelope.imsi = C_To_Java::getImsi();
    envelope.model = C_To_Java::getModel();
    envelope.packagename = C_To_Java::getMyPackageName();
    std::string userId = UserDataManager::getUserId();
    envelope.uId = userId.empty() ? wire::Envelope::kPlaceholderUserId : userId;
    envelope.msgid = context.msgid;
    envelope.sign = m_sign;
    envelope.data = wire::WireBase64::encode(innerJson);
    std::string body = envelope.toBody();
    if (m_listener != nullptr) {
        m_listener->onRequest(context.seq, context.msgid, envelope.toJson(), innerJson);
    }
    eng::log("RequestServer: send tag = %s, msgid = %d, %zu bytes", tag, context.msgid,
             body.size());

    auto* request = new eng::HttpRequest();
    request->setUrl(s_serverUrl);
    request->setRequestType(eng::HttpRequest::Type::POST);
    request->setHeaders({"Content-Type: application/x-www-form-urlencoded"});
    request->setRequestData(body.data(), body.size());
    request->setTag(tag);
    std::weak_ptr<int> alive = m_alive;
    request->setResponseCallback([alive, context](eng::HttpClient*, eng::HttpResponse* response) {
        if (alive.expired() || s_server == nullptr) {
            eng::log("RequestServer: reply to msgid %d arrived after the client ended",
                     context.msgid);
            return;
        }
        s_server->onReply(context, response);
    });
    ++m_pending;
    eng::HttpClient::getInstance()->send(request);
    request->release();
}

void RequestServer::getVersionConfig() {
    // No web-server client is part of the game yet: the configuration stays the empty one
    // (every switch on) and counts as fetched, so submissions are not held back for ever.
    eng::log(
        "RequestServer: no web server client in this build; remote configuration left "
        "empty, data switches on");
    VersionConfig::getInstance()->setFetched(true);
}

void RequestServer::commitUserData(bool flag) {
    RequestServer* self = getInstance();
    self->noteRequest("commitUserData");
    (void)flag;
    if (!self->passSubmissionGates(4, kSwitchUserData)) return;
    std::string document = JsonReadAndWrite::getUserCommitData();
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writeString(writer, "CustomData", wire::WireBase64::encode(document));
    writer.EndObject();
    Context context;
    context.family = Context::Family::UserData;
    context.msgid = 4;
    self->send(context, finish(buffer), "connecttion");
}

void RequestServer::getUserData() {
    RequestServer* self = getInstance();
    self->noteRequest("getUserData");
    std::string userId = UserDataManager::getUserId();
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writeString(writer, "UserId", userId.empty() ? wire::Envelope::kPlaceholderUserId : userId);
    writer.EndObject();
    Context context;
    context.family = Context::Family::UserData;
    context.msgid = 9;
    context.query = true;
    self->send(context, finish(buffer), "connecttion");
}

void RequestServer::sendScore(int scoreId, int score, bool query) {
    bool endless = scoreId == 0;
    if (!query) {
        // The flag turns true again only when the server has acknowledged this score.
        UserXmlEncryption::setUserDataBoolForKey(scoreFlagKey(scoreId), false);
        if (!passSubmissionGates(5, endless ? kSwitchEndless : kSwitchStage)) return;
    }
    std::string stageId = endless ? kEndlessStageId : std::to_string(scoreId);
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writeString(writer, "stageId", stageId);
    if (!query) {
        writeInt(writer, "score", score);
        writeString(writer, "selfData", wire::WireBase64::encode(selfData(!endless)));
    }
    writer.EndObject();
    Context context;
    context.family = endless ? Context::Family::Endless : Context::Family::Stage;
    context.msgid = query ? 6 : 5;
    context.query = query;
    context.scoreId = scoreId;
    send(context, finish(buffer), "copyData");
}

void RequestServer::commitCopyData(int copyId, int score, bool mineral, bool query) {
    if (copyId < 1 || copyId > 200) {
        eng::log("RequestServer: stage %d is not a stage; nothing sent", copyId);
        return;
    }
    getInstance()->noteRequest(query ? "getCopyData" : "commitCopyData");
    getInstance()->sendScore(mineral ? copyId + 200 : copyId, score, query);
}

void RequestServer::getCopyData(int copyId, bool mineral) {
    commitCopyData(copyId, 0, mineral, true);
}

void RequestServer::commitInfiniteScore(int score, bool query) {
    getInstance()->noteRequest(query ? "getInfiniteScoreRank" : "commitInfiniteScore");
    getInstance()->sendScore(0, score, query);
}

void RequestServer::getInfiniteScoreRank() {
    commitInfiniteScore(0, true);
}

void RequestServer::commitArenaData(const std::string& userId, const std::string& enemyUserId,
                                    bool query) {
    RequestServer* self = getInstance();
    self->noteRequest(query ? "getArenaData" : "commitArenaData");
    if (!query && !self->passSubmissionGates(7, kSwitchArena)) return;
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writeString(writer, "userId", userId);
    if (!query) {
        writeString(writer, "enemyUserId", enemyUserId);
        writeString(writer, "InfoData", wire::WireBase64::encode(arenaCard()));
    }
    writer.EndObject();
    Context context;
    context.family = Context::Family::Arena;
    context.msgid = query ? 8 : 7;
    context.query = query;
    self->send(context, finish(buffer), "arenaData");
}

void RequestServer::getArenaData(const std::string& userId) {
    commitArenaData(userId, "", true);
}

void RequestServer::getArenaAllRank() {
    getInstance()->noteRequest("getArenaAllRank");
    Context context;
    context.family = Context::Family::ArenaAll;
    context.msgid = 10;
    context.query = true;
    getInstance()->send(context, "{}", "arenaAllRank");
}

void RequestServer::commitPveScore() {
    RequestServer* self = getInstance();
    self->noteRequest("commitPveScore");
    auto unsent = [](int scoreId) {
        return !UserXmlEncryption::getUserDataBoolForKey(scoreFlagKey(scoreId), false);
    };
    for (int stage = 1; stage <= 200; ++stage) {
        for (int scoreId : {stage, stage + 200}) {
            int score = UserDataManager::getUserCopyScore(scoreId);
            if (score > 0 && unsent(scoreId)) self->sendScore(scoreId, score, false);
        }
    }
    int endless = UserDataManager::getUserInfiniteScore();
    if (endless > 0 && unsent(0)) self->sendScore(0, endless, false);
}
