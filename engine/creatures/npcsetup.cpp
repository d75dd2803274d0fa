// Non-player characters at a level start.
#include "engine/creatures/npcsetup.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/datafiles.h"
#include "engine/base/strutil.h"
#include "engine/character/turnundead.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/casterval.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"

// Walks the level's objects once, from 1 to Highest_object_index, and gathers the non-player
// characters in Level_npcs by object number. A valid creature may first have its type's rows
// rewritten in Monster_info, Monster_ext and Robot_info; these rows are shared by the creatures of
// a type, while hostility, shields and Ail records belong to one object. Then the object is
// entered in the list, and a creature under AI control also goes through zol_add_npc. While
// Level_setup_restore is set, the rows are still repaired but the repairs leave the objects
// themselves as they were restored.
int16_t Level_npcs[MAX_LEVEL_NPCS];
int N_level_npcs;

static const char *const Guild_names[] = {
    "sfmtd2", "sfmtf2", "shmfb1", "shmfb5", "shmfc3", "shmfg1",   "shmfg5",   "shmtd2",
    "shmtd4", "shmtd6", "shmtf2", "shmtf4", "shmtf6", "shdleadf", "shdleadg",
};

// Types whose missing weapon is not a caster's.
static const char *const Not_casters[] = {"hatchlng", "fmephit", "imephit", "lmephit", "flayer", "flaynpc"};

// Compares up to 32 characters, more than any entry has, so the whole name must match apart from
// case; a longer name that merely starts like an entry is not in the guild.
static int in_guild(const char *name)
{
    for (const char *g : Guild_names)
        if (str_ncasecmp(name, g, 32) == 0)
            return 1;
    return 0;
}

// One line to the object log, and with -setuplog also to the game log
// (written with -setuplog even while the object log is closed).
static void zol_setup_log(const char *format, ...)
{
    if (!Obj_log && !Setup_log)
        return;
    // vsnprintf cuts a longer line at 511 characters and still ends it with a zero.
    char line[512];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    // The finished line goes through "%s", so that a percent sign in it is not read as a format a
    // second time.
    zol_obj_log("%s", line);
    if (Setup_log)
        zol_log("%s", line);
}

// The mage and cleric levels of a creature type: the NPC table's row by
// the type name, else the text line's spell_level (the cleric level the
// same when cleric_points is not 0).
static void zol_creature_levels(int type, int *mage, int *cleric)
{
    const monster_info *mi = &Monster_info[type];
    zol_npc_stats row;
    if (zol_npc_row(mi->name, &row)) {
        *mage = row.mage_level;
        *cleric = row.cleric_level;
        // A table row decides alone: the text line is not read even when both levels of the row
        // are 0.
        return;
    }
    *mage = tbl_int(mi->text_row, "spell_level", 0);
    *cleric = tbl_int(mi->text_row, "cleric_points", 0) != 0 ? *mage : 0;
}

// Reads the rows as they stand at the call, so type_repair calls it once before and once after its
// changes to log both states.
void zol_creature_stats_text(int t, char *buf)
{
    const monster_ext *e = &Monster_ext[t];
    int mage, cleric;
    zol_creature_levels(t, &mage, &cleric);
    std::snprintf(buf, 160,
                  "weapon %d attack %d dice %dd%d score %d hp %d touch %d regen %d str %d door %d levels %d/%d",
                  e->weapon_type, Robot_info[t].attack_type, e->n_damage_dice, e->damage_dice,
                  Robot_info[t].score_value, Monster_info[t].max_hit_points, e->touch_spell, e->regeneration,
                  Monster_info[t].str, e->door_opening, mage, cleric);
}

// Appends to the change text.
static void add(char *text, size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));
// The text must already end with a zero, since writing starts at its terminator; size is that of
// the whole buffer, and what does not fit is cut.
static void add(char *text, size_t size, const char *format, ...)
{
    size_t n = std::strlen(text);
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text + n, size - n, format, ap);
    va_end(ap);
}

