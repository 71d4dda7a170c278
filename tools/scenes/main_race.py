"""The racing mode's part of play (playObj): the race manager that runs the 3-2-1-GO countdown, the countdown's
big text in the middle of the HUD, the pre-race panel with its start control, and the race-lost popup."""

from scenelib import ACCENT_RACING, WHITE, Node, button, call, cap, comp, panel, primary_button, rect, ref, rgb, text

COUNTDOWN_TEXT = "#raceCountdownText"


def race_manager():
    """GameManager.raceManager: the pre-race start runs the countdown on it (it lists no cars; each area scene's
    root has the race manager of its rivals)."""
    return Node("RaceManager", comp("RaceManager", countdownTime=3, resetDelay=2, countdownText=ref(COUNTDOWN_TEXT)),
                id="raceManager")


# The countdown numeral: large and bold, white with a dark outline (a ring of dark copies drawn first), in the
# upper middle of the screen where the chase camera shows open road above the car, under the rear-view frame.
COUNTDOWN_Y = 120
COUNTDOWN_W, COUNTDOWN_H = 520, 150
COUNTDOWN_SIZE = 140
OUTLINE = rgb(20, 22, 30)
OUTLINE_WIDTH = 5


def countdown_text():
    """The race countdown, "3", "2", "1", "GO!", empty outside the countdown. Each new numeral pops in from a
    larger size (CountdownPop, which follows the text and copies it into the outline)."""
    w = OUTLINE_WIDTH
    ring = [(dx * w, dy * w) for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1))]
    ring += [(dx * w * 0.7, dy * w * 0.7) for dx, dy in ((-1, -1), (1, -1), (-1, 1), (1, 1))]
    copies = [Node(f"Copy{i}", rect(x, y, COUNTDOWN_W, COUNTDOWN_H),
                   comp("Text", text="", fontSize=COUNTDOWN_SIZE, fontStyle="Bold", color=OUTLINE,
                        alignment="MiddleCenter", raycastTarget=False)) for i, (x, y) in enumerate(ring)]
    outline = Node("RaceCountdownOutline", rect(0, COUNTDOWN_Y, COUNTDOWN_W, COUNTDOWN_H), children=copies,
                   id="raceCountdownOutline")
    numeral = Node("RaceCountdown", rect(0, COUNTDOWN_Y, COUNTDOWN_W, COUNTDOWN_H),
                   comp("Text", text="", fontSize=COUNTDOWN_SIZE, fontStyle="Bold", color=WHITE,
                        alignment="MiddleCenter", raycastTarget=False),
                   comp("CountdownPop", numeral=ref(COUNTDOWN_TEXT), outline=ref("#raceCountdownOutline"),
                        popScale=1.6, popTime=0.25), id="raceCountdownText")
    return [outline, numeral]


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
