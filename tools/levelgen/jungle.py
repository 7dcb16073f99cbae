"""Base 1, "Jungle_Scene": a jungle outpost across a river.

The map runs south to north (+Z). The player lands in a clearing in the
south (the landing zone), crosses the jungle and the river (a deep river
with reed banks: three crossings, the west bridge, the log in the middle and
the east ford) and takes the outpost on the north bank: a palisade with four
gates, two watchtowers over the south gate, huts, a radio mast (the
landmark, seen from everywhere) and the commander's hut at the back.

    z  70 +--------------------- north road ---------------------+
          |                 [ command hut ]                      |
       62 |   +==============  north gate  ==================+   |
          |   | barracks        mast  radio hut   mess hut     |   |
   west road  west gate                            east gate   |   |
          |   | prison     [W tower]  south gate [E tower]     |   |
       22 |   +==============================================+   |
          |           open clearing, rocks, sandbags             |
        5 |~~~~~~~~~~~~~~~~~~~~~~~ river ~~~~~~~~~~~~~~~~~~~~~~~~~|
          |  bridge (x -30)      log (x 5)         ford (x 28)   |
          |   fisher camp                          temple ruins  |
          |                   landing zone                       |
      -70 +------------------------------------------------------+
         x -60                                                  60
"""

import math

from kit import Level
from props import crates, drums, hut, in_rect, near_segment, rock, sandbags, scatter, seeded, tower, tree, truck
from scene import box, floor, group, material, obj, wall

SCENE_NAME = "Jungle_Scene"
FILE = "jungle_outpost.json"
BASE_ID = 1
# Heard: boots on grass and leaf litter; insects, birds and wind all round.
AUDIO = {"footsteps": ["step_grass_1", "step_grass_2", "step_grass_3"]}
AMBIENCE = "ambience_jungle"
NAVIGATION = {"agentRadius": 0.3, "agentHeight": 1.8, "agentClimb": 0.4, "cellSize": 0.3, "cellHeight": 0.1}
# A humid day: a hazy green horizon, the far bank fading out.
LOOK = {"skyTop": {"r": 0.3, "g": 0.5, "b": 0.74}, "skyHorizon": {"r": 0.7, "g": 0.78, "b": 0.72},
        "sunDirection": [-0.4, -1, 0.5], "ambient": 0.42, "fogStart": 30, "fogEnd": 150,
        "groundColour": {"r": 0.34, "g": 0.46, "b": 0.22}, "wallColour": {"r": 0.52, "g": 0.49, "b": 0.42},
        "propColour": {"r": 0.46, "g": 0.36, "b": 0.24}}

X0, X1, Z0, Z1 = -60, 60, -70, 70
RIVER = (-5, 5)           # the river's banks (z)
BRIDGE_X = (-32, -28)     # the west bridge's deck
LOG_X = (4.3, 5.7)        # the fallen log
FORD_X = (24, 32)         # the stony ford
PALISADE = (-40, 22, 40, 62)
TOWER_H = 4.5
W_TOWER, E_TOWER = (-16, 27), (16, 27)
MAST = (8, 40)
PAD = 0.1                 # the landing pad's top

TRAILS = [((0, -62), (-10, -40)), ((-10, -40), (-30, -12)),
          ((0, -62), (15, -40)), ((15, -40), (28, -12)),
          ((0, -62), (4, -30)), ((4, -30), (5, -8)),
          ((-30, 8), (-3, 22)), ((28, 8), (40, 33)), ((5, 8), (0, 22)),
          ((0, 62), (0, 70)), ((-40, 41), (-60, 41)), ((40, 33), (60, 33))]
FISHER_CAMP = (-22, -28, -4, -13)
TEMPLE = (27, -45, 47, -25)
LANDING_ZONE = (-9, -70, 9, -53)


def _keep_out(x, z):
    if RIVER[0] - 4 < z < RIVER[1] + 4:
        return True
    if in_rect(x, z, PALISADE, margin=3):
        return True
    if z > 5 and z < 22 and -36 < x < 36:  # the clearing stays open: long sight lines
        return True
    for r in (FISHER_CAMP, TEMPLE, LANDING_ZONE):
        if in_rect(x, z, r, margin=1.5):
            return True
    if any(near_segment(x, z, a, b, 3.5) for a, b in TRAILS):
        return True
    return abs(x) > 57 or abs(z) > 67


