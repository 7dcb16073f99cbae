"""Indoor maps from rooms: a grid of 1 x 1 cells on one floor.

Rooms, passages and doors are rectangles of cells [x0, x1) x [z0, z1) in
world units. Every cell that is not floor but touches a floor cell becomes
wall, so two rooms a cell apart have a wall between them and a door (or an
opening) is a rectangle of floor cells across that wall. Walls, floors and
ceilings are merged into as few boxes as the rectangles allow.

    g = Grid("Upper", y=0, ceiling=3.2, wall_bottom=-0.8, wall_top=4.0)
    g.room("Entry Hall", -8, -39, 8, -30)
    g.door("Blast Door", -2, -40, 2, -39)      # across the wall row z = -40
    g.hole(-14, -6, 14, 24)                    # open to the floor below: no floor, no ceiling, walled round
    g.rail(-11, -4, 11, -3)                    # a parapet one unit high
    objects = g.build()

`hole` cells count as floor when walls are made (a hole is walled round) but
get no floor and no ceiling: a hall two floors high, or a stairwell, whose
floor and stairs another grid or the caller adds. A `tall` room gets no
ceiling from the grid. Doors are sliding doors that open for whoever comes
near, the player or a soldier on his way somewhere (see `Grid._door`).
"""

from scene import box, comp, group, material, obj

FLOOR, WALL, HOLE, RAIL, SOLID = 1, 2, 3, 4, 5

DOOR_HEIGHT = 2.6
DOOR_SPEED = 3.0


