"""Base 3, "Test_Dungeon": a dungeon of stone rooms round a central hall.

An iron gate leads from the entrance into the gatehouse; a passage runs
north into the central hall, a tall hall with a ring of eight pillars, a
raised dais with the throne at its north end and a balcony along each long
side (stairs up from the south corners). Passages lead from the hall to the
crypt (west), the armory (east) and the sanctum (north). Four corner rooms,
the well room, the guard room, the library and the treasury, join the wings
in a ring, so every room can be reached two ways.

    z  29     library ---------- sanctum ---------- treasury
              |                    |                    |
        7   crypt ------------ central hall ---------- armory
              |                    |                    |
      -17    well room -------- gatehouse -------- guard room
                                   |
      -38                       entrance
         x  -31                    0                    30
"""

from grid import Grid
from kit import Level
from props import crates, drums
from scene import barrier, box, group, stairs

SCENE_NAME = "Test_Dungeon"
FILE = "dungeon.json"
BASE_ID = 3
# Heard: boots on old stone; wind in the passages and water dripping.
AUDIO = {"footsteps": ["step_stone_1", "step_stone_2", "step_stone_3"]}
AMBIENCE = "ambience_dungeon"
NAVIGATION = {"agentRadius": 0.3, "agentHeight": 1.8, "agentClimb": 0.4, "cellSize": 0.2, "cellHeight": 0.1}
# Old stone by torchlight: no sky; torches on the walls light the rooms in
# warm, unsteady pools, the sun stands for the little light that fills them,
# the passages sink into the dark. Grey stone blocks, darker flagstones,
# timber lintels and parapets, iron-bound doors.
LOOK = {"sky": False, "skyHorizon": {"r": 0.035, "g": 0.03, "b": 0.028}, "sunDirection": [-0.3, -1, 0.2],
        "sunColour": {"r": 0.6, "g": 0.55, "b": 0.5}, "ambient": 0.3, "fogStart": 9, "fogEnd": 50,
        "groundColour": {"r": 0.42, "g": 0.38, "b": 0.32}, "wallColour": {"r": 0.5, "g": 0.49, "b": 0.47},
        "propColour": {"r": 0.44, "g": 0.31, "b": 0.2}, "wallPattern": "blocks"}
PALETTE = {"floor": ((0.4, 0.37, 0.33), "blocks"), "ceiling": ((0.26, 0.24, 0.22), "blocks"),
           "trim": ((0.36, 0.24, 0.14), "planks"), "door": ((0.3, 0.22, 0.14), "planks")}
TORCH = dict(colour=(1.0, 0.66, 0.38), intensity=1.3, range=10.0, flicker=0.6)

HALL = (-12, -12, 12, 12)
BALCONY_Y = 3.5
DAIS_Y = 0.6
ARCH = 3.4              # the archways into the central hall
PILLARS = [(-7, -3), (-7, 3), (7, -3), (7, 3), (-3, -7), (3, -7), (-8, 7), (8, 7)]  # centres, 2 x 2


def _floor():
    g = Grid("Dungeon", y=0.0, ceiling=4.5, wall_bottom=-0.3, wall_top=8.3, palette=PALETTE)
    g.room("Entrance", -2, -38, 3, -31)
    g.door("Iron Gate", -1, -31, 2, -30)
    g.room("Gatehouse", -7, -30, 8, -19)
    g.room("South Passage", -1, -19, 2, -13)
    g.opening("South Arch", -1, -13, 2, -12, height=ARCH)
    g.room("Central Hall", *HALL, tall=True)
    for cx, cz in PILLARS:
        g.solid(cx - 1, cz - 1, cx + 1, cz + 1)
    g.room("West Passage", -19, -1, -13, 2)
    g.opening("West Arch", -13, -1, -12, 2, height=ARCH)
    g.room("Crypt", -33, -8, -19, 8)
    g.room("East Passage", 13, -1, 19, 2)
    g.opening("East Arch", 12, -1, 13, 2, height=ARCH)
    g.room("Armory", 19, -7, 31, 7)
    g.room("North Passage", -1, 13, 2, 19)
    g.opening("North Arch", -1, 12, 2, 13, height=ARCH)
    g.room("Sanctum", -7, 19, 8, 31)
    g.room("Well Room", -31, -28, -20, -17)
    g.room("Well Passage", -20, -24, -7, -21)
    g.room("Crypt South Passage", -27, -17, -24, -8)
    g.room("Guard Room", 19, -28, 30, -17)
    g.room("Guard Passage", 8, -24, 19, -21)
    g.room("Armory South Passage", 23, -17, 26, -7)
    g.room("Library", -31, 18, -20, 29)
    g.room("Crypt North Passage", -27, 8, -24, 18)
    g.room("Library Passage", -20, 23, -7, 26)
    g.room("Treasury", 19, 18, 30, 29)
    g.room("Armory North Passage", 23, 7, 26, 18)
    g.room("Treasury Passage", 8, 23, 19, 26)
    g.solid(-27, 23, -26, 27)             # bookshelves
    g.solid(-23, 20, -22, 24)
    g.solid(-3, 28, 4, 29)                # the sanctum's back wall niche
    return g


