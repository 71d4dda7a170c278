"""The area scenes Stage1 ... Stage11 and the course pieces they are built from.

Each area scene holds one root object named like the scene; its direct children are the nine zones, in order.
A zone is a drive from the start at (0, 1, 0), facing +Z, along a road with straights and bends to a green goal
arch (tagged "Finish"), with barriers (the same trigger without the tag), time pickups, traffic on waypoints,
walkers on the pavements and small groups of zombies, on a ground collider. Zones grow longer and busier with
the area and the zone index, and get fewer pickups: at the first car's top speed (20 m/s) an area 1 zone is a
20 to 30 s drive, an area 11 zone 45 to 60 s.

The player drives on the right of the centre line, traffic on the left (the opposite lane). Every barrier leaves
a lane at least CLEAR_LANE wide on the road beside it, with the traffic wherever it is. Walls behind the
pavements keep the car on the road, and below the ground an obstacle trigger ends the run of a car that falls
off the course.

The road of a zone, for other course pieces (the racing rivals' waypoints, for example): ZonePlan(area, zone)
gives .route, whose .points are the centre line as (x, z, heading in degrees, 0 = +Z) about 1 m apart from
START_BACK behind the start; .goal_distance() is the goal's distance along it; road_line(plan) is the same
line as (x, z) joints from the start's back to the end of the run-out, as drawn (also written into each zone
as the children of its "RoadLine" object); offset(point, side) is a point beside the line (side > 0 to the
right: LANE is the player's lane, -LANE the traffic's).

Run through tools/make_scenes.py. Writes assets/scenes/StageN.json, assets/prefabs/course_*.json and
assets/materials/course_*.mat.json."""

import json
import math
import os
import random

import stage_racers
from scenelib import placed, ref

AREAS = 11
ZONES = 9

ROAD_HALF = 5.25         # two lanes of 4.5 m and a little shoulder
LANE = 2.6               # lane centres at +-LANE from the centre line: the player's right, the traffic's left
KERB = 0.4               # kerb width, outside the road
PAVEMENT_WIDTH = 2.5
PAVEMENT = ROAD_HALF + KERB + 1.25   # walkers' line, from the centre line
WALL = ROAD_HALF + KERB + PAVEMENT_WIDTH + 0.2   # wall centres behind the pavements
WALL_HEIGHT = 2.5
BUILDING_OFFSET = 17.0   # building centres, from the centre line
START_BACK = 14.0        # road behind the start
RUN_OUT = 24.0           # road after the goal
TOP_SPEED = 20.0         # the first car's top speed, m/s: the zone lengths are drives at it
CAR_WIDTH = 2.0
CLEAR_LANE = CAR_WIDTH + 1.0     # the least road width a barrier leaves free
BARRIER_HALF = 1.6       # half the barrier's trigger width
TRAFFIC_HALF = 1.2       # half the traffic car's trigger width
TRAFFIC_TURN = 2.7       # the radius a traffic car sweeps when it turns round at the end of its line
TURN_CLEAR = 15.0        # road kept free of barriers before and after that
BEND_STEP = 4.0          # degrees of turn per drawn piece of a bend

# --- palette (look-and-feel guide, 0-255) ---
MATERIALS = {
    "asphalt": (58, 60, 66), "lane": (235, 235, 220), "kerb": (200, 200, 205), "pavement": (150, 150, 155),
    "grass": (96, 150, 80),
    "building_a": (190, 170, 150), "building_b": (160, 175, 190), "building_c": (200, 190, 170),
    "building_d": (140, 150, 160), "window": (60, 70, 90), "window_lit": (255, 220, 140),
    "goal": (60, 220, 100), "goal_banner": (240, 240, 240), "barrier_orange": (250, 140, 40),
    "barrier_white": (240, 240, 240), "pickup": (40, 220, 240), "ramp": (120, 110, 100), "post": (70, 74, 84),
    "wall": (175, 170, 162),
}
BUILDING_COLOURS = ["building_a", "building_b", "building_c", "building_d"]
NIGHT_FROM_ZONE = 7  # the zones whose windows are lit (the car's headlights come on there too)


def mat(name):
    return f"materials/course_{name}.mat.json"


def prefab(name):
    return f"prefabs/course_{name}.json"


def hexcolour(rgb):
    return "#%02X%02X%02X" % rgb


