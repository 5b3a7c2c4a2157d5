#!/usr/bin/env python3
"""Writes the level editor's content: its pictures, border pieces, placeable templates, the
palette's marked-object records and the editor scene. Run from the project root after changing
the layout; the files it writes are committed."""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content")


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def picture(rel, art, **extra):
    write("assets/" + rel + ".json", {"format": 1, "type": "picture", "art": art, "size": 64, **extra})


# ---- pictures ---------------------------------------------------------------------------------

PATTERNS = ["Panel", "Bricks", "Checker", "Stripes", "Rivets"]
for p in PATTERNS:
    picture("editor/block-" + p.lower(), "EditorBlock", pattern=p, palette="Neutral")

BORDERS = {"one": "t", "two": "tl", "three": "tlr", "four": "tlrb", "parallel": "tb"}
for name, sides in BORDERS.items():
    picture("editor/border-" + name, "BlockBorder", sides=sides)

PORTALS = ["Run", "Fly", "Spider", "Rotator"]
for kind in PORTALS:
    picture("editor/portal-" + kind.lower(), "Portal", kind=kind)

# ---- templates --------------------------------------------------------------------------------

for name in BORDERS:
    write("templates/editor/border-" + name + ".json", {"format": 1, "root": {
        "id": 1, "name": "border",
        "components": [{"type": "SpriteDisplay", "fields": {
            "sprite": "editor/border-" + name, "sortingLayer": "Objects", "sortingOrder": 2}}]}})

COLOURS = [
    ("cyan", "#3fd8ff"), ("violet", "#7c5cff"), ("pink", "#ff4fa3"), ("orange", "#ff9a3c"),
    ("lime", "#9cff57"), ("gold", "#ffd23f"), ("teal", "#2ee6b8"), ("slate", "#8a93c8"),
]

block_templates = []
for pattern in PATTERNS:
    for colour, hexa in COLOURS:
        rel = "editor/blocks/%s-%s" % (pattern.lower(), colour)
        block_templates.append(rel)
        write("templates/" + rel + ".json", {"format": 1, "root": {
            "id": 1, "name": "block", "tag": "Ground", "layer": 2,
            "components": [
                {"type": "SpriteDisplay", "fields": {
                    "sprite": "editor/block-" + pattern.lower(), "color": hexa, "sortingLayer": "Objects"}},
                {"type": "BoxCollider", "fields": {"size": [1, 1]}},
                {"type": "Block", "fields": {
                    "oneBorder": "editor/border-one", "twoBorder": "editor/border-two",
                    "threeBorder": "editor/border-three", "fourBorder": "editor/border-four",
                    "twoParallel": "editor/border-parallel"}}]}})

# Hazards, pads, orbs and portals: plain editable objects with the level's own pictures.
PIECES = [
    ("spike", "level/spike", "DeadZone", 3, [0.3, 0.55], [0, -0.2], True, True),
    ("half-spike", "level/half-spike", "DeadZone", 3, [0.3, 0.25], [0, -0.25], True, True),
    ("jump-pad", "level/jump-pad", "Jumper", 0, [1, 0.3], [0, -0.35], True, False),
    ("gravity-pad-up", "level/gravity-pad-up", "GravityJumperUP", 0, [1, 0.3], [0, -0.35], True, False),
    ("gravity-pad-down", "level/gravity-pad-down", "GravityJumperDOWN", 0, [1, 0.3], [0, -0.35], True, False),
    ("jump-orb", "level/jump-orb", "JumpBoost", 0, [1, 1], [0, 0], True, False),
    ("gravity-orb", "level/gravity-orb", "GravitySwitcher", 0, [1, 1], [0, 0], True, False),
    ("direction-orb", "level/direction-orb", "MoveSwitcher", 0, [1, 1], [0, 0], True, False),
]
for kind in PORTALS:
    tag = {"Run": "ToRun", "Fly": "ToAirCraft", "Spider": "ToSpider", "Rotator": "ToRotator"}[kind]
    PIECES.append(("portal-" + kind.lower(), "editor/portal-" + kind.lower(), tag, 0, [1, 3], [0, 0], True, False))

