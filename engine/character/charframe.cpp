// The character's level start and per-step upkeep.
#include "engine/character/charframe.h"

#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <cstring>

#include "engine/base/fix.h"
#include "engine/base/msgsink.h"
#include "engine/base/vecmat.h"
#include "engine/behaviour/invis.h"
#include "engine/character/character.h"
#include "engine/character/charhooks.h"
#include "engine/character/charsave.h"
#include "engine/character/charstats.h"
#include "engine/character/chartest.h"
#include "engine/character/combatframe.h"
#include "engine/character/derived.h"
#include "engine/character/equip.h"
#include "engine/character/itemuse.h"
#include "engine/character/thief.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelleffects.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

// Carries the character into a level and through each step, keeping three copies of its hit points
// in agreement: the player record's shields (16.16 fixed point), the player object's shields and
// c.hp in whole points. A level start writes c.hp out to both shields; a step reads it back from
// the player record after the cap, the timers and the gear have acted. A load leaves notes behind:
// Spell_repair_pending is consumed by the level start, Gear_lost by the next step. The test script
// runs near the end of a step, then autofight while Auto_obj names a target.
int32_t Rest_time[CHAR_REST_SEGMENTS];
// Time the Ring of Regeneration has been worn towards its next point, in fixed-point seconds.
static fix Regen_time;
int Char_frame;
int Gear_lost;
int Spell_repair_pending;
// Auto_obj is the target's object index, -1 when no fight runs; Auto_sig is compared with that
// object's signature.
int Auto_obj = -1, Auto_sig, Auto_mode, Auto_weapon_id = -1, Auto_weapon = -1, Auto_potions;
fix Auto_pick_up, Auto_potion_next, Auto_start;
int Zol_combat_test_key;

static fix &shields(void)
{
    return Players[Player_num].shields;
}

// Null while ConsoleObject is unset or is not of the player type, so callers test it before use.
static object *player_object(void)
{
    return ConsoleObject && ConsoleObject->type == OBJ_PLAYER ? ConsoleObject : nullptr;
}

// ---- The level start ----

// Spells of the lists the character's classes may not keep become scrolls;
// scrolls the lists take go to them.
static void repair_spells(void)
{
    int did = 0, from_items = 0, cleric = 0;
    // Takes one unfit spell per pass until a negative answer; the bound ends the loop after 254
    // passes in any case.
    for (int n = 0; n < 254; n++) {
        int spell = zol_spell_unfit_take();
        if (spell < 0)
            break;
        did = 1;
        int e = zol_inventory_add(ITEM_SPELL, spell, 1);
        zol_char_log("repair: spell %d leaves the spell lists (Zol_fix_learn_class): %s", spell,
                     e >= 0 ? "a scroll of the item list" : "the item list is full, lost");
    }
    if (!Zol_fix_spell_save_repair)
        return;
    for (int i = 0; i < Zol_n_inventory;) {
        inventory_entry &e = Zol_inventory[i];
        if (e.kind == ITEM_SPELL && e.count > 0 && zol_spell_insert(e.id) == 0) {
            zol_char_log("repair: spell %d '%s' of item %d goes to the spell list", e.id, zol_spell_name(e.id), i);
            from_items++;
            // Read before the take, because e refers to slot i. When the last scroll goes, the
            // loop expects the next entry to have moved into slot i and looks there again; from a
            // stack of 3 one scroll goes and the other two stay.
            int gone = e.count <= 1;
            zol_char_take_entry(i, 1);
            if (gone)
                continue;
        }
        i++;
    }
    if (zol_char_has_class(0))
        cleric = zol_spell_grant_cleric();
    if (did || from_items || cleric)
        zol_char_log("repair: %d spells from the item list, %d cleric spells; %d mage and %d cleric spells", from_items,
                     cleric, Zol_spell_book_n[0], Zol_spell_book_n[1]);
}

