// Stand-in for the game flow's other shares; the exit sequence, titles,
// briefings, the end of the game, high scores, demos and the soak test
// replace it.
#include "engine/game/game_standin.h"

#include <cstdio>

#include "engine/base/calltrace.h"
#include "engine/base/key.h"
#include "engine/frontend/frontend_standin.h"
#include "engine/game/endlevel.h"
#include "engine/game/game.h"
#include "engine/game/newdemo.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_standin.h"



char *zol_game_file_path(char *out, size_t size, const char *name)
{
    int n = std::snprintf(out, size, "%s", name);
    return n >= 0 && (size_t)n < size ? out : nullptr;
}
void newdemo_record_start_frame(int, fix) { call_trace("newdemo_record_start_frame"); }
void newdemo_record_viewer_object(object *) { call_trace("newdemo_record_viewer_object"); }
void newdemo_record_render_object(object *) {}
void newdemo_set_new_level(int level) { call_tracef("newdemo_set_new_level", "%d", level); }
void newdemo_record_letterbox(void) { call_trace("newdemo_record_letterbox"); }
void newdemo_record_restore_cockpit(void) { call_trace("newdemo_record_restore_cockpit"); }
void newdemo_record_rearview(void) { call_trace("newdemo_record_rearview"); }
void newdemo_record_door_opening(int segnum, int side) { call_tracef("newdemo_record_door_opening", "%d %d", segnum, side); }
void newdemo_record_effect_blowup(int segnum, int side, const fix_vector *)
{
    call_tracef("newdemo_record_effect_blowup", "%d %d", segnum, side);
}
void newdemo_record_wall_hit_process(int segnum, int side, fix, int)
{
    call_tracef("newdemo_record_wall_hit_process", "%d %d", segnum, side);
}
void newdemo_record_wall_set_tmap_num1(int, int, int, int, int) { call_trace("newdemo_record_wall_set_tmap_num1"); }
void newdemo_record_wall_set_tmap_num2(int, int, int, int, int) { call_trace("newdemo_record_wall_set_tmap_num2"); }
void newdemo_record_wall_toggle(int segnum, int side) { call_tracef("newdemo_record_wall_toggle", "%d %d", segnum, side); }
void newdemo_record_restore_rearview(void) { call_trace("newdemo_record_restore_rearview"); }
void newdemo_record_control_center_destroyed(void) { call_trace("newdemo_record_control_center_destroyed"); }
void newdemo_start_recording(void)
{
    call_trace("newdemo_start_recording");
    Newdemo_state = ND_STATE_RECORDING;
}
void newdemo_goto_beginning(void) { call_trace("newdemo_goto_beginning"); }
void newdemo_goto_end(void) { call_trace("newdemo_goto_end"); }
int newdemo_strip_frames(const char *, int) { return 0; }
int Newdemo_do_interpolate = 1;
void newdemo_stop_recording(void)
{
    call_trace("newdemo_stop_recording");
    Newdemo_state = ND_STATE_NORMAL;
}
void newdemo_stop_playback(void)
{
    call_trace("newdemo_stop_playback");
    Newdemo_state = ND_STATE_NORMAL;
}
void newdemo_playback_one_frame(void) { call_trace("newdemo_playback_one_frame"); }
int newdemo_get_percent_done(void) { return 0; }

void zol_soak_init(void) {}
void zol_soak_frame(void) {}
void zol_soak_done(void) {}

void scores_view(int) { call_trace("scores_view"); }
void credits_show(void) { call_trace("credits_show"); }

