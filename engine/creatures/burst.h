#pragma once
// Two services on top of the missiles: a burst throws a weapon's fragments
// in random directions from one point (traps), and path targeting answers,
// before anything is fired, which creature, scenery or player a missile of
// a weapon and spell would hit from a point along a direction (aiming,
// reach, the target of a cast, the line of fire of creature casters). The
// search fills a stand-in missile that is never linked into the world, so
// it changes nothing. Also a weapon's range.
#include "engine/base/vecmat.h"

// At most this many fragments in one burst.
constexpr int MAX_BURST_FRAGMENTS = 40;

void zol_create_burst(int weapon, int seg, const fix_vector *pos);
// The object a missile would hit, or -1.
int zol_missile_path_target(const fix_vector *start, int seg, const fix_vector *dir, int weapon, int spell, int parent,
                            fix range);
// The same with an object passed through and, for step > 0, a search in
// pieces of step units.
int zol_missile_path_target_step(const fix_vector *start, int seg, const fix_vector *dir, int weapon, int spell,
                                 int parent, fix range, int pass, fix step);
// lifetime x speed at the current difficulty (halved with thrust); 0 for a
// weapon out of range.
fix zol_missile_weapon_range(int weapon);
