"""The drivable cars (under Play/Cars), the car holder, the in-game chase camera and the camera view popup.

Each car is a low-poly model of boxes and cylinders in its own colour on a dynamic body moved by the car's
Player component. Its visual body ("Body") rolls while steering, its front wheels sit on pivots that the
steering yaws, and it carries its headlights, trails and rear-view camera. Every car refers to the HUD's
driving controls: hud_left, hud_right, hud_forward, hud_backward (held controls with an EventTrigger),
hud_booster (Button) and hud_boostGauge (Slider).

Run this file to write the drivable test course assets/scenes/CarTest.json (flat ground, a side ramp, the
cars, the camera, stand-in HUD controls and a start button):
    python3 tools/scenes/main_car.py
"""

import os

from scenelib import (cap, DARK_TEXT, PRIMARY, Node, button, call, canvas, comp, group, image, panel, primary_button, rect, ref,
                      rgb, text, write_scene)

CAR_COUNT = 5
BLOOD = "prefabs/blood.json"
# The rear-view camera: how far behind the car's rear end it sits, and how far it tips down (degrees).
REAR_CAMERA_BACK = 0.3
REAR_CAMERA_PITCH = 8
HUD = {"left": "#hud_left", "right": "#hud_right", "forward": "#hud_forward", "backward": "#hud_backward",
       "booster": "#hud_booster", "gauge": "#hud_boostGauge"}


def mat(name):
    return f"materials/car_{name}.mat.json"


# One entry per car index (the lobby's models): chassis (w, h, l, y), cabin (w, h, l, y, z), extra boxes
# (name, material, w, h, l, x, y, z), wheel radius and the collider (w, h, l).
MODELS = [
    {"name": "compact van", "chassis": (2.0, 0.9, 4.2, 0.75), "cabin": (1.9, 0.6, 3.0, 1.5, -0.3), "extra": [],
     "wheel": 0.38, "collider": (2.0, 1.8, 4.2)},
    {"name": "sedan", "chassis": (2.0, 0.6, 4.4, 0.6), "cabin": (1.7, 0.5, 2.2, 1.15, -0.2), "extra": [],
     "wheel": 0.36, "collider": (2.0, 1.4, 4.4)},
    {"name": "pickup", "chassis": (2.0, 0.7, 4.6, 0.65), "cabin": (1.8, 0.6, 1.6, 1.3, 0.6),
     "extra": [("BedLeft", "paint", 0.1, 0.35, 2.0, -0.95, 1.18, -1.2),
               ("BedRight", "paint", 0.1, 0.35, 2.0, 0.95, 1.18, -1.2),
               ("Tailgate", "paint", 2.0, 0.35, 0.1, 0, 1.18, -2.25)],
     "wheel": 0.4, "collider": (2.0, 1.6, 4.6)},
    {"name": "box truck", "chassis": (2.1, 0.7, 4.8, 0.65), "cabin": (2.0, 0.6, 1.4, 1.3, 1.6),
     "extra": [("CargoBox", "rim", 2.1, 1.5, 3.1, 0, 1.75, -0.8)],
     "wheel": 0.42, "collider": (2.1, 2.5, 4.8)},
    {"name": "sports car", "chassis": (2.0, 0.45, 4.3, 0.5), "cabin": (1.6, 0.35, 1.8, 0.9, -0.3),
     "extra": [("Spoiler", "trim", 1.8, 0.08, 0.35, 0, 0.95, -2.0)],
     "wheel": 0.34, "collider": (2.0, 1.1, 4.3)},
]


def stat_tables(i):
    """Ten tuning levels per stat. Later cars are faster; the boost beats the car's best top speed."""
    levels = range(10)
    top = [20 + 3 * i + k for k in levels]
    return {
        "movePowerStages": top,
        "boostPowerStages": [max(top) + 5 + k for k in levels],
        "accelerationStages": [8 + 1.5 * i + 0.5 * k for k in levels],
        "decelerationRateStages": [round(3 + 0.25 * i + 0.2 * k, 2) for k in levels],
        "turnSpeedStages": [70 + 4 * i + 4 * k for k in levels],
    }