def _river():
    parts = [box("River Water", (0, -1.0, 0), (X1 - X0, 1.0, RIVER[1] - RIVER[0]),
                 comps=[material((0.2, 0.36, 0.38))])]
    # Reed banks on both sides, with gaps at the three crossings. They stop a
    # player at the water (taller than a jump) and are cover for a crouching one.
    gaps = sorted([(BRIDGE_X[0] - 0.5, BRIDGE_X[1] + 0.5), (LOG_X[0] - 0.3, LOG_X[1] + 0.3),
                   (FORD_X[0], FORD_X[1])])
    edges = []
    x = X0
    for g0, g1 in gaps:
        edges.append((x, g0))
        x = g1
    edges.append((x, X1))
    for side, z in (("South", RIVER[0] - 0.3), ("North", RIVER[1] + 0.3)):
        for i, (a, b) in enumerate(edges):
            parts.append(box("Reeds %s %d" % (side, i + 1), ((a + b) / 2, 0.65, z), (b - a, 1.3, 0.6),
                             comps=[material((0.42, 0.5, 0.2))]))
    deck = 0.25
    bx = (BRIDGE_X[0] + BRIDGE_X[1]) / 2
    bridge = [floor("Deck", BRIDGE_X[0], -8, BRIDGE_X[1], 8, top=deck, thickness=0.4),
              box("Rail West", (BRIDGE_X[0] - 0.1, deck + 0.5, 0), (0.2, 1.0, RIVER[1] - RIVER[0] + 1.2)),
              box("Rail East", (BRIDGE_X[1] + 0.1, deck + 0.5, 0), (0.2, 1.0, RIVER[1] - RIVER[0] + 1.2))]
    parts.append(group("West Bridge", bridge))
    parts.append(floor("Fallen Log", LOG_X[0], -6.5, LOG_X[1], 6.5, top=0.3, thickness=0.6))
    parts.append(floor("East Ford", FORD_X[0], RIVER[0] - 0.5, FORD_X[1], RIVER[1] + 0.5, top=-0.05, thickness=0.5))
    for i, (fx, fz) in enumerate(((FORD_X[0] - 0.6, -3), (FORD_X[0] - 0.8, 1.5), (FORD_X[1] + 0.7, -1.5),
                                  (FORD_X[1] + 0.6, 3))):
        parts.append(box("Ford Stone %d" % (i + 1), (fx, -0.3, fz), (1.0, 0.8, 1.4), yaw=20 * i))
    return group("River", parts)


def _palisade():
    x0, z0, x1, z1 = PALISADE
    h = 2.6
    segs = [
        ("South Wall West", x0, z0, -3, z0), ("South Wall East", 3, z0, x1, z0),
        ("North Wall West", x0, z1, -3, z1), ("North Wall East", 3, z1, x1, z1),
        ("West Wall South", x0, z0, x0, 38), ("West Wall North", x0, 44, x0, z1),
        ("East Wall South", x1, z0, x1, 30), ("East Wall North", x1, 36, x1, z1),
    ]
    parts = [wall(n, a, b, c, d, h, thickness=0.4, comps=[material((0.42, 0.3, 0.18))]) for n, a, b, c, d in segs]
    for n, x, z in (("Gate Post South West", -3.2, z0), ("Gate Post South East", 3.2, z0),
                    ("Gate Post North West", -3.2, z1), ("Gate Post North East", 3.2, z1)):
        parts.append(box(n, (x, 1.8, z), (0.6, 3.6, 0.6)))
    return group("Palisade", parts)


