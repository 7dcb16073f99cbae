"""Props built from boxes: huts, towers, trees, rocks, sandbags, crates.

Each returns one object (a group whose children are the boxes), placed at
(x, z) on ground height `y` and turned by `yaw`; the children's positions are
local to it.
"""

import math
import random

from scene import box, group, material, obj, ramp, wall

# Colours of the props (the scene's look colours the rest).
WOOD = material((0.5, 0.36, 0.22))
DARK_WOOD = material((0.4, 0.29, 0.18))
THATCH = material((0.56, 0.47, 0.27))
SANDBAG = material((0.6, 0.54, 0.38))
OLIVE = material((0.32, 0.37, 0.22))
RUST = material((0.52, 0.24, 0.14))
HIDDEN = material(model="none")


def hut(name, x, z, w, d, faces=180, door=1.6, height=2.8, y=0.0, roof=True, windows=False):
    """A hut whose door, in the middle of its front wall (w wide; the hut is d
    deep), faces the yaw `faces` (0 north, 90 east, 180 south, 270 west)."""
    t = 0.3
    hw, hd = w / 2, d / 2
    side = (w - door) / 2
    parts = [
        wall("Back Wall", -hw, hd, hw, hd, height, comps=[WOOD]),
        wall("Left Wall", -hw, -hd, -hw, hd, height, comps=[WOOD]),
        wall("Right Wall", hw, -hd, hw, hd, height, comps=[WOOD]),
        wall("Front Wall Left", -hw, -hd, -hw + side, -hd, height, comps=[WOOD]),
        wall("Front Wall Right", hw - side, -hd, hw, -hd, height, comps=[WOOD]),
        box("Lintel", (0, height - 0.35, -hd), (door, 0.7, t), comps=[DARK_WOOD]),
    ]
    if windows:
        # A window in each side wall at chest height: the side walls become two
        # pieces with a sill and a header.
        parts = [p for p in parts if p["name"] not in ("Left Wall", "Right Wall")]
        for label, sx in (("Left", -hw), ("Right", hw)):
            parts += [wall(label + " Wall South", sx, -hd, sx, -0.6, height, comps=[WOOD]),
                      wall(label + " Wall North", sx, 0.6, sx, hd, height, comps=[WOOD]),
                      box(label + " Sill", (sx, 0.5, 0), (t, 1.0, 1.2), comps=[DARK_WOOD]),
                      box(label + " Header", (sx, height - 0.45, 0), (t, 0.9, 1.2), comps=[DARK_WOOD])]
    if roof:
        parts.append(box("Roof", (0, height + 0.15, 0), (w + 0.8, 0.3, d + 0.8), comps=[THATCH]))
    # The front wall is the local -Z one: turned half a turn from `faces`.
    return group(name, parts, pos=(x, y, z), rot=(faces + 180) % 360)


def tower(name, x, z, yaw=0, height=4.5, size=4.0, ramp_run=8.0):
    """A watchtower: a platform on posts with a parapet on three sides and a
    ramp down from its open (local +Z) side."""
    h = size / 2
    parts = [box("Post %d" % (i + 1), (sx * (h - 0.2), height / 2, sz * (h - 0.2)), (0.3, height, 0.3), comps=[DARK_WOOD])
             for i, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1)))]
    parts.append(box("Platform", (0, height - 0.15, 0), (size, 0.3, size), walkable=True, comps=[WOOD]))
    parts += [
        box("Parapet Front", (0, height + 0.5, -h + 0.1), (size, 1.0, 0.2), comps=[WOOD]),
        box("Parapet Left", (-h + 0.1, height + 0.5, 0), (0.2, 1.0, size), comps=[WOOD]),
        box("Parapet Right", (h - 0.1, height + 0.5, 0), (0.2, 1.0, size), comps=[WOOD]),
        box("Lookout Roof", (0, height + 2.6, 0), (size + 0.6, 0.2, size + 0.6), comps=[THATCH]),
    ]
    parts += [box("Roof Post %d" % (i + 1), (sx * (h - 0.1), height + 1.3, -h + 0.1), (0.15, 2.4, 0.15), comps=[DARK_WOOD])
              for i, sx in enumerate((-1, 1))]
    parts.append(ramp("Ramp", (0, 0, h + ramp_run), (0, height, h), 1.6, comps=[WOOD]))
    return group(name, parts, pos=(x, 0, z), rot=yaw)