def mesh(name, primitive, material, pos, scale, euler=None, shadows=True, id=None):
    return Node(name, comp("MeshRenderer", primitive=primitive, material=mat(material), castShadows=shadows),
                pos=list(pos), scale=list(scale), euler=euler, id=id)


def box(name, material, w, h, l, x, y, z):
    return mesh(name, "Box", material, (x, y, z), (w, h, l))


def wheel(name, x, z, radius, pivot_id=None):
    """A wheel on its own pivot, so that the steering can yaw the pivot while the tyre keeps its roll."""
    d = 2 * radius
    return Node(name, pos=[x, radius, z], id=pivot_id, children=[
        mesh("Tyre", "Cylinder", "tyre", (0, 0, 0), (d, 0.3, d), euler=[0, 0, 90]),
        mesh("Rim", "Cylinder", "rim", (0.16 if x > 0 else -0.16, 0, 0), (d * 0.55, 0.04, d * 0.55),
             euler=[0, 0, 90], shadows=False)])


SMOKE_TIME = 0.2  # seconds a smoke point lives


def trail(name, pos, color, end_color, time, width, emitting=False, id=None, end_width=None):
    end_width = width * 0.6 if end_width is None else end_width
    return Node(name, comp("TrailRenderer", emitting=emitting, time=time, width=width, endWidth=end_width,
                           color=color, endColor=end_color, minVertexDistance=0.2, maxPoints=256,
                           castShadows=False, receiveShadows=False), pos=list(pos), id=id)


