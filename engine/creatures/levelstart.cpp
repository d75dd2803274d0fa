// The level start of the role-playing objects.
#include "engine/creatures/levelstart.h"

#include <cstring>

#include "engine/base/calltrace.h"

#include "engine/base/fix.h"
#include "engine/base/vecmat.h"
#include "engine/behaviour/dragon.h"
#include "engine/behaviour/edrick.h"
#include "engine/behaviour/invis.h"
#include "engine/behaviour/lich.h"
#include "engine/behaviour/noise.h"
#include "engine/character/thieflock.h"
#include "engine/character/turnundead.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/creaturephys.h"
#include "engine/creatures/drawhelp.h"
#include "engine/creatures/endseq.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/levelfix.h"
#include "engine/creatures/missile.h"
#include "engine/creatures/npcsetup.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objframe.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/scenery.h"
#include "engine/creatures/scriptask.h"
#include "engine/creatures/sight.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/casterval.h"
#include "engine/world/gamesave.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"
#include "engine/world/stepinterp.h"

// Brings a level's objects into a playable state in one fixed sequence, zol_objects_level_start,
// which the fresh-load and restore entries share. Caches, clocks and the creature-type table come
// first, because setup_objects reads what they leave behind; the per-level fixes and special
// set-ups then work on finished objects, and the census logs the result. Level_setup_restore tells
// the steps which entry is running. A fresh start ends by copying Monster_ext to Setup_ext, and a
// later restore of the same level copies it back, so creature types stay as they were. zol_add_npc
// is the separate step that puts one creature on the NPC list and decides its hostility and first
// target.
int Level_setup_restore;
int Level_setup_pass;
int Zol_script_level;
monster_ext Setup_ext[MAX_ROBOT_TYPES];
int Setup_ext_count, Setup_ext_level;
int Player_armor_class = 10;
int Player_max_hp;
int Zol_player_dead;
// The player's swing of the frame is done (the character's combat reads it).
static int Player_swing_done;

// ---- The NPC list and the NPC table ----

void zol_add_npc(object *obj)
{
    // The index comes from pointer subtraction, so obj must be an element of Objects. The same
    // index selects its Ail record below.
    int n = (int)(obj - Objects);
    // With Zol_fix_npc_list set, a creature that finds the list full still gets its hostility,
    // target and awareness; it is just not on the list. With it 0, the creature is left exactly as
    // it was.
    if (!zol_combat_npc_list_add(obj) && !Zol_fix_npc_list) {
        zol_obj_log("add_npc (0xAC431): obj %d %s, the NPC list is full (Zol_fix_npc_list 0)", n, zol_object_name(obj));
        return;
    }
    // While ail_keep_bits is set, the script number and the hostile bit are left alone, and the
    // code below merely reads them.
    if (!ail_keep_bits) {
        int s = (int)(obj->zol_flags & ZF_SCRIPT);
        int hostile;
        if (s == 0) {
            hostile = 1;
        } else if (s == 55 || s == 63 || s > 507 || s / 10 == Zol_script_level) {
            // A creature with an accepted script is peaceful if the script has something to say or
            // its ZF_PEACEFUL bit is set; failing both, it is hostile.
            hostile = !(zol_npc_script_has_say(s) != 0 || (obj->zol_flags & ZF_PEACEFUL));
        } else {
            obj->zol_flags &= ~ZF_SCRIPT;
            hostile = 1;
        }
        if (hostile)
            obj->zol_flags |= ZF_HOSTILE;
        else
            obj->zol_flags &= ~ZF_HOSTILE;
    }
    creature_ai *ai = &Ail[n];
    // This reads the hostility just decided, so it must come after the block above. Hostile
    // creatures start with target 0 and awareness 4, or awareness 0 when the bits are kept;
    // peaceful ones get target -1.
    if (is_hostile(obj)) {
        ai->target = 0;
        ai->awareness = ail_keep_bits ? 0 : 4;
    } else {
        ai->target = -1;
        ai->awareness = 0;
    }
    obj->ctype.ai_info.flags[AI_CUR_STATE] = AIS_NONE;
    obj->ctype.ai_info.flags[AI_GOAL_STATE] = AIS_NONE;
}

