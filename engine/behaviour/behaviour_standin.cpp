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

int zol_dragon_ai_frame(object *) { return 0; }
int zol_dragon_no_physics(object *) { return 0; }
void zol_trig_load_level(const char *level_file, int level_index)
{
    call_tracef("zol_trig_load_level", "%s %d", level_file, level_index);
}
void zol_trig_place_at_arrival(void) { call_trace("zol_trig_place_at_arrival"); }

int zol_dragon_is(const object *) { return 0; }
void zol_dragon_level_setup(int) {}
void zol_dragon_frame(void) {}
void zol_lich_level_setup(int, int) {}
void zol_edrick_level_setup(int, int) {}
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


int zol_dragon_drop_place(const object *, fix_vector *, int *) { return 0; }
void zol_player_use(void) { call_trace("zol_player_use"); }

void zol_lich_dressing_broken(object *piece, object *)
{
    call_tracef("zol_lich_dressing_broken", "%d", call_trace_obj(piece));
}
int zol_dragon_draw_frame(const object *, int frame) { return frame; }


void zol_dragon_test(int n) { call_tracef("zol_dragon_test", "%d", n); }
void zol_phylactery_test(int n) { call_tracef("zol_phylactery_test", "%d", n); }
void zol_trig_check(int segnum, int side, int kind, object *obj)
{
    call_tracef("zol_trig_check", "%d %d %d %d", segnum, side, kind, call_trace_obj(obj));
}

void zol_trig_fire(int trigger, int type, object *obj)
{
    call_tracef("zol_trig_fire", "%d %d %d", trigger, type, call_trace_obj(obj));
}
int zol_trig_trap_info(int, int *, int *, int *, fix_vector *) { return 0; }
int zol_trig_trigger_info(int, int *, int *, int *, int *) { return 0; }

void zol_trig_touch(int segnum, int side, int kind, object *obj)
{
    call_tracef("zol_trig_touch", "%d %d %d %d", segnum, side, kind, call_trace_obj(obj));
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
int zol_trap_clock(void) { return (int)(((int64_t)timer_get_fixed_seconds() * 100) >> 16); }

int zol_trig_script_warp(int level, int segnum, int facing, int forced)
{
    call_tracef("zol_trig_script_warp", "%d %d %d %d", level, segnum, facing, forced);
    return 0;
}
