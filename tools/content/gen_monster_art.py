#!/usr/bin/env python3
"""Writes assets/art/monsters.json, the artgen recipe of the monsters' sprite sheets.

Every monster kind of tools/content/gen_basedata.py gets the sheet "Monster_<id>" with its
walk, attack, stand and hit frames, named as the base data names them
("m_<key>_move_01.png" ...). Each kind is a small figure of its own colours and build (a blob,
a fighter, an archer, a caster, a beast), drawn facing left: the battle flips monsters to face
the wall on the right. Bosses are larger and crowned; elites wear a gold rim.

    python3 tools/content/gen_monster_art.py
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_basedata  # noqa: E402

# key -> (build, body colour, dark colour, accent)
LOOKS = {
    "slime": ("blob", "#58d04a", "#1f7a1a", "#e8ffe0"),
    "goblin": ("fighter", "#7cc04a", "#3a6a1a", "#c0c0c8"),
    "wisp": ("blob", "#9ad8ff", "#3a78c0", "#ffffff"),
    "orcwarlord": ("fighter", "#5a8a3a", "#2a4a1a", "#d04030"),
    "archer": ("archer", "#a0b050", "#506020", "#8a5a2a"),
    "bombimp": ("beast", "#e05a2a", "#7a200a", "#202020"),
    "rockthrower": ("archer", "#9a8a7a", "#4a3a2a", "#707070"),
    "frostimp": ("caster", "#7ad0f0", "#2a6a9a", "#ffffff"),
    "wolfrider": ("beast", "#8a7a6a", "#3a3028", "#d0c0a0"),
    "swampfrog": ("blob", "#4a9a6a", "#1a4a2a", "#f0e040"),
    "gremlin": ("beast", "#b060c0", "#502060", "#f0f040"),
    "icewitch": ("caster", "#c8e8ff", "#4a7ab0", "#60c0ff"),
    "plaguedoctor": ("caster", "#505060", "#202028", "#80e050"),
    "garnett": ("fighter", "#c04050", "#601020", "#ffd040"),
    "nagaqueen": ("archer", "#40b0a0", "#105a50", "#ffd040"),
    "cavetroll": ("fighter", "#8a9aa0", "#3a4a50", "#6a4a2a"),
    "shama": ("caster", "#d09040", "#6a4010", "#e04040"),
    "shamachief": ("caster", "#e0a040", "#6a4010", "#40d0e0"),
    "lich": ("caster", "#a0a0c0", "#40405a", "#60ff80"),
    "skeletonmarshal": ("fighter", "#e8e0c8", "#6a6050", "#c03030"),
    "demonlord": ("fighter", "#d03020", "#500a08", "#ffa020"),
    "ghostmother": ("blob", "#d8d0f0", "#6a5a9a", "#ff60a0"),
    "lichking": ("caster", "#7080c0", "#202a5a", "#80ffff"),
}

# Kinds whose frames live in "monsterCommon" (the wave loader loads no sheet for them).
COMMON_KINDS = (3,)


def layer(shape, box, fill, fill2=None, outline="#1a1a1aff", width=3, rotation=0, **extra):
    entry = {"shape": shape, "box": [round(v, 1) for v in box], "fill": fill}
    if fill2:
        entry["fill2"] = fill2
    if outline:
        entry["outline"] = outline
        entry["outlineWidth"] = width
    if rotation:
        entry["rotation"] = round(rotation, 1)
    entry.update(extra)
    return entry


def figure(look, size, pose, t, boss, elite):
    """Layers of one frame. pose: move, attack, stand, behit; t in [0, 1) over the animation."""
    build, body, dark, accent = look
    # Bosses leave room above the head for the crown.
    s = size / (150.0 if boss else 120.0)
    bob = 0.0
    lean = 0.0
    swing = 0.0
    legs = 0.0
    flash = None
    if pose == "move":
        bob = math.sin(t * 2 * math.pi) * 4
        legs = math.sin(t * 2 * math.pi) * 25
    elif pose == "attack":
        swing = -70 + 140 * math.sin(t * math.pi)
        lean = -8 * math.sin(t * math.pi)
    elif pose == "stand":
        bob = math.sin(t * 2 * math.pi) * 2
    elif pose == "behit":
        lean = 10
        bob = -2
        flash = "#ffffffb0"
    out = []
    cx = 60 * s + lean * s
    ground = size - 8 * s
    # Shadow.
    out.append(layer("circle", [30 * s, ground - 6 * s, 60 * s, 12 * s], "#00000050", outline=None))
    if build == "blob":
        h = (70 + bob) * s
        out.append(layer("circle", [cx - 40 * s, ground - h, 80 * s, h], body, dark))
        eye_y = ground - h + 22 * s
    else:
        # Legs.
        for side, phase in ((-1, legs), (1, -legs)):
            out.append(layer("roundrect", [cx + side * 12 * s - 7 * s, ground - 34 * s, 14 * s, 34 * s],
                             dark, radius=5 * s, rotation=phase))
        if build == "beast":
            out.append(layer("roundrect", [cx - 42 * s, ground - 62 * s + bob * s, 84 * s, 40 * s],
                             body, dark, radius=16 * s))
            eye_y = ground - 56 * s + bob * s
            cx_head = cx - 38 * s
            out.append(layer("circle", [cx_head - 20 * s, eye_y - 16 * s, 40 * s, 36 * s], body, dark))
        else:
            out.append(layer("roundrect", [cx - 24 * s, ground - 78 * s + bob * s, 48 * s, 50 * s],
                             body, dark, radius=12 * s))
            out.append(layer("circle", [cx - 22 * s, ground - 108 * s + bob * s, 44 * s, 40 * s],
                             body, dark))
            eye_y = ground - 92 * s + bob * s
    # Eyes, looking left.
    ex = cx - (38 if build == "beast" else 10) * s
    for dx in (-8, 6):
        out.append(layer("circle", [ex + dx * s - 5 * s, eye_y - 5 * s, 10 * s, 10 * s], "#ffffff",
                         width=1.5))
        out.append(layer("circle", [ex + dx * s - 4 * s, eye_y - 2 * s, 5 * s, 5 * s], "#101010",
                         outline=None))
    # What the kind holds.
    hand_x = cx - 26 * s
    hand_y = ground - 62 * s + bob * s
    if build == "fighter":
        out.append(layer("roundrect", [hand_x - 5 * s, hand_y - 52 * s, 10 * s, 58 * s], accent,
                         radius=3 * s, rotation=swing - 20))
    elif build == "archer":
        out.append(layer("triangle", [hand_x - 18 * s, hand_y - 26 * s, 18 * s, 46 * s], accent,
                         rotation=-90 + swing * 0.2))
        if pose == "attack" and t < 0.5:
            out.append(layer("roundrect", [hand_x - 30 * s, hand_y - 4 * s, 34 * s, 4 * s], "#f0e0c0",
                             radius=1, width=1))
    elif build == "caster":
        out.append(layer("roundrect", [hand_x - 4 * s, hand_y - 50 * s, 8 * s, 70 * s], "#7a5a3a",
                         radius=3 * s, rotation=swing * 0.4))
        glow = 16 + (10 * math.sin(t * math.pi) if pose == "attack" else 0)
        out.append(layer("star", [hand_x - glow * s / 2, hand_y - 58 * s - glow * s / 2, glow * s, glow * s],
                         accent, width=1.5, points=5, rotation=t * 72))
    elif build == "beast":
        out.append(layer("triangle", [cx - 62 * s, eye_y + 2 * s, 14 * s, 12 * s], accent,
                         rotation=-90 + swing * 0.3, width=1.5))
    else:
        out.append(layer("circle", [cx - 50 * s, ground - 40 * s + bob * s, 16 * s, 16 * s], accent,
                         width=2))
    if boss:
        top = eye_y - (40 if build != "beast" else 28) * s
        out.append(layer("star", [cx - 20 * s, top - 6 * s, 40 * s, 26 * s], "#ffd84a", "#c08a10",
                         points=5, width=2))
    if elite:
        out.append(layer("circle", [cx - 30 * s, eye_y + 8 * s, 60 * s, 10 * s], "#ffd84a80",
                         outline="#ffd84a", width=2))
    if flash:
        out.append(layer("circle", [cx - 40 * s, ground - 100 * s, 80 * s, 90 * s], flash, outline=None))
    return out


def sheet_for(monster):
    mid, key = monster[0], monster[1]
    boss = monster[10] == 1
    elite = key.endswith("elite")
    look = LOOKS[key[:-5] if elite else key]
    size = 200 if boss else 120
    counts = (10, 12, 6, 4) if boss else (8, 8, 4, 3)
    frames = []
    for pose, count in zip(("move", "attack", "stand", "behit"), counts):
        for i in range(1, count + 1):
            name = "m_%s_%s_%02d.png" % (key, pose, i) if i <= 9 else "m_%s_%s_%d.png" % (key, pose, i)
            frames.append({"name": name, "size": [size, size],
                           "layers": figure(look, size, pose, (i - 1) / count, boss, elite)})
    return {"name": "Monster_%d" % mid, "frames": frames}


def cover_frames():
    """The spawn cover: a shimmering shield, 10 frames ("hostile_immune_injury01.png" ...)."""
    frames = []
    for i in range(1, 11):
        name = "hostile_immune_injury%02d.png" % i if i <= 9 else "hostile_immune_injury%d.png" % i
        glow = 0.5 + 0.5 * math.sin(i / 10.0 * 2 * math.pi)
        alpha = "%02x" % int(18 + 30 * glow)
        frames.append({"name": name, "size": [130, 130], "layers": [
            layer("circle", [5, 5, 120, 120], "#80d0ff" + alpha, outline="#e0f8ffc0", width=2 + 2 * glow),
            layer("star", [50, 10 + 6 * glow, 30, 30], "#ffffffc0", outline=None, points=4,
                  rotation=i * 9),
        ]})
    return frames


def shot_frames(texture, colour, tip, count):
    """A monster's projectile, pointing right (toward the wall), turning over its frames."""
    frames = []
    for i in range(1, count + 1):
        frames.append({"name": texture % i, "size": [48, 20], "layers": [
            layer("roundrect", [8, 8, 34, 4], colour, radius=1, width=1, rotation=(i - 1) * 4),
            layer("triangle", [36, 4, 12, 12], tip, width=1, rotation=90),
        ]})
    return frames


