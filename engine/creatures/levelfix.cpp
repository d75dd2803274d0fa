// Per-level repairs of the release's levels and the new gear's places.
#include "engine/creatures/levelfix.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/base/strutil.h"
#include "engine/base/zrand.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/spellquery.h"
#include "engine/world/gamestate.h"
#include "engine/spells/spelltime.h"
#include "engine/base/settings.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"

// Changes single levels by number: table rows, objects and the places of new gear, chosen by
// Zol_script_level. Objects are found by their fixed number through fix_object, which yields null
// when the number or type does not fit, so a change without its object is skipped.
// level_fixes_tables has to run before level_fixes_objects, because level 27 takes a creature's
// hit points from a row set there. A nonzero stored argument holds back the changes meant for a
// fresh level, while the gear also remembers its placement in a script flag.
int Lava_textures[4];

// A far end time that still fits a positive int32_t; as 16.16 it is just under 16384.
constexpr fix NO_END = 0x3FFFFFFF;

// Object n when it exists with the type (creatures and scenery also with a
// row); null otherwise.
static object *fix_object(int n, uint8_t type)
{
    // The bounds come before the array access. The row checks further down matter as much, because
    // callers use obj->id directly as an index into Monster_info and Dressing_info.
    if (n < 0 || n > Highest_object_index || n >= MAX_OBJECTS)
        return nullptr;
    object *obj = &Objects[n];
    if (obj->type != type)
        return nullptr;
    if (type == OBJ_ROBOT && !zol_valid_creature(obj))
        return nullptr;
    if (type == OBJ_DRESSING && (obj->id >= N_dressing_types || obj->id >= MAX_DRESSING_TYPES))
        return nullptr;
    return obj;
}

static void fix_log(int n, const char *text)
{
    zol_obj_log("level fix (0xACCDB), level %d: obj %d %s", Zol_script_level, n, text);
}

// Replaces the script number and keeps the other flags. The number is ORed in unshifted and
// unmasked, so it must fit the ZF_SCRIPT bits; the largest used here, 323, needs nine of them.
static void set_script(object *obj, int script)
{
    obj->zol_flags = (obj->zol_flags & ~ZF_SCRIPT) | (uint32_t)script;
    zol_obj_log("level fix (0xACCDB), level %d: obj %d script %d", Zol_script_level, zol_objnum(obj), script);
}

static void make_peaceful(object *obj)
{
    obj->zol_flags |= ZF_PEACEFUL;
    fix_log(zol_objnum(obj), "peaceful");
}

// Creature n, when there is one, becomes peaceful.
static void peaceful_at(int n)
{
    if (object *obj = fix_object(n, OBJ_ROBOT))
        make_peaceful(obj);
}

// Also used for weapons and misc items, not only for creatures.
static void remove_object(object *obj)
{
    zol_creature_remove(obj, "a level fix (0xACCDB)");
    fix_log(zol_objnum(obj), "removed");
}

static void untouchable(object *obj)
{
    obj->flags |= OF_ZOL_MARK;
    fix_log(zol_objnum(obj), "flag 0x40 (cannot be touched)");
}

// Sets the movement type together with the velocity and clears the other two axes. The rate is
// 16.16: 0xCCC is about 0.05 and 0x147 about 0.005.
static void spin(object *obj, fix rate_y)
{
    obj->movement_type = MT_SPINNING;
    obj->mtype.spin_vel = fix_vector{0, rate_y, 0};
}

static void still(object *obj)
{
    // The behavior sits in the object and the current mode in Ail under the same number; both are
    // set, so the creature does not carry on in its former mode.
    obj->ctype.ai_info.behavior = AIB_STILL;
    Ail[zol_objnum(obj)].mode = AIM_STILL;
}

// Effect bits that never end.
static void add_effects(object *obj, uint32_t bits)
{
    // The bits are added to those already there. Each one that has an end slot gets the far end
    // time; a null slot is passed over, and the bit is set all the same.
    obj->effects |= bits;
    for (int b = 0; b < 32; b++)
        if (bits & (1u << b))
            if (int32_t *end = zol_spell_end_slot(obj, b))
                *end = NO_END;
}

// ---- The creature and scenery rows ----

static monster_info *creature_row(int n)
{
    object *obj = fix_object(n, OBJ_ROBOT);
    return obj ? &Monster_info[obj->id] : nullptr;
}

// As with creature_row, the row is shared by all scenery of that type.
static scenery_row *scenery_row_of(int n)
{
    object *obj = fix_object(n, OBJ_DRESSING);
    return obj ? &Dressing_info[obj->id] : nullptr;
}

