"""The stage map (mapObj) with its reward panel.

Layout on the 1280 x 720 canvas: the title at the top with the lobby button
left and the oil count with its refill button right; the step choice, the area
choice and the lock badge as a column on the left; the map board in the centre
with one district picture per area (each holding a marker per zone) under the
nine zone buttons, laid out as a winding road; the reward panel on the right
with the claim button, and the replay button under it. The claim popup comes
last so it draws on top."""

from scenelib import (ACCENT_NORMAL, BUTTON_DISABLED, DARK_TEXT, PRIMARY, WHITE, Node, button, call, cap, comp,
                      group, image, panel, primary_button, rect, ref, rgb, text, icon)

MAP = "#mapObj"
AREAS = 11
ZONES = 9
STEPS = 3
SLATE = rgb(50, 56, 70)
MUTED = rgb(200, 205, 215)

BOARD = (-60, -25, 620, 550)  # x, y, w, h
# Zone positions on the board: three rows of a road that winds left to right, back, and right again.
ZONE_AT = [(-200, 160), (0, 160), (200, 160), (200, 0), (0, 0), (-200, 0), (-200, -160), (0, -160), (200, -160)]
# One district colour per area, laid over the board at low opacity.
DISTRICTS = [(250, 190, 40), (60, 180, 90), (40, 120, 220), (230, 60, 50), (160, 80, 200), (40, 200, 200),
             (250, 140, 40), (120, 200, 90), (200, 120, 160), (150, 150, 220), (240, 240, 240)]


def _deco(name, x, y, w, h, color, **kw):
    return image(name, x, y, w, h, color, raycast=False, **kw)


# --- top bar ---

def oil_box():
    return [
        _deco("OilBox", 430, 318, 240, 50, rgb(30, 34, 44, 200), children=[
            icon("OilIcon", "oil", -90, 0, 34),
            text("OilTxt", "", -20, 0, 90, 40, size=28, id="mapOilTxt"),
            text("OilCost", "", 60, 0, 70, 36, size=18, color=rgb(240, 120, 110), id="map_energyNumTxt")]),
        button("OilButton", "+", 600, 318, 64, 56, fill=PRIMARY, label_color=DARK_TEXT, size=32,
               id="map_oilButton"),
    ]


# --- left column: step, area, lock ---

def step_choice():
    options = [{"text": str(s)} for s in range(1, STEPS + 1)]
    dropdown = comp("Dropdown", options=options, captionText=ref("#map_stepCaption"), normalColor=SLATE,
                    pressedColor=rgb(40, 45, 56), disabledColor=BUTTON_DISABLED)
    return [
        text("StepLabel", cap("map", "step"), -500, 222, 220, 32, color=MUTED),
        Node("StepDropdown", rect(-500, 178, 220, 56), comp("Image", color=SLATE), dropdown, id="map_dropdown",
             children=[text("Caption", "1", -10, 0, 150, 48, size=28, id="map_stepCaption"),
                       text("Arrow", "▼", 80, 0, 40, 40, size=18, color=MUTED)]),
    ]


def area_choice():
    return [
        text("AreaLabel", cap("map", "area"), -500, 110, 220, 32, color=MUTED),
        button("PrevArea", "◀", -580, 62, 64, 56, on_click=[call(MAP, "MiniMap", "OnButtonNext", 0)]),
        text("ReStageTxt", "1", -500, 62, 90, 56, size=32, id="map_reStageTxt"),
        button("NextArea", "▶", -420, 62, 64, 56, on_click=[call(MAP, "MiniMap", "OnButtonNext", 1)]),
    ]


def padlock(closed):
    body = rgb(190, 195, 205) if closed else rgb(120, 200, 90)
    shackle_x = 0 if closed else 8
    return [_deco("Shackle", shackle_x, 14, 22, 20, body, children=[
                _deco("Hole", 0, -3, 12, 14, rgb(30, 34, 44))]),
            _deco("Lock", 0, -4, 34, 26, body)]


