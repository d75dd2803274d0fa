// The entry points of the level scripts.
#include "engine/script/scriptentry.h"
#include "engine/world/plotflags.h"

#include <cstdio>
#include <strings.h>

#include "engine/base/datafiles.h"
#include "engine/base/fix.h"
#include "engine/base/text.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/aiscript.h"
#include "engine/behaviour/alert.h"
#include "engine/behaviour/trigfile.h"
#include "engine/character/character.h"
#include "engine/character/derived.h"
#include "engine/character/equip.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tabletypes.h"
#include "engine/data/tblrpg.h"
#include "engine/frontend/dialogue.h"
#include "engine/script/scriptexec.h"
#include "engine/script/scriptfile.h"
#include "engine/ui/hud.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/world/walls.h"

// Turns game events into script runs: it picks an object and a script number, asks the interpreter
// to start a run, and continues it at once until it ends or waits. The functions that start a run
// do so only while N_run is zero. What must wait for a run to finish, or for the frame, is left in
// the Warp_ and After_ globals for other code to carry out. The rest moves the player's goods in
// the prison sequence, swaps one key for another on level 26, and reads or writes the bit fields
// packed in an object's zol_flags.
int Warp_level = -1, Warp_seg, Warp_facing, Warp_prison, Warp_prison_now;
// After_kind says which of the others count: a talk put off fills After_obj and After_sig, a warp
// put off fills After_level, After_seg, After_value and After_prison.
int After_kind, After_obj, After_mode, After_level, After_seg, After_value, After_prison;
// Stored beside After_obj because object slots are reused: a different signature shows that the
// slot now holds another object.
uint32_t After_sig;

static int objnum(const object *o)
{
    return o ? (int)(o - Objects) : -1;
}

// Shields are 16.16 fixed point, so anything below one whole hit point is already dead here, even
// before a flag says so. Null is not alive.
static int alive(const object *o)
{
    return o && o->type != OBJ_NONE && o->shields >= F1_0 && !(o->flags & (OF_SHOULD_BE_DEAD | OF_EXPLODING)) &&
           !(o->type == OBJ_ROBOT && o->anim_state == 7);
}

static int valid_index(int n)
{
    return n >= 0 && n <= Highest_object_index && n < MAX_OBJECTS;
}

int zol_script_run(object *obj, int mode)
{
    // The interpreter continues the top of its run stack, so nothing is started while a run is
    // still on it.
    if (!obj || N_run > 0)
        return 0;
    zol_script_load_files();
    int started = zol_script_start(obj, (int)(obj->zol_flags & SW_SCRIPT), (uint32_t)mode, 0);
    if (started)
        zol_script_continue();
    // Tells that a run started, not that one is still open: it may have ended inside
    // zol_script_continue.
    return started;
}

void zol_script_run_id(int id)
{
    // The script needs a speaker for its flags and segment, so an object without any drawing,
    // movement or collision is made at the player and handed over as transient; the interpreter
    // removes it when the run ends.
    if (!ConsoleObject || N_run > 0)
        return;
    zol_script_load_files();
    int seg = ConsoleObject->segnum;
    int n = seg >= 0 && seg <= Highest_segment_index
                ? obj_create(OBJ_LIGHT, 0, seg, &ConsoleObject->pos, nullptr, F1_0, CT_NONE, MT_NONE, RT_NONE)
                : -1;
    if (n < 0) {
        zol_script_logf("QMV: couldn't create temp object");
        return;
    }
    object *o = &Objects[n];
    // Far above F1_0, so the object passes tests for at least one hit point.
    o->shields = 0x3FFFFFFF;
    o->zol_flags = (uint32_t)id & SW_SCRIPT;
    // A refused start leaves no run whose end would remove the object, so it is marked dead here
    // instead.
    if (zol_script_start(o, id, SM_TALK, 1))
        zol_script_continue();
    else
        o->flags |= OF_SHOULD_BE_DEAD;
}

