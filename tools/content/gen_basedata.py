#!/usr/bin/env python3
"""Writes assets/src/basedata.xml, the plain base data of Gemwall: the world map, its 200
stages, the endless stage, the monster kinds, and the waves of every stage.

The output is committed; the build only scrambles it (see tools/scramble). Run this script
again after changing a curve, from anywhere:

    python3 tools/content/gen_basedata.py

The curves are described in docs/content.md. The script is deterministic: the few random
choices (which kinds of a page's pool fill a wave) come from a fixed seed.
"""

import os
import random
from xml.sax.saxutils import quoteattr

STAGES = 200
STAGES_PER_PAGE = 20
PAGES = STAGES // STAGES_PER_PAGE
MAP_ID = 1

# Monster kinds. Columns: id, frame key, name, hp, aggression, weight, speed (seconds to
# walk to the wall), interval (seconds between attacks), atk_pos (fraction of the launch
# line), priority (fairy-skill targeting), boss, bullet (1 arrow, 2 stone, 4 water bolt),
# skillType, skillTime (seconds between skills, 0 = only at attack), skillAtk.
MONSTERS = [
    (1, "slime", "Slime", 90, 8, 120, 34, 3.0, 1.0, 1, 0, 0, 0, 0, 0),
    (2, "goblin", "Goblin", 130, 10, 140, 30, 2.5, 1.0, 1, 0, 0, 0, 0, 0),
    (3, "wisp", "Wisp", 110, 9, 90, 24, 2.5, 1.0, 1, 0, 0, 0, 0, 0),
    (4, "orcwarlord", "Orc Warlord", 1800, 40, 600, 44, 3.0, 1.0, 10, 1, 0, 7, 10, 60),
    (5, "archer", "Goblin Archer", 120, 10, 110, 28, 3.0, 0.7, 3, 0, 1, 0, 0, 0),
    (6, "bombimp", "Bomb Imp", 160, 0, 120, 30, 3.0, 1.0, 4, 0, 0, 6, 0, 90),
    (7, "rockthrower", "Rock Thrower", 240, 16, 160, 32, 3.5, 0.65, 3, 0, 2, 0, 0, 0),
    (8, "frostimp", "Frost Imp", 260, 12, 140, 30, 3.0, 1.0, 3, 0, 0, 5, 12, 0),
    (9, "wolfrider", "Wolf Rider", 220, 14, 130, 20, 2.0, 1.0, 2, 0, 0, 0, 0, 0),
    (10, "swampfrog", "Swamp Frog", 300, 12, 150, 30, 3.0, 1.0, 3, 0, 0, 13, 14, 0),
    (11, "gremlin", "Gremlin", 340, 14, 150, 30, 3.0, 1.0, 3, 0, 0, 4, 16, 40),
    (12, "icewitch", "Ice Witch", 2800, 45, 650, 46, 3.0, 0.6, 10, 1, 0, 2, 12, 0),
    (13, "plaguedoctor", "Plague Doctor", 3800, 50, 700, 46, 3.0, 1.0, 10, 1, 0, 1, 12, 120),
    (14, "garnett", "Garnett the Breaker", 6000, 60, 800, 48, 3.0, 1.0, 10, 1, 0, 3, 14, 120),
    (15, "nagaqueen", "Naga Queen", 7500, 65, 800, 46, 3.0, 0.6, 10, 1, 4, 12, 15, 0),
    (16, "cavetroll", "Cave Troll", 520, 24, 260, 40, 3.5, 1.0, 2, 0, 0, 0, 0, 0),
    (17, "shama", "Shaman Soldier", 200, 12, 140, 30, 2.5, 1.0, 1, 0, 0, 0, 0, 0),
    (18, "shamachief", "Shaman Chief", 4800, 55, 750, 46, 3.0, 1.0, 10, 1, 0, 9, 15, 0),
    (19, "lich", "Lich", 420, 16, 170, 34, 3.0, 0.7, 4, 0, 0, 8, 14, 0),
    (20, "skeletonmarshal", "Skeleton Marshal", 9000, 70, 850, 46, 3.0, 1.0, 10, 1, 0, 10, 18, 0),
    (21, "demonlord", "Demon Lord", 10500, 75, 900, 48, 3.0, 1.0, 10, 1, 0, 4, 12, 150),
    (22, "ghostmother", "Ghost Mother", 12000, 80, 900, 48, 3.0, 1.0, 10, 1, 0, 11, 14, 30),
    (23, "lichking", "Lich King", 14000, 90, 1000, 50, 3.0, 1.0, 10, 1, 0, 8, 10, 0),
]

