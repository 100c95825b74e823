#!/usr/bin/env python3
"""Writes assets/art/modes.json, the artgen recipe of the mode menu, the world map and the
line-up: the sheets "SelectMode", "SelectMap" and "SelectFairy" and the ten page backgrounds
"copy_scene_bg<n>.jpg". Locked stages are grey padlocks, the frontier an orange "GO" button,
won stages green stars; fairies are discs in their colour (blue, green, yellow, red by
(n - 1) mod 4) with their number.

    python3 tools/content/gen_modes_art.py
"""

import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "assets", "art", "modes.json")

def rect(fill, box=None, fill2=None, shape="rect", outline=None, ow=None, radius=None):
    l={"shape":shape,"fill":fill}
    if box: l["box"]=box
    if fill2: l["fill2"]=fill2
    if outline: l["outline"]=outline; l["outlineWidth"]=ow or 3
    if radius: l["radius"]=radius
    return l
def text(t, size, color="#ffffff", at=None):
    l={"text":t,"fontSize":size,"color":color}
    if at: l["at"]=at
    return l
def frame(name, w, h, layers): return {"name":name,"size":[w,h],"layers":layers}
colour={1:"#3a78e0",2:"#3cb84a",3:"#e0c030",4:"#e04a3a"}
def fcol(i): return colour[(i-1)%4+1]
def fairy(i, w, h, suffix=""):
    return frame("1000%02d%s.png"%(i,suffix), w, h, [rect("#00000000"),
        rect(fcol(i), [w*0.1,h*0.1,w*0.8,h*0.8], "#ffffff", "circle", "#202020", 3),
        text(str(i), int(h*0.3), "#202020")])
modeFrames=[]
feats=[("custom","#5a9ad8","Story"),("goldmine","#d8a030","Gold mine"),("endless","#6a4aa8","Dark cave"),("arena","#c84a4a","Arena"),("fairyhome","#4ab87a","Fairies"),("shop","#d87a30","Shop")]
for key,col,label in feats:
    modeFrames.append(frame(key+".png",200,200,[rect("#00000000"),rect(col,[10,10,180,180],"#ffffff","roundrect","#302010",4,24)]))
    modeFrames.append(frame("text_"+key+".png",180,44,[rect("#00000000"),rect("#302010c0",[0,0,180,44],None,"roundrect",None,None,12),text(label,24,"#ffe8a0")]))
anim={"goldmine":"goldmine%d.png","endless":"endless%d.png","arena":"arenapk%d.png","custom":"custom%d.png"}
featcol=dict((k,c) for k,c,_ in feats)
for key,fmt in anim.items():
    modeFrames.append({"name":fmt,"from":1,"to":4,"size":[200,200],"step":{"rotation":8},"layers":[rect("#00000000"),rect(featcol[key],[10,10,180,180],"#ffffff","roundrect","#302010",4,24),{"shape":"star","box":[70,120,60,60],"fill":"#fff8c0","animate":True}]})
modeFrames.append({"name":"water%d.png","from":1,"to":4,"size":[240,60],"step":{"dx":6},"layers":[rect("#00000000"),{"shape":"circle","box":[10,10,80,40],"fill":"#80c0ff80","animate":True},{"shape":"circle","box":[120,15,70,30],"fill":"#a0d8ff80","animate":True}]})
for n,t in [(1,"Level 5"),(2,"Level 10"),(3,"Level 15"),(4,"Closed")]:
    modeFrames.append(frame("text_open0%d.png"%n,160,40,[rect("#00000000"),rect("#200808d0",[0,0,160,40],None,"roundrect",None,None,10),text(t,22,"#ff9080")]))
