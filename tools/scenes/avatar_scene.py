"""The "Avatar" scene: the hired-driver screen, loaded on top of the main scene.

Layout on the 1280 x 720 canvas: the back button and the title top left, the
balance top right; the 28 driver buttons (portraits) as a grid of 7 x 4 on the
left with the alert card under it; the selected driver's card on the right
(portrait, name, price, bonus, buffs, story, free-step note, and the hire,
assign and profile buttons). The portrait viewer covers the screen when open:
its children are the 28 large portraits, then the name card and the close
button (the two the screen never switches).
"""

import drivers_data
from scenelib import (ACCENT_DEFENCE, ACCENT_NORMAL, BUTTON_DISABLED, DARK_TEXT, PANEL, PRIMARY, VEIL, WHITE, Node,
                      button, call, canvas, cap, comp, image, rect, ref, rgb, text, icon)

ROOT = "#avatarScreen"
UNSELECTED = rgb(0x22, 0x3F, 0x87)   # the screen marks the other drivers in this colour
SELECTED = rgb(255, 235, 4)
SLATE = rgb(50, 56, 70)
SOFT = rgb(200, 205, 215)
COLS = 7


def portrait_sprite(i):
    return f"ui/drivers/driver{i:02d}.png"


def portrait(name, i, x, y, size, active=True):
    return Node(name, rect(x, y, size, size), comp("Image", sprite=portrait_sprite(i), raycastTarget=False),
                active=active)


def driver_button(i):
    x, y = -590 + 86 * (i % COLS), 190 - 86 * (i // COLS)
    btn = comp("Button", normalColor=WHITE, pressedColor=rgb(200, 200, 200), disabledColor=BUTTON_DISABLED,
               onClick=[])
    return Node(f"Driver{i}", rect(x, y, 80, 80), comp("Image", color=SELECTED if i == 0 else UNSELECTED), btn,
                id=f"avatar_button{i}", children=[portrait("Portrait", i, 0, 0, 68)])


def info_card():
    view = Node("AvatarView", rect(-185, 150, 170, 170), id="avatar_avatarView",
                children=[portrait(f"Driver{i}", i, 0, 0, 170, active=i == 0) for i in range(drivers_data.COUNT)])
    kids = [
        image("Accent", 0, -2, 600, 4, ACCENT_NORMAL, anchor=(0.5, 1), raycast=False),
        image("PortraitFrame", -185, 150, 180, 180, SLATE, raycast=False),
        view,
        text("NameTxt", "", 110, 205, 350, 48, size=32, align="MiddleLeft", id="avatar_nameTxt"),
        text("PriceTxt", "", 110, 158, 350, 40, size=26, color=ACCENT_NORMAL, align="MiddleLeft",
             id="avatar_priceTxt"),
        text("BonusLabel", cap("avatar", "bonus"), 110, 118, 350, 30, size=18, color=SOFT, align="MiddleLeft"),
        text("SkillTxt", "", 110, 86, 350, 34, size=24, color=ACCENT_DEFENCE, align="MiddleLeft",
             id="avatar_skillTxt"),
        text("BuffTxt", "", 0, 20, 560, 60, size=20, color=rgb(120, 210, 240), id="avatar_buffTxt"),
        text("StoryTxt", "", 0, -60, 560, 86, size=22, id="avatar_storyTxt"),
        text("FreeTxt", "", 0, -128, 560, 36, size=18, color=SOFT, id="avatar_freeTxt"),
        button("BuyButton", cap("avatar", "hire"), -190, -200, 180, 64, fill=PRIMARY, label_color=DARK_TEXT,
               id="avatar_buyButton"),
        button("SaveButton", cap("avatar", "assign"), 0, -200, 180, 64, id="avatar_saveButton"),
        button("ViewButton", cap("avatar", "profile"), 190, -200, 180, 64, fill=SLATE, id="avatar_viewBtn"),
    ]
    return image("InfoCard", 330, 10, 600, 520, PANEL, raycast=False, children=kids)


def alert_card():
    return image("AlertPanel", -332, -210, 600, 90, PANEL, raycast=False, active=False, id="avatar_alertPanel",
                 children=[image("Accent", 0, -2, 600, 4, PRIMARY, anchor=(0.5, 1), raycast=False),
                           text("MessageTxt", "", 0, -4, 570, 76, size=22, id="avatar_messageTxt")])


def portrait_viewer():
    portraits = [portrait(f"Driver{i}", i, -190, 10, 340, active=i == 0) for i in range(drivers_data.COUNT)]
    card = image("Card", 240, 10, 440, 340, rgb(30, 34, 44), raycast=False, children=[
        image("Accent", 0, -2, 440, 4, ACCENT_NORMAL, anchor=(0.5, 1), raycast=False),
        text("NameTxt2", "", 0, 110, 400, 50, size=32, id="avatar_nameTxt2"),
        text("MentTxt", "", 0, -20, 400, 180, size=26, color=SOFT, id="avatar_mentTxt")])
    close = button("CloseButton", cap("common", "close"), 0, -270, 220, 64, id="avatar_closeBtn")
    return Node("ImgViewer", rect(0, 0, 1280, 720), comp("Image", color=VEIL), active=False, id="avatar_imgViewer",
                children=portraits + [card, close])


def avatar_component():
    texts = {f"AvatarData{lang.capitalize()}": f"texts/avatars/avatar_{lang}.csv" for lang in drivers_data.LANGS}
    fields = ("buffSpeed", "buffBoost", "buffEngine", "buffBrake", "buffSteering")
    buffs = [dict(zip(fields, drivers_data.buffs(i))) for i in range(drivers_data.COUNT)]
    refs = {f: ref(f"#avatar_{f}") for f in (
        "avatarView", "imgViewer", "alertPanel", "nameTxt", "nameTxt2", "storyTxt", "skillTxt", "buffTxt",
        "priceTxt", "totalMoneyTxt", "freeTxt", "mentTxt", "buyButton", "saveButton", "closeBtn", "viewBtn",
        "messageTxt")}
    return comp("Avatar", avatarButtons=[ref(f"#avatar_button{i}") for i in range(drivers_data.COUNT)],
                buffs=buffs, **refs, **texts)


def build():
    screen = canvas("AvatarCanvas", 5, id="avatarScreen", children=[
        image("Backdrop", 0, 0, 1280, 720, rgb(36, 42, 56)),
        button("Back", cap("common", "back"), -540, 318, 180, 56, fill=SLATE,
               on_click=[call(ROOT, "Avatar", "back")]),
        text("Title", cap("avatar", "title"), -250, 318, 360, 60, size=44, align="MiddleLeft"),
        image("Balance", 450, 318, 340, 50, rgb(30, 34, 44, 200), raycast=False, children=[
            icon("MoneyIcon", "money", -138, 0, 40),
            text("TotalMoney", "", 16, 0, 284, 40, size=22, align="MiddleRight", id="avatar_totalMoneyTxt")]),
        text("Pick", cap("avatar", "pick"), -332, 258, 600, 36, size=20, color=SOFT, align="MiddleLeft"),
        Node("Drivers", rect(0, 0, 1280, 720), children=[driver_button(i) for i in range(drivers_data.COUNT)]),
        alert_card(),
        info_card(),
        portrait_viewer(),
    ])
    screen.components.append(avatar_component())
    return [screen]
