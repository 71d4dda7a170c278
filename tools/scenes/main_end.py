"""The end screen (endObj): the area view with the car, the area line and the
area bonus; the step-cleared view; the all-clear view; a lobby button.

Layout on the 1280 x 720 canvas: the selected car's 3D model on a turning
showroom stand on the left, with confetti swirling round it and sparkles
falling on it, in all three views; the area panel, the step-cleared panel and
the all-clear panel on the right, each with its button; the lobby button bottom
left. The stand hangs under the end screen, so the menu camera sees it only
while the screen is shown."""

import lobby_stand
import main_car
from scenelib import (PRIMARY, Node, button, call, cap, comp, group, image, panel, primary_button, ref, rgb,
                      text)

END = "#endObj"
MUTED = rgb(200, 205, 215)
LAYER = lobby_stand.STAND_LAYER
# Where the stand stands, relative to the lobby's, so that the menu camera sees the car on the left half.
STAND_OFFSET = (-4.0, 0.3, 1.0)
CONFETTI = [f"materials/car_paint{i}.mat.json" for i in range(main_car.CAR_COUNT)] + \
           ["materials/course_lane.mat.json", "materials/course_pickup.mat.json"]
SPARKLES = [rgb(250, 190, 40), rgb(40, 220, 240), rgb(235, 235, 220), rgb(230, 60, 50)]
PANEL_X = 310


def _deco(name, x, y, w, h, color, **kw):
    return image(name, x, y, w, h, color, raycast=False, **kw)


def _disc(name, material, radius, height, y):
    return Node(name, comp("MeshRenderer", primitive="Cylinder", material=material, castShadows=name != "Floor"),
                pos=[0, y, 0], scale=[2 * radius, height, 2 * radius], layer=LAYER)


def car_models():
    """Child i shows car i: the drivable cars' own bodies, all hidden until the screen picks one."""
    models = []
    for i in range(main_car.CAR_COUNT):
        model = lobby_stand.stand_car(i)
        model.id = None
        model.active = False
        models.append(model)
    return Node("Cars", children=models, id="end_cars", layer=LAYER)


def confetti_ring(index, count, radius, height, speed):
    """A ring of paper pieces that swirls round the car; every piece also tumbles on its own."""
    pieces = []
    for k in range(count):
        angle = 360.0 * k / count + 23 * index
        material = CONFETTI[(k * 3 + index) % len(CONFETTI)]
        tumble = comp("Roller", a=90 + 37 * ((k + index) % 4), c=60 + 29 * (k % 3))
        pieces.append(Node(f"Piece{k}", pos=[0, 0.5 * ((k * 7 + index) % 3), 0], euler=[0, angle, 0], layer=LAYER,
                           children=[Node("Paper", comp("MeshRenderer", primitive="Box", material=material,
                                                        castShadows=False), tumble,
                                          pos=[radius, 0, 0], euler=[30 * k, 0, 45], scale=[0.34, 0.03, 0.2],
                                          layer=LAYER)]))
    return Node(f"ConfettiRing{index}", comp("Roller", b=speed, isGlobal=True), pos=[0, height, 0], layer=LAYER,
                children=pieces)


def sparkles():
    """Sparkles that keep falling onto the stand, one colour per emitter."""
    emitters = []
    for i, color in enumerate(SPARKLES):
        # High above the top of the screen, so that only the wide part of each falling cone shows.
        x = -1.8 + 1.2 * i
        emitters.append(Node(f"Sparkles{i}", comp("ParticleSystem", loop=True, playOnAwake=True, startColor=color,
                                                   startSize=0.16, startSpeed=1.6, startLifetime=5.5,
                                                   emissionRate=9),
                             pos=[x, 8.5, 0.6 * (i % 2)], euler=[90, 0, 0], layer=LAYER))
    return Node("Sparkles", children=emitters, layer=LAYER)


def lights():
    """The stand's own key and fill lights: the screen follows a night zone, whose sky and ambient stay."""
    lamp = lambda name, pos, intensity, rng: Node(name, comp("Light", lightType="Point", color=rgb(255, 240, 220),
                                                             intensity=intensity, range=rng), pos=pos, layer=LAYER)
    return [lamp("KeyLight", [-2.5, 5.0, -4.5], 2.2, 16), lamp("FillLight", [3.5, 2.5, -3.5], 1.2, 12),
            lamp("RimLight", [0, 4.0, 4.0], 1.0, 10)]


