"""The daily bonus panel: seven attendance days with their rewards, the claim
button, and the once-a-day ad bonus. The DailyBonusManager sits on the panel
itself, so it starts the first time the panel is shown (once per launch) and
derives the language again each time the panel is shown. The lobby's daily
bonus button opens it.
"""

from scenelib import (ACCENT_NORMAL, BUTTON, BUTTON_DISABLED, BUTTON_PRESSED, PANEL, PRIMARY, VEIL, Node, button,
                      call, cap, comp, group, image, primary_button, rect, ref, rgb, text, icon)

PANEL_ID = "#dailyBonusPanel"
DAILY_BONUSES = [50, 80, 100, 150, 200, 300, 500]  # money units per attendance day
AD_REWARD = 300  # money units for the daily ad
SLATE = rgb(50, 56, 70)
CLAIMED = rgb(120, 200, 90)
CAPTION = rgb(200, 205, 215)
CARD_W, CARD_H, CARD_Y = 112, 150, 40


def _card_x(day):
    return -366 + 122 * day


def day_card(day):
    """Day `day` (0-6): its highlight frame when it is claimable now, the card
    with its name and reward, and the claimed mark over it."""
    x = _card_x(day)
    return [
        image(f"Today{day}", x, CARD_Y, CARD_W + 12, CARD_H + 12, ACCENT_NORMAL, raycast=False, active=False,
              id=f"bonus_day{day}"),
        image(f"Day{day}", x, CARD_Y, CARD_W, CARD_H, SLATE, raycast=False, children=[
            text("Name", cap("daily_bonus", f"day{day + 1}"), 0, 46, CARD_W - 8, 34, size=20, color=CAPTION),
            icon("MoneyIcon", "money", 0, 2, 44),
            text("Reward", "", 0, -44, CARD_W - 8, 34, size=18, id=f"bonus_reward{day}"),
        ]),
        image(f"Claimed{day}", x, CARD_Y, CARD_W, CARD_H, rgb(20, 22, 30, 190), raycast=False, active=False,
              id=f"bonus_claimed{day}", children=[text("Mark", "✓", 0, 0, CARD_W, 80, size=64, color=CLAIMED)]),
    ]


def manager():
    return comp(
        "DailyBonusManager", bonusPanel=ref(PANEL_ID),
        daySlots=[ref(f"#bonus_day{d}") for d in range(7)],
        clearSlots=[ref(f"#bonus_claimed{d}") for d in range(7)],
        claimButton=ref("#bonus_claimButton"), closeButton=ref("#bonus_closeButton"),
        dailyBonuses=DAILY_BONUSES, rewardTexts=[ref(f"#bonus_reward{d}") for d in range(7)],
        adRewardButton=ref("#bonus_adButton"), rewardMoney=AD_REWARD, dailyAdTxt=ref("#bonus_adTxt"))


def ad_button():
    """The ad bonus button; its label is the offer, written by the manager (a tick
    when the bonus was already paid today)."""
    w, h = 300, 72
    btn = comp("Button", normalColor=BUTTON, pressedColor=BUTTON_PRESSED, disabledColor=BUTTON_DISABLED)
    return Node("AdButton", rect(200, -200, w, h), comp("Image", color=BUTTON), btn, id="bonus_adButton",
                children=[text("Label", "✓", 0, 0, w - 16, h - 8, size=24, id="bonus_adTxt")])


def bonus_panel():
    body = image("Body", 0, 0, 920, 560, PANEL, children=[
        image("Accent", 0, -2, 920, 4, ACCENT_NORMAL, anchor=(0.5, 1), raycast=False),
        text("Heading", cap("daily_bonus", "heading"), 0, 235, 600, 50, size=32),
        button("Close", "X", 426, 246, 44, 44, fill=SLATE, id="bonus_closeButton"),
        text("Attendance", cap("daily_bonus", "attendance"), 0, 175, 860, 34, size=20, color=CAPTION),
        *[node for day in range(7) for node in day_card(day)],
        primary_button("Claim", cap("daily_bonus", "claim"), 0, -92, id="bonus_claimButton"),
        image("Rule", 0, -145, 860, 2, rgb(70, 76, 92), raycast=False),
        text("AdBonus", cap("daily_bonus", "ad_bonus"), -190, -200, 460, 64, size=20, color=CAPTION),
        ad_button(),
    ])
    return group("DailyBonusPanel", manager(), active=False, id=PANEL_ID[1:], children=[
        image("Veil", 0, 0, 1280, 720, VEIL), body])


def bind_open_button(node):
    """Opens the daily bonus panel from the lobby's button."""
    btn = next(c for c in node.components if c["type"] == "Button")
    btn["interactable"] = True
    btn["onClick"] = [call(PANEL_ID, "DailyBonusManager", "OpenPanel")]
