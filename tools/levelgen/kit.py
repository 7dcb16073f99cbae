"""The pieces a level is made of, and the base scene around the levels.

A base (one mission scene) is its geometry, ten start markers and ten level
objects under "Levels". A level object holds only what changes between the
levels of a base: its NPCs, their patrol routes, spawners, story triggers and
health kits. The geometry is shared, because the navigation mesh is built
once per scene from the colliders of the base.

Each level records what it holds (kinds and counts, reinforcements, tasks)
for the campaign table (scenes/levels.md).
"""

from collections import Counter

import tuning
from scene import comp, obj, box

# NPC kinds of scenes/prefabs/npcs.json, and the roles built on them here.
# The friendly kinds (Follower, Ally) and the third side's soldiers (Merc)
# fight the enemy soldiers they meet; the base's own soldiers, once engaged,
# go after the player alone.
MERC = {"factionNum": 3, "fightNpcs": True}
HOSTILE_ROLES = ("Guard", "Patroller", "Hunter", "Sniper", "Merc", "Commander")
FRIENDLY_ROLES = ("Follower", "Ally")


def tier_stats(tier):
    """Enemy soldiers' skill at campaign step `tier` (1 to 30: level 1 of
    base 1 is tier 1), from the tuned curve (tuning.py)."""
    base, level = (tier - 1) // 10 + 1, (tier - 1) % 10 + 1
    return tuning.skill(tuning.step_of(base, level))


class Holder:
    """Places a level's soldiers, routes, spawners and kits under one object
    path: the level itself, or a group of it (soldiers a story holds back)."""

    def __init__(self, level, prefix):
        self.level = level
        self.prefix = prefix              # object path of the holding object
        self.items = []                   # its children, in file order

    def path(self, *parts):
        return "/".join((self.prefix,) + parts)

    # ---- enemy tuning ----

    def _tuned(self, ai, hp=None, damage=None, spread=None, attack=None):
        s = tier_stats(self.level.tier)
        ai = dict(ai)
        ai.setdefault("delayShootTime", s["delayShootTime"])
        ai.setdefault("shotDuration", s["shotDuration"])
        a = {"damage": damage if damage is not None else s["damage"],
             "spread": spread if spread is not None else s["spread"]}
        a.update(attack or {})
        return [comp("AI", **ai), comp("CharacterDamage", hitPoints=hp if hp is not None else s["hitPoints"]),
                comp("NPCAttack", **a)]

    def _npc(self, role, kind, name, at, yaw, comps):
        o = obj(name, template=kind, pos=at, rot=yaw, comps=comps)
        self.items.append(o)
        self.level.kinds[role] += 1
        return o

    # ---- enemies ----

    def guard(self, name, at, yaw, hp=None, **ai):
        """A soldier who stands watch where he is placed."""
        return self._npc("Guard", "Guard", name, at, yaw, self._tuned(ai, hp=hp))

    def patrol(self, name, points, first=1, once=False, run=False, faction=None, **ai):
        """A soldier walking a route back and forth (or once), from his first point."""
        route = self.route("Route " + name, points)
        ai = dict(ai, waypointGroup=self.path(route["name"]), firstWaypoint=first)
        if once:
            ai["patrolOnce"] = True
        if run:
            ai["walkOnPatrol"] = False
        role = "Patroller"
        if faction is not None:
            ai["factionNum"] = faction
            if faction == 3:
                ai.update(MERC)
                role = "Merc"
        return self._npc(role, "Patroller", name, points[first - 1], 0, self._tuned(ai))

    def hunter(self, name, at, yaw=0, **ai):
        """A soldier who runs at the player from the moment he is there."""
        return self._npc("Hunter", "Hunter", name, at, yaw, self._tuned(ai))

    def sniper(self, name, at, yaw, **ai):
        """A marksman on high ground: sees and shoots far, hits hard, fires slowly."""
        s = tier_stats(self.level.tier)
        ai = dict({"shootRange": 55, "attackRange": 75, "listenRange": 40,
                   "shotDuration": s["shotDuration"] + 2.0}, **ai)
        comps = self._tuned(ai, damage=s["damage"] * 2, spread=0.4, attack={"range": 120})
        return self._npc("Sniper", "Guard", name, at, yaw, comps)

    def merc(self, name, at, yaw, **ai):
        """A soldier of the third side: hostile to the player and to the base's own soldiers."""
        return self._npc("Merc", "Guard", name, at, yaw, self._tuned(dict(ai, **MERC)))

    def commander(self, name, at, yaw, **ai):
        """The set piece's leader: many hit points and a three-round burst."""
        s = tier_stats(self.level.tier)
        comps = self._tuned(dict({"shootRange": 20, "attackRange": 40}, **ai), hp=s["hitPoints"] * 4,
                            damage=s["damage"] * 1.2, attack={"projectileCount": 3})
        return self._npc("Commander", "Guard", name, at, yaw, comps)

    # ---- friends ----

    def ally(self, name, at, yaw, **ai):
        """A friendly soldier who holds his place until the player asks him to follow (use action)."""
        return self._npc("Ally", "Ally", name, at, yaw, [comp("AI", **ai)] if ai else [])

    def follower(self, name, at, yaw, **ai):
        """A friendly soldier who follows the player from the start; the use action makes him stay."""
        return self._npc("Follower", "Follower", name, at, yaw, [comp("AI", **ai)] if ai else [])

    # ---- routes, spawners, kits ----

    def route(self, name, points):
        o = obj(name, comps=[comp("WaypointGroup")],
                children=[obj("W%d" % (i + 1), pos=p) for i, p in enumerate(points)])
        self.items.append(o)
        return o

    def spawner(self, name, at, yaw, role, total, active=2, delay=4.0, route=None, hunt=False):
        """Reinforcements: `total` soldiers of `role`, `active` at a time, each
        `delay` seconds after there is room, running to the first point of
        `route` and patrolling it (or hunting the player)."""
        template = self.level.spawn_template(role)
        fields = {"NPCPrefab": template, "totalNpcs": total, "maxActiveNpcs": active, "spawnDelay": delay}
        if hunt:
            fields["huntPlayer"] = True
        if route is not None:
            # Beside the spawner, not under it: the route's points are where
            # they are in the world, not turned and moved with the spawner.
            self.route("Route " + name, route)
            fields["waypointGroup"] = self.path("Route " + name)
        o = obj(name, pos=at, rot=yaw, comps=[comp("NPCSpawner", **fields)])
        self.items.append(o)
        self.level.reinforcements.append((name, role, total))
        return o

    def kit(self, name, at):
        self.items.append(obj(name, template="HealthKit", pos=at))