def tree(name, x, z, height=5.0, canopy=3.2, yaw=0):
    """A jungle tree: a trunk and a crown in two tiers, high over a soldier's head
    (drawn as the tree model over the trunk; the crown's boxes only block)."""
    return group(name, [
        box("Trunk", (0, height / 2, 0), (0.45, height, 0.45), comps=[material(model="tree")]),
        box("Crown", (0, height + 0.5, 0), (canopy, 1.4, canopy), comps=[HIDDEN]),
        box("Crown Top", (0, height + 1.6, 0), (canopy * 0.6, 1.0, canopy * 0.6), yaw=45, comps=[HIDDEN]),
    ], pos=(x, 0, z), rot=yaw)


def rock(name, x, z, w, h, d, yaw=0, y=0.0):
    return box(name, (x, y + h / 2, z), (w, h, d), yaw=yaw, comps=[material(model="rock")])


def sandbags(name, x, z, length, yaw=0, height=1.0, y=0.0):
    """A low wall of sandbags: cover for a crouching player, seen over standing."""
    return box(name, (x, y + height / 2, z), (length, height, 0.8), yaw=yaw, comps=[SANDBAG])


def crates(name, x, z, yaw=0, y=0.0, stack=2):
    """A few crates, the top one smaller: waist- and head-high cover."""
    crate = [material(model="crate")]
    parts = [box("Crate 1", (0, 0.6, 0), (1.2, 1.2, 1.2), comps=crate),
             box("Crate 2", (1.3, 0.6, 0.1), (1.2, 1.2, 1.2), comps=crate)]
    if stack > 2:
        parts.append(box("Crate 3", (0.6, 1.6, 0), (1.0, 0.8, 1.0), comps=crate))
    return group(name, parts, pos=(x, y, z), rot=yaw)


def drums(name, x, z, y=0.0):
    """Fuel drums in a cluster (boxes for cheap physics)."""
    return group(name, [box("Drum %d" % (i + 1), (dx, 0.5, dz), (0.6, 1.0, 0.6), comps=[RUST if i % 2 else OLIVE])
                        for i, (dx, dz) in enumerate(((0, 0), (0.7, 0.1), (0.3, 0.7)))], pos=(x, y, z))


def truck(name, x, z, yaw=0):
    return group(name, [
        box("Cab", (0, 1.1, 2.0), (2.3, 2.2, 1.6), comps=[OLIVE]),
        box("Bed", (0, 0.9, -0.8), (2.4, 1.8, 3.8), comps=[material((0.27, 0.31, 0.19))]),
    ], pos=(x, 0, z), rot=yaw)


def scatter(rng, bounds, spacing, keep_out, chance=1.0, jitter=None):
    """Points on a jittered grid inside `bounds` (x0, z0, x1, z1), dropping
    the ones for which `keep_out(x, z)` is true."""
    x0, z0, x1, z1 = bounds
    jitter = spacing * 0.4 if jitter is None else jitter
    points = []
    gz = z0
    while gz <= z1:
        gx = x0
        while gx <= x1:
            x = gx + rng.uniform(-jitter, jitter)
            z = gz + rng.uniform(-jitter, jitter)
            if rng.random() < chance and not keep_out(x, z):
                points.append((round(x, 1), round(z, 1)))
            gx += spacing
        gz += spacing
    return points


def near_segment(x, z, a, b, dist):
    ax, az = a
    bx, bz = b
    dx, dz = bx - ax, bz - az
    l2 = dx * dx + dz * dz
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / l2))
    px, pz = ax + t * dx, az + t * dz
    return math.hypot(x - px, z - pz) < dist


def in_rect(x, z, r, margin=0.0):
    x0, z0, x1, z1 = r
    return x0 - margin <= x <= x1 + margin and z0 - margin <= z <= z1 + margin


def seeded(seed):
    return random.Random(seed)
