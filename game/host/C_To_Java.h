#pragma once

// The calls into the host application. Each looks its host method up in the HostRegistry; a
// missing method is not an error: it logs "openPhoto:NOT function" and yields the default.
class C_To_Java {
public:
    static constexpr const char* kMainActivity = "com/Lowmark/Moonbrook/MainActivity";

    // Hands the decision to leave the application to the host ("exit", "()V").
    static void exitGame();
};
