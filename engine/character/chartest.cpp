// The character test commands.
#include "engine/character/chartest.h"
#include "engine/character/firetrap.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <cstring>

#include "engine/base/datafiles.h"
#include "engine/base/fix.h"
#include "engine/base/settings.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/alert.h"
#include "engine/behaviour/dragon.h"
#include "engine/behaviour/invis.h"
#include "engine/behaviour/lich.h"
#include "engine/behaviour/paths.h"
#include "engine/behaviour/trigfire.h"
#include "engine/behaviour/usekey.h"
#include "engine/character/character.h"
#include "engine/character/charcombat.h"
#include "engine/character/charframe.h"
#include "engine/character/charhooks.h"
#include "engine/character/charstats.h"
#include "engine/character/climb.h"
#include "engine/character/combatframe.h"
#include "engine/character/derived.h"
#include "engine/character/doll.h"
#include "engine/character/equip.h"
#include "engine/character/hotkeys.h"
#include "engine/character/itemuse.h"
#include "engine/character/levelup.h"
#include "engine/character/reach.h"
#include "engine/character/rest.h"
#include "engine/character/scenerytrap.h"
#include "engine/character/thieflock.h"
#include "engine/character/thiefsearch.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/attack.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/melee.h"
#include "engine/creatures/missile.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/scenery.h"
#include "engine/creatures/scriptask.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/casterai.h"
#include "engine/spells/casterval.h"
#include "engine/spells/casting.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spellarea.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelleffects.h"
#include "engine/spells/spellmissile.h"
#include "engine/spells/spellsave.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltest.h"
#include "engine/spells/spelltime.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"
#include "engine/world/segment.h"
#include "engine/world/solid.h"
#include "engine/world/walls.h"

// Runs text commands that set up, move, fight with and inspect the character and the level for
// tests. zol_char_test_command splits the argument into numbers, looks up a matching inventory
// entry, finds the handler in the Commands table and calls it, then logs a line of the character's
// state. The handlers check object and segment numbers through shared helpers and mostly pass on
// to the engine's own functions, so a test takes the same path as play. The rules command is
// different: it builds characters and compares them with its own tables, counting checks and
// failures in the two variables here.
static int Rules_checks, Rules_failures;

