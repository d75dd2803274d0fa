// The thief skills' roll, Move Silently, Hide In Shadows, the thief's frame
// and the creatures' questions about the hidden player.
#include "engine/character/thief.h"

#include "engine/base/calltrace.h"
#include "engine/base/msgsink.h"
#include "engine/base/timer.h"
#include "engine/base/translate.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/invis.h"
#include "engine/character/character.h"
#include "engine/character/equip.h"
#include "engine/character/itemfacts.h"
#include "engine/character/thiefsearch.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/sight.h"
#include "engine/data/tblrpg.h"
#include "engine/world/fvi.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/walkinput.h"
#include "engine/world/walkphys.h"

// Turns die rolls and the player's movement into bits of Zol_thief_bits, then answers the
// creatures from those bits. The Move Silently key and the frame step settle the roll first and
// ask zol_thief_watched second: a success counts only while no active creature notices the player,
// otherwise the failed bit is set. The later questions (hidden, unnoticed, backstab) roll nothing;
// they weigh the bits against blindness, position and the creature type's power to see invisible.
// Hide_ready and the two press times carry over between calls.
static int zol_thief_watched(void);

// Hide_ready: 1 after the player moved; Silent_time: the last Move
// Silently press (game time).
static int Hide_ready;
// Starts one second before time 0, so a press at game time 0 is 0x10000 away and passes the
// KEY_WAIT test.
static fix Silent_time = -0x10000;

namespace {

struct thief_skill_row {
    int position; // in Zol_char.skill, from 0
    const char *name;
};
// Rows stand in roll order, which differs from the order in Zol_char.skill: roll 2 (Open Locks)
// reads skill[4], roll 3 (traps) skill[2] and roll 4 (climbing) skill[3].
constexpr thief_skill_row Skill_rows[THIEF_ROLLS] = {
    {0, "Hide In Shadows"}, {1, "Move Silently"}, {4, "Open Locks"}, {2, "Find/Remove Traps"}, {3, "Climb Walls"},
};

constexpr int THIEF_CLASS = 3;
constexpr uint32_t ZF_PEACEFUL = 0x200;   // the creature's role-playing flag of a peaceful one
constexpr uint32_t MONSTER_BLIND = 0x200; // type flag "blind"
constexpr fix HIDE_MOVE_SPEED = 114;      // a velocity above this is moving
constexpr fix KEY_WAIT = 0x7FFF;          // presses closer than half a second are ignored

int known_creature(const object *o)
{
    return o && o->type == OBJ_ROBOT && o->id < N_robot_types;
}

// The hand's item facts when it holds an inventory entry.
int hand_facts(item_facts *f)
{
    const zol_item_ref &h = Zol_char.hand;
    // List 0 is the inventory. A hand that points elsewhere or past the entries in use returns 0
    // with f untouched, so callers must test the result before reading f.
    if (h.list != 0 || h.index < 0 || h.index >= Zol_n_inventory)
        return 0;
    const inventory_entry &e = Zol_inventory[h.index];
    return zol_item_get(e.kind, e.id, f);
}

// The player stands behind or beside the creature.
int behind_or_beside(const object *creature, const object *player)
{
    fix_vector to;
    vm_vec_sub(&to, &player->pos, &creature->pos);
    // The dot product is positive only in the half space ahead, so exactly beside (0) counts too.
    // For a creature facing +z, a player at offset (5,0,0) gives 0 and passes, one at (0,0,3)
    // gives 3 and does not. Distance plays no part.
    return vm_vec_dot(&creature->orientation.fvec, &to) <= 0;
}

// The thief's roll with its log line.
int roll_logged(int roll)
{
    return zol_thief_roll(roll, nullptr);
}

// One watching creature's rule.
int watches(const object *c, const object *player)
{
    // An id outside the type table has no Monster_info entry to judge by, so such a creature
    // counts as watching.
    if (c->id >= N_robot_types)
        return 1;
    int blind = (c->effects & EFFECT_BLINDNESS) != 0;
    // With Zol_fix_backstab off, the line of sight is not asked and sees is 1.
    int sees = !Zol_fix_backstab || zol_brain_sees_player(c);
    // A hidden player is noticed only by the blind and by those that see invisible, the same two
    // kinds zol_thief_hidden_from returns 0 for.
    if (Zol_thief_bits & THIEF_HIDDEN)
        return (blind || zol_thief_sees_invisible(c)) && sees;
    (void)player;
    if (!zol_invis_player_hidden() || blind)
        return sees;
    return zol_thief_sees_invisible(c) && sees;
}

} // namespace