# Elite kinds: stronger copies of ordinary kinds for the later pages, with their own art.
ELITE_OF = [(24, 1), (25, 2), (26, 5), (27, 6), (28, 9), (29, 7), (30, 8), (31, 16), (32, 10),
            (33, 11), (34, 19), (35, 17)]
ELITE_HP_FACTOR = 1.8
ELITE_ATTACK_FACTOR = 1.4

# The ordinary kinds each page brings in. A page's waves draw from what the page and the
# two pages before it brought in.
NEW_KINDS = [
    [1, 2, 3, 5],
    [6, 9, 17],
    [7, 8],
    [10, 16],
    [11, 19],
    [24, 25, 26],
    [27, 28],
    [29, 30, 31],
    [32, 33],
    [34, 35],
]

# The boss that closes each page (its stage is the page's twentieth).
PAGE_BOSS = [4, 12, 13, 18, 14, 15, 20, 21, 22, 23]

# Board hazard by the stage's place on its page: (type, base amount, amount added per page).
# Type 1 wood, 2 ice, 3 mysterious gem. Places 6 and 13 are the looping survival stages.
HAZARD_BY_PLACE = {
    2: (1, 3, 1), 4: (2, 2, 1), 7: (3, 1, 0), 8: (1, 3, 1), 10: (2, 2, 1), 12: (1, 4, 1),
    13: (2, 2, 1), 15: (3, 1, 0), 16: (1, 4, 1), 17: (2, 3, 1),
}
WOOD_CAP = 12
ICE_CAP = 10
CYCLE_PLACES = (6, 13)
TUTORIAL_STAGES = 3  # the first stages carry no hazard and no time limit
NO_TIME_LIMIT_UNTIL = 10
# Later pages bring more monsters with more hit points: their time limits grow with them.
TIME_PER_PAGE_SEC = 20


def all_monsters():
    rows = [list(m) for m in MONSTERS]
    by_id = {m[0]: m for m in MONSTERS}
    for elite_id, base_id in ELITE_OF:
        base = list(by_id[base_id])
        base[0] = elite_id
        base[1] = base[1] + "elite"
        base[2] = "Elite " + base[2]
        base[3] = int(round(base[3] * ELITE_HP_FACTOR / 10.0)) * 10
        base[4] = int(round(base[4] * ELITE_ATTACK_FACTOR))
        base[5] = int(base[5] * 1.3)
        if base[14]:
            base[14] = int(round(base[14] * ELITE_ATTACK_FACTOR))
        rows.append(base)
    return sorted(rows, key=lambda m: m[0])


def monster_item(m):
    (mid, key, name, hp, aggression, weight, speed, interval, atk_pos, priority, boss, bullet,
     skill_type, skill_time, skill_atk) = m
    frames = (10, 12, 6, 4) if boss else (8, 8, 4, 3)
    attrs = [
        ("id", mid), ("name", name),
        ("move_tex", "m_%s_move_%%d.png" % key), ("move_num", frames[0]),
        ("atk_tex", "m_%s_attack_%%d.png" % key), ("attack_num", frames[1]),
        ("stand_tex", "m_%s_stand_%%d.png" % key), ("stand_num", frames[2]),
        ("behit_tex", "m_%s_behit_%%d.png" % key), ("behit_num", frames[3]),
        ("hp", hp), ("aggression", aggression), ("weight", weight), ("speed", speed),
        ("skill_id", 0), ("priority", priority), ("interval", "%.1f" % interval),
        ("atk_pos", "%.2f" % atk_pos), ("boss", boss), ("bullet", bullet),
        ("skillAtk", skill_atk), ("skillTime", skill_time), ("skillType", skill_type),
    ]
    return item(attrs)


