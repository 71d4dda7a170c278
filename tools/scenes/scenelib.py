"""Small helpers for writing scene files: objects, components, references and
UI widgets laid out on the 1280 x 720 canvas. Used by make_scenes.py."""

import json
import os

WHITE = [1, 1, 1, 1]
DARK_TEXT = [30 / 255, 30 / 255, 35 / 255, 1]


def rgb(r, g, b, a=255):
    return [round(r / 255, 4), round(g / 255, 4), round(b / 255, 4), round(a / 255, 4)]


# Palette of the look-and-feel guide.
PANEL = rgb(30, 34, 44, 235)
VEIL = rgb(10, 12, 16, 170)
BUTTON = rgb(60, 130, 230)
BUTTON_PRESSED = rgb(40, 100, 190)
BUTTON_DISABLED = rgb(110, 115, 125)
PRIMARY = rgb(250, 170, 40)
ACCENT_NORMAL = rgb(250, 190, 40)
ACCENT_RACING = rgb(230, 60, 50)
ACCENT_DEFENCE = rgb(120, 200, 90)


def ref(target):
    """Reference to an object or component: "#id" or a path from the scene root."""
    return {"ref": target}


def call(target, component, method, arg=None):
    c = {"target": target, "component": component, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def comp(type_name, **fields):
    c = {"type": type_name}
    c.update({k: v for k, v in fields.items() if v is not None})
    return c


def placed(o, id=None, tag=None, layer=None, active=True, pos=None, euler=None, scale=None):
    """Adds to an object entry (or a template instance) its id, tag, layer, active flag and transform,
    each only when it differs from the loader's default."""
    if id:
        o["id"] = id
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if not active:
        o["active"] = False
    t = {}
    if pos is not None:
        t["position"] = list(pos)
    if euler is not None:
        t["euler"] = list(euler)
    if scale is not None:
        t["scale"] = list(scale)
    if t:
        o["transform"] = t
    return o


class Node:
    def __init__(self, name, *components, children=(), active=True, tag=None, layer=None, pos=None,
                 euler=None, scale=None, id=None):
        self.name = name
        self.components = list(components)
        self.children = list(children)
        self.active = active
        self.tag = tag
        self.layer = layer
        self.pos, self.euler, self.scale = pos, euler, scale
        self.id = id

    def add(self, *children):
        self.children.extend(children)
        return self

    def to_json(self):
        o = placed({"name": self.name}, id=self.id, tag=self.tag, layer=self.layer, active=self.active,
                   pos=self.pos, euler=self.euler, scale=self.scale)
        if self.components:
            o["components"] = self.components
        if self.children:
            o["children"] = [c.to_json() for c in self.children]
        return o


def rect(x=0, y=0, w=100, h=100, anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    """A rectangle placed relative to an anchor point of its parent."""
    return comp("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor), pivot=list(pivot),
                anchoredPosition=[x, y], sizeDelta=[w, h])


def stretch():
    """A rectangle that fills its parent."""
    return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
                anchoredPosition=[0, 0], sizeDelta=[0, 0])


def group(name, *components, children=(), active=True, id=None):
    """A full-size UI container."""
    return Node(name, stretch(), *components, children=children, active=active, id=id)


def image(name, x, y, w, h, color, *components, anchor=(0.5, 0.5), children=(), active=True, id=None,
          raycast=True):
    return Node(name, rect(x, y, w, h, anchor), comp("Image", color=color, raycastTarget=raycast), *components,
                children=children, active=active, id=id)


def icon(name, picture, x, y, size, anchor=(0.5, 0.5), active=True, id=None):
    """One of the icons drawn by tools/make_icons.py (assets/ui/icons/<picture>.png)."""
    return Node(name, rect(x, y, size, size, anchor),
                comp("Image", color=WHITE, sprite=f"ui/icons/{picture}.png", raycastTarget=False),
                active=active, id=id)


LANGUAGES = ("en", "ko", "ja", "ru", "zh", "de", "fr")
CAPTION_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "texts", "captions")
_caption_tables = {}


class cap:
    """A caption from one of the seven-language tables in assets/texts/captions/<table>.json.
    Pass it wherever a text or a button label takes a string: the object gets a Caption that
    fills its Text in the current language each time it is shown."""

    def __init__(self, table, key):
        entries = _caption_tables.get(table)
        if entries is None:
            with open(os.path.join(CAPTION_DIR, table + ".json"), encoding="utf-8") as f:
                entries = _caption_tables[table] = json.load(f)
        if key not in entries:
            raise KeyError(f"caption table '{table}' has no entry '{key}'")
        missing = [lang for lang in LANGUAGES if not entries[key].get(lang)]
        if missing:
            raise KeyError(f"caption '{table}/{key}' lacks {', '.join(missing)}")
        self.table, self.key = table, key
        self.en = entries[key]["en"]

    def component(self):
        return comp("Caption", table=f"texts/captions/{self.table}.json", key=self.key)


def text(name, value, x, y, w, h, size=24, color=WHITE, align="MiddleCenter", anchor=(0.5, 0.5),
         active=True, id=None):
    components = [rect(x, y, w, h, anchor),
                  comp("Text", text=value.en if isinstance(value, cap) else value, fontSize=size, color=color,
                       alignment=align, raycastTarget=False)]
    if isinstance(value, cap):
        components.append(value.component())
    return Node(name, *components, active=active, id=id)


def button(name, label, x, y, w=220, h=64, on_click=None, fill=BUTTON, label_color=WHITE, size=24,
           anchor=(0.5, 0.5), children=(), active=True, id=None, label_id=None):
    pressed = BUTTON_PRESSED if fill == BUTTON else [round(c * 0.8, 4) for c in fill[:3]] + [1]
    btn = comp("Button", normalColor=fill, pressedColor=pressed, disabledColor=BUTTON_DISABLED,
               onClick=on_click or [])
    kids = [text("Label", label, 0, 0, w - 16, h - 8, size=size, color=label_color, id=label_id)]
    kids.extend(children)
    return Node(name, rect(x, y, w, h, anchor), comp("Image", color=fill), btn, children=kids, active=active,
                id=id)


def primary_button(name, label, x, y, on_click=None, anchor=(0.5, 0.5), **kw):
    return button(name, label, x, y, 300, 80, on_click, fill=PRIMARY, label_color=DARK_TEXT, size=28,
                  anchor=anchor, **kw)


def panel(name, x, y, w, h, accent=ACCENT_NORMAL, children=(), active=True, id=None, modal=True):
    """A dark panel with an accent bar on top; modal panels cover the screen with a veil first."""
    body = image("Body", x, y, w, h, PANEL, children=[
        image("Accent", 0, -2, w, 4, accent, anchor=(0.5, 1), raycast=False)] + list(children))
    kids = [image("Veil", 0, 0, 1280, 720, VEIL)] if modal else []
    kids.append(body)
    return group(name, children=kids, active=active, id=id)


def canvas(name, order, children=(), active=True, id=None):
    return Node(name, comp("Canvas", referenceResolution=[1280, 720], sortingOrder=order), children=children,
                active=active, id=id)


def write_scene(path, roots):
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"objects": [r.to_json() for r in roots]}, f, ensure_ascii=False, indent=1)
        f.write("\n")
