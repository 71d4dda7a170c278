"""Settings: the settings panel (language, sound switches, graphics, quality,
control layout, rear view), the setting managers, the ads service and the sky
switcher of the main scene, the keys hint of the computer layout, and the look
assets they use (the flag pictures, with each language's name, come from
tools/make_icons.py).

The look assets (sky materials, render-pipeline files, and the templates and
materials of traffic cars, walkers and zombies) are written by running this
module on its own:
    python3 tools/scenes/main_settings.py
and committed with it. The main scene itself is written by tools/make_scenes.py.
"""

import json
import os

from scenelib import (ACCENT_NORMAL, BUTTON, BUTTON_DISABLED, BUTTON_PRESSED, WHITE, Node, button, call, cap, comp,
                      group, image, rect, ref, rgb, text)

# ------------------------------------------------------------------ the sky table
#
# One entry per sky index: zones 0..8 of an area run from morning through
# noon and sunset to night; index 9 is the lobby's look. The fog takes the
# horizon colour, so the far city fades into the sky.
# (file name, sky top, horizon, ground, sun intensity, sun colour, flat ambient, ambient intensity,
#  fog start, fog end)
SKY = [
    ("sky_zone0_morning", (118, 170, 230), (250, 214, 176), (118, 110, 100), 1.00, (255, 228, 196), (150, 146, 150), 1.00, 60, 320),
    ("sky_zone1_morning", (96, 160, 236), (226, 228, 236), (118, 114, 108), 1.12, (255, 240, 218), (160, 160, 166), 1.00, 70, 340),
    ("sky_zone2_forenoon", (78, 150, 240), (204, 224, 246), (116, 116, 112), 1.22, (255, 248, 236), (166, 170, 178), 1.00, 80, 360),
    ("sky_zone3_noon", (64, 138, 238), (194, 220, 248), (116, 118, 116), 1.30, (255, 255, 248), (172, 176, 184), 1.00, 80, 360),
    ("sky_zone4_afternoon", (84, 138, 220), (222, 214, 192), (114, 110, 102), 1.20, (255, 238, 208), (164, 160, 158), 0.95, 70, 340),
    ("sky_zone5_late", (92, 118, 196), (244, 186, 136), (110, 100, 90), 1.05, (255, 212, 164), (156, 140, 136), 0.90, 60, 300),
    ("sky_zone6_sunset", (78, 76, 156), (250, 138, 88), (96, 82, 76), 0.85, (255, 166, 104), (140, 112, 112), 0.80, 50, 260),
    ("sky_zone7_dusk", (38, 42, 98), (150, 88, 112), (60, 54, 64), 0.55, (196, 150, 176), (96, 84, 110), 0.65, 40, 220),
    ("sky_zone8_night", (10, 14, 40), (38, 48, 80), (24, 26, 34), 0.30, (140, 160, 220), (54, 60, 86), 0.50, 30, 180),
    ("sky_lobby", (70, 110, 190), (200, 215, 235), (110, 110, 116), 1.10, (255, 244, 230), (128, 132, 145), 1.00, 80, 400),
]

PIPELINES = {  # graphics level: render-pipeline settings
    "low": {"name": "Low", "renderScale": 0.75, "msaa": 1, "hdr": False, "shadowsEnabled": False},
    "medium": {"name": "Medium", "renderScale": 1.0, "msaa": 2, "hdr": False, "shadowsEnabled": True},
    "high": {"name": "High", "renderScale": 1.0, "msaa": 4, "hdr": True, "shadowsEnabled": True},
}


def sky_material(name):
    return f"materials/{name}.mat.json"


def pipeline(level):
    return f"pipelines/gleam_{level}.pipeline.json"


