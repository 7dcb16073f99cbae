"""The menu's level selection screen (the template "LevelSelect" of
scenes/prefabs/level_select.json, placed as Canvas/Levels by
scenes/main_menu.json): a top bar and one panel of ten level tiles per base.
What leads out of it to the menu's other screens (the legal screens, the
button to the weapon shop) is added where the menu places it, as a path out
of a template finds nothing when the file is read on its own.

A tile is a button with the level's number; over it lies its lock, which the
level selection hides for an unlocked level. A locked tile reads at a glance:
dark and flat, a padlock where the number would be and the level named small
below it, where an open tile is light with a large number.
"""

from scene import comp, obj

SCREEN = "LevelSelect"
BASE_NAMES = ["JUNGLE  -  BASE 1", "DEEPER DOWN  -  BASE 2", "DUST  -  BASE 3"]
TILE_W, TILE_H = 150, 140
COLUMNS = [-435, -255, -75, 105, 285]  # left edges from the screen's middle
ROWS = [0, -170]                       # bottom edges from the screen's middle

WHITE = {"r": 1, "g": 1, "b": 1, "a": 1}
GREY = {"r": 0.72, "g": 0.76, "b": 0.8, "a": 1}
GOLD = {"r": 1, "g": 0.82, "b": 0.25, "a": 1}
PANEL = {"r": 0.04, "g": 0.05, "b": 0.06, "a": 0.85}
BUTTON = {"r": 0.33, "g": 0.38, "b": 0.43, "a": 1}
LOCKED = {"r": 0.1, "g": 0.11, "b": 0.13, "a": 1}
PADLOCK = {"r": 0.46, "g": 0.49, "b": 0.53, "a": 1}


def rect(x0, y0, x1, y1, ax0=0.5, ay0=0.5, ax1=None, ay1=None):
    """A RectArea: anchors (ax0, ay0)-(ax1, ay1), default a point; offsets x0, y0, x1, y1."""
    return comp("RectArea", anchorMinX=ax0, anchorMinY=ay0, anchorMaxX=ax0 if ax1 is None else ax1,
                anchorMaxY=ay0 if ay1 is None else ay1, offsetMinX=x0, offsetMinY=y0, offsetMaxX=x1, offsetMaxY=y1)


def fill():
    return rect(0, 0, 0, 0, 0, 0, 1, 1)


def image(colour, **kw):
    return comp("Image", colour=colour, **kw)


def label(text, size, colour):
    return comp("TextLabel", text=text, fontSize=size, colour=colour)


def screen_path(*parts):
    return "/".join((SCREEN,) + parts)


def padlock():
    """A padlock drawn in the tile's middle: the shackle's ring half hidden by the
    body. Taps go through it to the lock, which takes them."""
    return obj("Padlock", comps=[rect(-30, -35, 30, 35)], children=[
        obj("Shackle", comps=[rect(-19, -8, 19, 35), image(PADLOCK, sprite="ring", blocksPointer=False)]),
        obj("Body", comps=[rect(-30, -35, 30, 8), image(PADLOCK, blocksPointer=False)]),
        obj("Keyhole", comps=[rect(-4, -24, 4, -6), image(LOCKED, blocksPointer=False)]),
    ])


def tile(base, number):
    col, row = (number - 1) % 5, (number - 1) // 5
    x0, y0 = COLUMNS[col], ROWS[row]
    name = "Level%02d" % number
    button = obj("Button", comps=[
        fill(), image(BUTTON),
        comp("Button", onClick=[{"object": SCREEN, "op": "LoadLevel", "arg": number}]),
        label(str(number), 56, WHITE),
    ], children=[obj("Caption", comps=[rect(-70, 9, 70, 35, 0.5, 0), label("LEVEL", 18, GREY)])])
    lock = obj("Lock", comps=[fill(), image(LOCKED)], children=[
        obj("Icon", comps=[rect(0, 10, 0, 10, 0, 0, 1, 1)], children=[padlock()]),
        obj("Caption", comps=[rect(-70, 9, 70, 35, 0.5, 0), label("LEVEL %d" % number, 18, PADLOCK)]),
    ])
    return obj(name, comps=[rect(x0, y0, x0 + TILE_W, y0 + TILE_H)], children=[button, lock])


def base_panel(base):
    children = [obj("BaseName", comps=[rect(-300, -180, 300, -140, 0.5, 1), label(BASE_NAMES[base - 1], 30, GOLD)])]
    children += [tile(base, n) for n in range(1, 11)]
    return obj("Base%dPanel" % base, active=False, comps=[fill()], children=children)


def counter(name, caption, x0, x1, colour):
    return obj(name, comps=[rect(x0, -24, x1, 24, 1, 0.5), image(PANEL)], children=[
        obj("Caption", comps=[rect(10, 0, 0, 0, 0, 0, 0.42, 1), label(caption, 18, GREY)]),
        obj("Value", comps=[rect(0, 0, -10, 0, 0.42, 0, 1, 1), label("", 28, colour)]),
    ])


def top_bar():
    return obj("TopBar", comps=[rect(0, -124, 0, -50, 0, 1, 1, 1), image(PANEL)], children=[
        obj("Back", comps=[rect(20, -64, 180, -12, 0, 1), image(BUTTON),
                           comp("Button", onClick=[{"object": SCREEN, "op": "SwitchPreviousMenu"}]),
                           label("< BACK", 26, WHITE)]),
        obj("Title", comps=[rect(200, -67, 640, -7, 0, 1), label("SELECT LEVEL", 44, WHITE)]),
        counter("Coins", "COINS", -530, -310, GOLD),
        counter("Score", "SCORE", -300, -80, WHITE),
    ])


def screen():
    locks = {"LocksBase%02d" % b: [screen_path("Base%dPanel" % b, "Level%02d" % n, "Lock") for n in range(1, 11)]
             for b in (1, 2, 3)}
    controller = comp("LevelSelectionController",
                      Base01Panel=screen_path("Base1Panel"), Base02Panel=screen_path("Base2Panel"),
                      Base03Panel=screen_path("Base3Panel"), **locks,
                      totalcoins=screen_path("TopBar", "Coins", "Value"),
                      shootingscore=screen_path("TopBar", "Score", "Value"))
    return obj(SCREEN, comps=[fill(), image({"r": 0.05, "g": 0.06, "b": 0.08, "a": 1}), controller],
               children=[top_bar()] + [base_panel(b) for b in (1, 2, 3)])


def templates():
    return [screen()]