// Needs a valid creature, because obj->id indexes three tables unchecked. The steps overwrite one
// another in order: the missing weapon, the repairs by name, the guild's peace, then the inn on
// level 0, which has the last word on score, hit points and weapon.
static void type_repair(int i)
{
    object *obj = &Objects[i];
    int t = obj->id;
    monster_info *mi = &Monster_info[t];
    monster_ext *e = &Monster_ext[t];
    robot_info *ri = &Robot_info[t];
    const char *name = mi->name;
    int restoring = Level_setup_restore;
    int s = (int)(obj->zol_flags & ZF_SCRIPT);
    char before[160], after[160], text[256] = "";
    // Must be taken before the first write below, or the log would show the repaired values twice.
    zol_creature_stats_text(t, before);

    if (e->weapon_type < 0) {
        int caster = 1;
        for (const char *n : Not_casters)
            if (str_caseeq(name, n))
                caster = 0;
        if (caster) {
            int mage, cleric;
            zol_creature_levels(t, &mage, &cleric);
            // The higher level gives the number of dice: mage 5 and cleric 3 make weapon 33 with
            // 5d4. The row's weapon is no longer negative afterwards, so the next creature of the
            // type skips this step.
            int level = mage > cleric ? mage : cleric;
            add(text, sizeof text, " weapon %d -> 33, %dd4", e->weapon_type, level);
            e->weapon_type = 33;
            e->damage_dice = 4;
            e->n_damage_dice = level;
            ri->attack_type = 0;
        }
    }

    // Comes after the caster step and overrides it: a spectatr that arrived with a negative weapon
    // is given 33 first and ends with weapon 0 and 2d3, and the change text names both.
    if (str_caseeq(name, "spectatr")) {
        ri->attack_type = 0;
        e->damage_dice = 3;
        e->n_damage_dice = 2;
        e->weapon_type = 0;
        add(text, sizeof text, " spectatr");
    } else if (str_caseeq(name, "hatchlng")) {
        mi->flags |= MONSTER_FIRE_IMMUNE | MONSTER_FIRE_RESISTANT;
        ri->score_value = 7000;
        add(text, sizeof text, " hatchlng");
    } else if (str_caseeq(name, "gargoyle")) {
        e->damage_dice = 4;
        e->n_damage_dice = 4;
        e->weapon_type = 33;
        add(text, sizeof text, " gargoyle");
    } else if (str_caseeq(name, "flayer") || str_caseeq(name, "flaynpc")) {
        ri->attack_type = 0;
        // The value stays negative, so the next creature of this type meets the missing weapon
        // test again; both flayer names stand in Not_casters to keep it from being turned into
        // weapon 33.
        e->weapon_type = -22; // its attack is spell 22
        ri->score_value = str_caseeq(name, "flayer") ? 3000 : 6000;
        e->regeneration = 0;
        e->damage_dice = 4;
        e->n_damage_dice = 2;
        // The effect bit sits on the object, apart from the row's regeneration, and a restored
        // creature keeps the effects it came with.
        if (!restoring)
            obj->effects &= ~FX_REGENERATION;
        add(text, sizeof text, " flayer");
    } else if (str_ncasecmp(name, "lich", 4) == 0) {
        // Only the first four letters are compared, so every name starting with "lich" comes here.
        // The flags are added to those the row already has.
        mi->flags |= 0xd3;
        e->damage_dice = 1;
        e->n_damage_dice = 10;
        e->touch_spell = 22;
        add(text, sizeof text, " lich");
    }

    // Applies to this one creature and not to its type; a restore keeps the hostility that was
    // saved.
    if (!restoring && zol_script_gflag(67) && in_guild(name)) {
        Ail[i].awareness = 0;
        obj->zol_flags &= ~ZF_HOSTILE;
        Ail[i].target = -1;
        add(text, sizeof text, " flag67 peaceful");
    }

    if (Zol_script_level == 0) {
        e->door_opening = 1;
        ri->score_value = 10000;
        mi->max_hit_points = 200;
        mi->str = 19;
        if (!restoring) {
            // Shields are fixed point, so this is the full 200 hit points set in the row above; on
            // a restore the creature keeps its present shields.
            obj->shields = 200 * F1_0;
            Ail[i].mode = AIM_STILL;
        }
        // Script numbers outside both groups, 0 and 6 among them, keep the weapon and attack type
        // that the earlier steps left.
        if (s == 1 || s == 2 || s == 5 || s == 7) {
            ri->attack_type = 1;
            e->weapon_type = 14;
        } else if (s == 3 || s == 4 || s == 8) {
            ri->attack_type = 0;
            e->weapon_type = s == 3 ? 39 : 44;
            if (!restoring)
                Ail[i].cast_time = GameTime;
        }
        add(text, sizeof text, " inn script %d", s);
    }

    // The same condition as in zol_setup_log, tested here to spare building the second stats text
    // when no log wants it.
    if (Obj_log || Setup_log) {
        zol_creature_stats_text(t, after);
        zol_setup_log("creature setup (0xAC7B2), level %d: obj %d %s type %d script %d%s:%s; before %s; after %s",
                      Zol_script_level, i, name, t, s, restoring ? " (type only)" : "", text[0] ? text : " no change",
                      before, after);
    }
}

