"""Everything shown in play (playObj): the run logic, the cars, the course-independent scenery, the HUD with
its driving controls, and the panels that open over play (pre-run, result, time-over, race-lost, guides, pause)."""

import main_car
import main_settings
import main_race
import main_defence
import stage_scenes

from scenelib import (ACCENT_DEFENCE, ACCENT_NORMAL, ACCENT_RACING, BUTTON, DARK_TEXT, PANEL, PRIMARY, VEIL, WHITE,
                      Node, button, call, canvas, comp, group, image, panel, primary_button, rect, ref, rgb, cap, icon, text)

# Seconds allowed for a zone, per step (entry step - 1).
COUNTDOWN_TIMES = [75, 65, 55]

HUD_BOX = rgb(30, 34, 44, 200)
CONTROL = rgb(30, 34, 44, 150)
GAUGE_FILL = rgb(40, 220, 240)
SMALL = 18


def _with_id(node, id):
    node.id = id
    return node


def logic():
    hud = comp("PlaySceneCode", totalMoneyTxt=ref("#hud_money"), rearView=ref("#hud_rearView"),
               pausePanel=ref("#pausePanel"), cityObj=ref("#play_city"), roadObj=ref("#play_road"),
               defenceUI=ref("#hud_defenceUI"), guideDefencePanel=ref("#hud_guideDefence"),
               guideRacingPanel=ref("#hud_guideRacing"), closeBtn=ref("#hud_guideDefenceClose"),
               closeBtn2=ref("#hud_guideRacingClose"), followCamera=ref("#ingameCam"))
    stages = comp("Stages", cameraColorSwitcher=_sky_switcher_ref(), stagelevelTxt=ref("#hud_stagelevelTxt"),
                  stepTxt=ref("#hud_stepTxt"))
    timer = comp("CountdownTimer", CountdownTimerText=ref("#countdownText"), timeOverTxt=ref("#hud_timeOverTxt"),
                 countdownTimes=COUNTDOWN_TIMES)
    result = comp("ResultAction", baseMoneyTxt=ref("#result_base"), zombieMoneyTxt=ref("#result_zombie"),
                  bounusMoneyTxt=ref("#result_bonus"), avatarMoneyTxt=ref("#result_avatar"),
                  totalMoneyTxt=ref("#hud_money"), areaTxt=ref("#result_area"), winTxt=ref("#result_winLabel"),
                  timeTxt=ref("#result_timeLabel"))
    select_car = getattr(main_car, "select_car", None)
    car_picker = select_car() if select_car else Node("SelectCar", comp("SelectCar"), id="selectCar")
    return Node("Logic", children=[
        Node("PlaySceneCode", hud, id="playSceneCode"),
        Node("Stages", stages, id="stages"),
        Node("CountdownTimer", timer, id="countdownTimer"),
        Node("ResultAction", result, id="resultAction"),
        car_picker,
        main_race.race_manager(),
        main_defence.scene_loader(),
    ])


def _sky_switcher_ref():
    """The sky, light and fog switcher of the main scene (with the setting managers)."""
    return ref("#cameraColorSwitcher")


