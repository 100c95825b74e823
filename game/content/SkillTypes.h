#pragma once

// Skill types: type = 4 x (number within the colour - 1) + colour, colours 1 blue, 2 green,
// 3 yellow, 4 red.
enum SKILL_TYPE : int {
    SKILL_NONE = 0,
    SKILL_BLUE_1 = 1,
    SKILL_GREEN_1 = 2,
    SKILL_YELLOW_1 = 3,
    SKILL_RED_1 = 4,
    SKILL_BLUE_2 = 5,
    SKILL_GREEN_2 = 6,
    SKILL_YELLOW_2 = 7,
    SKILL_RED_2 = 8,
    SKILL_BLUE_3 = 9,
    SKILL_GREEN_3 = 10,
    SKILL_YELLOW_3 = 11,
    SKILL_RED_3 = 12,
    SKILL_BLUE_4 = 13,
    SKILL_GREEN_4 = 14,
    SKILL_YELLOW_4 = 15,
    SKILL_RED_4 = 16,
};

// Fairy ids: 100000 + the fairy's skill type.
enum FAIRY_ID : int {
    FAIRY_NONE = 0,
    FAIRY_BLUE_1 = 100001,
    FAIRY_GREEN_1 = 100002,
    FAIRY_YELLOW_1 = 100003,
    FAIRY_RED_1 = 100004,
    FAIRY_BLUE_2 = 100005,
    FAIRY_GREEN_2 = 100006,
    FAIRY_YELLOW_2 = 100007,
    FAIRY_RED_2 = 100008,
    FAIRY_BLUE_3 = 100009,
    FAIRY_GREEN_3 = 100010,
    FAIRY_YELLOW_3 = 100011,
    FAIRY_RED_3 = 100012,
    FAIRY_BLUE_4 = 100013,
    FAIRY_GREEN_4 = 100014,
    FAIRY_YELLOW_4 = 100015,
    FAIRY_RED_4 = 100016,
};
