/*
 * Pins down the request format that Envelope writes and reads: the exact text, the round trip, the
 * refusals and the shape of a sign. Expected bodies are put together from literals and WireBase64,
 * so a change in member order, defaults or escaping shows up as a failure here.
 */
#include "wire/Envelope.h"
#include "wire/WireBase64.h"

#include <gtest/gtest.h>

namespace {

using wire::Envelope;
using wire::WireBase64;

TEST(Envelope, WritesMembersInWireOrderAndTheBodyUnescaped) {
    Envelope envelope;
    envelope.androidid = "a";
    envelope.msgid = 9;
    envelope.sign = "S";
    envelope.data = "e30=";
    // Compared as text and not as parsed JSON, so order counts. Members left unset are written as
    // empty strings, except appId and uId, which come out as 1000001.
    EXPECT_EQ(
        envelope.toJson(),
        "{\"androidid\":\"a\",\"androidos\":\"\",\"buildVersion\":\"\",\"facturer\":\"\","
        "\"imei\":\"\",\"imsi\":\"\",\"model\":\"\",\"packagename\":\"\",\"appId\":\"1000001\","
        "\"uId\":\"1000001\",\"msgid\":9,\"sign\":\"S\",\"data\":\"e30=\"}");
    EXPECT_EQ(envelope.toBody(),
              "pkg=com.Lowmark.Moonbrook&msg=" + WireBase64::encode(envelope.toJson()));
}

TEST(Envelope, ReadsBackWhatItWrote) {
    Envelope envelope;
    envelope.androidid = "dev";
    envelope.imei = "imei";
    envelope.uId = "2000021";
    envelope.msgid = 7;
    envelope.sign = Envelope::defaultSign();
    envelope.data = WireBase64::encode("{\"userId\":\"2000021\"}");
    std::string reason;
    auto read = Envelope::fromBody(envelope.toBody(), reason);
    ASSERT_TRUE(read.has_value()) << reason;
    // Comparing the JSON of both covers every written member at once, including those left at
    // their defaults.
    EXPECT_EQ(read->toJson(), envelope.toJson());
}

struct BadBody {
    const char* name;
    std::string body;
};

TEST(Envelope, RefusesMalformedBodiesWithAReason) {
    // The right prefix gets a case past the package check, so that its fault lies in what follows.
    const std::string prefix = "pkg=com.Lowmark.Moonbrook&msg=";
    // The cases fail at successively deeper points: package, Base64, JSON, object, members, member
    // type. The escaped case shows that %3D is not turned back into "=". The msgid case has all
    // thirteen members, with the number in quotes. The last exceeds the size limit by the length
    // of the prefix, 30 bytes.
    const BadBody cases[] = {
        {"empty", ""},
        {"other package", "pkg=other&msg=" + WireBase64::encode("{}")},
        {"form-escaped Base64", prefix + "e30%3D"},
        {"not JSON", prefix + WireBase64::encode("hello")},
        {"array", prefix + WireBase64::encode("[]")},
        {"missing members", prefix + WireBase64::encode("{\"msgid\":4}")},
        {"msgid as text",
         prefix +
             WireBase64::encode("{\"androidid\":\"\",\"androidos\":\"\",\"buildVersion\":\"\","
                                "\"facturer\":\"\",\"imei\":\"\",\"imsi\":\"\",\"model\":\"\","
                                "\"packagename\":\"\",\"appId\":\"1000001\",\"uId\":\"1000001\","
                                "\"msgid\":\"4\",\"sign\":\"\",\"data\":\"\"}")},
        {"too large", prefix + std::string(Envelope::kMaxRequestBytes, 'A')},
    };
    for (const BadBody& c : cases) {
        // Starts empty for each case, so the reason tested below comes from this call.
        std::string reason;
        EXPECT_FALSE(Envelope::fromBody(c.body, reason).has_value()) << c.name;
        EXPECT_FALSE(reason.empty()) << c.name;
    }
}

TEST(Envelope, SignIsTwentyFourBase64Characters) {
    EXPECT_TRUE(Envelope::isWellFormedSign(Envelope::defaultSign()));
    // 22 letters plus "+/" make exactly 24, which also shows that both symbols are accepted.
    EXPECT_TRUE(Envelope::isWellFormedSign("abcdefghijklmnopqrstuv+/"));
    EXPECT_FALSE(Envelope::isWellFormedSign("short"));
    // Also 24 characters long, so only the URL-style "-" and "_" can be the cause of the refusal.
    EXPECT_FALSE(Envelope::isWellFormedSign("abcdefghijklmnopqrstuv-_"));
}

}  // namespace