namespace {

// A command's argument: up to eight numbers joined by points (A, B, ...),
// the entry of kind A and id B, and the text.
struct test_args {
    // The whole argument as given; null when the command came without one.
    const char *text;
    int n[8];
    // How many numbers were given. The rest of n stays 0, so a handler that must tell a missing
    // number from a zero looks here.
    int count;
    // Index into Zol_inventory, or -1 when no entry matches.
    int entry;
    int A() const { return n[0]; }
    int B() const { return n[1]; }
};

typedef void (*test_fn)(const test_args &a);
struct test_command {
    const char *name;
    test_fn fn;
};

object *player(void)
{
    return ConsoleObject;
}

object *obj_arg(int n)
{
    // Refuses numbers out of range and empty slots, so handlers need only test for null. A missing
    // argument reads as 0 and therefore means object 0.
    return n >= 0 && n <= Highest_object_index && n < MAX_OBJECTS && Objects[n].type != OBJ_NONE ? &Objects[n]
                                                                                                 : nullptr;
}

object *creature_arg(int n)
{
    object *o = obj_arg(n);
    // Narrower than obj_arg: doors, items, scenery and the player give null.
    return o && o->type == OBJ_ROBOT ? o : nullptr;
}

int seg_ok(int s)
{
    return s >= 0 && s <= Highest_segment_index;
}

void set_pos(object *o, const fix_vector &at, int seg)
{
    // The position changes first, and the object is relinked only when its segment differs, since
    // each segment keeps a list of its objects.
    o->pos = at;
    if (seg != o->segnum)
        obj_relink(zol_objnum(o), seg);
}

void face(object *o, const fix_vector &at, int level)
{
    fix_vector d;
    vm_vec_sub(&d, &at, &o->pos);
    // Dropping the height keeps the view horizontal.
    if (level)
        d.y = 0;
    // Two equal points give no direction, and the orientation then stays as it was.
    if (d.x || d.y || d.z) {
        vm_vec_normalize(&d);
        vm_vector_2_matrix(&o->orientation, &d, nullptr, nullptr);
    }
}

// ---- Character setup ----
void c_race(const test_args &a)
{
    Zol_char.race = (int8_t)a.A();
}
void c_align(const test_args &a)
{
    if (a.A() < 6)
        Zol_char.alignment = (int16_t)a.A();
}
void c_class(const test_args &a)
{
    // Only the field is written; nothing derived from the class is worked out again here.
    Zol_char.class1 = (int8_t)a.A();
}
void c_class2(const test_args &a)
{
    Zol_char.class2 = (int8_t)a.A();
}
void c_female(const test_args &a)
{
    Zol_char.sex = a.A() != 0;
}
void c_portrait(const test_args &a)
{
    if (a.A() < 32) {
        Zol_char.portrait = a.A();
        // Choosing a portrait or a name makes the character valid, so the stats functions stop
        // giving their defaults.
        Zol_char.valid = 1;
    }
}
void c_charname(const test_args &a)
{
    // Takes the raw text, points included, and cuts it to CHAR_NAME_MAX characters.
    std::snprintf(Zol_char.name, sizeof Zol_char.name, "%.*s", CHAR_NAME_MAX, a.text ? a.text : "");
    Zol_char.valid = 1;
}
void c_gold(const test_args &a)
{
    // Gold is kept in two places, and both must agree.
    Zol_gold = Zol_char.gold = a.A();
}
void c_str(const test_args &a)
{
    // "str 18.50" sets strength 18 and exceptional strength 50. They go into the base values, and
    // the recompute then derives the values in use.
    char_base()->str = (int16_t)a.A();
    char_base()->exceptional = (int16_t)a.B();
    zol_char_recompute();
    zol_char_dump();
}
void c_con(const test_args &a)
{
    char_base()->con = (int16_t)a.A();
    zol_char_recompute();
}
void c_wis(const test_args &a)
{
    // No recompute follows, so the base value and the value in use are both written.
    char_base()->wis = Zol_char.wis = (int16_t)a.A();
}
void c_cha(const test_args &a)
{
    char_base()->cha = Zol_char.cha = (int16_t)a.A();
}
void c_dex(const test_args &a)
{
    char_base()->dex = (int16_t)a.A();
    zol_char_recompute();
    zol_char_dump();
}
void c_skill(const test_args &a)
{
    // 0 hide, 1 move silently, 2 open locks, 3 find traps, 4 climb walls.
    static const int at[5] = {0, 1, 4, 2, 3};
    if (a.A() >= 0 && a.A() < 5) {
        // The command's order differs from the order in storage: "skill 2.40" sets open locks,
        // kept in skill[4], to 40.
        char_base()->skill[at[a.A()]] = a.B();
        zol_char_recompute();
    }
}
void c_xp(const test_args &a)
{
    if (a.A() != 0 && Zol_char.valid)
        zol_char_level_up(a.A());
}
void c_setlevel(const test_args &a)
{
    zol_char_set_level(a.A());
}
void c_seed(const test_args &a)
{
    // A fixed seed makes the random rolls after it repeatable.
    zol_srand((uint32_t)a.A());
}
void c_gametime(const test_args &a)
{
    // Whole units become 16.16 fixed point: 10 gives 0xA0000. The shift is done unsigned.
    GameTime = (fix)((uint32_t)a.A() << 16);
}

// ---- Items and the hand ----
void c_give(const test_args &a)
{
    // The form is kind.id.count, with a count of 1 when the third number is missing.
    zol_inventory_add(a.A(), a.B(), a.count > 2 ? a.n[2] : 1);
}
void c_use(const test_args &a)
{
    // Works on the first inventory entry of that kind and id; the entry is -1 when the character
    // has none.
    zol_char_use(a.entry);
}
void c_usecur(const test_args &)
{
    const zol_item_ref &h = Zol_char.hand;
    // Goes on only when the hand refers to an existing inventory entry of the misc kind; a spell
    // or a weapon in the hand does nothing.
    if (h.list == 0 && h.index >= 0 && h.index < Zol_n_inventory && Zol_inventory[h.index].kind == ITEM_MISC)
        zol_char_use_current();
}
void c_equip(const test_args &a)
{
    zol_char_equip_auto(a.entry);
}
void c_unequip(const test_args &a)
{
    // Takes the number as it stands, unlike equip and drop, which use the entry looked up.
    zol_char_unequip(a.A());
}
void c_drop(const test_args &a)
{
    zol_char_drop(a.entry);
}
void c_current(const test_args &a)
{
    zol_char_set_current(a.entry);
}
void c_hotkey(const test_args &a)
{
    zol_char_select_hot_key(a.A());
}
void c_presshot(const test_args &a)
{
    zol_char_press_hot_key(a.A());
}
void c_sethot(const test_args &a)
{
    int k = a.A();
    if (k < 0 || k >= CHAR_HOT_KEYS)
        return;
    int e = -1;
    // The form is key.kind.id, so the entry looked up from the first two numbers does not apply
    // and the search is made again here.
    for (int i = 0; i < Zol_n_inventory && e < 0; i++)
        if (Zol_inventory[i].kind == a.B() && Zol_inventory[i].id == (a.count > 2 ? a.n[2] : 0))
            e = i;
    // When nothing matches, e is still -1 and the key becomes empty. Keys count from 0 here, while
    // the hotkeys command prints them from 1.
    Zol_char.hot_key[k] = zol_item_ref{0, (int8_t)e};
}
void c_sethotspell(const test_args &a)
{
    zol_char_set_hot_key_spell(a.A(), a.B());
}
void c_armspell(const test_args &a)
{
    zol_char_arm_spell(a.A());
}
void c_rod(const test_args &a)
{
    zol_gear_rod_test(a.A());
}
// The Spider Piece's power over several steps: 20 (0x14) the sweep, 23
// (0x17) the tour of the creatures' eyes.
void c_spider(const test_args &a)
{
    zol_spider_tour_start(a.A());
}

// ---- Health and rest ----
void c_damage(const test_args &a)
{
    // Whole points become fixed point; no attacker is named.
    if (player())
        zol_damage_player(player(), nullptr, a.A() * F1_0);
}
void c_attackedby(const test_args &a)
{
    if (object *c = creature_arg(a.A()))
        if (player())
            zol_damage_player(player(), c, 0);
}
void c_heal(const test_args &a)
{
    zol_char_heal(a.A());
}
void c_rest(const test_args &)
{
    zol_char_rest();
}
void c_restreset(const test_args &)
{
    std::memset(Rest_time, 0, sizeof Rest_time);
}
void c_fillslots(const test_args &)
{
    zol_spell_compute_slots();
    zol_spell_fill_slots();
}
void c_slots(const test_args &)
{
    // Row 0 is the mage and row 1 the cleric. The rows have nine places, of which the first three
    // are logged.
    const int32_t(*l)[9] = Zol_spell_slots_left, (*m)[9] = Zol_spell_slots_max;
    zol_char_log("spell slots: mage left %d %d %d max %d %d %d, cleric left %d %d %d max %d %d %d", l[0][0], l[0][1],
                 l[0][2], m[0][0], m[0][1], m[0][2], l[1][0], l[1][1], l[1][2], m[1][0], m[1][1], m[1][2]);
}

// ---- Creatures and objects ----
void c_kill(const test_args &a)
{
    object *o = obj_arg(a.A());
    if (!o)
        return;
    // Scenery is broken and creatures are dealt 10000 points; other types are left alone. Object 0
    // is spared as scenery because a missing argument also reads as 0.
    if (o->type == OBJ_DRESSING && a.A() != 0)
        zol_break_dressing(o, player(), 0);
    else if (o->type == OBJ_ROBOT)
        zol_damage_creature_direct(o, player(), 10000 * F1_0);
}
void c_killby(const test_args &a)
{
    // The second number names the object passed as the source of the damage, in place of the
    // player.
    object *c = creature_arg(a.A()), *by = obj_arg(a.B());
    if (c && by)
        zol_damage_creature_direct(c, by, 10000 * F1_0);
}
void c_killscript(const test_args &a)
{
    for (int i = 0; i <= Highest_object_index; i++) {
        object *o = &Objects[i];
        // The low nine bits of zol_flags hold the script number. Creatures with negative shields
        // are passed over, and the loop goes on, so each one found with the script is struck.
        if (o->type == OBJ_ROBOT && (int)(o->zol_flags & 0x1ff) == a.A() && o->shields >= 0) {
            zol_char_log("script: obj %d has script %d and dies", i, a.A());
            zol_damage_creature_direct(o, player(), 10000 * F1_0);
        }
    }
}
void c_alone(const test_args &a)
{
    for (int i = 0; i <= Highest_object_index; i++) {
        if (Objects[i].type != OBJ_ROBOT)
            continue;
        int keep = 0;
        // "alone 5.9" keeps creatures 5 and 9. Up to eight can be named, and with no number every
        // creature goes.
        for (int k = 0; k < a.count; k++)
            keep |= a.n[k] == i;
        if (!keep)
            zol_creature_remove(&Objects[i], "the test command alone");
    }
}
void c_dropcontents(const test_args &a)
{
    if (object *c = creature_arg(a.A()))
        zol_creature_drop_contents(c);
}
void c_break(const test_args &a)
{
    if (object *o = obj_arg(a.A()))
        zol_break_dressing(o, player(), 0);
}
void c_hitbody(const test_args &a)
{
    object *c = creature_arg(a.A());
    if (!c)
        return;
    // A held spell hammer comes before the weapon in the hand; -1 stands for neither.
    int w = zol_spell_hammer_held() ? zol_spell_hammer_weapon() : -1;
    const zol_item_ref &h = Zol_char.hand;
    if (w < 0 && h.list == 0 && h.index >= 0 && h.index < Zol_n_inventory && Zol_inventory[h.index].kind == ITEM_WEAPON)
        w = Zol_inventory[h.index].id;
    zol_creature_down_swing(c, w);
}
void c_noise(const test_args &a)
{
    if (player())
        zol_creature_alert(player(), a.A());
}
void c_talk(const test_args &a)
{
    if (object *o = obj_arg(a.A()))
        zol_ask_script_talk(o);
}
void c_talkscript(const test_args &a)
{
    for (int i = 0; i <= Highest_object_index; i++) {
        object *o = &Objects[i];
        // Needs at least one whole hit point, a stricter test than in killscript, and stops at the
        // first creature found.
        if (o->type == OBJ_ROBOT && (int)(o->zol_flags & 0x1ff) == a.A() && o->shields >= F1_0) {
            zol_char_log("script: talk to obj %d (script %d)", i, a.A());
            zol_ask_script_talk(o);
            return;
        }
    }
}
void c_objflag(const test_args &a)
{
    if (object *o = obj_arg(a.A()))
        if (a.B() >= 0 && a.B() < 8)
            zol_ask_script_set_object_flag(o, a.B());
}
void c_resume(const test_args &a)
{
    // The mask keeps the value within ten bits, 0 to 1023.
    if (object *o = obj_arg(a.A()))
        zol_ask_script_set_resume(o, a.B() & 0x3ff);
}
void c_objseg(const test_args &a)
{
    object *o = obj_arg(a.A());
    if (!o || !seg_ok(a.B()))
        return;
    fix_vector c;
    compute_segment_center(&c, &Segments[a.B()]);
    set_pos(o, c, a.B());
}
void c_objfront(const test_args &a)
{
    object *o = obj_arg(a.A()), *p = player();
    if (!o || !p)
        return;
    fix_vector at;
    // "objfront 12.5" puts object 12 five units ahead of the player along the line of view.
    vm_vec_scale_add(&at, &p->pos, &p->orientation.fvec, a.B() * F1_0);
    int seg = find_point_seg(&at, p->segnum);
    // A negative segment means that the point lies outside the level; the object then stays where
    // it was.
    if (seg < 0)
        return;
    set_pos(o, at, seg);
    // Must follow the move, since face reads the object's new position.
    face(o, p->pos, 0);
    zol_char_log("objfront: obj %d at %d in front of the player, seg %d", a.A(), a.B(), seg);
}
void c_cpoints(const test_args &a)
{
    object *o = obj_arg(a.A());
    if (!o)
        return;
    // The points are set only when a second number is given, so "cpoints 7" just reports.
    if (a.count > 1)
        zol_spell_creature_keep_points(o, a.B(), 0);
    int mage = 0, cleric = 0;
    zol_spell_creature_points(o, &mage, &cleric);
    zol_char_log("cpoints: obj %d type %d mage %d cleric %d", a.A(), o->id, mage, cleric);
}
void c_autofight(const test_args &a)
{
    object *c = creature_arg(a.A());
    // The point is required to start: "autofight 12.0" begins in mode 0, while "autofight 12" or a
    // number that is no creature stops the fight and releases the test key.
    if (!c || !a.text || !std::strchr(a.text, '.')) {
        Auto_obj = -1;
        Zol_combat_test_key = 0;
        return;
    }
    // The signature is kept beside the number so that another object later in the same slot can be
    // told from this one.
    Auto_obj = a.A(), Auto_sig = c->signature, Auto_mode = a.B();
    const zol_item_ref &h = Zol_char.hand;
    // Remembers the entry in the hand, with its id only if it is a weapon; both are -1 when the
    // hand refers to no inventory entry.
    Auto_weapon = h.list == 0 && h.index >= 0 && h.index < Zol_n_inventory ? h.index : -1;
    Auto_weapon_id = Auto_weapon >= 0 && Zol_inventory[Auto_weapon].kind == ITEM_WEAPON ? Zol_inventory[Auto_weapon].id
                                                                                        : -1;
    // A new fight starts with clean counters and its own start time.
    Auto_pick_up = 0, Auto_potion_next = 0, Auto_potions = 0, Auto_start = GameTime;
    zol_char_log("autofight: starts against obj %d, mode %d, hit points %d of %d", a.A(), a.B(), zol_char_hit_points(),
                 zol_char_max_hit_points());
}

// ---- Placing the player ----
void c_goseg(const test_args &a)
{
    if (!player() || !seg_ok(a.A()))
        return;
    fix_vector c;
    compute_segment_center(&c, &Segments[a.A()]);
    set_pos(player(), c, a.A());
}
void c_goside(const test_args &a)
{
    // A segment has six sides, 0 to 5.
    if (!player() || !seg_ok(a.A()) || a.B() < 0 || a.B() > 5)
        return;
    fix_vector c, s;
    compute_segment_center(&c, &Segments[a.A()]);
    compute_center_point_on_side(&s, &Segments[a.A()], a.B());
    // The player is placed at the centre first; the view towards the side is then worked out from
    // there.
    set_pos(player(), c, a.A());
    face(player(), s, 0);
}
void c_gosecret(const test_args &a)
{
    zol_thief_goto_secret(a.A());
}
void c_move(const test_args &a)
{
    object *p = player();
    if (!p)
        return;
    fix_vector at;
    // A negative number moves backwards. The player is set down at the end point directly, with no
    // test for walls on the way.
    vm_vec_scale_add(&at, &p->pos, &p->orientation.fvec, a.A() * F1_0);
    int seg = find_point_seg(&at, p->segnum);
    if (seg >= 0)
        set_pos(p, at, seg);
}
void go_obj(const test_args &a, int level)
{
    object *o = obj_arg(a.A()), *p = player();
    if (!o || !p)
        return;
    // The player lands this far in front of the object, on the side it faces, and looks back at
    // it. The distance is 4 units unless given.
    fix d = (a.count > 1 ? a.B() : 4) * F1_0;
    fix_vector dir = o->orientation.fvec;
    if (level) {
        dir.y = 0;
        // An object facing straight up or down has no horizontal direction left, so the z axis is
        // used; a zero vector could not be normalized.
        if (!dir.x && !dir.z)
            dir.z = F1_0;
        vm_vec_normalize(&dir);
    }
    fix_vector at;
    vm_vec_scale_add(&at, &o->pos, &dir, d);
    int seg = find_point_seg(&at, o->segnum);
    if (seg < 0)
        return;
    set_pos(p, at, seg);
    face(p, o->pos, level);
}
void c_goobj(const test_args &a)
{
    go_obj(a, 0);
}
void c_goobjh(const test_args &a)
{
    go_obj(a, 1);
}
void c_goobjsee(const test_args &a)
{
    object *o = obj_arg(a.A()), *p = player();
    if (!o || !p)
        return;
    double dist = a.count > 1 ? a.B() : 20;
    // Tries the full distance, then three quarters, then half: 20, 15 and 10 units by default.
    // Each ring has 16 directions, 22.5 degrees apart, at the object's own height.
    for (double part : {1.0, 0.75, 0.5}) {
        for (int k = 0; k < 16; k++) {
            double ang = k * 2 * M_PI / 16, r = dist * part;
            fix_vector at{o->pos.x + (fix)(std::cos(ang) * r * 65536.0), o->pos.y,
                          o->pos.z + (fix)(std::sin(ang) * r * 65536.0)};
            int seg = find_point_seg(&at, o->segnum);
            if (seg < 0)
                continue;
            // Traces from the candidate place to the object with a radius of 3 units, passing the
            // player's number as the object that moves.
            fvi_query q{&at, &o->pos, seg, 3 * F1_0, (int16_t)zol_objnum(p), nullptr, 0};
            fvi_info hit{};
            // A result other than 0 means that something was met on the way, so the next direction
            // is tried.
            if (find_vector_intersection(&q, &hit) != 0)
                continue;
            set_pos(p, at, seg);
            face(p, o->pos, 1);
            zol_char_log("goobjsee: %.1f from obj %d, direction %d, segment %d", r, a.A(), k, seg);
            return;
        }
    }
    zol_char_log("goobjsee: no place with a free line to obj %d", a.A());
}
void c_onobj(const test_args &a)
{
    object *o = obj_arg(a.A()), *p = player();
    if (!o || !p)
        return;
    // Directly over or under the object, at the player's present height unless a solid body is
    // known.
    fix_vector at{o->pos.x, p->pos.y, o->pos.z};
    solid_body s;
    if (zol_solid_on() && zol_solid_get(o, &s))
        at.y = (fix)((s.top + 8.0) * 65536.0);
    int seg = find_point_seg(&at, p->segnum);
    if (seg >= 0)
        set_pos(p, at, seg);
}
void c_gorest(const test_args &)
{
    for (int s = 0; s <= Highest_segment_index; s++)
        if (Segments[s].special == 2 || Segments[s].special == 6) {
            zol_char_log("script: rest place in segment %d (special %d)", s, Segments[s].special);
            if (player()) {
                fix_vector c;
                compute_segment_center(&c, &Segments[s]);
                set_pos(player(), c, s);
            }
            return;
        }
    zol_char_log("script: the level has no rest place");
}
void c_face(const test_args &a)
{
    object *o = obj_arg(a.A()), *p = player();
    if (!o || !p)
        return;
    // The view follows the difference in height too, and the distance is logged in whole units
    // with a fraction. The aim command turns the same way without a log line.
    face(p, o->pos, 0);
    zol_char_log("script: distance to obj %d: %.1f, height %.1f", a.A(), vm_vec_dist(&p->pos, &o->pos) / 65536.0,
                 (o->pos.y - p->pos.y) / 65536.0);
}
void c_aim(const test_args &a)
{
    object *o = obj_arg(a.A());
    if (o && player())
        face(player(), o->pos, 0);
}
void c_warp(const test_args &a)
{
    zol_ask_script_test_warp(a.A(), a.B());
}

// ---- Combat ----
void c_attack(const test_args &)
{
    zol_combat_player_attack();
}
void c_swingat(const test_args &a)
{
    zol_combat_test_swing(a.A());
}
void c_reach(const test_args &a)
{
    zol_combat_reach_test(a.A(), a.B());
}
void c_pitch(const test_args &a)
{
    zol_combat_set_pitch(a.A());
}
void c_stepback(const test_args &a)
{
    zol_obj_test_stepback(a.A(), a.B());
}
void c_aipath(const test_args &a)
{
    zol_obj_test_ai_path(a.A(), a.B());
}
void c_hittest(const test_args &a)
{
    object *o = obj_arg(a.A());
    if (!o)
        return;
    int ac = 0;
    // Only the armour class written to ac is used; the outcome of the hit test is dropped.
    zol_hit_test_vs(o, player(), 0, 20, &ac, a.B());
    zol_char_log("hittest: obj %d, %s: armor class %d", a.A(), a.B() ? "missile" : "melee", ac);
}
void c_backstabroll(const test_args &a)
{
    zol_char_backstab_roll(a.A());
}
void c_weaponby(const test_args &a)
{
    object *from = obj_arg(a.B()), *p = player();
    if (!from || !p)
        return;
    fix_vector dir;
    // The end point comes before the start point, so the direction runs from the object to the
    // player.
    vm_vec_normalized_dir(&dir, &p->pos, &from->pos);
    int m = zol_create_missile(&dir, &from->pos, from->segnum, a.B(), a.A(), -1, 1);
    zol_char_log("test: weapon %d missile obj %d from obj %d at the player", a.A(), m, a.B());
}
void c_near(const test_args &a)
{
    object *p = player();
    if (!p)
        return;
    // The range is 30 units when no number is given.
    fix range = (a.count && a.text ? a.A() : 30) * F1_0;
    for (int i = 0; i <= Highest_object_index; i++) {
        object *o = &Objects[i];
        if (o->type != OBJ_ROBOT)
            continue;
        fix d = vm_vec_dist(&p->pos, &o->pos);
        if (d > range)
            continue;
        fix_vector dir;
        // Points from the player to the creature, so the logged dot is near 1 when it is straight
        // ahead, 0 when it is to the side and -1 when it is behind.
        vm_vec_normalized_dir(&dir, &o->pos, &p->pos);
        // The id is checked against the number of types before Monster_info is read.
        int pass = o->id < N_robot_types && (Monster_info[o->id].flags & 0x2000);
        zol_char_log("near %d: %s type %d id %d seg %d dist %.2f dot %.2f hp %d flags 0x%x size %.2f pass_thru %d", i,
                     zol_object_name(o), o->type, o->id, o->segnum, d / 65536.0,
                     vm_vec_dot(&dir, &p->orientation.fvec) / 65536.0, o->shields >> 16, o->flags, o->size / 65536.0,
                     pass);
    }
    zol_char_log("near: target hint %d", zol_combat_target_hint());
}

// ---- Spells and effects ----
void c_cast(const test_args &a)
{
    zol_spell_cast_on(a.A(), player(), player());
}
void c_castby(const test_args &a)
{
    if (object *o = obj_arg(a.B()))
        zol_spell_cast_on(a.A(), player(), o);
}
void c_area(const test_args &a)
{
    // Centred on the object's position and segment, with the player as caster at the player's
    // level.
    if (object *o = obj_arg(a.B()))
        zol_spell_area(a.A(), &o->pos, o->segnum, player(), zol_player_level());
}
void c_fire(const test_args &)
{
    zol_spell_fire();
}
void c_fx(const test_args &a)
{
    // "fx 5.60" sets effect bit 5 for 60.0 in fixed-point game time. The bit number is checked
    // first because a shift by 32 or more is undefined.
    if (player() && a.A() >= 0 && a.A() < 32)
        zol_spell_set_effect(player(), 1u << a.A(), (fix)((uint32_t)a.B() * 65536u), 0, 1);
}
void c_fxset(const test_args &a)
{
    object *o = obj_arg(a.A());
    // Works on a chosen object with a fixed duration of 600.0, and takes bits 0 to 30.
    if (o && a.B() >= 0 && a.B() < 31)
        zol_spell_set_effect(o, 1u << a.B(), 600 * F1_0, 0, 1);
}
void c_fxclear(const test_args &a)
{
    object *o = obj_arg(a.A());
    if (o && a.B() >= 0 && a.B() < 32)
        zol_spell_clear_effect(o, 1u << a.B());
}
void c_fxstate(const test_args &)
{
    object *p = player();
    zol_char_log("fx: bits 0x%08x, game time %.1f", p ? p->effects : 0, GameTime / 65536.0);
    zol_spell_log_timers(p);
}
void c_fxobj(const test_args &a)
{
    object *o = obj_arg(a.A());
    if (!o)
        return;
    zol_char_log("fx: obj %d bits 0x%08x, game time %.1f", a.A(), o->effects, GameTime / 65536.0);
    zol_spell_log_timers(o);
}
void c_fxall(const test_args &)
{
    // Objects without any effect bit are skipped to keep the log short.
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type != OBJ_NONE && Objects[i].effects)
            zol_spell_log_timers(&Objects[i]);
}
void c_spelltest(const test_args &a)
{
    // The third and fourth numbers are optional and default to -1 and 1.
    zol_spell_test(a.A(), a.B(), a.count > 2 ? a.n[2] : -1, a.count > 3 ? a.n[3] : 1);
}
void c_spellat(const test_args &a)
{
    zol_spell_test_missile_at(a.A(), a.B());
}
void c_spellby(const test_args &a)
{
    zol_spell_test_missile_from(a.A(), a.B());
}
void c_priestcheck(const test_args &)
{
    zol_spell_priest_check();
}
void c_holdrules(const test_args &a)
{
    zol_caster_test_hold_rules(a.A());
}
void c_savefail(const test_args &a)
{
    zol_spell_test_save_fail(a.A());
}
void c_contingency(const test_args &a)
{
    zol_caster_test_contingency(a.A());
}
void c_contingencyend(const test_args &a)
{
    if (object *o = obj_arg(a.A()))
        zol_caster_contingency_end(o);
}
void c_books(const test_args &)
{
    static const char *const names[2] = {"mage", "cleric"};
    for (int b = 0; b < 2; b++) {
        char list[512] = "";
        // len can pass the buffer's size when a text is cut short; the loop condition then stops
        // before the remaining room is worked out from it. The same pattern serves the items and
        // quest commands.
        size_t len = 0;
        for (int i = 0; i < Zol_spell_book_n[b] && len < sizeof list; i++)
            len += (size_t)std::snprintf(list + len, sizeof list - len, " %d", Zol_spell_book[b][i]);
        zol_char_log("books: %s list: %s", names[b], list);
    }
}
void c_invis(const test_args &)
{
    zol_invis_log_state();
}

