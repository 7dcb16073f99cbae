"""Scene objects as plain dicts, and the scene file writer.

The builders here know the scene file format (src/platform/engine/scene_loader.h):
an object is {"name", "tag", "layer", "active", "position", "rotation",
"template", "components", "children"}; rotations are Euler degrees (yaw about
+Y, 0 faces +Z, 90 faces +X). Geometry is boxes: static ones block the
navigation mesh and sight, walkable ones are the surfaces walked on.
"""

import json
import math

# Layers the game's sight casts and the player rig use.
LAYER_WORLD = 0
LAYER_NPC = 10
LAYER_PLAYER = 11


def num(v):
    """A number as the file writes it: integers stay integers, others 3 decimals."""
    if isinstance(v, bool):
        return v
    if isinstance(v, int):
        return v
    r = round(float(v), 3)
    if r == int(r):
        return int(r)
    return r


def vec(v):
    return [num(c) for c in v]


def obj(name, pos=None, rot=None, comps=None, children=None, tag=None, layer=None,
        active=None, template=None, scale=None):
    o = {"name": name}
    if template is not None:
        o["template"] = template
    if tag is not None:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = vec(pos)
    if rot is not None:
        if isinstance(rot, (int, float)):
            rot = (0, rot, 0)
        if any(num(c) != 0 for c in rot):
            o["rotation"] = vec(rot)
    if scale is not None:
        o["scale"] = vec(scale)
    if comps:
        o["components"] = list(comps)
    if children:
        o["children"] = list(children)
    return o


def comp(type_name, **fields):
    c = {"type": type_name}
    for k, v in fields.items():
        if isinstance(v, (list, tuple)) and v and all(isinstance(x, (int, float)) and not isinstance(x, bool)
                                                      for x in v):
            v = vec(v)
        elif isinstance(v, float):
            v = num(v)
        c[k] = v
    return c


def material(colour=None, model=None):
    """How an object is drawn (src/platform/appearance/material.h): its colour (r, g, b), or a built-in model."""
    fields = {}
    if colour is not None:
        fields["colour"] = {"r": num(colour[0]), "g": num(colour[1]), "b": num(colour[2])}
    if model is not None:
        fields["model"] = model
    return comp("Material", **fields)


def box(name, center, size, yaw=0, pitch=0, roll=0, walkable=False, static=True, trigger=False,
        comps=(), **kw):
    """A box collider object centred at `center` (world, or local to its parent)."""
    fields = {"size": vec(size)}
    if trigger:
        fields["isTrigger"] = True
    elif walkable:
        fields["walkable"] = True
    elif static:
        fields["isStatic"] = True
    return obj(name, pos=center, rot=(pitch, yaw, roll), comps=[comp("BoxCollider", **fields), *comps], **kw)


def barrier(name, center, size, yaw=0, **kw):
    """A gate or shutter that a story hides: solid to the player and to the
    NPCs alike while it stands. Not static (a static box would cut the
    navigation mesh for good): its floor is a gate of the mesh that it shuts
    while it stands."""
    return box(name, center, size, yaw=yaw, static=False, comps=[comp("NavBlocker")], **kw)


def floor(name, x0, z0, x1, z1, top=0.0, thickness=0.5, **kw):
    """A walkable slab over the rectangle [x0, x1] x [z0, z1] whose top is at `top`."""
    return box(name, ((x0 + x1) / 2, top - thickness / 2, (z0 + z1) / 2),
               (abs(x1 - x0), thickness, abs(z1 - z0)), walkable=True, **kw)


def wall(name, x0, z0, x1, z1, height, base=0.0, thickness=0.3, **kw):
    """A wall along the segment (x0, z0)-(x1, z1), standing on `base`."""
    dx, dz = x1 - x0, z1 - z0
    length = math.hypot(dx, dz)
    yaw = math.degrees(math.atan2(dx, dz))
    return box(name, ((x0 + x1) / 2, base + height / 2, (z0 + z1) / 2), (thickness, height, length),
               yaw=yaw, **kw)