// ---- The skills and their roll ----

int zol_thief_skill(int roll)
{
    if (roll < 0 || roll >= THIEF_ROLLS)
        return 0;
    // Without a player object no effect applies and the plain skill value is returned.
    const object *p = zol_thief_player();
    uint32_t e = p ? p->effects : 0;
    if (roll == THIEF_ROLL_TRAPS && (e & EFFECT_FIND_TRAPS))
        return 100;
    if (roll == THIEF_ROLL_CLIMB && (e & (EFFECT_LEVITATE | EFFECT_SPIDER_CLIMB)))
        return 100;
    return Zol_char.skill[Skill_rows[roll].position];
}

// Name of a roll as logged ("Hide In Shadows" ...), "?" outside.
static const char *zol_thief_roll_name(int roll)
{
    return roll >= 0 && roll < THIEF_ROLLS ? Skill_rows[roll].name : "?";
}

int zol_thief_roll(int roll, int *d100)
{
    int die = zol_rand() % 100 + 1;
    if (d100)
        *d100 = die;
    int skill = zol_thief_skill(roll);
    // Equal counts as success: skill 35 wins on 1 to 35, skill 0 never wins and 100 always does.
    int ok = skill >= die;
    zol_char_log("thief: %s %d, d100 %d: %s", zol_thief_roll_name(roll), skill, die, ok ? "success" : "failure");
    return ok;
}

int zol_thief_serial(void)
{
    // A second class of thief takes precedence; in other cases level1 is used, even for a
    // character who is no thief. Level 5 gives 7, and gaining a level changes the serial, which is
    // what makes a failed lock available again.
    int level = Zol_char.class2 == THIEF_CLASS ? Zol_char.level2 : Zol_char.level1;
    return (level + 2) & 0xFF;
}

// ---- The thief, the armour and the hand ----

int zol_thief_is_thief(void)
{
    return Zol_char.class1 == THIEF_CLASS || Zol_char.class2 == THIEF_CLASS;
}

int zol_thief_metal_armor(void)
{
    int entry = Zol_char.worn[WORN_ARMOR].list == 0 ? Zol_char.worn[WORN_ARMOR].index : -1;
    if (entry < 0 || entry >= Zol_n_inventory)
        return -1;
    const inventory_entry &e = Zol_inventory[entry];
    if (e.kind != ITEM_ARMOR)
        return -1;
    int id = e.id;
    // The inventory index is returned, not the armour id, so the caller can name the item. Index 0
    // is a valid answer; test for >= 0.
    return id == 3 || id == 4 || (id >= 7 && id <= 11) ? entry : -1;
}

int zol_thief_armed(void)
{
    const zol_item_ref &h = Zol_char.hand;
    return h.list == 0 && h.index >= 0 && h.index < Zol_n_inventory && Zol_inventory[h.index].kind == ITEM_WEAPON;
}

object *zol_thief_player(void)
{
    return ConsoleObject && ConsoleObject->type == OBJ_PLAYER ? ConsoleObject : nullptr;
}

int zol_thief_ray(const object *player, fix length, fvi_info *hit)
{
    fix_vector end = player->pos;
    vm_vec_scale_add2(&end, &player->orientation.fvec, length);
    fvi_query q{};
    q.p0 = &player->pos;
    q.p1 = &end;
    q.startseg = player->segnum;
    q.radius = 0;
    // The index comes from pointer subtraction, so player must be an element of Objects.
    q.self_objnum = (int16_t)(player - Objects);
    return find_vector_intersection(&q, hit);
}

static fix Refusal_time = -0x7FFFFFFF;
static int Refusal_shown;