def lock_badges():
    open_badge = _deco("RockActive", -500, -30, 220, 64, rgb(40, 70, 50), id="map_rockActive", children=[
        Node("Padlock", rect(-70, 0, 40, 50), children=padlock(False)),
        text("Label", cap("map", "open"), 30, 0, 140, 44, size=24)])
    locked_badge = _deco("RockInActive", -500, -30, 220, 64, rgb(70, 50, 50), active=False,
                         id="map_rockInActive", children=[
        Node("Padlock", rect(-70, 0, 40, 50), children=padlock(True)),
        text("Label", cap("map", "locked"), 30, 0, 140, 44, size=24)])
    return [open_badge, locked_badge]


# --- the board ---

# The board's ground and the three looks of a zone button, all from the game's palette: open zones in
# the normal mode's amber, closed ones in the disabled grey, the chosen one in the goal's green inside a
# white ring (its district marker). The digits stay near-black on all three.
GRASS = rgb(96, 150, 80)
PAVEMENT = rgb(150, 150, 155)
ASPHALT = rgb(58, 60, 66)
LANE = rgb(235, 235, 220)
WINDOWS = rgb(60, 70, 90)
TREE = rgb(70, 120, 62)
OPEN_COLOR = ACCENT_NORMAL
CLOSED_COLOR = BUTTON_DISABLED
CHOSEN_COLOR = rgb(60, 220, 100)
MARKER = LANE


def roads():
    """The town under the zones: pavement and asphalt along the winding road with its lane marks,
    house blocks with window insets, and trees on the grass."""
    strips = []
    for row, y in enumerate((160, 0, -160)):
        strips.append(_deco(f"Pavement{row}", 0, y, 470, 50, PAVEMENT))
    strips.append(_deco("PavementLink0", 200, 80, 50, 200, PAVEMENT))
    strips.append(_deco("PavementLink1", -200, -80, 50, 200, PAVEMENT))
    for row, y in enumerate((160, 0, -160)):
        strips.append(_deco(f"Road{row}", 0, y, 450, 32, ASPHALT))
        strips += [_deco(f"Lane{row}_{k}", x, y, 22, 4, LANE) for k, x in enumerate(range(-200, 201, 40))]
    strips.append(_deco("Link0", 200, 80, 32, 190, ASPHALT))
    strips.append(_deco("Link1", -200, -80, 32, 190, ASPHALT))
    blocks = [(-100, 80, (190, 170, 150)), (100, 80, (160, 175, 190)), (-100, -80, (200, 190, 170)),
              (100, -80, (140, 150, 160)), (-255, 240, (160, 175, 190)), (255, -240, (190, 170, 150)),
              (60, 240, (200, 190, 170)), (-60, -240, (140, 150, 160))]
    for i, (x, y, c) in enumerate(blocks):
        strips.append(_deco(f"Block{i}", x, y, 96, 64, rgb(*c), children=[
            _deco(f"Window{k}", wx, wy, 16, 12, WINDOWS)
            for k, (wx, wy) in enumerate([(-28, 12), (0, 12), (28, 12), (-28, -12), (0, -12), (28, -12)])]))
    trees = [(-280, 80), (280, 80), (-280, -80), (280, -80), (-150, 240), (170, 240), (150, -240), (-170, -240)]
    strips += [_deco(f"Tree{i}", x, y, 26, 26, TREE) for i, (x, y) in enumerate(trees)]
    return strips


def district(area):
    """Area object: a district tint over the board and one marker per zone, in zone order (the chosen
    zone's marker rings its button)."""
    c = DISTRICTS[(area - 1) % len(DISTRICTS)]
    markers = [_deco(f"Zone{z}", x, y, 100, 100, MARKER, active=False) for z, (x, y) in enumerate(ZONE_AT)]
    return _deco(f"Area{area}", 0, 0, BOARD[2], BOARD[3], rgb(*c, 40), active=False, id=f"map_area{area}",
                 children=markers)


def zone_button(z, x, y):
    # The map paints the button's picture (open, closed, chosen); the tints leave those colours as they are.
    btn = comp("Button", normalColor=WHITE, pressedColor=rgb(200, 200, 200), disabledColor=WHITE,
               onClick=[call(MAP, "MiniMap", "OnButtonClicked", z)])
    return Node(f"Zone{z}", rect(x, y, 80, 80), comp("Image", color=CLOSED_COLOR), btn, id=f"map_zone{z}",
                children=[text("Label", str(z + 1), 0, 0, 72, 72, size=32, color=DARK_TEXT)])


