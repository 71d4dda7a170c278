"""Everything shown in play (playObj): the run logic, the cars, the HUD and its panels."""

import main_car

from scenelib import (ACCENT_DEFENCE, ACCENT_NORMAL, ACCENT_RACING, BUTTON, DARK_TEXT, PANEL, PRIMARY, WHITE,
                      Node, button, call, canvas, comp, group, image, panel, primary_button, ref, rgb, text)


def play():
    logic = Node("Logic", children=[
        Node("PlaySceneCode", comp("PlaySceneCode", pausePanel=ref("#pausePanel")), id="playSceneCode"),
        Node("Stages", comp("Stages"), id="stages"),
        Node("CountdownTimer", comp("CountdownTimer", countdownTimes=[60, 50, 40]), id="countdownTimer"),
        Node("ResultAction", comp("ResultAction"), id="resultAction"),
        Node("SelectCar", comp("SelectCar"), id="selectCar"),
        Node("RaceManager", comp("RaceManager"), id="raceManager"),
        Node("DefenceSceneLoad", comp("DefenceSceneLoad"), id="defenceSceneLoad"),
    ])
    hud = canvas("HUD", 1, children=[
        text("Countdown", "", 0, 120, 600, 160, size=120, color=rgb(250, 190, 40), id="countdownText"),
        image("OilBox", 100, -40, 180, 48, rgb(30, 34, 44, 200), anchor=(0, 1), children=[
            image("OilIcon", -60, 0, 28, 28, rgb(250, 190, 40), id="oilIcon"),
            text("OilTxt", "", 20, 0, 110, 40, id="oilTxt")]),
        button("Pause", "II", -50, -40, 64, 64, anchor=(1, 1), id="pauseButton"),
        image("ItemPopup", 0, 200, 200, 60, rgb(40, 220, 240, 200), active=False, id="popupItem", children=[
            text("Label", "+10 s", 0, 0, 180, 50, size=32, color=DARK_TEXT)]),
        image("NewIcon", 0, 0, 10, 10, rgb(250, 190, 40), active=False, id="newIcon"),
        panel("PausePanel", 0, 0, 520, 320, active=False, id="pausePanel", children=[
            text("Heading", "Paused", 0, 90, 400, 50, size=32),
            button("Resume", "Resume", 0, -10),
            button("Lobby", "Lobby", 0, -90, on_click=[call("#gameManager", "GameManager", "lobbyScene")])]),
        panel("NextPanel", 0, 0, 640, 420, active=False, id="nextPanel"),
        panel("RacePanel", 0, 0, 640, 420, accent=ACCENT_RACING, active=False, id="racePanel"),
        panel("ResultPanel", 0, 0, 700, 480, active=False, id="resultPanel"),
        panel("AlertPanel", 0, 0, 560, 260, active=False, id="alertPanel", children=[
            text("Heading", "Time over", 0, 40, 480, 60, size=32)]),
        panel("FaildPopup", 0, 0, 560, 300, accent=ACCENT_RACING, active=False, id="faildPopup", children=[
            text("Line", "", 0, 60, 500, 50, size=24, id="faildTxt"),
            text("Winner", "", 0, 0, 500, 50, size=28, id="winNameTxt")]),
    ])
    return Node("Play", id="playObj", active=False, children=[logic, main_car.cars(), hud])
