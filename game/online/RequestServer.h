#pragma once

// The game-server client. The protocol is not part of the game yet: every call logs what it
// would send and sends nothing, so no progress is reported as uploaded.
class RequestServer {
public:
    static RequestServer* getInstance();
    static void destroyInstance();

    // Upload of the player document.
    static void commitUserData(bool flag);
    // Download of the saved player document.
    static void getUserData();
    // Fetch of the remote configuration.
    static void getVersionConfig();
    // Resend of scores that did not get through.
    static void commitPveScore();

private:
    RequestServer() = default;
};