int zol_thief_refusal_ready(void)
{
    fix now = timer_get_fixed_seconds();
    // Refusal_shown is tested first, so the extreme start value of Refusal_time is never
    // subtracted. A clock that has gone backwards gives a negative difference and lets the message
    // show.
    if (Refusal_shown && now - Refusal_time >= 0 && now - Refusal_time < F1_0)
        return 0;
    Refusal_shown = 1;
    Refusal_time = now;
    return 1;
}

// ---- Move Silently, Hide In Shadows and the frame ----

void zol_thief_move_silently(void)
{
    call_trace("zol_thief_move_silently"); // the controls' tests count the presses
    if (!Zol_char.valid || !zol_thief_player())
        return;
    fix dt = GameTime - Silent_time;
    // Both signs are tested, so after game time jumps back by more than the wait a press works at
    // once.
    if (dt >= -KEY_WAIT && dt <= KEY_WAIT)
        return;
    // The time is stamped before the checks below, so a refused press also starts the wait.
    Silent_time = GameTime;
    int thief = zol_thief_is_thief();
    int skill = Zol_char.skill[Skill_rows[THIEF_ROLL_SILENT].position] > 0;
    // Races 2, 3 and 4 are elf, drow and halfling in the order of the racial search's table; they
    // may move silently without any skill.
    int racial = Zol_char.race == 2 || Zol_char.race == 3 || Zol_char.race == 4;
    if (!thief && !racial && !skill) {
        zol_thief_message(931, "You cannot perform this action.");
        Zol_thief_bits &= ~(THIEF_SILENT | THIEF_SILENT_FAILED);
        return;
    }
    // A second press ends the mode and rolls nothing. The failed bit is treated the same, so the
    // player can't tell a failure by the key. This comes before the armour test, so armour doesn't
    // block switching off.
    if (Zol_thief_bits & (THIEF_SILENT | THIEF_SILENT_FAILED)) {
        Zol_thief_bits &= ~(THIEF_SILENT | THIEF_SILENT_FAILED);
        zol_thief_message(950, "You are no longer moving silently.");
        return;
    }
    int armor = zol_thief_metal_armor();
    if (armor >= 0) {
        if (thief || skill) {
            item_facts f;
            zol_item_get(Zol_inventory[armor].kind, Zol_inventory[armor].id, &f);
            zol_msg("You cannot perform this action while wearing %s.", zol_tr(zol_item_name(&f)));
        } else {
            zol_thief_message(951, "You cannot move silently in metal armor.");
        }
        return;
    }
    // A racial ability alone skips the die and fails only when a creature is watching.
    int made = 1;
    if (thief || skill)
        made = roll_logged(THIEF_ROLL_SILENT);
    if (!made)
        Zol_thief_bits |= THIEF_SILENT_FAILED;
    else
        Zol_thief_bits |= zol_thief_watched() ? THIEF_SILENT_FAILED : THIEF_SILENT;
    zol_char_log("thief: move silently %s", (Zol_thief_bits & THIEF_SILENT) ? "on" : "failed (the player is not told)");
    zol_thief_message(952, "You are moving silently.");
}

void zol_thief_frame(void)
{
    object *p = zol_thief_player();
    if (!p || !Zol_char.valid || !Zol_objects_enabled)
        return;
    zol_thief_level_check();
    if (!(Zol_player_state & WALK_CLIMBING))
        Zol_thief_bits &= ~THIEF_CLIMBING;
    if (Zol_move_mode != 0 || Zol_player_state > 31)
        Zol_thief_bits &= ~(THIEF_HIDDEN | THIEF_HIDE_FAILED);
    // Hiding is tried once per stop: movement arms Hide_ready, and the first slow frame with a
    // nonzero skill disarms it and rolls. Standing still afterwards gives no second roll; the
    // player must move again first.
    if (vm_vec_mag(&p->mtype.phys_info.velocity) > HIDE_MOVE_SPEED) {
        Hide_ready = 1;
    } else if (Hide_ready && Zol_char.skill[Skill_rows[THIEF_ROLL_HIDE].position] != 0) {
        Hide_ready = 0;
        if (!roll_logged(THIEF_ROLL_HIDE))
            Zol_thief_bits |= THIEF_HIDE_FAILED;
        else
            Zol_thief_bits |= zol_thief_watched() ? THIEF_HIDE_FAILED : THIEF_HIDDEN;
        zol_char_log("thief: hide in shadows %s", (Zol_thief_bits & THIEF_HIDDEN) ? "made" : "failed");
    }
    if ((Zol_thief_bits & THIEF_SEARCHING) || (p->effects & EFFECT_FIND_TRAPS))
        zol_thief_search();
}

