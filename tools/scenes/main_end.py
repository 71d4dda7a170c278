"""The end screen (endObj): the area view with the car, the area line and the
area bonus; the step-cleared view; the all-clear view; a lobby button.

Layout on the 1280 x 720 canvas: the selected car on a lit stand on the left,
the area panel on the right with its next button, the step-cleared and
all-clear panels centred, and the lobby button bottom left."""

import main_lobby
from scenelib import (PRIMARY, Node, button, call, cap, comp, group, image, panel, primary_button, rect,
                      ref, rgb, text)

END = "#endObj"
MUTED = rgb(200, 205, 215)


def _deco(name, x, y, w, h, color, **kw):
    return image(name, x, y, w, h, color, raycast=False, **kw)


def car_models():
    """Child i shows car i: the lobby's stand models, all hidden until the screen picks one."""
    models = []
    for i, car in enumerate(main_lobby.CARS):
        model = main_lobby.stand_car(i, car)
        model.id = None
        model.active = False
        models.append(model)
    return Node("Cars", rect(0, -36, 600, 300), children=models, id="end_cars")


def success_bg():
    confetti = [(-240, 170, PRIMARY), (-150, 200, rgb(230, 60, 50)), (-40, 180, rgb(60, 180, 90)),
                (70, 205, rgb(40, 120, 220)), (180, 175, rgb(160, 80, 200)), (240, 120, PRIMARY),
                (-260, 90, rgb(40, 120, 220)), (250, 60, rgb(230, 60, 50))]
    kids = [_deco("Light", 0, 40, 520, 360, rgb(56, 64, 84)),
            _deco("StandBase", 0, -110, 560, 30, rgb(62, 68, 84)),
            _deco("StandTop", 0, -92, 520, 12, rgb(96, 102, 120))]
    kids += [_deco(f"Confetti{i}", x, y, 18, 10, c) for i, (x, y, c) in enumerate(confetti)]
    kids.append(car_models())
    return group("SuccessBg", active=False, id="end_successBg", children=[
        Node("Stand", rect(-300, 0, 600, 460), children=kids)])


def success_panel():
    return panel("SuccessPanel", 310, 0, 540, 500, active=False, id="end_successPanel", modal=False, children=[
        text("Heading", cap("end", "area_cleared"), 0, 190, 500, 56, size=40),
        text("ClearStageTxt", "", 0, 130, 480, 44, size=32, color=PRIMARY, id="end_clearStageTxt"),
        text("BonusLabel", cap("end", "area_bonus"), 0, 55, 480, 36, color=MUTED),
        text("BonusTxt", "", 0, -5, 480, 70, size=44, color=PRIMARY, id="end_bounusTxt"),
        text("OilNote", cap("end", "oil_refill"), 0, -80, 500, 30, size=18, color=MUTED),
        primary_button("Next", cap("end", "next"), 0, -170, id="end_nextBtn"),
    ])


def step_panel():
    return panel("StepPanel", 0, 40, 720, 420, active=False, id="end_stepPanel", modal=False, children=[
        text("StepTxt", "", 0, 130, 660, 60, size=44, color=PRIMARY, id="end_stepTxt"),
        text("StepClearTxt", "", 0, 76, 660, 36, id="end_stepClearTxt"),
        text("Note", cap("end", "step_note"), 0, 10, 660, 80, size=22, color=MUTED),
        primary_button("NextStep", cap("end", "next_step"), 0, -120, id="end_nextStepBtn"),
    ])


def all_clear_panel():
    return panel("AllClearPanel", 0, 40, 720, 420, active=False, id="end_allClearPanel", modal=False, children=[
        text("Heading", cap("end", "all_clear"), 0, 130, 660, 60, size=44, color=PRIMARY),
        text("Note", cap("end", "all_clear_note"), 0, 30, 660, 80, size=22, color=MUTED),
        primary_button("AllClear", cap("end", "start_over"), 0, -120,
                       on_click=[call(END, "End", "allClear")]),
    ])


def end_screen():
    fields = comp("End", bounusTxt=ref("#end_bounusTxt"), stepTxt=ref("#end_stepTxt"),
                  stepClearTxt=ref("#end_stepClearTxt"), clearStageTxt=ref("#end_clearStageTxt"),
                  successPanel=ref("#end_successPanel"), stepPanel=ref("#end_stepPanel"),
                  successBg=ref("#end_successBg"), allClearPanel=ref("#end_allClearPanel"), cars=ref("#end_cars"),
                  nextBtn=ref("#end_nextBtn"), nextStepBtn=ref("#end_nextStepBtn"), sounder=ref("#sounder"))
    return group("EndScreen", fields, id="endObj", active=False, children=[
        image("Backdrop", 0, 0, 1280, 720, rgb(36, 42, 56)),
        success_bg(),
        success_panel(),
        step_panel(),
        all_clear_panel(),
        button("Lobby", cap("common", "lobby"), -520, -310, on_click=[call(END, "End", "OnLobby")]),
    ])