def ramp(name, low, high, width, thickness=0.4, **kw):
    """A walkable ramp whose top runs from `low` (x, y, z) up to `high`."""
    dx, dy, dz = high[0] - low[0], high[1] - low[1], high[2] - low[2]
    run = math.hypot(dx, dz)
    length = math.hypot(run, dy)
    pitch = -math.degrees(math.atan2(dy, run))  # a positive pitch tips the forward end down
    yaw = math.degrees(math.atan2(dx, dz))
    # The box's local up after the pitch and yaw, to sink it by half its thickness.
    p, y = math.radians(pitch), math.radians(yaw)
    up = (math.sin(p) * math.sin(y), math.cos(p), math.sin(p) * math.cos(y))
    mid = ((low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2)
    centre = tuple(mid[i] - up[i] * thickness / 2 for i in range(3))
    return box(name, centre, (width, thickness, length), yaw=yaw, pitch=pitch, walkable=True, **kw)


def stairs(name, low, high, width, steps, **kw):
    """A flight of walkable steps from `low` (x, y, z, the foot) up to `high`
    (the top edge), each step a box; the rise per step stays below the
    navigation climb so agents walk them as a slope."""
    dx, dy, dz = high[0] - low[0], high[1] - low[1], high[2] - low[2]
    yaw = math.degrees(math.atan2(dx, dz))
    run = math.hypot(dx, dz)
    children = []
    for i in range(steps):
        t0, t1 = i / steps, (i + 1) / steps
        top = low[1] + dy * t1
        depth = run * (t1 - t0)
        # Each step reaches down to the foot's level, so the flight is solid.
        height = top - low[1]
        cx = low[0] + dx * (t0 + t1) / 2
        cz = low[2] + dz * (t0 + t1) / 2
        children.append(box("Step%02d" % (i + 1), (cx, low[1] + height / 2, cz), (width, height, depth),
                            yaw=yaw, walkable=True))
    return obj(name, children=children, **kw)


def group(name, children, **kw):
    return obj(name, children=children, **kw)


# ---- writing ----

def _dump(v):
    return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))


def _write_object(o, indent, out, last):
    pad = " " * indent
    children = o.get("children")
    head = {k: v for k, v in o.items() if k not in ("children", "components")}
    comps = o.get("components", [])
    text = _dump(head)[:-1]  # without the closing brace
    if comps:
        parts = [_dump(c) for c in comps]
        one_line = text + ', "components": [' + ", ".join(parts) + "]"
        if len(pad) + len(one_line) <= 150 or len(parts) == 1:
            text = one_line
        else:
            sub = " " * (indent + 4)
            text += ',\n' + sub[:-2] + '"components": [\n' + ",\n".join(sub + p for p in parts) + "\n" + sub[:-2] + "]"
    comma = "" if last else ","
    if not children:
        out.append(pad + text + " }" + comma)
        return
    out.append(pad + text + ', "children": [')
    for i, ch in enumerate(children):
        _write_object(ch, indent + 4, out, i == len(children) - 1)
    out.append(pad + "  ] }" + comma)


def write_scene(imports, settings, templates, objects):
    """The scene file text: imports and settings first, then one object per line
    (or a head line and its children indented below it)."""
    out = ["{"]
    if imports:
        out.append('  "imports": ' + _dump(imports) + ",")
    if settings:
        out.append('  "settings": ' + _dump(settings) + ",")
    if templates:
        _write_list("templates", templates, out, last=False)
    out.append('  "objects": [')
    for i, o in enumerate(objects):
        _write_object(o, 4, out, i == len(objects) - 1)
    out.append("  ]")
    out.append("}")
    return "\n".join(out) + "\n"


def write_templates(templates, imports=None):
    """A file of templates only (scenes/prefabs/), for scenes to import."""
    out = ["{"]
    if imports:
        out.append('  "imports": ' + _dump(imports) + ",")
    _write_list("templates", templates, out, last=True)
    out.append("}")
    return "\n".join(out) + "\n"


def _write_list(key, objects, out, last):
    out.append('  "%s": [' % key)
    for i, t in enumerate(objects):
        _write_object(t, 4, out, i == len(objects) - 1)
    out.append("  ]" if last else "  ],")