void zol_char_level_start(void)
{
    zol_char_options_read();
    // A character that is already valid is kept as it is. Otherwise the save file is tried, and a
    // default character is made when there is none or it is refused.
    if (!Zol_char.valid) {
        if (!Char_save_file || !zol_char_load_save(Char_save_file))
            zol_char_create_default();
    }
    zol_char &c = Zol_char;
    c.drop_time = 0;
    std::memset(Rest_time, 0, sizeof Rest_time);
    // A character with no hit points starts at full; this must come before the shields are set
    // from c.hp.
    if (c.hp < 1)
        c.hp = c.max_hp;
    shields() = c.hp << 16;
    if (object *p = player_object())
        p->shields = c.hp << 16;
    zol_invis_level_start();
    // Seconds from a save become an end time on the game clock: 90 seconds at game time 10 s gives
    // 100 s. The sum is unsigned so that it may wrap, and the seconds are cleared so that a later
    // level start does not apply them again.
    for (int k = 0; k < 4; k++) {
        if (int s = Potion[11 + k]) {
            Potion[k] = (int32_t)((uint32_t)s * 65536u + (uint32_t)GameTime);
            Potion[11 + k] = 0;
            zol_char_log("level start: potion timer %d from the save, %d seconds", k, s);
        }
    }
    if (Char_ui.set_portrait)
        Char_ui.set_portrait(c.portrait);
    zol_char_inventory_sync();
    zol_char_curse_names();
    if (Spell_repair_pending) {
        // Cleared first, so one load leads to one repair. The recompute below then sees the
        // repaired lists and inventory.
        Spell_repair_pending = 0;
        repair_spells();
    }
    zol_char_recompute();
    zol_spell_level_start();
    zol_gear_level_start();
    zol_char_log("level start: '%s', %d of %d hit points", c.name, c.hp, c.max_hp);
}

// ---- The test script and the autofight ----

// 1 when the character knows the spell and has a slot left at its level.
static int zol_char_can_cast(int spell)
{
    int list = -1, position = 0;
    // The list number comes back counted from 1, since 0 stands for the inventory in item
    // references; the slot table counts from 0.
    if (zol_spell_book_ref(spell, &list, &position))
        list--;
    int level = zol_spell_level(spell);
    return list >= 0 && list < 2 && level >= 1 && level <= 9 && Zol_spell_slots_left[list][level - 1] > 0;
}

// The -chartest list's items of this character frame (frame:command=arg,
// items cut at 79 characters, items without ':' skipped).
static void zol_char_run_script(const char *list, int frame)
{
    while (list && *list) {
        size_t n = std::strcspn(list, ",");
        char item[80];
        std::snprintf(item, sizeof item, "%.*s", (int)(n < 79 ? n : 79), list);
        list += n + (list[n] == ',');
        char *colon = std::strchr(item, ':');
        // atoi stops at the colon, so "60:autofight" gives 60. Char_frame is raised before the
        // script runs, so the first step counts as 1.
        if (!colon || std::atoi(item) != frame)
            continue;
        // Cuts the item in place: the command ends where '=' stood and the argument follows it.
        // Without '=' the argument is null.
        char *argument = std::strchr(colon + 1, '=');
        if (argument)
            *argument++ = 0;
        zol_char_test_command(colon + 1, argument);
    }
}

// The first inventory entry of a kind and id, -1 none.
static int entry_of(int kind, int id)
{
    for (int i = 0; i < Zol_n_inventory; i++)
        if (Zol_inventory[i].kind == kind && Zol_inventory[i].id == id)
            return i;
    return -1;
}

// Moves the player towards the point, at most step along the line and only
// into a point inside a segment.
static void close_in(object *p, object *o, fix wanted, fix *dist_out)
{
    fix_vector dir;
    // The direction runs from p to o. The caller gets the distance as it was before this step's
    // move.
    fix dist = vm_vec_normalized_dir(&dir, &o->pos, &p->pos);
    *dist_out = dist;
    // At distance 0 there is no direction to face.
    if (dist > 0)
        vm_vector_2_matrix(&p->orientation, &dir, nullptr, nullptr);
    if (dist <= wanted)
        return;
    // Speed is 20 units a second, so a 0.05 s frame moves 1 unit. The product is taken in 64 bits,
    // and the step is cut so that p stops at the wanted distance.
    fix step = (fix)((int64_t)20 * FrameTime);
    if (step > dist - wanted)
        step = dist - wanted;
    fix_vector to;
    vm_vec_scale_add(&to, &p->pos, &dir, step);
    int seg = find_point_seg(&to, p->segnum);
    if (seg < 0)
        return;
    p->pos = to;
    // A changed segment needs a relink, so that the object is listed in the segment it now stands
    // in.
    if (seg != p->segnum)
        obj_relink(zol_objnum(p), seg);
}

// A scroll (kind 17) of the spell into the hand, else the spell from
// memory when castable: 1 when one is held.
static int hold_spell(const int *spells, int n)
{
    // Scrolls are tried in list order, memory in reverse. For {32, 33} the order is scroll 32,
    // scroll 33, memorized 33, memorized 32.
    for (int i = 0; i < n; i++) {
        int e = entry_of(ITEM_SPELL, spells[i]);
        if (e >= 0) {
            zol_char_set_current(e);
            return 1;
        }
    }
    for (int i = n - 1; i >= 0; i--)
        if (zol_char_can_cast(spells[i])) {
            zol_spell_select(spells[i]);
            return 1;
        }
    return 0;
}