piece_templates = []
for name, sprite, tag, layer, size, offset, trigger, spike in PIECES:
    rel = "editor/pieces/" + name
    piece_templates.append(rel)
    components = [
        {"type": "SpriteDisplay", "fields": {"sprite": sprite, "sortingLayer": "Objects"}},
        {"type": "BoxCollider", "fields": {"isTrigger": trigger, "size": size, "offset": offset}},
        {"type": "EditableObject"},
    ]
    if spike:
        components.append({"type": "Spike"})
    write("templates/" + rel + ".json", {"format": 1, "root": {
        "id": 1, "name": name, "tag": tag, "layer": layer, "components": components}})

# ---- palette records --------------------------------------------------------------------------

for i, rel in enumerate(block_templates):
    write("assets/Marked Game Objects/Blocks/%02d %s.json" % (i, rel.split("/")[-1]),
          {"format": 1, "type": "marked-object", "id": i, "gameObject": rel, "tab": "Blocks"})
for i, rel in enumerate(piece_templates):
    write("assets/Marked Game Objects/Pieces/%02d %s.json" % (i, rel.split("/")[-1]),
          {"format": 1, "type": "marked-object", "id": len(block_templates) + i, "gameObject": rel,
           "tab": "Spikes"})

write("templates/editor/icon.json", {"format": 1, "root": {
    "id": 1, "name": "Icon",
    "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [96, 96]}},
        {"type": "Image", "fields": {"color": "#808080", "type": "Sliced",
                                     "border": {"left": 16, "bottom": 16, "right": 16, "top": 16}}},
        {"type": "DrawnPicture", "fields": {"picture": "panel", "radius": 14, "rim": 3}},
        {"type": "Button", "fields": {"targetGraphic": {"object": 1, "component": "Image"}}},
        {"type": "IconeObject", "fields": {"button": {"object": 1, "component": "Image"},
                                           "image": {"object": 2, "component": "Image"}}}],
    "children": [{"id": 2, "name": "Picture", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-22, -22]}},
        {"type": "Image", "fields": {"raycastTarget": False, "preserveAspect": True}}]}]}})

# ---- the editor scene -------------------------------------------------------------------------

BUTTON_COLORS = {"normalColor": [1, 1, 1, 1], "highlightedColor": [1.08, 1.08, 1.08, 1],
                 "pressedColor": [0.8, 0.8, 0.85, 1], "disabledColor": [0.6, 0.6, 0.6, 0.5],
                 "colorMultiplier": 1}
CONTROLLER = 1
SESSION = 1
next_id = [100]
translations = []


def new_id():
    next_id[0] += 1
    return next_id[0]


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5), stretch=False, inset=(0, 0)):
    if stretch:
        return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                     "anchoredPosition": [0, 0], "sizeDelta": list(inset),
                                                     "pivot": [0.5, 0.5]}}
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor), "anchorMax": list(anchor),
                                                 "anchoredPosition": list(pos), "sizeDelta": list(size),
                                                 "pivot": list(pivot)}}


def panel_image(colour, radius=24, rim=3, raycast=True):
    b = max(12, radius)
    return [{"type": "Image", "fields": {"color": colour, "raycastTarget": raycast, "type": "Sliced",
                                         "border": {"left": b, "bottom": b, "right": b, "top": b}}},
            {"type": "DrawnPicture", "fields": {"picture": "panel", "radius": radius, "rim": rim}}]


def label(text, size=(200, 50), anchor=(0.5, 0.5), pos=(0, 0), font=34, align="MiddleCenter", bold=False,
          colour="#ffffff", tr=None, stretch=False, name="Label"):
    oid = new_id()
    if tr:
        translations.append({"text": {"object": oid, "component": "TextLabel"}, "rus": tr[0], "en": text,
                             "de": tr[1]})
    return {"id": oid, "name": name, "components": [
        rect(anchor, pos, size, stretch=stretch),
        {"type": "TextLabel", "fields": {"color": colour, "text": text, "fontSize": font, "alignment": align,
                                         "wrapping": False, "bold": bold}}]}


def call(operation, argument=None, target=CONTROLLER, component="LevelRedactor_UI_Controller", dynamic=False):
    b = {"target": {"object": target, "component": component}, "operation": operation}
    if argument is not None:
        b["argument"] = argument
    if dynamic:
        b["dynamic"] = True
    return b