// Replaces the THAC0 and armour class of the types that the NPC table has.
static void npc_table_stats(void)
{
    // The loop is held to both the loaded type count and the array size. Types without a row, or
    // whose two values already match, are skipped, so the log shows real changes only. The mage
    // and cleric numbers are logged but not stored here.
    for (int t = 0; t < N_robot_types && t < MAX_ROBOT_TYPES; t++) {
        monster_info *mi = &Monster_info[t];
        zol_npc_stats row;
        if (!zol_npc_row(mi->name, &row))
            continue;
        if (row.thac0 == mi->thac0 && row.armor_class == mi->armor_class)
            continue;
        zol_obj_log("npc table: '%s' thaco %d -> %d, armor class %d -> %d, mage %d/%d, cleric %d/%d", mi->name,
                    mi->thac0, row.thac0, mi->armor_class, row.armor_class, row.mage[0], row.mage[1], row.cleric[0],
                    row.cleric[1]);
        mi->thac0 = row.thac0;
        mi->armor_class = row.armor_class;
    }
}

// ---- Objects by their type ----

static void setup_item(object *obj)
{
    // An item drawn as RT_ITEM needs a table entry with a picture of 0 or more; otherwise it stays
    // in the level undrawn. Of the items drawn some other way, OBJ_WEAPON keeps its render type
    // and the rest become undrawn.
    if (obj->render_type == RT_ITEM) {
        const item_row *it = item_table_entry(obj->type, obj->id);
        if (it && it->picture >= 0)
            obj->picture = (int16_t)it->picture;
        else
            obj->render_type = RT_NONE;
    } else if (obj->type != OBJ_WEAPON) {
        obj->render_type = RT_NONE;
    }
}

static void setup_scenery(object *obj)
{
    // A fresh start gives scenery shields of 1.0. A restore keeps the stored shields if
    // Zol_fix_scenery_restore is set and resets them to 1.0 if it is not.
    if (!Level_setup_restore || !Zol_fix_scenery_restore)
        obj->shields = F1_0;
    // Both limits are checked before Dressing_info is indexed. An id without a row leaves the
    // piece in place but undrawn.
    if (obj->id >= N_dressing_types || obj->id >= MAX_DRESSING_TYPES) {
        obj->render_type = RT_NONE;
        return;
    }
    // The row supplies what is drawn, and the object's own render type decides which column is
    // used. A missing model or a negative bitmap hides the piece, while a negative vclip leaves
    // the clip the object already has.
    const scenery_row *row = &Dressing_info[obj->id];
    switch (obj->render_type) {
    case RT_POLYOBJ:
        obj->rtype.pobj_info.model_num = row->model;
        obj->rtype.pobj_info.texture_override = -1;
        if (!model_loaded(row->model))
            obj->render_type = RT_NONE;
        break;
    case RT_ITEM:
        obj->picture = (int16_t)row->bitmap;
        if (row->bitmap < 0)
            obj->render_type = RT_NONE;
        break;
    case RT_WEAPON_VCLIP:
        if (row->vclip >= 0)
            obj->rtype.vclip_info.clip_id = row->vclip;
        break;
    }
}

static void setup_objects(void)
{
    // Raised for the whole loop and lowered after it, so code called from here can tell this pass
    // from a set-up during play.
    Level_setup_pass = 1;
    for (int i = 0; i <= Highest_object_index; i++) {
        object *obj = &Objects[i];
        switch (obj->type) {
        case OBJ_ROBOT:
            setup_creature(obj);
            // Tested after setup_creature, so the control type is the one that call leaves.
            // Restored creatures have their cast time set to the current GameTime before their
            // spell state is restored.
            if (Level_setup_restore && obj->control_type == CT_AI) {
                Ail[i].cast_time = GameTime;
                zol_spell_creature_restore(obj);
            }
            break;
        case OBJ_PLAYER:
            obj->anim_state = ANIM_STAND;
            obj->anim_frame = 0;
            obj->anim_set = 1;
            break;
        case OBJ_WEAPON:
        case OBJ_ARMOR:
        case OBJ_MISC:
        case OBJ_SPELL: setup_item(obj); break;
        // Powerup objects are not set up; they are flagged for removal.
        case OBJ_POWERUP: obj->flags |= OF_SHOULD_BE_DEAD; break;
        case OBJ_DRESSING: setup_scenery(obj); break;
        }
    }
    Level_setup_pass = 0;
}

