"""Base 2, "DeeperDownFPS": an underground bunker on two floors.

The upper floor (y 0) is the way in: the loading bay, the blast door, the
entry hall and a long corridor with the barracks, the armory, the offices and
the control room off it. It ends on the gallery of the generator hall, a
hall two floors high whose floor is the lower floor (y -4): stairs run down
from the gallery's north ends, and a service corridor with its own stairs
runs east of the hall. Below, a corridor leads north to a cross corridor,
the cell block and the labs, and behind them the command center. Doors
slide open as the player or a soldier comes near.

    z  66 +------- command center -------+
       52 |  cell block   |     labs     |          lower floor (y -4)
       36 |=========== cross corridor ===========|
       24 |     +--- hall north door ---+        service
          |     |  generator hall, its  |        corridor
          |     |  gallery (y 0) above  |        and stairs
       -7 |     +------ gallery door ---+        |
          | offices   |corridor| control room ---+   upper floor (y 0)
          | barracks  |        | armory
      -30 |        entry hall
      -40 |   blast door / loading bay
         x -20                 0                 20
"""

from grid import Grid
from kit import Level
from props import crates, drums
from scene import barrier, box, comp, group, obj, stairs

SCENE_NAME = "DeeperDownFPS"
FILE = "bunker.json"
BASE_ID = 2
# Heard: boots on concrete; the hum and rumble of the ventilation.
AUDIO = {"footsteps": ["step_concrete_1", "step_concrete_2", "step_concrete_3"]}
AMBIENCE = "ambience_bunker"
NAVIGATION = {"agentRadius": 0.3, "agentHeight": 1.8, "agentClimb": 0.4, "cellSize": 0.2, "cellHeight": 0.1}
# Under ground: no sky; strip lights under the ceilings light the rooms, the
# sun stands for the little light that fills them, the far end of a corridor
# is dark. Pale blue-grey panelled walls, dark concrete floors, hazard-yellow
# trims (parapets, lintels), steel doors: olive and rust uniforms stand out.
LOOK = {"sky": False, "skyHorizon": {"r": 0.05, "g": 0.06, "b": 0.075}, "sunDirection": [0.2, -1, 0.35],
        "sunColour": {"r": 0.62, "g": 0.68, "b": 0.76}, "ambient": 0.34, "fogStart": 12, "fogEnd": 60,
        "groundColour": {"r": 0.36, "g": 0.37, "b": 0.38}, "wallColour": {"r": 0.56, "g": 0.61, "b": 0.67},
        "propColour": {"r": 0.34, "g": 0.39, "b": 0.3}, "wallPattern": "panels"}
PALETTE = {"ceiling": ((0.24, 0.25, 0.27), "panels"), "trim": ((0.66, 0.53, 0.17), None),
           "door": ((0.4, 0.45, 0.5), "panels")}
STRIP_LIGHT = dict(colour=(0.86, 0.93, 1.0), intensity=0.85, range=8.5)

UP, DOWN = 0.0, -4.0
HALL = (-14, -6, 14, 24)


def _upper():
    g = Grid("Upper Floor", y=UP, ceiling=3.2, wall_bottom=-0.8, wall_top=4.0, palette=PALETTE)
    g.room("Loading Bay", -10, -50, 10, -40)
    g.door("Blast Door", -2, -40, 2, -39)
    g.room("Entry Hall", -8, -39, 8, -30)
    g.door("Entry Door", -1, -30, 2, -29)
    g.room("Main Corridor", -1, -29, 2, -7)
    g.room("Barracks", -16, -28, -2, -19)
    g.door("Barracks Door", -2, -25, -1, -23)
    g.room("Offices", -16, -17, -2, -8)
    g.door("Offices Door", -2, -13, -1, -11)
    g.room("Armory", 3, -28, 15, -21)
    g.door("Armory Door", 2, -26, 3, -24)
    g.room("Control Room", 3, -19, 15, -8)
    g.door("Control Room Door", 2, -14, 3, -12)
    g.door("Service Door", 15, -12, 16, -10)
    g.room("Service Corridor Upper", 16, -14, 19, 4)
    g.hole(16, 4, 19, 12)                 # the service stairs
    # The generator hall is open below the gallery, which runs round its
    # south end and down its two long sides to the stairs.
    g.hole(*HALL)
    g.door("Gallery Door", -1, -7, 2, -6)
    g.room("Gallery South", -14, -6, 14, -3)
    g.room("Gallery West", -14, -3, -11, 10)
    g.room("Gallery East", 11, -3, 14, 10)
    g.rail(-11, -4, 11, -3)
    g.rail(-12, -4, -11, 9)
    g.rail(11, -4, 12, 9)
    return g