// ---- Thief skills and the world ----
void c_search(const test_args &)
{
    zol_thief_search_toggle();
}
void c_picklock(const test_args &)
{
    zol_thief_open_locks();
}
void c_climb(const test_args &)
{
    zol_thief_climb_key(player());
}
void c_scenerytrap(const test_args &a)
{
    zol_scenery_trap_test(a.A());
}
void c_activate(const test_args &)
{
    zol_player_use();
}
void c_trigger(const test_args &a)
{
    if (seg_ok(a.A()) && a.B() >= 0 && a.B() < 6)
        zol_trig_check(a.A(), a.B(), 8, player());
}
void c_wall(const test_args &a)
{
    if (!seg_ok(a.A()) || a.B() < 0 || a.B() > 5)
        return;
    int w = Segments[a.A()].sides[a.B()].wall_num;
    // A side without a wall has a number outside the wall list, so it is tested before Walls is
    // read.
    if (w < 0 || w >= Num_walls)
        zol_char_log("wall %d.%d: none", a.A(), a.B());
    else
        zol_char_log("wall %d.%d: type %d flags 0x%x state %d", a.A(), a.B(), Walls[w].type, Walls[w].flags,
                     Walls[w].state);
}
void c_items(const test_args &a)
{
    if (!seg_ok(a.A()))
        return;
    char list[512] = "";
    size_t len = 0;
    // Follows the segment's linked list of objects through next until a negative index ends it,
    // and lists only weapons, armour, misc items and spells.
    for (int i = Segments[a.A()].objects; i >= 0 && i < MAX_OBJECTS && len < sizeof list; i = Objects[i].next)
        if (Objects[i].type == ITEM_WEAPON || Objects[i].type == ITEM_ARMOR || Objects[i].type == ITEM_MISC ||
            Objects[i].type == ITEM_SPELL)
            len += (size_t)std::snprintf(list + len, sizeof list - len, "%d.%d ", Objects[i].type, Objects[i].id);
    zol_char_log("items in seg %d: %s", a.A(), list);
}
void c_dragon(const test_args &a)
{
    zol_dragon_test(a.A());
}
void c_phylactery(const test_args &a)
{
    zol_lich_test(a.A());
}
void c_prison(const test_args &)
{
    zol_ask_script_test_prison();
}
void c_improved(const test_args &a)
{
    // Two switches in one number, the tens for physics and the units for the jump: 10 turns on
    // physics alone, 1 the jump alone, 11 both and 0 neither.
    Zol_improved_physics = a.A() / 10 != 0;
    Zol_improved_jump = a.A() % 10 != 0;
}
void c_mode(const test_args &a)
{
    // The user interface installs these hooks; without one the command does nothing.
    if (Char_ui.select_mode)
        Char_ui.select_mode(a.A());
}
void c_save(const test_args &a)
{
    if (Char_ui.test_save)
        Char_ui.test_save(a.A());
}
void c_load(const test_args &a)
{
    if (Char_ui.test_load)
        Char_ui.test_load(a.A());
}