def sky_switcher():
    """The sky, light and fog per zone ("#cameraColorSwitcher", used by Stages and the lobby)."""
    return Node("SkySwitcher", comp(
        "CameraColorSwitcher", mainCamera=ref("#ingameCam"), directionalLight=ref("#sun"),
        skyboxMaterials=[sky_material(s[0]) for s in SKY],
        lightIntensities=[s[4] for s in SKY],
        environmentIntensities=[s[7] for s in SKY],
        ambientColors=[rgb(*s[6]) for s in SKY],
        fogColors=[rgb(*s[2]) for s in SKY],
        fogStartDistances=[s[8] for s in SKY],
        fogEndDistances=[s[9] for s in SKY],
        directionalLightColors=[rgb(*s[5]) for s in SKY]), id="cameraColorSwitcher")


# ------------------------------------------------------------------ managers

def services():
    """Setting managers that live on the Services object. The graphics manager
    comes before the sky switcher so that its level is set when the sky is first applied.
    The language picker and the control switcher start with the game: the saved
    language is selected at every launch and every launch starts with the mobile layout."""
    graphics = Node("GraphicsSettings", comp(
        "GraphicsSettingsManager",
        lowButton=ref("#settings_graphicsLow"), mediumButton=ref("#settings_graphicsMedium"),
        highButton=ref("#settings_graphicsHigh"), lowCheck=ref("#settings_graphicsLowCheck"),
        mediumCheck=ref("#settings_graphicsMediumCheck"), highCheck=ref("#settings_graphicsHighCheck"),
        mainLight=ref("#sun"), defaultLevel="Medium", gleamController=ref("#settings_graphics")),
        comp("GleamGraphicsController", lowAsset=pipeline("low"), mediumAsset=pipeline("medium"),
             highAsset=pipeline("high")), id="settings_graphics")
    quality = Node("QualitySettings", comp(
        "QualityManager", highQualityButton=ref("#settings_qualityHigh"),
        mediumQualityButton=ref("#settings_qualityMedium"), lowQualityButton=ref("#settings_qualityLow")),
        id="settings_quality")
    frame = Node("FrameRate", comp("FrameManager", rate=60), id="settings_frameRate")
    language = Node("LanguagePicker", comp(
        "FlagDropdownController", dropdown=ref("#settings_flagDropdown"),
        flagOptions=[{"languageCode": code, "flagSprite": flag_sprite(code)} for code in FLAGS]),
        id="settings_language")
    controls = Node("ControlSwitcher", comp(
        "ControlSwitcher", computerButton=ref("#settings_computerButton"), mobileButton=ref("#settings_mobileButton"),
        computerControl=ref("#hud_keysHint"), mobileControl=ref("Play/HUD/DrivingControls"),
        computerSelect=ref("#settings_computerSelect"), mobileSelect=ref("#settings_mobileSelect"),
        rearViewCheck=ref("#settings_rearViewOff")), id="controlSwitcher")
    ads = Node("Ads", comp("VexaManager", settingsFile="settings/ads.json"), id="vexaManager")
    return [graphics, quality, frame, language, controls, ads, sky_switcher()]


def computer_controls():
    """The computer layout of the play HUD: the keys, bottom centre. Hidden at
    launch; the control switcher shows it in place of the driving buttons."""
    return image("KeysHint", 0, 44, 760, 48, rgb(20, 22, 30, 180), anchor=(0.5, 0), raycast=False, active=False,
                 id="hud_keysHint", children=[text("Keys", cap("settings", "keys_hint"), 0, 0, 740, 40, size=22)])


# ------------------------------------------------------------------ the panel
#
# Laid out for the lobby's settings window (a 960 x 600 frame whose heading
# sits at y = 255): one row per setting, its caption on the left and its
# controls on the right, then a line of small print.

FLAGS = ["en", "ko", "ja", "ru", "zh-Hans", "de", "fr"]  # locale codes the localization package offers
LEVELS = [("Low", -70), ("Medium", 150), ("High", 370)]
MARK = ACCENT_NORMAL
CAPTION = rgb(200, 205, 215)
OFF = rgb(230, 60, 50)
ROW_H = 56
ROWS = {"language": 190, "sound": 120, "graphics": 50, "quality": -20, "controls": -90, "camera": -160}
NOTE_Y = -228
LEFT, MIDDLE, RIGHT = -70, 150, 370  # the three control columns