modeFrames.append(frame("mode_bg.png",8,640,[rect("#6ab0e8",None,"#2a5a98")]))
modeFrames.append(frame("cloud.png",300,90,[rect("#00000000"),{"shape":"circle","box":[0,10,160,70],"fill":"#ffffffc0"},{"shape":"circle","box":[90,0,180,90],"fill":"#ffffffd0"},{"shape":"circle","box":[200,20,100,60],"fill":"#ffffffc0"}]))
modeFrames.append(frame("mode_btn.png",200,240,[rect("#00000000")]))
# map sheet
mapFrames=[
 frame("btn.png",90,90,[rect("#00000000"),rect("#707070",[8,8,74,74],"#b0b0b0","circle","#303030",4),{"shape":"rect","box":[35,30,20,22],"fill":"#303030"},{"shape":"circle","box":[37,46,16,18],"fill":"#00000000","outline":"#303030","outlineWidth":4}]),
 frame("btnChallenging.png",90,90,[rect("#00000000"),rect("#ffa020",[4,4,82,82],"#fff080","circle","#c04000",6),text("GO",26,"#802000")]),
 frame("btnChallengingarrow.png",44,44,[rect("#00000000"),{"shape":"triangle","box":[4,4,36,36],"fill":"#ff3020","outline":"#ffffff","outlineWidth":3}]),
 frame("copy_btn.png",90,90,[rect("#00000000"),rect("#30a040",[8,8,74,74],"#a0f0a0","circle","#105010",4),{"shape":"star","box":[25,25,40,40],"fill":"#fff060"}]),
 frame("copy_btn_BOSS.png",110,110,[rect("#00000000"),rect("#a02020",[6,6,98,98],"#ff8060","hexagon","#400000",5),text("BOSS",22,"#ffffff")]),
 frame("title_frame.png",360,70,[rect("#00000000"),rect("#5a3010",[0,0,360,70],"#a06030","roundrect","#f0c060",4,20)]),
 frame("commonmode.png",200,40,[rect("#00000000"),rect("#205030d0",[0,0,200,40],None,"roundrect",None,None,12),text("Normal mode",22,"#e0ffe0")]),
 frame("difficultmode.png",200,40,[rect("#00000000"),rect("#503010d0",[0,0,200,40],None,"roundrect",None,None,12),text("Mineral mode",22,"#ffe0a0")]),
 frame("normalItem.png",84,84,[rect("#00000000"),rect("#3080d0",[4,4,76,76],"#a0d0ff","circle","#ffffff",3)]),
 frame("mineralItem.png",84,84,[rect("#00000000"),rect("#a06020",[4,4,76,76],"#ffd080","diamond","#ffffff",3)]),
 frame("bossItem.png",84,84,[rect("#00000000"),rect("#a02020",[4,4,76,76],"#ff8080","hexagon","#ffffff",3)]),
 frame("return.png",84,84,[rect("#00000000"),rect("#404040",[4,4,76,76],"#a0a0a0","circle","#ffffff",3),{"shape":"triangle","box":[24,24,36,36],"fill":"#ffffff"}]),
 frame("ordinarytext.png",80,26,[rect("#00000000"),text("Normal",18,"#ffffff")]),
 frame("difficultytext.png",80,26,[rect("#00000000"),text("Mineral",18,"#ffffff")]),
 frame("bosstext.png",80,26,[rect("#00000000"),text("Boss",18,"#ffffff")]),
 frame("map_star.png",30,30,[rect("#00000000"),{"shape":"star","box":[1,1,28,28],"fill":"#ffe040","outline":"#805000","outlineWidth":2}]),
]
for i in range(1,11):
    mapFrames.append(frame("title_%02d.png"%i,300,50,[rect("#00000000"),text("Chapter %d"%i,32,"#fff0c0")]))