// ---- The census in the object log ----

static double u(fix v)
{
    // Converts 16.16 fixed point for the log: 0x18000 becomes 1.5.
    return v / 65536.0;
}

static const char *model_name(int m)
{
    // Creatures not drawn as a model pass -1 here and are logged as "-", as is any number outside
    // the loaded models.
    return m >= 0 && m < N_polygon_models && m < MAX_POLYGON_MODELS ? Pof_names[m] : "-";
}

static void census_item(int n, const object *obj)
{
    zol_obj_log("obj %d %s: item type %d id %d seg %d pos %.2f %.2f %.2f render %d size %.2f life %.1f count %d "
                "flags 0x%x parent %d/%d",
                n, zol_object_name(obj), obj->type, obj->id, obj->segnum, u(obj->pos.x), u(obj->pos.y), u(obj->pos.z),
                obj->render_type, u(obj->size), u(obj->lifeleft), obj->item_count, obj->flags,
                obj->ctype.laser_info.parent_objnum, obj->ctype.laser_info.parent_sig);
}

static void census_scenery(int n, object *obj)
{
    // An id outside the table gives a null row, and the log then shows pushable 0.
    const scenery_row *row = obj->id < N_dressing_types && obj->id < MAX_DRESSING_TYPES ? &Dressing_info[obj->id]
                                                                                        : nullptr;
    fix r, hh;
    zol_get_body_size(obj, &r, &hh);
    fix_vector bmin{}, bmax{};
    model_points_box(obj, -1, &bmin, &bmax);
    fix_vector centre;
    fix cr, ch;
    zol_get_body_cylinder(obj, &centre, &cr, &ch);
    zol_obj_log("obj %d %s: dressing %d shields %.1f pushable %d mass %.2f drag %.4f size %.2f seg %d pos %.2f "
                "%.2f %.2f body flags %d r %.2f hh %.2f box %.2f %.2f %.2f to %.2f %.2f %.2f center y %.2f up %.2f",
                n, zol_object_name(obj), obj->id, u(obj->shields), row ? row->pushable : 0,
                u(obj->mtype.phys_info.mass), u(obj->mtype.phys_info.drag), u(obj->size), obj->segnum, u(obj->pos.x),
                u(obj->pos.y), u(obj->pos.z), obj_model(obj) ? obj_model(obj)->flags : 0, u(r), u(hh), u(bmin.x),
                u(bmin.y), u(bmin.z), u(bmax.x), u(bmax.y), u(bmax.z), u(centre.y), u(obj->orientation.uvec.y));
    // Gives the floor log a "level start" entry for this piece, after its line of measurements.
    dressing_floor_log(obj, "level start");
}