class Grid:
    def __init__(self, name, y, ceiling, wall_bottom, wall_top, rail_height=1.0, floor_thickness=0.3, palette=None):
        self.name = name
        # Tones beside the scene look's wall colour: "floor", "ceiling", "trim"
        # (parapets, lintels) and "door" (the leaves), each a Material's
        # (colour, pattern); absent ones take the look's colours.
        self.palette = palette or {}
        self.y = y                        # floor top
        self.ceiling = ceiling            # ceiling bottom (None: no ceiling)
        self.wall_bottom = wall_bottom
        self.wall_top = wall_top
        self.rail_height = rail_height
        self.floor_thickness = floor_thickness
        self.cells = {}                   # (x, z) -> kind
        self.no_ceiling = set()
        self.rooms = []                   # (name, x0, z0, x1, z1)
        self.doors = []                   # (name, x0, z0, x1, z1)
        self.openings = []                # (name, x0, z0, x1, z1, height): floor across a wall, with a lintel

    def _tone(self, part):
        if part not in self.palette:
            return ()
        colour, pattern = self.palette[part]
        m = material(colour)
        if pattern:
            m["pattern"] = pattern
        return (m,)

    @staticmethod
    def _span(x0, z0, x1, z1):
        for x in range(min(x0, x1), max(x0, x1)):
            for z in range(min(z0, z1), max(z0, z1)):
                yield x, z

    def _mark(self, kind, x0, z0, x1, z1):
        for c in self._span(x0, z0, x1, z1):
            self.cells[c] = kind

    def room(self, name, x0, z0, x1, z1, tall=False):
        self.rooms.append((name, x0, z0, x1, z1))
        self._mark(FLOOR, x0, z0, x1, z1)
        if tall:
            self.no_ceiling.update(self._span(x0, z0, x1, z1))

    def door(self, name, x0, z0, x1, z1):
        self.doors.append((name, x0, z0, x1, z1))
        self._mark(FLOOR, x0, z0, x1, z1)

    def opening(self, name, x0, z0, x1, z1, height=DOOR_HEIGHT):
        """Floor across a wall with the wall left above it: an archway `height` high."""
        self.openings.append((name, x0, z0, x1, z1, height))
        self._mark(FLOOR, x0, z0, x1, z1)

    def hole(self, x0, z0, x1, z1):
        self._mark(HOLE, x0, z0, x1, z1)

    def rail(self, x0, z0, x1, z1):
        self._mark(RAIL, x0, z0, x1, z1)

    def solid(self, x0, z0, x1, z1):
        """Cells of full-height wall inside a room (partitions, columns)."""
        self._mark(SOLID, x0, z0, x1, z1)

    # ---- building ----

    def _kinds(self):
        kinds = dict(self.cells)
        open_kinds = (FLOOR, HOLE, RAIL)
        for (x, z), k in self.cells.items():
            if k not in open_kinds:
                continue
            for dx in (-1, 0, 1):
                for dz in (-1, 0, 1):
                    n = (x + dx, z + dz)
                    if n not in kinds:
                        kinds[n] = WALL
        for c, k in list(kinds.items()):
            if k == SOLID:
                kinds[c] = WALL
        return kinds

    @staticmethod
    def _rects(cells):
        """Greedy merge of a set of cells into rectangles (x0, z0, x1, z1)."""
        left = set(cells)
        rects = []
        for c in sorted(left, key=lambda c: (c[1], c[0])):
            if c not in left:
                continue
            x0, z0 = c
            x1 = x0 + 1
            while (x1, z0) in left:
                x1 += 1
            z1 = z0 + 1
            while all((x, z1) in left for x in range(x0, x1)):
                z1 += 1
            for x in range(x0, x1):
                for z in range(z0, z1):
                    left.discard((x, z))
            rects.append((x0, z0, x1, z1))
        return rects

    def build(self):
        kinds = self._kinds()
        walls = [c for c, k in kinds.items() if k == WALL]
        floors = [c for c, k in kinds.items() if k in (FLOOR, RAIL)]
        rails = [c for c, k in kinds.items() if k == RAIL]
        ceiling = [c for c, k in kinds.items() if k in (FLOOR, WALL, RAIL) and c not in self.no_ceiling]
        y, t = self.y, self.floor_thickness
        parts = []
        for i, (x0, z0, x1, z1) in enumerate(self._rects(floors)):
            parts.append(box("Floor %d" % (i + 1), ((x0 + x1) / 2, y - t / 2, (z0 + z1) / 2), (x1 - x0, t, z1 - z0),
                             walkable=True, comps=self._tone("floor")))
        h = self.wall_top - self.wall_bottom
        for i, (x0, z0, x1, z1) in enumerate(self._rects(walls)):
            parts.append(box("Wall %d" % (i + 1), ((x0 + x1) / 2, self.wall_bottom + h / 2, (z0 + z1) / 2),
                             (x1 - x0, h, z1 - z0)))
        for i, (x0, z0, x1, z1) in enumerate(self._rects(rails)):
            parts.append(box("Parapet %d" % (i + 1), ((x0 + x1) / 2, y + self.rail_height / 2, (z0 + z1) / 2),
                             (x1 - x0, self.rail_height, z1 - z0), comps=self._tone("trim")))
        if self.ceiling is not None:
            for i, (x0, z0, x1, z1) in enumerate(self._rects(ceiling)):
                parts.append(box("Ceiling %d" % (i + 1), ((x0 + x1) / 2, self.ceiling + 0.15, (z0 + z1) / 2),
                                 (x1 - x0, 0.3, z1 - z0), comps=self._tone("ceiling")))
        for name, x0, z0, x1, z1, height in self.openings:
            parts.append(self._lintel(name + " Lintel", x0, z0, x1, z1, bottom=height))
        objects = [group(self.name, parts)]
        if self.doors:
            # At the scene's root: the sensors name their leaves by path.
            objects.append(group(self.name + " Doors", [self._door(*d) for d in self.doors]))
        return objects

    def _lintel(self, name, x0, z0, x1, z1, floor_y=None, bottom=DOOR_HEIGHT):
        """The wall above an opening, `bottom` over the floor and up to the top
        of the walls (coordinates in a frame whose floor is at `floor_y`: the
        grid's own floor by default)."""
        base = self.y if floor_y is None else floor_y
        h = self.wall_top - self.y - bottom
        return box(name, ((x0 + x1) / 2, base + bottom + h / 2, (z0 + z1) / 2), (abs(x1 - x0), h, abs(z1 - z0)),
                   comps=self._tone("trim"))

    def _door(self, name, x0, z0, x1, z1):
        """A sliding door across the cells: the leaf spans the opening and
        slides its own width along the wall when someone comes near.

        One trigger volume, either side of the door, senses both: the scene
        trigger animations ask the leaf's animator for "Open" when the
        player enters and "Close" when he leaves, and an agent sensor holds
        the bool "AgentNear" while a soldier on his way somewhere is in it.
        The animator's states say who the door is open for: "Open" while
        the player is near (soldiers or not), "Held" while only soldiers
        are, so that neither closes it on the other. A navigation blocker
        on the leaf shuts the mesh in the doorway until the leaf has slid
        out of it: a soldier waits at the shut door, then walks through.
        The leaf rumbles as it starts to slide either way (heard from where
        it is)."""
        w, d = x1 - x0, z1 - z0
        across_x = w >= d                 # the leaf lies along x (a wall row) or along z (a wall column)
        length = w if across_x else d
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        leaf_size = (length, DOOR_HEIGHT, 0.2) if across_x else (0.2, DOOR_HEIGHT, length)
        shut = (0, DOOR_HEIGHT / 2, 0)
        opened = (length, DOOR_HEIGHT / 2, 0) if across_x else (0, DOOR_HEIGHT / 2, length)
        near = {"parameter": "AgentNear"}
        gone = {"parameter": "AgentNear", "value": False}
        leaf = obj("Leaf", pos=shut, comps=[
            comp("BoxCollider", size=list(leaf_size)),
            *self._tone("door"),
            comp("Animator", boolParameters=["AgentNear"], triggerParameters=["Open", "Close"],
                 states=[{"name": "Closed"}, {"name": "Open"}, {"name": "Held"}],
                 transitions=[
                     {"from": "Closed", "to": "Open", "conditions": [{"parameter": "Open"}]},
                     {"from": "Held", "to": "Open", "conditions": [{"parameter": "Open"}]},
                     {"from": "Open", "to": "Held", "conditions": [{"parameter": "Close"}, near]},
                     {"from": "Open", "to": "Closed", "conditions": [{"parameter": "Close"}, gone]},
                     {"from": "Closed", "to": "Held", "conditions": [near]},
                     {"from": "Held", "to": "Closed", "conditions": [gone]}]),
            comp("AnimationsController", TriggerList=["Open", "Close"]),
            comp("AnimatorMover", speed=DOOR_SPEED,
                 poses=[{"state": "Closed", "position": list(shut)}, {"state": "Open", "position": list(opened)},
                        {"state": "Held", "position": list(opened)}]),
            comp("NavBlocker", door=True),
            comp("AudioSource", spatialBlend=1, minDistance=3, maxDistance=35, dopplerLevel=0, pauseWithGame=True),
            comp("MoverSound", clip="door_slide"),
        ])
        reach = 3.0  # how near someone comes before it opens, either side
        sensor_size = (length, 3.0, 1 + 2 * reach) if across_x else (1 + 2 * reach, 3.0, length)
        leaf_path = "%s Doors/%s/Leaf" % (self.name, name)
        sensor = box("Sensor", (0, 1.5, 0), sensor_size, trigger=True, comps=[
            comp("AnimationPlayer", controller=leaf_path, ActivatorTag="Player",
                 TriggerEnterAnimationTag="Open", TriggerExitAnimationTag="Close"),
            comp("AgentSensor", animator=leaf_path, parameter="AgentNear")])
        lintel = self._lintel("Lintel", -w / 2, -d / 2, w / 2, d / 2, floor_y=0)
        return obj(name, pos=(cx, self.y, cz), children=[leaf, sensor, lintel])

    def strip_lights(self, colour, spacing=6.0, drop=0.12, tall_top=None, **light):
        """Strip lights under the ceiling of every room: along its longer
        side, one every `spacing` units or so, centred across it (a hall
        gets two rows); a tall room's hang at `tall_top` (none without it)."""
        found = []
        for name, x0, z0, x1, z1 in self.rooms:
            tall = (x0, z0) in self.no_ceiling
            if tall and tall_top is None:
                continue
            top = (tall_top if tall else self.ceiling) - drop
            along_x = (x1 - x0) >= (z1 - z0)
            length, width = (x1 - x0, z1 - z0) if along_x else (z1 - z0, x1 - x0)
            n = max(1, int(round(length / spacing)))
            rows = 2 if width >= 9 else 1
            for r in range(rows):
                across = (r + 1) / (rows + 1)
                for i in range(n):
                    t = (i + 0.5) / n
                    if along_x:
                        at, yaw = (x0 + (x1 - x0) * t, top, z0 + (z1 - z0) * across), 0
                    else:
                        at, yaw = (x0 + (x1 - x0) * across, top, z0 + (z1 - z0) * t), 90
                    found.append(obj("%s Light %d" % (name, r * n + i + 1), pos=at, rot=yaw,
                                     comps=[_light(colour, fixture="strip", **light)]))
        return group(self.name + " Lights", found)

    def torches(self, colour, spacing=7.0, height=2.1, **light):
        """Torches on the walls of every room, along its two longer walls
        where a wall stands behind them (none in a doorway), facing in."""
        kinds = self._kinds()
        found = []
        for name, x0, z0, x1, z1 in self.rooms:
            count = 0
            along_x = (x1 - x0) >= (z1 - z0)
            length = (x1 - x0) if along_x else (z1 - z0)
            n = max(1, int(round(length / spacing)))
            for i in range(n):
                t = (i + 0.5) / n
                if along_x:
                    x = x0 + (x1 - x0) * t
                    sides = (((int(x), z0 - 1), (x, z0 + 0.12), 0), ((int(x), z1), (x, z1 - 0.12), 180))
                else:
                    z = z0 + (z1 - z0) * t
                    sides = (((x0 - 1, int(z)), (x0 + 0.12, z), 90), ((x1, int(z)), (x1 - 0.12, z), 270))
                for cell, (x, z), yaw in sides:
                    if kinds.get(cell) != WALL:
                        continue
                    count += 1
                    found.append(obj("%s Torch %d" % (name, count), pos=(x, self.y + height, z),
                                     rot=yaw, comps=[_light(colour, fixture="torch", **light)]))
        return group(self.name + " Torches", found)

    def preview(self):
        """The map as text, north up: # wall, . floor, = parapet, D door, ' ' rock or open."""
        kinds = self._kinds()
        door_cells = set()
        for _, x0, z0, x1, z1 in self.doors:
            door_cells.update(self._span(x0, z0, x1, z1))
        xs = [c[0] for c in kinds]
        zs = [c[1] for c in kinds]
        lines = []
        for z in range(max(zs), min(zs) - 1, -1):
            row = []
            for x in range(min(xs), max(xs) + 1):
                k = kinds.get((x, z))
                row.append("D" if (x, z) in door_cells else {FLOOR: ".", WALL: "#", RAIL: "=", HOLE: " "}.get(k, " "))
            lines.append("".join(row).rstrip())
        return "\n".join(lines)


def _light(colour, fixture, intensity=1.4, range=8.0, flicker=0.0):
    return comp("Light", colour={"r": colour[0], "g": colour[1], "b": colour[2]}, intensity=intensity, range=range,
                flicker=flicker, fixture=fixture)