def _outpost():
    parts = [
        tower("West Tower", W_TOWER[0], W_TOWER[1], height=TOWER_H),
        tower("East Tower", E_TOWER[0], E_TOWER[1], height=TOWER_H),
        hut("Barracks", -24, 47, 12, 6, faces=90, door=1.8),
        hut("Prison Hut", -27, 31, 6, 6, faces=180, windows=True),
        hut("Radio Hut", 22, 40, 5, 5, faces=270, door=1.4),
        hut("Mess Hut", 25, 53, 8, 6, faces=270, windows=True),
        hut("Command Hut", 0, 55, 10, 8, faces=180, door=2.0, height=3.2, windows=True),
        group("Radio Mast", [box("Leg %d" % (i + 1), (sx * 0.7, 8, sz * 0.7), (0.2, 16, 0.2))
                             for i, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1)))] +
              [box("Mast Head", (0, 16.4, 0), (1.8, 0.8, 1.8)),
               box("Mast Hut", (0, 1.0, 0), (1.2, 2.0, 1.2))], pos=(MAST[0], 0, MAST[1])),
        sandbags("Yard Sandbags West", -8, 31, 5, yaw=0),
        sandbags("Yard Sandbags East", 9, 33, 5, yaw=20),
        sandbags("Mast Sandbags", 8, 44.5, 4),
        sandbags("Command Sandbags", -7, 49, 4, yaw=90),
        crates("Yard Crates", -12, 38),
        crates("Radio Crates", 14, 46, yaw=30, stack=3),
        crates("Barracks Crates", -18, 56, stack=3),
        drums("Fuel Drums", 31, 44),
        drums("Mess Drums", -32, 40),
        truck("Supply Truck", -12, 59, yaw=90),
    ]
    return group("Outpost", parts)


def _clearing():
    parts = [
        rock("Clearing Rock 1", -20, 13, 2.4, 1.4, 1.8, yaw=15),
        rock("Clearing Rock 2", -8, 15.5, 1.8, 1.2, 2.2, yaw=-20),
        rock("Clearing Rock 3", 10, 12, 2.6, 1.5, 1.6, yaw=35),
        rock("Clearing Rock 4", 22, 15, 2.0, 1.3, 2.0),
        rock("Clearing Rock 5", 33, 11, 2.2, 1.6, 1.8, yaw=-10),
        rock("Clearing Rock 6", -33, 16, 2.0, 1.2, 1.6, yaw=40),
        sandbags("Gate Sandbags West", -7, 18, 5),
        sandbags("Gate Sandbags East", 7, 18, 5),
        sandbags("Bridgehead Sandbags West", -33.5, 10.5, 3, yaw=10),
        sandbags("Bridgehead Sandbags East", -26.5, 10.5, 3, yaw=-10),
        sandbags("Ford Sandbags", 28, 11, 4),
    ]
    return group("Clearing", parts)


def _south_bank():
    parts = [
        hut("Fisher Hut", -14, -20, 5, 5, faces=90, door=1.4),
        box("Drying Rack", (-8, 1.0, -17), (3.0, 2.0, 0.3)),
        crates("Camp Crates", -19, -15),
        rock("Trail Rock 1", -4, -46, 2.0, 1.3, 1.6, yaw=20),
        rock("Trail Rock 2", 9, -44, 1.8, 1.2, 1.8, yaw=-30),
        rock("Trail Rock 3", -18, -30, 2.4, 1.5, 1.6),
        rock("Trail Rock 4", 18, -26, 2.2, 1.4, 2.0, yaw=45),
        rock("Trail Rock 5", 1, -24, 1.6, 1.1, 1.6),
        rock("Bank Rock 1", -22, -9, 2.0, 1.2, 1.4),
        rock("Bank Rock 2", 12, -10, 2.2, 1.3, 1.6, yaw=15),
        rock("Bank Rock 3", 36, -11, 1.8, 1.2, 1.8),
        sandbags("Landing Sandbags West", -6, -56, 4, yaw=-20),
        sandbags("Landing Sandbags East", 6, -56, 4, yaw=20),
        box("Landing Pad", (0, PAD / 2, -63), (8, PAD, 8), walkable=True),
    ]
    # The ruins of a temple in the south-east: broken walls and pillars.
    ruins = [
        wall("Ruin Wall West", -8, -6, -8, 4, 2.2, thickness=0.8),
        wall("Ruin Wall North", -8, 6, 2, 6, 3.0, thickness=0.8),
        wall("Ruin Wall East", 8, -2, 8, 6, 1.6, thickness=0.8),
        box("Ruin Altar", (0, 0.6, 2), (3, 1.2, 1.6)),
    ] + [box("Ruin Pillar %d" % (i + 1), (px, 2.0, pz), (1.0, 4.0, 1.0))
         for i, (px, pz) in enumerate(((-4, -4), (4, -4), (-4, 0), (4, 0)))]
    parts.append(group("Temple Ruins", ruins, pos=(37, 0, -35)))
    return group("South Bank", parts)


