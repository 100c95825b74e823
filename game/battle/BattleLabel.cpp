#include "game/battle/BattleLabel.h"

#include "engine/assets/FileUtils.h"
#include "engine/scene/Label.h"

eng::Label* createBattleLabel(const std::string& fntFile, const std::string& text,
                              float fallbackSize) {
    // Only try the bitmap font when it exists: a missing one would log on every number.
    if (eng::FileUtils::getInstance()->isFileExist(fntFile)) {
        if (eng::Label* label = eng::Label::createWithBMFont(fntFile, text)) return label;
    }
    return eng::Label::createWithSystemFont(text, "Arial", fallbackSize);
}