def item(attrs):
    return "    <item " + " ".join("%s=%s" % (k, quoteattr(str(v))) for k, v in attrs) + "/>"


def button_position(place):
    """Stage buttons follow a winding path over the 960 x 640 page: four rows of five,
    left to right on the bottom row, right to left on the next, and so on; the boss stage
    ends the path at the top left."""
    row, col = divmod(place, 5)
    if row % 2 == 1:
        col = 4 - col
    x = 130 + col * 175
    y = 140 + row * 110 + (15 if col % 2 else -15)
    return x, y


def page_pool(page, hp_of):
    kinds = []
    for p in range(max(0, page - 2), page + 1):
        kinds.extend(NEW_KINDS[p])
    return sorted(kinds, key=lambda k: hp_of[k])


def wave_count(stage, place):
    return 3 + (stage - 1) // 40 + (1 if place >= 10 else 0)


def monsters_per_wave(stage, wave_index):
    return min(2 + (stage - 1) // 20 + (wave_index - 1) // 2, 8)


def wave_gap_sec(page):
    return max(13, 22 - 1.5 * page)


def pick_wave(rng, pool, count, wave_index, waves):
    """Later waves of a stage lean toward the stronger kinds of the pool."""
    lower = (len(pool) - 1) * (wave_index - 1) // max(1, waves)
    lower = min(lower, len(pool) - 2) if len(pool) > 1 else 0
    return [pool[rng.randint(lower, len(pool) - 1)] for _ in range(count)]


def main():
    rng = random.Random(20261223)
    monsters = all_monsters()
    hp_of = {m[0]: m[3] for m in monsters}
    name_of = {m[0]: m[2] for m in monsters}

    copies, copywaves, wavemonsters = [], [], []
    next_wave_id = [1]
    next_copywave_id = [1]
    next_wavemonster_id = [1]

    def add_wave(copy_id, index, time_sec, kinds, pause):
        wave_id = next_wave_id[0]
        next_wave_id[0] += 1
        copywaves.append(item([
            ("id", next_copywave_id[0]), ("copy_id", copy_id), ("copy_wave_index", index),
            ("copy_wave_time", time_sec), ("wave_id", wave_id), ("isPause", 1 if pause else 0),
        ]))
        next_copywave_id[0] += 1
        for j, kind in enumerate(kinds):
            wavemonsters.append(item([
                ("id", next_wavemonster_id[0]), ("wave_id", wave_id), ("monster_id", kind),
                ("row_index", j % 4),
            ]))
            next_wavemonster_id[0] += 1

    # The endless stage: in no map, five mixed waves that the battle reloads without end.
    endless_pool = sorted(set(k for p in range(5) for k in NEW_KINDS[p]), key=lambda k: hp_of[k])
    copies.append(item([
        ("id", 0), ("map_id", 0), ("name", "Dark Cave"),
        ("condition", "Hold the dark cave as long as you can"), ("tex", "copy_btn.png"),
        ("cycle", 0), ("type", 0), ("amount", 0), ("x", 0), ("y", 0), ("infinite", 1),
    ]))
    for w in range(1, 6):
        add_wave(0, w, (w - 1) * 15, pick_wave(rng, endless_pool, 3 + w, w, 5), False)

    for stage in range(1, STAGES + 1):
        page, place = divmod(stage - 1, STAGES_PER_PAGE)
        x, y = button_position(place)
        pool = page_pool(page, hp_of)
        gap = wave_gap_sec(page)
        is_boss = place == STAGES_PER_PAGE - 1
        is_cycle = place in CYCLE_PLACES

        hazard_type, amount = 0, 0
        if stage > TUTORIAL_STAGES and place in HAZARD_BY_PLACE:
            hazard_type, base, per_page = HAZARD_BY_PLACE[place]
            amount = base + per_page * page
            amount = min(amount, WOOD_CAP if hazard_type == 1 else ICE_CAP)

        attrs = {"one_star_score": 0, "two_star_score": 0, "three_star_score": 0,
                 "one_star_sec": 0, "two_star_sec": 0, "three_star_sec": 0,
                 "one_star_hp": 0, "two_star_hp": 0, "three_star_hp": 0}

        if is_cycle:
            waves = 3 + page // 3
            survive_sec = 60 + 5 * page
            target_score = 1500 + 600 * page
            attrs["one_star_sec"] = survive_sec
            attrs["one_star_score"] = target_score
            attrs["one_star_hp"] = 1
            condition = "Survive %d s and score %d points" % (survive_sec, target_score)
            for w in range(1, waves + 1):
                add_wave(stage, w, (w - 1) * gap,
                         pick_wave(rng, pool, monsters_per_wave(stage, w), w, waves), False)
        else:
            waves = wave_count(stage, place)
            for w in range(1, waves + 1):
                pause = is_boss and w == waves
                add_wave(stage, w, (w - 1) * gap,
                         pick_wave(rng, pool, monsters_per_wave(stage, w), w, waves), pause)
            last_wave_sec = (waves - 1) * gap
            if is_boss:
                boss = PAGE_BOSS[page]
                escort = pick_wave(rng, pool, 2 + page // 2, waves, waves)
                add_wave(stage, waves + 1, waves * gap, [boss] + escort, False)
                attrs["two_star_sec"] = int(waves * gap + 120)
                attrs["one_star_score"] = 500
                attrs["two_star_score"] = 2000 + 500 * page
                attrs["three_star_score"] = 4000 + 1000 * page
                attrs["two_star_hp"] = 200 + 80 * page
                attrs["three_star_hp"] = 500 + 200 * page
                condition = "Defeat the %s" % name_of[boss]
            elif stage > NO_TIME_LIMIT_UNTIL:
                limit = int(last_wave_sec + 90 + TIME_PER_PAGE_SEC * page)
                attrs["one_star_sec"] = limit
                condition = "Defeat all %d waves within %d s" % (waves, limit)
            else:
                condition = "Defeat all %d waves" % waves

        copies.append(item([
            ("id", stage), ("map_id", MAP_ID), ("name", "Stage %d" % stage),
            ("condition", condition), ("tex", "copy_btn_BOSS.png" if is_boss else "copy_btn.png"),
            ("cycle", 1 if is_cycle else 0), ("type", hazard_type), ("amount", amount),
            ("one_star_score", attrs["one_star_score"]),
            ("two_star_score", attrs["two_star_score"]),
            ("three_star_score", attrs["three_star_score"]),
            ("one_star_sec", attrs["one_star_sec"]), ("two_star_sec", attrs["two_star_sec"]),
            ("three_star_sec", attrs["three_star_sec"]),
            ("one_star_hp", attrs["one_star_hp"]), ("two_star_hp", attrs["two_star_hp"]),
            ("three_star_hp", attrs["three_star_hp"]),
            ("x", x), ("y", y), ("infinite", 0),
        ]))

    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- Generated by tools/content/gen_basedata.py; edit the script, not this file. -->",
             "<basedata>",
             "  <map>",
             item([("id", MAP_ID), ("copy_count", STAGES)]),
             "  </map>",
             "  <copy>"] + copies + ["  </copy>", "  <monster>"] + \
            [monster_item(m) for m in monsters] + ["  </monster>", "  <wavemonster>"] + \
            wavemonsters + ["  </wavemonster>", "  <copywave>"] + copywaves + \
            ["  </copywave>", "</basedata>", ""]

    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = os.path.join(root, "assets", "src", "basedata.xml")
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))
    print("wrote %s: %d stages, %d monsters, %d waves, %d wave monsters"
          % (out, len(copies), len(monsters), len(copywaves), len(wavemonsters)))


if __name__ == "__main__":
    main()
