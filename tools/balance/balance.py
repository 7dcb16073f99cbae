#!/usr/bin/env python3
"""The balance report: the bot plays every level many times per human-like
skill profile and seed, and the results are written as tables and a plot.

    balance.py run   --vantor build/vantor [--seeds N] [--jobs J] [--difficulty D] [--out balance]
                     [--profiles P,..] [--levels B-L,..]   # only these levels, their runs replaced
    balance.py report [--out balance] [--difficulty D]     # the report again from the figures kept
    balance.py check --vantor build/vantor [--sample K]    # replays K seeds of a few levels

Each run plays one level from a fresh data folder that holds what a
campaign has opened and bought by then (schedule below), with
`--autoplay=1 --autoplay-from B-L --autoplay-skill P --seed S`, and reads
the bot's line. `run` keeps every run's figures in balance/figures.json (or
figures-<difficulty>.json), and writes balance/report.md with curve.svg.
`check` replays a small sample and fails when a level's wins fall outside
what the kept win rate makes likely: the curve has not broken.
"""

import argparse
import json
import math
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svg import Plot  # noqa: E402

PROFILES = ("strong", "regular", "casual")
LEVELS = [(b, l) for b in (1, 2, 3) for l in range(1, 11)]
PRICES = (8000, 20000, 43000, 75000)   # weapons 1 to 4 in the shop (0 is owned from the start)
START_COINS = 100

# The curve the campaign is tuned to (casual per try, strong within three tries).
CASUAL_FIRST, CASUAL_LAST, MOST_DROP, STRONG_IN_THREE = 0.95, 0.35, 0.15, 0.95

LINE = re.compile(r"base (\d) level +(\d+)  (won|lost) +time +([0-9.]+) s  kills +(\d+)  head shots +(\d+)"
                  r"  coins (\d+)(?: \+ \d+)?(?:  health (-?\d+)%)?  shots (\d+) hits (\d+)"
                  r"(?:  died ([a-z ]+?))?(?:  gave up: (.*))?$", re.M)


def schedule():
    """What a player who wins each level once and watches the double-reward
    video has at the start of each level: the weapons bought (the cheapest
    first, as soon as the balance covers it) and the balance left."""
    coins, owned, out = START_COINS, 0, {}
    for b, l in LEVELS:
        while owned < len(PRICES) and coins >= PRICES[owned]:
            coins -= PRICES[owned]
            owned += 1
        out[(b, l)] = (owned, coins)
        coins += 3 * 200 * l * 55 // 10   # the level's reward (200 l times 4 to 7) and twice again
    return out


def prefs_for(base, level, sched):
    owned, coins = sched[(base, level)]
    fields = ["Coins=%d" % coins]
    if base > 1:
        fields.append("UnlockBase%d=true" % (base - 1))
    if level > 1:
        fields.append("UnlockLevel%d%d=true" % (base, level - 1))
    fields += ["UnlockWeapon%d=true" % (i + 1) for i in range(owned)]
    return fields


def play(vantor, profile, base, level, seed, difficulty, sched):
    with tempfile.TemporaryDirectory(prefix="vantor-balance-") as data:
        args = [vantor, "--headless", "--data-dir", data, "--seed", str(seed), "--autoplay=1",
                "--autoplay-from", "%d-%d" % (base, level), "--autoplay-skill", profile]
        if difficulty:
            args += ["--difficulty", difficulty]
        # A run that cannot start or never ends counts as a loss with no line, and the report goes on.
        try:
            subprocess.run([vantor, "prefs", "set", *prefs_for(base, level, sched), "--data-dir", data],
                           check=True, capture_output=True)
            out = subprocess.run(args, capture_output=True, text=True, timeout=600).stdout
        except (OSError, subprocess.SubprocessError):
            out = ""
    r = {"profile": profile, "base": base, "level": level, "seed": seed}
    m = LINE.search(out)
    if not m:
        r.update(won=False, time=None, health=0, kills=0, shots=0, hits=0, died="no line", gaveUp="")
        return r
    r.update(won=m[3] == "won", time=float(m[4]), kills=int(m[5]), health=int(m[8] or 0),
             shots=int(m[9]), hits=int(m[10]), died=(m[11] or "") if m[3] == "lost" else "", gaveUp=m[12] or "")
    if r["gaveUp"]:
        r["died"] = "gave up"
    return r


