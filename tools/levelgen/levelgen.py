#!/usr/bin/env python3
"""Writes the campaign's three mission scenes, its level table and the menu's
level selection screen.

    python3 tools/levelgen/levelgen.py           # writes scenes/*.json, scenes/levels.md and
                                                 # scenes/prefabs/level_select.json
    python3 tools/levelgen/levelgen.py --check   # fails when the checked-in files differ

Each base is a module of this folder (jungle, bunker, dungeon): its geometry
and its ten levels, written as calls that read like a level designer's notes
(`lv.guard("Guard Camp", (-10, 0, -23), 180)`); the level selection's thirty
tiles come from level_select.py. The output is checked in; a test runs
--check, so an edit of a base without regenerating fails.
"""

import argparse
import difflib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import bunker  # noqa: E402
import dungeon  # noqa: E402
import jungle  # noqa: E402
import level_select  # noqa: E402
from kit import base_objects, tier_stats  # noqa: E402
from tuning import step_of  # noqa: E402
from scene import write_scene, write_templates  # noqa: E402

BASES = [jungle, bunker, dungeon]
IMPORTS = ["prefabs/player.json", "prefabs/npcs.json", "prefabs/pickups.json", "prefabs/hud.json"]
ROLE_ORDER = ["Guard", "Patroller", "Hunter", "Sniper", "Merc", "Commander", "Ally", "Follower"]


def scene_text(base):
    levels = base.levels()
    assert len(levels) == 10, base.SCENE_NAME
    templates, objects = base_objects(levels, base.geometry(), ambience=base.AMBIENCE)
    settings = {"navigation": base.NAVIGATION, "look": base.LOOK, "audio": base.AUDIO}
    return write_scene(IMPORTS, settings, templates, objects), levels


def kinds_text(lv):
    parts = ["%s %d" % (r, lv.kinds[r]) for r in ROLE_ORDER if lv.kinds[r]]
    return ", ".join(parts)


def table_text(all_levels):
    out = ["# The campaign's thirty levels",
           "",
           "Written by `tools/levelgen/levelgen.py` from the bases in `tools/levelgen/` (edit those, then run",
           "it; a test fails when this file or a scene differs from what it writes). One mission scene per",
           "base; `CurrentLevel` (0 to 9) picks the start marker `Start Markers/StartNN` and the level object",
           "`Levels/LevelNN` (NN = `CurrentLevel` + 1).",
           "",
           "Roles: Guard stands watch; Patroller walks a route; Hunter runs at the player from the start;",
           "Sniper is a guard on high ground who sees and shoots far and hits hard; Merc is a faction-3",
           "soldier who fights the base's own (faction 2) soldiers and the player; Commander is a set",
           "piece's leader (four times the hit points, three-round bursts); Ally (faction 1) holds his place",
           "until the player asks him to follow (use action); Follower (faction 1) follows from the start.",
           "Counts include soldiers held back by a story. Reinforcements are spawners: total soldiers (kind).",
           "Enemy skill follows the tuned curve of `tools/levelgen/tuning.py` (hit points, damage per hit, aim",
           "spread, reaction before a shot), set from the balance report (`balance/report.md`).",
           ""]
    for base, levels in all_levels:
        out.append("## Base %d: %s (`scenes/%s`)" % (base.BASE_ID, base.SCENE_NAME, base.FILE))
        out.append("")
        out.append("| level | title | NPCs | reinforcements | story task | step: hp / damage / spread / reaction |")
        out.append("|---|---|---|---|---|---|")
        for lv in levels:
            s = tier_stats(lv.tier)
            reinf = ", ".join("%d (%s)" % (total, role) for _, role, total in lv.reinforcements) or "-"
            title = lv.title + (" (set piece)" if lv.set_piece else "")
            out.append("| %d | %s | %s | %s | %s | %g: %g / %g / %g / %g s |" % (
                lv.number, title, kinds_text(lv), reinf, "; ".join(lv.tasks) or "-", step_of(lv.base, lv.number),
                round(s["hitPoints"], 2), round(s["damage"], 2), round(s["spread"], 2),
                round(s["delayShootTime"], 2)))
        out.append("")
        for lv in levels:
            out.append("- Level %d, %s: %s" % (lv.number, lv.title, lv.brief))
        out.append("")
    return "\n".join(out)


def outputs(root):
    files = {}
    all_levels = []
    for base in BASES:
        text, levels = scene_text(base)
        files[os.path.join(root, "scenes", base.FILE)] = text
        all_levels.append((base, levels))
    files[os.path.join(root, "scenes", "levels.md")] = table_text(all_levels)
    files[os.path.join(root, "scenes", "prefabs", "level_select.json")] = write_templates(level_select.templates())
    return files


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[1])
    ap.add_argument("--check", action="store_true", help="compare with the checked-in files instead of writing")
    ap.add_argument("--root", default=os.path.normpath(os.path.join(HERE, "..", "..")),
                    help="the repository (default: the one this script is in)")
    args = ap.parse_args()
    stale = []
    for path, text in outputs(args.root).items():
        try:
            with open(path, encoding="utf-8") as f:
                old = f.read()
        except FileNotFoundError:
            old = None
        if old == text:
            continue
        if args.check:
            stale.append(path)
            if old is not None:
                diff = difflib.unified_diff(old.splitlines(), text.splitlines(), path, "generated", lineterm="", n=1)
                sys.stdout.write("\n".join(list(diff)[:40]) + "\n")
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            print("wrote", os.path.relpath(path, args.root))
    if stale:
        print("levelgen: out of date (run python3 tools/levelgen/levelgen.py): " +
              ", ".join(os.path.relpath(p, args.root) for p in stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