# --- templates for traffic, walkers and zombies (written with the look assets) ---
TRAFFIC_MODELS = ["prefabs/traffic_car_0.json", "prefabs/traffic_car_1.json", "prefabs/traffic_car_2.json"]
WALKER = "prefabs/walker.json"
ZOMBIE_MODELS = ["prefabs/zombie_0.json", "prefabs/zombie_1.json"]


# ------------------------------------------------------------------ helpers

def r2(v):
    return round(v + 0.0, 2)


def vec(*v):
    return [r2(x) for x in v]


def _placed(o, id, tag, active, pos, euler, scale):
    """Course objects are written with their numbers rounded to centimetres and no turn when they face +Z."""
    turned = euler is not None and any(abs(e) > 1e-6 for e in euler)
    return placed(o, id=id, tag=tag, active=active, pos=None if pos is None else vec(*pos),
                  euler=vec(*euler) if turned else None, scale=None if scale is None else vec(*scale))


def obj(name, components=(), children=(), pos=None, euler=None, scale=None, tag=None, active=True, id=None):
    o = _placed({"name": name}, id, tag, active, pos, euler, scale)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def instance(template, name=None, pos=None, euler=None, scale=None, id=None, tag=None, active=True):
    o = {"template": template}
    if name:
        o["name"] = name
    return _placed(o, id, tag, active, pos, euler, scale)


def mesh(primitive, material, shadows=True):
    c = {"type": "MeshRenderer", "primitive": primitive, "material": mat(material)}
    if not shadows:
        c["castShadows"] = False
    return c


def box_collider(size, center=(0, 0, 0), trigger=False):
    c = {"type": "BoxCollider", "size": vec(*size)}
    if any(center):
        c["center"] = vec(*center)
    if trigger:
        c["isTrigger"] = True
    return c


# ------------------------------------------------------------------ templates

# The strips a road is drawn from, across it: name, offset from the centre line (+ is right), width, height of
# its middle, thickness, material, and whether the car collides with it.
ROAD_STRIPS = [
    ("Asphalt", 0.0, 2 * ROAD_HALF, 0.02, 0.04, "asphalt", False),
    ("CentreLine", 0.0, 0.25, 0.045, 0.01, "lane", False),
    ("KerbL", -ROAD_HALF - KERB / 2, KERB, 0.07, 0.14, "kerb", False),
    ("KerbR", ROAD_HALF + KERB / 2, KERB, 0.07, 0.14, "kerb", False),
    ("PavementL", -ROAD_HALF - KERB - PAVEMENT_WIDTH / 2, PAVEMENT_WIDTH, 0.05, 0.1, "pavement", False),
    ("PavementR", ROAD_HALF + KERB + PAVEMENT_WIDTH / 2, PAVEMENT_WIDTH, 0.05, 0.1, "pavement", False),
    ("WallL", -WALL, 0.4, WALL_HEIGHT / 2, WALL_HEIGHT, "wall", True),
    ("WallR", WALL, 0.4, WALL_HEIGHT / 2, WALL_HEIGHT, "wall", True),
]


def strip_components(material, solid):
    """A strip's look; the walls are solid and slippery, so a car slides along them."""
    components = [mesh("Box", material, solid)]
    if solid:
        c = box_collider((1, 1, 1))
        c["friction"] = 0
        components.append(c)
    return components


def strip(name, x, width, y, thickness, material, solid, length=1.0):
    """One strip of straight road, along local +Z."""
    return obj(name, strip_components(material, solid), pos=(x, y, 0), scale=(width, thickness, length))


def strip_template(material, solid):
    """A strip of a bend as a template: the bends place thousands of them."""
    return obj(material.capitalize(), strip_components(material, solid))


def road_piece():
    """1 m of straight road per unit of z scale: asphalt, centre line, kerbs, pavements and the walls behind them."""
    return obj("Road", children=[strip(*s) for s in ROAD_STRIPS])


def building(colour, lit):
    """A block of unit size (scaled per instance), front face at local -Z with three window bands."""
    window = "window_lit" if lit else "window"
    bands = [obj(f"Windows{i}", [mesh("Box", window, False)], pos=(0, y, -0.505), scale=(0.8, 0.07, 0.02))
             for i, y in enumerate((0.3, 0.1, -0.1))]
    return obj("Building", [mesh("Box", colour), box_collider((1, 1, 1))], children=bands)