def run_all(vantor, jobs, tasks, difficulty):
    sched = schedule()
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(play, vantor, p, b, l, s, difficulty, sched) for p, b, l, s in tasks]
        return [f.result() for f in futures]


# ---- the figures --------------------------------------------------------------------------

def median(xs):
    xs = sorted(x for x in xs if x is not None)
    if not xs:
        return None
    n = len(xs)
    return xs[n // 2] if n % 2 else (xs[n // 2 - 1] + xs[n // 2]) / 2


def summarise(runs):
    """Per profile and level: tries, wins, win rate, chance to win within three tries, medians, causes."""
    out = {}
    for p in PROFILES:
        for b, l in LEVELS:
            rs = [r for r in runs if r["profile"] == p and r["base"] == b and r["level"] == l]
            if not rs:
                continue
            won = [r for r in rs if r["won"]]
            rate = len(won) / len(rs)
            causes = {}
            for r in rs:
                if not r["won"]:
                    causes[r["died"] or "unknown"] = causes.get(r["died"] or "unknown", 0) + 1
            out[(p, b, l)] = {
                "tries": len(rs), "wins": len(won), "rate": rate, "inThree": 1 - (1 - rate) ** 3,
                "time": median([r["time"] for r in won]), "health": median([r["health"] for r in won]),
                "shots": median([r["shots"] for r in rs]), "hits": median([r["hits"] for r in rs]),
                "causes": causes,
            }
    return out


def assess(s):
    """Walls, flat levels and the curve's rules, in words."""
    walls, flats, notes = [], [], []
    for i, (b, l) in enumerate(LEVELS):
        name = "%d-%d" % (b, l)
        c = s.get(("casual", b, l))
        if c is None:
            continue
        if c["rate"] < CASUAL_LAST:
            walls.append("%s (casual wins %.0f %%)" % (name, 100 * c["rate"]))
        elif i > 0 and ("casual",) + LEVELS[i - 1] in s:
            prev = s[("casual",) + LEVELS[i - 1]]
            if prev["rate"] - c["rate"] > MOST_DROP + 1e-9:
                walls.append("%s (casual %.0f %% after %.0f %%)" % (name, 100 * c["rate"], 100 * prev["rate"]))
        if l > 1:
            harder = False
            for p in PROFILES:
                a, z = s.get((p, b, l - 1)), s.get((p, b, l))
                if not a or not z:
                    continue
                if z["rate"] < a["rate"] - 0.02 or (z["time"] or 0) > (a["time"] or 0) * 1.05:
                    harder = True
            if not harder:
                flats.append(name)
    first, last = s.get(("casual", 1, 1)), s.get(("casual", 3, 10))
    if first:
        notes.append("casual on 1-1: %.0f %% per try (aim: about %.0f %%)" % (100 * first["rate"], 100 * CASUAL_FIRST))
    if last:
        notes.append("casual on 3-10: %.0f %% per try (aim: at least %.0f %%)" % (100 * last["rate"], 100 * CASUAL_LAST))
    weak = ["%d-%d (%.0f %%)" % (b, l, 100 * s[("strong", b, l)]["inThree"]) for b, l in LEVELS
            if ("strong", b, l) in s and s[("strong", b, l)]["inThree"] < STRONG_IN_THREE]
    notes.append("strong within three tries below %.0f %%: %s" % (100 * STRONG_IN_THREE, ", ".join(weak) or "none"))
    falls = ["%d-%d" % (b, l) for b, l in LEVELS if l > 1 and ("strong", b, l) in s and ("strong", b, l - 1) in s
             and (s[("strong", b, l)]["time"] or 0) < (s[("strong", b, l - 1)]["time"] or 0)]
    notes.append("strong median time falls from the level before at: %s" % (", ".join(falls) or "none"))
    for b in (2, 3):
        start, end = s.get(("casual", b, 1)), s.get(("casual", b - 1, 10))
        top = s.get(("casual", b, 10))
        if start and end and top:
            notes.append("base %d starts at %.0f %% after base %d ended at %.0f %% (%s), and ends at %.0f %% (%s)" % (
                b, 100 * start["rate"], b - 1, 100 * end["rate"], "easier" if start["rate"] > end["rate"] else "NOT easier",
                100 * top["rate"], "harder" if top["rate"] < end["rate"] else "NOT harder"))
    return walls, flats, notes


def fmt(v, unit="", digits=0):
    return "-" if v is None else ("%.*f%s" % (digits, v, unit))


def write_report(out_dir, figures, write=True):
    """Writes report.md and its plot from the figures (or, with write False,
    only returns them): {file name: text}."""
    s = summarise(figures["runs"])
    walls, flats, notes = assess(s)
    diff = figures.get("difficulty") or "Normal"
    suffix = "" if diff == "Normal" else "-" + diff.lower()
    svg_name = "curve%s.svg" % suffix
    lines = ["# Balance report (%s)" % diff, "",
             "Written by `tools/balance/balance.py` (`make balance`) from %d runs: every level played by each "
             "profile from seeds %d to %d, from a data folder with the weapons and coins a campaign has by then. "
             "A run is one try; \"in 3\" is the chance to win within three tries. Times, health and shots are "
             "medians (times and health of the wins)." % (len(figures["runs"]), 1, figures["seeds"]), "",
             "![win rate and time per level](%s)" % svg_name, "", "## The curve", ""]
    lines += ["- " + n for n in notes]
    lines += ["- walls (casual below %.0f %%, or more than %.0f points below the level before): %s" % (
        100 * CASUAL_LAST, 100 * MOST_DROP, ", ".join(walls) or "none"),
        "- flat (no profile finds it harder than the level before): %s" % (", ".join(flats) or "none"), ""]
    for p in PROFILES:
        lines += ["## %s" % p, "", "| level | win rate | in 3 | median time | health left | shots | hits | deaths by cause |",
                  "|---|---|---|---|---|---|---|---|"]
        for b, l in LEVELS:
            v = s.get((p, b, l))
            if not v:
                continue
            causes = ", ".join("%s %d" % (k, n) for k, n in sorted(v["causes"].items())) or "-"
            lines.append("| %d-%d | %.0f %% (%d/%d) | %.0f %% | %s | %s | %s | %s | %s |" % (
                b, l, 100 * v["rate"], v["wins"], v["tries"], 100 * v["inThree"], fmt(v["time"], " s", 1),
                fmt(v["health"], " %"), fmt(v["shots"]), fmt(v["hits"]), causes))
        lines.append("")
    texts = {"report%s.md" % suffix: "\n".join(lines)}
    plot = Plot(width=900, height=560, levels=len(LEVELS), groups=10)
    colours = {"strong": "#2b6cb0", "regular": "#2f855a", "casual": "#c05621"}
    for p in PROFILES:
        rates = [100 * s[(p, b, l)]["rate"] if (p, b, l) in s else None for b, l in LEVELS]
        times = [s[(p, b, l)]["time"] if (p, b, l) in s else None for b, l in LEVELS]
        plot.line(0, rates, colours[p], p)
        plot.line(1, times, colours[p], p)
    plot.rule(0, 100 * CASUAL_LAST, "casual's floor on 3-10: %.0f %%" % (100 * CASUAL_LAST))
    texts[svg_name] = plot.render(["win rate per try (%)", "median time of a win (s)"],
                                  ["%d-%d" % (b, l) if l in (1, 5) or (b, l) == LEVELS[-1] else "" for b, l in LEVELS])
    if write:
        for name, text in texts.items():
            with open(os.path.join(out_dir, name), "w") as f:
                f.write(text)
    return texts


def figures_path(out_dir, difficulty):
    d = difficulty or "Normal"
    return os.path.join(out_dir, "figures.json" if d == "Normal" else "figures-%s.json" % d.lower())


# ---- the check ----------------------------------------------------------------------------

def binomial_tail(n, p, k, lower):
    """P(X <= k) when lower, else P(X >= k), for X ~ B(n, p)."""
    ks = range(0, k + 1) if lower else range(k, n + 1)
    return sum(math.comb(n, i) * p ** i * (1 - p) ** (n - i) for i in ks)


def check(vantor, figures, sample, jobs, levels):
    s = summarise(figures["runs"])
    tasks = [(p, b, l, seed) for p, b, l in levels for seed in range(1, sample + 1)]
    runs = run_all(vantor, jobs, tasks, figures.get("difficulty"))
    bad = []
    for p, b, l in levels:
        kept = s[(p, b, l)]
        rs = [r for r in runs if (r["profile"], r["base"], r["level"]) == (p, b, l)]
        wins = sum(r["won"] for r in rs)
        # Kept rates of 0 or 1 still allow a rare other outcome.
        rate = min(max(kept["rate"], 0.03), 0.97)
        low, high = binomial_tail(len(rs), rate, wins, True), binomial_tail(len(rs), rate, wins, False)
        status = "ok" if min(low, high) >= 0.002 else "BROKEN"
        print("%s %d-%d: %d of %d won, kept %.0f %% per try: %s" % (p, b, l, wins, len(rs), 100 * kept["rate"], status))
        if status != "ok":
            bad.append("%s %d-%d" % (p, b, l))
    if bad:
        print("the curve has broken at: " + ", ".join(bad))
        return 1
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("mode", choices=("run", "report", "check"))
    ap.add_argument("--vantor", default="build/vantor")
    ap.add_argument("--out", default="balance")
    ap.add_argument("--seeds", type=int, default=30, help="tries of each level per profile (seeds 1 to N)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--difficulty", choices=("Easy", "Normal", "Hard"))
    ap.add_argument("--sample", type=int, default=4, help="seeds per level the check replays")
    ap.add_argument("--profiles", default=",".join(PROFILES), help="profiles to play (run), comma-separated")
    ap.add_argument("--levels", help="run: play only these levels (B-L, comma-separated) and put their runs "
                                     "in place of theirs in the figures kept (after a level's tuning changed)")
    a = ap.parse_args()
    if a.seeds < 1 or a.jobs < 1 or a.sample < 1:
        ap.error("--seeds, --jobs and --sample need at least 1")
    path = figures_path(a.out, a.difficulty)
    if a.mode == "run":
        os.makedirs(a.out, exist_ok=True)
        profiles = [p for p in a.profiles.split(",") if p]
        if not profiles or any(p not in PROFILES for p in profiles):
            ap.error("--profiles needs some of " + ", ".join(PROFILES))
        levels = LEVELS
        kept = []
        if a.levels:
            try:
                levels = [tuple(int(x) for x in name.split("-")) for name in a.levels.split(",")]
            except ValueError:
                levels = []
            if not levels or any(lv not in LEVELS for lv in levels):
                ap.error("--levels needs levels B-L of the campaign, comma-separated")
            try:
                with open(path) as f:
                    old = json.load(f)
            except (OSError, ValueError) as e:
                ap.error("--levels replaces runs in the figures kept, and %s cannot be read: %s" % (path, e))
            if old["seeds"] != a.seeds:
                ap.error("--levels plays as many seeds as the figures kept: --seeds %d" % old["seeds"])
            kept = [r for r in old["runs"] if (r["base"], r["level"]) not in levels or r["profile"] not in profiles]
        tasks = [(p, b, l, seed) for p in profiles for b, l in levels for seed in range(1, a.seeds + 1)]
        runs = run_all(a.vantor, a.jobs, tasks, a.difficulty)
        if kept:
            order = {(p, b, l): i for i, (p, (b, l)) in enumerate((p, lv) for p in PROFILES for lv in LEVELS)}
            runs = sorted(kept + runs, key=lambda r: (order[(r["profile"], r["base"], r["level"])], r["seed"]))
        figures = {"difficulty": a.difficulty or "Normal", "seeds": a.seeds, "runs": runs}
        with open(path, "w") as f:
            # One run a line, so that a new report's changes read as a diff.
            head = {k: v for k, v in figures.items() if k != "runs"}
            f.write(json.dumps(head)[:-1] + ', "runs": [\n')
            f.write(",\n".join(json.dumps(r, sort_keys=True) for r in runs) + "\n]}\n")
        write_report(a.out, figures)
        print("balance: %d runs written to %s" % (len(runs), a.out))
        return 0
    try:
        with open(path) as f:
            figures = json.load(f)
    except (OSError, ValueError) as e:
        print("balance: cannot read the figures %s: %s" % (path, e), file=sys.stderr)
        return 2
    if a.mode == "report":
        write_report(a.out, figures)
        return 0
    # The report kept beside the figures is theirs.
    for name, text in write_report(a.out, figures, write=False).items():
        try:
            with open(os.path.join(a.out, name)) as f:
                kept = f.read()
        except OSError:
            kept = None
        if kept != text:
            print("balance: %s is not what %s gives: run balance.py report" % (name, path))
            return 1
    # A few levels along the curve: the first and the last of the campaign and each base's start.
    levels = [("casual", 1, 1), ("casual", 2, 1), ("casual", 3, 1), ("casual", 3, 10), ("strong", 3, 10)]
    return check(a.vantor, figures, a.sample, a.jobs, levels)


if __name__ == "__main__":
    sys.exit(main())