def button(name, text, anchor, pos, size, calls, colour="#7c5cff", tr=None, font=34):
    oid = new_id()
    return {"id": oid, "name": name, "components": [
        rect(anchor, pos, size),
        {"type": "Image", "fields": {"color": colour, "raycastTarget": True, "type": "Sliced",
                                     "border": {"left": 24, "bottom": 30, "right": 24, "top": 24}}},
        {"type": "DrawnPicture", "fields": {"picture": "button", "radius": 22, "lip": 6}},
        {"type": "Button", "fields": {"colors": BUTTON_COLORS, "targetGraphic": {"object": oid, "component": "Image"},
                                      "onClick": calls}}],
        "children": [label(text, stretch=True, font=font, bold=True, tr=tr, inset=None) if False else
                     {**label(text, font=font, bold=True, tr=tr), "components": [
                         rect(stretch=True, inset=(0, -6)),
                         {"type": "TextLabel", "fields": {"color": "#ffffff", "text": text, "fontSize": font,
                                                          "alignment": "MiddleCenter", "wrapping": False,
                                                          "bold": True}}]}]}


def with_marker(b):
    """A bar under the button's label: the tab and page lists colour it (white: shown)."""
    marker = {"id": new_id(), "name": "Marker", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0.2, 0], "anchorMax": [0.8, 0], "anchoredPosition": [0, 14],
                                             "sizeDelta": [0, 8], "pivot": [0.5, 0.5]}},
        {"type": "Image", "fields": {"color": "#808080", "raycastTarget": False}}]}
    b["children"].append(marker)
    return b


def text_field(name, anchor, pos, size, end_edit, changed=None):
    oid, text_id, ph_id = new_id(), new_id(), new_id()
    fields = {"colors": BUTTON_COLORS, "targetGraphic": {"object": oid, "component": "Image"},
              "textComponent": {"object": text_id, "component": "TextLabel"},
              "placeholder": {"object": ph_id, "component": "TextLabel"},
              "contentType": "DecimalNumber", "characterLimit": 10, "caretColor": [1, 1, 1, 1],
              "onEndEdit": end_edit}
    if changed:
        fields["onValueChanged"] = changed
    return {"id": oid, "name": name, "components": [rect(anchor, pos, size), *panel_image("#252a63", 14, 2),
                                                  {"type": "TextField", "fields": fields}],
            "children": [
                {"id": text_id, "name": "Text", "components": [
                    rect(stretch=True, inset=(-24, 0)),
                    {"type": "TextLabel", "fields": {"color": "#ffffff", "text": "", "fontSize": 32,
                                                     "alignment": "MiddleLeft", "wrapping": False}}]},
                {"id": ph_id, "name": "Placeholder", "components": [
                    rect(stretch=True, inset=(-24, 0)),
                    {"type": "TextLabel", "fields": {"color": "#ffffff55", "text": "0", "fontSize": 32,
                                                     "alignment": "MiddleLeft", "wrapping": False}}]}]}


def slider(name, anchor, pos, size, channel_op, fill_colour):
    oid, fill, handle = new_id(), new_id(), new_id()
    return {"id": oid, "name": name, "components": [
        rect(anchor, pos, size),
        {"type": "Slider", "fields": {
            "colors": BUTTON_COLORS, "targetGraphic": {"object": handle, "component": "Image"},
            "fillRect": {"object": fill, "component": "RectTransform"},
            "handleRect": {"object": handle, "component": "RectTransform"},
            "minValue": 0, "maxValue": 255, "wholeNumbers": True, "value": 255,
            "onValueChanged": [call(channel_op)],
            "onPointerDown": [call("StartSetColor")], "onPointerUp": [call("EndSetColor")]}}],
        "children": [
            {"id": new_id(), "name": "Background", "components": [rect(stretch=True), *panel_image("#252a63", 14, 0)]},
            {"id": new_id(), "name": "Fill Area", "components": [rect(stretch=True)], "children": [
                {"id": fill, "name": "Fill", "components": [
                    {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                         "anchoredPosition": [0, 0], "sizeDelta": [0, 0],
                                                         "pivot": [0.5, 0.5]}},
                    *panel_image(fill_colour, 14, 0, raycast=False)]}]},
            {"id": new_id(), "name": "Handle Slide Area", "components": [rect(stretch=True, inset=(-34, 0))],
             "children": [{"id": handle, "name": "Handle", "components": [
                 {"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 1],
                                                      "anchoredPosition": [0, 0], "sizeDelta": [52, 22],
                                                      "pivot": [0.5, 0.5]}},
                 {"type": "Image", "fields": {"color": "#ffffff", "raycastTarget": True}},
                 {"type": "DrawnPicture", "fields": {"picture": "knob", "size": 72}}]}]}]}