// A person of the scripts: a creature whose type name begins with "av",
// "rf", "rm" or "dro".
static int is_person(const object *o)
{
    if (!o || o->type != OBJ_ROBOT)
        return 0;
    const char *name = zol_object_name(o);
    if (!name)
        return 0;
    return !strncasecmp(name, "av", 2) || !strncasecmp(name, "rf", 2) || !strncasecmp(name, "rm", 2) ||
           !strncasecmp(name, "dro", 3);
}

// Whether WEAPON 13 is in the character's hand.
static int zol_script_weapon13_in_hand(void)
{
    // The index is checked before the inventory is read, since an empty hand holds -1, as the
    // prison sequence sets it.
    const zol_item_ref &h = Zol_char.hand;
    return h.list == 0 && h.index >= 0 && h.index < Zol_n_inventory && Zol_inventory[h.index].kind == OBJ_WEAPON &&
           Zol_inventory[h.index].id == 13;
}

int zol_script_talk(object *npc)
{
    // Gives 0 only when the player or the NPC is missing. A 1 means the talk was dealt with, even
    // if a run was refused or the creature had nothing to say.
    if (!ConsoleObject || !npc)
        return 0;
    int n = objnum(npc);
    int script = (int)(npc->zol_flags & SW_SCRIPT);
    if (script == 0) {
        if (npc->type == OBJ_ROBOT && alive(npc))
            HUD_init_message("%s", engine_text(926));
        return 1;
    }
    if (!valid_index(n) || !alive(npc) || N_run > 0)
        return 1;
    // Script 509 goes before the NPC's own script. The global flags are set first so that they
    // already hold while it executes; 129 is added only for a person.
    if (zol_script_weapon13_in_hand()) {
        zol_script_logf("talk with WEAPON 13 in the hand: script 0x1FD");
        if (is_person(npc))
            zol_script_set_gflag(129, 1);
        zol_script_set_gflag(143, 1);
        zol_script_run_id(509);
        // Script 509 still waits for the player, so the talk is put off. If it ended at once,
        // global flag 160 drops the talk and otherwise the talk goes on below.
        if (N_run > 0) {
            After_kind = 1;
            After_obj = n;
            After_sig = (uint32_t)npc->signature;
            return 1;
        }
        if (zol_script_gflag(160))
            return 1;
        // Read again, because the run that just ended may have changed the NPC's script word.
        script = (int)(npc->zol_flags & SW_SCRIPT);
    }
    zol_script_load_files();
    if (zol_script_start(npc, script, SM_TALK, 0))
        zol_script_continue();
    return 1;
}

int zol_hook_warp_allowed(int type, int level, int segnum, int value)
{
    // Without a player, with a run open or without WEAPON 13 in the hand, the warp goes on
    // untouched.
    if (!ConsoleObject || N_run > 0 || !zol_script_weapon13_in_hand())
        return 1;
    for (int i = 1; i <= Highest_object_index; i++) {
        object *o = &Objects[i];
        if (!is_person(o) || !alive(o))
            continue;
        zol_script_set_gflag(140, 1);
        const uint32_t calm = (1u << 8) | (1u << 14) | (1u << 26);
        // Flag 139 needs more than a living person: none of the three effects, object flag 3
        // clear, and a brave creature. The cheap bit tests come first.
        if (!(o->effects & calm) && !(o->zol_flags & (1u << (SW_FLAG_SHIFT + 3))) && zol_script_creature_brave(o))
            zol_script_set_gflag(139, 1);
    }
    // Pairs of warp type and global flag: type 21 sets flag 149, and a type outside the table sets
    // none.
    static const int Kinds[][2] = {{0, 147}, {20, 148}, {21, 149}, {22, 150}, {27, 151}, {32, 152}};
    for (const auto &k : Kinds)
        if (k[0] == type)
            zol_script_set_gflag(k[1], 1);
    zol_script_set_gflag(142, 1);
    zol_script_logf("warp with WEAPON 13 in the hand: script 0x1FD");
    zol_script_run_id(509);
    // A waiting script holds the warp back with its target saved; 0 tells the caller not to warp
    // now.
    if (N_run > 0) {
        After_kind = 2;
        After_level = level;
        After_seg = segnum;
        After_value = value;
        After_prison = Warp_prison_now;
        return 0;
    }
    if (zol_script_gflag(160)) {
        zol_script_logf("WEAPON 13: global flag 0xA0, the warp is dropped");
        return 0;
    }
    return 1;
}

