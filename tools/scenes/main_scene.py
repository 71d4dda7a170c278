"""The main scene: the game manager, the sound manager, cameras and light, and
every screen root with its panels."""

from scenelib import (ACCENT_DEFENCE, ACCENT_NORMAL, ACCENT_RACING, BUTTON, DARK_TEXT, PANEL, PRIMARY, WHITE,
                      Node, button, call, canvas, comp, group, image, panel, primary_button, ref, rgb, text)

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
    # One list per area, one target per zone; targets grow with the area and the zone.
    return [{"targetLevel": [60 + 25 * area + 12 * zone for zone in range(9)]} for area in range(11)]


def game_manager():
    gm = comp("GameManager", maxLevel=9, maxStage=11, maxStep=3, oilMax=9, defenceMaxStep=1000,
              sounder=ref("#sounder"), playSceneCode=ref("#playSceneCode"), stages=ref("#stages"),
              resultAction=ref("#resultAction"), countdownTimer=ref("#countdownTimer"),
              raceManager=ref("#raceManager"), avatarSceneLoad=ref("#avatarSceneLoad"),
              defenceSceneLoad=ref("#defenceSceneLoad"), selectCar=ref("#selectCar"), skiner=ref("#skiner"),
              tuning=ref("#tuning"), followCamera=ref("#ingameCam"),
              faildTxt=ref("#faildTxt"), countdownText=ref("#countdownText"), winNameTxt=ref("#winNameTxt"),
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
    ui_cam = Node("UICamera", comp("Camera", clearFlags="SolidColor", backgroundColor=rgb(36, 42, 56), depth=0),
                  comp("AudioListener"), tag="MainCamera", pos=[0, 2, -8], id="uiCam")
    game_cam = Node("InGameCamera", comp("Camera", fieldOfView=60, farClipPlane=600, depth=0),
                    comp("AudioListener"), comp("FollowCamera"), tag="MainCamera", active=False, pos=[0, 4, -8],
                    id="ingameCam")
    game_cam.id = "ingameCam"
    return [light, ui_cam, game_cam]


def intro():
    return group("Intro", comp("Intro", nextBtn=ref("#introNext")), id="introObj", active=True, children=[
        image("Backdrop", 0, 0, 1280, 720, rgb(24, 28, 38)),
        image("Road", 0, -250, 1280, 140, rgb(58, 60, 66)),
        image("LaneMark", 0, -250, 1280, 6, rgb(235, 235, 220)),
        text("Title", "COURIER", 0, 150, 900, 120, size=96, color=rgb(250, 190, 40)),
        text("Subtitle", "Deliver. Race. Survive.", 0, 60, 900, 50, size=32),
        primary_button("Next", "START", 0, -110, id="introNext"),
    ])


def lobby():
    return group("Lobby", id="lobbyObj", active=False, children=[
        image("Backdrop", 0, 0, 1280, 720, rgb(36, 42, 56)),
        text("Title", "Garage", 0, 310, 600, 60, size=44),
        text("Money", "", 500, 320, 260, 40, size=24, align="MiddleRight", id="lobbyMoney"),
    ])


def placeholder_screen(name, id, title):
    return group(name, id=id, active=False, children=[
        image("Backdrop", 0, 0, 1280, 720, rgb(36, 42, 56)),
        text("Title", title, 0, 310, 600, 60, size=44),
        text("OilTxt", "", -520, 320, 200, 40, align="MiddleLeft", id="mapOilTxt") if name == "StageMap" else
        text("Note", "", 0, 0, 10, 10, size=18),
    ])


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
    return Node("Play", id="playObj", active=False, children=[logic, Node("Cars"), hud])


def loading_screen():
    info = lambda name, label, color: group(name, active=False, children=[
        image("Picture", 0, 40, 520, 260, color), text("Caption", label, 0, -140, 800, 50, size=28)])
    return canvas("LoadingScreen", 10, active=False, id="loadingScreen", children=[
        Node("Panel", comp("loadingPanel", racingInfo=ref("#racingInfo"), defenceInfo=ref("#defenceInfo"),
                           normalInfo=ref("#normalInfo")), children=[
            image("Backdrop", 0, 0, 1280, 720, rgb(18, 20, 26)),
            _with_id(info("NormalInfo", "Deliver before the clock runs out", ACCENT_NORMAL), "normalInfo"),
            _with_id(info("RacingInfo", "Beat the rivals to the goal", ACCENT_RACING), "racingInfo"),
            _with_id(info("DefenceInfo", "Stop the zombies at the gate", ACCENT_DEFENCE), "defenceInfo"),
            text("Loading", "Loading...", 0, -260, 400, 40, size=24)])])


def _with_id(node, id):
    node.id = id
    return node


def oil_panel():
    return canvas("OilPanel", 20, active=False, id="oilPanel", children=[
        panel("Panel", 0, 0, 560, 320, children=[
            text("Heading", "Out of oil", 0, 90, 480, 50, size=32),
            text("Body", "Refill the tank to drive again.", 0, 30, 480, 40, size=24),
            primary_button("Refill", "REFILL", 0, -80, id="oilButton")])])


def screens():
    return canvas("UI", 0, children=[
        intro(), lobby(),
        placeholder_screen("Tuning", "tuningObj", "Tuning"),
        placeholder_screen("StageMap", "mapObj", "Stage map"),
        placeholder_screen("EndScreen", "endObj", "Area cleared"),
        group("Settings", active=False, children=[
            button("MusicSwitch", "Music", -130, 0, id="bgSoundSwitch",
                   on_click=[call("#sounder", "Sounder", "bgSoundOn")],
                   children=[image("Off", 0, 0, 200, 4, rgb(230, 60, 50), raycast=False)]),
            button("EffectSwitch", "Effects", 130, 0, id="efSoundSwitch",
                   on_click=[call("#sounder", "Sounder", "efSoundOn")],
                   children=[image("Off", 0, 0, 200, 4, rgb(230, 60, 50), raycast=False)])]),
    ])


def build():
    gm = game_manager()
    gm.id = "gameManager"
    services = Node("Services", comp("LoadingData"), comp("AvatarSceneLoad"), id="avatarSceneLoad", children=[
        sound_manager(), Node("Skiner", comp("Skiner"), id="skiner"), Node("Tuning", comp("Tuning"), id="tuning")])
    return [gm, services] + cameras_and_light() + [screens(), play(), loading_screen(), oil_panel()]