def _jungle():
    rng = seeded(1)
    trees = []
    for i, (x, z) in enumerate(scatter(rng, (X0 + 3, Z0 + 3, X1 - 3, Z1 - 3), 7.0, _keep_out, chance=0.75)):
        trees.append(tree("Tree %02d" % (i + 1), x, z, height=rng.choice((4.6, 5.0, 5.6)),
                          canopy=rng.choice((2.8, 3.2, 3.8)), yaw=rng.choice((0, 20, 35, 60))))
    return group("Jungle", trees)


def geometry():
    h = 4.0  # past a jump, and hidden behind the trees
    edge = [
        box("Jungle Edge North", (0, h / 2, Z1 + 0.5), (X1 - X0 + 2, h, 1)),
        box("Jungle Edge South", (0, h / 2, Z0 - 0.5), (X1 - X0 + 2, h, 1)),
        box("Jungle Edge West", (X0 - 0.5, h / 2, 0), (1, h, Z1 - Z0)),
        box("Jungle Edge East", (X1 + 0.5, h / 2, 0), (1, h, Z1 - Z0)),
    ]
    ground = [
        floor("South Bank Ground", X0, Z0, X1, RIVER[0], top=0.0, thickness=1.0),
        floor("North Bank Ground", X0, RIVER[1], X1, Z1, top=0.0, thickness=1.0),
    ]
    return [group("Ground", ground), _river(), group("Map Edge", edge), _south_bank(), _clearing(),
            _palisade(), _outpost(), _jungle()]


# ---- the ten levels ----

TOP = TOWER_H  # feet of a soldier on a tower platform



