"""The campaign's difficulty curve: how skilled each level's enemies are.

Each level has a skill step (0 for the softest); the step gives the enemy
soldiers' hit points, damage per hit, aim spread, reaction before a shot
and pause between shots. The steps are set from the balance report
(`make balance`, balance/report.md) so that a casual player's wins fall
smoothly over the campaign, each base starting easier than the last one
ended: a level whose layout is harder on its own (many soldiers at once,
snipers, a set piece) has a lower step than its place in the base would give.
"""

# Skill step of each level, by base, levels 1 to 10.
STEPS = {
    1: (7.1, 6.8, 14.1, 8.5, 7.9, 13.3, 14.3, 0, 12.1, 1.9),
    2: (19.2, 19.8, 20, 21.8, 20, 21.8, 9.1, 29.6, 24.2, 14.5),
    3: (18.7, 20.1, 19.4, 16, 30, 21.2, 26.7, 9.8, 11.6, 4.2),
}


def step_of(base, level):
    return STEPS[base][level - 1]


def skill(step):
    """Enemy skill at `step`: more hit points, harder hits, quicker reactions
    and tighter aim as it rises."""
    return {
        "hitPoints": 80 + 3 * step,
        "damage": 5 + 0.25 * step,
        "spread": 3.0 - 0.05 * step,
        "delayShootTime": 0.6 - 0.01 * step,
        "shotDuration": 0.6 - 0.015 * step,
    }