void zol_script_level_start(void)
{
    // Runs and put-off actions name objects of the old level by number, so none may outlive the
    // change. The runs are dropped without their usual ending, so no talk is counted.
    zol_script_load_files();
    zol_script_test_flags();
    zol_script_reset_runs();
    Warp_level = -1;
    Warp_prison = Warp_prison_now = 0;
    After_kind = 0;
    zol_dlg_close();
    zol_dlg_reset_view();
}

void zol_script_request_warp(int level, int segnum, int facing, int prison)
{
    // Only stores the request; a later one before it is carried out replaces it. Warp_level also
    // serves as the mark that a warp is pending.
    Warp_level = level;
    Warp_seg = segnum;
    Warp_facing = facing;
    Warp_prison = prison;
}

// ---- The prison ----

static object *prison_receiver(object *speaker)
{
    // An object carries one stack, so only one with nothing is asked. With both free the speaker
    // gets the item half the time, object 99 a quarter, and nobody the last quarter.
    if (speaker && speaker->drop_count <= 0 && zol_rand() % 2 == 0)
        return speaker;
    if (Highest_object_index >= 99) {
        object *o = &Objects[99];
        if (alive(o) && o->drop_count <= 0 && zol_rand() % 2 == 0)
            return o;
    }
    return nullptr;
}

void zol_script_prison(object *speaker)
{
    static const int Segs[8] = {297, 53, 65, 52, 331, 330, 329, 328};
    // Static, so the round through Segs goes on from one prison sequence to the next.
    static int turn;
    zol_script_logf("the prison sequence 0xAA3F3");
    zol_log("Prison: the thieves' guild takes %s\n", Zol_char.name);
    Zol_gold = 0;
    Zol_char.gold = 0;
    if (ConsoleObject) {
        // Deals all but one hit point: from 12 the damage is 11. Someone already at or below one
        // is set to exactly one.
        if (ConsoleObject->shields > F1_0)
            zol_damage_player_direct(ConsoleObject, nullptr, ConsoleObject->shields - F1_0);
        else
            ConsoleObject->shields = F1_0;
    }
    // The hand names an inventory index, and the removals below shift the indices.
    Zol_char.hand.index = -1;
    int taken = 0;
    // No step in the loop head: a removal brings the next entry into place i, so i moves on by
    // itself only past worn items.
    for (int i = 0; i < Zol_n_inventory;) {
        int worn = 0;
        for (const zol_item_ref &w : Zol_char.worn)
            worn |= w.list == 0 && w.index == i;
        if (worn) {
            i++;
            continue;
        }
        int kind = Zol_inventory[i].kind, id = Zol_inventory[i].id;
        int count = Zol_inventory[i].count > 0 ? Zol_inventory[i].count : 1;
        zol_inventory_remove(i, count);
        taken++;
        if (!Zol_fix_prison_items) {
            // The release stepped on: the next entry slid into this place
            // and is skipped, and the item handed on is the one now here.
            if (i < Zol_n_inventory)
                kind = Zol_inventory[i].kind, id = Zol_inventory[i].id;
            i++;
        }
        object *to = prison_receiver(speaker);
        if (to) {
            to->drop_type = (int8_t)kind;
            to->drop_id = (int8_t)id;
            // The carried count is a signed byte, so a stack of 200 is handed on as 127.
            to->drop_count = (int8_t)(count > 127 ? 127 : count);
            if (to == speaker)
                zol_script_logf("prison: type %d id %d goes to obj %d", kind, id, objnum(to));
            else
                zol_script_logf("prison: type %d id %d goes to obj 99", kind, id);
            continue;
        }
        // The turn moves only after an item was really made: the first lies in segment 297, the
        // next in 53, and the ninth in 297 again.
        int seg = Segs[turn % 8];
        if (seg <= Highest_segment_index) {
            fix_vector c;
            compute_segment_center(&c, &Segments[seg]);
            if (zol_create_item(kind, id, count, seg, &c) >= 0) {
                zol_script_logf("prison: type %d id %d lies in seg %d", kind, id, seg);
                turn++;
            }
        }
    }
    zol_char_update();
    zol_script_logf("prison: %d items taken", taken);
    zol_script_request_warp(7, 612, 1, 1);
}