// Takes the type index, because the values are spread over the parallel tables Monster_info and
// Monster_ext. The flags are added, not replaced.
static void lich_row(int t)
{
    Monster_info[t].flags |= 0xd3; // undead, humanoid, no_sleep, electricity_immune, weapon_resistant
    Monster_ext[t].damage_dice = 1;
    Monster_ext[t].n_damage_dice = 10;
    Monster_ext[t].touch_spell = 22;
}

// Every change sets a fixed value or ORs in fixed bits, so a second run gives the same rows. Where
// more than one table is involved, mi - Monster_info recovers the type index for Robot_info and
// Monster_ext.
void level_fixes_tables(int stored)
{
    monster_info *mi;
    scenery_row *sr;
    switch (Zol_script_level) {
    case 2:
        // The one row change that looks at stored: a stored level gets it only with
        // Zol_fix_kobold_weapon.
        if ((mi = creature_row(19)) && (!stored || Zol_fix_kobold_weapon))
            Monster_ext[mi - Monster_info].weapon_type = 18;
        break;
    case 19:
        if ((mi = creature_row(10)))
            lich_row((int)(mi - Monster_info));
        break;
    case 27:
        if ((mi = creature_row(83))) {
            int t = (int)(mi - Monster_info);
            mi->armor_class = -3;
            // level_27 multiplies this by F1_0 for the creature's own hit points, with
            // Zol_fix_drow5_shields set.
            mi->max_hit_points = 100;
            Robot_info[t].score_value = 9000;
            Monster_ext[t].damage_dice = 10;
            Monster_ext[t].n_damage_dice = 5;
        }
        // The same object 13 gets its script and spin in level_27 and its hit points in
        // level_fixes_scenery_shields.
        if ((sr = scenery_row_of(13)))
            sr->pushable = 14;
        break;
    case 29:
        if ((sr = scenery_row_of(2)))
            sr->flags |= 4; // unbreakable
        break;
    case 32:
        for (int n : {2, 3})
            if ((sr = scenery_row_of(n))) {
                sr->flags |= 4;
                sr->pushable = 32767;
            }
        if ((mi = creature_row(17))) {
            int t = (int)(mi - Monster_info);
            mi->flags |= 0x180fc; // flying, no_scare, no_sleep, fire and electricity immune, resistant
            // The row holds the maximum in whole points; level_32 gives the creature itself the
            // matching 256.0.
            mi->max_hit_points = 256;
            Robot_info[t].score_value = 10000;
            Monster_ext[t].damage_dice = 10;
            Monster_ext[t].n_damage_dice = 10;
            Monster_ext[t].regeneration = 1;
            Monster_ext[t].weapon_type = 33;
        }
        if ((mi = creature_row(36))) {
            int t = (int)(mi - Monster_info);
            mi->flags |= 0x8298; // no_scare, no_sleep, weapon_resistant, blind, magic_resistant
            mi->max_hit_points = 256;
            Robot_info[t].attack_type = 1;
            Monster_ext[t].weapon_type = 33;
            Monster_ext[t].damage_dice = 10;
            Monster_ext[t].n_damage_dice = 5;
        }
        break;
    }
}

// ---- The objects ----

struct caster_spell {
    int level, obj, old_spell, new_spell;
};
// The first entry reads: on level 11, object 76 changes from spell 16 to spell 56.
static const caster_spell Caster_spells[] = {{11, 76, 16, 56}, {13, 69, 36, 56}, {14, 43, 16, 57}, {17, 137, 16, 57}};

// Object numbers on level 0, not creature types.
static const int Inn_people[] = {1, 2, 16, 17, 27, 28, 30, 32};

static const char *spell_name(int id)
{
    // The bounds check keeps a bad id out of Spell_info; the log then shows "?".
    return id >= 0 && id < N_spell_types && id < MAX_SPELL_TYPES ? Spell_info[id].name : "?";
}

static void caster_spells(void)
{
    for (const caster_spell &c : Caster_spells) {
        if (c.level != Zol_script_level)
            continue;
        // A replacement without a table row or text row is not put in, and the old scroll stays.
        if (c.new_spell >= N_spell_types || c.new_spell >= MAX_SPELL_TYPES || Spell_info[c.new_spell].text_row < 0)
            continue;
        object *obj = fix_object(c.obj, OBJ_SPELL);
        // Only a scroll that still holds the old spell is changed, so one already replaced is left
        // alone.
        if (!obj || obj->id != c.old_spell)
            continue;
        obj->id = (uint8_t)c.new_spell;
        zol_obj_log("level fix (Zol_caster_ai), level %d: obj %d spell %d '%s' in place of spell %d '%s'",
                    Zol_script_level, c.obj, c.new_spell, spell_name(c.new_spell), c.old_spell,
                    spell_name(c.old_spell));
    }
}