static void census_creature(int n, object *obj)
{
    int id = obj->id;
    // An id beyond the table borrows row 0 so that the log line can still be written; the extended
    // values shown for it are then those of type 0.
    const monster_ext *e = &Monster_ext[id < MAX_ROBOT_TYPES ? id : 0];
    int m = obj->render_type == RT_POLYOBJ ? obj->rtype.pobj_info.model_num : -1;
    zol_obj_log("obj %d %s: hp %d hostile %d behavior 0x%x attack %d weapon %d spell_level %d door %d person %d "
                "(%s) seg %d contains %d/%d/%d script %d model %d size %.2f pos %.2f %.2f %.2f",
                n, zol_object_name(obj), f2i(obj->shields), is_hostile(obj), obj->ctype.ai_info.behavior,
                id < MAX_ROBOT_TYPES ? Robot_info[id].attack_type : 0, e->weapon_type, e->spell_level, e->door_opening,
                e->person, model_name(m), obj->segnum, obj->drop_type, obj->drop_id, obj->drop_count,
                (int)(obj->zol_flags & ZF_SCRIPT), m, u(obj->size), u(obj->pos.x), u(obj->pos.y), u(obj->pos.z));
    const polymodel *pm = obj_model(obj);
    // The second line needs the model's body tables, so creatures without a complete set end here,
    // before the floor log as well.
    if (!pm || !(pm->flags & POF_BODY) || !pm->body_center || !pm->body_height || !pm->body_radius)
        return;
    // The last frame of the death animation is one before the first frame of the next state, cut
    // to the model's last frame. If the next state starts at 90, that is frame 89; a model of 60
    // frames gives 59, and so body entry 60.
    int dead = Zol_anim_first[ANIM_DIE + 1] - 1;
    if (dead >= pm->n_frames)
        dead = pm->n_frames - 1;
    int d = dead + 1; // body entries: 0 the whole model, f + 1 frame f
    int torso = (pm->flags & POF_TORSO) && pm->torso_height && pm->torso_radius && pm->n_frames > 0;
    // The same sum as reach_of in melee.cpp: both sizes plus 2 units, with a player size of 0
    // while there is no ConsoleObject.
    fix attack = (ConsoleObject ? ConsoleObject->size : 0) + obj->size + (2 << 16);
    zol_obj_log("body: obj %d %s model %d: rest hh %.2f center %.2f min %.2f r %.2f, dead hh %.2f center %.2f min "
                "%.2f max %.2f r %.2f, torso hh(last) %.2f r(0) %.2f, reach %.2f stop %.2f attack %.2f",
                n, zol_object_name(obj), m, u(pm->body_height[0]), u(pm->body_center[0].y),
                u(pm->frame_mins ? pm->frame_mins[0].y : 0), u(pm->body_radius[0]), u(pm->body_height[d]),
                u(pm->body_center[d].y), u(pm->frame_mins ? pm->frame_mins[d].y : 0),
                u(pm->frame_maxs ? pm->frame_maxs[d].y : 0), u(pm->body_radius[d]),
                u(torso ? pm->torso_height[pm->n_frames - 1] : 0), u(torso ? pm->torso_radius[0] : 0),
                u(model_weapon_reach(obj)), u(creature_stop_dist(obj)), u(attack));
    creature_floor_log(obj, "level start");
}

static void census(void)
{
    // Without an object log the whole census is skipped, including its body measurements.
    if (!Obj_log)
        return;
    int count[N_OBJECT_TYPES] = {};
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type < N_OBJECT_TYPES)
            count[Objects[i].type]++;
    // A loaded brain counts as used while Zol_fix_brain is 0; setting that switch turns it off.
    const char *brain = !brain_loaded() ? "none" : Zol_fix_brain ? "loaded, not used" : "used";
    zol_obj_log("level %s (number %d): %d creatures, %d dressing, %d misc, %d armor, %d spell, %d weapon objects, "
                "brain %s",
                Gamesave_current_filename, Current_level_num, count[OBJ_ROBOT], count[OBJ_DRESSING], count[OBJ_MISC],
                count[OBJ_ARMOR], count[OBJ_SPELL], count[OBJ_WEAPON], brain);
    for (int i = 0; i <= Highest_object_index; i++) {
        object *obj = &Objects[i];
        switch (obj->type) {
        case OBJ_WEAPON:
        case OBJ_ARMOR:
        case OBJ_MISC:
        case OBJ_SPELL: census_item(i, obj); break;
        case OBJ_DRESSING: census_scenery(i, obj); break;
        case OBJ_ROBOT: census_creature(i, obj); break;
        }
    }
}

// ---- The level start ----