def toggle(name, anchor, pos, dir_value):
    oid, box, check = new_id(), new_id(), new_id()
    return {"id": oid, "name": name, "components": [
        rect(anchor, pos, (80, 80)),
        {"type": "Toggle", "fields": {"colors": BUTTON_COLORS, "isOn": False,
                                      "targetGraphic": {"object": box, "component": "Image"},
                                      "graphic": {"object": check, "component": "Image"},
                                      "onValueChanged": [call("SetBorder", dir_value)]}}],
        "children": [
            {"id": box, "name": "Box", "components": [rect(stretch=True), *panel_image("#2f3577", 24, 3)]},
            {"id": check, "name": "Check", "components": [
                rect(stretch=True, inset=(-20, -20)),
                {"type": "Image", "fields": {"color": "#3fd8ff", "raycastTarget": False}},
                {"type": "DrawnPicture", "fields": {"picture": "check", "size": 96}}]}]}


def group(name, anchor, pos, size, children, images=None, active=True, oid=None, pivot=(0.5, 0.5)):
    o = {"id": oid or new_id(), "name": name, "components": [rect(anchor, pos, size, pivot=pivot), *(images or [])],
         "children": children}
    if not active:
        o["active"] = False
    return o


ids = {}

# Top bar.
top = group("Top bar", (0.5, 1), (0, -60), (1920, 120), [
    button("Back", "Menu", (0, 0.5), (120, 0), (200, 90), [call("Menu", target=SESSION, component="EditorSession")],
           tr=("Меню", "Menü")),
    label("Level editor", (420, 80), (0, 0.5), (440, 0), 40, bold=True, tr=("Редактор уровней", "Level-Editor")),
    button("Undo", "↶", (1, 0.5), (-1240, 0), (110, 90), [call("Undo")], colour="#3f4aa8", font=52),
    button("Redo", "↷", (1, 0.5), (-1115, 0), (110, 90), [call("Redo")], colour="#3f4aa8", font=52),
    button("Save", "Save", (1, 0.5), (-960, 0), (180, 90), [call("Save", target=SESSION, component="EditorSession")],
           colour="#2e9c7a", tr=("Сохранить", "Speichern"), font=30),
    button("Load", "Load", (1, 0.5), (-770, 0), (180, 90), [call("Load", target=SESSION, component="EditorSession")],
           colour="#2e9c7a", tr=("Загрузить", "Laden"), font=30),
    button("Export", "Export", (1, 0.5), (-580, 0), (180, 90),
           [call("Export", target=SESSION, component="EditorSession")], colour="#2e9c7a",
           tr=("Экспорт", "Export"), font=30),
    button("Play", "Play", (1, 0.5), (-370, 0), (220, 90),
           [call("PlayFromCamera", target=SESSION, component="EditorSession")], colour="#ff4fa3",
           tr=("Играть", "Spielen"), font=34),
    label("", (420, 50), (1, 0.5), (-130, 0), 26, align="MiddleRight", colour="#9fb4ff", name="Status"),
], images=panel_image("#121844e6", 12, 0))
status_id = top["children"][-1]["id"]

# Palette: tabs, icons, paging.
tab_blocks = with_marker(button("Blocks tab", "Blocks", (0, 1), (110, -50), (200, 80), [call("SwitchTab", 0)],
                    colour="#3f4aa8", tr=("Блоки", "Blöcke"), font=30))
tab_spikes = with_marker(button("Spikes tab", "Hazards", (0, 1), (320, -50), (200, 80), [call("SwitchTab", 1)],
                    colour="#3f4aa8", tr=("Шипы", "Gefahren"), font=30))
icons_id = new_id()
icons = {"id": icons_id, "name": "Icons", "components": [
    rect((0.5, 1), (0, -100), (520, 640), pivot=(0.5, 1)),
    {"type": "GridLayoutGroup", "fields": {"cellSize": [96, 96], "spacing": [10, 10], "constraint": "FixedColumnCount",
                                           "constraintCount": 5, "padding": {"left": 0, "right": 0, "top": 0,
                                                                             "bottom": 0}}}]}
