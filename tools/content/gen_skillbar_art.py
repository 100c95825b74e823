# Writes assets/art/skillbar.json: the skill bar's pictures (fairies, buttons, bars, full-bar
# frames, hints, lock, seal, props), painted by artgen at build time.
import json
cols = {1: ("#3a78e0", "#a8d0ff", "B"), 2: ("#30a040", "#b0f0a0", "G"), 3: ("#d0a010", "#fff0a0", "Y"), 0: ("#d03030", "#ffb0a0", "R")}
shapes = {1: "circle", 2: "diamond", 3: "star", 4: "hexagon"}
frames = []
pics = []
def fairy(n, size, small):
    c, light, _ = cols[n % 4]
    N = (n - 1) // 4 + 1
    s = size
    layers = [
        {"shape": "circle", "box": [2, 2, s - 4, s - 4], "fill": light, "fill2": c, "outline": "#ffffff", "outlineWidth": 3},
        {"shape": shapes[N], "box": [s * 0.28, s * 0.18, s * 0.44, s * 0.44], "fill": "#ffffffd0", "outline": c, "outlineWidth": 2},
        {"shape": "circle", "box": [s * 0.36, s * 0.3, s * 0.08, s * 0.08], "fill": "#202020"},
        {"shape": "circle", "box": [s * 0.56, s * 0.3, s * 0.08, s * 0.08], "fill": "#202020"},
    ]
    if not small:
        layers.append({"text": str(n), "fontSize": int(s * 0.26), "color": "#ffffff", "at": [s / 2, s * 0.8]})
    return layers
for n in range(1, 17):
    frames.append({"name": "%d.png" % (100000 + n), "size": [84, 84], "layers": fairy(n, 84, False)})
    frames.append({"name": "%db.png" % (100000 + n), "size": [48, 48], "layers": fairy(n, 48, True)})
for k, (c, light, letter) in cols.items():
    frames.append({"name": "skillBtn_%s.png" % letter, "size": [104, 104], "layers": [
        {"shape": "roundrect", "radius": 18, "fill": "#2a2a3ae0", "outline": c, "outlineWidth": 5}]})
    frames.append({"name": "skillBar_%s.png" % letter, "size": [96, 12], "layers": [
        {"shape": "roundrect", "radius": 5, "fill": light, "fill2": c}]})
    name = {1: "blue", 2: "green", 3: "yellow", 0: "red"}[k]
    for i in range(1, 5):
        frames.append({"name": "%s0%d.png" % (name, i), "size": [110, 110], "layers": [
            {"shape": "roundrect", "box": [i, i, 110 - 2 * i, 110 - 2 * i], "radius": 20, "fill": light + "%02x" % (40 + 20 * i)},
            {"shape": "star", "box": [8 + 20 * (i - 1), 84, 16, 16], "fill": "#ffffff"}]})
frames += [
    {"name": "skillBar_bg.png", "size": [100, 16], "layers": [{"shape": "roundrect", "radius": 6, "fill": "#101018e0", "outline": "#c0c0c0", "outlineWidth": 2}]},
    {"name": "temporarilyunavailable.png", "size": [120, 36], "layers": [{"shape": "roundrect", "radius": 10, "fill": "#802020e0", "outline": "#ffffff", "outlineWidth": 2}, {"text": "NOT NOW", "fontSize": 20, "color": "#ffffff", "at": [60, 18]}]},
    {"name": "release.png", "size": [120, 36], "layers": [{"shape": "roundrect", "radius": 10, "fill": "#207030e0", "outline": "#ffffff", "outlineWidth": 2}, {"text": "ACTIVE", "fontSize": 20, "color": "#ffffff", "at": [60, 18]}]},
    {"name": "Battle_Lock.png", "size": [40, 48], "layers": [{"shape": "roundrect", "box": [8, 0, 24, 30], "radius": 10, "fill": "#00000000", "outline": "#e0e0e0", "outlineWidth": 5}, {"shape": "roundrect", "box": [2, 20, 36, 28], "radius": 4, "fill": "#c8a030", "outline": "#604010", "outlineWidth": 2}]},
    {"name": "skeleton_marshal_22.png", "size": [90, 90], "layers": [{"shape": "circle", "box": [5, 5, 80, 80], "fill": "#40206080", "outline": "#a060ff", "outlineWidth": 4}, {"text": "SEAL", "fontSize": 22, "color": "#ffffff", "at": [45, 45]}]},
    {"name": "infinite.png", "size": [30, 18], "layers": [{"shape": "circle", "box": [1, 2, 15, 14], "fill": "#00000000", "outline": "#ffffff", "outlineWidth": 3}, {"shape": "circle", "box": [14, 2, 15, 14], "fill": "#00000000", "outline": "#ffffff", "outlineWidth": 3}]},
    {"name": "hud_bg.png", "size": [560, 64], "layers": [{"shape": "roundrect", "radius": 14, "fill": "#1a1a2ad0", "outline": "#f0d890", "outlineWidth": 3}]},
    {"name": "hud_blood_bg.png", "size": [200, 18], "layers": [{"shape": "roundrect", "radius": 7, "fill": "#301010", "outline": "#e0c080", "outlineWidth": 2}]},
    {"name": "hud_blood.png", "size": [196, 14], "layers": [{"shape": "roundrect", "radius": 6, "fill": "#ff6060", "fill2": "#a01010"}]},
    {"name": "hud_gold.png", "size": [22, 22], "layers": [{"shape": "circle", "fill": "#ffd040", "fill2": "#c08000", "outline": "#805000", "outlineWidth": 2}]},
    {"name": "hud_diamond.png", "size": [22, 22], "layers": [{"shape": "diamond", "fill": "#a0f0ff", "fill2": "#3090e0", "outline": "#ffffff", "outlineWidth": 1}]},
    {"name": "hud_wave.png", "size": [22, 22], "layers": [{"shape": "triangle", "fill": "#ff9050", "outline": "#ffffff", "outlineWidth": 1}]},
    {"name": "hud_time.png", "size": [22, 22], "layers": [{"shape": "circle", "fill": "#ffffff", "outline": "#404040", "outlineWidth": 3}]},
    {"name": "hud_score.png", "size": [22, 22], "layers": [{"shape": "star", "fill": "#ffe060", "outline": "#ffffff", "outlineWidth": 1}]},
]
def button(name, fill, text):
    return {"name": name, "size": [72, 72], "layers": [{"shape": "circle", "box": [2, 2, 68, 68], "fill": fill, "fill2": "#202030", "outline": "#ffffff", "outlineWidth": 3}, {"text": text, "fontSize": 12, "color": "#ffffff", "at": [36, 36]}]}
frames += [button("prop_energy.png", "#f0c030", "POWER"), button("prop_refresh.png", "#40b0e0", "SHUFFLE"), button("prop_mushroom.png", "#e05090", "CUBE"), button("prop_quick.png", "#60d060", "AUTO x5"),
           button("hud_pause.png", "#808080", "II"), button("hud_help.png", "#808080", "?"),
           {"name": "prop_number_bg.png", "size": [26, 22], "layers": [{"shape": "roundrect", "radius": 8, "fill": "#c02020", "outline": "#ffffff", "outlineWidth": 2}]}]
recipe = {"sheets": [{"name": "GameWorld", "frames": frames}]}
json.dump(recipe, open(__import__("os").path.join(__import__("os").path.dirname(__file__), "../../assets/art/skillbar.json"), "w"), indent=1)