def _hall():
    parts = [box("Hall Ceiling", (0, 8.15, 0), (26, 0.3, 26))]
    # The dais at the north end, three steps up from the hall floor.
    # It stands clear of the north wall: the way to the north passage runs round it.
    parts.append(box("Dais", (0, DAIS_Y / 2, 8), (9, DAIS_Y, 4), walkable=True))
    parts.append(stairs("Dais Steps", (0, 0, 5), (0, DAIS_Y, 6), 7, 3))
    parts.append(box("Throne", (0, DAIS_Y + 0.8, 9.4), (1.6, 1.6, 1.0)))
    # The balconies along the long sides. Their stairs climb along the south
    # wall from beside the south passage to a landing at each corner.
    for side, sign in (("West", -1), ("East", 1)):
        x = sign * 10.5
        inner = x - sign * 1.4
        parts += [
            box("Balcony %s" % side, (x, BALCONY_Y - 0.15, -1), (3, 0.3, 22), walkable=True),
            box("Balcony %s Parapet" % side, (inner, BALCONY_Y + 0.5, 2.5), (0.2, 1.0, 15)),
            stairs("Balcony %s Stairs" % side, (sign * 3, 0, -10.5), (sign * 9, BALCONY_Y, -10.5), 3, 13),
        ]
    return group("Hall", parts)


def _props():
    parts = []
    for i, (x, z) in enumerate(((-29, -4), (-29, 1), (-29, 5), (-23, -4), (-23, 1), (-23, 5))):
        parts.append(box("Sarcophagus %d" % (i + 1), (x, 0.45, z), (1.0, 0.9, 2.2)))
    parts += [
        box("Well", (-25.5, 0.5, -22.5), (2.4, 1.0, 2.4)),
        box("Altar", (0.5, 0.6, 26), (3, 1.2, 1.5)),
        box("Sanctum Brazier West", (-4, 0.6, 22), (1, 1.2, 1)),
        box("Sanctum Brazier East", (5, 0.6, 22), (1, 1.2, 1)),
        box("Weapon Rack North", (29.5, 1.1, 3), (0.6, 2.2, 4)),
        box("Weapon Rack South", (29.5, 1.1, -3), (0.6, 2.2, 4)),
        crates("Armory Crates", 22, -4, stack=3),
        crates("Armory Crates North", 23, 4),
        crates("Gatehouse Crates", -5, -27),
        drums("Guard Room Barrels", 27, -26),
        box("Guard Table", (24, 0.5, -22), (3, 1.0, 1.5)),
        box("Library Table", (-25, 0.5, 21), (2.4, 1.0, 1.4)),
        crates("Treasury Chests", 26, 26, stack=3),
        crates("Treasury Chests West", 21, 20),
        box("Gatehouse Winch", (5.5, 0.7, -28.5), (1.6, 1.4, 1.2)),
    ]
    return group("Furnishings", parts)


def geometry():
    g = _floor()
    return g.build() + [_hall(), _props(), g.torches(**TORCH)]


# ---- the ten levels ----