page_left = button("Page left", "◀", (0, 0), (90, 55), (140, 80), [call("PageLeft")], colour="#3f4aa8", font=40)
page_right = button("Page right", "▶", (1, 0), (-90, 55), (140, 80), [call("PageRight")], colour="#3f4aa8", font=40)
palette = group("Palette", (0, 0.5), (300, -50), (560, 880),
                [tab_blocks, tab_spikes, icons, page_left, page_right], images=panel_image("#121844f0", 28, 3))

# Joystick.
knob_id = new_id()
joystick_id = new_id()
joystick = {"id": joystick_id, "name": "Joystick", "components": [
    rect((0, 0), (760, 170), (240, 240)),
    {"type": "Image", "fields": {"color": "#ffffff40", "raycastTarget": True}},
    {"type": "DrawnPicture", "fields": {"picture": "knob", "size": 240}},
    {"type": "VirtualJoystick"}],
    "children": [{"id": knob_id, "name": "Knob", "components": [
        rect((0.5, 0.5), (0, 0), (110, 110)),
        {"type": "Image", "fields": {"color": "#3fd8ffd0", "raycastTarget": False}},
        {"type": "DrawnPicture", "fields": {"picture": "knob", "size": 128}}]}]}

# Property window with four pages.
x_pos = text_field("X", (0, 1), (200, -140), (220, 70), [call("EndSetPosition")])
y_pos = text_field("Y", (0, 1), (200, -230), (220, 70), [call("EndSetPosition")])
x_scale = text_field("Scale X", (0, 1), (200, -400), (220, 70), [call("EndSetScale")])
y_scale = text_field("Scale Y", (0, 1), (200, -490), (220, 70), [call("EndSetScale")])
position_page = group("Position page", (0.5, 1), (0, -110), (520, 600), pivot=(0.5, 1), children=[
    label("Position", (300, 50), (0, 1), (160, -60), 32, bold=True, tr=("Позиция", "Position")),
    label("X", (60, 50), (0, 1), (50, -140), 32), x_pos,
    label("Y", (60, 50), (0, 1), (50, -230), 32), y_pos,
    button("Left", "←", (0, 1), (370, -185), (80, 80), [call("MoveObjectX", -1)], colour="#3f4aa8", font=44),
    button("Right", "→", (0, 1), (470, -185), (80, 80), [call("MoveObjectX", 1)], colour="#3f4aa8", font=44),
    button("Up", "↑", (0, 1), (420, -100), (80, 70), [call("MoveObjectY", 1)], colour="#3f4aa8", font=44),
    button("Down", "↓", (0, 1), (420, -270), (80, 70), [call("MoveObjectY", -1)], colour="#3f4aa8", font=44),
    label("Scale", (300, 50), (0, 1), (160, -330), 32, bold=True, tr=("Масштаб", "Größe")),
    label("X", (60, 50), (0, 1), (50, -400), 32), x_scale,
    label("Y", (60, 50), (0, 1), (50, -490), 32), y_scale,
])
z_rot = text_field("Angle", (0, 1), (260, -140), (260, 70), [call("EndSetRotation")], [call("SetRotation")])
rotation_page = group("Rotation page", (0.5, 1), (0, -110), (520, 600), pivot=(0.5, 1), children=[
    label("Angle", (300, 50), (0, 1), (160, -60), 32, bold=True, tr=("Угол", "Winkel")), z_rot,
    button("Turn -90", "-90°", (0, 1), (90, -260), (140, 80), [call("RotateRedactObject", -90.0)], colour="#3f4aa8"),
    button("Turn -15", "-15°", (0, 1), (240, -260), (140, 80), [call("RotateRedactObject", -15.0)], colour="#3f4aa8"),
    button("Turn +15", "+15°", (0, 1), (390, -260), (140, 80), [call("RotateRedactObject", 15.0)], colour="#3f4aa8"),
    button("Turn +90", "+90°", (0, 1), (240, -360), (140, 80), [call("RotateRedactObject", 90.0)], colour="#3f4aa8"),
], active=False)
swatch_id = new_id()
channel_labels, channel_sliders = {}, {}
colour_children = [label("Colour", (300, 50), (0, 1), (160, -60), 32, bold=True, tr=("Цвет", "Farbe")),
                   {"id": swatch_id, "name": "Swatch", "components": [
                       rect((1, 1), (-80, -60), (90, 60)),
                       {"type": "Image", "fields": {"color": "#ffffff", "raycastTarget": False}}]}]