def car(i):
    m = MODELS[i]
    p = f"car{i}_"
    cw, ch, cl, cy = m["chassis"]
    kw, kh, kl, ky, kz = m["cabin"]
    half = cl / 2
    axle = half - 0.85
    wx = cw / 2 - 0.05
    paint = f"paint{i}"
    parts = [box("Chassis", paint, cw, ch, cl, 0, cy, 0),
             box("Cabin", paint, kw, kh, kl, 0, ky, kz),
             box("Windshield", "glass", kw - 0.1, kh * 0.8, 0.05, 0, ky, kz + kl / 2 + 0.01),
             box("RearWindow", "glass", kw - 0.1, kh * 0.7, 0.05, 0, ky, kz - kl / 2 - 0.01),
             box("FrontBumper", "trim", cw, 0.2, 0.15, 0, cy - ch / 2 + 0.1, half + 0.05),
             box("RearBumper", "trim", cw, 0.2, 0.15, 0, cy - ch / 2 + 0.1, -half - 0.05),
             box("HeadlampL", "headlight", 0.4, 0.16, 0.05, -cw / 2 + 0.35, cy + 0.1, half + 0.01),
             box("HeadlampR", "headlight", 0.4, 0.16, 0.05, cw / 2 - 0.35, cy + 0.1, half + 0.01),
             box("TaillampL", "taillight", 0.35, 0.14, 0.05, -cw / 2 + 0.3, cy + 0.1, -half - 0.01),
             box("TaillampR", "taillight", 0.35, 0.14, 0.05, cw / 2 - 0.3, cy + 0.1, -half - 0.01)]
    parts += [box(name, paint if material == "paint" else material, w, h, l, x, y, z)
              for name, material, w, h, l, x, y, z in m["extra"]]
    body = Node("Body", id=p + "body", children=parts)

    r = m["wheel"]
    wheels = [wheel("WheelFL", -wx, axle, r, p + "wheelFL"), wheel("WheelFR", wx, axle, r, p + "wheelFR"),
              wheel("WheelRL", -wx, -axle, r), wheel("WheelRR", wx, -axle, r)]

    lamp = lambda name, x: Node(name, comp("Light", lightType="Spot", color=rgb(255, 240, 200), intensity=2.0,
                                           range=35, spotAngle=55), pos=[x, cy + 0.1, half + 0.2], euler=[8, 0, 0])
    lights = Node("Headlights", id=p + "lights", active=False,
                  children=[lamp("LampL", -cw / 2 + 0.35), lamp("LampR", cw / 2 - 0.35)])

    dark, dark_end = rgb(25, 25, 28, 200), rgb(25, 25, 28, 0)
    red, red_end = rgb(140, 20, 20, 220), rgb(140, 20, 20, 0)
    trails = [
        trail("DriftTrailL", (-wx, 0.03, -axle), dark, dark_end, 2.0, 0.3, id=p + "driftL"),
        trail("DriftTrailR", (wx, 0.03, -axle), dark, dark_end, 2.0, 0.3, id=p + "driftR"),
        trail("ZombieTrailL", (-wx, 0.04, -axle), red, red_end, 1.5, 0.3, id=p + "zombieL"),
        trail("ZombieTrailR", (wx, 0.04, -axle), red, red_end, 1.5, 0.3, id=p + "zombieR"),
        trail("BoosterTrail", (0.45, cy - 0.15, -half - 0.1), rgb(250, 170, 40, 230), rgb(40, 220, 240, 0), 0.4,
              0.5, id=p + "booster"),
        # The exhaust: a short puff that spreads and fades out within a car length or two even at the car's
        # top speed (SMOKE_TIME x its best top speed stays under two car lengths).
        trail("SmokeTrail", (-0.45, cy - 0.15, -half - 0.1), rgb(200, 200, 205, 80), rgb(200, 200, 205, 0),
              SMOKE_TIME, 0.25, emitting=True, id=p + "smoke", end_width=0.5),
    ]
    # The mirror looks back from just behind the rear end at roof height, tipped a little down: the road behind
    # and whoever follows, none of the car itself.
    rear_cam = Node("RearCamera", comp("Camera", fieldOfView=55, nearClipPlane=0.2, farClipPlane=300, depth=2,
                                       rect=[0.375, 0.78, 0.25, 0.2], clearFlags="Skybox"),
                    pos=[0, ky + kh, -half - REAR_CAMERA_BACK], euler=[REAR_CAMERA_PITCH, 180, 0], active=False,
                    id=p + "rearCam")

    player = comp("Player", sounder=ref("#sounder"),
                  buttonLeft=ref(HUD["left"]), buttonRight=ref(HUD["right"]),
                  buttonForward=ref(HUD["forward"]), buttonBackward=ref(HUD["backward"]),
                  lightOn=ref("#" + p + "lights"),
                  leftFrontWheel=ref("#" + p + "wheelFL"), rightFrontWheel=ref("#" + p + "wheelFR"),
                  maxSteerAngle=30, maxTiltAngle=65, carBody=ref("#" + p + "body"), maxBodyTiltAngle=10,
                  driftTrails=[ref("#" + p + "driftL"), ref("#" + p + "driftR")],
                  zombieTrails=[ref("#" + p + "zombieL"), ref("#" + p + "zombieR")],
                  boosterTrails=[ref("#" + p + "booster")], smokeTrails=[ref("#" + p + "smoke")],
                  bloodPrefab=BLOOD, boosterButton=ref(HUD["booster"]), boosterGauge=ref(HUD["gauge"]),
                  RearVieCamera=ref("#" + p + "rearCam"), **stat_tables(i))
    w, h, l = m["collider"]
    return Node(f"Car{i}",
                comp("Rigidbody", mass=1200, drag=0, angularDrag=0.05, useGravity=True,
                     interpolation="Interpolate"),
                comp("BoxCollider", size=[w, h, l], center=[0, h / 2, 0], friction=0.6),
                player,
                tag="Player", active=False, id=f"car{i}", children=[body] + wheels + [lights] + trails + [rear_cam])


def cars():
    """Car0..Car4, inactive until the selected one is activated."""
    return Node("Cars", children=[car(i) for i in range(CAR_COUNT)])


def select_car():
    """The car holder (GameManager.selectCar refers to "#selectCar")."""
    return Node("SelectCar", comp("SelectCar", cars=[ref(f"#car{i}") for i in range(CAR_COUNT)],
                                  followCam=ref("#ingameCam")), id="selectCar")