class Level(Holder):
    """One level of a base: its start, its content and its record."""

    def __init__(self, base, number, title, start, yaw, tier, brief, set_piece=False):
        super().__init__(self, "Levels/Level%02d" % number)
        self.base = base
        self.number = number              # 1 to 10
        self.title = title
        self.start = start                # (x, y, z) of the start marker (the player's feet)
        self.yaw = yaw                    # the way the player faces at the start
        self.tier = tier
        self.brief = brief                # one line: what the player does
        self.set_piece = set_piece
        self.kinds = Counter()            # NPCs by role, placed or held back
        self.reinforcements = []          # (spawner name, role, total)
        self.tasks = []                   # story tasks, in words
        self.templates = []               # scene templates the level's spawners make
        self.story = None                 # components of a story level

    @property
    def name(self):
        return "Level%02d" % self.number

    def spawn_template(self, role):
        """The scene template of this level's reinforcements of `role`, tuned to its tier."""
        name = "%s %s" % (self.name, role)
        if name not in [t["name"] for t in self.templates]:
            kind = "Hunter" if role == "Hunter" else "Patroller"
            ai = dict(MERC) if role == "Merc" else {}
            self.templates.append(obj(name, template=kind, comps=self._tuned(ai)))
        return name

    # ---- story ----

    def held_back(self, name="Counterattack"):
        """A group of soldiers that a story shows later (inactive until then)."""
        g = Holder(self, self.path(name))
        g.name = name
        return g

    def story_reach_then_clear(self, point, size, held, marker=None, task="reach the point, then clear the area"):
        """Level1Story: when the player reaches `point` (a trigger box of
        `size`), the story shows `held` (soldiers held back until then) and the
        marker; the level is won as ever, once no enemy is left."""
        self.items.append(obj(held.name, active=False, children=held.items))
        fields = {"Jeep": self.path(held.name)}
        if marker is not None:
            self.items.append(obj("Objective Marker", pos=marker, active=False,
                                  comps=[comp("BoxCollider", size=[0.3, 7, 0.3], center=[0, 3.5, 0])]))
            fields["HUD"] = self.path("Objective Marker")
        self._story_point(point, size)
        self.story = [comp("StoryLevel"), comp("Level1Story", **fields)]
        self.tasks.append(task)

    def story_reach_opens(self, point, size, barrier, task):
        """Level2Story: when the player reaches `point`, the story hides
        `barrier` (a gate or shutter of this level), opening the way on."""
        self.items.append(barrier)
        self._story_point(point, size)
        self.story = [comp("StoryLevel"), comp("Level2Story", Jeep=self.path(barrier["name"]))]
        self.tasks.append(task)

    def _story_point(self, point, size):
        self.items.append(box("Story Point", point, size, trigger=True,
                              comps=[comp("LevelStartBroadCaster", PlayerTag="Player")]))

    def build(self):
        comps = self.story if self.story else [comp("Level")]
        return obj(self.name, active=False, comps=comps, children=self.items)


def start_markers(levels):
    return obj("Start Markers", children=[
        obj("Start%02d" % lv.number, pos=lv.start, rot=lv.yaw) for lv in levels])


def base_objects(levels, geometry, extra_templates=(), ambience=None):
    """The objects of a mission scene: the controllers first, the geometry
    (before any NPC, so the navigation mesh sees it), the start markers, the
    player, the base's ambient sound (a loop heard the same everywhere, at
    the sound level, held while the game is paused), the levels, then the
    in-level screens (with the touch controls) and the menu navigation."""
    markers = ["Start Markers/Start%02d" % lv.number for lv in levels]
    objects = [
        obj("GameMaster", tag="GameMaster", comps=[comp("VantorGameController", healthKit="DroppedHealthKit",
                                                        hudMenu="InLevelScreens/HUD",
                                                        minimap="InLevelScreens/HUD/Minimap")]),
        obj("NPC Manager", comps=[comp("NPCRegistry")]),
        *geometry,
        start_markers(levels),
        obj("Player", template="Player"),
        *([obj("Ambience", comps=[comp("AudioSource", loop=True, pauseWithGame=True),
                                  comp("Ambience", clip=ambience, volume=0.3)])] if ambience else []),
        obj("Placement", comps=[comp("PlayerPositionController", Player="Player", playerMain="Player",
                                     PlayerPos=markers)]),
        obj("Levels", comps=[comp("LevelController", Levels=["Levels/" + lv.name for lv in levels])],
            children=[lv.build() for lv in levels]),
        obj("InLevelScreens", template="InLevelScreens"),
        obj("MenuNavigation", template="MenuNavigation"),
    ]
    templates = list(extra_templates)
    for lv in levels:
        templates.extend(lv.templates)
    return templates, objects
