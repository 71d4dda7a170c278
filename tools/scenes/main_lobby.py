"""The lobby screen (lobbyObj): mode tabs, car stand, car choice, purchase and start.

Layout on the 1280 x 720 canvas: mode tabs along the top with the mode texts
under them, balance top right, the selected car large in the centre on its
turntable with its base pay below, the car buttons in a row under it, the lock
notice and Start bottom right, the purchase card on the right, and the driver
picture with the map, tuning, drivers, daily bonus and settings buttons as a
column on the left. Popups (all clear, settings) come last so they draw on top.
"""

import lobby_stand
import main_bonus
import main_settings
from scenelib import (ACCENT_DEFENCE, ACCENT_NORMAL, ACCENT_RACING, BUTTON_DISABLED, BUTTON_PRESSED, DARK_TEXT,
                      PANEL, PRIMARY, VEIL, WHITE, Node, button, call, comp, group, image, panel, primary_button,
                      rect, ref, rgb, cap, icon, text)

LOBBY = "#lobbyObj"

# The sky switcher of the main scene (the menu sky behind the car stand). None
# leaves the lobby's reference unset until the switcher is placed in the scene.
SKY_SWITCHER = "#cameraColorSwitcher"

SLATE = rgb(50, 56, 70)
WINDOW = rgb(60, 70, 90)
TYRE = rgb(30, 30, 35)
HUB = rgb(150, 150, 155)

# One entry per car index: colour, base pay per run (money units) and the shape
# of its flat picture (body w, h; cabin w, h, x offset). The lobby stand shows
# the car models themselves (lobby_stand).
CARS = [
    {"color": (230, 60, 50), "pay": 100, "body": (360, 96), "cabin": (210, 78, -30)},   # compact van
    {"color": (40, 120, 220), "pay": 160, "body": (400, 80), "cabin": (220, 64, -10)},  # sedan
    {"color": (250, 190, 40), "pay": 240, "body": (420, 88), "cabin": (150, 74, -95)},  # pickup
    {"color": (60, 180, 90), "pay": 360, "body": (440, 104), "cabin": (270, 96, 50)},   # box truck
    {"color": (160, 80, 200), "pay": 520, "body": (420, 62), "cabin": (180, 48, -20)},  # sports car
]

TABS = [  # (name, caption, x, accent, Skiner method, mark field)
    ("TabNormal", cap("lobby", "tab_delivery"), -250, ACCENT_NORMAL, "onNormalMode", "normalSell"),
    ("TabRacing", cap("lobby", "tab_racing"), -30, ACCENT_RACING, "onRaceMode", "raceSell"),
    ("TabDefence", cap("lobby", "tab_defence"), 190, ACCENT_DEFENCE, "onDefencelMode", "defenceSell"),
]

DRIVERS = 28  # one picture per driver index


def _shade(color, f):
    return rgb(*[max(0, min(255, round(c * f))) for c in color])


def _deco(name, x, y, w, h, color, **kw):
    """A picture part that never takes a pointer."""
    return image(name, x, y, w, h, color, raycast=False, **kw)


# --- the garage picture of a car (the tuning screen shows these) ---

