"""The campaign's difficulty curve: how skilled each level's enemies are.

Each level has a skill step (0: the first level's enemies before tuning;
below 0 softer still); the step gives the enemy
soldiers' hit points, damage per hit, aim spread, reaction before a shot
and pause between shots. The steps are set from the balance report
(`make balance`, balance/report.md) so that a casual player's wins fall
smoothly over the campaign, each base starting easier than the last one
ended: a level whose layout is harder on its own (many soldiers at once,
snipers, a set piece) has a lower step than its place in the base would give.

A casual player's wins answer the step steeply (about five points of win
rate a step near the middle of the curve) and each layout differently, so
the steps were found per level: each level played at several steps around
its aim, a logistic curve of wins against step fitted to it, and the step
read off where the curve crosses the level's aim, then checked again on
other seeds. The rate jumps where the enemies' hit points cross a multiple
of the damage of the gun in hand (the carbine's 35: 105, 140 and 175 hit
points, at steps 8.3, 20 and 31.7): one shot more to drop each soldier. A
level meant to sit just below such a jump has its step just below it. The levels of a base are in the order of the time a strong
player takes (the shortest first), since the time of a level is its layout's
(its walks and its soldiers) far more than its step's.
"""

# Skill step of each level, by base, levels 1 to 10.
STEPS = {
    1: (29, 7.2, 10.5, 2.3, 4.7, 11.6, 13, -3.9, 19.9, 4.8),
    2: (19, 17, 19.7, 19.9, 8, 19.9, 20, 20.1, 19.9, 8.2),
    3: (17.6, 14.1, 5.7, 36.7, 25.5, 15.2, 20.1, 3, 21, 3.7),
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
