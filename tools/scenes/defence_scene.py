"""The additive "Defence" scene and the defence zombie template.

The arena is a round plaza about 120 m across, paved, ringed by low walls. The defended gate stands in the
middle of the plaza, with the car's start (0, 1, 0) 12 m in front of it, facing +Z; the zombies come in from
spawn points along the far (+Z) edge, 45 to 55 m from the defended area, and walk to the gate.

The zombies sit on their own layer, which collides neither with itself nor with the ground's layer: a crowd
of trigger capsules on the ground would otherwise cost a pair test per zombie every physics step
(docs/performance.md). The car, on the default layer, still meets them.

Run through tools/make_scenes.py. Writes assets/scenes/Defence.json and assets/prefabs/defence_zombie.json."""

import json
import math
import os

import main_settings
from stage_scenes import mat

GROUND_LAYER = 10
ZOMBIE_LAYER = 11
TEMPLATE = "prefabs/defence_zombie.json"

PLAZA_RADIUS = 60.0
PLAZA_CENTRE = (0.0, -12.0)         # x, z
GATE_FACE_Z = -14.0                 # the gate's front face, behind the car's start and its chase camera
TARGET = (0.0, 0.0, -11.9)          # centre of the defended area: a car backed up to the door covers it
TARGET_RANGE = 0.3
SPAWN_ANGLES = [-60, -42, -25, -8, 8, 25, 42, 60]  # degrees from +Z, seen from the defended area
SPAWN_RADII = [47, 52, 49, 54, 46, 53, 48, 51]      # all between 45 and 55


def node(name, components=(), children=(), pos=None, euler=None, scale=None, layer=None, id=None):
    o = {"name": name}
    if id:
        o["id"] = id
    if layer is not None:
        o["layer"] = layer
    t = {}
    if pos is not None:
        t["position"] = [round(v, 3) for v in pos]
    if euler is not None:
        t["euler"] = [round(v, 3) for v in euler]
    if scale is not None:
        t["scale"] = [round(v, 3) for v in scale]
    if t:
        o["transform"] = t
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def solid(name, primitive, material, pos, scale, euler=None, shadows=True):
    """A piece of the arena the car collides with, on the ground's layer."""
    renderer = {"type": "MeshRenderer", "primitive": primitive, "material": mat(material)}
    if not shadows:
        renderer["castShadows"] = False
    return node(name, [renderer, {"type": "BoxCollider", "size": [1, 1, 1]}], pos=pos, euler=euler, scale=scale,
                layer=GROUND_LAYER)


def decor(name, primitive, material, pos, scale, euler=None, shadows=False):
    renderer = {"type": "MeshRenderer", "primitive": primitive, "material": mat(material)}
    if not shadows:
        renderer["castShadows"] = False
    return node(name, [renderer], pos=pos, euler=euler, scale=scale)


# ------------------------------------------------------------------ the zombie template

def zombie_template():
    """A defence zombie: ZombieAI on the root and the two zombie models as children (one is shown at random).
    Each model carries its animator and its trigger capsule tagged "zombie", on the zombie layer."""
    models = []
    for i in range(len(main_settings.ZOMBIE_CLOTHES)):
        model = main_settings.zombie_model(i)
        model["name"] = f"Model{i}"
        model["layer"] = ZOMBIE_LAYER
        models.append(model)
    return {"name": "DefenceZombie", "layer": ZOMBIE_LAYER, "components": [{"type": "ZombieAI"}], "children": models}


# ------------------------------------------------------------------ the arena

def ground():
    cx, cz = PLAZA_CENTRE
    return [
        solid("Ground", "Box", "grass", (cx, -0.5, cz), (200, 1, 200), shadows=False),
        decor("Plaza", "Cylinder", "pavement", (cx, 0.01, cz), (2 * PLAZA_RADIUS, 0.02, 2 * PLAZA_RADIUS)),
        decor("Ring", "Cylinder", "kerb", (cx, 0.005, cz), (2 * PLAZA_RADIUS + 3, 0.01, 2 * PLAZA_RADIUS + 3)),
    ]


def walls():
    """Low walls round the rim, in segments, and two short wings beside the gate."""
    cx, cz = PLAZA_CENTRE
    pieces = []
    segments = 36
    length = 2 * math.pi * PLAZA_RADIUS / segments
    for k in range(segments):
        a = 2 * math.pi * (k + 0.5) / segments
        x, z = cx + PLAZA_RADIUS * math.sin(a), cz + PLAZA_RADIUS * math.cos(a)
        pieces.append(solid(f"Wall{k}", "Box", "kerb", (x, 0.6, z), (length + 0.2, 1.2, 0.8),
                            euler=(0, math.degrees(a) + 90, 0)))
    for side in (-1, 1):
        pieces.append(solid(f"GateWing{'L' if side < 0 else 'R'}", "Box", "kerb", (side * 9, 0.6, GATE_FACE_Z - 0.5),
                            (8, 1.2, 0.8)))
    return pieces