def common_sheet(monsters):
    """The sheet every battle loads: kinds whose frames no wave sheet carries, the spawn cover,
    the projectiles and the hit-immunity mark."""
    frames = []
    for m in monsters:
        if m[0] in COMMON_KINDS:
            frames.extend(sheet_for(m)["frames"])
    frames.extend(cover_frames())
    frames.extend(shot_frames("negative_bowandarrow%d.png", "#8a5a2a", "#d0d0d8", 4))
    frames.extend(shot_frames("negative_stone%d.png", "#707070", "#a0a0a0", 4))
    frames.extend(shot_frames("haihuang_ordinary_0_0%d.png", "#40b0ff", "#c0f0ff", 4))
    return {"name": "monsterCommon", "frames": frames}


def main():
    monsters = gen_basedata.all_monsters()
    recipe = {"pictures": [{"file": "immuneinjury.png", "size": [64, 64], "layers": [
        layer("circle", [4, 4, 56, 56], "#80d0ff90", outline="#ffffff", width=3),
        {"text": "0", "at": [32, 32], "color": "#ffffff", "fontSize": 30}]}],
              "sheets": [sheet_for(m) for m in monsters if m[0] not in COMMON_KINDS] +
              [common_sheet(monsters)]}
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = os.path.join(root, "assets", "art", "monsters.json")
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        json.dump(recipe, f, separators=(",", ":"))
        f.write("\n")
    print("wrote %s: %d sheets" % (out, len(recipe["sheets"])))


if __name__ == "__main__":
    main()