// Calms the people of the inn: no hostility, no target, standing still. Those marked to be removed
// are skipped.
static void inn_people(void)
{
    for (int n : Inn_people) {
        object *obj = fix_object(n, OBJ_ROBOT);
        if (!obj || (obj->flags & OF_SHOULD_BE_DEAD))
            continue;
        creature_ai *ai = &Ail[n];
        obj->zol_flags &= ~ZF_HOSTILE;
        ai->target = -1;
        // Lowered by one step and not below 0, rather than cleared.
        if (ai->awareness > 0)
            ai->awareness--;
        // Current and goal state are reset together, so no change of state is left pending, and
        // the animation starts at the first standing frame.
        obj_cur_state(obj) = AIS_NONE;
        obj_goal_state(obj) = AIS_NONE;
        obj->anim_state = ANIM_STAND;
        obj->anim_set = 1;
        obj->anim_frame = Zol_anim_first[ANIM_STAND];
        ai->next_time = GameTime;
        ai->morale = creature_type_morale(obj->id);
        ai->mode = AIM_STILL;
    }
}

// The two spinning lava stones share one random lava texture.
static void lava_stones(void)
{
    // Without the switch the lookup is not done here, and Lava_textures is used as it stands.
    if (Zol_fix_vorn_texture)
        lava_textures_lookup();
    int pick = -1;
    for (int n : {26, 27}) {
        object *obj = fix_object(n, OBJ_DRESSING);
        if (!obj)
            continue;
        spin(obj, 0xCCC);
        if (obj->render_type != RT_POLYOBJ)
            continue;
        // Drawn at the first stone with a polygon model and kept for the second, which makes them
        // match. A stone without such a model still spins but takes no texture.
        if (pick < 0)
            pick = zol_rand() % 4;
        obj->rtype.pobj_info.texture_override = Lava_textures[pick];
        zol_obj_log("level fix (0xACCDB), level 9: obj %d texture %d (lava texture %d)", n, Lava_textures[pick], pick);
    }
}

// Puts the scroll into the creature's drop, so that it is left behind when the creature falls.
// This is done only when both are in the same segment, the creature has the expected name and it
// holds no drop yet.
static void illithid_scroll(void)
{
    object *flayer = fix_object(128, OBJ_ROBOT);
    object *scroll = fix_object(129, OBJ_MISC);
    if (!flayer || !scroll || !str_caseeq(Monster_info[flayer->id].name, "flayer") || flayer->drop_count > 0 ||
        scroll->id != 126 || scroll->segnum != flayer->segnum)
        return;
    flayer->drop_type = OBJ_MISC;
    flayer->drop_id = (int8_t)126;
    flayer->drop_count = 1;
    fix_log(128, "contains misc 126 (Zol_fix_illithid_scroll)");
    // Removed after the drop is set, so exactly one scroll remains.
    remove_object(scroll);
}

// Sets up creature 109 with a script, no movement of its own and a set of lasting effects. The
// mask 0xE2013A09 has bits 0, 3, 9, 11, 12, 13, 16, 25, 29, 30 and 31, one for each of the eleven
// spells listed below.
static void level_25(void)
{
    object *obj = fix_object(109, OBJ_ROBOT);
    if (!obj)
        return;
    set_script(obj, 255);
    still(obj);
    // Armor, Chill Touch, Protection From Fire, Flying, Free Action, Haste,
    // Improved Invisibility, Shield, Stoneskin, Strength, Magical Vestment.
    add_effects(obj, 0xE2013A09u);
    obj_fire_absorb(obj) = (int16_t)(obj_fire_absorb(obj) + 180);
    // Armor and Stoneskin work from amounts besides their effect bits, so these are filled here as
    // well.
    zol_spell_armor_pool_set(obj, 23 * F1_0);
    obj->shields = 120 * F1_0;
    // 9 to 12 hits, as zol_rand() % 4 gives 0 to 3.
    obj_stoneskin_hits(obj) = (int16_t)(zol_rand() % 4 + 9);
    obj->ctype.ai_info.flags[AI_GOAL_STATE + 1] = 1;
    obj->ctype.ai_info.flags[AI_GOAL_STATE + 2] = 1;
}

