"""The additive "Defence" scene and the defence zombie template.

The arena is a round plaza about 120 m across, paved, ringed by low walls. The car starts at (0, 1, 0) facing
+Z, towards the defended gate: a gap in a low barricade across the plaza, 16 m ahead, with the green plate of
the defended area in it. The zombies come in from spawn points along the far (+Z) edge, 40 to 50 m beyond the
gate, and walk to goals spread over the plate; the player drives out to meet them. From the start the chase
camera takes in the gate and the whole far edge.

Nothing in the arena is high enough to come between the chase camera and the car, wherever the car goes: every
solid piece inside the walls is lower than the camera's line down to the car just behind the car's tail, and
whatever stands taller (lamps, the town around) stands further outside the walls than any camera reaches.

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
PLAZA_CENTRE = (0.0, 18.0)          # x, z: the start 42 m from the near rim, the far rim 62 m beyond the gate
WALL_HEIGHT = 1.2
WALL_DEPTH = 2.0                    # thick enough that a car reversing at top speed cannot slip through
GATE_Z = 16.0                       # the barricade line with the gate's gap, ahead of the car's start
TARGET = (0.0, 0.0, GATE_Z)         # centre of the defended area: the plate in the gate's gap
# Each zombie's goal is drawn over the plate (a square of ±5 m), so the streams of a wave fan out over it
# instead of walking single file to one point.
TARGET_RANGE = 5.0
PLATE_RADIUS = 7.5                  # holds the goal square's corners
SPAWN_ANGLES = [-50, -37, -24, -9, 7, 22, 36, 49]  # degrees from +Z, seen from the defended area
SPAWN_RADII = [40, 46, 43, 50, 47, 44, 49, 41]      # metres from the defended area
LAMP_RADIUS = 73.0                  # outside the walls, beyond the reach of the camera from the plaza
TOWN_RADIUS = 86.0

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
        solid("Ground", "Box", "grass", (cx, -0.5, cz), (260, 1, 260), shadows=False),
        decor("Plaza", "Cylinder", "pavement", (cx, 0.01, cz), (2 * PLAZA_RADIUS, 0.02, 2 * PLAZA_RADIUS)),
        decor("Ring", "Cylinder", "kerb", (cx, 0.005, cz), (2 * PLAZA_RADIUS + 3, 0.01, 2 * PLAZA_RADIUS + 3)),
    ]


def walls():
    """Low walls round the rim, in segments."""
    cx, cz = PLAZA_CENTRE
    pieces = []
    segments = 36
    length = 2 * PLAZA_RADIUS * math.sin(math.pi / segments)  # the chord of a segment
    for k in range(segments):
        a = 2 * math.pi * (k + 0.5) / segments
        x, z = cx + PLAZA_RADIUS * math.sin(a), cz + PLAZA_RADIUS * math.cos(a)
        pieces.append(solid(f"Wall{k}", "Box", "kerb", (x, WALL_HEIGHT / 2, z), (length + 0.6, WALL_HEIGHT, WALL_DEPTH),
                            euler=(0, math.degrees(a), 0)))
    return pieces


def gate():
    """The defended gate: a low barricade of orange and white blocks across the plaza with a 17 m gap, two
    piers at the gap, and the green plate of the defended area in it. The car drives through the gap; the
    zombies walk through everything."""
    blocks = []
    for side in (-1, 1):
        tag = "L" if side < 0 else "R"
        blocks.append(solid(f"Pier{tag}", "Box", "building_d", (side * 9.2, 0.7, GATE_Z), (1.4, 1.4, 1.4)))
        for k in range(5):
            x = side * (11.2 + 2.6 * k)
            blocks.append(solid(f"Barricade{tag}{k}", "Box", "barrier_orange" if k % 2 == 0 else "barrier_white",
                                (x, 0.5, GATE_Z), (2.4, 1.0, 0.8)))
    return node("Gate", children=blocks + [
        decor("DefendedArea", "Cylinder", "goal", (TARGET[0], 0.03, TARGET[2]), (2 * PLATE_RADIUS, 0.02,
                                                                                  2 * PLATE_RADIUS)),
        decor("PlateRim", "Cylinder", "kerb", (TARGET[0], 0.025, TARGET[2]), (2 * PLATE_RADIUS + 0.8, 0.01,
                                                                               2 * PLATE_RADIUS + 0.8)),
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
    """Lamp posts and the town round the plaza, all outside the walls, and a few broken-down cars inside
    (no taller than a car, which the camera looks over)."""
    cx, cz = PLAZA_CENTRE
    items = []
    for k in range(12):
        a = 2 * math.pi * (k + 0.5) / 12
        x, z = cx + LAMP_RADIUS * math.sin(a), cz + LAMP_RADIUS * math.cos(a)
        items.append(decor(f"Lamp{k}", "Cylinder", "post", (x, 2.5, z), (0.25, 5, 0.25), shadows=True))
    colours = ["building_a", "building_b", "building_c", "building_d"]
    for k in range(16):
        a = 2 * math.pi * k / 16
        x, z = cx + TOWN_RADIUS * math.sin(a), cz + TOWN_RADIUS * math.cos(a)
        height = 8 + 5 * ((k * 7) % 3)
        items.append(decor(f"House{k}", "Box", colours[k % 4], (x, height / 2, z), (16, height, 10),
                           euler=(0, math.degrees(a), 0), shadows=True))
    for k, (x, z, yaw) in enumerate([(-30, 50, 20), (32, 58, -35), (-38, -8, 80), (36, -14, 10)]):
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