def stand_car(index, car):
    """A side view of the car built from flat blocks, lit from above: darker
    skirt, lighter roof line, window insets, tyres with hubs, lights."""
    c = car["color"]
    bw, bh = car["body"]
    cw, ch, cx = car["cabin"]
    body_y = -10
    top = body_y + bh / 2
    wheel = 76 if bh >= 80 else 64
    wheel_y = body_y - bh / 2 + 6
    wheel_x = bw / 2 - wheel / 2 - 28
    kids = [
        _deco("Shadow", 0, wheel_y - wheel / 2 + 4, bw + 40, 16, rgb(10, 12, 16, 140)),
        _deco("Cabin", cx, top + ch / 2 - 4, cw, ch, _shade(c, 0.85)),
        _deco("CabinRoof", cx, top + ch - 6, cw - 8, 6, _shade(c, 1.2)),
        _deco("WindowFront", cx + cw / 4, top + ch / 2 - 2, cw / 2 - 22, ch - 26, WINDOW),
        _deco("WindowBack", cx - cw / 4, top + ch / 2 - 2, cw / 2 - 22, ch - 26, WINDOW),
        _deco("Body", 0, body_y, bw, bh, rgb(*c)),
        _deco("BodyLine", 0, top - 5, bw - 10, 6, _shade(c, 1.25)),
        _deco("Skirt", 0, body_y - bh / 2 + 10, bw, 20, _shade(c, 0.65)),
        _deco("Headlight", bw / 2 - 12, body_y + bh / 4, 20, 16, rgb(255, 230, 150)),
        _deco("Taillight", -bw / 2 + 8, body_y + bh / 4, 12, 18, rgb(200, 30, 30)),
        _deco("Bumper", bw / 2 - 4, body_y - bh / 2 + 12, 16, 14, rgb(90, 92, 100)),
    ]
    for side, x in (("Front", wheel_x), ("Back", -wheel_x)):
        kids.append(_deco("Wheel" + side, x, wheel_y, wheel, wheel, TYRE, children=[
            _deco("Hub", 0, 0, wheel * 0.42, wheel * 0.42, HUB)]))
    return Node(f"Car{index}", rect(0, 40, 520, 260), children=kids, active=index == 0)


def car_button(index, car):
    """Button i selects car i: a small picture of the car and its number."""
    c = car["color"]
    glyph = [
        _deco("Cabin", -6, 24, 34, 12, _shade(c, 0.85)),
        _deco("Body", 0, 12, 66, 18, rgb(*c)),
        _deco("WheelFront", 20, 2, 14, 14, TYRE),
        _deco("WheelBack", -20, 2, 14, 14, TYRE),
        text("Number", str(index + 1), 0, -24, 100, 28, size=22),
    ]
    btn = comp("Button", normalColor=SLATE, pressedColor=_shade((50, 56, 70), 0.8), disabledColor=BUTTON_DISABLED,
               onClick=[call(LOBBY, "Skiner", "OnSelect", index)])
    return Node(f"Car{index}", rect(-290 + 130 * index, -215, 116, 84), comp("Image", color=SLATE), btn,
                children=glyph)


def car_row():
    """The selected car's marker (flag) sits behind its button as a frame."""
    kids = []
    for i, car in enumerate(CARS):
        kids.append(_deco(f"Flag{i}", -290 + 130 * i, -215, 128, 96, ACCENT_NORMAL, active=i == 0,
                          id=f"lobby_flag{i}"))
    kids += [car_button(i, car) for i, car in enumerate(CARS)]
    return group("CarButtons", children=kids)


# --- the view of the stand ---

def bands():
    """Dark bands behind the mode texts along the top and the car row along the
    bottom; between them the lobby camera's view of the stand shows through."""
    band = rgb(30, 34, 44, 225)
    return [_deco("TopBand", 0, 270, 1280, 180, band),
            _deco("BottomBand", 0, -235, 1280, 250, band)]


# --- top: mode tabs, mode texts, balance ---

def mode_tab(name, caption, x, accent, method, mark_field):
    mark = group("Mark", active=name == "TabNormal", id="lobby_" + mark_field, children=[
        _deco("Bar", 0, -28, 210, 8, accent),
        _deco("Pointer", 0, -38, 18, 10, accent)])
    return button(name, caption, x, 318, 210, 56, on_click=[call(LOBBY, "Skiner", method)], fill=SLATE,
                  children=[mark])


def mode_texts():
    return [
        text("StageTxt", "", -30, 248, 600, 44, size=32, id="lobby_stageTxt"),
        text("StepNameTxt", "", -30, 208, 600, 34, size=24, color=rgb(200, 205, 215), id="lobby_stepNameTxt"),
    ]


def balance():
    return image("Balance", 470, 318, 300, 50, rgb(30, 34, 44, 200), raycast=False, children=[
        icon("MoneyIcon", "money", -118, 0, 40),
        text("TotalMoney", "", 18, 0, 240, 40, size=24, align="MiddleRight", id="lobby_totalMoney")])


