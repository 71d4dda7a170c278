"""The main-scene side of the defence mode: the scene loader with its environment, the defence HUD (stage,
wave, difficulty, zombie count, wave countdown, lives), the defence popup with its buttons and the stage
reward, and the red damage flash over the screen. Hooked into main_play.py."""

import main_settings

from scenelib import (ACCENT_DEFENCE, DARK_TEXT, Node, button, call, canvas, cap, comp, group, image, panel,
                      primary_button, rect, ref, rgb, text)

HUD_BOX = rgb(30, 34, 44, 200)
LIFE = rgb(230, 60, 50)
LIVES = 3
SMALL = 18
# The popup has the size and place of the defence guide (main_play.guide_panels), which opens over the start
# popup on the first visit: the guide then covers it exactly, one panel and one accent bar.
POPUP_SIZE = (720, 420)
POPUP_BUTTON_Y = -140
REWARD_BUTTON = (0, -46, 260, 64)  # x, y, width, height


def scene_loader():
    """DefenceSceneLoad and the defence ground's look (applied when the "Defence" scene has loaded)."""
    loader = comp("DefenceSceneLoad",
                  currentZombieNumTxt=ref("#def_zombieNum"), waveTxt=ref("#def_wave"),
                  countdownTxt=ref("#def_countdown"), stageTxt=ref("#def_stage"), stepTxt=ref("#def_step"),
                  stagePopupTxt=ref("#def_popupStage"), rewardTxt=ref("#def_popupReward"),
                  popupTitleTxt=ref("#def_popupTitle"), totalMoneyTxt=ref("#hud_money"),
                  defencePopup=ref("#def_popup"), defenceLife=ref("#def_lives"),
                  nextBtn=ref("#def_nextBtn"), startBtn=ref("#def_startBtn"), continuBtn=ref("#def_continuBtn"),
                  replayBtn=ref("#def_replayBtn"), nextStepBtn=ref("#def_nextStepBtn"),
                  allClearBtn=ref("#def_allClearBtn"), lobbyBtn=ref("#def_lobbyBtn"), rewardBtn=ref("#def_rewardBtn"),
                  postProcessEffect=ref("#def_damageFlash"), Fx00=ref("#def_rewardFx"),
                  defenceEnviroment=ref("#defenceSceneLoad"))
    sky = main_settings.SKY[5]  # the late afternoon: long light over the plaza
    environment = comp("defenceEnviroment", ambientMode="Flat", ambientIntensity=0.95,
                       ambientColor=rgb(*sky[6]), skyboxMaterial=main_settings.sky_material(sky[0]),
                       fogColor=rgb(*sky[2]), fogDensity=0.01, lightIntensity=1.05, fogStartDistance=40,
                       fogEndDistance=240, directionalLightColors=rgb(*sky[5]), directionalLight=ref("#sun"))
    return Node("DefenceSceneLoad", loader, environment, id="defenceSceneLoad")


def hud_box():
    """Top left under the area lines: the raid, the wave and the difficulty."""
    return image("DefenceBox", 170, -200, 300, 110, HUD_BOX, anchor=(0, 1), raycast=False, children=[
        text("StageTxt", "", 0, 32, 284, 32, size=22, id="def_stage"),
        text("WaveLabel", cap("defence", "wave"), -70, 0, 140, 28, size=SMALL, align="MiddleLeft"),
        text("WaveTxt", "", 85, 0, 110, 28, size=SMALL, align="MiddleRight", id="def_wave"),
        text("StepTxt", "", 0, -32, 284, 28, size=SMALL, id="def_step"),
    ])


def lives_row():
    icons = [image(f"Life{i}", -36 + 36 * i, 0, 28, 28, LIFE, raycast=False) for i in range(LIVES)]
    return image("LivesBox", -230, -150, 240, 44, HUD_BOX, anchor=(1, 1), raycast=False, children=[
        text("LivesLabel", cap("defence", "lives"), -70, 0, 90, 36, size=SMALL, align="MiddleLeft"),
        Node("Lives", rect(40, 0, 120, 36), children=icons, id="def_lives")])


def reward_glow():
    """A warm frame round the reward button, with a spark at each corner."""
    w, h = REWARD_BUTTON[2], REWARD_BUTTON[3]
    glow, spark = rgb(250, 210, 80), rgb(255, 240, 170)
    pad, bar = 8, 5
    parts = [image("GlowTop", 0, h / 2 + pad, w + 2 * pad + bar, bar, glow, raycast=False),
             image("GlowBottom", 0, -h / 2 - pad, w + 2 * pad + bar, bar, glow, raycast=False),
             image("GlowLeft", -w / 2 - pad, 0, bar, h + 2 * pad + bar, glow, raycast=False),
             image("GlowRight", w / 2 + pad, 0, bar, h + 2 * pad + bar, glow, raycast=False)]
    for k, (sx, sy) in enumerate([(-1, 1), (1, 1), (-1, -1), (1, -1)]):
        parts.append(image(f"Spark{k}", sx * (w / 2 + pad), sy * (h / 2 + pad), 14, 14, spark, raycast=False))
    return parts


