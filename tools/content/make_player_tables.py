#!/usr/bin/env python3
"""Writes the fairy, fairy-level, player-level, VIP and random-name tables of the game.

The curves are described in docs/content.md ("Fairies, player levels and VIP"). The output is
committed under assets/res/gameData; the build never runs this script.

    python3 tools/content/make_player_tables.py [output folder]
"""

import json
import os
import sys

MAX_PLAYER_LEVEL = 50
MAX_VIP_LEVEL = 6


def fairy_level_cap(level):
    """The highest fairy level upgrades may reach at a player level."""
    return min(50, level + 4)


MAX_FAIRY_LEVEL = max(fairy_level_cap(level) for level in range(1, MAX_PLAYER_LEVEL + 1))

# Skill_Object: 2 one random target, 4 up to Skill_Integer targets, 1 every monster; 0 for the
# skills that act on the board, the wall or the scene.
# Each fairy: (name, skill name, skill object, description, the three upgrade texts,
# gold price, diamond price, level curve). The curve gives (integer, percent, time) at a level.
FAIRIES = {
    1: ("Rippla", "Tide Turn", 0,
        "Turns up to #Skill_Integer# blue gems into green gems.",
        "Instant", "Power needed: 100", "Gems turned: #Skill_Integer#",
        0, 0, lambda l: (3 + l // 5, 0.0, 0.0)),
    2: ("Thornet", "Bramble Spear", 2,
        "Hurls a spear of thorns at one monster for #Skill_Integer# damage; in the arena it also "
        "slows the rival's board by #Skill_Percent# for #Skill_Time# seconds.",
        "Arena slow: #Skill_Time# s", "Power needed: 100", "Damage: #Skill_Integer#",
        1500, 0, lambda l: (80 + 20 * (l - 1), round(0.25 + 0.005 * (l - 1), 3),
                            round(3.0 + 0.05 * (l - 1), 2))),
    3: ("Pebblin", "Stone Shell", 0,
        "Raises a stone shell over the wall: it ignores every hit for #Skill_Time# seconds.",
        "Shield: #Skill_Time# s", "Power needed: 100", "Hits blocked: all",
        0, 0, lambda l: (0, 0.0, round(5.0 + 0.2 * (l - 1), 2))),
    4: ("Cinder", "Ember Rain", 1,
        "Six volleys of fire strike every monster, #Skill_Integer# damage per hit.",
        "Volleys: 6", "Power needed: 100", "Damage per hit: #Skill_Integer#",
        0, 0, lambda l: (20 + 5 * (l - 1), 0.0, 0.0)),
    5: ("Mistral", "Frost Current", 1,
        "Deals #Skill_Integer# damage to every monster, then slows them for #Skill_Time# "
        "seconds by #Skill_Percent#.",
        "Slow: #Skill_Time# s", "Power needed: 100", "Damage: #Skill_Integer#",
        2000, 0, lambda l: (40 + 10 * (l - 1), round(0.30 + 0.005 * (l - 1), 3),
                            round(3.0 + 0.1 * (l - 1), 2))),
    6: ("Mossa", "Leech Vine", 0,
        "For #Skill_Time# seconds every bullet that hits heals the wall by #Skill_Percent# of "
        "its damage.",
        "Duration: #Skill_Time# s", "Power needed: 100", "Healing: #Skill_Percent#",
        2500, 0, lambda l: (0, round(0.10 + 0.005 * (l - 1), 3), round(5.0 + 0.2 * (l - 1), 2))),
    7: ("Quartzy", "Quake Stomp", 1,
        "Shakes the ground: every monster takes #Skill_Integer# damage and is stunned for "
        "#Skill_Time# seconds.",
        "Stun: #Skill_Time# s", "Power needed: 100", "Damage: #Skill_Integer#",
        0, 0, lambda l: (50 + 12 * (l - 1), 0.0, round(2.0 + 0.05 * (l - 1), 2))),
    8: ("Blaze", "Fire Burst", 0,
        "Detonates up to #Skill_Integer# red gems; each one taken fires a bullet.",
        "Instant", "Power needed: 100", "Gems detonated: #Skill_Integer#",
        0, 100, lambda l: (3 + l // 5, 0.0, 0.0)),
    9: ("Coralie", "Healing Spring", 0,
        "Restores #Skill_Integer# hit points of the wall.",
        "Instant", "Power needed: 100", "Healing: #Skill_Integer#",
        3000, 0, lambda l: (200 + 40 * (l - 1), 0.0, 0.0)),
    10: ("Venoma", "Poison Spores", 0,
         "For #Skill_Time# seconds bullets poison what they hit for #Skill_Integer# damage "
         "per tick.",
         "Duration: #Skill_Time# s", "Power needed: 100", "Poison: #Skill_Integer#",
         3500, 0, lambda l: (10 + 3 * (l - 1), 0.0, round(3.0 + 0.1 * (l - 1), 2))),
    11: ("Goldie", "Golden Volley", 0,
         "Up to #Skill_Integer# gold gems shoot at the monsters instead of paying gold.",
         "Cast time: #Skill_Time# s", "Power needed: 100", "Gold gems: #Skill_Integer#",
         0, 150, lambda l: (2 + l // 6, 0.0, 1.0)),
    12: ("Pyra", "Scorch", 2,
         "Strikes one monster for #Skill_Integer# damage and sets it burning for "
         "#Skill_Time# seconds at #Skill_Percent# of that damage each second.",
         "Burning: #Skill_Time# s", "Power needed: 100", "Damage: #Skill_Integer#",
         4000, 0, lambda l: (60 + 15 * (l - 1), round(0.20 + 0.005 * (l - 1), 3),
                             round(3.0 + 0.05 * (l - 1), 2))),
    13: ("Glacia", "Deep Freeze", 1,
         "Freezes every monster for #Skill_Time# seconds.",
         "Freeze: #Skill_Time# s", "Power needed: 100", "Damage: none",
         0, 0, lambda l: (0, 0.0, round(2.0 + 0.1 * (l - 1), 2))),
    14: ("Sprig", "Wild Bloom", 0,
         "Turns up to #Skill_Integer# green gems into red gems.",
         "Instant", "Power needed: 100", "Gems turned: #Skill_Integer#",
         4500, 0, lambda l: (3 + l // 5, 0.0, 0.0)),
    15: ("Dune", "Gilded Sand", 0,
         "Turns up to #Skill_Integer# yellow gems into gold gems.",
         "Instant", "Power needed: 100", "Gems turned: #Skill_Integer#",
         0, 200, lambda l: (2 + l // 6, 0.0, 0.0)),
    16: ("Ignis", "Inferno Heart", 0,
         "For #Skill_Time# seconds red bullets deal #Skill_Percent# more damage.",
         "Duration: #Skill_Time# s", "Power needed: 100", "Bonus: #Skill_Percent#",
         0, 300, lambda l: (0, round(0.20 + 0.01 * (l - 1), 3), round(5.0 + 0.1 * (l - 1), 2))),
}

PRE_NAMES = ["Swift", "Brave", "Lucky", "Misty", "Sunny", "Stormy", "Clever", "Silent",
             "Golden", "Silver", "Crimson", "Azure", "Mossy", "Rocky", "Bright", "Little"]
POST_NAMES = ["Fox", "Hawk", "Otter", "Wolf", "Badger", "Lynx", "Heron", "Bear",
              "Sparrow", "Tiger", "Falcon", "Hare", "Raven", "Panda", "Seal", "Owl"]


def player_rows():
    rows = []
    for level in range(1, MAX_PLAYER_LEVEL + 1):
        rows.append({
            "Player_Level": level,
            "Player_Exp": 100 + 40 * (level - 1) + 4 * (level - 1) ** 2,
            "Player_Hp": 1000 + 100 * (level - 1),
            "Player_FairyLevel": fairy_level_cap(level),
            "Player_Action": 30 + (level - 1) // 2,
        })
    return {"playerData": rows}


def fairy_rows():
    rows = []
    for n, (name, skill, target, text, up1, up2, up3, gold, diamond, _) in FAIRIES.items():
        rows.append({
            "Fairy_Id": 100000 + n,
            "Fairy_Name": name,
            "Skill_Name": skill,
            "Skill_Description": text,
            "Skill_Object": target,
            "Skill_Type": n,
            "Upgrading_Description1": up1,
            "Upgrading_Description2": up2,
            "Upgrading_Description3": up3,
            "Fairy_Gold": gold,
            "Fairy_diamond": diamond,
        })
    return rows


def fairy_level_rows():
    table = {}
    for n, fairy in FAIRIES.items():
        curve = fairy[-1]
        levels = []
        for level in range(1, MAX_FAIRY_LEVEL + 1):
            integer, percent, time = curve(level)
            levels.append({
                "Skill_Level": level,
                "Skill_NeedPower": 100,
                "Skill_Integer": integer,
                "Skill_Percent": percent,
                "Skill_Time": time,
            })
        table[str(100000 + n)] = levels
    return table


def vip_rows():
    exp = [10, 50, 100, 200, 500, 1000]
    action = [2, 4, 6, 8, 10, 15]
    tries = [1, 1, 2, 2, 3, 3]
    spins = [0, 1, 1, 2, 2, 3]
    gift_gold = [200, 400, 600, 800, 1000, 1500]
    prop_type = [1, 2, 3, 1, 2, 3]
    prop_num = [1, 1, 2, 2, 3, 3]
    revive = [0, 1, 1, 2, 2, 3]
    advertising = [0, 0, 0, 1, 1, 1]
    rows = []
    for i in range(MAX_VIP_LEVEL):
        rows.append({
            "Vip_Level": i + 1,
            "Vip_Exp": exp[i],
            "VIP_Action": action[i],
            "VIP_ArenaNum": tries[i],
            "VIP_TurntableNum": spins[i],
            "VIP_GoldmineNum": tries[i],
            "VIP_EndlessNum": tries[i],
            "VIP_GIftGold": gift_gold[i],
            "VIP_PropType": prop_type[i],
            "VIP_PropNum": prop_num[i],
            "VIP_Revive": revive[i],
            "VIP_Advertising": advertising[i],
        })
    return rows


def name_rows():
    return [{"preName": pre, "postName": post} for pre, post in zip(PRE_NAMES, POST_NAMES)]


def write(folder, name, data):
    with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
        json.dump(data, out, indent=1, ensure_ascii=False)
        out.write("\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "assets", "res", "gameData")
    folder = sys.argv[1] if len(sys.argv) > 1 else default
    os.makedirs(folder, exist_ok=True)
    write(folder, "fairy.json", fairy_rows())
    write(folder, "fairyUpdate.json", fairy_level_rows())
    write(folder, "playerUpdate.json", player_rows())
    write(folder, "vipUpdate.json", vip_rows())
    write(folder, "randName.json", name_rows())


if __name__ == "__main__":
    main()
