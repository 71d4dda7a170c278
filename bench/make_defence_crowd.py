#!/usr/bin/env python3
"""A scratch assets folder for timing the window renderer on the defence arena with a crowd of zombies:
the game's assets (linked) plus scenes/DefenceCrowd.json, which holds the arena of the "Defence" scene, the
sun, a camera where the chase camera sits behind a car at the start, and N instances of the real defence
zombie template standing over the far part of the plaza (the picture only: they do not walk to the goal).
With "Turning" each zombie turns on the spot (held by an object with a Roller), so that every zombie's
pose changes every frame, as a walking crowd's does.

    python3 bench/make_defence_crowd.py /tmp/crowd 5000 [Soft|None] [Standing|Turning]
    xvfb-run -a -s "-screen 0 1280x720x24" build/win-play/courier --assets /tmp/crowd --scene DefenceCrowd \\
        --frames 600 --dt 0.0166667
"""

import json
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tools", "scenes"))

import defence_scene  # noqa: E402


def main():
    out, count = sys.argv[1], int(sys.argv[2])
    shadows = sys.argv[3] if len(sys.argv) > 3 else "Soft"
    turning = len(sys.argv) > 4 and sys.argv[4] == "Turning"
    source = os.path.normpath(os.path.join(HERE, "..", "assets"))
    os.makedirs(os.path.join(out, "scenes"), exist_ok=True)
    for entry in os.listdir(source):
        link = os.path.join(out, entry)
        if entry != "scenes" and not os.path.lexists(link):
            os.symlink(os.path.join(source, entry), link)
    arena = defence_scene.defence_scene()["objects"][0]
    # Keep the ground and its look; the spawner and registry need the game around them.
    arena["children"] = [c for c in arena["children"] if c["name"] in ("Arena", "SpawnPoints", "TargetArea",
                                                                       "PhysicsLayers")]
    rng = random.Random(5)
    tx, _, tz = defence_scene.TARGET
    crowd = []
    for i in range(count):
        a, r = rng.uniform(-2.2, 2.2), rng.uniform(22, 55)
        position = [round(tx + r * math.sin(a), 2), 0, round(tz + r * math.cos(a), 2)]
        if turning:
            # A template copy takes no components of its own: it turns inside a holder that does.
            crowd.append({"name": f"Zombie{i}", "transform": {"position": position},
                          "components": [{"type": "Roller", "b": 40}],  # degrees a second about the vertical
                          "children": [{"template": defence_scene.TEMPLATE, "name": "Zombie",
                                        "transform": {"euler": [0, 180, 0]}}]})
        else:
            crowd.append({"template": defence_scene.TEMPLATE, "name": f"Zombie{i}",
                          "transform": {"position": position, "euler": [0, 180, 0]}})
    doc = {"objects": [
        {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 4.5, -7.5], "euler": [12, 0, 0]},
         "components": [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 400, "clearFlags": "Skybox"},
                        {"type": "AudioListener"}]},
        {"name": "Sun", "transform": {"euler": [50, -30, 0]},
         "components": [{"type": "Light", "lightType": "Directional", "color": [1, 0.87, 0.72], "intensity": 1.05,
                         "shadows": shadows}]},
        # Applies the stored "QualityLevel" at the start, as the game's settings do.
        {"name": "Quality", "components": [{"type": "QualityManager"}]},
        {"name": "Look", "components": [{"type": "SceneLighting", "fog": True, "fogMode": "Linear",
                                         "fogColor": [0.96, 0.73, 0.53, 1], "fogStartDistance": 40,
                                         "fogEndDistance": 240, "ambientMode": "Flat",
                                         "ambientLight": [0.61, 0.55, 0.53, 1], "ambientIntensity": 0.95,
                                         "skybox": "materials/sky_zone5_late.mat.json", "sun": {"ref": "Sun"}}]},
        arena,
        {"name": "Crowd", "children": crowd},
    ]}
    with open(os.path.join(out, "scenes", "DefenceCrowd.json"), "w", encoding="utf-8") as f:
        json.dump(doc, f)
    print("wrote", os.path.join(out, "scenes", "DefenceCrowd.json"), count, "zombies, shadows", shadows,
          "turning" if turning else "standing")


if __name__ == "__main__":
    main()
