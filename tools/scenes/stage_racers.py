"""The AI racers of the area scenes: two rival cars per zone that drive the zone's own road from a start grid
beside the player to a little past the goal arch, and the race manager on each area scene's root that lists
every rival of the scene.

The rivals follow the road the course generator made: their waypoints are taken from the zone plan's centre line
(plan.route, plan.goal_distance()), on a lane of their own, swerving round whatever stands on the road in the
zone's "Obstacles" group. The waypoints sit in the zone's "RaceCars" group beside the cars (a car hides its own
children but one when it is shown). Each rival has two models in its own colour, each model carrying the
TriggerHandler and the trigger collider that ends the race at the goal; their colours stay apart from the
player's five.

Used by stage_scenes.py:
    add_racers(plan, zone_children, ids)  fills the zone's "RaceCars" group
    add_race_manager(root)                puts the race manager on the area scene's root
    write_assets(assets_dir)              writes the rival models and their materials
"""

import json
import math
import os

START_BACK = 14.0     # the player's start (0, 1, 0) lies this far along the centre line
GRID_SIDE = 3.0       # the rivals beside the player, from the centre line
ROAD_EDGE = 3.3       # the farthest a rival's centre goes from the centre line
PAST_GOAL = 8.0       # the last waypoint, past the goal arch on the run-out
SAMPLE = 2.0          # metres between the samples of a rival's line
SWERVE = 0.5          # the most a rival's line moves sideways per metre
CAR_HALF_WIDTH = 1.0
CAR_HALF_LENGTH = 2.15
CLEARANCE = 0.4       # room kept between a rival and an obstacle, sideways and lengthways
TOLERANCE = 0.08      # a waypoint is left out when the line runs this close to straight past it

# (start side, start back, lane) of each rival; the lane is its place from the centre line (+ is right). The
# player starts on the centre line, so the two rivals, which drive through the player's car rather than into it,
# keep to the outer lanes and meet the player only where it steers into their lane.
RIVALS = [(-GRID_SIDE, 0.0, -2.7), (GRID_SIDE, 0.0, 2.7)]


# The first car, untuned, held at full throttle: its top speed, and its acceleration (twice its rate).
PLAYER_TOP, PLAYER_ACCELERATION = 20.0, 16.0
BEHIND = 1.04      # the fastest rival reaches the goal this many times the player's time after the start
SPREAD = 0.6       # a leg's speed lies within this much below the fastest


def player_time(distance):
    """Seconds for the first car, held at full throttle from a standstill, to cover a distance of road."""
    return (distance + PLAYER_TOP ** 2 / (2 * PLAYER_ACCELERATION)) / PLAYER_TOP


def speed_range(road_to_goal, line_to_goal):
    """A leg's speed range at step 1 (the race manager adds 2 x step from step 2 on), from the zone's road: a
    rival that draws its top speed on every leg reaches the goal a few per cent after a player who holds the
    throttle along the road, and the slowest stays close behind it. The rivals, at full speed from the start,
    lead while the player's car gets going; an idle or slow player loses. The areas grow harder by their longer,
    busier roads, where every slip lets the rivals by."""
    high = line_to_goal / (player_time(road_to_goal) * BEHIND)
    return round(high - SPREAD, 2), round(high, 2)


# --- look: colours apart from the player's red, blue, yellow, green and purple ---
PAINTS = [("white", (236, 236, 240), (230, 60, 50)), ("black", (44, 46, 54), (250, 170, 40)),
          ("teal", (30, 170, 175), (240, 240, 240))]  # (name, body, racing stripe)
STYLES = ["coupe", "gt"]
TYRE = "materials/look_tyre.mat.json"
GLASS = "materials/look_glass.mat.json"
LAMPS = {"race_headlight": (255, 245, 215), "race_taillight": (200, 30, 30)}


def race_mat(name):
    return f"materials/{name}.mat.json"


def model_template(paint, style):
    return f"prefabs/race_car_{paint}_{style}.json"


