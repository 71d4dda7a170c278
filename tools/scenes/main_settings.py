"""Settings: the settings panel (sound switches, graphics, quality, controls, language)."""

from scenelib import (ACCENT_DEFENCE, ACCENT_NORMAL, ACCENT_RACING, BUTTON, DARK_TEXT, PANEL, PRIMARY, WHITE,
                      Node, button, call, canvas, comp, group, image, panel, primary_button, ref, rgb, text)


def services():
    """Setting managers that live on the Services object."""
    return []


def settings_panel():
    """The settings panel of the lobby."""
    return (
        group("Settings", active=False, children=[
            button("MusicSwitch", "Music", -130, 0, id="bgSoundSwitch",
                   on_click=[call("#sounder", "Sounder", "bgSoundOn")],
                   children=[image("Off", 0, 0, 200, 4, rgb(230, 60, 50), raycast=False)]),
            button("EffectSwitch", "Effects", 130, 0, id="efSoundSwitch",
                   on_click=[call("#sounder", "Sounder", "efSoundOn")],
                   children=[image("Off", 0, 0, 200, 4, rgb(230, 60, 50), raycast=False)])]))