def barrier():
    """An obstacle: a striped board on two legs; touching it ends the run."""
    stripes = [obj(f"Stripe{i}", [mesh("Box", "barrier_orange" if i % 2 == 0 else "barrier_white")],
                   pos=(-1.125 + 0.75 * i, 0.75, 0), scale=(0.75, 0.5, 0.2)) for i in range(4)]
    legs = [obj(f"Leg{i}", [mesh("Box", "post")], pos=(x, 0.3, 0), scale=(0.15, 0.6, 0.3))
            for i, x in enumerate((-1.2, 1.2))]
    return obj("Barrier", [{"type": "Finish"}, box_collider((3.2, 1.4, 0.9), (0, 0.7, 0), trigger=True)],
               children=legs + stripes)


def goal():
    """The zone's goal: a green arch with a blinking banner, its trigger spanning the road."""
    lights = obj("Lights", [{"type": "SequentialBlinking", "startColor": hexcolour(MATERIALS["goal"]),
                             "endColor": "#FFFFFF", "blinkDuration": 0.6, "delayBetweenObjects": 0.15}],
                 children=[obj(f"Light{i}", [mesh("Sphere", "goal_banner", False)], pos=(-4 + 2 * i, 4.6, -0.35),
                               scale=(0.45, 0.45, 0.45)) for i in range(5)])
    return obj("Goal", [{"type": "Finish"}, box_collider((2 * ROAD_HALF + 1, 4, 2), (0, 2, 0), trigger=True)],
               tag="Finish", children=[
                   obj("PostL", [mesh("Box", "goal")], pos=(-ROAD_HALF - 0.8, 2.6, 0), scale=(0.7, 5.2, 0.7)),
                   obj("PostR", [mesh("Box", "goal")], pos=(ROAD_HALF + 0.8, 2.6, 0), scale=(0.7, 5.2, 0.7)),
                   obj("Beam", [mesh("Box", "goal")], pos=(0, 5.4, 0), scale=(2 * ROAD_HALF + 2.3, 0.8, 0.7)),
                   obj("Banner", [mesh("Box", "goal_banner")], pos=(0, 4.6, 0), scale=(8.5, 0.9, 0.3)),
                   lights])


def pickup():
    """A time pickup: a spinning cyan disc; driving through it adds 10 s."""
    return obj("TimePickup", [{"type": "Item"},
                              {"type": "SphereCollider", "radius": 1.6, "center": [0, 1.2, 0], "isTrigger": True}],
               children=[obj("Disc", [mesh("Cylinder", "pickup"), {"type": "Roller", "isGlobal": True, "b": 90}],
                             pos=(0, 1.3, 0), euler=(90, 0, 0), scale=(1.5, 0.25, 1.5)),
                         obj("Core", [mesh("Sphere", "goal_banner", False)], pos=(0, 1.3, 0),
                             scale=(0.5, 0.5, 0.5))])


def ramp():
    """A low ramp: a tilted slab with its near edge flush with the ground."""
    return obj("Ramp", [mesh("Box", "ramp"), box_collider((1, 1, 1))], scale=(3.6, 0.4, 9))


TEMPLATES = {
    "road": road_piece,
    "joint": lambda: obj("Joint", [mesh("Cylinder", "asphalt", False)]),
    "wall_post": lambda: obj("WallPost", [mesh("Cylinder", "wall")]),
    "barrier": barrier,
    "goal": goal,
    "pickup": pickup,
}


def write_templates(prefab_dir):
    os.makedirs(prefab_dir, exist_ok=True)
    files = dict(TEMPLATES)
    for _, _, _, _, _, material, solid in ROAD_STRIPS:
        files["strip_" + material] = (lambda m, so: lambda: strip_template(m, so))(material, solid)
    for colour in BUILDING_COLOURS:
        files[colour] = (lambda c: lambda: building(c, False))(colour)
        files[colour + "_night"] = (lambda c: lambda: building(c, True))(colour)
    for name, make in files.items():
        with open(os.path.join(prefab_dir, f"course_{name}.json"), "w", encoding="utf-8") as f:
            json.dump(make(), f, ensure_ascii=False, indent=1)
            f.write("\n")


def write_materials(material_dir):
    os.makedirs(material_dir, exist_ok=True)
    for name, rgb in MATERIALS.items():
        data = {"shader": "Standard", "color": hexcolour(rgb)}
        if name in ("window_lit", "pickup", "goal_banner"):
            data["emission"] = [round(c / 255 * 0.6, 3) for c in rgb]
        with open(os.path.join(material_dir, f"course_{name}.mat.json"), "w", encoding="utf-8") as f:
            json.dump(data, f)
            f.write("\n")