void zol_script_prison_guard_gate(void)
{
    int type = -1;
    for (int t = 0; t < N_robot_types; t++)
        if (!strncasecmp(Robot_names[t], "shmtd2", 6)) {
            type = t;
            break;
        }
    if (Highest_segment_index + 1 > 630) {
        int n = type >= 0 ? zol_gate_in_creature(type, 631) : -1;
        zol_script_logf("prison: guard critter 0xA5 (robot %d) is obj %d", type, n);
        if (n >= 0) {
            object *g = &Objects[n];
            // Faces -x with +y up, the same axes that facing byte 170 gives in the interpreter.
            g->orientation.rvec = fix_vector{0, 0, F1_0};
            g->orientation.uvec = fix_vector{0, F1_0, 0};
            g->orientation.fvec = fix_vector{-F1_0, 0, 0};
            // Replaces the whole word, so flags, resume label and talk count start at zero along
            // with script 55, which may run on every level.
            g->zol_flags = 55;
            zol_script_prison_guard(g, 1);
        }
    }
    if (Highest_object_index >= 20 && Objects[20].type == OBJ_ROBOT) {
        // With flag 2 set the interpreter refuses every run of this creature, so it is cleared.
        Objects[20].zol_flags &= ~(1u << (SW_FLAG_SHIFT + 2));
        zol_script_prison_guard(&Objects[20], 0);
    }
}

// ---- Test hooks ----

void zol_script_test_warp(int level, int segnum)
{
    if (N_run > 0 || Warp_level >= 0)
        return;
    zol_script_request_warp(level, segnum, 2, 0);
}

void zol_script_test_prison(void)
{
    if (N_run > 0 || Warp_level >= 0)
        return;
    object *speaker = nullptr;
    for (int i = 1; i <= Highest_object_index; i++)
        if (Objects[i].type == OBJ_ROBOT && (Objects[i].zol_flags & SW_SCRIPT) == 60) {
            speaker = &Objects[i];
            break;
        }
    zol_script_prison(speaker);
}