static void level_27(void)
{
    if (object *obj = fix_object(83, OBJ_ROBOT)) {
        // The row's maximum is in whole points and was set to 100 by level_fixes_tables, so the
        // switch gives 100.0.
        obj->shields = Zol_fix_drow5_shields ? Monster_info[obj->id].max_hit_points * F1_0 : 0;
        zol_obj_log("level fix (0xACCDB), level %d: obj 83 shields %.0f", Zol_script_level, obj->shields / 65536.0);
    }
    if (object *obj = fix_object(13, OBJ_DRESSING)) {
        set_script(obj, 273);
        spin(obj, 0x147);
    }
    if (object *obj = fix_object(84, OBJ_ROBOT))
        remove_object(obj);
}

static void level_29(void)
{
    if (object *obj = fix_object(90, OBJ_ROBOT))
        if (obj->shields >= F1_0 && !(obj->flags & OF_SHOULD_BE_DEAD) && obj->drop_count <= 0) {
            obj->drop_type = OBJ_WEAPON;
            obj->drop_id = (int8_t)58;
            obj->drop_count = 1;
            fix_log(90, "contains weapon 0x3A");
        }
    peaceful_at(82);
    if (object *obj = fix_object(2, OBJ_DRESSING)) {
        set_script(obj, 294);
        // The smallest rate above zero, 1/65536.
        spin(obj, 1);
    }
}

static void level_32(int stored)
{
    if (object *obj = fix_object(2, OBJ_DRESSING))
        untouchable(obj);
    if (object *obj = fix_object(3, OBJ_DRESSING)) {
        set_script(obj, 322);
        obj->control_type = CT_NONE;
        spin(obj, 0x147);
        untouchable(obj);
    }
    if (object *obj = fix_object(4, OBJ_MISC))
        set_script(obj, 323);
    if (object *obj = fix_object(17, OBJ_ROBOT)) {
        add_effects(obj, FX_REGENERATION);
        obj->shields = 256 * F1_0;
        obj->ctype.ai_info.behavior = AIB_NORMAL;
    }
    if (object *obj = fix_object(36, OBJ_ROBOT)) { // the goddess Vessa
        // On a stored level the hit points stay as they are, so damage already done to her is
        // kept; the lines below are applied either way.
        if (!stored)
            obj->shields = 256 * F1_0;
        obj->effects = 0;
        obj->zol_flags &= ~ZF_FLEEING;
        Ail[36].awareness = 4;
        Ail[36].cast_time = GameTime;
        // Target and awareness are set together, so she starts out already alert to object 0.
        Ail[36].target = 0;
        fix_log(36, "Vessa: 256 hit points, no effects");
    }
    if (object *obj = fix_object(35, OBJ_ROBOT))
        untouchable(obj);
}

// Scroll changes come first and only on a fresh level; then the one case for the level runs. Some
// cases ignore stored and are applied again on a stored level.
void level_fixes_objects(int stored)
{
    if (!stored && zol_caster_ai())
        caster_spells();
    object *obj;
    switch (Zol_script_level) {
    case 0: inn_people(); break;
    case 2:
        // Everything for level 2 is for the fresh level only.
        if (stored)
            break;
        if ((obj = fix_object(19, OBJ_ROBOT)))
            Ail[19].cast_time = GameTime;
        if ((obj = fix_object(6, OBJ_ARMOR))) {
            obj->id = 39;
            fix_log(6, "armor id 0x27");
        }
        // The id is compared as well as the type, so a different weapon under this number is not
        // removed.
        if ((obj = fix_object(69, OBJ_WEAPON)) && obj->id == 55)
            remove_object(obj);
        break;
    case 3:
        if ((obj = fix_object(55, OBJ_ROBOT))) {
            obj->zol_flags |= ZF_PEACEFUL;
            obj->shields = 40 * F1_0;
            fix_log(55, "peaceful, 40 hit points");
        }
        for (int n : {11, 23})
            if ((obj = fix_object(n, OBJ_ROBOT)))
                still(obj);
        break;
    case 5: peaceful_at(48); break;
    case 7:
        peaceful_at(93);
        if ((obj = fix_object(1, OBJ_ROBOT))) {
            set_script(obj, 71);
            make_peaceful(obj);
        }
        break;
    case 9:
        lava_stones();
        if ((obj = fix_object(53, OBJ_WEAPON)) && obj->id == 13)
            remove_object(obj);
        break;
    case 11: peaceful_at(1); break;
    case 12: peaceful_at(74); break;
    case 13:
        for (int n : {91, 73, 1, 2, 34, 60})
            if ((obj = fix_object(n, OBJ_MISC)))
                untouchable(obj);
        break;
    case 16:
        if ((obj = fix_object(3, OBJ_ROBOT))) {
            add_effects(obj, FX_HOLD);
            obj->zol_flags |= ZF_PEACEFUL;
            fix_log(3, "held, peaceful");
        }
        break;
    case 21:
        // The reverse of the other levels: this creature loses its peaceful flag.
        if ((obj = fix_object(43, OBJ_ROBOT))) {
            obj->zol_flags &= ~ZF_PEACEFUL;
            fix_log(43, "not peaceful");
        }
        if ((obj = fix_object(42, OBJ_DRESSING)))
            set_script(obj, 213);
        break;
    case 22:
        if (!stored && Zol_fix_illithid_scroll)
            illithid_scroll();
        break;
    case 25: level_25(); break;
    case 27: level_27(); break;
    case 29: level_29(); break;
    case 32: level_32(stored); break;
    }
}