def levels():
    L = []
    lv = Level(3, 1, "The Gate", (0.5, 0, -36), 0, 21,
               "Through the iron gate: guards in the gatehouse, the passage and the south end of the hall.")
    lv.guard("Guard Gatehouse West", (-5, 0, -21), 160)
    lv.guard("Guard Gatehouse East", (6, 0, -21), 200)
    lv.guard("Guard Passage", (0.5, 0, -15), 180)
    lv.guard("Guard Hall West", (-5, 0, -9), 160)
    lv.guard("Guard Hall East", (6, 0, -9), 200)
    lv.kit("Kit Gatehouse", (-5.5, 0, -25))
    L.append(lv)

    lv = Level(3, 2, "Pillared Hall", (0.5, 0, -36), 0, 22,
               "Guards behind the pillars of the central hall and two patrols circling them.")
    lv.guard("Guard Pillar SW", (-3, 0, -5.3), 180)
    lv.guard("Guard Pillar SE", (3, 0, -5.3), 180)
    lv.guard("Guard Pillar W", (-7, 0, 0), 150)
    lv.guard("Guard Pillar E", (7, 0, 0), 210)
    lv.patrol("Patrol Ring North", [(-10, 0, -10), (10, 0, -10), (10, 0, 5), (-10, 0, 5)], first=3)
    lv.patrol("Patrol Ring South", [(10, 0, 5), (-10, 0, 5), (-10, 0, -10), (10, 0, -10)], first=3)
    lv.guard("Guard Dais", (0, DAIS_Y, 8), 180)
    lv.kit("Kit Passage", (0.5, 0, -17))
    lv.kit("Kit Hall", (-10, 0, 10))
    L.append(lv)

    lv = Level(3, 3, "Overlook", (-4, 0, -24.5), 35, 23,
               "Marksmen on both balconies over the hall; take the stairs up to them.")
    lv.sniper("Sniper Balcony West", (-10.5, BALCONY_Y, 8), 150)
    lv.sniper("Sniper Balcony East", (10.5, BALCONY_Y, 8), 210)
    lv.guard("Guard Pillar W", (-7, 0, 5.3), 180)
    lv.guard("Guard Pillar E", (7, 0, 5.3), 180)
    lv.guard("Guard Dais", (0, DAIS_Y, 8.5), 180)
    lv.guard("Guard Sanctum", (0.5, 0, 22), 180)
    lv.patrol("Patrol Balcony West", [(-10.5, BALCONY_Y, -4), (-10.5, BALCONY_Y, 9)], first=2)
    lv.spawner("Armory Patrol", (28, 0, 0), 270, "Patroller", total=3, active=2, delay=7,
               route=[(15, 0, 0.5), (9, 0, -2), (-9, 0, -2)])
    lv.kit("Kit Hall", (-10.5, 0, -10))
    lv.kit("Kit Balcony", (10.5, BALCONY_Y, -4))
    L.append(lv)

    lv = Level(3, 4, "The Altar", (0.5, 0, -26), 0, 24,
               "Reach the altar of the sanctum; its guardians wake in the library and the treasury.")
    lv.guard("Guard Hall West", (-6, 0, -2), 180)
    lv.guard("Guard Hall East", (6, 0, 2), 180)
    lv.guard("Guard Dais", (2, DAIS_Y, 8), 180)
    lv.guard("Guard North Passage", (0.5, 0, 15), 180)
    lv.guard("Guard Sanctum", (-5, 0, 27), 135)
    held = lv.held_back()
    held.hunter("Guardian Library 1", (-26, 0, 27))
    held.hunter("Guardian Library 2", (-23, 0, 19))
    held.hunter("Guardian Treasury", (27, 0, 27))
    held.spawner("Treasury Guardians", (28, 0, 20), 270, "Patroller", total=2, active=1, delay=6,
                 route=[(14, 0, 24.5), (4, 0, 24)])
    lv.story_reach_then_clear((0.5, 1.5, 24.5), (5, 3, 2), held, marker=(0.5, 0, 27.5),
                              task="reach the altar, then beat its guardians")
    lv.kit("Kit Hall", (-10, 0, -10))
    lv.kit("Kit Sanctum", (6, 0, 29))
    L.append(lv)

    lv = Level(3, 5, "Lost Patrol", (-25.5, 0, -20), 0, 25,
               "Three of ours hold out in the library: fight through the crypt, tell them to follow (use) "
               "and bring them through the hall.")
    lv.ally("Scout Vega", (-28, 0, 27), 90)
    lv.ally("Scout Orr", (-28, 0, 25), 90)
    lv.ally("Scout Lind", (-24.5, 0, 27), 180)
    lv.guard("Guard Crypt 1", (-21, 0, -4), 180)
    lv.guard("Guard Crypt 2", (-31, 0, 3), 180)
    lv.patrol("Patrol Crypt", [(-26, 0, -6), (-26, 0, 6)], first=2)
    lv.guard("Guard Crypt North", (-25.5, 0, 12), 180)
    lv.guard("Guard Library Passage", (-15, 0, 24.5), 270)
    lv.guard("Guard Hall", (-6, 0, 0), 270)
    lv.spawner("Sanctum Patrol", (0.5, 0, 29), 180, "Patroller", total=3, active=2, delay=8,
               route=[(-4, 0, 24), (-15, 0, 24.5), (-25.5, 0, 15)])
    lv.kit("Kit Well Room", (-22, 0, -26))
    lv.kit("Kit Crypt", (-21, 0, 6))
    L.append(lv)

    lv = Level(3, 6, "Ambush", (0.5, 0, -24), 0, 26,
               "As you enter the hall they come at you from the wings, and the wings send more.")
    lv.guard("Guard Hall West", (-7, 0, 5), 180)
    lv.guard("Guard Hall East", (7, 0, 5), 180)
    lv.hunter("Hunter Armory", (27, 0, 0))
    lv.hunter("Hunter Library", (-25, 0, 26))
    lv.hunter("Hunter Treasury", (25, 0, 22))
    lv.spawner("Armory Hunters", (29, 0, 0), 270, "Hunter", total=2, active=1, delay=10, hunt=True)
    lv.spawner("Library Patrol", (-28, 0, 27), 90, "Patroller", total=2, active=1, delay=8,
               route=[(-25.5, 0, 12), (-25.5, 0, 0), (-15, 0, 0.5), (-4, 0, 0.5)])
    lv.kit("Kit Passage", (0.5, 0, -15))
    lv.kit("Kit Hall", (10, 0, -10))
    L.append(lv)

    lv = Level(3, 7, "The Crypt", (0.5, 0, -27), 270, 27,
               "West through the well room into the crypt, where patrols walk between the tombs.")
    lv.guard("Guard Well Passage", (-16, 0, -22.5), 90)
    lv.guard("Guard Well Room", (-27, 0, -20), 90)
    lv.patrol("Patrol Crypt South", [(-26, 0, -6), (-26, 0, 6)])
    lv.patrol("Patrol Crypt West", [(-31.5, 0, 6), (-31.5, 0, -6)], first=2)
    lv.guard("Guard Crypt", (-21, 0, 1), 270)
    lv.guard("Guard Crypt Passage", (-25.5, 0, -12), 180)
    lv.kit("Kit Well Room", (-29, 0, -26))
    L.append(lv)

    lv = Level(3, 8, "The Long Dark", (0.5, 0, -36), 0, 28,
               "Every ring room sends hunters; hold the gatehouse, then take the fight round the ring "
               "and up to the sanctum.")
    lv.hunter("Hunter Well Room", (-27, 0, -24))
    lv.hunter("Hunter Guard Room", (27, 0, -24))
    lv.hunter("Hunter Library", (-25, 0, 25))
    lv.hunter("Hunter Treasury", (25, 0, 25))
    lv.guard("Guard Gatehouse", (0.5, 0, -21), 180)
    lv.guard("Guard Hall", (0, 0, -5.3), 180)
    lv.guard("Guard Crypt", (-21, 0, 0), 90)
    lv.guard("Guard Armory", (21, 0, 0), 270)
    lv.guard("Guard Sanctum Door", (0.5, 0, 22), 180)
    lv.guard("Guard North Passage", (0.5, 0, 15), 180)
    lv.spawner("Well Room Hunters", (-29, 0, -26), 90, "Hunter", total=2, active=1, delay=12, hunt=True)
    lv.spawner("Treasury Hunters", (28, 0, 27), 270, "Hunter", total=2, active=1, delay=12, hunt=True)
    lv.spawner("Guard Room Patrol", (28, 0, -26), 270, "Patroller", total=3, active=2, delay=7,
               route=[(14, 0, -22.5), (3, 0, -24), (-3, 0, -24)])
    lv.kit("Kit Entrance", (-1, 0, -33))
    lv.kit("Kit Gatehouse", (6.5, 0, -25))
    lv.kit("Kit Hall", (10, 0, 10))
    L.append(lv)

    lv = Level(3, 9, "Two Factions", (0.5, 0, -27), 0, 29,
               "Cultists from the crypt and the library fight the hall's guards: both shoot at you.")
    lv.guard("Guard Hall 1", (-4, 0, 3), 270)
    lv.guard("Guard Hall 2", (4, 0, -3), 270)
    lv.guard("Guard Dais", (0, DAIS_Y, 8), 240)
    lv.guard("Guard West Passage", (-14, 0, 0.5), 270)
    lv.sniper("Sniper Balcony West", (-10.5, BALCONY_Y, 6), 90)
    lv.merc("Cultist Crypt 1", (-24, 0, 3), 90)
    lv.merc("Cultist Crypt 2", (-27, 0, -3), 90)
    lv.patrol("Cultist Raid", [(-25.5, 0, 2), (-16, 0, 0.5), (-4, 0, 0)], faction=3, run=True, once=True)
    lv.merc("Cultist Library", (-24, 0, 24), 90)
    lv.spawner("Cultists Library", (-29, 0, 26), 90, "Merc", total=3, active=2, delay=7,
               route=[(-14, 0, 24.5), (-4, 0, 24), (0.5, 0, 14), (0, 0, 4)])
    lv.kit("Kit Passage", (0.5, 0, -17))
    lv.kit("Kit Hall", (10, 0, -10))
    L.append(lv)

    lv = Level(3, 10, "Throne Hall", (-4, 0, -24.5), 35, 30,
               "Set piece: with two of ours, take the central hall, its balconies and the throne; climbing the "
               "dais opens the sanctum gate and its guards pour out.", set_piece=True)
    lv.follower("Sergeant Kade", (-6, 0, -28.5), 32)
    lv.follower("Scout Vega", (-2.5, 0, -28.5), 32)
    lv.sniper("Sniper Balcony West", (-10.5, BALCONY_Y, 8), 160)
    lv.sniper("Sniper Balcony East", (10.5, BALCONY_Y, 8), 200)
    lv.guard("Guard Pillar SW", (-3, 0, -5.3), 180)
    lv.guard("Guard Pillar SE", (3, 0, -5.3), 180)
    lv.guard("Guard Pillar W", (-7, 0, 0), 150)
    lv.guard("Guard Pillar E", (7, 0, 0), 210)
    lv.patrol("Patrol Ring", [(-10, 0, -10), (10, 0, -10), (10, 0, 5), (-10, 0, 5)], first=2)
    lv.commander("High Warden", (0, DAIS_Y, 8.5), 180)
    lv.guard("Throne Guard West", (-3, DAIS_Y, 7), 180)
    lv.guard("Throne Guard East", (3, DAIS_Y, 7), 180)
    lv.spawner("Crypt Reinforcements", (-28, 0, 0), 90, "Patroller", total=3, active=2, delay=7,
               route=[(-16, 0, 0.5), (-9, 0, -9), (9, 0, -9)])
    lv.spawner("Armory Reinforcements", (28, 0, 0), 270, "Hunter", total=3, active=1, delay=10, hunt=True)
    lv.guard("Sanctum Guard 1", (-4, 0, 25), 180)
    lv.guard("Sanctum Guard 2", (5, 0, 25), 180)
    lv.guard("Sanctum Guard 3", (0.5, 0, 29), 180)
    gate = barrier("Sanctum Gate", (0.5, 1.5, 18.5), (3, 3, 0.4))
    lv.story_reach_opens((0, DAIS_Y + 1.5, 7), (7, 3, 2), gate,
                         task="climb the dais: the sanctum gate opens; clear the sanctum and the hall")
    for i, p in enumerate(((-5.5, 0, -25), (0.5, 0, -15), (-10, 0, -10), (10, 0, -10), (-10.5, BALCONY_Y, -4))):
        lv.kit("Kit %d" % (i + 1), p)
    L.append(lv)
    return L
