"""The stage test panel: a developer tool that sets the current mode's area,
zone index and step. Its canvas stays switched off in the shipped scene; a
developer switches the "StageTest" root on to use it. The TEST button at the
bottom centre shows and hides the panel, which covers the screen behind it."""

from scenelib import (ACCENT_RACING, DARK_TEXT, Node, button, call, canvas, cap, comp, panel, rect, ref, rgb,
                      text)

TEST = "#stageTest"
ROWS = [  # (field name, caption key, handler, placeholder)
    ("Stage", "set_area", "onStage", "1"),
    ("Level", "set_zone", "onLevel", "0"),
    ("Step", "set_step", "onStep", "1"),
]


def input_field(name, y, placeholder):
    field = comp("InputField", characterLimit=6, textComponent=ref(f"#test_{name}Text"),
                 placeholder=ref(f"#test_{name}Placeholder"), normalColor=rgb(240, 240, 240))
    return Node("Input" + name, rect(-80, y, 160, 52), comp("Image", color=rgb(240, 240, 240)), field,
                id="test_input" + name, children=[
                    text("Text", "", 0, 0, 140, 44, size=24, color=DARK_TEXT, id=f"test_{name}Text"),
                    text("Placeholder", placeholder, 0, 0, 140, 44, size=24, color=rgb(150, 150, 155),
                         id=f"test_{name}Placeholder")])


def content():
    kids = [text("Heading", cap("stagetest", "heading"), 0, 120, 380, 44, size=32)]
    for i, (name, key, handler, placeholder) in enumerate(ROWS):
        y = 50 - 70 * i
        kids.append(input_field(name, y, placeholder))
        kids.append(button("Set" + name, cap("stagetest", key), 100, y, 170, 52, size=20,
                           on_click=[call(TEST, "stageTest", handler)]))
    return panel("SetTest", 0, 20, 420, 320, accent=ACCENT_RACING, active=False, id="test_setTest",
                 children=kids)


def stage_test():
    root = canvas("StageTest", 30, active=False, id="stageTest", children=[
        content(),
        button("Toggle", cap("stagetest", "toggle"), 0, -330, 120, 48, on_click=[call(TEST, "stageTest", "OnTest")]),
    ])
    root.components.append(comp("stageTest", inputStage=ref("#test_inputStage"), inputLevel=ref("#test_inputLevel"),
                                inputStep=ref("#test_inputStep"), SetTest=ref("#test_setTest")))
    return root
