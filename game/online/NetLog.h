#pragma once

#include "game/online/RequestServer.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Writes what the game-server client does as JSON lines, one object per line, in order:
//   {"event":"request","seq":N,"msgid":M,"envelope":{…},"inner":{…}}
//   {"event":"dropped","msgid":M,"reason":"config"|"switch"|"notDownloaded"|"placeholder"}
//   {"event":"reply","seq":N,"ok":B,"status":S,"bytes":L}   ("error":TEXT on failure)
// then what the reply did: {"event":"notify",…} per notification, {"event":"store","seq":N,
// "key":K,"value":V} per changed key of the player store (V the decoded text, null when
// removed), {"event":"arenaList"|"endlessList","seq":N,"entries":[…]}. In the envelope,
// "sign", "androidid", "imei" and "imsi" read "***" ("" when empty); "CustomData",
// "selfData" and "InfoData" are shown decoded.
class NetLog : public RequestServerListener {
public:
    // Lines go to every stream added; the streams must outlive the log.
    void addStream(std::ostream* out) { m_streams.push_back(out); }

    void onRequest(int seq, int msgid, const std::string& envelopeJson,
                   const std::string& innerJson) override;
    void onDropped(int msgid, const std::string& reason) override;
    void onReply(int seq, bool ok, long status, size_t bytes, const std::string& error) override;
    void onNotify(int seq, const std::string& name) override;
    void onListChanged(int seq, bool arena) override;
    void onReplyHandled(int seq) override;

private:
    void write(const std::string& line);

    std::vector<std::ostream*> m_streams;
    std::vector<std::pair<std::string, std::string>> m_storeBefore;
    std::vector<std::string> m_notified;
    bool m_arenaChanged = false;
    bool m_endlessChanged = false;
};