def board():
    x, y, w, h = BOARD
    kids = roads() + [district(a) for a in range(1, AREAS + 1)]
    kids += [zone_button(z, zx, zy) for z, (zx, zy) in enumerate(ZONE_AT)]
    return image("Board", x, y, w, h, GRASS, raycast=False, children=kids)


# --- reward panel, replay and the claim popup ---

def reward_panel():
    sparkle = [_deco(f"Spark{i}", sx, sy, 10, 10, PRIMARY)
               for i, (sx, sy) in enumerate([(-160, 30), (160, 34), (-150, -36), (150, -30), (0, 50)])]
    fx = Node("Fx00", rect(0, -60, 340, 100), comp("ParticleSystem", loop=True, playOnAwake=False,
                                                  startColor=PRIMARY, startSize=0.2, startSpeed=1,
                                                  startLifetime=1, emissionRate=20),
              active=False, id="map_fx00", children=sparkle)
    p = panel("RewardPanel", 455, 20, 350, 500, modal=False, children=[
        text("Heading", cap("map", "reward_heading"), 0, 205, 320, 44, size=32),
        text("RewardTxt", "", 0, 145, 320, 50, size=36, color=PRIMARY, id="map_rewardTxt"),
        text("TargetLabel", cap("map", "target"), -80, 80, 150, 36, align="MiddleLeft", color=MUTED),
        text("TargetTxt", "", 75, 80, 160, 36, align="MiddleRight", id="map_targetTxt"),
        text("BestLabel", cap("map", "best"), -80, 34, 150, 36, align="MiddleLeft", color=MUTED),
        text("BestTxt", "", 75, 34, 160, 36, align="MiddleRight", id="map_bestTxt"),
        fx,
        primary_button("Claim", cap("map", "claim"), 0, -60, id="map_claimBtn"),
        text("Hint", cap("map", "pick_zone"), 0, -175, 320, 60, size=18, color=MUTED, id="map_pickHint"),
    ])
    p.id = "map_reward"
    p.components.append(comp("Reward", rewardTxt=ref("#map_rewardTxt"), targetScoreTxt=ref("#map_targetTxt"),
                             bestScoreTxt=ref("#map_bestTxt"), popupTxt=ref("#map_popupTxt"),
                             rewardBtn=ref("#map_claimBtn"), rewardPopup=ref("#map_rewardPopup"),
                             sounder=ref("#sounder"), Fx00=ref("#map_fx00")))
    return p


def reward_popup():
    return panel("RewardPopup", 0, 0, 560, 160, active=False, id="map_rewardPopup", modal=False, children=[
        text("PopupTxt", "", 0, -4, 520, 70, size=32, color=PRIMARY, id="map_popupTxt")])


def stage_map():
    fields = comp("MiniMap", buttons=[ref(f"#map_zone{z}") for z in range(ZONES)], replayButton=ref("#map_replay"),
                  resetButton2=ref("#map_oilButton"), RockActive=ref("#map_rockActive"),
                  RockInActive=ref("#map_rockInActive"),
                  parentObjects=[ref(f"#map_area{a}") for a in range(1, AREAS + 1)],
                  reStageTxt=ref("#map_reStageTxt"), energyTxt=ref("#mapOilTxt"),
                  energyNumTxt=ref("#map_energyNumTxt"), dropdown=ref("#map_dropdown"), reward=ref("#map_reward"),
                  selectedColor=CHOSEN_COLOR, defaultColor=OPEN_COLOR, deactivatedColor=CLOSED_COLOR,
                  pickHint=ref("#map_pickHint"))
    return group("StageMap", fields, id="mapObj", active=False, children=[
        image("Backdrop", 0, 0, 1280, 720, rgb(36, 42, 56)),
        text("Title", cap("map", "title"), 0, 318, 500, 56, size=44),
        button("Lobby", cap("common", "lobby"), -520, 318, on_click=[call(MAP, "MiniMap", "back")]),
    ] + oil_box() + step_choice() + area_choice() + lock_badges() + [
        board(),
        reward_panel(),
        primary_button("Replay", cap("map", "replay"), 455, -290, id="map_replay",
                       on_click=[call(MAP, "MiniMap", "replay")]),
        reward_popup(),
    ])
