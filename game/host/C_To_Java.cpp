#include "game/host/C_To_Java.h"

#include "engine/base/Log.h"
#include "game/host/HostRegistry.h"

void C_To_Java::exitGame() {
    const HostRegistry::Method* method =
        HostRegistry::getInstance()->findMethod(kMainActivity, "exit", "()V");
    if (method == nullptr) {
        eng::log("openPhoto:NOT function");
        return;
    }
    eng::log("%s/%s", kMainActivity, "exit");
    (*method)(0);
}