# --- left column: driver picture and navigation ---

SKIN = [(240, 200, 170), (220, 170, 130), (180, 130, 95), (140, 95, 65)]
HAIR = [(40, 30, 25), (110, 70, 40), (220, 190, 120), (160, 60, 40), (80, 80, 90), (30, 30, 60)]
SHIRT = [(230, 60, 50), (40, 120, 220), (250, 190, 40), (60, 180, 90), (160, 80, 200), (240, 240, 240),
         (250, 140, 40)]


def driver_picture(i):
    skin, hair, shirt = SKIN[i % 4], HAIR[(i * 5 + 1) % 6], SHIRT[(i * 3) % 7]
    cap = i % 3 == 0
    kids = [
        _deco("Shirt", 0, -36, 76, 32, rgb(*shirt)),
        _deco("Neck", 0, -16, 18, 12, rgb(*skin)),
        _deco("Head", 0, 10, 46, 48, rgb(*skin)),
        _deco("Hair", 0, 34 if not cap else 36, 50 if not cap else 56, 14, rgb(*(shirt if cap else hair))),
        _deco("EyeLeft", -10, 12, 6, 6, TYRE),
        _deco("EyeRight", 10, 12, 6, 6, TYRE),
        _deco("Mouth", 0, -4, 14, 3, rgb(150, 70, 60)),
    ]
    if cap:
        kids.append(_deco("Brim", 14, 28, 34, 6, _shade(shirt, 0.7)))
    back = rgb(70 + (i * 37) % 60, 80 + (i * 23) % 50, 100 + (i * 53) % 60)
    return _deco(f"Driver{i}", 0, 0, 104, 104, back, children=kids, active=i == 0)


def left_column():
    portrait = image("DriverFrame", -530, 262, 120, 120, SLATE, raycast=False, children=[
        group("AvatarView", id="lobby_avatarView", children=[driver_picture(i) for i in range(DRIVERS)])])
    nav = [  # (name, caption, y, Skiner method; None: bound by the daily bonus panel when it exists, open)
        ("MapButton", cap("lobby", "map"), 150, "onMap", True),
        ("TuningButton", cap("lobby", "tuning"), 76, "onTuning", True),
        ("DriversButton", cap("lobby", "drivers"), 2, "onAvatar", True),
        ("DailyBonusButton", cap("lobby", "daily_bonus"), -72, None, False),
        ("SettingsButton", cap("lobby", "settings"), -146, "onSetting", True),
    ]
    buttons = []
    for name, caption, y, method, open_ in nav:
        b = button(name, caption, -530, y, 200, 60, on_click=[call(LOBBY, "Skiner", method)] if method else [],
                   id="lobby_" + name[0].lower() + name[1:])
        if not open_:
            next(c for c in b.components if c["type"] == "Button")["interactable"] = False
        buttons.append(b)
    main_bonus.bind_open_button(next(b for b in buttons if b.name == "DailyBonusButton"))
    return [portrait] + buttons


# --- right: purchase card, lock notice, start ---

def buy_panel():
    return panel("BuyPanel", 455, 50, 340, 190, accent=PRIMARY, modal=False, active=False, id="lobby_buyPanel",
                 children=[
                     text("BuyText", "", 0, 40, 280, 44, size=28, id="lobby_buyText"),
                     primary_button("BuyButton", cap("lobby", "buy"), 0, -38, id="lobby_buyButton"),
                     button("Close", "X", 146, 71, 40, 40, on_click=[call(LOBBY, "Skiner", "CloseBuyPanel")],
                            fill=SLATE),
                 ])


def lock_notice():
    return image("AlertPanel", 470, -196, 300, 58, PANEL, raycast=False, active=False, id="lobby_alertPanel",
                 children=[
                     _deco("Accent", 0, -2, 300, 4, ACCENT_RACING, anchor=(0.5, 1)),
                     text("AlertTxt", "", 0, -2, 280, 44, size=22, id="lobby_alertTxt")])


