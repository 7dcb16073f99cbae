"""The campaign's difficulty curve: how skilled each level's enemies are.

Each level has a skill step (0: the first level's enemies before tuning;
below 0 softer still); the step gives the enemy
soldiers' hit points, damage per hit, aim spread, reaction before a shot
and pause between shots. The steps are set from the balance report
(`make balance`, balance/report.md) so that a casual player's wins fall
smoothly over the campaign, each base starting easier than the last one
ended: a level whose layout is harder on its own (many soldiers at once,
snipers, a set piece) has a lower step than its place in the base would give.
"""

# Skill step of each level, by base, levels 1 to 10.
STEPS = {
    1: (9.1, 6.7, 10.1, 10.9, 6.6, 13.3, 7.8, -5.6, 7.4, 2.1),
    2: (19.8, 16.3, 21.2, 18.9, 20.1, 15.8, -2.9, 17.6, 23.5, 5.5),
    3: (16.8, 19.7, 16.9, 14.2, 34.5, 18.7, 28.3, 5.3, 6.9, 5),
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