def scenery():
    """The main scene's own backdrop under every course: a wide ground and a far skyline that fog fades out."""
    m = stage_scenes.mat
    road = Node("Road", id="play_road", children=[
        Node("Ground", comp("MeshRenderer", primitive="Plane", material=m("grass"), castShadows=False),
             pos=[0, -0.05, 300], scale=[1600, 1, 1600]),
        Node("RingRoad", comp("MeshRenderer", primitive="Box", material=m("asphalt"), castShadows=False),
             pos=[0, -0.03, 700], scale=[1200, 0.02, 14]),
    ])
    blocks = []
    colours = ["building_a", "building_b", "building_c", "building_d"]
    for i in range(18):
        side = -1 if i % 2 else 1
        z = -120 + 90 * (i // 2)
        x = side * (260 + 40 * (i % 3))
        h = 40 + 25 * ((i * 7) % 4)
        blocks.append(Node(f"Block{i}", comp("MeshRenderer", primitive="Box", material=m(colours[i % 4])),
                           pos=[x, h / 2, z], scale=[50, h, 50]))
    city = Node("City", id="play_city", children=blocks)
    return Node("Scenery", children=[road, city])


# --- HUD ---

def glyph(label, w, h, size=40):
    return text("Glyph", label, 0, 0, w, h, size=size)


def drive_control(name, id, x, y, w, h, label, anchor):
    """A held driving control: an image the car's pointer-down/up entries go on."""
    return Node(name, rect(x, y, w, h, anchor), comp("Image", color=CONTROL), comp("EventTrigger"), id=id,
                children=[glyph(label, w, h)])


def boost_gauge():
    """The boost gauge, bottom right above the forward control. It shows in both control layouts (the keyboard's
    Space boosts as the touch layout's button does), so it sits beside the driving controls, not among them."""
    return Node("BoostGauge", rect(-110, 410, 160, 22, (1, 0)),
                comp("Slider", minValue=0, maxValue=1, value=0, interactable=False, fillRect=ref("#hud_boostFill"),
                     disabledColor=WHITE),
                id="hud_boostGauge", children=[
                    image("Background", 0, 0, 160, 22, HUD_BOX, raycast=False),
                    Node("FillArea", rect(0, 0, 152, 14), children=[
                        Node("Fill", comp("RectTransform", anchorMin=[0, 0], anchorMax=[0, 1], pivot=[0, 0.5],
                                          anchoredPosition=[0, 0], sizeDelta=[0, 0]),
                             comp("Image", color=GAUGE_FILL, raycastTarget=False), id="hud_boostFill")]),
                    text("Label", cap("play", "boost"), 0, 24, 160, 24, size=SMALL)])


def driving_controls():
    """The touch layout: the held driving controls and the boost button (shown when the gauge is full)."""
    booster = Node("Booster", rect(-110, 320, 130, 130, (1, 0)), comp("Image", color=rgb(250, 170, 40)),
                   comp("Button", normalColor=rgb(250, 170, 40), pressedColor=rgb(200, 136, 32),
                        disabledColor=rgb(110, 115, 125)), id="hud_booster", active=False,
                   children=[text("Label", cap("play", "boost"), 0, 0, 120, 40, size=24, color=DARK_TEXT)])
    return group("DrivingControls", children=[
        drive_control("Left", "hud_left", 110, 110, 150, 150, "◀", (0, 0)),
        drive_control("Right", "hud_right", 280, 110, 150, 150, "▶", (0, 0)),
        drive_control("Forward", "hud_forward", -110, 140, 150, 190, "▲", (1, 0)),
        drive_control("Backward", "hud_backward", -280, 110, 140, 140, "▼", (1, 0)),
        booster,
    ])


def top_bar():
    return [
        # The clock's dark backing sits on the clock's own object, so it hides with the clock.
        Node("Countdown", rect(0, -60, 300, 96, (0.5, 1)), comp("Image", color=HUD_BOX, raycastTarget=False),
             comp("Text", text="", fontSize=72, color=rgb(250, 190, 40), alignment="MiddleCenter",
                  raycastTarget=False), id="countdownText"),
        image("OilBox", 110, -40, 180, 48, HUD_BOX, anchor=(0, 1), children=[
            icon("OilIcon", "oil", -60, 0, 34, id="oilIcon"),
            text("OilTxt", "", 20, 0, 110, 40, id="oilTxt")]),
        text("AreaTxt", "", 110, -88, 200, 28, size=SMALL, anchor=(0, 1), id="hud_stagelevelTxt"),
        text("StepTxt", "", 110, -114, 200, 28, size=SMALL, anchor=(0, 1), id="hud_stepTxt"),
        button("Pause", "II", -50, -40, 64, 64, anchor=(1, 1), id="pauseButton",
               on_click=[call("#playSceneCode", "PlaySceneCode", "OnPause")]),
        rear_view_frame(),
    ]


def money_box():
    """The balance, top right. The tally and the defence reward count the balance up in this one text, so it is
    drawn over the panels' veils, where the player watches it grow while the panel shows."""
    return image("MoneyBox", -230, -40, 240, 48, HUD_BOX, anchor=(1, 1), raycast=False, children=[
        icon("MoneyIcon", "money", -92, 0, 40),
        text("MoneyTxt", "", 18, 0, 184, 40, align="MiddleRight", id="hud_money")])


def rear_view_frame():
    """A border round the rear-view camera's picture (the top centre fifth of the screen, in racing only)."""
    w, h, t = 328, 150, 4
    edge = rgb(250, 190, 40)
    return Node("RearView", rect(0, -86, w, h, (0.5, 1)), id="hud_rearView", active=False, children=[
        image("Top", 0, h / 2 - t / 2, w, t, edge, raycast=False),
        image("Bottom", 0, -h / 2 + t / 2, w, t, edge, raycast=False),
        image("Left", -w / 2 + t / 2, 0, t, h, edge, raycast=False),
        image("Right", w / 2 - t / 2, 0, t, h, edge, raycast=False),
        text("Label", cap("play", "rear"), 0, -h / 2 - 14, 120, 24, size=SMALL)])


def item_popup():
    return Node("ItemPopup", rect(0, 140, 200, 60), comp("Image", color=rgb(40, 220, 240, 220)),
                comp("CanvasGroup"), comp("FadeAndMoveUp"), active=False, id="popupItem",
                children=[text("Label", cap("play", "time_pickup"), 0, 0, 180, 50, size=32, color=DARK_TEXT)])


def label_row(name, label, y, value_id, label_id=None, active=True):
    label_node = text(name + "Label", label, -130, y, 300, 36, align="MiddleLeft", active=active)
    if label_id:
        label_node.id = label_id
    return [label_node, text(name + "Value", "", 150, y, 240, 36, align="MiddleRight", id=value_id)]


def next_panel():
    fields = comp("nextPanel", nextTxt=ref("#next_zone"), nextStageTxt=ref("#next_area"),
                  rewardTxt=ref("#next_reward"), targetScoreTxt=ref("#next_target"), bestScoreTxt=ref("#next_best"))
    p = panel("NextPanel", 0, 0, 640, 440, active=False, id="nextPanel", children=[
        text("Heading", cap("play", "delivery"), 0, 170, 560, 50, size=32),
        text("AreaTxt", "", -140, 110, 260, 40, id="next_area"),
        text("ZoneTxt", "", 140, 110, 260, 40, id="next_zone"),
        text("RewardLabel", cap("play", "reward"), -130, 50, 260, 36, align="MiddleLeft"),
        text("RewardTxt", "", 130, 50, 260, 36, align="MiddleRight", id="next_reward"),
        text("TargetTxt", "", 0, 0, 560, 36, id="next_target"),
        text("BestTxt", "", 0, -44, 560, 36, id="next_best"),
        primary_button("Start", cap("common", "start"), 80, -150, on_click=[call("#nextPanel", "nextPanel", "OnStart")]),
        button("Lobby", cap("common", "lobby"), -200, -150, 160, 64, on_click=[call("#gameManager", "GameManager", "lobbyScene")]),
    ])
    p.components.append(fields)
    return p


def result_panel():
    """The tally. Its heading and its bonus line are the mode's: the result shows the delivery's ("Delivered!",
    time bonus) outside a race and the race's (won, race bonus) in one, each pair under one object that the
    tally shows or hides by mode. The balance counts up in the HUD's balance box, top right."""
    heading_y, bonus_y = 130, -38
    heading = lambda name, caption, label, id, active: Node(
        name, rect(0, heading_y, 600, 50), comp("Text", text=caption.en, fontSize=32, color=WHITE, alignment="MiddleCenter",
                                         raycastTarget=False), caption.component(), active=active, id=id,
        children=[text("BonusLabel", label, -130, bonus_y - heading_y, 300, 36, align="MiddleLeft")])
    rows = (label_row("Base", cap("play", "base_pay"), bonus_y + 88, "result_base")
            + label_row("Zombie", cap("play", "zombies"), bonus_y + 44, "result_zombie")
            + [heading("TimeLabel", cap("play", "delivered"), cap("play", "time_bonus"), "result_timeLabel", True),
               heading("WinLabel", cap("play", "race_won"), cap("play", "race_bonus"), "result_winLabel", False),
               text("BonusValue", "", 150, bonus_y, 240, 36, align="MiddleRight", id="result_bonus")]
            + label_row("Avatar", cap("play", "driver"), bonus_y - 44, "result_avatar"))
    return panel("ResultPanel", 0, 0, 700, 360, active=False, id="resultPanel", children=[
        text("AreaTxt", "", 0, 90, 300, 36, size=24, color=rgb(250, 190, 40), id="result_area")] + rows)


def alert_panel():
    return panel("AlertPanel", 0, 0, 560, 260, active=False, id="alertPanel", children=[
        text("Heading", "", 0, 20, 480, 70, size=44, id="hud_timeOverTxt"),
        text("Note", cap("play", "back_to_start"), 0, -60, 480, 36, size=SMALL)])


def guide_panels():
    racing = panel("GuideRacingPanel", 0, 0, 720, 440, active=False, id="hud_guideRacing", children=[
        text("Heading", cap("play", "guide_heading"), 0, 160, 640, 50, size=32),
        text("Line1", cap("play", "guide_line1"), 0, 90, 660, 36),
        text("Line2", cap("play", "guide_line2"), 0, 46, 660, 36),
        text("Line3", cap("play", "guide_line3"), 0, 2, 660, 36),
        text("Line4", cap("play", "guide_line4"), 0, -42, 660, 36),
        text("Line5", cap("play", "guide_boost"), 0, -86, 660, 36),
        button("Close", cap("common", "ok"), 0, -156, id="hud_guideRacingClose")])
    defence = panel("GuideDefencePanel", 0, 0, 720, 420, accent=ACCENT_DEFENCE, active=False,
                    id="hud_guideDefence", children=[
        text("Heading", cap("play", "defence_heading"), 0, 160, 640, 50, size=32),
        text("Line1", cap("play", "defence_line1"), 0, 70, 660, 36),
        text("Line2", cap("play", "defence_line2"), 0, 26, 660, 36),
        button("Close", cap("common", "ok"), 0, -140, id="hud_guideDefenceClose")])
    return [racing, defence]


def pause_panel():
    return panel("PausePanel", 0, 0, 520, 320, active=False, id="pausePanel", children=[
        text("Heading", cap("play", "paused"), 0, 90, 400, 50, size=32),
        button("Resume", cap("play", "resume"), 0, -10, on_click=[call("#playSceneCode", "PlaySceneCode", "OnReseme")]),
        button("Lobby", cap("common", "lobby"), 0, -90, on_click=[call("#gameManager", "GameManager", "lobbyScene")])])


def hud():
    return canvas("HUD", 1, children=top_bar() + [
        driving_controls(),
        boost_gauge(),
        main_settings.computer_controls(),
        *main_race.countdown_text(),
        item_popup(),
        image("NewIcon", 0, 0, 10, 10, rgb(250, 190, 40), active=False, id="newIcon"),
        main_defence.defence_ui(),
        next_panel(),
        main_race.race_panel(),
        result_panel(),
        alert_panel(),
        main_race.faild_popup(),
        money_box(),
    ] + guide_panels() + [pause_panel()])


def play():
    return Node("Play", id="playObj", active=False, children=[logic(), main_car.cars(), scenery(), hud(),
                                                             main_defence.damage_flash()])
