"""The lobby's car stand in 3D: the five car models (Skiner's disCar) on a slowly
turning turntable in a small showroom, and the lobby camera that frames them.

The models are the drivable cars' own bodies and wheels (main_car), without their
driving, physics, lights, trails and mirror. Everything here stands far below
the courses on a layer of its own; the lobby camera draws only that layer (with
the menu sky behind), so no course shows in the lobby and the stand shows in no
other camera. The stand hangs under the lobby screen, so it is only there while
the lobby is shown.
"""

import copy

import main_car
from scenelib import Node, comp, rgb

STAND_LAYER = 8
STAND_POS = (0.0, -1000.0, 0.0)
TURN_SPEED = 12  # degrees per second
START_YAW = 150  # the car first shows its front three-quarter view

# Where the lobby camera looks from, relative to the turntable's centre: a little
# off the axis and raised, so the selected car fills the window between the mode
# texts and the car buttons.
CAMERA_OFFSET = (0.4, 2.2, -18.0)
CAMERA_PITCH = 5
CAMERA_FOV = 30

FLOOR = "materials/course_asphalt.mat.json"
PLINTH = "materials/race_black.mat.json"
DECK = "materials/course_pavement.mat.json"
RIM = "materials/course_kerb.mat.json"


def _on_layer(node):
    """The node and everything under it on the stand's layer, with no scene ids
    (the drivable cars keep theirs)."""
    node.layer = STAND_LAYER
    node.id = None
    for child in node.children:
        _on_layer(child)
    return node


def stand_car(index):
    """Car index's model for the stand: the drivable car's body and wheels."""
    drivable = main_car.car(index)
    parts = [copy.deepcopy(c) for c in drivable.children if c.name == "Body" or c.name.startswith("Wheel")]
    model = Node(f"Car{index}", children=[_on_layer(p) for p in parts], active=index == 0)
    model.layer = STAND_LAYER
    model.id = f"lobby_disCar{index}"
    return model


def _disc(name, material, radius, height, y, shadows=True):
    return Node(name, comp("MeshRenderer", primitive="Cylinder", material=material, castShadows=shadows),
                pos=[0, y, 0], scale=[2 * radius, height, 2 * radius], layer=STAND_LAYER)


def car_stand():
    """The showroom floor, the plinth and the deck (its top at the stand's height
    0) with the cars on it. The whole stand turns: floor, plinth and deck are
    round, so only the cars are seen to turn."""
    return Node("CarStand", comp("Roller", b=TURN_SPEED), pos=list(STAND_POS), euler=[0, START_YAW, 0],
                layer=STAND_LAYER, children=[
                    _disc("Floor", FLOOR, 40, 0.1, -0.45, shadows=False),
                    _disc("Plinth", PLINTH, 3.2, 0.3, -0.3),
                    _disc("Rim", RIM, 2.9, 0.16, -0.14),
                    _disc("Deck", DECK, 2.8, 0.2, -0.1),
                ] + [stand_car(i) for i in range(main_car.CAR_COUNT)])


def lobby_camera():
    """The camera of the menu screens ("#uiCam"). It draws the stand's layer only,
    over the menu sky (a plain slate when the sky is off)."""
    pos = [STAND_POS[k] + CAMERA_OFFSET[k] for k in range(3)]
    return Node("UICamera", comp("Camera", clearFlags="Skybox", backgroundColor=rgb(36, 42, 56),
                                 fieldOfView=CAMERA_FOV, farClipPlane=200, cullingMask=1 << STAND_LAYER, depth=0),
                comp("AudioListener"), tag="MainCamera", pos=pos, euler=[CAMERA_PITCH, 0, 0], id="uiCam")