def _caption(key):
    return text(key.capitalize() + "Caption", cap("settings", key), -335, ROWS[key], 250, 44, size=24,
                color=CAPTION, align="MiddleLeft")


def _mark(name, id=None, active=False):
    """A selected mark: a bar under a button's caption."""
    return image(name, 0, -ROW_H / 2 + 5, 180, 6, MARK, raycast=False, active=active, id=id)


SWITCH_W = 200
ON = rgb(60, 180, 90)
SWITCH_OFF_FACE = rgb(70, 74, 86)
SWITCH_OFF_TEXT = rgb(170, 174, 184)
TAG_W, TAG_H, TAG_X = 64, 30, 58   # the state tag at the switch's right end
LABEL_W, LABEL_X = 120, -36


def _tag(name, caption, colour):
    return image(name, TAG_X - LABEL_X, 0, TAG_W, TAG_H, colour, raycast=False, children=[
        text("Text", caption, 0, 0, TAG_W - 6, TAG_H - 4, size=16, color=WHITE)])


def switch(name, caption, x, y, on_click, id=None, off_id=None):
    """An on/off switch: a button with its caption on the left and its state on the right. Its first child, the
    caption, carries the green ON tag; its second child, the off mark, is shown while the switch is off and
    covers the whole button with a dim face, the caption greyed and a red OFF tag."""
    btn = comp("Button", normalColor=BUTTON, pressedColor=BUTTON_PRESSED, disabledColor=BUTTON_DISABLED,
               onClick=on_click)
    label = text("Label", caption, LABEL_X, 0, LABEL_W, ROW_H - 8, size=22)
    label.add(_tag("On", cap("settings", "on"), ON))
    off_label = text("Label", caption, LABEL_X, 0, LABEL_W, ROW_H - 8, size=22, color=SWITCH_OFF_TEXT)
    off_label.add(_tag("Tag", cap("settings", "off"), OFF))
    off = image("Off", 0, 0, SWITCH_W, ROW_H, SWITCH_OFF_FACE, raycast=False, id=off_id, children=[off_label])
    return Node(name, rect(x, y, SWITCH_W, ROW_H), comp("Image", color=BUTTON), btn, id=id, children=[label, off])


def _graphics_button(level, x):
    """A level button with its check mark (a bar under the caption) as its second child."""
    return button(f"Graphics{level}", cap("settings", level.lower()), x, ROWS["graphics"], 200, ROW_H,
                  id=f"settings_graphics{level}", children=[_mark("Check", id=f"settings_graphics{level}Check")])


def _quality_button(level, x):
    """A quality button; its first child is the selected mark, as the quality manager expects."""
    w, h = 200, ROW_H
    btn = comp("Button", normalColor=BUTTON, pressedColor=BUTTON_PRESSED, disabledColor=BUTTON_DISABLED,
               onClick=[call("#settings_quality", "QualityManager", f"Set{level}Quality")])
    return Node(f"Quality{level}", rect(x, ROWS["quality"], w, h), comp("Image", color=BUTTON), btn,
                id=f"settings_quality{level}", children=[
                    _mark("Selected"),
                    text("Label", cap("settings", level.lower()), 0, 0, w - 16, h - 8, size=24, color=WHITE)])


# The picker's box is taller than a row: its list draws each option's picture (the flag with the language's
# name) square at the box's height less 8, so a 72-high box shows the 64-pixel pictures at their own size.
FLAG_BOX_H = 72
FLAG_PICTURE = 64


def flag_dropdown():
    """The language picker: the chosen flag picture in a box; its list shows every flag picture."""
    y = ROWS["language"]
    dd = comp("Dropdown", normalColor=BUTTON, pressedColor=BUTTON_PRESSED, disabledColor=BUTTON_DISABLED,
              captionImage=ref("#settings_flagImage"))
    return Node("FlagDropdown", rect(LEFT, y, 200, FLAG_BOX_H), comp("Image", color=BUTTON), dd,
                id="settings_flagDropdown", children=[
                    image("Flag", -30, 0, FLAG_PICTURE, FLAG_PICTURE, WHITE, raycast=False, id="settings_flagImage"),
                    text("Arrow", "▼", 70, 0, 30, 40, size=20)])


