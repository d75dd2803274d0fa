// Turning undead by the turning table.
#include "engine/character/turnundead.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/fix.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/alert.h"
#include "engine/character/character.h"
#include "engine/character/combatframe.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/world/fvi.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/sound/digi.h"

// Turns or destroys undead that have a clear line to the player. zol_combat_turn_undead draws one
// d20 and one limit for the whole attempt, gathers candidates, sorts them with the lowest kinds
// first and looks each up in Turn_table. A byte per creature holds its kind and a bit that allows
// an attempt. Zol_fix_npc_list chooses where that byte lives: when on, in Turn_state, filled on
// first use; when off, in Npc_list, which must have been filled through zol_combat_npc_list_add
// beforehand.
int Zol_fix_npc_list = 1, Zol_fix_turn_undead = 1;

// The order must match the rows of Turn_table, as the index found here is the row. Names are
// compared as prefixes, ignoring case, and the first match wins.
static const char *const Turn_names[TURN_KINDS] = {"ske_",  "zombie", "ghoul", "vorngard", "ghast",
                                                   "mummy", "gskel",  "lich",  "sfiend"};

// The turning table as a grid: a row per undead kind of Turn_names, a column per turning level 1..14.
// clang-format off
const int8_t Turn_table[TURN_KINDS][TURN_LEVELS] = {
    {10, 7, 4, -1, -1, -2, -2, -3, -3, -3, -3, -3, -3, -3},
    {13, 10, 7, 4, -1, -1, -2, -2, -3, -3, -3, -3, -3, -3},
    {16, 13, 10, 7, 4, -1, -1, -2, -2, -3, -3, -3, -3, -3},
    {20, 19, 16, 13, 10, 7, 4, -1, -1, -2, -2, -2, -2, -3},
    {-4, 20, 19, 16, 13, 10, 7, 4, -1, -1, -1, -2, -2, -2},
    {-4, -4, -4, 20, 19, 16, 13, 10, 7, 4, 4, -1, -1, -1},
    {-4, -4, -4, -4, -4, 20, 19, 16, 13, 10, 10, 7, 7, 4},
    {-4, -4, -4, -4, -4, -4, -4, 20, 19, 16, 16, 13, 13, 10},
    {-4, -4, -4, -4, -4, -4, -4, -4, 20, 19, 19, 16, 16, 13},
};
// clang-format on