// ---- Scripts and quests ----
void c_gflag(const test_args &a)
{
    // "gflag 12" sets the flag to 1, and "gflag 12.0" sets it to 0.
    zol_script_set_gflag(a.A(), a.count > 1 ? a.B() : 1);
}
void c_mflag(const test_args &a)
{
    zol_mission_set_flag(a.A(), a.count > 1 ? a.B() : 1);
}
void c_mission(const test_args &a)
{
    Fe_olbrisk_mission = a.A();
}
void c_olbrisk(const test_args &)
{
    if (Char_ui.mission_advance)
        Fe_olbrisk_mission = Char_ui.mission_advance(Fe_olbrisk_mission, &Fe_olbrisk_blurb);
    zol_char_log("script: Olbrisk: mission %d", Fe_olbrisk_mission);
}
void c_quest(const test_args &)
{
    char g[1024] = "", m[128] = "", it[1024] = "";
    size_t len = 0;
    // Flags count from 1. All 256 numbers with their spaces need 18 + 270 + 628 = 916 characters,
    // so they fit the buffer.
    for (int n = 1; n <= 256 && len < sizeof g; n++)
        if (zol_script_gflag(n))
            len += (size_t)std::snprintf(g + len, sizeof g - len, "%d ", n);
    len = 0;
    for (int n = 1; n <= 19 && len < sizeof m; n++)
        if (zol_mission_flag(n))
            len += (size_t)std::snprintf(m + len, sizeof m - len, "%d ", n);
    len = 0;
    for (int i = 0; i < Zol_n_inventory && len < sizeof it; i++)
        len += (size_t)std::snprintf(it + len, sizeof it - len, "%d.%d ", Zol_inventory[i].kind, Zol_inventory[i].id);
    object *p = player();
    zol_char_log("quest: level %d seg %d mission %d gold %d hp %d fx 0x%x gflags [ %s]", Current_level_num,
                 p ? p->segnum : -1, Fe_olbrisk_mission, Zol_gold, zol_char_hit_points(), p ? p->effects : 0, g);
    zol_char_log("quest: mflags [ %s] entries %d", m, Zol_n_inventory);
    zol_char_log("quest: items [ %s]", it);
}

