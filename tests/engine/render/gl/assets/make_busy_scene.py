#!/usr/bin/env python3
"""Writes scenes/Busy.json: a long city street as busy as the game's fullest
zones (about 1500 primitives, shadows, fog, trails, particles and a HUD), for
timing the renderer at 1280 x 720:

    courier --assets tests/engine/render/gl/assets --scene Busy --frames 600 --dt 0.0166667

The output depends on nothing but this file."""

import json
import os
import random

rng = random.Random(8)


def rgb(r, g, b, a=255):
    return [round(r / 255, 4), round(g / 255, 4), round(b / 255, 4), round(a / 255, 4)]


MATERIALS = {
    "asphalt": rgb(58, 60, 66), "lane": rgb(235, 235, 220), "kerb": rgb(200, 200, 205),
    "pavement": rgb(150, 150, 155), "grass": rgb(96, 150, 80),
    "b1": rgb(190, 170, 150), "b2": rgb(160, 175, 190), "b3": rgb(200, 190, 170), "b4": rgb(140, 150, 160),
    "window": rgb(60, 70, 90), "car1": rgb(230, 60, 50), "car2": rgb(40, 120, 220), "car3": rgb(250, 190, 40),
    "car4": rgb(60, 180, 90), "car5": rgb(160, 80, 200), "tyre": rgb(30, 30, 32), "skin": rgb(120, 150, 100),
    "cloth": rgb(90, 80, 110), "pickup": rgb(40, 220, 240), "goal": rgb(60, 220, 100),
    "barrier": rgb(250, 140, 40), "white": rgb(240, 240, 240),
}


def mat(name):
    return "materials/busy-%s.mat.json" % name


def box(name, pos, scale, material, prim="Box", euler=None, shadows=True):
    t = {"position": [round(v, 3) for v in pos], "scale": [round(v, 3) for v in scale]}
    if euler:
        t["euler"] = euler
    c = {"type": "MeshRenderer", "primitive": prim, "material": mat(material)}
    if not shadows:
        c["castShadows"] = False
    return {"name": name, "transform": t, "components": [c]}


def car(name, x, z, colour, heading=0):
    return {"name": name, "transform": {"position": [x, 0, z], "euler": [0, heading, 0]}, "children": [
        box("Body", (0, 0.55, 0), (2, 0.7, 4.2), colour),
        box("Cabin", (0, 1.15, -0.3), (1.7, 0.55, 2.2), colour),
        box("Glass", (0, 1.15, 0.82), (1.6, 0.45, 0.05), "window", shadows=False),
    ] + [box("Wheel%d" % i, (wx, 0.35, wz), (0.7, 0.3, 0.7), "tyre", "Cylinder", euler=[0, 0, 90])
         for i, (wx, wz) in enumerate([(-1, 1.3), (1, 1.3), (-1, -1.3), (1, -1.3)])]}


objects = [
    {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 6, -14], "euler": [14, 0, 0]},
     "components": [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 600, "clearFlags": "Skybox"},
                    {"type": "AudioListener"}]},
    {"name": "Mirror", "transform": {"position": [0, 3, -4], "euler": [5, 180, 0]},
     "components": [{"type": "Camera", "depth": 1, "fieldOfView": 50, "farClipPlane": 200,
                     "rect": [0.35, 0.82, 0.3, 0.16], "clearFlags": "Skybox"}]},
    {"name": "Sun", "transform": {"euler": [48, 35, 0]},
     "components": [{"type": "Light", "lightType": "Directional", "color": [1, 0.96, 0.88], "intensity": 0.95,
                     "shadows": "Soft", "shadowStrength": 0.75}]},
    {"name": "Lighting", "components": [{"type": "SceneLighting", "fog": True, "fogMode": "Linear",
                                         "fogColor": [0.86, 0.8, 0.72], "fogStartDistance": 40,
                                         "fogEndDistance": 380, "ambientMode": "Flat",
                                         "ambientLight": [0.42, 0.43, 0.48], "skybox": "materials/sky.mat.json",
                                         "sun": {"ref": "Sun"}}]},
    box("Grass", (0, -0.02, 250), (400, 1, 700), "grass", "Plane"),
    box("Road", (0, 0, 250), (8, 0.02, 700), "asphalt"),
]
street = []
for i in range(140):
    z = -20 + i * 5
    street.append(box("Lane%d" % i, (0, 0.02, z), (0.15, 0.02, 2.5), "lane", shadows=False))
    for side in (-1, 1):
        street.append(box("Kerb%d_%d" % (i, side), (side * 4.2, 0.1, z), (0.4, 0.2, 5), "kerb"))
        street.append(box("Pave%d_%d" % (i, side), (side * 6.5, 0.05, z), (4.2, 0.1, 5), "pavement"))
objects.append({"name": "Street", "children": street})

buildings = []
for i in range(70):
    for side in (-1, 1):
        w, d, h = rng.uniform(7, 11), rng.uniform(7, 10), rng.uniform(8, 36)
        x, z = side * (9 + w / 2), -10 + i * 10
        colour = rng.choice(["b1", "b2", "b3", "b4"])
        kids = [box("Block", (0, h / 2, 0), (w, h, d), colour)]
        for f in range(min(4, int(h / 6))):
            kids.append(box("Windows%d" % f, (-side * (w / 2 + 0.02), 3 + f * 6, 0), (0.05, 2, d * 0.8), "window",
                            shadows=False))
        buildings.append({"name": "Building%d_%d" % (i, side), "transform": {"position": [x, 0, z]},
                          "children": kids})
