#pragma once

#include <string>

// Fairy values shown in the menus.
class FairyValue {
public:
    // The skill text of the fairy at level: the fairy's stored skill description with the
    // level's values not yet filled in (the level table's placeholders come with the fairy
    // hall). Empty for an unknown fairy.
    static std::string getSkillDes(int fairyId, int level);
};