// ---- Inspection ----
void c_dump(const test_args &)
{
    zol_char_dump();
}
void c_hotkeys(const test_args &)
{
    const zol_char &c = Zol_char;
    for (int k = 0; k < CHAR_HOT_KEYS; k++) {
        const zol_item_ref &r = c.hot_key[k];
        // A key counts as in the hand when both the list and the index agree; the index alone
        // could belong to another list.
        const char *hand = r.index >= 0 && r.list == c.hand.list && r.index == c.hand.index ? " (in the hand)" : "";
        if (r.index < 0)
            zol_char_log("  hot key %d: empty", k + 1);
        else if (r.list != 0) {
            int spell = zol_char_hot_key_spell(k);
            zol_char_log("  hot key %d: spell %d '%s'%s", k + 1, spell, zol_spell_name(spell), hand);
        } else {
            // An index beyond the inventory is logged with type -1 and id -1 instead of being
            // read.
            int e = r.index, ok = e < Zol_n_inventory;
            zol_char_log("  hot key %d: entry %d type %d id %d%s", k + 1, e, ok ? Zol_inventory[e].kind : -1,
                         ok ? Zol_inventory[e].id : -1, hand);
        }
    }
}
void c_obj(const test_args &a)
{
    object *o = obj_arg(a.A());
    if (!o)
        return;
    // The hit points are shown without their fraction, and the script number is the low nine bits
    // of zol_flags.
    zol_char_log("obj %d: type %d id %d seg %d hp %d flags 0x%x script %d resume %d sflags 0x%x var %d talks %d "
                 "contains %d.%d x%d pos %.1f,%.1f,%.1f anim %d",
                 a.A(), o->type, o->id, o->segnum, o->shields >> 16, o->flags, (int)(o->zol_flags & 0x1ff),
                 zol_ask_script_resume_of(o), zol_ask_script_flags_of(o), zol_ask_script_var_of(o),
                 zol_ask_script_talks_of(o), o->drop_type, o->drop_id, o->drop_count, o->pos.x / 65536.0,
                 o->pos.y / 65536.0, o->pos.z / 65536.0, o->anim_state);
}
void c_desc(const test_args &a)
{
    if (Char_ui.desc_log_all)
        Char_ui.desc_log_all(a.A());
}
void c_descitem(const test_args &a)
{
    if (Char_ui.desc_open_item)
        Char_ui.desc_open_item(a.A(), a.B(), -1, -1, 0);
}
void c_descspell(const test_args &a)
{
    if (Char_ui.desc_open_spell)
        Char_ui.desc_open_spell(a.A());
}
void c_desctext(const test_args &a)
{
    char text[1024] = "";
    if (Char_ui.desc_item_text)
        Char_ui.desc_item_text(a.A(), a.B(), -1, -1, 0, text, sizeof text);
    for (char *c = text; *c; c++)
        if (*c == '\n')
            *c = '|';
    zol_char_log("desc text %d.%d: %s", a.A(), a.B(), text);
}
void c_descxp(const test_args &)
{
    char text[512];
    zol_xp_next_level_text(text, sizeof text);
    if (Char_ui.desc_open_text)
        Char_ui.desc_open_text(text);
}
// Declared ahead because the command table needs it, while its body stands below with the tables
// it uses.
void c_rules(const test_args &);