objects.append({"name": "Buildings", "children": buildings})

traffic = []
for i in range(30):
    lane = rng.choice((-1.8, 1.8))
    traffic.append(car("Car%d" % i, lane, 15 + i * 22, "car%d" % rng.randint(1, 5), 0 if lane > 0 else 180))
objects.append({"name": "Traffic", "children": traffic})

zombies = []
for i in range(40):
    x, z = rng.uniform(-6, 6), rng.uniform(20, 600)
    zombies.append({"name": "Zombie%d" % i, "transform": {"position": [round(x, 2), 0, round(z, 2)]}, "children": [
        box("Body", (0, 0.9, 0), (0.5, 1.8, 0.5), "skin", "Capsule"),
        box("Rags", (0, 1.0, 0), (0.55, 0.6, 0.4), "cloth"),
    ]})
objects.append({"name": "Zombies", "children": zombies})

props = []
for i in range(25):
    z = 30 + i * 24
    props.append(box("Barrier%d" % i, (rng.uniform(-3, 3), 0.5, z), (2.4, 1, 0.4), "barrier"))
    props.append(box("Pickup%d" % i, (rng.uniform(-3, 3), 1.2, z + 10), (0.8, 0.8, 0.8), "pickup", "Sphere"))
for i in range(70):
    for side in (-1, 1):
        props.append(box("Lamp%d_%d" % (i, side), (side * 5, 2.5, i * 10), (0.15, 5, 0.15), "white", "Cylinder"))
props.append(box("GoalLeft", (-5, 3, 660), (0.6, 6, 0.6), "goal"))
props.append(box("GoalRight", (5, 3, 660), (0.6, 6, 0.6), "goal"))
props.append(box("GoalTop", (0, 6, 660), (10.6, 0.8, 0.6), "goal"))
objects.append({"name": "Props", "children": props})

objects.append({"name": "Player", "transform": {"position": [0, 0, 0]}, "children": [
    car("Car", 0, 0, "car1"),
    {"name": "Skid", "transform": {"position": [0, 0.05, -2]},
     "components": [{"type": "TrailRenderer", "time": 3, "width": 0.3, "endWidth": 0.3,
                     "color": [0.1, 0.1, 0.1, 0.8], "endColor": [0.1, 0.1, 0.1, 0]}]},
    {"name": "Exhaust", "transform": {"position": [0.6, 0.4, -2.2], "euler": [0, 180, 0]},
     "components": [{"type": "ParticleSystem", "startColor": [0.8, 0.8, 0.8, 0.6], "startLifetime": 1.5,
                     "startSpeed": 2, "startSize": 0.4, "emissionRate": 60}]},
]})


def rect(x, y, w, h, anchor=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": [0.5, 0.5],
            "anchoredPosition": [x, y], "sizeDelta": [w, h]}


def label(name, text, x, y, w, h, size, anchor, align="MiddleCenter"):
    return {"name": name, "components": [rect(x, y, w, h, anchor),
                                         {"type": "Text", "text": text, "fontSize": size, "color": [1, 1, 1, 1],
                                          "alignment": align, "raycastTarget": False}]}


def button(name, text, x, y, w, h, anchor):
    fill = rgb(60, 130, 230)
    return {"name": name, "components": [rect(x, y, w, h, anchor), {"type": "Image", "color": fill},
                                         {"type": "Button", "normalColor": fill, "pressedColor": rgb(40, 100, 190)}],
            "children": [label("Label", text, 0, 0, w - 16, h - 8, 24, (0.5, 0.5))]}


hud = [
    label("Time", "00:42.17", 0, -50, 400, 80, 44, (0.5, 1)),
    label("Balance", "₩ 12,340", -180, -40, 320, 50, 32, (1, 1), "MiddleRight"),
    label("Oil", "기름 87%", 150, -40, 260, 50, 32, (0, 1), "MiddleLeft"),
    {"name": "Boost", "components": [rect(-130, 230, 180, 24, (1, 0)),
                                     {"type": "Image", "color": rgb(250, 190, 40), "imageType": "Filled",
                                      "fillMethod": "Horizontal", "fillAmount": 0.6}]},
    button("Left", "◀", 130, 90, 160, 120, (0, 0)),
    button("Right", "▶", 320, 90, 160, 120, (0, 0)),
    button("Forward", "▲", -130, 90, 160, 120, (1, 0)),
    button("Backward", "▼", -320, 90, 160, 120, (1, 0)),
    button("Pause", "II", -50, -110, 70, 70, (1, 1)),
    label("Hint", "Deliver the parcel before the time runs out — 시간 안에 배달하세요", 0, 200, 1100, 40, 24,
          (0.5, 0)),
]
objects.append({"name": "HUD", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
                "children": hud})

here = os.path.dirname(os.path.abspath(__file__))
for name, colour in MATERIALS.items():
    with open(os.path.join(here, "materials", "busy-%s.mat.json" % name), "w") as f:
        json.dump({"color": colour}, f)
        f.write("\n")
with open(os.path.join(here, "scenes", "Busy.json"), "w", encoding="utf-8") as f:
    json.dump({"objects": objects}, f, ensure_ascii=False, separators=(",", ":"))
    f.write("\n")

count = 0


def walk(o):
    global count
    count += sum(1 for c in o.get("components", []) if c["type"] == "MeshRenderer")
    for k in o.get("children", []):
        walk(k)


for o in objects:
    walk(o)
print("mesh renderers:", count)