def _lower():
    g = Grid("Lower Floor", y=DOWN, ceiling=-0.8, wall_bottom=-4.3, wall_top=-0.8, palette=PALETTE)
    g.room("Generator Hall", *HALL, tall=True)
    g.door("Hall North Door", -1, 24, 2, 25)
    g.room("Lower Corridor", -1, 25, 2, 36)
    g.room("Cross Corridor", -17, 36, 19, 39)
    g.hole(16, 4, 19, 12)                 # the service stairs
    g.room("Service Corridor Lower", 16, 12, 19, 36)
    g.room("Cell Block", -20, 40, -5, 52)
    g.door("Cell Block Door", -13, 39, -11, 40)
    for z in (42, 45, 48):                # the cells along the west wall, open to the aisle
        g.solid(-20, z, -16, z + 1)
    g.room("Labs", 5, 40, 20, 52)
    g.door("Labs Door", 11, 39, 13, 40)
    g.rail(8, 43, 17, 44)                 # lab benches
    g.rail(8, 47, 17, 48)
    g.room("Command Center", -12, 53, 12, 66)
    g.door("Cell Block North Door", -9, 52, -7, 53)
    g.door("Labs North Door", 8, 52, 10, 53)
    g.rail(-6, 61, 6, 62)                 # the consoles
    g.solid(-8, 57, -7, 58)
    g.solid(7, 57, 8, 58)
    return g


def geometry():
    upper, lower = _upper(), _lower()
    hall = [
        box("Hall Ceiling", (0, 4.15, 9), (30, 0.3, 32)),
        stairs("West Stairs", (-12.5, DOWN, 18), (-12.5, UP, 10), 3, 14),
        stairs("East Stairs", (12.5, DOWN, 18), (12.5, UP, 10), 3, 14),
        box("Generator West", (-5, DOWN + 1.5, 6), (3, 3, 6)),
        box("Generator East", (5, DOWN + 1.5, 6), (3, 3, 6)),
        box("Switchboard", (0, DOWN + 1.1, 17), (4, 2.2, 0.8)),
        crates("Hall Crates West", -9, 20, y=DOWN),
        crates("Hall Crates East", 7, -1, y=DOWN, stack=3),
        box("Pipe North", (0, 3.4, 22.5), (27, 0.6, 0.6)),
        box("Pipe South", (0, 3.4, -5.2), (27, 0.6, 0.6)),
    ]
    service = [
        stairs("Service Stairs", (17.5, DOWN, 12), (17.5, UP, 4), 3, 14),
        box("Stairwell Ceiling", (17.5, 3.35, 8), (5, 0.3, 10)),
    ]
    rooms = [
        crates("Bay Crates West", -7, -45, stack=3),
        crates("Bay Crates East", 5, -43),
        drums("Bay Drums", 7, -48),
        crates("Entry Crates", -6, -35),
        box("Entry Desk", (5, 0.55, -34), (3, 1.1, 1)),
        group("Bunks", [box("Bunk %d" % (i + 1), (-14 + 3.5 * i, 0.5, z), (1, 1.0, 2.2))
                        for i in range(4) for z in (-27, -21)]),
        crates("Armory Crates 1", 6, -27),
        crates("Armory Crates 2", 10, -23, stack=3),
        box("Armory Rack", (13.5, 1.1, -24.5), (0.6, 2.2, 5)),
        box("Office Desks", (-9, 0.5, -12.5), (6, 1.0, 1.2)),
        box("Control Console", (9, 0.55, -9.2), (8, 1.1, 0.8)),
        box("Map Table", (8, 0.5, -15), (3, 1.0, 2)),
        crates("Cross Corridor Crates", -14, 37, y=DOWN),
        crates("Labs Crates", 18, 50, y=DOWN, stack=3),
        drums("Labs Drums", 6, 41, y=DOWN),
        box("Command Table", (0, DOWN + 0.5, 57), (4, 1.0, 2)),
    ]
    # The generator hall is two floors high: lamps hang down into it, over the gallery's rail.
    lamps = [obj("Hall Lamp %d" % (i + 1), pos=(x, UP + 1.6, z),
                 comps=[comp("Light", colour={"r": 1, "g": 0.92, "b": 0.78}, intensity=1.1, range=11, fixture="bulb")])
             for i, (x, z) in enumerate((x, z) for z in (0, 9, 18) for x in (-5.5, 5.5))]
    lights = [upper.strip_lights(**STRIP_LIGHT), lower.strip_lights(**STRIP_LIGHT), group("Hall Lamps", lamps)]
    return upper.build() + lower.build() + [group("Generator Hall", hall), group("Service Stairwell", service),
                                             group("Furniture", rooms)] + lights