def popup():
    """The defence popup: its title, the raid line, the stage reward and the balance, the reward button and
    the buttons its callers show (at most two at a time: the all-clear's reset and lobby)."""
    reward_fx = Node("RewardFx", rect(0, 0, REWARD_BUTTON[2], REWARD_BUTTON[3]),
                     # The particle system keeps the effect's play state for the loader; it emits nothing,
                     # because particles are drawn by the play camera in the world, far from the button.
                     # The highlight itself is the glowing frame round the button below.
                     comp("ParticleSystem", duration=1.0, loop=True, playOnAwake=False,
                          startColor=rgb(250, 210, 80), startLifetime=0.8, startSpeed=0, startSize=10,
                          emissionRate=0, maxParticles=0),
                     active=False, id="def_rewardFx", children=reward_glow())
    buttons = [
        primary_button("StartBtn", cap("common", "start"), 0, POPUP_BUTTON_Y, active=False, id="def_startBtn"),
        primary_button("NextBtn", cap("defence", "next"), 0, POPUP_BUTTON_Y, active=False, id="def_nextBtn"),
        primary_button("ContinuBtn", cap("defence", "continue"), 0, POPUP_BUTTON_Y, active=False,
                       id="def_continuBtn"),
        primary_button("ReplayBtn", cap("defence", "replay"), 0, POPUP_BUTTON_Y, active=False, id="def_replayBtn"),
        primary_button("NextStepBtn", cap("defence", "nextStep"), 0, POPUP_BUTTON_Y, active=False,
                       id="def_nextStepBtn"),
        primary_button("AllClearBtn", cap("defence", "reset"), -130, POPUP_BUTTON_Y, active=False,
                       id="def_allClearBtn"),
        # The all-clear popup's way out: it closes that popup with both its buttons before it returns to
        # the lobby (the popup's reset on the next visit leaves this button alone).
        button("LobbyBtn", cap("common", "lobby"), 170, POPUP_BUTTON_Y, active=False, id="def_lobbyBtn",
               on_click=[call("#def_allClearBtn", "GameObject", "SetActive", False),
                         call("#def_lobbyBtn", "GameObject", "SetActive", False),
                         call("#def_popup", "GameObject", "SetActive", False),
                         call("#gameManager", "GameManager", "lobbyScene")]),
    ]
    return panel("DefencePopup", 0, 0, *POPUP_SIZE, accent=ACCENT_DEFENCE, active=False, id="def_popup", children=[
        text("Title", "", 0, 164, 640, 56, size=44, id="def_popupTitle"),
        text("StageLine", "", 0, 114, 640, 40, size=28, id="def_popupStage"),
        text("RewardLabel", cap("defence", "reward"), -150, 68, 300, 40, align="MiddleLeft"),
        text("RewardTxt", "", 150, 68, 300, 40, align="MiddleRight", color=rgb(250, 190, 40), id="def_popupReward"),
        text("BalanceTxt", "", 0, 26, 640, 40, id="def_popupBalance"),
        button("RewardBtn", cap("defence", "collect"), *REWARD_BUTTON, id="def_rewardBtn", children=[reward_fx]),
    ] + buttons)


def defence_ui():
    """The defence HUD block (PlaySceneCode shows it in defence mode only) with the popup on top of it."""
    return group("DefenceUI", active=False, id="hud_defenceUI", children=[
        hud_box(),
        # The countdown's dark backing is drawn with its text, so no empty box stands there while
        # the first wave comes (nothing is written before the first countdown).
        Node("CountdownBox", rect(0, -130, 560, 44, (0.5, 1)), children=[
            Node("Countdown", rect(0, 0, 560, 44),
                 comp("Text", text="", fontSize=22, color=rgb(250, 190, 40), alignment="MiddleCenter",
                      raycastTarget=False, backdrop=HUD_BOX), id="def_countdown")]),
        # Two lines' room: "Une horde de zombies approche!" and the like wrap.
        image("ZombieBox", -230, -96, 240, 64, HUD_BOX, anchor=(1, 1), raycast=False, children=[
            text("ZombieNumTxt", "", 0, 0, 228, 60, size=20, id="def_zombieNum")]),
        lives_row(),
        popup(),
    ])


def damage_flash():
    """A full-screen red overlay over play; the flash routine fades it from half opacity."""
    overlay = Node("Overlay", comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
                                   anchoredPosition=[0, 0], sizeDelta=[0, 0]),
                   comp("Image", color=[1, 0, 0, 0], raycastTarget=False), id="def_overlay")
    flash = canvas("DamageFlash", 4, children=[overlay])
    flash.components.append(comp("PostProcessEffect", damageOverlay=ref("#def_overlay"), fadeDuration=0.5))
    flash.id = "def_damageFlash"
    return flash