namespace {

constexpr uint8_t TURN_MAY = 0x10;
constexpr int WORN_CLOAK_SLOT = 1, TURNING_CLOAK = 45;

struct npc_entry {
    int16_t objnum;
    uint8_t bits;
};
npc_entry Npc_list[NPC_LIST_MAX];
int Npc_list_count;

// The signature tells whether the object slot still holds the same creature; when it differs, the
// bits are worked out afresh.
struct turn_cache {
    int32_t signature;
    uint8_t bits;
};
turn_cache Turn_state[MAX_OBJECTS];
int Turn_level = -1;

int known_creature(const object *o)
{
    return o && o->type == OBJ_ROBOT && o->id < N_robot_types;
}

// The bits of the model's name: its kind with the 0x10 bit, or the
// character's level value without it.
uint8_t name_bits(const object *o)
{
    // The type's name as the table reader keeps it, then its model's name.
    int k = zol_combat_turn_name_kind(Robot_names[o->id]);
    int model = Robot_info[o->id].model_num;
    if (k < 0 && model >= 0 && model < N_polygon_models)
        k = zol_combat_turn_name_kind(Pof_names[model]);
    if (k >= 0)
        return (uint8_t)(TURN_MAY | k);
    // For a name outside the list, the higher level value is capped at 7 and raised by one: 4
    // gives 5 and 9 gives 8. Without TURN_MAY such a creature is refused before the table is read.
    int l = Zol_char.level1 > Zol_char.level2 ? Zol_char.level1 : Zol_char.level2;
    return (uint8_t)((l < 7 ? l : 7) + 1);
}

void cache_level(void)
{
    if (Turn_level == Current_level_num)
        return;
    Turn_level = Current_level_num;
    // Slots and signatures can repeat on another level, so every entry is made invalid.
    for (turn_cache &t : Turn_state)
        t.signature = -1;
}

// The stored bits of a candidate, for writing.
uint8_t *bits_of(object *o)
{
    if (Zol_fix_npc_list) {
        // Called for its effect: it makes sure the entry belongs to this creature before a pointer
        // to it is handed out.
        zol_combat_undead_kind(o);
        return &Turn_state[zol_objnum(o)].bits;
    }
    for (int i = 0; i < Npc_list_count; i++)
        if (Npc_list[i].objnum == zol_objnum(o))
            return &Npc_list[i].bits;
    return nullptr;
}

int turning_level(void)
{
    const zol_char &c = Zol_char;
    int level = c.class2 == 0 ? c.level2 + 1 : c.level1 + 1;
    const zol_item_ref &cloak = c.worn[WORN_CLOAK_SLOT];
    // Tested before the classes, so the worn cloak gives level 7 to a character of any class, and
    // in place of the character's own level.
    if (cloak.list == 0 && cloak.index >= 0 && cloak.index < Zol_n_inventory &&
        Zol_inventory[cloak.index].id == TURNING_CLOAK)
        return 7;
    if (c.class1 != 0 && c.class2 != 0)
        return -1;
    return level;
}

int candidate_ok(object *o)
{
    object *p = ConsoleObject;
    if (!known_creature(o) || !(Monster_info[o->id].flags & MONSTER_UNDEAD) || o->shields < F1_0 ||
        (o->flags & (OF_EXPLODING | OF_SHOULD_BE_DEAD | OF_DESTROYED)) || obj_cur_state(o) == AIS_DEAD ||
        obj_goal_state(o) == AIS_DEAD || o->anim_state == ANIM_DIE || o->segnum < 0)
        return 0;
    // The ray starts at the creature and leaves it out as its own obstacle; only a wall on the way
    // to the player rules it out.
    fvi_query q{};
    q.p0 = &o->pos;
    q.p1 = &p->pos;
    q.startseg = o->segnum;
    q.self_objnum = (int16_t)zol_objnum(o);
    q.flags = 0;
    fvi_info hit{};
    return find_vector_intersection(&q, &hit) != HIT_WALL;
}

} // namespace

int zol_combat_turn_name_kind(const char *name)
{
    for (int k = 0; k < TURN_KINDS; k++)
        if (!strncasecmp(name, Turn_names[k], std::strlen(Turn_names[k])))
            return k;
    return -1;
}

void zol_combat_turn_reset(void)
{
    Npc_list_count = 0;
    // Forces the cache to be cleared at its next use, even if the level number is the same as
    // before.
    Turn_level = -1;
}

void zol_combat_npc_list_clear(void)
{
    Npc_list_count = 0;
}

int zol_combat_npc_list_add(object *o)
{
    if (Npc_list_count >= NPC_LIST_MAX)
        return 0;
    // 15 has no TURN_MAY bit and sorts behind all the real kinds. known_creature comes first
    // because its range test protects the table lookups by id.
    uint8_t bits = known_creature(o) && (Monster_info[o->id].flags & MONSTER_UNDEAD) ? name_bits(o) : 15;
    Npc_list[Npc_list_count++] = npc_entry{(int16_t)zol_objnum(o), bits};
    return 1;
}

int zol_combat_undead_kind(object *o)
{
    cache_level();
    turn_cache &t = Turn_state[zol_objnum(o)];
    if (t.signature != o->signature) {
        t.signature = o->signature;
        t.bits = name_bits(o);
    }
    return t.bits;
}

int zol_combat_priest_turn_bits(object *o)
{
    if (!known_creature(o))
        return -1;
    if (Zol_fix_npc_list)
        return zol_combat_undead_kind(o);
    for (int i = 0; i < Npc_list_count; i++)
        if (Npc_list[i].objnum == zol_objnum(o))
            return Npc_list[i].bits;
    return -1;
}