// Plays one step of the test fight: it ends the fight when either side is dead, otherwise drinks
// if needed, then attacks with a spell or, failing that, the weapon. The caller has checked that
// Auto_obj is within the object table.
static void autofight(void)
{
    object *p = player_object();
    // The unsigned difference stays right when the game clock wraps.
    double t = (fix)((uint32_t)GameTime - (uint32_t)Auto_start) / 65536.0;
    object *o = &Objects[Auto_obj];
    if (zol_char_hit_points() < 1 || !p || Zol_player_dead) {
        zol_char_log("autofight: ends at %.1f s: the player is dead, obj %d has %d hit points, %d potions drunk", t,
                     Auto_obj, o->shields >> 16, Auto_potions);
        Auto_obj = -1, Zol_combat_test_key = 0;
        return;
    }
    // The signature tells the target from another object that has since taken the same slot.
    if (o->type != OBJ_ROBOT || o->signature != Auto_sig || o->shields <= 0 ||
        (o->flags & (OF_SHOULD_BE_DEAD | OF_DESTROYED))) {
        zol_char_log("autofight: ends at %.1f s: obj %d is dead, the player has %d of %d hit points, %d potions drunk",
                     t, Auto_obj, zol_char_hit_points(), zol_char_max_hit_points(), Auto_potions);
        Auto_obj = -1, Zol_combat_test_key = 0;
        return;
    }
    // The key is let go each step and pressed again only when an attack is in range.
    Zol_combat_test_key = 0;
    fix dist = 0, wanted = 0;
    // While held the player neither moves nor attacks; mode bit 4 allows the one way out, item 78.
    if (p->effects & FX_HOLD) {
        int e = entry_of(ITEM_MISC, 78);
        if ((Auto_mode & 4) && e >= 0) {
            zol_char_log("autofight: held, drinks a Potion of Freedom");
            zol_char_use(e);
        }
    } else {
        int hp = zol_char_hit_points(), max = zol_char_max_hit_points();
        // Half or less counts as hurt: 10 of 20 drinks, 11 of 20 does not. Item 75 is preferred to
        // item 79.
        if (hp * 2 <= max && zol_time_past(Auto_potion_next)) {
            int e = entry_of(ITEM_MISC, 75);
            if (e < 0)
                e = entry_of(ITEM_MISC, 79);
            if (e >= 0) {
                zol_char_log("autofight: %d of %d hit points, drinks '%s'", hp, max, Zol_inventory[e].name);
                // A drink counts only if the inventory changed. The entry count is compared first,
                // because index e may no longer be this potion once its entry is gone.
                int before = Zol_n_inventory, count = Zol_inventory[e].count;
                zol_char_use(e);
                if (Zol_n_inventory != before || Zol_inventory[e].count != count)
                    Auto_potions++;
                Auto_potion_next = (fix)((uint32_t)GameTime + 2u * 65536u);
            }
        }
        uint32_t guard = (1u << FXB_STONESKIN);
        int spell = 0;
        // Mode bit 1 first tries to strip images, a minor globe or stoneskin from the target.
        if ((Auto_mode & 1) && (zol_spell_images(o) > 0 || zol_spell_minor_globe(o) || (o->effects & guard))) {
            static const int dispel[2] = {13, 55};
            spell = hold_spell(dispel, 2);
        }
        // Attack spells serve either mode bit, but are not tried against a minor globe.
        if (!spell && ((Auto_mode & 2) || (Auto_mode & 1)) && !zol_spell_minor_globe(o)) {
            static const int attack[2] = {32, 33};
            spell = hold_spell(attack, 2);
        }
        if (spell) {
            close_in(p, o, 35 * F1_0, &dist);
            wanted = 35 * F1_0;
            // The player closes to 35 units and casts from below 37, measured before this step's
            // move.
            if (dist < 37 * F1_0) {
                Zol_combat_test_key = 1;
                zol_combat_player_attack();
            }
        } else {
            zol_spell_put_away();
            int e = entry_of(ITEM_WEAPON, Auto_weapon_id);
            // A weapon missing from the inventory comes back after 3 seconds. The first step
            // without it sets the time, and 0 in Auto_pick_up means no wait is running.
            if (e < 0 && Auto_weapon_id >= 0) {
                if (!Auto_pick_up)
                    Auto_pick_up = (fix)((uint32_t)GameTime + 3u * 65536u);
                else if (zol_time_past(Auto_pick_up)) {
                    zol_char_log("autofight: takes its weapon up again");
                    e = zol_inventory_add(ITEM_WEAPON, Auto_weapon_id, 1);
                    zol_char_inventory_sync();
                    Auto_pick_up = 0;
                }
            }
            // The weapon is taken in hand only when it is not there already, which spares a new
            // selection in each step.
            if (e >= 0 && !(Zol_char.hand.list == 0 && Zol_char.hand.index == e))
                zol_char_set_current(e);
            // Sizes 3 and 4 give a stopping distance of 8, while blows start from 10, so small
            // movements of the target do not interrupt them.
            wanted = p->size + o->size + F1_0;
            close_in(p, o, wanted, &dist);
            if (dist <= p->size + o->size + 3 * F1_0) {
                Zol_combat_test_key = 1;
                zol_combat_player_attack();
            }
        }
    }
    if (Char_frame % 90 == 0)
        zol_char_log("autofight: distance %.1f, wanted %.1f, hit points %d, obj %d has %d", dist / 65536.0,
                     wanted / 65536.0, zol_char_hit_points(), Auto_obj, o->shields >> 16);
}

