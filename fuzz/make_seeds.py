#!/usr/bin/env python3
"""Writes the fuzz seeds from the real game files: SEEDS/scene (the scene files
and their object subtrees as small scenes, every template as an instance),
SEEDS/script (tests/scripts), SEEDS/prefs (stores of every shape the game
meets) and SEEDS/avatar (the driver text assets, and each in the other line
ends and with the faults the loader skips)."""
import json
import os
import sqlite3
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "fuzz", "seeds")
SMALL = 8000  # bytes: a seed the fuzzer can mutate quickly


def write(kind, name, data):
    folder = os.path.join(OUT, kind)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def subtrees(obj):
    yield obj
    for child in obj.get("children", []) if isinstance(obj, dict) else []:
        yield from subtrees(child)


def scene_seeds():
    n = 0
    seen = set()
    scenes = os.path.join(ROOT, "assets", "scenes")
    for name in sorted(os.listdir(scenes)):
        text = open(os.path.join(scenes, name)).read()
        if len(text) <= 64000:
            write("scene", name, text)
        doc = json.loads(text)
        for root in doc.get("objects", []):
            for obj in subtrees(root):
                piece = json.dumps({"objects": [obj]}, separators=(",", ":"))
                # One seed for each set of component types, so that every field reader is met.
                kinds = tuple(sorted(c.get("type", "") for o in subtrees(obj) for c in o.get("components", [])))
                if len(piece) <= SMALL and kinds not in seen:
                    seen.add(kinds)
                    write("scene", f"{name}-{n}", piece)
                    n += 1
    prefabs = os.path.join(ROOT, "assets", "prefabs")
    for name in sorted(os.listdir(prefabs)):
        template = open(os.path.join(prefabs, name)).read()
        use = json.dumps({"objects": [{"template": f"prefabs/{name}", "name": "A"},
                                      {"template": "prefabs/fuzz0.json", "name": "B"}]})
        write("scene", f"prefab-{name}", use + "\n%%\n" + template)


def script_seeds():
    scripts = os.path.join(ROOT, "tests", "scripts")
    for folder, _, names in sorted(os.walk(scripts)):
        for name in sorted(names):
            if name.endswith(".txt"):
                write("script", name, open(os.path.join(folder, name), "rb").read())


def store(name, sql):
    path = os.path.join(OUT, "prefs.tmp")
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.executescript(sql)
    db.commit()
    db.close()
    data = open(path, "rb").read()
    os.remove(path)
    write("prefs", name, data)
    return data


TABLE = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"


def prefs_seeds():
    good = store("game", TABLE + "INSERT INTO prefs VALUES ('Stage',0,3),('Oil',0,9),('totalMoney',0,12000),"
                 "('buffSpeed',1,0.5),('lang',2,'ko'),('LastClaimDate',2,'2026-12-01');")
    store("bad-rows", TABLE + "INSERT INTO prefs VALUES ('Oil',0,9999999999),('Stage',0,'x'),('lang',2,x'00'),"
          "('Level',7,1),('Step',0,1);")
    store("other-table", "CREATE TABLE scores (name TEXT);")
    store("empty-db", "")
    write("prefs", "empty", b"")
    write("prefs", "garbage", b"not a database at all " * 40)
    write("prefs", "truncated", good[: len(good) // 2])
    # The key index out of step with its rows (found by this fuzzer): only a full integrity check sees it.
    index = bytearray(store("index", "PRAGMA page_size = 4096;" + TABLE + "INSERT INTO prefs VALUES ('Stage',0,1);"))
    at = index.find(b"Stage", 2 * 4096)
    index[at + 4] = ord("f")
    write("prefs", "index", bytes(index))


def avatar_seeds():
    folder = os.path.join(ROOT, "assets", "texts", "avatars")
    for name in sorted(os.listdir(folder)):
        text = open(os.path.join(folder, name), "rb").read()
        write("avatar", name, text)
        lines = text.replace(b"\r\n", b"\n").replace(b"\r", b"\n").split(b"\n")
        write("avatar", name + "-crlf", b"\r\n".join(lines))
        write("avatar", name + "-cr", b"\r".join(lines))
        write("avatar", name + "-blank-lines", b"\n\n".join(lines))
    header = "id,name,price,freeStage,ment,story,skill,buff\n"
    write("avatar", "header-only", header)
    write("avatar", "faults", header + "d0,Sam,0,0,Hi,A rookie,0,None\n"
          "d1,Short,1,2,3,4,5\n"                          # 7 fields: the warning
          "d2,Dot,12.5,0,x,y,1,z\n"                       # a parse error
          "d3,Big,3000000000,0,x,y,1,z\n"                 # past 32 bits
          "d4,\"Kim, Jr.\",+1200 ,-1,\"a, b\",s,7,b,extra\n"  # quotes, a sign, 9 fields
          "   \n"                                          # spaces only
          "d5,Sep,1,200,0,x,y,1,z\n")                     # a separator shifts the columns


if __name__ == "__main__":
    scene_seeds()
    script_seeds()
    prefs_seeds()
    avatar_seeds()
    for kind in ("scene", "script", "prefs", "avatar"):
        print(kind, len(os.listdir(os.path.join(OUT, kind))), "seeds")