def car_stand():
    """The showroom stand: floor, plinth and deck with the car models, the confetti round them and the
    sparkles above. The deck turns the car; the rings swirl at their own speeds."""
    pos = [lobby_stand.STAND_POS[k] + STAND_OFFSET[k] for k in range(3)]
    turning = Node("Turntable", comp("Roller", b=lobby_stand.TURN_SPEED), euler=[0, lobby_stand.START_YAW, 0],
                   layer=LAYER, children=[
                       _disc("Plinth", lobby_stand.PLINTH, 3.2, 0.3, -0.3),
                       _disc("Rim", lobby_stand.RIM, 2.9, 0.16, -0.14),
                       _disc("Deck", lobby_stand.DECK, 2.8, 0.2, -0.1),
                       car_models()])
    rings = [confetti_ring(0, 12, 3.3, 0.6, 40), confetti_ring(1, 10, 2.6, 2.0, -55),
             confetti_ring(2, 8, 3.6, 3.0, 30)]
    return Node("CarStand", pos=pos, layer=LAYER, children=[
        _disc("Floor", lobby_stand.FLOOR, 40, 0.1, -0.45), turning] + rings + [sparkles()] + lights())


def success_bg():
    """The area view's own picture: a bar of the game's amber along the top of the screen."""
    return group("SuccessBg", active=False, id="end_successBg", children=[
        _deco("TopBar", 0, 356, 1280, 8, PRIMARY)])


def success_panel():
    return panel("SuccessPanel", PANEL_X, 0, 540, 500, active=False, id="end_successPanel", modal=False, children=[
        text("Heading", cap("end", "area_cleared"), 0, 190, 500, 56, size=40),
        text("ClearStageTxt", "", 0, 130, 480, 44, size=32, color=PRIMARY, id="end_clearStageTxt"),
        text("BonusLabel", cap("end", "area_bonus"), 0, 55, 480, 36, color=MUTED),
        text("BonusTxt", "", 0, -5, 480, 70, size=44, color=PRIMARY, id="end_bounusTxt"),
        text("OilNote", cap("end", "oil_refill"), 0, -80, 500, 30, size=18, color=MUTED),
        primary_button("Next", cap("end", "next"), 0, -170, id="end_nextBtn"),
    ])


def step_panel():
    return panel("StepPanel", PANEL_X, 0, 540, 500, active=False, id="end_stepPanel", modal=False, children=[
        text("StepTxt", "", 0, 150, 500, 110, size=40, color=PRIMARY, id="end_stepTxt"),
        text("StepClearTxt", "", 0, 80, 500, 36, id="end_stepClearTxt"),
        text("Note", cap("end", "step_note"), 0, 0, 480, 100, size=22, color=MUTED),
        primary_button("NextStep", cap("end", "next_step"), 0, -170, id="end_nextStepBtn"),
    ])


def all_clear_panel():
    return panel("AllClearPanel", PANEL_X, 0, 540, 500, active=False, id="end_allClearPanel", modal=False, children=[
        text("Heading", cap("end", "all_clear"), 0, 150, 500, 110, size=40, color=PRIMARY),
        text("Note", cap("end", "all_clear_note"), 0, 0, 480, 100, size=22, color=MUTED),
        primary_button("AllClear", cap("end", "start_over"), 0, -170,
                       on_click=[call(END, "End", "allClear")]),
    ])


def end_screen():
    fields = comp("End", bounusTxt=ref("#end_bounusTxt"), stepTxt=ref("#end_stepTxt"),
                  stepClearTxt=ref("#end_stepClearTxt"), clearStageTxt=ref("#end_clearStageTxt"),
                  successPanel=ref("#end_successPanel"), stepPanel=ref("#end_stepPanel"),
                  successBg=ref("#end_successBg"), allClearPanel=ref("#end_allClearPanel"), cars=ref("#end_cars"),
                  nextBtn=ref("#end_nextBtn"), nextStepBtn=ref("#end_nextStepBtn"), sounder=ref("#sounder"))
    return group("EndScreen", fields, id="endObj", active=False, children=[
        car_stand(),
        _deco("BottomBand", 0, -310, 1280, 100, rgb(30, 34, 44, 200)),
        success_bg(),
        success_panel(),
        step_panel(),
        all_clear_panel(),
        button("Lobby", cap("common", "lobby"), -520, -310, on_click=[call(END, "End", "OnLobby")]),
    ])
