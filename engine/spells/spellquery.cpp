// The confused view and the small spell queries.
#include "engine/spells/spellquery.h"

#include "engine/base/vecmat.h"
#include "engine/creatures/ailrec.h"
#include "engine/spells/spellfix.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

namespace {

// Sways the player's view while the Confusion bit is set and answers small questions about spell
// ids. The sway is one shared state that advances by game time, not by frames, so its speed does
// not depend on the frame rate.
constexpr uint32_t CONFUSION_BIT = 1u << 5;
constexpr fix SWAY_STEP = 3072; // 3/64 s
constexpr fix SWAY_UNIT = 4112;

struct view_sway {
    fix next;
    int turn, pitch, turn_dir, pitch_dir;
};
view_sway Sway = {0, 0, 0, 1, 1};

// a - b, wrap-safe under the repair.
int64_t later(fix a, fix b)
{
    // The unsigned difference read as signed stays small when the clock passes its top.
    if (Zol_fix_time_wrap)
        return (int32_t)((uint32_t)a - (uint32_t)b);
    return (int64_t)a - b;
}

} // namespace

void zol_spell_view_confusion(fix_matrix *view)
{
    const object *p = ConsoleObject;
    if (!view || !p || p->type != OBJ_PLAYER || !(p->effects & CONFUSION_BIT))
        return;
    const int64_t ahead = later(Sway.next, GameTime);
    // More than a second off, as after a long break between confusions, the schedule restarts at
    // now. This limits the loop below to 22 steps, as 65536 / 3072 is 21.3.
    if (ahead > F1_0 || ahead < -F1_0)
        Sway.next = GameTime;
    while (later(Sway.next, GameTime) <= 0) {
        Sway.turn += Sway.turn_dir;
        if (Sway.turn < -4)
            Sway.turn_dir = 1;
        else if (Sway.turn > 4)
            Sway.turn_dir = -1;
        Sway.pitch += Sway.pitch_dir;
        if (Sway.pitch < -3)
            Sway.pitch_dir = 1;
        else if (Sway.pitch > 2)
            Sway.pitch_dir = -1;
        Sway.next = (fix)((uint32_t)Sway.next + SWAY_STEP);
    }
    const fix t = Sway.turn * SWAY_UNIT, pt = Sway.pitch * SWAY_UNIT;
    view->rvec.x += pt;
    view->rvec.z += t;
    view->uvec.x -= t;
    view->uvec.z -= pt;
    view->fvec.x += pt;
    view->fvec.z += t;
}

void zol_spell_view_confusion_reset(void)
{
    Sway = view_sway{0, 0, 0, 1, 1};
}

int zol_spell_mind(int spell)
{
    return spell == 7 || spell == 14 || spell == 22 || spell == 44 || spell == 46 || spell == 52;
}

int zol_spell_stopped_by_fx(uint32_t bits)
{
    // Only row 33, Magic Missile, has a nonzero stopped_by, so the answer is 33 or -1.
    for (int s = 0; s < ZOL_SPELLS; s++)
        if ((Spell_rule[s].flags & ZOL_SR_STOPPED) && (Spell_rule[s].stopped_by & bits))
            return s;
    return -1;
}

int zol_spell_peace(int spell, object *creature)
{
    // Ids 13 and 55 are the two Dispel Magic rows.
    return Zol_fix_dispel_peace && (spell == 13 || spell == 55) && creature && creature->type == OBJ_ROBOT &&
           !(creature->zol_flags & ZF_HOSTILE);
}