def ingame_camera(with_view_popup=False):
    """The chase camera (GameManager.ingameCam and GameManager.followCamera refer to "#ingameCam").

    The distance, height and pitch per car are the camera's presets; the values here hold until the lobby
    first sets the camera up for a car. with_view_popup links the camera to the camera view popup
    ("#cameraView", see camera_view_popup), which must then be in the same scene; without it the saved views
    are not applied and the camera keeps to the presets."""
    return Node("InGameCamera", comp("Camera", fieldOfView=60, farClipPlane=600, depth=0),
                comp("AudioListener"),
                comp("Rigidbody", mass=1, useGravity=False, isKinematic=False, interpolation="Interpolate"),
                comp("FollowCamera", positionDamping=5, rotationDamping=30, defaultDistance=6.5, defaultHeight=5,
                     defaultRotationAngleX=26, selectCar=ref("#selectCar"),
                     cameraView=ref("#cameraView") if with_view_popup else None),
                tag="MainCamera", active=False, pos=[0, 6, -6.5], euler=[26, 0, 0], id="ingameCam")


# --- camera view popup ---

def scrollbar(name, label, y, id):
    handle_id = id + "Handle"
    bar = Node(name, rect(60, y, 360, 28), comp("Image", color=rgb(50, 56, 70)),
               comp("Scrollbar", size=0.15, numberOfSteps=0, handleRect=ref("#" + handle_id),
                    normalColor=rgb(50, 56, 70), pressedColor=rgb(60, 66, 80)), id=id, children=[
        Node("Handle", comp("RectTransform", anchorMin=[0, 0], anchorMax=[0.15, 1], pivot=[0.5, 0.5],
                            anchoredPosition=[0, 0], sizeDelta=[0, 0]),
             comp("Image", color=rgb(60, 130, 230), raycastTarget=False), id=handle_id)])
    return [text(name + "Label", label, -200, y, 140, 36, align="MiddleLeft"), bar]


PAIR_W, PAIR_H, PAIR_GAP = 240, 72, 40


def camera_view_popup():
    """The camera view popup on its own canvas. It must be active from the start (its manager binds the
    scrollbars and buttons at start and hides the popup there); open it with
    call("#cameraView", "CameraViewManager", "ShowPopup")."""
    manager = comp("CameraViewManager", distanceScrollbar=ref("#cameraView_distance"),
                   heightScrollbar=ref("#cameraView_height"), rotationAngleXScrollbar=ref("#cameraView_pitch"),
                   applyButton=ref("#cameraView_apply"), closeButton=ref("#cameraView_close"),
                   popupPanel=ref("#cameraView_popup"), followCamera=ref("#ingameCam"))
    popup = panel("CameraViewPopup", 0, 0, 600, 400, id="cameraView_popup", children=[
        text("Heading", cap("camera", "camera_view"), 0, 150, 520, 50, size=32),
        *scrollbar("Distance", cap("camera", "distance"), 70, "cameraView_distance"),
        *scrollbar("Height", cap("camera", "height"), 10, "cameraView_height"),
        *scrollbar("Angle", cap("camera", "angle"), -50, "cameraView_pitch"),
        # A dialog's pair of actions: the size and spacing of every two-button row of the game's popups.
        button("Close", cap("common", "close"), -(PAIR_W + PAIR_GAP) / 2, -140, PAIR_W, PAIR_H,
               id="cameraView_close"),
        button("Apply", cap("camera", "apply"), (PAIR_W + PAIR_GAP) / 2, -140, PAIR_W, PAIR_H, fill=PRIMARY,
               label_color=DARK_TEXT, id="cameraView_apply"),
    ])
    return Node("CameraView", comp("Canvas", referenceResolution=[1280, 720], sortingOrder=15), manager,
                id="cameraView", children=[popup])


# --- the drivable test course ---

def _with(node, component):
    node.components.append(component)
    return node