def settings_panel():
    """The settings panel of the lobby: language, sound switches, graphics level,
    quality level, control layout, rear view and the camera view popup."""
    rows = ROWS
    return group("Settings", active=False, children=[
        _caption("language"),
        flag_dropdown(),
        _caption("sound"),
        switch("MusicSwitch", cap("settings", "music"), LEFT, rows["sound"], [call("#sounder", "Sounder", "bgSoundOn")],
               id="bgSoundSwitch"),
        switch("EffectSwitch", cap("settings", "effects"), MIDDLE, rows["sound"],
               [call("#sounder", "Sounder", "efSoundOn")], id="efSoundSwitch"),
        _caption("graphics"),
        *[_graphics_button(level, x) for level, x in LEVELS],
        _caption("quality"),
        *[_quality_button(level, x) for level, x in LEVELS],
        _caption("controls"),
        button("MobileLayout", cap("settings", "touch"), LEFT, rows["controls"], 200, ROW_H,
               id="settings_mobileButton", children=[_mark("Selected", id="settings_mobileSelect", active=True)]),
        button("ComputerLayout", cap("settings", "keyboard"), MIDDLE, rows["controls"], 200, ROW_H,
               id="settings_computerButton", children=[_mark("Selected", id="settings_computerSelect")]),
        _caption("camera"),
        switch("RearViewSwitch", cap("settings", "rear_view"), LEFT, rows["camera"],
               [call("#controlSwitcher", "ControlSwitcher", "SetrearViewCamera")], off_id="settings_rearViewOff"),
        button("CameraView", cap("settings", "camera_view"), MIDDLE + 50, rows["camera"], 300, ROW_H,
               on_click=[call("#cameraView", "CameraViewManager", "ShowPopup")]),
        text("Note", cap("settings", "note"), 0, NOTE_Y, 900, 56, size=18, color=CAPTION)])


# ------------------------------------------------------------------ flags
#
# The flag pictures, each with its language's own name under the flag, are drawn by tools/make_icons.py.

def flag_sprite(code):
    return f"ui/flags/{code}.png"


# ------------------------------------------------------------------ look assets

TYRE = (30, 30, 34)
GLASS = (60, 70, 90)
TRAFFIC_PAINTS = [(150, 190, 230), (240, 172, 182), (172, 220, 182)]  # pastel blue, pink, green
WALKER_SKIN = (222, 184, 150)
WALKER_SHIRT = (60, 120, 200)
WALKER_TROUSERS = (70, 70, 86)
ZOMBIE_SKIN = (120, 150, 100)
ZOMBIE_CLOTHES = [(90, 80, 110), (100, 86, 70)]  # torn clothes of the two zombie models


def look_mat(name):
    return f"materials/look_{name}.mat.json"


def _mesh(name, primitive, material, pos, scale, euler=None):
    o = {"name": name, "transform": {"position": list(pos), "scale": list(scale)},
         "components": [{"type": "MeshRenderer", "primitive": primitive, "material": look_mat(material)}]}
    if euler:
        o["transform"]["euler"] = list(euler)
    return o


def traffic_car(index):
    """A pastel traffic car model, about 2 x 1.4 x 4.2, standing on the ground and facing +Z.
    The traffic car object that holds these models carries the colliders."""
    paint = f"traffic_paint{index}"
    cabin_len = [2.2, 2.8, 1.8][index]  # sedan, van, hatchback
    cabin_z = [-0.2, -0.5, -0.4][index]
    parts = [
        _mesh("Body", "Box", paint, (0, 0.55, 0), (2.0, 0.7, 4.2)),
        _mesh("Cabin", "Box", "glass", (0, 1.12, cabin_z), (1.8, 0.5, cabin_len)),
        _mesh("Roof", "Box", paint, (0, 1.41, cabin_z), (1.84, 0.08, cabin_len + 0.04)),
        _mesh("Bumper", "Box", "tyre", (0, 0.35, 2.12), (1.9, 0.2, 0.08)),
    ]
    for side, x in (("L", -0.95), ("R", 0.95)):
        for end, z in (("Front", 1.35), ("Back", -1.35)):
            parts.append(_mesh(f"Wheel{end}{side}", "Cylinder", "tyre", (x, 0.35, z), (0.7, 0.3, 0.7), (0, 0, 90)))
    return {"name": f"TrafficCar{index}", "children": parts}