# ---- the ten levels ----


def levels():
    L = []
    lv = Level(2, 1, "Blast Door", (0, UP, -47), 0, 11,
               "Open the blast door and clear the entry hall and the corridor.")
    lv.guard("Guard Entry West", (-5, UP, -32), 180)
    lv.guard("Guard Entry East", (5, UP, -31), 200)
    lv.guard("Guard Corridor", (0.5, UP, -20), 180)
    lv.guard("Guard Barracks", (-9, UP, -23), 90)
    lv.kit("Kit Entry", (6, UP, -37))
    L.append(lv)

    lv = Level(2, 2, "Barracks", (0, UP, -47), 0, 12,
               "The garrison is off duty in the barracks: one on watch, a patrol in the corridor.")
    lv.guard("Guard Entry", (4, UP, -32), 180)
    lv.guard("Guard Bunk 1", (-13, UP, -25), 0)
    lv.guard("Guard Bunk 2", (-8, UP, -20), 270)
    lv.guard("Guard Bunk 3", (-5, UP, -26), 90)
    lv.patrol("Patrol Corridor", [(0.5, UP, -28), (0.5, UP, -9)], first=2)
    lv.guard("Guard Offices", (-10, UP, -10), 90)
    lv.kit("Kit Barracks", (-15, UP, -23))
    L.append(lv)

    lv = Level(2, 3, "Armory", (0, UP, -46), 0, 13,
               "Soldiers hold the armory behind its crates; one runs at you from the offices.")
    lv.guard("Guard Armory 1", (7, UP, -25), 270)
    lv.guard("Guard Armory 2", (11, UP, -22), 270)
    lv.guard("Guard Armory 3", (13, UP, -27), 270)
    lv.patrol("Patrol Corridor", [(0.5, UP, -26), (0.5, UP, -9)])
    lv.hunter("Hunter Offices", (-12, UP, -12))
    lv.guard("Guard Control Room", (9, UP, -13), 270)
    lv.kit("Kit Entry", (-6, UP, -37))
    lv.kit("Kit Armory", (4, UP, -22))
    L.append(lv)

    lv = Level(2, 4, "Deep Labs", (0, DOWN, 21.5), 0, 14,
               "The labs and the cross corridor, with hunters sent out of the command center.")
    lv.guard("Guard Cross West", (-10, DOWN, 37.5), 90)
    lv.guard("Guard Cross East", (10, DOWN, 37.5), 270)
    lv.guard("Guard Labs 1", (10, DOWN, 45.5), 180)
    lv.guard("Guard Labs 2", (15, DOWN, 49.5), 180)
    lv.patrol("Patrol Labs", [(7, DOWN, 42), (18, DOWN, 42), (18, DOWN, 50), (7, DOWN, 50)])
    lv.hunter("Hunter Command 1", (-4, DOWN, 58))
    lv.hunter("Hunter Command 2", (4, DOWN, 58))
    lv.hunter("Hunter Command 3", (0, DOWN, 63))
    lv.hunter("Hunter Command 4", (6, DOWN, 62))
    lv.spawner("Labs Hunters", (18, DOWN, 50.5), 180, "Hunter", total=2, active=1, delay=10, hunt=True)
    lv.spawner("Cell Block Patrol", (-7, DOWN, 50), 180, "Patroller", total=3, active=2, delay=6,
               route=[(-7, DOWN, 41), (-11, DOWN, 37.5), (4, DOWN, 37.5)])
    lv.kit("Kit Corridor", (0.5, DOWN, 30))
    lv.kit("Kit Labs", (6, DOWN, 49))
    L.append(lv)

    lv = Level(2, 5, "Generator Hall", (0, UP, -34), 0, 15,
               "Snipers on the gallery's far ends, soldiers behind the generators, and two who come up for you.")
    lv.sniper("Sniper Gallery West", (-12.5, UP, 8), 180)
    lv.sniper("Sniper Gallery East", (12.5, UP, 8), 180)
    lv.guard("Guard Generator West", (-5, DOWN, 10.5), 180)
    lv.guard("Guard Generator East", (5, DOWN, 1), 180)
    lv.guard("Guard Switchboard", (1, DOWN, 19), 180)
    lv.patrol("Patrol Hall", [(-9, DOWN, -3), (9, DOWN, -3), (9, DOWN, 20), (-9, DOWN, 20)], first=3)
    lv.hunter("Hunter Lower Corridor 1", (0.5, DOWN, 30))
    lv.hunter("Hunter Lower Corridor 2", (0.5, DOWN, 33))
    lv.kit("Kit Corridor", (0.5, UP, -12))
    lv.kit("Kit Hall", (-9, DOWN, 5))
    L.append(lv)

    lv = Level(2, 6, "The Gallery", (0, UP, -46), 0, 16,
               "Out onto the gallery of the generator hall: soldiers above and below.")
    lv.guard("Guard Corridor", (0.5, UP, -14), 180)
    lv.guard("Guard Gallery South", (-7, UP, -5), 150)
    lv.guard("Guard Gallery West", (-12.5, UP, 5), 180)
    lv.guard("Guard Gallery East", (12.5, UP, 5), 180)
    lv.guard("Guard Hall 1", (-3, DOWN, 13), 180)
    lv.guard("Guard Hall 2", (4, DOWN, 16), 200)
    lv.patrol("Patrol Stairs", [(-12.5, UP, 3), (-12.5, UP, 9), (-12.5, DOWN, 20), (0, DOWN, 21)])
    lv.kit("Kit Corridor", (0.5, UP, -25))
    lv.kit("Kit Gallery", (12.5, UP, -1))
    L.append(lv)

    lv = Level(2, 7, "Infiltrators", (0, UP, -34), 0, 17,
               "A strike team comes up the service stairs into the control room: both sides shoot at you.")
    lv.guard("Guard Control Room 1", (6, UP, -16), 90)
    lv.guard("Guard Control Room 2", (11, UP, -12), 90)
    lv.guard("Guard Corridor", (0.5, UP, -15), 180)
    lv.guard("Guard Gallery West", (-12.5, UP, 4), 180)
    lv.guard("Guard Hall", (-3, DOWN, 12), 90)
    lv.merc("Merc Stairwell", (17.5, UP, 0), 180)
    lv.patrol("Merc Point", [(17.5, DOWN, 28), (17.5, DOWN, 14), (17.5, UP, 1), (17.5, UP, -11), (12, UP, -11)],
              faction=3, run=True, once=True)
    lv.merc("Merc Service", (17.5, UP, -13), 270)
    lv.spawner("Strike Team", (17.5, DOWN, 34), 180, "Merc", total=3, active=2, delay=6,
               route=[(17.5, DOWN, 14), (17.5, UP, 0), (17.5, UP, -11), (9, UP, -13)])
    lv.kit("Kit Offices", (-8, UP, -14))
    lv.kit("Kit Corridor", (0.5, UP, -26))
    L.append(lv)

    lv = Level(2, 8, "Cell Block", (0, DOWN, 21.5), 0, 18,
               "Two of ours are locked in the cell block: free them (use) and hold the cross corridor.")
    lv.ally("Prisoner Reyes", (-18, DOWN, 41), 90)
    lv.ally("Prisoner Grant", (-18, DOWN, 50.5), 90)
    lv.guard("Guard Cross West", (-8, DOWN, 37.5), 90)
    lv.guard("Guard Cross East", (-4, DOWN, 37.5), 90)
    lv.guard("Guard Cell Aisle", (-10, DOWN, 46), 180)
    lv.guard("Guard Cells", (-14, DOWN, 43.5), 90)
    lv.patrol("Patrol Cell Block", [(-12, DOWN, 41), (-12, DOWN, 51)])
    lv.guard("Guard Labs", (12, DOWN, 45.5), 180)
    lv.spawner("Command Reinforcements", (0, DOWN, 60), 180, "Patroller", total=4, active=2, delay=7,
               route=[(-8, DOWN, 56), (-8, DOWN, 50), (-11, DOWN, 37.5)])
    lv.kit("Kit Hall", (0, DOWN, 22))
    lv.kit("Kit Cells", (-17, DOWN, 47))
    L.append(lv)

    lv = Level(2, 9, "Lockdown", (0, UP, -46), 0, 19,
               "The way on is shut: reach the control room to lift the lockdown, then clear the generator hall.")
    lv.guard("Guard Entry", (-4, UP, -31), 180)
    lv.guard("Guard Corridor", (0.5, UP, -21), 180)
    lv.guard("Guard Offices", (-9, UP, -12), 90)
    lv.guard("Guard Control Room", (12, UP, -17), 270)
    lv.guard("Guard Gallery West", (-12.5, UP, 4), 180)
    lv.guard("Guard Gallery East", (12.5, UP, 4), 180)
    lv.guard("Guard Hall", (0, DOWN, 14), 180)
    lv.patrol("Patrol Hall", [(-8, DOWN, 1), (8, DOWN, 1), (8, DOWN, 12), (-8, DOWN, 12)])
    lv.spawner("Hall Reinforcements", (0.5, DOWN, 30), 180, "Patroller", total=3, active=2, delay=8,
               route=[(0.5, DOWN, 20), (-8, DOWN, 12), (8, DOWN, 12)])
    shutters = group("Lockdown Shutters", [
        barrier("Corridor Shutter", (0.5, UP + 1.5, -8.5), (3, 3, 0.4)),
        barrier("Service Shutter", (17.5, UP + 1.5, -4), (3, 3, 0.4)),
    ])
    lv.story_reach_opens((9, UP + 1.5, -10.5), (6, 3, 2.5), shutters,
                         task="reach the control room to lift the lockdown, then clear the hall")
    lv.kit("Kit Control Room", (5, UP, -17))
    lv.kit("Kit Gallery", (-5, UP, -5))
    L.append(lv)

    lv = Level(2, 10, "Command Center", (0, UP, -47), 0, 20,
               "Set piece: from the blast door to the command center; at the cross corridor the alarm goes "
               "and the command center's hunters come for you; the commander holds out at his table.",
               set_piece=True)
    lv.guard("Guard Entry", (-5, UP, -31), 180)
    lv.guard("Guard Corridor", (0.5, UP, -18), 180)
    lv.guard("Guard Armory", (9, UP, -24), 270)
    lv.guard("Guard Offices", (-9, UP, -11), 90)
    lv.sniper("Sniper Gallery West", (-12.5, UP, 8), 180)
    lv.sniper("Sniper Gallery East", (12.5, UP, 8), 180)
    lv.guard("Guard Generator", (-5, DOWN, 10.5), 180)
    lv.guard("Guard Switchboard", (1, DOWN, 19), 180)
    lv.patrol("Patrol Hall", [(-9, DOWN, -3), (9, DOWN, -3), (9, DOWN, 20), (-9, DOWN, 20)])
    lv.guard("Guard Lower Corridor", (0.5, DOWN, 32), 180)
    lv.commander("Commander Drake", (0, DOWN, 59), 180)
    lv.guard("Bodyguard West", (-3, DOWN, 56), 180)
    lv.guard("Bodyguard East", (3, DOWN, 56), 180)
    lv.spawner("Labs Patrol", (18, DOWN, 50.5), 180, "Patroller", total=3, active=2, delay=6,
               route=[(12, DOWN, 45.5), (12, DOWN, 37.5), (-4, DOWN, 37.5)])
    held = lv.held_back()
    held.hunter("Hunter Command 1", (-8, DOWN, 63))
    held.hunter("Hunter Command 2", (8, DOWN, 63))
    held.hunter("Hunter Cells", (-14, DOWN, 50))
    held.hunter("Hunter Labs", (14, DOWN, 50))
    held.spawner("Command Hunters", (0, DOWN, 64), 180, "Hunter", total=3, active=2, delay=6, hunt=True)
    lv.story_reach_then_clear((0.5, DOWN + 1.5, 37.5), (4, 3, 3), held, marker=(0.5, DOWN, 35),
                              task="reach the cross corridor, then beat the alarm's hunters and the commander")
    for i, p in enumerate(((6, UP, -37), (0.5, UP, -10), (-12.5, UP, -1), (0, DOWN, 22), (-14, DOWN, 37.5))):
        lv.kit("Kit %d" % (i + 1), p)
    L.append(lv)
    return L