// Names are compared exactly, case included. They must stay unique, because the lookup keeps the
// last match.
const test_command Commands[] = {
    {"race", c_race},
    {"align", c_align},
    {"class", c_class},
    {"class2", c_class2},
    {"female", c_female},
    {"portrait", c_portrait},
    {"charname", c_charname},
    {"gold", c_gold},
    {"str", c_str},
    {"con", c_con},
    {"wis", c_wis},
    {"cha", c_cha},
    {"dex", c_dex},
    {"skill", c_skill},
    {"xp", c_xp},
    {"setlevel", c_setlevel},
    {"seed", c_seed},
    {"gametime", c_gametime},
    {"give", c_give},
    {"use", c_use},
    {"usecur", c_usecur},
    {"equip", c_equip},
    {"unequip", c_unequip},
    {"drop", c_drop},
    {"current", c_current},
    {"hotkey", c_hotkey},
    {"presshot", c_presshot},
    {"sethot", c_sethot},
    {"sethotspell", c_sethotspell},
    {"armspell", c_armspell},
    {"rod", c_rod},
    {"damage", c_damage},
    {"attackedby", c_attackedby},
    {"heal", c_heal},
    {"rest", c_rest},
    {"restreset", c_restreset},
    {"fillslots", c_fillslots},
    {"slots", c_slots},
    {"kill", c_kill},
    {"killby", c_killby},
    {"killscript", c_killscript},
    {"alone", c_alone},
    {"dropcontents", c_dropcontents},
    {"break", c_break},
    {"hitbody", c_hitbody},
    {"noise", c_noise},
    {"talk", c_talk},
    {"talkscript", c_talkscript},
    {"objflag", c_objflag},
    {"resume", c_resume},
    {"objseg", c_objseg},
    {"objfront", c_objfront},
    {"cpoints", c_cpoints},
    {"autofight", c_autofight},
    {"goseg", c_goseg},
    {"goside", c_goside},
    {"gosecret", c_gosecret},
    {"move", c_move},
    {"goobj", c_goobj},
    {"goobjh", c_goobjh},
    {"goobjsee", c_goobjsee},
    {"onobj", c_onobj},
    {"gorest", c_gorest},
    {"face", c_face},
    {"aim", c_aim},
    {"warp", c_warp},
    {"attack", c_attack},
    {"swingat", c_swingat},
    {"reach", c_reach},
    {"pitch", c_pitch},
    {"stepback", c_stepback},
    {"aipath", c_aipath},
    {"hittest", c_hittest},
    {"backstabroll", c_backstabroll},
    {"weaponby", c_weaponby},
    {"near", c_near},
    {"cast", c_cast},
    {"castby", c_castby},
    {"area", c_area},
    {"fire", c_fire},
    {"fx", c_fx},
    {"fxset", c_fxset},
    {"fxclear", c_fxclear},
    {"fxstate", c_fxstate},
    {"fxobj", c_fxobj},
    {"fxall", c_fxall},
    {"spelltest", c_spelltest},
    {"spellat", c_spellat},
    {"spellby", c_spellby},
    {"priestcheck", c_priestcheck},
    {"holdrules", c_holdrules},
    {"savefail", c_savefail},
    {"contingency", c_contingency},
    {"contingencyend", c_contingencyend},
    {"books", c_books},
    {"invis", c_invis},
    {"search", c_search},
    {"picklock", c_picklock},
    {"climb", c_climb},
    {"scenerytrap", c_scenerytrap},
    {"activate", c_activate},
    {"trigger", c_trigger},
    {"wall", c_wall},
    {"items", c_items},
    {"dragon", c_dragon},
    {"phylactery", c_phylactery},
    {"prison", c_prison},
    {"improved", c_improved},
    {"mode", c_mode},
    {"save", c_save},
    {"load", c_load},
    {"gflag", c_gflag},
    {"mflag", c_mflag},
    {"mission", c_mission},
    {"olbrisk", c_olbrisk},
    {"quest", c_quest},
    {"dump", c_dump},
    {"hotkeys", c_hotkeys},
    {"obj", c_obj},
    {"desc", c_desc},
    {"descitem", c_descitem},
    {"descspell", c_descspell},
    {"desctext", c_desctext},
    {"descxp", c_descxp},
    {"rules", c_rules},
    {"spider", c_spider},
};