def levels():
    L = []
    lv = Level(1, 1, "First Contact", (0, PAD, -62), 0, 1,
               "Three guards stand between the landing zone and the river; take them one by one.")
    lv.guard("Guard Trail", (-7, 0, -43), 90)
    lv.guard("Guard Camp", (-10, 0, -23), 180)
    lv.guard("Guard Riverbank", (-24, 0, -11), 0)
    lv.kit("Kit Camp", (-16.5, 0, -23))
    L.append(lv)

    lv = Level(1, 2, "Riverside", (0, PAD, -62), 10, 2,
               "Clear the south bank: the camp, the log crossing and a patrol along the reeds.")
    lv.guard("Guard Camp", (-9, 0, -22), 160)
    lv.guard("Guard Hut", (-14, 0, -20), 90)
    lv.guard("Guard Log", (6.5, 0, -10), 200)
    lv.guard("Guard Ruins", (31, 0, -28), 230)
    lv.patrol("Patrol Reeds", [(-26, 0, -10), (-8, 0, -10), (14, 0, -12), (24, 0, -10)], first=2)
    lv.kit("Kit Camp", (-16.5, 0, -23))
    lv.kit("Kit Log", (3, 0, -14))
    L.append(lv)

    lv = Level(1, 3, "The Bridge", (-22, 0, -40), -20, 3,
               "Take the west bridge and the bridgehead, then the guards at the south gate.")
    lv.guard("Guard Bridgehead West", (-33.5, 0, 12), 180)
    lv.guard("Guard Bridgehead East", (-26.5, 0, 12), 180)
    lv.guard("Guard Riverbank", (-27, 0, -10), 160)
    lv.patrol("Patrol Clearing", [(-30, 0, 15), (-15, 0, 15), (-12, 0, 20)])
    lv.guard("Guard Gate West", (-5, 0, 20), 200)
    lv.guard("Guard Gate East", (6, 0, 20), 170)
    lv.kit("Kit Bridge", (-30, 0.25, -7))
    lv.kit("Kit Rock", (-19, 0, 11))
    L.append(lv)

    lv = Level(1, 4, "Prisoners", (57, 0, 33), 270, 4,
               "Two of ours are held in the prison hut: go in through the east gate, free them (use) and fight out.")
    lv.ally("Prisoner Hale", (-28, 0, 32.5), 180)
    lv.ally("Prisoner Moss", (-26, 0, 32.5), 180)
    lv.guard("Guard East Gate", (37, 0, 34), 250)
    lv.guard("Guard Radio", (18, 0, 37), 90)
    lv.guard("Guard Prison Door", (-25, 0, 26), 0)
    lv.guard("Guard Barracks", (-20, 0, 46), 90)
    lv.patrol("Patrol Yard", [(-20, 0, 36), (0, 0, 36), (20, 0, 44)], first=3)
    lv.sniper("Sniper West Tower", (W_TOWER[0], TOP, W_TOWER[1]), 90)
    lv.guard("Guard Mess", (25, 0, 47), 60)
    lv.spawner("Guards North Road", (0, 0, 67), 180, "Patroller", total=3, active=2, delay=8,
               route=[(0, 0, 58), (0, 0, 40), (-18, 0, 34)])
    lv.kit("Kit Gate", (44, 0, 30))
    lv.kit("Kit Prison", (-24, 0, 30))
    L.append(lv)

    lv = Level(1, 5, "Watchtowers", (-4, 0, -52), 5, 5,
               "Snipers hold both towers over the south gate: use the trees and rocks, cross and silence them.")
    lv.sniper("Sniper West Tower", (W_TOWER[0], TOP, W_TOWER[1]), 180)
    lv.sniper("Sniper East Tower", (E_TOWER[0], TOP, E_TOWER[1]), 180)
    lv.guard("Guard Rock West", (-20, 0, 15.5), 180)
    lv.guard("Guard Rock East", (10, 0, 14.5), 190)
    lv.guard("Guard Gate", (0, 0, 24), 180)
    lv.patrol("Patrol Log", [(2, 0, -12), (5, 0, -3), (5, 0, 3), (8, 0, 10)], first=1)
    lv.kit("Kit Trail", (4, 0, -30))
    lv.kit("Kit Clearing", (-9, 0, 17))
    lv.kit("Kit Yard", (-8, 0, 33))
    L.append(lv)

    lv = Level(1, 6, "The Radio Hut", (28, 0, -24), 0, 6,
               "Cross the ford and reach the radio hut by the east gate; the outpost answers, so hold it.")
    lv.guard("Guard Ford West", (25, 0, 10), 180)
    lv.guard("Guard Ford East", (31, 0, 12.5), 190)
    lv.patrol("Patrol East Wall", [(44, 0, 24), (44, 0, 40), (44, 0, 55)])
    lv.guard("Guard Radio Hut", (23.5, 0, 41.8), 270)
    lv.guard("Guard Mast", (9, 0, 46), 120)
    held = lv.held_back()
    held.hunter("Hunter North Gate 1", (-1, 0, 66))
    held.hunter("Hunter North Gate 2", (1.5, 0, 67))
    held.hunter("Hunter Mess", (25, 0, 58))
    lv.story_reach_then_clear((17, 1.5, 40), (5, 3, 8), held, marker=(17, 0, 36),
                              task="reach the radio hut, then beat the counter-attack")
    lv.kit("Kit Ford", (29, 0, 16))
    lv.kit("Kit Radio", (24, 0, 34))
    L.append(lv)

    lv = Level(1, 7, "Hunting Party", (37, 0, -31), 300, 7,
               "A hunting party crosses the river for you at the temple ruins: hold the ruins.")
    lv.hunter("Hunter Bridge", (-30, 0, 14))
    lv.hunter("Hunter Clearing", (0, 0, 14))
    lv.hunter("Hunter Ford", (30, 0, 16))
    lv.guard("Guard Trail Rock", (18, 0, -23), 160)
    lv.guard("Guard Bank", (36, 0, -12), 180)
    lv.sniper("Sniper East Tower", (E_TOWER[0], TOP, E_TOWER[1]), 160)
    lv.spawner("Hunters West Road", (-57, 0, 41), 90, "Hunter", total=2, active=1, delay=12, hunt=True)
    lv.kit("Kit Altar", (37, 0, -31))
    lv.kit("Kit Ruins", (33, 0, -37))
    L.append(lv)

    lv = Level(1, 8, "Mercenaries", (-30, 0, -16), 0, 8,
               "Mercenaries storm the west gate as you cross the bridge; both sides shoot at you: let them fight, "
               "then finish the rest.")
    lv.guard("Guard Barracks", (-20, 0, 48), 270)
    lv.guard("Guard Yard", (-10, 0, 36), 260)
    lv.guard("Guard Prison", (-27, 0, 26.5), 270)
    lv.patrol("Patrol Yard", [(-30, 0, 40), (-8, 0, 42), (8, 0, 34)])
    lv.sniper("Sniper West Tower", (W_TOWER[0], TOP, W_TOWER[1]), 270)
    lv.merc("Merc Gate 1", (-44, 0, 40), 90)
    lv.merc("Merc Gate 2", (-44, 0, 43), 90)
    lv.patrol("Merc Point", [(-46, 0, 41), (-34, 0, 41), (-20, 0, 38)], faction=3, run=True)
    lv.merc("Merc Treeline", (-48, 0, 34), 60)
    lv.spawner("Mercs West Road", (-58, 0, 41), 90, "Merc", total=3, active=2, delay=6,
               route=[(-44, 0, 41), (-30, 0, 40), (-12, 0, 40)])
    lv.kit("Kit Bridge", (-30, 0.25, 6))
    lv.kit("Kit Prison", (-22, 0, 28))
    L.append(lv)

    lv = Level(1, 9, "Reinforcements", (0, PAD, -62), -20, 9,
               "From the landing zone, force the bridgehead, the south gate and the mess while trucks bring "
               "soldiers down the north road.")
    lv.guard("Guard Bridgehead West", (-33.5, 0, 12), 180)
    lv.guard("Guard Bridgehead East", (-26.5, 0, 12), 180)
    lv.guard("Guard Rock", (-8, 0, 17.5), 200)
    lv.guard("Guard Gate", (6, 0, 20), 180)
    lv.guard("Guard Mess", (25, 0, 47), 200)
    lv.sniper("Sniper West Tower", (W_TOWER[0], TOP, W_TOWER[1]), 200)
    lv.spawner("Reinforcements North Road", (0, 0, 67), 180, "Patroller", total=7, active=2, delay=9,
               route=[(0, 0, 50), (0, 0, 30), (-3, 0, 18), (-20, 0, 14)])
    lv.kit("Kit Bridge", (-30, 0.25, 7))
    lv.kit("Kit Rock", (-20, 0, 11))
    lv.kit("Kit Yard", (-8, 0, 33))
    L.append(lv)

    lv = Level(1, 10, "Outpost Assault", (0, 0, -58), 0, 10,
               "Set piece: with two of ours at your side, take the whole outpost; at the radio mast the "
               "alarm brings the garrison's hunters; the commander waits in his hut.", set_piece=True)
    lv.follower("Sergeant Kade", (-2, 0, -60), 0)
    lv.follower("Corporal Ash", (2, 0, -60), 0)
    lv.guard("Guard Bridgehead West", (-33.5, 0, 12), 180)
    lv.guard("Guard Log", (6, 0, 10), 180)
    lv.guard("Guard Ford", (28, 0, 12.5), 180)
    lv.patrol("Patrol Clearing", [(-25, 0, 14), (0, 0, 12), (25, 0, 16)], first=2)
    lv.sniper("Sniper West Tower", (W_TOWER[0], TOP, W_TOWER[1]), 180)
    lv.sniper("Sniper East Tower", (E_TOWER[0], TOP, E_TOWER[1]), 180)
    lv.guard("Guard Gate West", (-5, 0, 20), 190)
    lv.guard("Guard Gate East", (5, 0, 20), 170)
    lv.guard("Guard Yard", (-8, 0, 33), 180)
    lv.patrol("Patrol Yard", [(-20, 0, 38), (0, 0, 36), (18, 0, 44)])
    lv.commander("Commander Voss", (0, 0, 56), 180)
    lv.guard("Bodyguard West", (-3, 0, 52), 180)
    lv.guard("Bodyguard East", (3, 0, 52), 180)
    lv.spawner("Patrol West Road", (-57, 0, 41), 90, "Patroller", total=3, active=2, delay=6,
               route=[(-44, 0, 41), (-24, 0, 38), (-6, 0, 30)])
    held = lv.held_back()
    held.hunter("Hunter North Road 1", (-1.5, 0, 67))
    held.hunter("Hunter North Road 2", (1.5, 0, 67))
    held.hunter("Hunter Barracks", (-24, 0, 44))
    held.hunter("Hunter Mess", (25, 0, 50))
    held.spawner("Hunters North Road", (0, 0, 68), 180, "Hunter", total=3, active=2, delay=6, hunt=True)
    lv.story_reach_then_clear((MAST[0], 1.5, MAST[1] - 4), (8, 3, 6), held, marker=(MAST[0] + 2, 0, MAST[1] - 2),
                              task="reach the radio mast, then beat the alarm's hunters and the garrison")
    for i, p in enumerate(((-30, 0.25, -6), (-19, 0, 11), (0, 0, 26), (-12, 0, 42), (14, 0, 49))):
        lv.kit("Kit %d" % (i + 1), p)
    L.append(lv)
    return L