int zol_script_guard_key(void)
{
    return Zol_fix_script_guard_key ? 28 : -1;
}
// Level 26's gold key: the captain's key opens Quorim's chamber, and the
// Gold Keys of the level (and of a player locked out) become that key.
void zol_script_guard_key_setup(int visited, int restore)
{
    if (!Zol_fix_script_guard_key)
        return;
    item_row *row = item_table_entry(OBJ_MISC, 28);
    // Renames only while the row still has the old name, so repeated calls change nothing more.
    if (row && !strcasecmp(row->name, "Gold Key"))
        std::snprintf(row->name, sizeof row->name, "%s", "Key to Quorim's Chamber");
    // Works on the first arrival and after a restore; a plain return to the level keeps what was
    // changed before.
    if (Current_level_num != 26 || (visited && !restore))
        return;
    object *captain = nullptr;
    for (int i = 0; i <= Highest_object_index; i++) {
        object *o = &Objects[i];
        if (o->type != OBJ_ROBOT || !alive(o) || (o->zol_flags & SW_SCRIPT) != 255)
            continue;
        captain = o;
        // drop_type is a signed byte, so it is cast before it is compared with a type number.
        if ((uint8_t)o->drop_type == OBJ_MISC && o->drop_id == 27 && o->drop_count > 0) {
            o->drop_id = 28;
            zol_script_logf("guard key: obj %d carries MISC %d in place of MISC %d", i, 28, 27);
        }
    }
    if (!restore)
        return;
    int floor = 0;
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type == OBJ_MISC && Objects[i].id == 27) {
            Objects[i].id = 28;
            floor++;
        }
    if (floor)
        zol_script_logf("guard key: %d Gold Keys on the floor of the state are MISC %d", floor, 28);
    if (Highest_segment_index + 1 <= 785)
        return;
    int w = Segments[786].sides[4].wall_num;
    int locked = w >= 0 && w < Num_walls && Walls[w].type == WALL_DOOR && (Walls[w].flags & WALL_DOOR_LOCKED);
    int captain_key = captain && (uint8_t)captain->drop_type == OBJ_MISC && captain->drop_id == 28 &&
                      captain->drop_count > 0;
    // The player holds the old key, the door is still shut and no captain can supply the new key,
    // so one MISC 27 is exchanged for MISC 28.
    if (locked && !captain_key && zol_char_has(OBJ_MISC, 27) && !zol_char_has(OBJ_MISC, 28)) {
        zol_char_take(OBJ_MISC, 27, 1);
        zol_inventory_add(OBJ_MISC, 28, 1);
        zol_script_logf("guard key: the captain has no key and the door is locked: a Gold Key of the player is "
                        "MISC %d",
                        28);
    }
}
void zol_script_guard_key_trigger(void)
{
    if (!Zol_fix_script_guard_key || Highest_segment_index < 786)
        return;
    int k = Zol_trigger_seg_table[786];
    // Follows the segment's trigger chain by next; the limit of 50 steps ends the walk even if the
    // links form a circle.
    for (int n = 0; n < 50 && k >= 0 && k < Zol_num_triggers && k < ZOL_MAX_TRIGGERS; n++) {
        tig_record *t = &Zol_triggers[k];
        if (t->side == 4 && t->need_class == OBJ_MISC && t->need_id == 27) {
            t->need_id = 28;
            zol_script_logf("guard key: trigger %d (seg %d side %d) needs MISC %d", k, 786, 4, 28);
        }
        k = t->next;
    }
}

// ---- The script word as the character test sees it ----

void zol_script_set_object_flag(object *obj, int flag)
{
    if (obj && flag >= 0 && flag < 8)
        obj->zol_flags |= 1u << (SW_FLAG_SHIFT + flag);
}

void zol_script_set_resume(object *obj, int value)
{
    // The field keeps ten bits, so 1025 is stored as 1. Zero means no resume label, and the next
    // talk begins at the script's first ordinary label.
    if (obj)
        obj->zol_flags = (obj->zol_flags & ~SW_RESUME) | (((uint32_t)value & 0x3FF) << SW_RESUME_SHIFT);
}

int zol_script_resume_of(const object *obj)
{
    return obj ? (int)((obj->zol_flags & SW_RESUME) >> SW_RESUME_SHIFT) : 0;
}
int zol_script_flags_of(const object *obj)
{
    return obj ? (int)((obj->zol_flags >> SW_FLAG_SHIFT) & 0xFF) : 0;
}
int zol_script_var_of(const object *obj)
{
    return obj ? (int)((obj->zol_flags & SW_COUNTER) >> SW_COUNTER_SHIFT) : 0;
}
int zol_script_talks_of(const object *obj)
{
    // The talk count sits at the top of the unsigned word, so the shift alone isolates it.
    return obj ? (int)(obj->zol_flags >> SW_TALKS_SHIFT) : 0;
}
