#pragma once

#include "engine/scene/Layer.h"

// The title screen: the animated title, the start button, and the daily reset of tickets and
// counters on the first title screen of each calendar day.
class StartLayer : public eng::Layer {
public:
    static StartLayer* create();
    bool init() override;
    ~StartLayer() override;

    // On a new calendar day: refreshes the daily tasks and resets the day's tickets and
    // counters to their daily amounts. Returns whether a new day began.
    bool isNewDay();
    // Stores a random player name drawn from "randName.json".
    void randName();
    // Shows the remote configuration's announcement, when it has one.
    void addAnnouncement();

    // Set when a new calendar day began in this run.
    static bool m_bIsNewDay;

private:
    void buildScreen();
};