int zol_combat_turn_undead(int level)
{
    object *p = ConsoleObject;
    if (!Zol_objects_enabled || !p || p->type != OBJ_PLAYER || Player_is_dead || Zol_player_dead)
        return 0;
    if (std::abs(GameTime - Cmb.turn_last) <= 0x7FFF)
        return 0;
    // Set before the level is checked, so a refused attempt also starts the wait of half a second.
    Cmb.turn_last = GameTime;
    if (level == 0) {
        level = turning_level();
        if (level < 0) {
            zol_xp_message("%s", engine_text_or(931, "You cannot perform this action."));
            return 0;
        }
    }
    level = level < 1 ? 1 : level > TURN_LEVELS ? TURN_LEVELS : level;
    // One roll of 1 to 20 serves every creature in this attempt, and 2 to 12 of them at most can
    // be turned or destroyed.
    int roll = zol_rand() % 20 + 1;
    int remaining = zol_rand() % 11 + 2;
    if (N_player_types > 0 && p->segnum >= 0) {
        int s = tbl_int(Player_type_info[0].text_row, "banish_sound", -1);
        if (s >= 0 && s <= 5499)
            digi_link_sound_to_pos2(s, p->segnum, 0, &p->pos, 0, 0x2AAA, 0x1000000);
    }
    int cand[MAX_OBJECTS], kind[MAX_OBJECTS], n = 0;
    if (Zol_fix_npc_list) {
        for (int i = 0; i <= Highest_object_index; i++)
            if (known_creature(&Objects[i])) {
                kind[n] = zol_combat_undead_kind(&Objects[i]);
                cand[n++] = i;
            }
    } else {
        for (int i = 0; i < Npc_list_count; i++)
            kind[n] = Npc_list[i].bits, cand[n++] = Npc_list[i].objnum;
    }
    // Lower kinds come first, so the limit is spent on them before the stronger undead are
    // reached.
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++)
            if ((kind[j] & 15) < (kind[i] & 15)) {
                int t = kind[i];
                kind[i] = kind[j], kind[j] = t;
                t = cand[i];
                cand[i] = cand[j], cand[j] = t;
            }
    zol_char_log("turn undead: level %d, roll %d, at most %d destroyed", level, roll, remaining);
    int count = 0;
    for (int i = 0; i < n; i++) {
        if (cand[i] < 0 || cand[i] > Highest_object_index)
            continue;
        object *o = &Objects[cand[i]];
        if (!candidate_ok(o))
            continue;
        uint8_t *bits = bits_of(o);
        if (!bits)
            continue;
        if (!(*bits & TURN_MAY)) {
            zol_xp_message("You can no longer attempt to turn the %s.", zol_object_display_name(o));
            continue;
        }
        // The limit is used up. With Zol_fix_turn_undead on, the creature reached here keeps its
        // chance for another attempt; with it off, it loses it.
        if (remaining < 1) {
            if (!Zol_fix_turn_undead)
                *bits &= (uint8_t)~TURN_MAY;
            break;
        }
        *bits &= (uint8_t)~TURN_MAY;
        int k = *bits & 15;
        // A positive entry is the least roll that turns: kind 1 at level 3 gives 7, so a roll of 7
        // succeeds and 6 fails. -1 turns without regard to the roll, -2 and -3 destroy, and -4 has
        // no effect.
        int value = Turn_table[k < 8 ? k : 8][level - 1];
        if (value == -4) {
            // Out of reach at this level; TURN_MAY is given back below, so the creature can be
            // tried again later.
            zol_creature_turn(o, 0);
            zol_xp_message(engine_text_or(927, "You are currently unable to affect the %s."),
                           zol_object_display_name(o));
            *bits |= TURN_MAY;
        } else if (value == -2 || value == -3) {
            char name[64];
            // The name is copied first because the object may no longer be usable once the damage
            // has killed it.
            std::snprintf(name, sizeof name, "%.63s", zol_object_name(o));
            zol_creature_wake(o, 0);
            zol_xp_cause("Turn Undead");
            zol_damage_creature_direct(o, nullptr, o->shields + F1_0);
            zol_xp_cause(nullptr);
            zol_xp_message(engine_text_or(928, "You destroyed the %s."), name);
            remaining--;
            count++;
        } else if (value > 0 && value > roll) {
            // A failed roll does not count against the limit, but TURN_MAY stays cleared, so this
            // creature cannot be tried again.
            zol_creature_turn(o, 0);
            zol_xp_message(engine_text_or(930, "You failed to turn the %s."), zol_object_display_name(o));
        } else {
            zol_creature_turn(o, 1);
            remaining--;
            zol_xp_message(engine_text_or(929, "You successfully turned the %s."), zol_object_display_name(o));
            count++;
            // With the switch off, one -1 entry raises the roll to 255, above every number in the
            // table, so no later creature in this attempt can fail by the roll.
            if (value == -1 && !Zol_fix_turn_undead)
                roll = 255;
        }
    }
    return count;
}