# ------------------------------------------------------------------ the route

class Route:
    """The centre line of a zone's road as points 1 m or so apart, each with its heading in degrees (0 = +Z)."""

    def __init__(self):
        self.points = [(0.0, -START_BACK, 0.0)]  # x, z, heading
        self.straights = []  # (start index, end index) of each straight, for traffic
        self.bends = []      # (start index, end index) of each bend

    @property
    def end(self):
        return self.points[-1]

    def straight(self, length):
        x, z, h = self.end
        first = len(self.points) - 1
        steps = max(1, int(length))
        for i in range(1, steps + 1):
            d = length * i / steps
            self.points.append((x + d * math.sin(math.radians(h)), z + d * math.cos(math.radians(h)), h))
        self.straights.append((first, len(self.points) - 1))

    def bend(self, angle, radius):
        x, z, h = self.end
        arc = abs(math.radians(angle)) * radius
        steps = max(2, int(arc))
        side = 1 if angle > 0 else -1  # +: turns right (clockwise seen from above)
        # Centre of the turn, to the turning side of the current heading.
        cx = x + side * radius * math.cos(math.radians(h))
        cz = z - side * radius * math.sin(math.radians(h))
        for i in range(1, steps + 1):
            hh = h + angle * i / steps
            px = cx - side * radius * math.cos(math.radians(hh))
            pz = cz + side * radius * math.sin(math.radians(hh))
            self.points.append((px, pz, hh))
        self.bends.append((len(self.points) - 1 - steps, len(self.points) - 1))

    def length_to(self, index):
        total = 0.0
        for i in range(1, index + 1):
            total += math.dist(self.points[i - 1][:2], self.points[i][:2])
        return total

    def at(self, distance):
        """The point (x, z, heading) at a distance along the route from its first point."""
        travelled = 0.0
        for i in range(1, len(self.points)):
            a, b = self.points[i - 1], self.points[i]
            step = math.dist(a[:2], b[:2])
            if travelled + step >= distance:
                t = (distance - travelled) / step if step else 0
                return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)
            travelled += step
        return self.end

    def total(self):
        return self.length_to(len(self.points) - 1)

    def distance_from(self, x, z):
        return min(math.dist((x, z), p[:2]) for p in self.points)


def offset(point, side):
    """A point beside the centre line: side > 0 is to the right of the heading."""
    x, z, h = point
    return (x + side * math.cos(math.radians(h)), z - side * math.sin(math.radians(h)))


# ------------------------------------------------------------------ one zone

