"""The tuning screen (tuningObj, with its Tuning component).

Layout on the 1280 x 720 canvas: the back button and the title top left, the
balance top right; the selected car large on the left on its turntable with the
car buttons in a row under it; the five stat rows on a panel on the right (name,
next step "n/9" or "Max", its cost, a minus and a plus button). The lock notice
and the other refusals show under the car, the success note under the stats; the
downgrade confirmation is a modal card in the centre that comes last.
"""

import lobby_stand
import main_car
import main_lobby
from scenelib import (ACCENT_NORMAL, ACCENT_RACING, BUTTON_DISABLED, DARK_TEXT, PANEL, PRIMARY, VEIL, Node, button,
                      call, cap, comp, group, image, rect, ref, rgb, text, icon)

ROOT = "#tuningObj"
STATS = [  # (caption key, Tuning method, label id, cost id)
    ("speed", "UpgradeSpeed", "speedText", "speedStepTxt"),
    ("booster", "UpgradeBooster", "boosterText", "boosterStepTxt"),
    ("engine", "UpgradeEngine", "engineText", "engineStepTxt"),
    ("steering", "UpgradeSteering", "steeringText", "steeringStepTxt"),
    ("brake", "UpgradeBrake", "brakeText", "brakeStepTxt"),
]
SLATE = rgb(50, 56, 70)
CAR_X = -320
ROW_Y0, ROW_STEP = 150, 78


def _deco(name, x, y, w, h, color, **kw):
    return image(name, x, y, w, h, color, raycast=False, **kw)


# Where the garage's turntable stands, relative to the lobby's: the menu camera
# (lobby_stand.lobby_camera) then sees the car on the left half of the screen,
# over the car buttons, with the stats panel to its right.
STAND_OFFSET = (-3.6, 0.9, 0.0)
MARK = ACCENT_NORMAL


def _stand_disc(name, material, radius, height, y):
    return Node(name, comp("MeshRenderer", primitive="Cylinder", material=material, castShadows=name != "Floor"),
                pos=[0, y, 0], scale=[2 * radius, height, 2 * radius], layer=lobby_stand.STAND_LAYER)


def car_models():
    """The garage turntable in 3D: the drivable cars' own bodies on a slowly turning
    deck (Tuning's cars, one per car index; only the selected one is shown). It
    hangs under the tuning root, so it is there only while the screen is."""
    cars = []
    for i in range(main_car.CAR_COUNT):
        model = lobby_stand.stand_car(i)
        model.id = f"tuning_car{i}"
        model.active = False
        cars.append(model)
    pos = [lobby_stand.STAND_POS[k] + STAND_OFFSET[k] for k in range(3)]
    return Node("CarStand", comp("Roller", b=lobby_stand.TURN_SPEED), pos=pos, euler=[0, lobby_stand.START_YAW, 0],
                layer=lobby_stand.STAND_LAYER, children=[
                    _stand_disc("Floor", lobby_stand.FLOOR, 40, 0.1, -0.45),
                    _stand_disc("Plinth", lobby_stand.PLINTH, 3.2, 0.3, -0.3),
                    _stand_disc("Rim", lobby_stand.RIM, 2.9, 0.16, -0.14),
                    _stand_disc("Deck", lobby_stand.DECK, 2.8, 0.2, -0.1),
                ] + cars)


def _mark(w, h, edge=6):
    """A frame around the chosen car's button; the screen shows it on that button only."""
    return group("Mark", active=False, children=[
        _deco("Top", 0, (h - edge) / 2, w, edge, MARK), _deco("Bottom", 0, -(h - edge) / 2, w, edge, MARK),
        _deco("Left", -(w - edge) / 2, 0, edge, h, MARK), _deco("Right", (w - edge) / 2, 0, edge, h, MARK)])


def car_buttons():
    kids = []
    for i, car in enumerate(main_lobby.CARS):
        btn = comp("Button", normalColor=SLATE, pressedColor=rgb(40, 45, 56), disabledColor=BUTTON_DISABLED,
                   onClick=[])
        kids.append(Node(f"Car{i}", rect(CAR_X + 112 * (i - 2), -130, 100, 72), comp("Image", color=SLATE), btn,
                         id=f"tuning_carButton{i}", children=[
                             _deco("Swatch", 0, 12, 60, 18, rgb(*car["color"])),
                             text("Number", str(i + 1), 0, -18, 90, 28, size=22),
                             _mark(100, 72)]))
    return group("CarButtons", children=kids)