// ---- The rules test ----
const char *const Race_names[6] = {"human", "half-elf", "elf", "drow", "dwarf", "halfling"};
// Bit mask - 1 is set when the race may have that class mask. 139 has bits 0, 1, 3 and 7, so masks
// 1, 2, 4 and 8: each single class and no pair.
const uint32_t Race_masks[6] = {139, 2495, 191, 191, 391, 135};
const int Rules_levels[3] = {1, 5, 10};
const int Rules_abilities[6] = {15, 17, 16, 15, 15, 12};
// One row for a band of levels, one column for each saving-throw category. The bands are 3 levels
// wide for the cleric, 5 for the mage, 2 for the fighter and 4 for the thief.
const int8_t Save_rows_cleric[4][5] = {
    {10, 14, 13, 16, 15}, {9, 13, 12, 15, 14}, {7, 11, 10, 13, 12}, {6, 10, 9, 12, 11}};
const int8_t Save_rows_mage[3][5] = {{14, 11, 13, 15, 12}, {13, 9, 11, 13, 10}, {11, 7, 9, 11, 8}};
const int8_t Save_rows_fighter[6][5] = {{14, 16, 15, 17, 17}, {13, 15, 14, 16, 16}, {11, 13, 12, 13, 14},
                                        {10, 12, 11, 12, 13}, {8, 10, 9, 9, 11},    {7, 9, 8, 8, 10}};
const int8_t Save_rows_thief[3][5] = {{13, 14, 12, 16, 15}, {12, 12, 11, 15, 13}, {11, 10, 10, 14, 11}};
// Race rows of the thief skills (races 0..5 use rows 0, 5, 2, 3, 1, 4).
const int8_t Skill_row[6] = {0, 5, 2, 3, 1, 4};
const int8_t Skill_base[5] = {10, 15, 20, 5, 60}; // hide, silent, locks, traps, climb
// One row for each skill in the order of Skill_base; the columns are the rows named by Skill_row,
// not the race numbers themselves.
const int8_t Skill_race[5][6] = {
    {0, 0, 10, 10, 15, 5}, {0, 0, 5, 5, 10, 0}, {0, 10, -5, -5, 5, 0}, {0, 15, 0, 0, 5, 0}, {0, -10, 0, 0, -15, 0}};

int save_expected(int cls, int level, int cat)
{
    // Levels above 12 count as 12, and the level is made 0-based for the division. A cleric of
    // level 10 gives 9 / 3 = 3, the last row; a mage of level 10 gives 9 / 5 = 1.
    int l = (level > 12 ? 12 : level) - 1;
    switch (cls) {
    case 0: return Save_rows_cleric[l / 3 > 3 ? 3 : l / 3][cat];
    case 1: return Save_rows_mage[l / 5 > 2 ? 2 : l / 5][cat];
    case 2: return Save_rows_fighter[l / 2 > 5 ? 5 : l / 2][cat];
    default: return Save_rows_thief[l / 4 > 2 ? 2 : l / 4][cat];
    }
}

void check(const char *label, const char *what, int value, int lo, int hi)
{
    Rules_checks++;
    // Both ends are allowed; a caller that expects one exact value passes it twice.
    if (value >= lo && value <= hi)
        return;
    Rules_failures++;
    zol_char_log("rules: FAIL %s: %s %d, expected %d to %d", label, what, value, lo, hi);
}

int level_of_xp(int cls, int xp)
{
    int l = 1;
    // Xp_table holds the experience at which a level begins, so the level rises while the next
    // entry is reached, up to 18.
    while (l < 18 && xp >= Xp_table[cls][l + 1])
        l++;
    return l;
}