class ZonePlan:
    def __init__(self, area, zone):
        self.area, self.zone = area, zone
        self.rng = random.Random(1000 * area + zone)
        self.first_zone = area == 1 and zone == 0
        # The drive from the start to the goal grows with area and zone, from 20 s at top speed (the first zone
        # of the game, one straight) to 29 s in area 1 and from 45 s to 59 s in area 11.
        first, last = 400.0 + 50 * (area - 1), 580.0 + 60 * (area - 1)
        self.length = first + (last - first) * zone / (ZONES - 1)
        self.bends = 0 if self.first_zone else min(2 + zone // 2 + (area - 1) // 2, 10)
        self.barriers = 0 if self.first_zone else min(2 + zone // 2 + (area - 1), 14)
        self.traffic = 0 if self.first_zone else min(zone // 2 + (area + 1) // 3 + (1 if area >= 6 else 0), 8)
        self.pickups = max(1, 3 - (area - 1) // 4 - zone // 4)
        self.walkers = 3 + (area + zone) % 3
        self.zombie_groups = 2 + zone // 3 + area // 3
        self.ramps = 1 if (area >= 3 and zone % 3 == 2) else 0
        self.night = zone >= NIGHT_FROM_ZONE
        self.route = self.make_route()

    def make_route(self):
        route = Route()
        route.straight(START_BACK + (40 if self.first_zone else 30))
        if self.first_zone:
            route.straight(self.length - 40)
            return route
        # The bends first, so that the straights between them share what is left of the length.
        turns, heading = [], 0.0
        for i in range(self.bends):
            # Alternate the turns and keep the road heading roughly ahead, so that it never folds back.
            angle = self.rng.choice((35, 45, 60, 75)) * (1 if (i + self.zone) % 2 == 0 else -1)
            if abs(heading + angle) > 75:
                angle = -angle
            heading += angle
            turns.append((angle, self.rng.uniform(34, 44)))
        arcs = sum(abs(math.radians(angle)) * radius for angle, radius in turns)
        last_straight = 40.0
        share = max(20.0, (self.length - 30 - arcs - last_straight) / len(turns))
        for angle, radius in turns:
            route.straight(share * self.rng.uniform(0.8, 1.2))
            route.bend(angle, radius)
        used = route.total() - START_BACK
        route.straight(max(30.0, self.length - used))
        return route

    def goal_distance(self):
        return self.route.total() - 2.0

    # Distances along the route (from its first point) that the car passes on its way to the goal.
    def course_spots(self, count, first, last):
        if count <= 0:
            return []
        span = (last - first) / count
        return [first + span * (i + 0.5) + self.rng.uniform(-0.2, 0.2) * span for i in range(count)]


def extended_route(route):
    """The zone's route with the run-out past the goal."""
    extended = Route()
    extended.points = list(route.points)
    extended.straights = list(route.straights)
    extended.bends = list(route.bends)
    extended.straight(RUN_OUT)
    return extended


def joints(route):
    """Where the drawn road pieces meet, as point indices: the ends of each straight, and every BEND_STEP
    degrees round each bend."""
    marks = {0, len(route.points) - 1}
    for first, last in route.straights:
        marks.update((first, last))
    for first, last in route.bends:
        marks.update((first, last))
        turned = route.points[first][2]
        for i in range(first + 1, last):
            if abs(route.points[i][2] - turned) >= BEND_STEP - 1e-6:
                marks.add(i)
                turned = route.points[i][2]
    return sorted(marks)


def road_line(plan):
    """The centre line as drawn: (x, z) at every joint from the start's back to the end of the run-out."""
    extended = extended_route(plan.route)
    return [extended.points[i][:2] for i in joints(extended)]


def bend_piece(a, b, k):
    """One piece of a bend between two joints: each strip drawn straight between the strip's own points at the
    two joints, so that neighbouring pieces meet along every strip; a disc under each joint fills the asphalt's
    outer corner and a post the walls'."""
    children = []
    for name, x, width, y, thickness, material, solid in ROAD_STRIPS:
        pa, pb = offset(a, x), offset(b, x)
        heading = math.degrees(math.atan2(pb[0] - pa[0], pb[1] - pa[1]))
        length = math.dist(pa, pb) + 0.02
        children.append(instance(prefab("strip_" + material), pos=((pa[0] + pb[0]) / 2, y, (pa[1] + pb[1]) / 2),
                                 euler=(0, heading, 0), scale=(width, thickness, length)))
    children.append(instance(prefab("joint"), pos=(a[0], 0.02, a[1]), scale=(2 * ROAD_HALF, 0.04, 2 * ROAD_HALF)))
    for side in (-WALL, WALL):  # a post at each wall joint closes the outer corner
        wx, wz = offset(a, side)
        children.append(instance(prefab("wall_post"), pos=(wx, WALL_HEIGHT / 2, wz), scale=(0.4, WALL_HEIGHT, 0.4)))
    return obj(f"Bend{k}", children=children)


def road_objects(extended):
    """One straight road piece per straight and continuous pieces round the bends."""
    pieces = []
    bend_joints = set()
    for first, last in extended.bends:
        bend_joints.update(j for j in joints(extended) if first <= j <= last)
    for first, last in extended.straights:
        a0, a1 = extended.points[first], extended.points[last]
        length = math.dist(a0[:2], a1[:2])
        pieces.append(instance(prefab("road"), pos=((a0[0] + a1[0]) / 2, 0, (a0[1] + a1[1]) / 2),
                               euler=(0, a0[2], 0), scale=(1, 1, length + 0.05)))
    marks = joints(extended)
    k = 0
    for i, j in zip(marks, marks[1:]):
        if i in bend_joints and j in bend_joints and any(f <= i and j <= l for f, l in extended.bends):
            pieces.append(bend_piece(extended.points[i], extended.points[j], k))
            k += 1
    return pieces


def end_walls(extended):
    """Walls across the road's two ends, so that the corridor between the side walls is closed."""
    walls = []
    for name, p, back in (("EndWallStart", extended.points[0], -0.2), ("EndWallEnd", extended.end, 0.2)):
        x, z = p[0] + back * math.sin(math.radians(p[2])), p[1] + back * math.cos(math.radians(p[2]))
        walls.append(obj(name, strip_components("wall", True), pos=(x, WALL_HEIGHT / 2, z), euler=(0, p[2], 0),
                         scale=(2 * WALL + 0.4, WALL_HEIGHT, 0.4)))
    return walls


def traffic_lines(plan):
    """Where the traffic drives: (first, last) distances along the route, one per car, on straights."""
    route = plan.route
    lines = []
    straights = [s for s in route.straights if route.length_to(s[1]) - route.length_to(s[0]) >= 30]
    for k in range(plan.traffic):
        if not straights:
            break
        first, last = straights[k % len(straights)]
        d0, d1 = route.length_to(first) + 6, route.length_to(last) - 6
        d0 = max(d0, START_BACK + 10)
        if d1 - d0 >= 14:
            lines.append((d0, d1))
    return lines


def barrier_lane(dist, k, plan, lines):
    """The barrier's offset from the centre line, or None where it would leave no clear lane. Beside a
    traffic line the barrier stands against the right kerb, so that the lane between it and the traffic is
    CLEAR_LANE wide or more (also for a stretch before and after the line, so that no barrier asks for a swerve
    into the traffic's lane just past it); where traffic turns round, no barrier stands at all."""
    kerb = ROAD_HALF - BARRIER_HALF - 0.05
    beside = False
    for d0, d1 in lines:
        # Where a traffic car turns round it sweeps into the player's lane: no barrier within a car's length
        # and a swerve of that.
        if d0 - TRAFFIC_TURN - TURN_CLEAR < dist < d0 + TRAFFIC_TURN + TURN_CLEAR or \
                d1 - TRAFFIC_TURN - TURN_CLEAR < dist < d1 + TRAFFIC_TURN + TURN_CLEAR:
            return None
        if d0 - 30 <= dist <= d1 + 30:
            beside = True
    if beside:
        assert (kerb - BARRIER_HALF) - (-LANE + TRAFFIC_HALF) >= CLEAR_LANE
        return kerb
    return LANE * 0.7 if (k + plan.zone + plan.area) % 2 == 0 else -LANE * 0.7


def zone_objects(plan, ids):
    a, z = plan.area, plan.zone
    route = plan.route
    goal_at = plan.goal_distance()
    start_clear = START_BACK + 22  # nothing on the road in the first metres
    objects = []

    # --- ground: one collider under the whole zone, and below it a trigger that ends a fall as a crash ---
    xs = [p[0] for p in route.points]
    zs = [p[1] for p in route.points]
    minx, maxx, minz, maxz = min(xs) - 60, max(xs) + 60, min(zs) - 40, max(zs) + 60
    ground = obj("Ground", [mesh("Box", "grass", False), box_collider((1, 1, 1))],
                 pos=((minx + maxx) / 2, -0.5, (minz + maxz) / 2), scale=(maxx - minx, 1, maxz - minz))
    fall = obj("FallCatch", [{"type": "Finish"}, box_collider((1, 1, 1), trigger=True)],
               pos=((minx + maxx) / 2, -9, (minz + maxz) / 2), scale=(maxx - minx + 400, 10, maxz - minz + 400))

    # --- road, walls and the centre line's joints ---
    extended = extended_route(route)
    road = road_objects(extended) + end_walls(extended)
    line = obj("RoadLine", children=[obj(f"P{k}", pos=(x, 0, zz)) for k, (x, zz) in enumerate(road_line(plan))])

    # --- buildings along both sides, behind the walls ---
    buildings = []
    d = 6.0
    total = extended.total()
    night = "_night" if plan.night else ""
    while d < total:
        for side in (-1, 1):
            if plan.rng.random() < 0.15:
                continue
            p = extended.at(d)
            w = plan.rng.uniform(9, 13)
            depth = plan.rng.uniform(9, 13)
            h = plan.rng.uniform(8, 22 + 2 * a)
            dist = BUILDING_OFFSET + plan.rng.uniform(0, 3)
            bx, bz = offset(p, side * dist)
            if extended.distance_from(bx, bz) < WALL + 0.5 + math.hypot(w, depth) / 2:
                continue
            yaw = p[2] + (90 if side > 0 else -90)  # the front (-Z) faces the road
            colour = plan.rng.choice(BUILDING_COLOURS)
            buildings.append(instance(prefab(colour + night), pos=(bx, h / 2, bz),
                                      euler=(0, yaw, 0), scale=(w, h, depth)))
        d += plan.rng.uniform(15, 19)

    # --- goal ---
    gp = route.at(goal_at)
    goal_obj = instance(prefab("goal"), "Goal", pos=(gp[0], 0, gp[1]), euler=(0, gp[2], 0))

    # --- traffic lines first: the barriers keep a lane clear beside them ---
    lines = traffic_lines(plan)

    # --- ramps: against the right kerb of the longest straight ---
    ramps, ramp_spots = [], []
    for k in range(plan.ramps):
        first, last = max(route.straights[1:] or route.straights, key=lambda s: s[1] - s[0])
        mid = route.length_to((first + last) // 2)
        ramp_spots.append(mid)
        p = route.at(mid)
        rx, rz = offset(p, ROAD_HALF - 1.6)
        slope = 9.0
        ramps.append(obj(f"Ramp{k}", [mesh("Box", "ramp"), box_collider((1, 1, 1))],
                         pos=(rx, 4.5 * math.sin(math.radians(slope)) - 0.15, rz), euler=(-slope, p[2], 0),
                         scale=(3.0, 0.4, 9)))

    # --- barriers: on one lane or the other, in the driver's line, never just past a ramp ---
    barriers = []
    first_spot, last_spot = start_clear + 10, goal_at - 25
    placed_at, placed_lanes = [], []
    clear_of_ramps = lambda d: all(not (r - 12 < d < r + 35) for r in ramp_spots)
    shift = 2 * (TRAFFIC_TURN + TURN_CLEAR) + 2
    for k, spot in enumerate(plan.course_spots(plan.barriers, first_spot, last_spot)):
        # A spot where a traffic car turns round moves on past it (or back before it).
        placed = [(d, barrier_lane(d, k, plan, lines)) for d in (spot, spot + shift, spot - shift)
                  if first_spot <= d <= last_spot and clear_of_ramps(d)]
        dist, lane = next(((d, l) for d, l in placed if l is not None), (spot, None))
        if a == 1 and z == 1 and k == 0:
            # The first barrier of the game stands right in the start's line, on the first straight.
            dist, lane = START_BACK + 38, 0.8
        if lane is None or any(abs(dist - b) < 12 for b in placed_at):
            continue
        # Close behind a barrier on the other side of the centre line it would ask for a swerve across both
        # lanes: it stands on the same side, or not at all.
        near = [(b, l) for b, l in zip(placed_at, placed_lanes) if abs(dist - b) < 35 and (l > 0) != (lane > 0)]
        if near and not (a == 1 and z == 1 and k == 0):
            if lines and any(d0 - 30 <= dist <= d1 + 30 for d0, d1 in lines):
                continue
            lane = near[0][1]
        placed_at.append(dist)
        placed_lanes.append(lane)
        p = route.at(dist)
        bx, bz = offset(p, lane)
        barriers.append(instance(prefab("barrier"), f"Barrier{len(barriers)}", pos=(bx, 0, bz), euler=(0, p[2], 0)))

    # --- time pickups: on the centre line, where holding straight on picks them up ---
    pickups = []
    for k, dist in enumerate(plan.course_spots(plan.pickups, start_clear, goal_at - 15)):
        p = route.at(dist)
        side = 0 if plan.first_zone else plan.rng.choice((-1.2, 0, 1.2))
        px, pz = offset(p, side)
        pickups.append(instance(prefab("pickup"), f"TimePickup{k}", pos=(px, 0, pz)))

    # --- traffic: back and forth on the opposite lane of a straight ---
    traffic, routes = [], []
    for k, (d0, d1) in enumerate(lines):
        point_refs, point_objs = [], []
        for j, t in enumerate((0.0, 0.5, 1.0)):
            p = route.at(d0 + (d1 - d0) * t)
            px, pz = offset(p, -LANE)
            pid = ids(f"t{k}p{j}")
            point_objs.append(obj(f"P{j}", pos=(px, 0, pz), id=pid))
            point_refs.append(ref("#" + pid))
        routes.append(obj(f"Route{k}", children=point_objs))
        models = [instance(m, f"Model{n}", active=n == 0) for n, m in enumerate(plan.rng.sample(TRAFFIC_MODELS, 2))]
        p0 = route.at(d0)
        sx, sz = offset(p0, -LANE)
        traffic.append(obj(f"TrafficCar{k}", [
            {"type": "AutoMoveCar", "points": point_refs, "maxPointIndex": 3, "speed": 4.0 + 0.3 * a,
             "rotationSpeed": 5.0},
            box_collider((2 * TRAFFIC_HALF, 1.8, 4.8), (0, 0.9, 0), trigger=True),
            box_collider((2.0, 1.4, 4.2), (0, 0.7, 0))], children=models, pos=(sx, 0, sz),
            euler=(0, p0[2], 0)))

    # --- walkers on the pavements ---
    walkers = []
    for k in range(plan.walkers):
        dist = plan.rng.uniform(START_BACK + 8, goal_at)
        p = route.at(dist)
        wx, wz = offset(p, PAVEMENT * (1 if k % 2 == 0 else -1))
        if route.distance_from(wx, wz) < PAVEMENT - 0.5:
            continue
        walkers.append(instance(WALKER, f"Walker{k}", pos=(wx, 0, wz), euler=(0, plan.rng.uniform(0, 360), 0)))

    # --- zombie groups on and beside the road ---
    zombies = []
    for g, dist in enumerate(plan.course_spots(plan.zombie_groups, start_clear, goal_at - 20)):
        p = route.at(dist)
        side = plan.rng.choice((-1, 1)) * plan.rng.uniform(0, LANE + 1.5)
        if plan.first_zone:
            side = 0
        members = []
        for m in range(2 + (a + z + g) % 2):
            mx, mz = offset(route.at(dist + m * 2.5), side + plan.rng.uniform(-1.2, 1.2))
            models = [instance(t, f"Model{n}") for n, t in enumerate(ZOMBIE_MODELS)]
            members.append(obj(f"Zombie{m}", [{"type": "Zombie", "moveSpeed": 0.8 + 0.05 * a, "rotationSpeed": 4,
                                               "moveDistance": 2.5}], children=models, pos=(mx, 0, mz)))
        zombies.append(obj(f"ZombieGroup{g}", children=members))

    traffic_id, pickups_id, race_id = ids("traffic"), ids("pickups"), ids("raceCars")
    return [
        ground,
        fall,
        obj("Road", children=road),
        line,
        obj("Buildings", children=buildings),
        obj("Obstacles", children=barriers + ramps),
        goal_obj,
        obj("Pickups", children=pickups, id=pickups_id),
        obj("Traffic", children=traffic, id=traffic_id),
        obj("TrafficRoutes", children=routes),
        obj("Walkers", children=walkers),
        obj("Zombies", children=zombies),
        obj("RaceCars", id=race_id),
    ], {"type": "SetStage", "raceCars": ref("#" + race_id), "moveCars": ref("#" + traffic_id),
        "starItems": ref("#" + pickups_id)}


def zone(area, index):
    plan = ZonePlan(area, index)
    ids = lambda name: f"z{index}_{name}"
    children, set_stage = zone_objects(plan, ids)
    stage_racers.add_racers(plan, children, ids)
    return obj(f"Zone{index}", [set_stage], children=children, active=False)


def area_scene(area):
    name = f"Stage{area}"
    return {"objects": [stage_racers.add_race_manager(obj(name, children=[zone(area, z) for z in range(ZONES)]))]}


def write_compact(path, doc):
    """One object per line under the root, so that the files stay small and still diff well."""
    with open(path, "w", encoding="utf-8") as f:
        root = doc["objects"][0]
        head = {k: v for k, v in root.items() if k != "children"}
        f.write('{"objects": [' + json.dumps(head, ensure_ascii=False, separators=(",", ":"))[:-1] + ',"children": [\n')
        zones = root["children"]
        for zi, zone_obj in enumerate(zones):
            head = {k: v for k, v in zone_obj.items() if k != "children"}
            f.write(json.dumps(head, ensure_ascii=False, separators=(",", ":"))[:-1] + ',"children":[\n')
            kids = zone_obj["children"]
            for ki, kid in enumerate(kids):
                f.write(" " + json.dumps(kid, ensure_ascii=False, separators=(",", ":")))
                f.write(",\n" if ki < len(kids) - 1 else "\n")
            f.write("]}" + (",\n" if zi < len(zones) - 1 else "\n"))
        f.write("]}]}\n")


def write_all(assets_dir):
    write_materials(os.path.join(assets_dir, "materials"))
    write_templates(os.path.join(assets_dir, "prefabs"))
    stage_racers.write_assets(assets_dir)
    written = []
    for area in range(1, AREAS + 1):
        path = os.path.join(assets_dir, "scenes", f"Stage{area}.json")
        write_compact(path, area_scene(area))
        written.append(path)
    return written