// Step 4 of the pass; 0 when the list is full and the pass ends.
static int list_entry(int i)
{
    object *obj = &Objects[i];
    uint32_t s = obj->zol_flags & ZF_SCRIPT;
    for (int k = 0; k < N_level_npcs; k++) {
        const object *o = &Objects[Level_npcs[k]];
        // Both the signature and the script number must agree for a duplicate; the object number
        // is not compared.
        if (o->signature == obj->signature && (o->zol_flags & ZF_SCRIPT) == s) {
            zol_obj_log("add_npc (0xAC431): obj %d %s is in the list, not added", i, zol_object_name(obj));
            return 1;
        }
    }
    // Tested after the search, so with 100 entries a duplicate still passes and only a new
    // character ends the pass. It also keeps the write below inside the array.
    if (N_level_npcs >= MAX_LEVEL_NPCS) {
        zol_obj_log("add_npc (0xAC431): more than %d NPCs, the setup ends at obj %d", MAX_LEVEL_NPCS, i);
        return 0;
    }
    Level_npcs[N_level_npcs++] = (int16_t)i;
    // An object without creature AI is listed and handed to the combat list, but gets no hostility
    // setup and no Ail changes here.
    if (obj->type != OBJ_ROBOT || obj->control_type != CT_AI) {
        zol_combat_npc_list_add(obj);
        return 1;
    }
    zol_add_npc(obj);
    creature_ai *ai = &Ail[i];
    // Hostility is looked at again because zol_add_npc runs after type_repair, and with type_setup
    // 0 type_repair did not run at all. The validity test must come before the name is read by
    // obj->id.
    if (Zol_fix_guild_peace && !Level_setup_restore && zol_script_gflag(67) && zol_valid_creature(obj) &&
        in_guild(Monster_info[obj->id].name) && is_hostile(obj)) {
        ai->awareness = 0;
        obj->zol_flags &= ~ZF_HOSTILE;
        ai->target = -1;
        zol_obj_log("add_npc (0xAC431): obj %d %s stays peaceful (quest flag 67, Zol_fix_guild_peace)", i,
                    zol_object_name(obj));
    }
    zol_setup_log("add_npc (0xAC431): obj %d %s script %d %s awareness %d target %d", i, zol_object_name(obj),
                  (int)(obj->zol_flags & ZF_SCRIPT), is_hostile(obj) ? "hostile" : "peaceful", ai->awareness,
                  (int)ai->target);
    return 1;
}

void level_start_npcs(int type_setup)
{
    // The list and the turn states of a start before (the same level
    // again counts its signatures from 0 anew).
    zol_combat_turn_reset();
    N_level_npcs = 0;
    if (Highest_object_index < 1)
        return;
    for (int i = 1; i <= Highest_object_index; i++) {
        object *obj = &Objects[i];
        if (obj->type == OBJ_ROBOT) {
            // A robot that is not a valid creature misses the repair but is still listed; other
            // objects are listed only with a script number other than 0.
            if (type_setup && zol_valid_creature(obj))
                type_repair(i);
        } else if ((obj->zol_flags & ZF_SCRIPT) == 0) {
            continue;
        }
        // Stopping here also leaves the types of the remaining objects unrepaired, since repair
        // and listing share this loop.
        if (!list_entry(i))
            return;
    }
}
