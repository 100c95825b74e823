#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wire {

// The outer object of every game-server request, members in wire order. The body of the HTTP
// POST is "pkg=com.Lowmark.Moonbrook&msg=" followed by the Base64 of the envelope's JSON text,
// not URL-escaped; "data" is the Base64 of the message's inner JSON object.
struct Envelope {
    static constexpr const char* kPackage = "com.Lowmark.Moonbrook";
    static constexpr const char* kAppId = "1000001";
    // The user id sent until the server has assigned one (the same text as the app id).
    static constexpr const char* kPlaceholderUserId = "1000001";
    static constexpr const char* kPath = "/gameserver/OpenAPI";
    static constexpr int kDefaultPort = 4568;
    // Longest body the server reads, and longest reply the client reads.
    static constexpr size_t kMaxRequestBytes = 64u * 1024u;
    static constexpr size_t kMaxReplyBytes = 1024u * 1024u;
    // The access token is 24 characters of Base64 text.
    static constexpr size_t kSignLength = 24;

    std::string androidid;
    std::string androidos;
    std::string buildVersion;
    std::string facturer;
    std::string imei;
    std::string imsi;
    std::string model;
    std::string packagename;
    std::string appId = kAppId;
    std::string uId = kPlaceholderUserId;
    int msgid = 0;
    std::string sign;
    std::string data;

    // The envelope's JSON text, members in wire order.
    std::string toJson() const;
    // The POST body carrying this envelope.
    std::string toBody() const;

    // Reads a POST body: the exact "pkg=…&msg=" form, clean Base64, a JSON object holding every
    // member with its wire type. On failure returns nothing and sets reason to a short text
    // fit for an error reply (it never quotes the body).
    static std::optional<Envelope> fromBody(std::string_view body, std::string& reason);

    // The access token of this build.
    static const char* defaultSign();
    // True for a token of kSignLength Base64 alphabet characters.
    static bool isWellFormedSign(std::string_view sign);
};

}  // namespace wire