def _part(name, primitive, material, pos, scale, euler=None):
    o = {"name": name, "transform": {"position": [round(v, 3) for v in pos], "scale": [round(v, 3) for v in scale]},
         "components": [{"type": "MeshRenderer", "primitive": primitive, "material": material}]}
    if euler:
        o["transform"]["euler"] = list(euler)
    return o


def rival_model(paint, style):
    """A low racing car about 2 x 1.3 x 4.3 facing +Z, standing on the ground, with a racing stripe; the GT has a
    rear wing. It carries the trigger that touches the goal."""
    body, stripe = race_mat(f"race_{paint}"), race_mat(f"race_{paint}_stripe")
    gt = style == "gt"
    cabin_len, cabin_z = (1.7, -0.45) if gt else (2.0, -0.25)
    parts = [
        _part("Body", "Box", body, (0, 0.55, 0), (2.0, 0.5, 4.3)),
        _part("Nose", "Box", body, (0, 0.45, 2.05), (1.9, 0.3, 0.3)),
        _part("Cabin", "Box", GLASS, (0, 1.0, cabin_z), (1.6, 0.42, cabin_len)),
        _part("Roof", "Box", body, (0, 1.24, cabin_z), (1.64, 0.06, cabin_len + 0.04)),
        _part("Stripe", "Box", stripe, (0, 0.81, 0), (0.5, 0.02, 4.32)),
        _part("RoofStripe", "Box", stripe, (0, 1.275, cabin_z), (0.5, 0.02, cabin_len + 0.06)),
        _part("HeadlampL", "Box", race_mat("race_headlight"), (-0.65, 0.62, 2.16), (0.4, 0.14, 0.04)),
        _part("HeadlampR", "Box", race_mat("race_headlight"), (0.65, 0.62, 2.16), (0.4, 0.14, 0.04)),
        _part("TaillampL", "Box", race_mat("race_taillight"), (-0.65, 0.62, -2.16), (0.4, 0.12, 0.04)),
        _part("TaillampR", "Box", race_mat("race_taillight"), (0.65, 0.62, -2.16), (0.4, 0.12, 0.04)),
    ]
    if gt:
        parts += [_part("Wing", "Box", stripe, (0, 1.2, -1.95), (1.9, 0.07, 0.4)),
                  _part("WingPostL", "Box", TYRE, (-0.6, 0.95, -1.95), (0.08, 0.4, 0.12)),
                  _part("WingPostR", "Box", TYRE, (0.6, 0.95, -1.95), (0.08, 0.4, 0.12))]
    for side, x in (("L", -0.95), ("R", 0.95)):
        for end, z in (("Front", 1.35), ("Back", -1.35)):
            parts.append(_part(f"Wheel{end}{side}", "Cylinder", TYRE, (x, 0.34, z), (0.68, 0.32, 0.68), (0, 0, 90)))
    return {"name": f"RaceCar_{paint}_{style}", "components": [
        {"type": "TriggerHandler"},
        {"type": "BoxCollider", "size": [2.0, 1.4, 4.3], "center": [0, 0.7, 0], "isTrigger": True}],
        "children": parts}


def _hex(rgb):
    return "#%02X%02X%02X" % rgb