def _test_hud():
    """Stand-ins for the play HUD's driving controls, the pre-run panel and the pause button."""
    control = lambda name, id, x, y, anchor, label: Node(
        name, rect(x, y, 150, 150, anchor), comp("Image", color=rgb(30, 34, 44, 150)), comp("EventTrigger"), id=id,
        children=[text("Glyph", label, 0, 0, 150, 150, size=40)])
    return canvas("HUD", 1, children=[
        control("Left", "hud_left", 110, 110, (0, 0), "<"),
        control("Right", "hud_right", 280, 110, (0, 0), ">"),
        control("Forward", "hud_forward", -110, 140, (1, 0), "^"),
        control("Backward", "hud_backward", -280, 110, (1, 0), "v"),
        Node("Booster", rect(-110, 320, 130, 130, (1, 0)), comp("Image", color=rgb(250, 170, 40)),
             comp("Button"), id="hud_booster", active=False,
             children=[text("Label", "BOOST", 0, 0, 120, 40, color=DARK_TEXT)]),
        Node("BoostGauge", rect(-270, 320, 160, 22, (1, 0)), comp("Image", color=rgb(30, 34, 44, 200)),
             comp("Slider", interactable=False), id="hud_boostGauge"),
        button("Pause", "II", -50, -40, 64, 64, anchor=(1, 1), id="pauseButton"),
        _with(panel("NextPanel", 0, 0, 560, 300, active=False, id="nextPanel", children=[
            text("Heading", "Test course", 0, 80, 480, 50, size=32),
            primary_button("Start", "START", 0, -60, on_click=[call("#nextPanel", "nextPanel", "OnStart")])]),
              comp("nextPanel")),
        panel("RacePanel", 0, 0, 560, 300, active=False, id="racePanel"),
    ])


def test_course():
    """A flat ground with a side ramp ahead of the start (it tips a car that drives up it with one side)."""
    ground = Node("Ground", comp("MeshRenderer", primitive="Box", material="materials/course_asphalt.mat.json"),
                  comp("BoxCollider", size=[1, 1, 1]), pos=[0, -0.5, 100], scale=[200, 1, 400])
    ramp = Node("SideRamp", comp("MeshRenderer", primitive="Box", material="materials/course_ramp.mat.json"),
                comp("BoxCollider", size=[1, 1, 1]), pos=[-1.6, 0, 14], euler=[-30, 0, 0], scale=[2, 1, 6])
    light = Node("Sun", comp("Light", lightType="Directional", color=rgb(255, 244, 230), intensity=1.1,
                             shadows="Soft"), euler=[50, -30, 0])
    return [ground, ramp, light]


def test_scene():
    sources = []
    fields = {}
    for field, clip, loop in [("Enging", "sfx_engine_idle", True), ("Drive", "sfx_engine_drive", True),
                              ("Accel", "sfx_accel", False), ("Break", "sfx_brake", False),
                              ("Booster", "sfx_booster", False), ("zombieKill", "sfx_zombie_hit", False),
                              ("Button", "sfx_button", False)]:
        sources.append(Node(field, comp("AudioSource", clip=f"audio/{clip}.clip.json", loop=loop,
                                        playOnAwake=False), id="sfx_" + field))
        fields[field] = ref("#sfx_" + field)
    sources.append(Node("EngineStartPlayer", comp("AudioSource", playOnAwake=False), id="sfx_engineStart"))
    fields["EngineStart"] = ref("#sfx_engineStart")
    sounder = Node("Sounder", comp("Sounder", engineStartSource=ref("#sfx_engineStart"),
                                   engineStartClips=[f"audio/engine_start_car{i}.clip.json" for i in range(5)],
                                   engineStartVolumes=[0.9] * 5, **fields), id="sounder", children=sources)
    gm = Node("GameManager", comp("GameManager", sounder=ref("#sounder"), countdownTimer=ref("#countdownTimer"),
                                  nextPanel=ref("#nextPanel"), racePanel=ref("#racePanel"),
                                  pauseButton=ref("#pauseButton"), selectCar=ref("#selectCar"),
                                  followCamera=ref("#ingameCam"), ingameCam=ref("#ingameCam"),
                                  targetScore=[{"targetLevel": [100] * 9}]), id="gameManager")
    camera = ingame_camera(with_view_popup=True)
    camera.active = True
    play = Node("Play", children=[
        Node("Logic", children=[Node("CountdownTimer", comp("CountdownTimer", countdownTimes=[60, 50, 40]),
                                     id="countdownTimer"), select_car()]),
        cars(), _test_hud()])
    return [gm, sounder, camera, camera_view_popup(), play] + test_course()


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.normpath(os.path.join(here, "..", "..", "assets", "scenes", "CarTest.json"))
    write_scene(out, test_scene())
    print("wrote", out)
