// The store's value encoding: the input as a stored text, read back by every typed getter of
// the key-value store and of the player store (Base64 over it); Base64 must round-trip.
#include "engine/storage/UserDefault.h"
#include "game/player/MYBASE64.h"
#include "game/player/UserXmlEncryption.h"
#include "tests/fuzz/FuzzEngine.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startEngine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::UserDefault* store = eng::UserDefault::getInstance();
    store->setStringForKey("fuzzValue", text);
    store->getBoolForKey("fuzzValue");
    store->getIntegerForKey("fuzzValue");
    store->getInt64ForKey("fuzzValue");
    store->getFloatForKey("fuzzValue");
    store->getDoubleForKey("fuzzValue");
    UserXmlEncryption::getUserDataIntegerForKey("fuzzValue", 7);
    UserXmlEncryption::getUserDataLongForKey("fuzzValue", 7);
    UserXmlEncryption::getUserDataBoolForKey("fuzzValue", true);
    UserXmlEncryption::getUserDataDoubleForKey("fuzzValue", 7.0);
    UserXmlEncryption::getUserDataStringForKey("fuzzValue", "");
    MYBASE64::base64_decode(text);
    const std::string encoded = MYBASE64::base64_encode(data, static_cast<unsigned>(size));
    if (MYBASE64::base64_decode(encoded) != text) __builtin_trap();
    return 0;
}
