"""The racing mode's part of play (playObj): the race manager that runs the 3-2-1-GO countdown, the countdown's
big text in the middle of the HUD, the pre-race panel with its start control, and the race-lost popup."""

from scenelib import ACCENT_RACING, Node, button, call, cap, comp, panel, primary_button, ref, rgb, text

COUNTDOWN_TEXT = "#raceCountdownText"


def race_manager():
    """GameManager.raceManager: the pre-race start runs the countdown on it (it lists no cars; each area scene's
    root has the race manager of its rivals)."""
    return Node("RaceManager", comp("RaceManager", countdownTime=3, resetDelay=2, countdownText=ref(COUNTDOWN_TEXT)),
                id="raceManager")


def countdown_text():
    """The race countdown, "3", "2", "1", "GO!", in the middle of the screen over the car (white reads on every
    car colour); empty outside the countdown."""
    return text("RaceCountdown", "", 0, 40, 480, 140, size=110, id="raceCountdownText")


def race_panel():
    fields = comp("racePanel", nextTxt=ref("#race_zone"), rewardTxt=ref("#race_reward"), stageTxt=ref("#race_area"))
    p = panel("RacePanel", 0, 0, 640, 420, accent=ACCENT_RACING, active=False, id="racePanel", children=[
        text("Heading", cap("race", "heading"), 0, 160, 560, 50, size=32),
        text("AreaTxt", "", -140, 96, 260, 40, id="race_area"),
        text("ZoneTxt", "", 140, 96, 260, 40, id="race_zone"),
        text("GoalTxt", cap("race", "goal"), 0, 40, 600, 40, size=20),
        text("RewardLabel", cap("race", "bonus"), -130, -16, 280, 36, align="MiddleLeft"),
        text("RewardTxt", "", 140, -16, 240, 36, align="MiddleRight", id="race_reward"),
        primary_button("Start", cap("common", "start"), 80, -130,
                       on_click=[call("#racePanel", "racePanel", "OnRaceStart")]),
        button("Lobby", cap("common", "lobby"), -200, -130, 160, 64,
               on_click=[call("#gameManager", "GameManager", "lobbyScene")]),
    ])
    p.components.append(fields)
    return p


def faild_popup():
    """The race-lost popup: its heading, and the winner's line ("1st place" and the rival's nickname)."""
    return panel("FaildPopup", 0, 0, 560, 240, accent=ACCENT_RACING, active=False, id="faildPopup", children=[
        text("Line", cap("race", "lost"), 0, 36, 500, 50, size=32, id="faildTxt"),
        text("Winner", "", 0, -34, 500, 50, size=28, id="winNameTxt")])
