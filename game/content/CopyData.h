#pragma once

#include "game/content/ConfigCopy.h"

#include <string>

// One run-time stage: a copy of its record.
class CopyData {
public:
    explicit CopyData(const ConfigCopyData& record);

    int getId() const { return m_record.id; }
    int getMapId() const { return m_record.map_id; }
    const std::string& getName() const { return m_record.name; }
    const std::string& getCondition() const { return m_record.condition; }
    // The stage button picture; a text containing "BOSS" marks a boss stage.
    const std::string& getTexture() const { return m_record.tex; }
    int getCycle() const { return m_record.cycle; }
    int getType() const { return m_record.type; }
    int getAmount() const { return m_record.amount; }
    int getcopyButtonX() const { return m_record.x; }
    int getcopyButtonY() const { return m_record.y; }
    bool isInfinite() const { return m_record.infinite != 0; }
    int getScore() const { return 1; }
    // Stage 1 is always open; any other stage opens once the previous stage has a star
    // (isMinerLocked: a star of its mineral variant).
    bool isLocked() const;
    bool isMinerLocked() const;
    const ConfigCopyData& getConfig() const { return m_record; }

private:
    ConfigCopyData m_record;
};
