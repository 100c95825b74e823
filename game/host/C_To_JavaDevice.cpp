/*
 * Fetches the strings that identify the device and the installed game from the host's main
 * activity. Every getter passes a host method name to callStringMethod, which gives "" when the
 * method is missing or answers with another type.
 */
#include "game/host/C_To_Java.h"

#include "engine/base/Log.h"
#include "game/host/HostRegistry.h"

#include <variant>

namespace {

// Calls a host method that returns a string. The line names the method only: its result is
// a device identifier.
std::string callStringMethod(const char* name) {
    // Class path, name and signature must all match the registered ones; this signature is the JNI
    // form for no arguments and a String result.
    const HostRegistry::Method* method = HostRegistry::getInstance()->findMethod(
        C_To_Java::kMainActivity, name, "()Ljava/lang/String;");
    if (method == nullptr) {
        eng::log("openPhoto:NOT function");
        return "";
    }
    HostRegistry::Result result = (*method)(0);
    if (const std::string* text = std::get_if<std::string>(&result)) return *text;
    eng::log("%s/%s: the host returned no string", C_To_Java::kMainActivity, name);
    return "";
}

}  // namespace

std::string C_To_Java::getUserUUID() {
    return callStringMethod("getId");
}
// The host name is getModeVersion, without the "l"; spelling it like the C++ method would make the
// lookup miss.
std::string C_To_Java::getModelVersion() {
    return callStringMethod("getModeVersion");
}
std::string C_To_Java::getModel() {
    return callStringMethod("getModel");
}
std::string C_To_Java::getFacturer() {
    return callStringMethod("getFacturer");
}
std::string C_To_Java::getImei() {
    return callStringMethod("getImei");
}
std::string C_To_Java::getImsi() {
    return callStringMethod("getImsi");
}
std::string C_To_Java::getMyPackageName() {
    return callStringMethod("getMyPackageName");
}
std::string C_To_Java::getMyBuildVersion() {
    return callStringMethod("getMyBuildVersion");
}
