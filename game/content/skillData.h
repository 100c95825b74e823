#pragma once

#include <string>

// One fairy record of "fairy.json" or one fairy-level record of "fairyUpdate.json"; the
// fields a file does not supply stay 0 or empty. A lookup of a missing id yields this record
// with every field zero or empty.
struct skillData {
    int Fairy_Id = 0;
    std::string Fairy_Name;
    std::string Skill_Name;
    std::string Skill_Description;
    int Skill_Object = 0;
    int Skill_Type = 0;
    int Skill_NeedPower = 0;
    int Skill_Integer = 0;
    double Skill_Percent = 0.0;
    float Skill_Time = 0.0f;
    int Skill_Level = 0;
    std::string Upgrading_Description1;
    std::string Upgrading_Description2;
    std::string Upgrading_Description3;
    int Fairy_Gold = 0;
    int Fairy_diamond = 0;
};
