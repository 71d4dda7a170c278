"""The main scene: the game manager, the sound manager, cameras and light, and
every screen root with its panels. The lobby, the play root and the settings
live in their own modules."""

import lobby_stand
import main_bonus
import main_car
import main_end
import main_lobby
import main_map
import main_play
import main_race
import main_settings
import main_stagetest
import main_tuning

from scenelib import (ACCENT_DEFENCE, ACCENT_NORMAL, ACCENT_RACING, BUTTON, DARK_TEXT, PANEL, PRIMARY, WHITE,
                      Node, button, call, canvas, comp, group, image, panel, primary_button, rect, ref, rgb, cap, text)

EFFECTS = {
    # Sounder field: (clip file, volume)
    "moneyClick": ("sfx_money_click", 0.8), "carSell": ("sfx_car_select", 0.8), "StartSound": ("sfx_start", 0.9),
    "Hit": ("sfx_crash", 0.9), "GetItem": ("sfx_time_pickup", 0.8), "Success": ("sfx_success", 0.9),
    "Booster": ("sfx_booster", 0.8), "Next": ("sfx_next", 0.8), "Accel": ("sfx_accel", 0.6),
    "Break": ("sfx_brake", 0.6), "Enging": ("sfx_engine_idle", 0.5), "Drive": ("sfx_engine_drive", 0.5),
    "EngineStart": ("sfx_engine_ignition", 0.8), "TuningBgm": ("sfx_upgrade", 0.7), "SuccessUp": ("sfx_upgrade", 0.8),
    "Alert": ("sfx_alert", 0.8), "Button": ("sfx_button", 0.7), "zombieKill": ("sfx_zombie_hit", 0.9),
    "moneySound": ("sfx_money_count", 0.7), "Count": ("sfx_count", 0.9), "Go": ("sfx_go", 0.9),
    "Faild": ("sfx_fail", 0.9), "oilReset": ("sfx_oil_refill", 0.8), "getSound": ("sfx_coin_bag", 0.8),
    "getItem": ("sfx_sparkle", 0.8),
}
LOOPING = {"Enging", "Drive"}


def clip(name):
    return f"audio/{name}.clip.json"


def sound_manager():
    sources = [Node("Bgm", comp("AudioSource", loop=True, playOnAwake=False, volume=0.6), id="bgm"),
               Node("EngineStartPlayer", comp("AudioSource", playOnAwake=False), id="engineStartPlayer")]
    fields = {}
    for field, (name, volume) in EFFECTS.items():
        sources.append(Node(field, comp("AudioSource", clip=clip(name), volume=volume, loop=field in LOOPING,
                                        playOnAwake=False), id="sfx_" + field))
        fields[field] = ref("#sfx_" + field)
    sounder = comp("Sounder", bgmSource=ref("#bgm"),
                   bgmClips=[clip("music_spare"), clip("music_lobby"), clip("music_play"), clip("music_end")],
                   bgmVolumes=[0.5, 0.55, 0.5, 0.6], engineStartSource=ref("#engineStartPlayer"),
                   engineStartClips=[clip(f"engine_start_car{i}") for i in range(5)],
                   engineStartVolumes=[0.9] * 5, efSoundButton=ref("#efSoundSwitch"),
                   bgSoundButton=ref("#bgSoundSwitch"), **fields)
    return Node("Sounder", sounder, children=sources, id="sounder")


def target_scores():
    # One list per area, one base target per zone (the step adds 10 per step). A clean run of the first
    # car (base pay 100 plus the seconds left) beats the early zones; later areas call for the later cars,
    # pickups and zombies.
    return [{"targetLevel": [120 + 18 * area + 6 * zone for zone in range(9)]} for area in range(11)]


def game_manager():
    gm = comp("GameManager", maxLevel=9, maxStage=11, maxStep=3, oilMax=9, defenceMaxStep=1000,
              sounder=ref("#sounder"), playSceneCode=ref("#playSceneCode"), stages=ref("#stages"),
              resultAction=ref("#resultAction"), countdownTimer=ref("#countdownTimer"),
              raceManager=ref("#raceManager"), avatarSceneLoad=ref("#avatarSceneLoad"),
              defenceSceneLoad=ref("#defenceSceneLoad"), selectCar=ref("#selectCar"), skiner=ref("#lobbyObj"),
              tuning=ref("#tuningObj"), followCamera=ref("#ingameCam"),
              faildTxt=ref("#faildTxt"), countdownText=ref(main_race.COUNTDOWN_TEXT), winNameTxt=ref("#winNameTxt"),
              oilTxt=ref("#oilTxt"), mapOilTxt=ref("#mapOilTxt"), pauseButton=ref("#pauseButton"),
              oilButton=ref("#oilButton"), loadingPanel=ref("#loadingScreen"), nextPanel=ref("#nextPanel"),
              racePanel=ref("#racePanel"), faildPopup=ref("#faildPopup"), resultPanel=ref("#resultPanel"),
              alertPanel=ref("#alertPanel"), oilPanel=ref("#oilPanel"), oilIcon=ref("#oilIcon"),
              newIcon=ref("#newIcon"), popupItem=ref("#popupItem"), uiCam=ref("#uiCam"),
              ingameCam=ref("#ingameCam"), introObj=ref("#introObj"), lobbyObj=ref("#lobbyObj"),
              playObj=ref("#playObj"), tuningObj=ref("#tuningObj"), mapObj=ref("#mapObj"), endObj=ref("#endObj"),
              targetScore=target_scores())
    return Node("GameManager", gm)


