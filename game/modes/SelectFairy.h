#pragma once

#include "game/app/CommonActionLayer.h"

// The fairy line-up before a stage. Not part of the game yet: the popup names the stage.
class SelectFairy : public CommonActionLayer {
public:
    static SelectFairy* create(int copyId, int a, int b, int c);
    bool init(int copyId);

    int getCopyId() const { return m_copyId; }

private:
    int m_copyId = 0;
};
