#!/usr/bin/env python3
"""Writes the content of the battle's opening and closing screens.

  tools/content/gen_end_content.py

Produces (all plain and reviewable, committed beside this script):
  assets/art/battleend.json              the picture recipes (painted by the build's artgen)
  assets/res/ui/GameOver/GameOver.csb    victory and defeat screen
  assets/res/ui/GameOver/OnOver.csb      closing screen of the gold miner, dark cave and arena
  assets/res/ui/GamePause/GamePause.csb  pause menu
  assets/res/ui/GameHelp/GameHelp.csb    help pages
  assets/res/gameData/copyReward.json    the stage rewards of stages 1 to 200
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

GOLD = "#ffe27a"
WHITE = "#ffffff"
DARK = "#3a2410"


def text(t, at, size=22, color=WHITE):
    return {"text": t, "fontSize": size, "color": color, "at": at}


def panel(w, h, fill="#5a3a8a", fill2="#2a1a4a", outline="#f0c860"):
    return [{"shape": "roundrect", "radius": 24, "fill": fill, "fill2": fill2,
             "outline": outline, "outlineWidth": 5}]


def button(name, label, w=190, h=70, fill="#4aa0e0", fill2="#1a5a9a"):
    return {"name": name, "size": [w, h], "layers": [
        {"shape": "roundrect", "radius": 18, "fill": fill, "fill2": fill2,
         "outline": "#ffffff", "outlineWidth": 3},
        text(label, [w / 2, h / 2], 26)]}


def star(name, fill, fill2, outline):
    return {"name": name, "size": [90, 90], "layers": [
        {"shape": "star", "points": 5, "fill": fill, "fill2": fill2,
         "outline": outline, "outlineWidth": 3}]}


def icon(name, shape, fill, fill2, label, w=84, h=84):
    return {"name": name, "size": [w, h], "layers": [
        {"shape": "roundrect", "radius": 14, "fill": "#00000060"},
        {"shape": shape, "box": [12, 12, w - 24, h - 24], "fill": fill, "fill2": fill2,
         "outline": DARK, "outlineWidth": 2},
        text(label, [w / 2, h - 12], 14, WHITE)]}


def spirit(name, fill, happy):
    mouth = {"shape": "roundrect", "box": [36, 70 if happy else 78, 28, 6], "fill": DARK}
    return {"name": name, "size": [100, 120], "layers": [
        {"shape": "circle", "box": [10, 20, 80, 90], "fill": fill, "fill2": "#ffffff"},
        {"shape": "triangle", "box": [2, 0, 30, 40], "fill": fill},
        {"shape": "triangle", "box": [68, 0, 30, 40], "fill": fill},
        {"shape": "circle", "box": [30, 50, 12, 14], "fill": DARK},
        {"shape": "circle", "box": [58, 50, 12, 14], "fill": DARK},
        mouth]}


def title(name, words, fill, fill2, w=360, h=90):
    return {"name": name, "size": [w, h], "layers": [
        {"shape": "roundrect", "radius": 30, "fill": fill, "fill2": fill2,
         "outline": "#fff3c0", "outlineWidth": 4},
        text(words, [w / 2, h / 2], 40, "#fff8e0")]}


def gem(x, y, colour, size=44):
    return {"shape": "hexagon", "box": [x, y, size, size], "fill": colour, "fill2": "#ffffff",
            "outline": DARK, "outlineWidth": 2}


RED, BLUE, GREEN, YELLOW = "#e04040", "#3a7ae0", "#40b040", "#e0c020"

FAIRY_COLOURS = {1: BLUE, 2: GREEN, 3: YELLOW, 0: RED}


def fairy_icon(fid):
    colour = FAIRY_COLOURS[(fid - 100000) % 4]
    return {"name": "%db.png" % fid, "size": [84, 84], "layers": [
        {"shape": "roundrect", "radius": 14, "fill": "#00000060"},
        {"shape": "circle", "box": [16, 14, 52, 56], "fill": colour, "fill2": "#ffffff",
         "outline": DARK, "outlineWidth": 2},
        {"shape": "triangle", "box": [4, 20, 22, 30], "fill": "#ffffffa0"},
        {"shape": "triangle", "box": [58, 20, 22, 30], "fill": "#ffffffa0"},
        text("fairy", [42, 76], 13)]}


def help_frame(n):
    """The two pictures of a help page (frames 2p-1 and 2p) and the closing picture 9."""
    w, h = 300, 220
    base = [{"shape": "roundrect", "radius": 16, "fill": "#f4ecd8", "fill2": "#d8c8a0",
             "outline": DARK, "outlineWidth": 3}]
    layers = []
    if n == 1:  # a swap that lines up three
        layers = [gem(40, 60, RED), gem(100, 60, RED), gem(160, 60, BLUE), gem(160, 120, RED),
                  {"shape": "triangle", "box": [220, 96, 40, 30], "fill": "#ff8020",
                   "rotation": 180},
                  text("swap", [150, 190], 22, DARK)]
    elif n == 2:  # four in a row make a special gem
        layers = [gem(20 + 60 * i, 50, GREEN) for i in range(4)] + [
            {"shape": "star", "points": 6, "box": [120, 110, 60, 60], "fill": "#ffd040",
             "outline": DARK, "outlineWidth": 2},
            text("4 or 5 in a row: a special gem", [150, 195], 15, DARK)]
    elif n == 3:  # a fairy and its power bar
        layers = [fairy_icon(100002)["layers"][1], fairy_icon(100002)["layers"][2],
                  {"shape": "roundrect", "box": [120, 70, 160, 24], "radius": 8,
                   "fill": "#303030"},
                  {"shape": "roundrect", "box": [120, 70, 120, 24], "radius": 8,
                   "fill": GREEN, "fill2": "#a0ffa0"},
                  text("green gems fill Thornet's bar", [150, 190], 18, DARK)]
    elif n == 4:  # a full bar releases the skill
        layers = [{"shape": "circle", "box": [40, 40, 90, 90], "fill": GREEN, "fill2": "#ffffff"},
                  {"shape": "triangle", "box": [150, 60, 60, 50], "fill": "#ff8020",
                   "rotation": 90},
                  {"shape": "star", "points": 8, "box": [210, 40, 80, 80], "fill": "#ffe040"},
                  text("tap the full fairy: skill!", [150, 190], 18, DARK)]
    elif n == 5:  # the wall
        layers = [{"shape": "rect", "box": [30, 30, 70, 140], "fill": "#9a8a7a",
                   "fill2": "#6a5a4a", "outline": DARK, "outlineWidth": 2},
                  {"shape": "roundrect", "box": [30, 16, 70, 10], "radius": 4, "fill": "#e04040"},
                  {"shape": "circle", "box": [180, 90, 60, 70], "fill": "#7a4a9a"},
                  {"shape": "triangle", "box": [120, 110, 50, 24], "fill": "#ffd040",
                   "rotation": 270},
                  text("monsters walk to your wall", [150, 195], 18, DARK)]
    elif n == 6:  # the wall falls: defeat
        layers = [{"shape": "rect", "box": [40, 110, 90, 60], "fill": "#6a5a4a"},
                  {"shape": "triangle", "box": [60, 70, 40, 40], "fill": "#6a5a4a"},
                  text("wall at 0 = battle lost", [150, 60], 22, "#b02020"),
                  text("beat every wave to win", [150, 195], 18, DARK)]
    elif n == 7:  # the props
        layers = [icon("", "circle", "#ffd040", "#ffffff", "energy", 84, 84)["layers"][1],
                  {"shape": "diamond", "box": [110, 30, 60, 60], "fill": "#40c0ff"},
                  {"shape": "circle", "box": [200, 30, 60, 60], "fill": "#c060ff"},
                  text("energy  refresh  mushroom", [150, 120], 18, DARK),
                  text("props under the board", [150, 190], 18, DARK)]
    elif n == 8:
        layers = [{"shape": "roundrect", "box": [40, 40, 220, 80], "radius": 12,
                   "fill": "#40c0ff", "fill2": "#ffffff"},
                  text("tap a prop to use it", [150, 80], 22, DARK),
                  text("buy more in the shop", [150, 190], 18, DARK)]
    elif n == 9:
        w, h = 520, 300
        base = [{"shape": "roundrect", "radius": 20, "fill": "#f4ecd8", "fill2": "#d8c8a0",
                 "outline": DARK, "outlineWidth": 3}]
        layers = [text("Combos and chains hit harder.", [260, 70], 26, DARK),
                  text("Stars: keep your wall high and be quick.", [260, 130], 19, DARK),
                  text("Stuck? A refresh prop deals a new board.", [260, 180], 19, DARK),
                  text("Good luck, defender!", [260, 245], 30, "#b05010")]
    return {"name": "Help_Frame%02d.png" % n, "size": [w, h], "layers": base + layers}


HELP_TEXTS = {
    1: ["The board", "Swap two neighbouring gems to line up three or more",
        "of a colour. Every line fires bullets at the monsters."],
    2: ["The fairies", "Each colour powers the fairy of that colour. When",
        "a fairy's bar is full, tap it to release its skill."],
    3: ["The wall", "Monsters march from the right and strike your wall.",
        "Beat every wave before the wall falls to win the stage."],
    4: ["The props", "Energy fills every fairy, refresh deals a new board,",
        "the mushroom heals the wall. Tap a prop to use it."],
}


def help_text(p):
    head, l1, l2 = HELP_TEXTS[p]
    return {"name": "Help_Text%02d.png" % p, "size": [620, 110], "layers": [
        text(head, [310, 22], 28, "#b05010"), text(l1, [310, 60], 20, DARK),
        text(l2, [310, 90], 20, DARK)]}


def recipes():
    game_over = [
        {"name": "gameover_bg.png", "size": [640, 460], "layers": panel(640, 460)},
        {"name": "score_bg.png", "size": [260, 50], "layers": [
            {"shape": "roundrect", "radius": 20, "fill": "#00000070"}]},
        star("star_dark.png", "#504060", "#302040", "#a090b0"),
        star("lightStar.png", "#ffe040", "#ffa000", "#fff8c0"),
        title("TittleSuccess.png", "VICTORY", "#e0a020", "#a05010"),
        title("TittleFailure.png", "DEFEAT", "#8a4040", "#402020"),
        spirit("Success_Spirit_01.png", "#60c0ff", True),
        spirit("Success_Spirit_02.png", "#80e060", True),
        spirit("Failure_Spirit_01.png", "#8090a0", False),
        spirit("Failure_Spirit_02.png", "#a09080", False),
        button("btn_next.png", "Next"),
        button("btn_again.png", "Again"),
        button("gameover_bluebtn.png", "", 190, 70),
        button("gameover_yellowbtn.png", "", 190, 70, "#a0a0a0", "#606060"),
        {"name": "btn_diamonds.png", "size": [150, 50], "layers": [
            {"shape": "diamond", "box": [6, 6, 38, 38], "fill": "#40d0ff", "fill2": "#ffffff"},
            text("+1 video", [96, 25], 22)]},
        {"name": "btn_revivefree.png", "size": [150, 50], "layers": [
            {"shape": "star", "points": 5, "box": [4, 4, 42, 42], "fill": "#ffe040"},
            text("Revive", [84, 25], 24)]},
        {"name": "btn_revivediamond.png", "size": [150, 50], "layers": [
            {"shape": "diamond", "box": [6, 6, 38, 38], "fill": "#40d0ff", "fill2": "#ffffff"},
            text("Revive", [84, 25], 24)]},
        icon("ExpReward.png", "star", "#80ff80", "#208020", "exp"),
        icon("goldReward.png", "circle", "#ffd040", "#b08000", "gold"),
        icon("diamondReward.png", "diamond", "#40d0ff", "#ffffff", "diamonds"),
        icon("energyReward.png", "circle", "#ff8040", "#ffe0a0", "energy"),
        icon("refreshpropReward.png", "hexagon", "#40c0ff", "#ffffff", "refresh"),
        icon("holypowerReward.png", "circle", "#c060ff", "#ffffff", "mushroom"),
        icon("physical_reward.png", "triangle", "#ff6060", "#ffe0e0", "action"),
        {"name": "buyprops.png", "size": [240, 110], "layers": [
            {"shape": "roundrect", "radius": 14, "fill": "#00000070"},
            {"shape": "hexagon", "box": [12, 20, 60, 60], "fill": "#40c0ff"},
            text("Buy props", [160, 40], 22, GOLD), text("in the shop", [160, 75], 18)]},
        {"name": "wizardupgrade.png", "size": [240, 110], "layers": [
            {"shape": "roundrect", "radius": 14, "fill": "#00000070"},
            {"shape": "circle", "box": [12, 20, 60, 60], "fill": "#80e060"},
            text("Level up", [160, 40], 22, GOLD), text("your fairies", [160, 75], 18)]},
    ] + [fairy_icon(f) for f in range(100001, 100017)]

    on_over = [
        {"name": "onover_bg.png", "size": [640, 460], "layers": panel(640, 460)},
        title("TittleGoldMiner.png", "GOLD MINE", "#e0a020", "#a05010"),
        title("TittleDarkCave.png", "DARK CAVE", "#6040a0", "#201040"),
        title("TittleFightEnd_Win.png", "", "#e0a020", "#a05010"),
        {"name": "TittleFightEnd_WinText.png", "size": [240, 60],
         "layers": [text("VICTORY", [120, 30], 40, "#fff8e0")]},
        title("TittleFightEnd_Lose.png", "", "#8a4040", "#402020"),
        {"name": "TittleFightEnd_LoseText.png", "size": [240, 60],
         "layers": [text("DEFEAT", [120, 30], 40, "#fff8e0")]},
        spirit("Success_Spirit_01.png", "#60c0ff", True),
        spirit("Success_Spirit_02.png", "#80e060", True),
        spirit("Failure_Spirit_01.png", "#8090a0", False),
        spirit("Failure_Spirit_02.png", "#a09080", False),
        {"name": "newScore.png", "size": [160, 50], "layers": [
            {"shape": "roundrect", "radius": 16, "fill": "#e04040", "fill2": "#a01010"},
            text("NEW BEST", [80, 25], 24)]},
        {"name": "rankUpBg.png", "size": [160, 44], "layers": [
            {"shape": "roundrect", "radius": 16, "fill": "#40a040", "fill2": "#106010"},
            {"shape": "triangle", "box": [8, 8, 26, 28], "fill": GOLD}]},
        icon("goldIcon.png", "circle", "#ffd040", "#b08000", "gold", 64, 64),
        icon("diamondIcon.png", "diamond", "#40d0ff", "#ffffff", "diamonds", 64, 64),
        {"name": "label_best.png", "size": [140, 40], "layers": [text("Best", [70, 20], 24, GOLD)]},
        {"name": "label_score.png", "size": [140, 40],
         "layers": [text("Score", [70, 20], 24, GOLD)]},
        {"name": "label_bestRank.png", "size": [160, 40],
         "layers": [text("Best rank", [80, 20], 24, GOLD)]},
        {"name": "label_nowRank.png", "size": [160, 40],
         "layers": [text("Rank now", [80, 20], 24, GOLD)]},
        button("btn_sure.png", "OK"),
    ]

    pause = [
        {"name": "pause_bg.png", "size": [420, 480], "layers": panel(420, 480) + [
            text("PAUSED", [210, 50], 40, GOLD)]},
        button("btn_continue.png", "Continue", 260, 64, "#40b040", "#107010"),
        button("btn_again2.png", "Restart", 260, 64),
        button("btn_help.png", "Shop", 260, 64, "#e0a020", "#a05010"),
        button("btn_exit.png", "Exit", 260, 64, "#c04040", "#801010"),
        {"name": "btn_close.png", "size": [60, 60], "layers": [
            {"shape": "circle", "fill": "#c04040", "outline": "#ffffff", "outlineWidth": 3},
            text("X", [30, 30], 30)]},
    ]

    help_sheet = [
        {"name": "help_bg.png", "size": [760, 560], "layers": panel(760, 560, "#e8dcc0",
                                                                      "#c8b890", "#7a5030")},
        button("btn_help_next.png", ">", 80, 64, "#40b040", "#107010"),
        button("btn_help_prev.png", "<", 80, 64, "#40b040", "#107010"),
        {"name": "btn_help_close.png", "size": [60, 60], "layers": [
            {"shape": "circle", "fill": "#c04040", "outline": "#ffffff", "outlineWidth": 3},
            text("X", [30, 30], 30)]},
    ] + [help_frame(n) for n in range(1, 10)] + [help_text(p) for p in range(1, 5)]

    ready = [
        {"name": "readygo%02d.png", "from": 1, "to": 3, "size": [300, 300],
         "step": {"rotation": 40}, "layers": [
             {"shape": "star", "points": 12, "box": [10, 10, 280, 280], "fill": "#ffe08060",
              "animate": True}]},
        {"name": "ready.png", "size": [360, 120], "layers": [
            text("READY", [180, 60], 80, GOLD)]},
        {"name": "go.png", "size": [240, 140], "layers": [text("GO!", [120, 70], 100, "#ff7020")]},
    ]

    relive = [
        {"name": "relive_aura.png", "size": [360, 360], "layers": [
            {"shape": "circle", "fill": "#fff0a040", "fill2": "#ffe06000"}]},
        {"name": "relive_star.png", "size": [60, 60], "layers": [
            {"shape": "star", "points": 4, "fill": "#ffffff", "fill2": "#ffe040"}]},
        {"name": "relive_shockwave.png", "size": [300, 300], "layers": [
            {"shape": "circle", "fill": "#00000000", "outline": "#fff0a0", "outlineWidth": 10}]},
        {"name": "relive_banner.png", "size": [520, 120], "layers": [
            {"shape": "roundrect", "radius": 30, "fill": "#60c0ff", "fill2": "#2060a0",
             "outline": "#ffffff", "outlineWidth": 4},
            text("The king revives your wall!", [260, 60], 30)]},
        {"name": "relive_wink%02d.png", "from": 1, "to": 4, "size": [100, 100],
         "step": {"dy": 6}, "layers": [
             {"shape": "circle", "box": [10, 10, 80, 80], "fill": "#60c0ff", "fill2": "#ffffff"},
             {"shape": "roundrect", "box": [26, 40, 16, 14], "radius": 6, "fill": DARK,
              "animate": True},
             {"shape": "circle", "box": [58, 40, 16, 16], "fill": DARK}]},
    ]

    stars = [
        {"name": "star01.png", "size": [40, 40], "layers": [
            {"shape": "star", "points": 5, "fill": "#ffe040", "fill2": "#ffa000",
             "outline": DARK, "outlineWidth": 2}]},
        {"name": "star02.png", "size": [40, 40], "layers": [
            {"shape": "star", "points": 5, "fill": "#605070", "outline": DARK,
             "outlineWidth": 2}]},
    ]

    return {
        "pictures": [
            {"file": "animation/gameRelive/king.png", "size": [260, 300], "layers": [
                {"shape": "circle", "box": [50, 60, 160, 180], "fill": "#ffd8b0",
                 "fill2": "#e0a070"},
                {"shape": "triangle", "box": [60, 0, 140, 80], "fill": "#ffd040",
                 "outline": DARK, "outlineWidth": 3},
                {"shape": "circle", "box": [95, 130, 18, 20], "fill": DARK},
                {"shape": "circle", "box": [150, 130, 18, 20], "fill": DARK},
                {"shape": "roundrect", "box": [60, 210, 140, 80], "radius": 30,
                 "fill": "#f0f0f0"}]},
        ],
        "sheets": [
            {"name": "ui/GameOver/GameOver", "frames": game_over},
            {"name": "ui/GameOver/OnOver", "frames": on_over},
            {"name": "ui/GamePause/GamePause", "frames": pause},
            {"name": "ui/GameHelp/GameHelp", "frames": help_sheet},
            {"name": "ui/ReadyGo", "frames": ready},
            {"name": "animation/gameRelive/gameRelive", "frames": relive},
            {"name": "ui/CopyStar", "frames": stars},
        ],
    }


def sprite(name, frame, pos, **extra):
    node = {"type": "Sprite", "name": name, "image": {"frame": frame}, "position": pos}
    node.update(extra)
    return node


def bm(name, txt, pos, **extra):
    node = {"type": "TextBMFont", "name": name, "font": "num4_0.fnt", "text": txt,
            "position": pos}
    node.update(extra)
    return node


def btn(name, frame, pos, children=None):
    node = {"type": "Button", "name": name, "normal": {"frame": frame}, "pressedAction": True,
            "position": pos}
    if children:
        node["children"] = children
    return node


def layout(children):
    return {"layout": 1, "root": {"type": "Node", "name": "root", "size": [960, 640],
                                  "children": children}}


def game_over_csb():
    stars = [sprite("darkStar_%d" % i, "star_dark.png", [-110 + 110 * (i - 1), 0])
             for i in (1, 2, 3)]
    stars += [sprite("lightStar_%d" % i, "lightStar.png", [-110 + 110 * (i - 1), 0],
                     visible=False) for i in (1, 2, 3)]
    return layout([
        sprite("bg", "gameover_bg.png", [480, 350], children=[
            sprite("TittleSuccess", "TittleSuccess.png", [320, 440]),
            sprite("TittleFailure", "TittleFailure.png", [320, 440]),
            sprite("Success_Spirit_01", "Success_Spirit_01.png", [40, 420]),
            sprite("Success_Spirit_02", "Success_Spirit_02.png", [600, 420]),
            sprite("Failure_Spirit_01", "Failure_Spirit_01.png", [40, 420]),
            sprite("Failure_Spirit_02", "Failure_Spirit_02.png", [600, 420]),
            {"type": "Node", "name": "star", "position": [320, 340], "children": stars},
            sprite("scoreBg", "score_bg.png", [320, 262]),
            bm("score", "0", [320, 262]),
        ]),
        btn("next", "btn_next.png", [360, 70]),
        btn("again", "btn_again.png", [360, 70]),
        btn("sharedOrRelive", "gameover_bluebtn.png", [600, 70], [
            sprite("icon", "btn_diamonds.png", [95, 35]),
            bm("num", "", [165, 58])]),
    ])


def on_over_csb():
    dark = {"type": "Node", "name": "darkCave", "visible": False, "children": [
        sprite("darkTitle", "TittleDarkCave.png", [480, 520]),
        sprite("maxLabel", "label_best.png", [380, 400]), bm("maxScore", "0", [560, 400]),
        sprite("scoreLabel", "label_score.png", [380, 330]), bm("score", "0", [560, 330]),
        sprite("newScore", "newScore.png", [480, 250]),
        sprite("rankUpBg", "rankUpBg.png", [480, 195]), bm("rankUp", "0", [500, 195])]}
    gold = {"type": "Node", "name": "goldMiner", "visible": False, "children": [
        sprite("goldTitle", "TittleGoldMiner.png", [480, 520]),
        sprite("goldIcon", "goldIcon.png", [390, 380]), bm("gold", "0", [540, 380]),
        sprite("diamondIcon", "diamondIcon.png", [390, 280]), bm("diamond", "0", [540, 280])]}
    arena = {"type": "Node", "name": "arena", "visible": False, "children": [
        sprite("fairy_1", "Success_Spirit_01.png", [230, 450]),
        sprite("fairy_2", "Success_Spirit_02.png", [730, 450]),
        sprite("arena", "TittleFightEnd_Win.png", [480, 520], children=[
            sprite("src", "TittleFightEnd_WinText.png", [180, 45])]),
        sprite("bestRankLabel", "label_bestRank.png", [380, 380]),
        bm("bestRank", "-", [560, 380]),
        sprite("nowRankLabel", "label_nowRank.png", [380, 300]),
        bm("nowRank", "-", [560, 300])]}
    return layout([sprite("bg", "onover_bg.png", [480, 350]), gold, dark, arena,
                   btn("sure", "btn_sure.png", [480, 70])])


def pause_csb():
    return layout([sprite("bg", "pause_bg.png", [480, 320], children=[
        btn("continue", "btn_continue.png", [210, 350]),
        btn("again", "btn_again2.png", [210, 270]),
        btn("help", "btn_help.png", [210, 190]),
        btn("exit", "btn_exit.png", [210, 110]),
        btn("close", "btn_close.png", [395, 455])])])


def help_csb():
    return layout([sprite("bg", "help_bg.png", [480, 320], children=[
        sprite("help_1", "Help_Frame01.png", [200, 330]),
        sprite("help_2", "Help_Frame02.png", [560, 330]),
        sprite("helpSrc", "Help_Text01.png", [380, 130]),
        btn("close", "btn_help_close.png", [735, 535]),
        btn("next", "btn_help_next.png", [700, 50]),
        btn("previous", "btn_help_prev.png", [60, 50])])])


# Fairy gifts: the three the battle's guide introduces, then one on each boss stage from
# page 2 on, so the map shows a fairy to win on every page.
FAIRY_GIFTS = {8: 100002, 15: 100007, 24: 100004}
FAIRY_GIFTS.update({20 * p: f for p, f in zip(range(2, 11), [
    100003, 100005, 100006, 100008, 100009, 100010, 100011, 100012, 100013])})


def copy_reward():
    rows = []
    for n in range(1, 201):
        page, place = (n - 1) // 20, (n - 1) % 20
        boss = place == 19
        survival = place in (6, 13)
        rows.append({
            "Gates_Day": n,
            "Gates_Exp": 5,
            "Gates_Glod": 100 + 30 * page + 5 * place + (150 if boss else 0),
            # The first stage welcomes a new player with a few diamonds and an energy prop.
            "Gates_Diamond": (5 + page) if boss else (5 if n == 1 else (1 if place % 5 == 4 else 0)),
            "Gates_Energy": 1 if place % 4 == 1 or n == 1 else 0,
            "Gates_Refresh": 1 if place % 4 == 2 or boss else 0,
            "Gates_Mushroom": 1 if survival else 0,
            "Gates_Action": 5 if place % 10 == 9 and not boss else 0,
            "Gates_Fairy": FAIRY_GIFTS.get(n, 0),
        })
    return rows


def write(rel, data, compact=False):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        if compact:
            out.write("[\n" + ",\n".join(json.dumps(r) for r in data) + "\n]\n")
        else:
            json.dump(data, out, indent=1)
            out.write("\n")


def main():
    write("assets/art/battleend.json", recipes())
    write("assets/res/ui/GameOver/GameOver.csb", game_over_csb())
    write("assets/res/ui/GameOver/OnOver.csb", on_over_csb())
    write("assets/res/ui/GamePause/GamePause.csb", pause_csb())
    write("assets/res/ui/GameHelp/GameHelp.csb", help_csb())
    write("assets/res/gameData/copyReward.json", copy_reward(), compact=True)


if __name__ == "__main__":
    main()
