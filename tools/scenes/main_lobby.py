"""The lobby screen (lobbyObj): mode tabs, car stand, car choice, purchase and start."""

import main_settings
from scenelib import (ACCENT_DEFENCE, ACCENT_NORMAL, ACCENT_RACING, BUTTON, DARK_TEXT, PANEL, PRIMARY, WHITE,
                      Node, button, call, canvas, comp, group, image, panel, primary_button, ref, rgb, text)


def lobby():
    return group("Lobby", comp("Skiner"), id="lobbyObj", active=False, children=[
        image("Backdrop", 0, 0, 1280, 720, rgb(36, 42, 56)),
        text("Title", "Garage", 0, 310, 600, 60, size=44),
        text("Money", "", 500, 320, 260, 40, size=24, align="MiddleRight", id="lobbyMoney"),
        main_settings.settings_panel(),
    ])
