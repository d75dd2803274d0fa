// Stand-in for the saves, level scripts and dialogue; the level states, the
// script interpreter, the dialogue window and the scroll and description
// views replace it.
#include "engine/saves/saves_standin.h"

#include "engine/base/calltrace.h"

void zol_dlg_draw(void) { call_trace("zol_dlg_draw"); }
int zol_dlg_view_dim(void) { return 0; }

void zol_script_guard_key_setup(int, int) {}

int zol_dlg_is_open(void) { return 0; }
int zol_dlg_is_waiting(void) { return 0; }

void zol_script_run_id(int id) { call_tracef("zol_script_run_id", "%d", id); }

void zol_script_talk(object *obj) { call_tracef("zol_script_talk", "%d", call_trace_obj(obj)); }
void zol_script_set_object_flag(object *obj, int flag)
{
    call_tracef("zol_script_set_object_flag", "%d %d", call_trace_obj(obj), flag);
}
void zol_script_set_resume(object *obj, int value)
{
    call_tracef("zol_script_set_resume", "%d %d", call_trace_obj(obj), value);
}
int zol_script_resume_of(const object *) { return 0; }
int zol_script_flags_of(const object *) { return 0; }
int zol_script_var_of(const object *) { return 0; }
int zol_script_talks_of(const object *) { return 0; }
void zol_script_test_warp(int level, int segnum) { call_tracef("zol_script_test_warp", "%d %d", level, segnum); }
void zol_script_test_prison(void) { call_trace("zol_script_test_prison"); }
void zol_dlg_reset_view(void) { call_trace("zol_dlg_reset_view"); }

int Resale_cap_answer;
int zol_class_gear_resale_cap(int, int) { return Resale_cap_answer; }
