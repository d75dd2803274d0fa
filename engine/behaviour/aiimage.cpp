// The AI image of the level state and the AI values of the object record.
#include "engine/behaviour/aiimage.h"

#include "engine/base/fix.h"
#include "engine/base/lebytes.h"
#include "engine/behaviour/aiscript.h"
#include "engine/behaviour/paths.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"

// Copies a creature's AI values from its Ail entry into two byte buffers, the image and the object
// record, and puts them back. Writing stores the values nearly as they stand; reading filters
// them, and an unusable one is capped, replaced or ignored. The path itself is not stored: a
// creature that was following one has it searched again from its walk goal. That search comes
// last, because the conditions around it use the flags and animation state restored before it.
int Zol_fix_script_walk = 1;

void zol_ai_to_image(int objnum, uint8_t *image, uint8_t *record)
{
    if (objnum < 0 || objnum >= MAX_OBJECTS || !image || !record)
        return;
    const creature_ai &ai = Ail[objnum];
    image[0] = ai.awareness;
    image[1] = ai.blocked;
    image[2] = ai.script_walk == 1 ? 1 : 0;
    image[3] = ai.mode;
    image[4] = ai.player_visible;
    image[5] = ai.move_flags;
    write_u16le(image + 6, (uint16_t)ai.walk_goal);
    write_i32le(image + 16, ai.alert_time);
    write_i32le(image + 20, ai.contact_time);
    write_i32le(image + 24, ai.attack_sound_time);
    write_i32le(image + 28, ai.next_attack_sound);
    write_i32le(image + 32, ai.time_acc);
    write_i32le(image + 36, ai.next_time);
    write_i32le(image + 40, ai.morale);

    write_i32le(record + AIR_REGEN_TIME, ai.regen_time);
    write_u16le(record + AIR_BLOCKER, (uint16_t)ai.bump_obj);
    write_u16le(record + AIR_BLOCKED_COUNT, (uint16_t)ai.bump_count);
    write_i32le(record + AIR_TARGET, ai.target);
    // The byte holds other bits too, so this flag is set or cleared in place.
    if (ai.floor_dropped)
        record[AIR_FLOOR_BYTE] |= 0x20;
    else
        record[AIR_FLOOR_BYTE] &= (uint8_t)~0x20;
    record[AIR_CYCLE_BYTE] = ai.cycle_byte;
    write_i32le(record + AIR_NEXT_SPELL, ai.cast_time);
    // The record's awareness byte carries act; ai.awareness went into image[0].
    record[AIR_AWARENESS] = ai.act;
}

static int anim_ok(int state, int32_t frame, int32_t pending)
{
    if (state < 0 || state >= N_ANIM_STATES_ALL || state == ANIM_DIE)
        return 0;
    // A state's frames end just before the next state's first one: with firsts 10 and 14, frame 13
    // passes and 14 fails.
    if (frame < Zol_anim_first[state] || frame >= Zol_anim_first[state + 1])
        return 0;
    return pending >= 0 && pending < N_ANIM_STATES_ALL && pending != ANIM_DIE;
}

void zol_ai_from_image(int objnum, const uint8_t *image, const uint8_t *record)
{
    if (objnum < 0 || objnum >= MAX_OBJECTS || !image || !record)
        return;
    object *o = &Objects[objnum];
    if (o->type != OBJ_ROBOT || o->control_type != CT_AI)
        return;
    creature_ai &ai = Ail[objnum];
    ai.awareness = image[0] > 5 ? 5 : image[0];
    ai.blocked = image[1];
    ai.player_visible = image[4];
    ai.move_flags = image[5];
    ai.walk_goal = read_i16le(image + 6);
    ai.alert_time = read_i32le(image + 16);
    ai.contact_time = read_i32le(image + 20);
    ai.attack_sound_time = read_i32le(image + 24);
    ai.next_attack_sound = read_i32le(image + 28);
    ai.time_acc = read_i32le(image + 32);
    ai.morale = read_i32le(image + 40);
    ai.next_time = read_i32le(image + 36);
    // A next_time more than F1_0 ahead would hold the animation back, so it becomes due now.
    if (Zol_fix_time_wrap && zol_time_cmp(ai.next_time, GameTime + F1_0) > 0)
        ai.next_time = GameTime;
    uint8_t mode = image[3];
    // A stored AIM_FOL_PATH is not taken here but at the end, once the walk goal is checked. Other
    // values leave the mode the creature already has.
    if (mode == AIM_STILL || mode == AIM_WANDER || mode == AIM_CHASE_OB || mode == AIM_RUN_FROM)
        ai.mode = mode;
    ai.path_count = 0;
    ai.path_index = 0;

    // Of the levels of act just 2 survives; a stored 1 comes back as 0.
    ai.act = record[AIR_AWARENESS] == 2 ? 2 : 0;
    ai.cycle_byte = record[AIR_CYCLE_BYTE];
    ai.floor_dropped = (record[AIR_FLOOR_BYTE] & 0x20) ? 1 : 0;
    ai.regen_time = read_i32le(record + AIR_REGEN_TIME);
    ai.bump_obj = read_i16le(record + AIR_BLOCKER);
    ai.bump_count = read_i16le(record + AIR_BLOCKED_COUNT);
    ai.target = read_i32le(record + AIR_TARGET) == 0 ? 0 : -1;
    ai.cast_time = GameTime;

    o->zol_flags = read_u32le(record + AIR_FLAGS);
    uint8_t cur = record[AIR_CUR_STATE], goal = record[AIR_GOAL_STATE];
    // The two states are taken as a pair or not at all.
    if (cur < AIS_MAX && goal < AIS_MAX) {
        o->ctype.ai_info.flags[AI_CUR_STATE] = cur;
        o->ctype.ai_info.flags[AI_GOAL_STATE] = goal;
    }
    int state = read_i16le(record + AIR_ANIM_STATE);
    int32_t frame = read_i32le(record + AIR_FRAME), pending = read_i32le(record + AIR_PENDING_ANIM);
    if (anim_ok(state, frame, pending)) {
        o->anim_state = (int16_t)state;
        o->anim_frame = frame;
        o->anim_set = pending;
    }

    int walk_goal = ai.walk_goal;
    // Tests the stored mode, not ai.mode, which has not taken a path mode from the image. The goal
    // must be an existing segment.
    if (mode == AIM_FOL_PATH && walk_goal >= 0 && walk_goal <= Highest_segment_index && o->anim_state != ANIM_DIE) {
        ai.mode = AIM_FOL_PATH;
        int walked = image[2] == 1;
        int keep_doors = Script_walk_doors;
        // The door switch is global, so it is raised for this one search and then put back to its
        // former value.
        if (walked && improved_ai() && o->id < N_robot_types && Monster_ext[o->id].door_opening)
            Script_walk_doors = 1;
        zol_ai_path_to_goal(o);
        Script_walk_doors = keep_doors;
        // The script walk resumes only if the search left the shelter segment at the stored goal.
        if (walked && o->ctype.ai_info.shelter_segment == walk_goal && (o->zol_flags & ZF_SCRIPT))
            zol_script_walk_start(o, Zol_fix_script_walk);
    }
}