void zol_objects_level_start(void)
{
    // Taken once at the top, so all the steps here follow the same answer.
    int restore = Level_setup_restore;
    // 1. Clocks and the per-level caches.
    Zol_clock = 0;
    N_aware_events = 0;
    cloak_reset();
    zol_step_reset();
    dressing_level_reset();
    objects_frame_reset();
    zol_creature_remove_causes_reset();
    end_sequence_reset();
    body_caches_reset();
    model_reach_reset();
    drawhelp_reset();
    // 2. The NPC table's THAC0 and armour class.
    npc_table_stats();
    // 3.
    Player_swing_done = 0;
    Test_pos_pending = 1;
    Zol_player_dead = 0;
    // 4.
    monster_ext_build();
    // 5.
    missiles_level_reset();
    Player_death_stage = 0;
    // Fixed-point hit points are cut to whole points. This step can raise Player_max_hp but does
    // not lower it, so a start with 12 points after one with 30 leaves 30.
    int hp = f2i(zol_player_hit_points());
    if (hp > Player_max_hp)
        Player_max_hp = hp;
    // 6. The level's number; whether it was visited before.
    Zol_script_level = Current_level_num - 1;
    // A restore counts as visited. Otherwise the state table is asked, but only for indices 0 to
    // 99; a level outside that range counts as not visited rather than reading past the table.
    int visited = restore || (Zol_script_level >= 0 && Zol_script_level < 100 && Zol_level_has_state[Zol_script_level]);
    level_fixes_tables(visited);
    // 7. A restored level keeps the types of its fresh start.
    if (restore && Current_level_num == Setup_ext_level && N_robot_types == Setup_ext_count) {
        std::memcpy(Monster_ext, Setup_ext, sizeof Monster_ext);
        zol_obj_log("creature setup (0xAC7B2): the restored level keeps the types of the level file");
    }
    // 8.
    Player_armor_class = N_player_types > 0 ? tbl_int(Player_type_info[0].text_row, "armor_class", 10) : 10;
    // 9. Sight.
    seg_sight_clear();
    brain_load(Gamesave_current_filename);
    // 10. Every object by its type.
    setup_objects();
    // 11.
    if (!restore) {
        // On a first visit the flags of everything but creatures are cleared before the fixes run.
        // The loop starts at 1, so object 0 keeps its flags, and levels with a stored state keep
        // theirs.
        if (!visited)
            for (int i = 1; i <= Highest_object_index; i++)
                if (Objects[i].type != OBJ_ROBOT)
                    Objects[i].zol_flags = 0;
        level_fixes_objects(visited);
        lava_textures_lookup();
        zol_thief_level_textures();
    }
    // 12. Special set-ups.
    zol_dragon_level_setup(visited);
    zol_gear_place_flame_tongue(visited, restore);
    zol_lich_level_setup(visited, restore);
    zol_edrick_level_setup(visited, restore);
    zol_gear_place_venom(visited, restore);
    zol_gear_place_rod(visited, restore);
    zol_ask_guard_key_setup(visited, restore);
    zol_ask_script_test_flags();
    // 13. Non-player characters.
    int same_types = restore && Current_level_num == Setup_ext_level;
    level_start_npcs(same_types ? N_robot_types != Setup_ext_count : 1);
    // 14.
    if (!restore) {
        // Copied after the non-player characters are set up, so the snapshot holds whatever the
        // steps above changed in Monster_ext. Taking it earlier would lose those changes on a
        // restore.
        std::memcpy(Setup_ext, Monster_ext, sizeof Setup_ext);
        Setup_ext_count = N_robot_types;
        Setup_ext_level = Current_level_num;
        level_fixes_scenery_shields();
    }
    // 15.
    dressing_floor_fix();
    // 16.
    census();
}

void zol_objects_level_setup(void)
{
    // Traced before the switch is tested, so the call shows even with the layer off.
    call_trace("zol_objects_level_setup");
    if (Zol_objects_enabled)
        zol_objects_level_start();
}

void zol_objects_level_setup_restore(void)
{
    // The flag must be up for the whole sequence, because setup_objects and setup_scenery read it
    // directly. It is lowered again afterwards so that the next fresh load is not taken for a
    // restore.
    Level_setup_restore = 1;
    if (Zol_objects_enabled)
        zol_objects_level_start();
    Level_setup_restore = 0;
}