// ---- The upkeep of each step ----

void zol_char_frame(void)
{
    zol_char &c = Zol_char;
    if (!c.valid)
        return;
    Char_frame++;
    object *p = player_object();
    // The hit-point cap; Aid's extra points stay while Bless runs.
    if (shields() > (c.max_hp << 16) && !(p && (p->effects & FX_BLESS))) {
        shields() = c.max_hp << 16;
        if (p && p->shields > (c.max_hp << 16))
            p->shields = c.max_hp << 16;
        c.hp = c.max_hp;
    }
    zol_char_potions_end(0);
    // Potion[15] counts the strength points lost and Potion[16] the time to the next return. Each
    // point back restarts the timer at an hour and recomputes the character, since its strength
    // has changed.
    if (Potion[15] > 0) {
        Potion[16] -= FrameTime;
        if (Potion[16] <= 0) {
            Potion[16] = 3600 * F1_0;
            if (--Potion[15] == 0)
                zol_msg("Your strength returns.");
            zol_char_log("Chill Touch: a point of strength returns, %d lost", Potion[15]);
            zol_char_recompute();
        }
    }
    int ring = 0;
    for (int s : {WORN_RING1, WORN_RING2}) {
        const zol_item_ref &r = c.worn[s];
        // The reference is checked against the list and its length before the entry is read. Two
        // rings count as one.
        ring |= r.list == 0 && r.index >= 0 && r.index < Zol_n_inventory && Zol_inventory[r.index].kind == ITEM_ARMOR &&
                Zol_inventory[r.index].id == 58;
    }
    if (!ring) {
        // Taking the ring off forfeits the part of a minute already gathered.
        Regen_time = 0;
    } else if (!Zol_player_dead && zol_char_hit_points() >= 1) {
        Regen_time += FrameTime;
        // 0x3BFFFF is one unit below 60 seconds. Subtracting a minute keeps the rest: 60.25 s
        // leaves 0.25 s. The time also runs at full hit points, so a wound may heal sooner than a
        // minute later.
        if (Regen_time > 0x3BFFFF) {
            Regen_time -= 60 * F1_0;
            if (zol_char_hit_points() < c.max_hp) {
                int v = zol_char_hit_points() + 1;
                shields() = v << 16;
                if (p)
                    p->shields = v << 16;
                c.hp = (int16_t)v;
                zol_char_log("Ring of Regeneration: 1 hit point, %d of %d", v, c.max_hp);
            }
        }
    }
    zol_gear_displace_frame();
    zol_invis_frame();
    zol_gear_poison_frame();
    if (Gear_lost) {
        Gear_lost = 0;
        if (p) {
            uint32_t fx = 0;
            // Each pair is a bit of Worn_bits and the effect bit it supports. An effect ends only
            // when its worn bit is clear, so gear still worn keeps its effect.
            static const int pairs[4][2] = {{1, 10}, {5, 12}, {6, 15}, {15, 24}};
            for (const auto &w : pairs)
                if (!(Worn_bits & (1u << w[0])) && (p->effects & (1u << w[1]))) {
                    fx |= 1u << w[1];
                    zol_spell_clear_effect(p, 1u << w[1]);
                }
            zol_char_log("save game: the effects 0x%08x of the new gear end (the setting is off)", fx);
        }
    }
    zol_thief_frame();
    // Fractions are dropped (12.7 becomes 12) and negative shields become 0.
    c.hp = (int16_t)(shields() > 0 ? shields() >> 16 : 0);
    c.gold = Zol_gold;
    zol_char_inventory_sync();
    // The script goes first, so a fight it starts can act in this same step.
    zol_char_run_script(Char_script, Char_frame);
    if (Auto_obj >= 0 && Auto_obj <= Highest_object_index)
        autofight();
    else
        Auto_obj = -1;
}