def _figure(skin, shirt, trousers, zombie):
    """A low-poly figure 0.5 wide and 1.8 tall; a zombie holds its arms out in front."""
    parts = [
        _mesh("Legs", "Box", trousers, (0, 0.425, 0), (0.4, 0.85, 0.26)),
        _mesh("Torso", "Box", shirt, (0, 1.17, 0), (0.44, 0.64, 0.3)),
        _mesh("Head", "Sphere", skin, (0, 1.64, 0.02 if zombie else 0), (0.32, 0.32, 0.32)),
    ]
    for side, x in (("L", -0.27), ("R", 0.27)):
        if zombie:
            parts.append(_mesh(f"Arm{side}", "Box", skin, (x * 0.8, 1.36, 0.3), (0.1, 0.1, 0.6)))
        else:
            parts.append(_mesh(f"Arm{side}", "Box", shirt, (x, 1.14, 0), (0.1, 0.6, 0.12)))
    return parts


def walker():
    """A walker on the pavement: it wanders within 3 m of where it is shown."""
    return {"name": "Walker", "components": [
        {"type": "human", "moveSpeed": 1.3, "rotationSpeed": 6, "moveDistance": 3},
        {"type": "Animator", "parameters": [{"name": "run", "type": "Bool", "value": 0}]}],
        "children": _figure("walker_skin", "walker_shirt", "walker_trousers", zombie=False)}


def zombie_model(index):
    """One model of a wandering zombie, tagged "zombie" with a trigger the player's car runs over."""
    return {"name": f"ZombieModel{index}", "tag": "zombie", "components": [
        {"type": "CapsuleCollider", "isTrigger": True, "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8},
        {"type": "Animator", "parameters": [{"name": "isRunning", "type": "Bool", "value": 0}]}],
        "children": _figure("zombie_skin", f"zombie_clothes{index}", f"zombie_clothes{index}", zombie=True)}


def _colour(c):
    return "#%02X%02X%02X" % c


def look_assets():
    """Every look asset: path under assets/ -> JSON value."""
    out = {}
    for s in SKY:
        out[sky_material(s[0])] = {"shader": "Skybox", "topColor": _colour(s[1]), "horizonColor": _colour(s[2]),
                                   "groundColor": _colour(s[3])}
    for level, p in PIPELINES.items():
        out[pipeline(level)] = p
    colours = {"tyre": TYRE, "glass": GLASS, "walker_skin": WALKER_SKIN, "walker_shirt": WALKER_SHIRT,
               "walker_trousers": WALKER_TROUSERS, "zombie_skin": ZOMBIE_SKIN}
    colours.update({f"traffic_paint{i}": c for i, c in enumerate(TRAFFIC_PAINTS)})
    colours.update({f"zombie_clothes{i}": c for i, c in enumerate(ZOMBIE_CLOTHES)})
    for name, c in colours.items():
        out[look_mat(name)] = {"shader": "Standard", "color": _colour(c)}
    for i in range(len(TRAFFIC_PAINTS)):
        out[f"prefabs/traffic_car_{i}.json"] = traffic_car(i)
    out["prefabs/walker.json"] = walker()
    for i in range(len(ZOMBIE_CLOTHES)):
        out[f"prefabs/zombie_{i}.json"] = zombie_model(i)
    return out


def write_look_assets(assets_dir):
    written = []
    for path, value in look_assets().items():
        full = os.path.join(assets_dir, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            json.dump(value, f, ensure_ascii=False, indent=1)
            f.write("\n")
        written.append(full)
    return written


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for p in write_look_assets(os.path.join(here, "..", "..", "assets")):
        print("wrote", os.path.normpath(p))