def start_button():
    return primary_button("StartButton", cap("common", "start"), 470, -288, on_click=[call(LOBBY, "Skiner", "onStart")],
                          id="lobby_startButton")


# --- popups ---

def all_clear_panel():
    return panel("AllClearPanel", 0, 0, 600, 340, active=False, id="lobby_allClearPanel", children=[
        text("Heading", cap("lobby", "allclear_heading"), 0, 110, 540, 50, size=32, color=ACCENT_NORMAL),
        text("Body", cap("lobby", "allclear_body"), 0, 50, 540, 40, size=24),
        text("Hint", cap("lobby", "allclear_hint"), 0, 12, 540, 30, size=18, color=rgb(200, 205, 215)),
        button("Reset", cap("lobby", "reset"), -135, -100, 240, 72, on_click=[call(LOBBY, "Skiner", "clearPopup")],
               fill=PRIMARY, label_color=DARK_TEXT),
        button("Close", cap("common", "close"), 135, -100, 240, 72, on_click=[call(LOBBY, "Skiner", "ClosePopup2")]),
    ])


def _settings_nodes():
    """The settings panel content, shown whenever its lobby container is."""
    made = main_settings.settings_panel()
    nodes = list(made) if isinstance(made, (list, tuple)) else [made]
    for node in nodes:
        node.active = True
    return nodes


def settings_container():
    """The lobby's settings window: a veil, a frame with its close button, and
    the settings panel on top. Skiner's settingPanel is this container."""
    frame = image("Frame", 0, 0, 960, 600, PANEL, children=[
        _deco("Accent", 0, -2, 960, 4, ACCENT_NORMAL, anchor=(0.5, 1)),
        text("Heading", cap("lobby", "settings"), 0, 255, 600, 50, size=32),
        button("Close", "X", 446, 266, 44, 44, on_click=[call(LOBBY, "Skiner", "ClosePopup")], fill=SLATE)])
    return group("SettingPanel", active=False, id="lobby_settingPanel",
                 children=[image("Veil", 0, 0, 1280, 720, VEIL), frame] + _settings_nodes())


# --- the lobby root ---

def skiner():
    return comp(
        "Skiner",
        disCar=[ref(f"#lobby_disCar{i}") for i in range(len(CARS))],
        flag=[ref(f"#lobby_flag{i}") for i in range(len(CARS))],
        alertPanel=ref("#lobby_alertPanel"), settingPanel=ref("#lobby_settingPanel"),
        normalSell=ref("#lobby_normalSell"), raceSell=ref("#lobby_raceSell"), defenceSell=ref("#lobby_defenceSell"),
        allClearPanel=ref("#lobby_allClearPanel"), avatarView=ref("#lobby_avatarView"),
        buyPanel=ref("#lobby_buyPanel"), alertTxt=ref("#lobby_alertTxt"), stepNameTxt=ref("#lobby_stepNameTxt"),
        baseMoneyTxt=ref("#lobby_baseMoneyTxt"), stageTxt=ref("#lobby_stageTxt"), buyText=ref("#lobby_buyText"),
        totalMoney=ref("#lobby_totalMoney"), money=[car["pay"] for car in CARS],
        startButton=ref("#lobby_startButton"), buyButton=ref("#lobby_buyButton"),
        cameraColorSwitcher=ref(SKY_SWITCHER) if SKY_SWITCHER else None,
        sceneLight=ref("#sun"), ambientColor=rgb(128, 132, 145), lightIntensity=1.1)


def lobby():
    return group("Lobby", skiner(), id="lobbyObj", active=False, children=[
        lobby_stand.car_stand(),
        *bands(),
        *[mode_tab(*t) for t in TABS],
        *mode_texts(),
        balance(),
        text("BaseMoneyTxt", "", -30, -128, 560, 36, size=24, color=ACCENT_NORMAL, id="lobby_baseMoneyTxt"),
        car_row(),
        *left_column(),
        buy_panel(),
        lock_notice(),
        start_button(),
        all_clear_panel(),
        settings_container(),
    ])