for i, (ch, op, colour) in enumerate([("R", "BlockSetRed", "#ff4f6a"), ("G", "BlockSetGreen", "#5cff7a"),
                                       ("B", "BlockSetBlue", "#4f8aff"), ("A", "BlockSetAlpha", "#d0d0e0")]):
    lab = label(ch + ": 255", (140, 50), (0, 1), (90, -150 - 100 * i), 30, align="MiddleLeft")
    sl = slider(ch + " slider", (0, 1), (340, -150 - 100 * i), (300, 34), op, colour)
    channel_labels[ch], channel_sliders[ch] = lab["id"], sl["id"]
    colour_children += [lab, sl]
colour_page = group("Colour page", (0.5, 1), (0, -110), (520, 600), colour_children, active=False, pivot=(0.5, 1))
toggles = {}
border_children = [label("Border", (300, 50), (0, 1), (160, -60), 32, bold=True, tr=("Граница", "Rand"))]
for i, (side, tr) in enumerate([("Top", ("Сверху", "Oben")), ("Left", ("Слева", "Links")),
                                ("Right", ("Справа", "Rechts")), ("Bottom", ("Снизу", "Unten"))]):
    t = toggle(side + " border", (0, 1), (90, -150 - 100 * i), i)
    toggles[side] = t["id"]
    border_children += [t, label(side, (260, 50), (0, 1), (280, -150 - 100 * i), 32, align="MiddleLeft", tr=tr)]
border_page = group("Border page", (0.5, 1), (0, -110), (520, 600), border_children, active=False, pivot=(0.5, 1))

page_buttons = []
for i, (name, tr) in enumerate([("Place", ("Место", "Ort")), ("Turn", ("Поворот", "Drehen")),
                                ("Colour", ("Цвет", "Farbe")), ("Border", ("Края", "Rand"))]):
    page_buttons.append(with_marker(button(name + " page button", name, (0, 1), (70 + 127 * i, -60), (118, 76),
                                           [call("OpenPage", i)], colour="#3f4aa8", tr=tr, font=24)))
window_id = new_id()
window = group("Property window", (1, 0.5), (-290, -50), (540, 880), page_buttons + [
    position_page, rotation_page, colour_page, border_page,
    button("Remove", "Remove", (0, 0), (150, 60), (240, 80), [call("RemoveObject")], colour="#ff4f6a",
           tr=("Удалить", "Löschen"), font=30),
    button("Close", "Close", (1, 0), (-130, 60), (200, 80), [call("DeselectObject")], colour="#3f4aa8",
           tr=("Закрыть", "Schließen"), font=30),
], images=panel_image("#121844f0", 28, 3), active=False, oid=window_id)

hint = label("Pick a piece, then tap the grid. Arrows pan, wheel zooms, Ctrl+Z / Ctrl+Y undo and redo.",
             (1200, 40), (0.5, 0), (220, 30), 24, colour="#9fb4ff",
             tr=("Выберите деталь и нажмите на сетку. Стрелки двигают вид, колесо масштабирует, Ctrl+Z / Ctrl+Y — "
                 "отмена и повтор.",
                 "Teil wählen, dann aufs Raster tippen. Pfeile verschieben, Mausrad zoomt, Strg+Z / Strg+Y "
                 "rückgängig und wiederholen."), name="Hint")

def find_in(o, name):
    if o.get("name") == name:
        return o["id"]
    for ch in o.get("children", []):
        r = find_in(ch, name)
        if r:
            return r
    return None


recovery_id = new_id()
recovery = group("Recovery", (0.5, 0.5), (0, 0), (900, 360), [
    label("Recover the level you were editing?", (820, 60), (0.5, 1), (0, -80), 38, bold=True,
          tr=("Восстановить несохранённый уровень?", "Ungesicherten Level wiederherstellen?")),
    label("The editor closed before it was saved.", (820, 50), (0.5, 1), (0, -150), 28, colour="#9fb4ff",
          tr=("Редактор закрылся до сохранения.", "Der Editor wurde vor dem Speichern geschlossen.")),
    button("Recover", "Recover", (0.5, 0), (-180, 80), (300, 96),
           [call("Recover", target=SESSION, component="EditorSession")], colour="#2e9c7a",
           tr=("Восстановить", "Wiederherstellen"), font=32),
    button("Discard", "Discard", (0.5, 0), (180, 80), (300, 96),
           [call("DiscardRecovery", target=SESSION, component="EditorSession")], colour="#ff4f6a",
           tr=("Удалить", "Verwerfen"), font=32),
], images=panel_image("#121844f8", 28, 3), active=False, oid=recovery_id)
# Escape on the question keeps the work.
recovery["components"].append({"type": "BackAction", "fields": {"button": {"object": find_in(recovery, "Recover"),
                                                                           "component": "Button"}, "priority": 1}})