void c_rules(const test_args &)
{
    // Starts the counts afresh, so the command can be repeated. The test works on Zol_char itself
    // and does not put the former character back: run it only where that character may be lost.
    Rules_checks = Rules_failures = 0;
    int combinations = 0;
    static const int mask_class[4] = {8, 4, 1, 2}; // cleric, mage, fighter, thief bits of the mask
    for (int race = 0; race < 6; race++) {
        for (int mask = 1; mask <= 15; mask++) {
            // Pairs the race does not allow are skipped; the masks above leave 36 combinations
            // over the six races.
            if (!(Race_masks[race] & (1u << (mask - 1))))
                continue;
            combinations++;
            // A missing hook counts as a failure for each combination, so the test cannot pass
            // without having made a character.
            int made = Char_ui.make_test_character && Char_ui.make_test_character(race, mask, Rules_abilities, 50);
            if (!made) {
                check(Race_names[race], "made", 0, 1, 1);
                continue;
            }
            int nc = 0;
            // Counts the classes in the mask, at most two: mask 9, fighter and cleric, gives 2.
            for (int c = 0; c < 4 && nc < 2; c++)
                nc += (mask & mask_class[c]) != 0;
            int prev = 0;
            for (int li = 0; li < 3; li++) {
                int level = Rules_levels[li];
                char label[64];
                std::snprintf(label, sizeof label, "%s mask %d level %d", Race_names[race], mask, level);
                zol_char &ch = Zol_char;
                // Taken before the levels are added, because only the gain of this step is
                // checked.
                int before = ch.max_hp;
                int need = 0;
                for (int k = 0; k < nc; k++) {
                    int xp = k == 0 ? ch.xp1 : ch.xp2;
                    int cls = k == 0 ? ch.class1 : ch.class2;
                    // Looks for the class that lacks the most experience for the target level.
                    if (cls >= 0 && cls <= 3 && Xp_table[cls][level] - xp > need)
                        need = Xp_table[cls][level] - xp;
                }
                if (need * nc > 0)
                    zol_char_level_up(need * nc);
                int c1 = ch.class1, c2 = ch.class2;
                // The stored level counts from 0, hence the + 1. It is compared with the level its
                // own experience earns, not with the target, which one of two classes may have
                // passed.
                if (c1 >= 0 && c1 <= 3)
                    check(label, "class 1 level value", ch.level1 + 1, level_of_xp(c1, ch.xp1),
                          level_of_xp(c1, ch.xp1));
                if (c2 >= 0 && c2 <= 3)
                    check(label, "class 2 level value", ch.level2 + 1, level_of_xp(c2, ch.xp2),
                          level_of_xp(c2, ch.xp2));
                // Hit points: each level gained between half the die + 2 and
                // the die + 2, the fixed value + 2 above the dice levels.
                int lo = 0, hi = 0;
                for (int k = 0; k < nc; k++) {
                    int cls = k == 0 ? c1 : c2, lvl = k == 0 ? ch.level1 : ch.level2;
                    // The gain is counted from the levels of the step before, unpacked from prev;
                    // the first step starts from 0.
                    int from = li == 0 ? 0 : (k == 0 ? prev & 0xff : prev >> 8);
                    int l0 = 0, h0 = 0;
                    for (int L = from + 1; L <= lvl && L <= 17; L++) {
                        // With a die of 8, going from stored level 0 to 4 within the dice levels
                        // allows 4 * 6 = 24 to 4 * 10 = 40 points. Above the dice levels both
                        // bounds grow by the same fixed value.
                        if (L <= Hit_dice_levels[cls])
                            l0 += Hit_die[cls] / 2 + 2, h0 += Hit_die[cls] + 2;
                        else
                            l0 += Hit_fixed[cls] + 2, h0 += Hit_fixed[cls] + 2;
                    }
                    lo += l0, hi += h0;
                }
                if (nc == 2)
                    lo >>= 1, hi >>= 1;
                check(label, "maximum hit points", ch.max_hp - before, lo, hi);
                // The first class's level goes into the low byte and the second's above it, ready
                // for the next step.
                prev = (ch.level1 & 0xff) | (ch.level2 << 8);
                int t = 99;
                for (int k = 0; k < nc; k++) {
                    int cls = k == 0 ? c1 : c2;
                    int col = (k == 0 ? ch.level1 : ch.level2) + 1;
                    int v = Thac0_table[cls][col > 17 ? 17 : col];
                    // 99 marks that no class has been read yet. For two classes with 18 and 16,
                    // the rule switch decides: 16, the better, when it is on, and 18 when it is
                    // off.
                    t = t == 99 ? v : Zol_fix_multiclass_thac0 ? (v < t ? v : t) : (v > t ? v : t);
                }
                check(label, "THAC0", ch.thac0, t, t);
                int saves[5];
                for (int cat = 0; cat < 5; cat++) {
                    int e = 99;
                    for (int k = 0; k < nc; k++) {
                        int v = save_expected(k == 0 ? c1 : c2, level, cat);
                        // Of two classes the lower, better number is expected, whatever the THAC0
                        // switch says.
                        e = v < e ? v : e;
                    }
                    saves[cat] = zol_spell_player_save_number(cat);
                    check(label, "saving throw", saves[cat], e, e);
                }
                int thief = c1 == 3 || c2 == 3;
                static const char *const skill_names[5] = {"hide in shadows", "move silently", "open locks",
                                                           "find traps", "climb walls"};
                static const int at[5] = {0, 1, 4, 2, 3};
                for (int s = 0; s < 5; s++) {
                    // A thief of race 4 uses column 1: open locks 20 + 10 = 30 and find traps 5 +
                    // 15 = 20. Without the thief class the skills must be 0, except find traps for
                    // race 4, which must be 50.
                    int e = thief ? Skill_base[s] + Skill_race[s][Skill_row[race]] : (s == 3 && race == 4 ? 50 : 0);
                    check(label, skill_names[s], ch.skill[at[s]], e, e);
                }
                // The points are checked at the first step only; what later levels add is not
                // compared.
                if (li == 0)
                    check(label, "thief points", ch.thief_points, thief ? 60 : 0, thief ? 60 : 0);
                // The skills are printed in the order hide, silent, locks, traps, climb, which is
                // why the indices run 0, 1, 4, 2, 3.
                zol_char_log(
                    "rules: %s: levels %d/%d, hit points %d, THAC0 %d, saves %d %d %d %d %d, thief %d %d %d %d %d",
                    label, ch.level1 + 1, ch.level2 + 1, ch.max_hp, ch.thac0, saves[0], saves[1], saves[2], saves[3],
                    saves[4], ch.skill[0], ch.skill[1], ch.skill[4], ch.skill[2], ch.skill[3]);
            }
        }
    }
    zol_char_log("rules: %d combinations, %d checks, %d failures", combinations, Rules_checks, Rules_failures);
    // The totals go to the general log as well as to the character log.
    zol_log("Character rules test: %d combinations, %d checks, %d failures\n", combinations, Rules_checks,
            Rules_failures);
}

} // namespace

void zol_char_test_command(const char *command, const char *argument)
{
    if (!command)
        return;
    // Zeroed, so numbers that are not given read as 0.
    test_args a{};
    a.text = argument;
    if (argument) {
        const char *p = argument;
        // "12.3.40" becomes 12, 3 and 40, since atoi stops at each point. An empty part as in
        // "3..5" gives 0, a point at the end adds no number, and text after the eighth number is
        // ignored.
        while (a.count < 8 && *p) {
            a.n[a.count++] = std::atoi(p);
            const char *dot = std::strchr(p, '.');
            if (!dot)
                break;
            p = dot + 1;
        }
    }
    a.entry = -1;
    // Takes the first two numbers as kind and id for each command, whether or not it needs an
    // entry. The index is found before the handler runs, so it no longer holds once the handler
    // changes the inventory.
    for (int i = 0; i < Zol_n_inventory && a.entry < 0; i++)
        if (Zol_inventory[i].kind == a.n[0] && Zol_inventory[i].id == a.n[1])
            a.entry = i;
    zol_char_log("script: %s %s", command, argument ? argument : "");
    const test_command *found = nullptr;
    for (const test_command &c : Commands)
        if (!std::strcmp(c.name, command))
            found = &c;
    // An unknown name is logged and still gets the state line below.
    if (!found) {
        zol_char_log("script: unknown command");
    } else {
        found->fn(a);
    }
    // These two print their own listing, so the state line is left out.
    if (found && (found->fn == c_dump || found->fn == c_hotkeys))
        return;
    // Logged after the handler, so it shows the result of the command.
    zol_char_log("  hit points %d of %d, armor class %d, %d entries", zol_char_hit_points(), zol_char_max_hit_points(),
                 zol_char_armor_class(), Zol_n_inventory);
}
