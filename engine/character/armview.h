#pragma once
// The first-person arms and weapon: the arm model chosen by the animation
// letter of what the hand holds, placed before the eye each rendered frame
// (following the look pitch, lifting the body during a swing so that the
// weapon stays in sight, shifting thin swords sideways to show like the
// broad sword) and drawn at the combat frame's animation frame,
// interpolated while animation interpolation is on.
#include "engine/base/fix.h"
#include "engine/base/vecmat.h"

// The view repair of thin swords (1 by default; -origcombat clears it).
extern int Zol_fix_sword_view;

// The animation letter of the hand: the spell's, the weapon's
// "weapon_char" ('g' without one), else '_'.
int zol_combat_arm_letter(void);
// Chooses the arm model of a letter ("%s%c_p.pof" ... of the player's
// archive, else the player type's first model).
void zol_combat_arm_model(int letter);
// The player's orientation turned by the look pitch.
void zol_combat_pitched_orient(fix_matrix *out);
// The eye height of the player type (3.0 without one).
fix zol_combat_eye_height(void);
// Draws the arms over the world view with the player's light and the
// view's zoom (the renderer hands both in).
void zol_combat_draw_view(fix light, fix zoom);
// The drawing's state back to its start.
void zol_combat_view_reset(void);