def cameras_and_light():
    light = Node("DirectionalLight", comp("Light", lightType="Directional", color=rgb(255, 244, 230),
                                          intensity=1.1, shadows="Soft"), euler=[50, -30, 0], id="sun")
    ui_cam = lobby_stand.lobby_camera()
    game_cam = main_car.ingame_camera(with_view_popup=True)
    return [light, ui_cam, game_cam]


def intro():
    return group("Intro", comp("Intro", nextBtn=ref("#introNext")), id="introObj", active=True, children=[
        image("Backdrop", 0, 0, 1280, 720, rgb(24, 28, 38)),
        image("Road", 0, -250, 1280, 140, rgb(58, 60, 66)),
        image("LaneMark", 0, -250, 1280, 6, rgb(235, 235, 220)),
        text("Title", cap("screens", "title"), 0, 150, 900, 120, size=96, color=rgb(250, 190, 40)),
        text("Subtitle", cap("screens", "subtitle"), 0, 60, 900, 50, size=32),
        primary_button("Next", cap("common", "start"), 0, -110, id="introNext"),
    ])


def loading_screen():
    # One picture per mode (drawn from the game by tools/make_loading_pictures.py), with the mode's accent
    # along its top and the mode's line under it.
    info = lambda name, label, color, picture: group(name, active=False, children=[
        Node("Picture", rect(0, 70, 720, 360),
             comp("Image", color=WHITE, sprite=f"ui/loading/{picture}.png", raycastTarget=False),
             children=[image("Accent", 0, -3, 720, 6, color, anchor=(0.5, 1), raycast=False)]),
        text("Caption", label, 0, -150, 800, 50, size=28)])
    # The loading panel component sits on the root that GameManager.loadingPanel shows and hides.
    screen = canvas("LoadingScreen", 10, active=False, id="loadingScreen", children=[
        Node("Panel", children=[
            image("Backdrop", 0, 0, 1280, 720, rgb(18, 20, 26)),
            _with_id(info("NormalInfo", cap("screens", "normal_info"), ACCENT_NORMAL, "normal"), "normalInfo"),
            _with_id(info("RacingInfo", cap("screens", "racing_info"), ACCENT_RACING, "racing"), "racingInfo"),
            _with_id(info("DefenceInfo", cap("screens", "defence_info"), ACCENT_DEFENCE, "defence"), "defenceInfo"),
            text("Loading", cap("screens", "loading"), 0, -260, 400, 40, size=24)])])
    screen.components.append(comp("loadingPanel", racingInfo=ref("#racingInfo"), defenceInfo=ref("#defenceInfo"),
                                  normalInfo=ref("#normalInfo")))
    return screen


def _with_id(node, id):
    node.id = id
    return node


def oil_panel():
    return canvas("OilPanel", 20, active=False, id="oilPanel", children=[
        panel("Panel", 0, 0, 560, 320, children=[
            text("Heading", cap("screens", "out_of_oil"), 0, 90, 480, 50, size=32),
            text("Body", cap("screens", "refill_body"), 0, 30, 480, 40, size=24),
            primary_button("Refill", cap("screens", "refill"), 0, -80, id="oilButton")])])


def screens():
    return canvas("UI", 0, children=[
        intro(), main_lobby.lobby(), main_bonus.bonus_panel(),
        main_tuning.tuning(),
        main_map.stage_map(),
        main_end.end_screen(),
    ])


def build():
    gm = game_manager()
    gm.id = "gameManager"
    services = Node("Services", comp("LoadingData"), comp("AvatarSceneLoad"), id="avatarSceneLoad", children=[
        sound_manager()] + main_settings.services())
    return [gm, services] + cameras_and_light() + [screens(), main_play.play(), main_car.camera_view_popup(), loading_screen(), oil_panel(),
                                                 main_stagetest.stage_test()]