canvas_id = 2
canvas = {"id": canvas_id, "name": "Canvas", "components": [
    rect(),
    {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceOverlay", "uiScaleMode": "ScaleWithScreenSize",
                                  "referenceResolution": [1920, 1080], "screenMatchMode": "Expand"}},
    {"type": "Translator", "fields": {"textForTranslate": translations}},
    {"type": "BackAction", "fields": {"onBack": [call("Back", target=SESSION, component="EditorSession")]}},
    {"type": "ArrowKeysToScene"}],
    "children": [top, palette, joystick, window, hint, recovery]}


def find(o, name):
    if o.get("name") == name:
        return o
    for c in o.get("children", []):
        r = find(c, name)
        if r:
            return r
    return None


def ref(name, component):
    return {"object": find(canvas, name)["id"], "component": component}


def marker(name):
    return {"object": find(find(canvas, name), "Marker")["id"], "component": "Image"}


controller_fields = {
    "parent": 4, "cam": 3,
    "iconeObjectsContainer": icons_id,
    "iconeObjectTemplate": "editor/icon", "currentTab": "Blocks",
    "tabs": [marker("Blocks tab"), marker("Spikes tab")],
    "blockObjectWindow": window_id,
    "blockColor": {"object": swatch_id, "component": "Image"},
    "rText": {"object": channel_labels["R"], "component": "TextLabel"},
    "gText": {"object": channel_labels["G"], "component": "TextLabel"},
    "bText": {"object": channel_labels["B"], "component": "TextLabel"},
    "aText": {"object": channel_labels["A"], "component": "TextLabel"},
    "rSlider": {"object": channel_sliders["R"], "component": "Slider"},
    "gSlider": {"object": channel_sliders["G"], "component": "Slider"},
    "bSlider": {"object": channel_sliders["B"], "component": "Slider"},
    "aSlider": {"object": channel_sliders["A"], "component": "Slider"},
    "xPos": ref("X", "TextField"), "yPos": ref("Y", "TextField"), "zRot": ref("Angle", "TextField"),
    "xScale": ref("Scale X", "TextField"), "yScale": ref("Scale Y", "TextField"),
    "blockBorderTop": {"object": toggles["Top"], "component": "Toggle"},
    "blockBorderLeft": {"object": toggles["Left"], "component": "Toggle"},
    "blockBorderRight": {"object": toggles["Right"], "component": "Toggle"},
    "blockBorderBottom": {"object": toggles["Bottom"], "component": "Toggle"},
    "pages": [marker(n + " page button") for n in ["Place", "Turn", "Colour", "Border"]],
    "pagesObjs": [find(canvas, n)["id"] for n in ["Position page", "Rotation page", "Colour page", "Border page"]],
}

scene = {"format": 1, "objects": [
    {"id": CONTROLLER, "name": "Editor", "components": [
        {"type": "LevelRedactor"},
        {"type": "UI_Raycaster"},
        {"type": "LevelRedactor_UI_Controller", "fields": controller_fields},
        {"type": "EditorSession", "fields": {
            "levelRedactor": {"object": CONTROLLER, "component": "LevelRedactor_UI_Controller"},
            "editorCamera": {"object": 3, "component": "LevelRedactorCamera"},
            "status": {"object": status_id, "component": "TextLabel"},
            "grid": {"object": 5, "component": "EditorGrid"},
            "recoveryPanel": recovery_id}}]},
    {"id": 3, "name": "Main Camera", "tag": "MainCamera", "transform": {"position": [8, 3, -10]}, "components": [
        {"type": "Camera", "fields": {"orthographicSize": 7, "backgroundColor": "#0b0f2e"}},
        {"type": "LevelRedactorCamera", "fields": {
            "joystick": {"object": joystick_id, "component": "VirtualJoystick"},
            "minSpeed": 2, "maxSpeed": 16, "followObjects": 5}}]},
    {"id": 5, "name": "Grid", "components": [{"type": "EditorGrid", "fields": {"camera": 3}}]},
    {"id": 4, "name": "Level"},
    canvas,
]}
write("scenes/Editor.json", scene)
