// Stand-in for the behaviour layer; the lich's phylactery, the named bodies,
// the creature AI, the role-playing triggers and traps and the warps replace
// it.
#include "engine/behaviour/behaviour_standin.h"

#include "engine/base/calltrace.h"
#include "engine/base/strutil.h"
#include "engine/mem/mem.h"
#include "engine/base/timer.h"

void zol_lich_tables(const char *, int, void (*)(char *)) {}
void zol_edrick_tables(const char *, int, void (*)(char *)) {}

void zol_do_ai_frame(object *obj) { call_tracef("zol_do_ai_frame", "%d", call_trace_obj(obj)); }
int zol_dragon_ai_frame(object *) { return 0; }
int zol_dragon_no_physics(object *) { return 0; }
void zol_trig_load_level(const char *level_file, int level_index)
{
    call_tracef("zol_trig_load_level", "%s %d", level_file, level_index);
}
void zol_trig_place_at_arrival(void) { call_trace("zol_trig_place_at_arrival"); }

int N_aware_events;
void awareness_events_frame(void) {}
void cloak_reset(void) {}
void morale_check(object *) {}
void zol_creature_alert(object *, int) {}
int zol_dragon_is(const object *) { return 0; }
void zol_dragon_level_setup(int) {}
void zol_dragon_frame(void) {}
void zol_lich_level_setup(int, int) {}
void zol_edrick_level_setup(int, int) {}
int zol_model_is_person(const char *) { return 0; }
void zol_trig_player_placed(void) {}
void zol_trig_frame(void) {}
int zol_trig_texture_target(int, int16_t *, int16_t *, int *, int *) { return 0; }
// The role-playing triggers fire on the wall's side.
void zol_trig_object_hit_wall(object *, int, int) {}
// The level rules react to the door.
void zol_trig_door_opened(int, int) {}
// The warp table answers once it is loaded.
int Zol_warp_test_segnum = -1;
int zol_warp_lookup(int segnum, int *level, int *segment, int *facing)
{
    if (segnum < 0 || segnum != Zol_warp_test_segnum)
        return 0;
    *level = *segment = *facing = 0;
    return 1;
}

int zol_invis_weak_vs(const object *) { return 0; }

int zol_gate_in_creature(int type, int seg)
{
    call_tracef("zol_gate_in_creature", "%d %d", type, seg);
    return -1;
}

int zol_dragon_drop_place(const object *, fix_vector *, int *) { return 0; }
void zol_player_use(void) { call_trace("zol_player_use"); }

void zol_lich_dressing_broken(object *piece, object *)
{
    call_tracef("zol_lich_dressing_broken", "%d", call_trace_obj(piece));
}
int opens_doors(const object *) { return 0; }
int zol_creature_door_unlocked(const object *, int, int) { return 0; }
int zol_dragon_draw_frame(const object *, int frame) { return frame; }

void zol_creature_wake(object *creature, int hostile)
{
    call_tracef("zol_creature_wake", "%d %d", call_trace_obj(creature), hostile);
}

const char *Objects_check_answer;

int zol_objects_check(char *buffer, int size)
{
    if (!Objects_check_answer || !buffer || size <= 0)
        return 0;
    str_copy(buffer, (size_t)size, Objects_check_answer);
    return 1;
}

void zol_invis_reset(void) { call_trace("zol_invis_reset"); }
void zol_invis_level_start(void) { call_trace("zol_invis_level_start"); }
void zol_invis_frame(void) {}
void zol_invis_cloak_on(int cloak) { call_tracef("zol_invis_cloak_on", "%d", cloak); }
void zol_invis_log_state(void) { call_trace("zol_invis_log_state"); }
int zol_invis_record_seconds(void) { return 0; }
void zol_invis_from_record(int seconds) { call_tracef("zol_invis_from_record", "%d", seconds); }
void zol_creature_confusion_end(object *creature)
{
    call_tracef("zol_creature_confusion_end", "%d", call_trace_obj(creature));
}
void zol_obj_test_ai_path(int objnum, int segnum) { call_tracef("zol_obj_test_ai_path", "%d %d", objnum, segnum); }
void zol_dragon_test(int n) { call_tracef("zol_dragon_test", "%d", n); }
void zol_phylactery_test(int n) { call_tracef("zol_phylactery_test", "%d", n); }
void zol_trig_check(int segnum, int side, int kind, object *obj)
{
    call_tracef("zol_trig_check", "%d %d %d %d", segnum, side, kind, call_trace_obj(obj));
}

void zol_creature_turn(object *creature, int flee) { call_tracef("zol_creature_turn", "%d %d", call_trace_obj(creature), flee); }
void zol_invis_hostile(const char *what) { call_tracef("zol_invis_hostile", "%s", what); }
void zol_trig_touch(int segnum, int side, int kind, object *obj)
{
    call_tracef("zol_trig_touch", "%d %d %d %d", segnum, side, kind, call_trace_obj(obj));
}
void (*Zol_ai_to_image_test)(int objnum, uint8_t *record, uint8_t *image);
void zol_ai_to_image(int objnum, uint8_t *record, uint8_t *image)
{
    call_tracef("zol_ai_to_image", "%d", objnum);
    if (Zol_ai_to_image_test)
        Zol_ai_to_image_test(objnum, record, image);
}
void zol_ai_from_image(int objnum, const uint8_t *, const uint8_t *)
{
    call_tracef("zol_ai_from_image", "%d", objnum);
}
static uint8_t *empty_image(int *length)
{
    if (length)
        *length = 0;
    return (uint8_t *)mem_malloc(1, "trigger image", __FILE__, __LINE__, 1);
}
uint8_t *zol_trig_write_tig(int *length) { return empty_image(length); }
uint8_t *zol_trig_write_tap(int *length) { return empty_image(length); }
void zol_trig_read_tig(const uint8_t *, int length, int from_save)
{
    call_tracef("zol_trig_read_tig", "%d %d", length, from_save);
}
void zol_trig_read_tap(const uint8_t *, int length, int from_save)
{
    call_tracef("zol_trig_read_tap", "%d %d", length, from_save);
}
void zol_trig_read_old_tig(const uint8_t *, int length) { call_tracef("zol_trig_read_old_tig", "%d", length); }
void zol_trig_read_old_tap(const uint8_t *, int length) { call_tracef("zol_trig_read_old_tap", "%d", length); }
void zol_trig_state_rules(int level_index, int restored)
{
    call_tracef("zol_trig_state_rules", "%d %d", level_index, restored);
}
const char *zol_dragon_script_text(int, int) { return nullptr; }
const char *zol_lich_script_text(int, int, const char *) { return nullptr; }
int Zol_fix_script_walk = 1;
int zol_trap_clock(void) { return (int)(((int64_t)timer_get_fixed_seconds() * 100) >> 16); }