def stat_row(index, key, method, label_id, cost_id):
    y = ROW_Y0 - ROW_STEP * index
    minus = button("Down", "−", 176, 0, 60, 56, size=32, fill=SLATE,
                   on_click=[call(ROOT, "Tuning", "TryDowngrade", index)])
    plus = button("Up", "+", 250, 0, 64, 56, size=32, fill=PRIMARY, label_color=DARK_TEXT,
                  on_click=[call(ROOT, "Tuning", method)], id="tuning_up" + key)
    return Node(key.capitalize(), rect(0, y, 580, 70), children=[
        _deco("Band", 0, 0, 572, 66, rgb(44, 50, 64)),
        text("Name", cap("tuning", key), -192, 0, 172, 56, size=22, align="MiddleLeft"),
        text("Level", "1/9", -66, 0, 72, 56, size=24, color=ACCENT_NORMAL, id="tuning_" + label_id),
        text("Cost", "", 50, 0, 150, 56, size=20, id="tuning_" + cost_id),
        minus, plus])


def stats_panel():
    header = [
        text("NextStep", cap("tuning", "next_step"), -66, 218, 150, 34, size=18, color=rgb(200, 205, 215)),
        text("Cost", cap("tuning", "cost"), 50, 218, 150, 34, size=18, color=rgb(200, 205, 215)),
    ]
    rows = [stat_row(i, *s) for i, s in enumerate(STATS)]
    return image("Stats", 320, 20, 600, 480, PANEL, raycast=False, children=[
        _deco("Accent", 0, -2, 600, 4, ACCENT_NORMAL, anchor=(0.5, 1))] + header + rows)


def note(name, x, accent, text_id, caption=None, id=None):
    """A small card that shows one message; the lock notice stays, the rest close after 1.5 s."""
    return image(name, x, -278, 600, 96, PANEL, raycast=False, active=False, id=id, children=[
        _deco("Accent", 0, -2, 600, 4, accent, anchor=(0.5, 1)),
        text("Message", caption or "", 0, -4, 570, 80, size=22, id=text_id)])


def confirm_popup():
    body = image("Body", 0, 0, 620, 320, PANEL, children=[
        _deco("Accent", 0, -2, 620, 4, ACCENT_RACING, anchor=(0.5, 1)),
        text("Question", "", 0, 50, 580, 120, size=26, id="tuning_downgradeAlertText")])
    return group("ConfirmDowngradePopup", active=False, id="tuning_confirmDowngradePopup", children=[
        image("Veil", 0, 0, 1280, 720, VEIL), body,
        button("ConfirmButton", cap("common", "ok"), -140, -90, 240, 72, fill=PRIMARY, label_color=DARK_TEXT),
        button("CancelButton", cap("common", "cancel"), 140, -90, 240, 72)])


def tuning_component():
    fields = {f: ref(f"#tuning_{f}") for s in STATS for f in s[2:]}
    return comp("Tuning",
                cars=[ref(f"#tuning_car{i}") for i in range(len(main_lobby.CARS))],
                carButtons=[ref(f"#tuning_carButton{i}") for i in range(len(main_lobby.CARS))],
                upButtons=[ref("#tuning_up" + s[0]) for s in STATS],
                totalMoneyText=ref("#tuning_totalMoneyText"), alertText=ref("#tuning_alertText"),
                successText=ref("#tuning_successText"), insufficientFundsPopup=ref("#tuning_alertPopup"),
                successPopup=ref("#tuning_successPopup"),
                confirmDowngradePopup=ref("#tuning_confirmDowngradePopup"),
                downgradeAlertText=ref("#tuning_downgradeAlertText"), skiner=ref("#lobbyObj"),
                sounder=ref("#sounder"), **fields)


def tuning():
    return group("Tuning", tuning_component(), id="tuningObj", active=False, children=[
        car_models(),
        # Dark bands behind the title along the top and the car buttons along the bottom; between
        # them the menu camera's view of the turntable shows through.
        _deco("TopBand", 0, 318, 1280, 84, rgb(30, 34, 44, 225)),
        _deco("BottomBand", CAR_X, -130, 620, 96, rgb(30, 34, 44, 225)),
        button("Back", cap("common", "back"), -540, 318, 180, 56, fill=rgb(50, 56, 70),
               on_click=[call(ROOT, "Tuning", "backStart")]),
        text("Title", cap("tuning", "title"), -250, 318, 360, 60, size=44, align="MiddleLeft"),
        image("Balance", 450, 318, 340, 50, rgb(30, 34, 44, 200), raycast=False, children=[
            icon("MoneyIcon", "money", -138, 0, 40),
            text("TotalMoney", "", 16, 0, 284, 40, size=22, align="MiddleRight", id="tuning_totalMoneyText")]),
        car_buttons(),
        stats_panel(),
        note("AlertPopup", CAR_X, ACCENT_RACING, "tuning_alertText", id="tuning_alertPopup"),
        note("SuccessPopup", 320, ACCENT_NORMAL, "tuning_successText", id="tuning_successPopup"),
        confirm_popup(),
    ])