def gate():
    """The defended gate: a wall with two towers and a lintel, the car's bay in front of its door (two
    bollards that hold a car backed up to the door), and the green plate of the defended area."""
    z = GATE_FACE_Z - 1.0
    return node("Gate", children=[
        solid("GateWall", "Box", "building_b", (0, 1.5, z), (10, 3, 2)),
        solid("TowerL", "Box", "building_d", (-6, 2.5, z), (2.4, 5, 2.4)),
        solid("TowerR", "Box", "building_d", (6, 2.5, z), (2.4, 5, 2.4)),
        decor("Lintel", "Box", "post", (0, 3.4, z), (14.4, 0.8, 2.6), shadows=True),
        decor("Door", "Box", "window", (0, 1.2, GATE_FACE_Z + 0.01), (3.2, 2.4, 0.04)),
        solid("BollardL", "Box", "barrier_orange", (-1.5, 0.6, GATE_FACE_Z + 1.0), (0.5, 1.2, 2.0)),
        solid("BollardR", "Box", "barrier_orange", (1.5, 0.6, GATE_FACE_Z + 1.0), (0.5, 1.2, 2.0)),
        decor("DefendedArea", "Cylinder", "goal", (TARGET[0], 0.03, TARGET[2]), (7, 0.02, 7)),
    ])


def spawn_points():
    points = []
    for k, (angle, radius) in enumerate(zip(SPAWN_ANGLES, SPAWN_RADII)):
        a = math.radians(angle)
        x, z = TARGET[0] + radius * math.sin(a), TARGET[2] + radius * math.cos(a)
        points.append(node(f"SpawnPoint{k}", children=[
            decor("Marker", "Cylinder", "barrier_orange", (0, 0.03, 0), (3, 0.02, 3))], pos=(x, 0, z)))
    return points


def decorations():
    """Lamp posts round the plaza and a few broken-down cars near the edge."""
    cx, cz = PLAZA_CENTRE
    items = []
    for k in range(12):
        a = 2 * math.pi * k / 12
        x, z = cx + (PLAZA_RADIUS - 4) * math.sin(a), cz + (PLAZA_RADIUS - 4) * math.cos(a)
        items.append(decor(f"Lamp{k}", "Cylinder", "post", (x, 2.5, z), (0.25, 5, 0.25), shadows=True))
    for k, (x, z, yaw) in enumerate([(-30, 30, 20), (34, 22, -35), (-40, -30, 80), (38, -32, 10)]):
        items.append(solid(f"Wreck{k}", "Box", "building_c", (x, 0.7, z), (2, 1.4, 4.2), euler=(0, yaw, 0)))
    return items


def defence_scene():
    spawner = {"type": "ZombieSpawner", "zombiePrefab": TEMPLATE, "targetRange": TARGET_RANGE,
               "targetArea": {"ref": "#defence_target"}, "maxDifficulty": 24,
               "spawnPoints": [{"spawnTransform": {"ref": f"Defence/SpawnPoints/SpawnPoint{k}"}, "spawnRange": 0}
                               for k in range(len(SPAWN_ANGLES))]}
    root = node("Defence", children=[
        node("PhysicsLayers", [{"type": "LayerCollisionRules",
                                "ignoredPairs": [[ZOMBIE_LAYER, ZOMBIE_LAYER], [ZOMBIE_LAYER, GROUND_LAYER]]}]),
        node("ZombieManager", [{"type": "ZombieManager"}]),
        node("ZombieSpawner", [spawner]),
        node("TargetArea", pos=TARGET, id="defence_target"),
        node("SpawnPoints", children=spawn_points()),
        node("Arena", children=ground() + walls() + [gate()] + decorations()),
    ])
    return {"objects": [root]}


def write_all(assets_dir):
    written = []
    template = os.path.join(assets_dir, TEMPLATE)
    with open(template, "w", encoding="utf-8") as f:
        json.dump(zombie_template(), f, ensure_ascii=False, indent=1)
        f.write("\n")
    written.append(template)
    scene = os.path.join(assets_dir, "scenes", "Defence.json")
    with open(scene, "w", encoding="utf-8") as f:
        json.dump(defence_scene(), f, ensure_ascii=False, indent=1)
        f.write("\n")
    written.append(scene)
    return written