def write_assets(assets_dir):
    """The rival models (prefabs/race_car_*.json) and their materials (materials/race_*.mat.json)."""
    materials = {}
    for name, body, stripe in PAINTS:
        materials[f"race_{name}"] = {"shader": "Standard", "color": _hex(body)}
        materials[f"race_{name}_stripe"] = {"shader": "Standard", "color": _hex(stripe)}
    for name, rgb in LAMPS.items():
        materials[name] = {"shader": "Standard", "color": _hex(rgb), "emission": [round(c / 255 * 0.6, 3) for c in rgb]}
    files = {race_mat(name): data for name, data in materials.items()}
    for paint, _, _ in PAINTS:
        for style in STYLES:
            files[model_template(paint, style)] = rival_model(paint, style)
    for path, data in files.items():
        full = os.path.join(assets_dir, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            json.dump(data, f, ensure_ascii=False, indent=1)
            f.write("\n")


# ------------------------------------------------------------------ the road, seen from the generator's centre line

class Road:
    """The zone's centre line (the plan's route points: x, z, heading) with the distance along it of each point."""

    def __init__(self, route):
        self.points = list(route.points)
        self.along = [0.0]
        for a, b in zip(self.points, self.points[1:]):
            self.along.append(self.along[-1] + math.dist(a[:2], b[:2]))

    def at(self, distance):
        """(x, z, heading) at a distance along the line; past its end the line goes on straight."""
        if distance >= self.along[-1]:
            x, z, h = self.points[-1]
            extra = distance - self.along[-1]
            return x + extra * math.sin(math.radians(h)), z + extra * math.cos(math.radians(h)), h
        i = max(1, next(k for k, d in enumerate(self.along) if d >= distance))
        a, b = self.points[i - 1], self.points[i]
        step = self.along[i] - self.along[i - 1]
        t = (distance - self.along[i - 1]) / step if step else 0.0
        return a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t

    def beside(self, distance, side):
        """The point at a distance along the line, side metres to the right of it (left when negative)."""
        x, z, h = self.at(distance)
        return x + side * math.cos(math.radians(h)), z - side * math.sin(math.radians(h))

    def locate(self, x, z):
        """(distance along, side) of a point, from the nearest point of the line."""
        i = min(range(len(self.points)), key=lambda k: math.dist((x, z), self.points[k][:2]))
        px, pz, h = self.points[i]
        right = (math.cos(math.radians(h)), -math.sin(math.radians(h)))
        ahead = (math.sin(math.radians(h)), math.cos(math.radians(h)))
        dx, dz = x - px, z - pz
        return self.along[i] + dx * ahead[0] + dz * ahead[1], dx * right[0] + dz * right[1]


def _find(children, name):
    return next((c for c in children if c.get("name") == name), None)


def obstacles_on(road, zone_children):
    """(distance along, side, half width, half length) of each obstacle of the zone's "Obstacles" group that
    stands at road level; an obstacle without a scale is a barrier board (3.2 m wide)."""
    group = _find(zone_children, "Obstacles") or {}
    found = []
    for o in group.get("children", []):
        t = o.get("transform", {})
        x, y, z = t.get("position", (0, 0, 0))
        if y < -1.0:
            continue
        sx, _, sz = t.get("scale", (3.2, 1, 0.9))
        d, side = road.locate(x, z)
        found.append((d, side, abs(sx) / 2, abs(sz) / 2))
    return found


def _clear(side, blockers):
    return all(abs(side - s) >= hw + CAR_HALF_WIDTH + CLEARANCE for s, hw in blockers)


def rival_line(road, obstacles, start_side, start_at, lane, end_at):
    """The side of a rival's line at every sample from its start to its last waypoint: its lane, or beside the
    obstacles where it would touch them (those samples are fixed), and in between changing side at most SWERVE
    metres per metre, so that it moves over before an obstacle and back after it."""
    samples = [start_at + SAMPLE * k for k in range(int((end_at - start_at) / SAMPLE) + 1)] + [end_at]
    candidates = [round(-ROAD_EDGE + 0.1 * k, 2) for k in range(int(2 * ROAD_EDGE / 0.1) + 1)]
    sides, fixed = [], []
    for k, d in enumerate(samples):
        # A sample's car may touch an obstacle, or the line to the next sample may run into it.
        reach = CAR_HALF_LENGTH + CLEARANCE + SAMPLE
        blockers = [(s, hw) for (od, s, hw, hl) in obstacles if abs(d - od) <= hl + reach]
        want = start_side if k == 0 else lane
        if blockers and not _clear(want, blockers):
            free = [c for c in candidates if _clear(c, blockers)]
            want = min(free, key=lambda c: abs(c - lane)) if free else want
        fixed.append(k == 0 or (bool(blockers) and _clear(want, blockers)))
        sides.append(want)
    for order in (range(1, len(samples)), range(len(samples) - 2, -1, -1)):
        for k in order:
            if fixed[k]:
                continue
            n = k - 1 if order.step > 0 else k + 1
            limit = SWERVE * abs(samples[k] - samples[n])
            sides[k] = min(max(sides[k], sides[n] - limit), sides[n] + limit)
    return [road.beside(d, s) for d, s in zip(samples, sides)]


def _simplify(points, tolerance):
    """Douglas-Peucker: the fewest points that keep the line within tolerance."""
    if len(points) < 3:
        return list(points)
    (ax, az), (bx, bz) = points[0], points[-1]
    length = math.dist(points[0], points[-1]) or 1e-9
    far, index = 0.0, 0
    for i in range(1, len(points) - 1):
        px, pz = points[i]
        dist = abs((bx - ax) * (az - pz) - (ax - px) * (bz - az)) / length
        if dist > far:
            far, index = dist, i
    if far <= tolerance:
        return [points[0], points[-1]]
    return _simplify(points[:index + 1], tolerance)[:-1] + _simplify(points[index:], tolerance)


def _length_to(line, road, distance):
    """The length of a rival's line from its start to where it comes level with a distance along the road."""
    length = 0.0
    for a, b in zip(line, line[1:]):
        along_a, along_b = road.locate(*a)[0], road.locate(*b)[0]
        step = math.dist(a, b)
        if along_b >= distance:
            share = (distance - along_a) / (along_b - along_a) if along_b > along_a else 1.0
            return length + step * max(0.0, min(1.0, share))
        length += step
    return length


def _r(v):
    return round(v + 0.0, 2)


def add_racers(plan, zone_children, ids):
    """Fills the zone's "RaceCars" group with the rivals and their waypoint routes."""
    group = _find(zone_children, "RaceCars")
    if group is None:
        return
    road = Road(plan.route)
    obstacles = obstacles_on(road, zone_children)
    end_at = plan.goal_distance() + PAST_GOAL
    cars, routes = [], []
    for k, (start_side, back, lane) in enumerate(RIVALS):
        line = _simplify(rival_line(road, obstacles, start_side, START_BACK - back, lane, end_at), TOLERANCE)
        low, high = speed_range(plan.goal_distance() - START_BACK, _length_to(line, road, plan.goal_distance()))
        point_ids = [ids(f"race{k}p{j}") for j in range(len(line))]
        routes.append({"name": f"RaceRoute{k}", "children": [
            {"name": f"P{j}", "id": pid, "transform": {"position": [_r(x), 0, _r(z)]}}
            for j, (pid, (x, z)) in enumerate(zip(point_ids, line))]})
        (x0, z0), (x1, z1) = line[0], line[1]
        paint = PAINTS[(k + plan.zone) % len(PAINTS)][0]  # two colours apart in every zone, changing by zone
        models = [{"template": model_template(paint, style), "name": f"Model{n}",
                   **({} if n == 0 else {"active": False})} for n, style in enumerate(STYLES)]
        cars.append({"name": f"RaceCar{k}", "id": ids(f"race{k}"),
                     "transform": {"position": [_r(x0), 0, _r(z0)],
                                   "euler": [0, _r(math.degrees(math.atan2(x1 - x0, z1 - z0))), 0]},
                     "components": [{"type": "AutoRaceCar", "points": [{"ref": "#" + p} for p in point_ids],
                                     "maxPointIndex": len(point_ids), "minSpeed": low, "maxSpeed": high,
                                     "rotationSpeed": 6.0}],
                     "children": models})
    group["children"] = cars + routes


def _race_cars(node, found):
    if any(c.get("type") == "AutoRaceCar" for c in node.get("components", [])):
        found.append({"ref": "#" + node["id"]})
    for child in node.get("children", []):
        _race_cars(child, found)
    return found


def add_race_manager(root):
    """The area scene's race manager on its root: it lists every rival of the scene."""
    root.setdefault("components", []).append(
        {"type": "RaceManager", "cars": _race_cars(root, []), "resetDelay": 2, "countdownTime": 3})
    return root