for i in range(1,17): mapFrames.append(fairy(i,80,80))
# fairy sheet
fairyFrames=[
 frame("panel.png",940,620,[rect("#2a1a40f0",None,"#4a2a60f0","roundrect","#f0c060",6,30)]),
 frame("info_bg.png",540,110,[rect("#00000080",None,None,"roundrect",None,None,14)]),
 frame("black_bg.png",880,300,[rect("#00000090",None,None,"roundrect",None,None,14)]),
 frame("startGame.png",200,80,[rect("#00000000"),rect("#e08020",[0,0,200,80],"#ffd060","roundrect","#ffffff",4,24),text("Start",30,"#502000",[78,40])]),
 frame("rank.png",140,60,[rect("#00000000"),rect("#3060a0",[0,0,140,60],"#80b0ff","roundrect","#ffffff",3,18),text("Rank",24,"#ffffff")]),
 frame("close.png",60,60,[rect("#00000000"),rect("#c03030",[2,2,56,56],"#ff8080","circle","#ffffff",3),text("X",28,"#ffffff")]),
 frame("toggle.png",200,44,[rect("#00000000"),rect("#00000080",[0,0,200,44],None,"roundrect","#ffffff",2,12)]),
 frame("autoText.png",150,30,[rect("#00000000"),text("Auto skills",20,"#ffffff")]),
 frame("closeText.png",150,30,[rect("#00000000"),text("Skill reveal off",18,"#ffffff")]),
 frame("select.png",36,36,[rect("#00000000"),rect("#40ff40",[4,4,28,28],None,"roundrect","#ffffff",2,6)]),
 frame("Battle_Lock.png",80,80,[rect("#00000000"),rect("#404040e0",[20,10,40,36],None,"roundrect",None,None,6),{"shape":"circle","box":[26,36,28,34],"fill":"#00000000","outline":"#404040","outlineWidth":6}]),
 frame("des.png",130,60,[rect("#ffffff10")]),
 frame("tips_bg.png",420,120,[rect("#101020f0",None,None,"roundrect","#f0c060",3,14)]),
 frame("ExpReward.png",60,60,[rect("#00000000"),rect("#40a0ff",[6,6,48,48],None,"circle"),text("EXP",16,"#ffffff")]),
 frame("goldReward.png",60,60,[rect("#00000000"),rect("#ffd020",[6,6,48,48],"#fff080","circle","#a07000",3)]),
 frame("diamondReward.png",60,60,[rect("#00000000"),rect("#40e0ff",[6,6,48,48],"#e0ffff","diamond","#2080a0",3)]),
 frame("energyReward.png",60,60,[rect("#00000000"),rect("#60ff60",[6,6,48,48],None,"star","#208020",3)]),
 frame("refreshpropReward.png",60,60,[rect("#00000000"),rect("#c060ff",[6,6,48,48],None,"hexagon","#602080",3)]),
 frame("holypowerReward.png",60,60,[rect("#00000000"),rect("#ff6080",[6,6,48,48],None,"circle","#802040",3),text("M",22,"#ffffff")]),
 frame("physical_reward.png",60,60,[rect("#00000000"),rect("#ff9040",[6,6,48,48],None,"triangle","#803010",3)]),
]
for i in range(1,17):
    fairyFrames.append(fairy(i,160,160))
    fairyFrames.append(fairy(i,100,100,"b"))
    fairyFrames.append(frame("FailyName%02d.png"%i,160,32,[rect("#00000000"),text("Fairy %d"%i,22,fcol(i))]))
    fairyFrames.append(frame("SkillName%02d.png"%i,160,28,[rect("#00000000"),text("Skill %d"%i,18,"#ffffff")]))
pics=[]
hues=["#5a9a4a","#8a7a3a","#4a7aa0","#a05a3a","#6a5aa0","#3a8a8a","#a08a5a","#5a5a5a","#8a3a6a","#2a4a7a"]
for i in range(1,11):
    pics.append({"file":"copy_scene_bg%d.jpg"%i,"size":[960,640],"layers":[rect(hues[i-1],None,"#e0e8f0"),
      {"shape":"circle","box":[100,60,300,120],"fill":"#ffffff30"},{"shape":"circle","box":[560,300,360,140],"fill":"#ffffff20"}]})
recipe={"pictures":pics,"sheets":[{"name":"ui/SelectMode/SelectMode","frames":modeFrames},{"name":"ui/selectLevel/SelectMap","frames":mapFrames},{"name":"ui/SelectFairy/SelectFairy","frames":fairyFrames}]}
json.dump(recipe, open(OUT, "w"), indent=1)