// Finds the four lava textures by file name, ignoring case and extension. A name that is not found
// leaves 0 in its place, which is then used as texture number 0.
void lava_textures_lookup(void)
{
    static const char *const names[4] = {"lava02", "lava", "lavaflo", "magma"};
    for (int k = 0; k < 4; k++) {
        Lava_textures[k] = 0;
        size_t len = std::strlen(names[k]);
        for (int t = 0; t < NumTextures && t < MAX_TEXTURES; t++) {
            const char *f = TmapInfo[t].filename;
            // The name must end or reach its dot right after the match: "lava" takes "lava.bmp"
            // but not "lava02", where the next character is '0'. f[len] is read only after the
            // first len characters have matched.
            if (str_ncasecmp(f, names[k], len) == 0 && (f[len] == '\0' || f[len] == '.')) {
                Lava_textures[k] = t;
                break;
            }
        }
    }
}

void level_fixes_scenery_shields(void)
{
    // On other levels n stays -1 and nothing is done.
    int n = Zol_script_level == 27 ? 13 : Zol_script_level == 29 ? 2 : -1;
    if (object *obj = n >= 0 ? fix_object(n, OBJ_DRESSING) : nullptr)
        obj->shields = 256 * F1_0;
}

// ---- The new gear's places ----

struct gear_place {
    int level;
    // World units, turned into 16.16 by place_gear.
    double x, y, z;
    // The script flag that records the placement; each piece needs its own.
    int flag;
    const char *name; // in the messages
};

// Places one piece of gear at most once: the flag blocks later calls. On a stored level it acts
// only when restore is set.
static void place_gear(const gear_place &g, int weapon, int stored, int restore)
{
    if (!Zol_new_gear || !Zol_gear_loaded || (stored && !restore) || Zol_script_level != g.level ||
        zol_script_gflag(g.flag))
        return;
    // A place of -172.5 becomes -11304960.
    fix_vector p{(fix)(g.x * 65536.0), (fix)(g.y * 65536.0), (fix)(g.z * 65536.0)};
    int seg = find_point_seg(&p, -1);
    if (seg < 0) {
        zol_obj_log("new gear: no segment at the place of the %s", g.name);
        return;
    }
    int n = zol_create_item(OBJ_WEAPON, weapon, 1, seg, &p);
    if (n < 0)
        return;
    // Set only once the object exists, so a failed attempt leaves the flag clear and a later call
    // can try again.
    zol_script_set_gflag(g.flag, 1);
    // The flag only picks the log text here; the rod's weapon number is looked up at run time, so
    // it is logged too.
    if (g.flag == 249)
        zol_obj_log("new gear: the %s (weapon %d) is obj %d in segment %d at %.2f %.2f %.2f", g.name, weapon, n, seg,
                    g.x, g.y, g.z);
    else
        zol_obj_log("new gear: the %s is obj %d in segment %d at %.2f %.2f %.2f", g.name, n, seg, g.x, g.y, g.z);
}

void zol_gear_place_flame_tongue(int stored, int restore)
{
    // Weapon 71 needs at least 72 rows, as they count from 0; with fewer, nothing is placed.
    if (N_weapon_types >= 72)
        place_gear({21, -172.5, -60.0, 435.0, 240, "Flame Tongue"}, 71, stored, restore);
}

void zol_gear_place_venom(int stored, int restore)
{
    if (N_weapon_types >= 90)
        place_gear({27, -90.0, 0.0, 347.5, 251, "Dagger of Venom"}, 89, stored, restore);
}

void zol_gear_place_rod(int stored, int restore)
{
    // A negative number means there is no weapon row for the rod, and it is left out.
    int w = zol_gear_rod_weapon();
    if (w >= 0)
        place_gear({10, 223.0, -5.0, 77.5, 249, "Rod of Spellbreaking"}, w, stored, restore);
}
