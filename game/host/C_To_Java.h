#pragma once

#include <string>

// The calls into the host application. Each looks its host method up in the HostRegistry; a
// missing method is not an error: it logs "openPhoto:NOT function" and yields the default.
class C_To_Java {
public:
    static constexpr const char* kMainActivity = "com/Lowmark/Moonbrook/MainActivity";

    // Hands the decision to leave the application to the host ("exit", "()V").
    static void exitGame();

    // The device identity the game server knows the player by; "" when the host lacks the
    // method. The results are identifiers: never write them to a log line.
    static std::string getUserUUID();
    static std::string getModelVersion();
    static std::string getModel();
    static std::string getFacturer();
    static std::string getImei();
    static std::string getImsi();
    static std::string getMyPackageName();
    static std::string getMyBuildVersion();
};
