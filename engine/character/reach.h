#pragma once
// The reach of a swing: the weapon point of each arm-model frame becomes a
// sphere in front of the player, swept against creature and scenery bodies
// and walls; what it meets first is resolved: a wall touches its triggers,
// scenery breaks, a creature is attacked with the character's rolls. The
// same reach test gives the melee target hint.
#include "engine/base/fix.h"
#include "engine/base/vecmat.h"
#include "engine/world/fvi.h"

struct object;

// The repairs of the reach (1 by default; -origcombat clears them): one hit
// per swing, and the swing follows the look pitch.
extern int Zol_fix_one_hit, Zol_fix_swing_pitch;

struct reach_result {
    int object; // -1 none
    fix_vector contact;
    int wall; // hit type of the wall sweep
    fvi_info hit;
    fix_vector centre, far_point;
    fix radius;
    int view_ray;
};

void zol_combat_swing_contact(void);
void zol_combat_swing_air(void);
void zol_combat_hit_creature(object *creature, int weapon, fix_vector point);
int zol_combat_target_test(void);
void zol_combat_test_swing(int objnum);
void zol_combat_reach_test(int objnum, int mode);