void zol_thief_attack(void)
{
    const int ends = THIEF_HIDDEN | THIEF_HIDE_FAILED | THIEF_SEARCHING;
    if (Zol_thief_bits & ends) {
        Zol_thief_bits &= ~ends;
        zol_char_log("thief: the attack ends hiding and searching");
    }
}

// ---- What the creatures ask ----

// 1 when a creature in the fight notices the player now.
static int zol_thief_watched(void)
{
    const object *player = ConsoleObject;
    for (int i = 0; i <= Highest_object_index && i < MAX_OBJECTS; i++) {
        const object *c = &Objects[i];
        // Creatures with shields of one point or less are passed over, along with dead, peaceful
        // and inactive ones.
        if (c->type != OBJ_ROBOT || (c->flags & OF_SHOULD_BE_DEAD) || c->shields <= F1_0 ||
            (c->zol_flags & ZF_PEACEFUL) || !zol_creature_is_active(c))
            continue;
        if (watches(c, player))
            return 1;
    }
    return 0;
}

int zol_thief_sees_invisible(const object *creature)
{
    if (!known_creature(creature))
        return 0;
    const monster_info &m = Monster_info[creature->id];
    // Both limits are needed together: 80 hit points with iq 129 does not see invisible.
    return (m.flags & MONSTER_BLIND) || (m.max_hit_points >= 80 && m.iq >= 130);
}

int zol_thief_hidden_from(const object *creature)
{
    if (!known_creature(creature))
        return 0;
    int blind = (creature->effects & EFFECT_BLINDNESS) != 0;
    if (Zol_thief_bits & THIEF_HIDDEN)
        return blind ? 0 : !zol_thief_sees_invisible(creature);
    if (!zol_invis_player_hidden() || blind)
        return 0;
    return !zol_thief_sees_invisible(creature);
}

int zol_thief_unnoticed_by(const object *creature)
{
    const object *p = ConsoleObject;
    if (!p || !creature || !(Zol_thief_bits & THIEF_SILENT))
        return 0;
    return behind_or_beside(creature, p);
}

int zol_thief_backstab_check(object *creature, int value)
{
    const object *p = ConsoleObject;
    // Only THIEF_SILENT counts here; after a failed attempt the player was told he is silent, yet
    // gets no backstab.
    if (value < 0 || !Zol_char.valid || !Zol_char.thief_flag || !(Zol_thief_bits & THIEF_SILENT) || !p)
        return 0;
    item_facts f;
    if (!hand_facts(&f) || !f.melee)
        return 0;
    if (!known_creature(creature) || !(Monster_info[creature->id].flags & MONSTER_HUMANOID))
        return 0;
    int n = (int)(creature - Objects);
    // The position is demanded only with Zol_fix_backstab on.
    if (Zol_fix_backstab && !behind_or_beside(creature, p)) {
        zol_char_log("thief: no backstab on obj %d %s, the player is in front of it", n, zol_object_name(creature));
        return 0;
    }
    // Any watching creature spoils the backstab, not just the one being hit.
    if (zol_thief_watched())
        return 0;
    zol_char_log("thief: backstab on obj %d %s", n, zol_object_name(creature));
    return 1;
}

void zol_thief_reset(void)
{
    Zol_thief_bits = 0;
    Hide_ready = 0;
    Silent_time = -0x10000;
    // Clearing the flag is enough, since Refusal_time is not read while it is 0.
    Refusal_shown = 0;
}
