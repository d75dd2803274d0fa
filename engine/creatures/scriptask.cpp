// The level scripts' answers, through the hooks set at start.
#include "engine/creatures/scriptask.h"

#include "engine/base/calltrace.h"

// Forwards questions and events about level scripts, dialogs, warps and the guard key to function
// pointers held in one shared table. Each wrapper tests its own pointer at the moment of the call,
// so a table filled only in part works, and a hook set or cleared later takes effect at the next
// call. With no hook, an event is dropped and a question gets a fixed fallback answer, which
// differs between questions.
script_ask Script_ask;

int zol_npc_script_has_say(int script)
{
    // The fallback is -1, so a caller can tell a missing hook from a hook that answers 0.
    return Script_ask.has_say ? Script_ask.has_say(script) : -1;
}
int zol_npc_script_sets_hostile(int script)
{
    return Script_ask.sets_hostile ? Script_ask.sets_hostile(script) : -1;
}

void zol_ask_guard_key_setup(int visited, int restore)
{
    if (Script_ask.guard_key_setup)
        Script_ask.guard_key_setup(visited, restore);
}
int zol_ask_script_talk(object *npc)
{
    // The trace comes before the hook test, so the call is recorded even when no hook takes it.
    call_tracef("zol_script_talk", "%d", call_trace_obj(npc));
    return Script_ask.talk ? Script_ask.talk(npc) : 0;
}
void zol_ask_script_run_id(int id)
{
    call_tracef("zol_script_run_id", "%d", id);
    if (Script_ask.run_id)
        Script_ask.run_id(id);
}
void zol_ask_script_test_warp(int level, int segnum)
{
    call_tracef("zol_script_test_warp", "%d %d", level, segnum);
    if (Script_ask.test_warp)
        Script_ask.test_warp(level, segnum);
}
void zol_ask_script_test_prison(void)
{
    call_trace("zol_script_test_prison");
    if (Script_ask.test_prison)
        Script_ask.test_prison();
}
void zol_ask_script_set_object_flag(object *obj, int flag)
{
    call_tracef("zol_script_set_object_flag", "%d %d", call_trace_obj(obj), flag);
    if (Script_ask.set_object_flag)
        Script_ask.set_object_flag(obj, flag);
}
void zol_ask_script_set_resume(object *obj, int value)
{
    call_tracef("zol_script_set_resume", "%d %d", call_trace_obj(obj), value);
    if (Script_ask.set_resume)
        Script_ask.set_resume(obj, value);
}
int zol_ask_script_resume_of(const object *obj)
{
    // A caller can't tell a missing hook from a hook that answers 0.
    return Script_ask.resume_of ? Script_ask.resume_of(obj) : 0;
}
int zol_ask_script_flags_of(const object *obj)
{
    return Script_ask.flags_of ? Script_ask.flags_of(obj) : 0;
}
int zol_ask_script_var_of(const object *obj)
{
    return Script_ask.var_of ? Script_ask.var_of(obj) : 0;
}
int zol_ask_script_talks_of(const object *obj)
{
    return Script_ask.talks_of ? Script_ask.talks_of(obj) : 0;
}
int zol_ask_dlg_is_open(void)
{
    return Script_ask.dlg_is_open ? Script_ask.dlg_is_open() : 0;
}
int zol_ask_dlg_is_waiting(void)
{
    return Script_ask.dlg_is_waiting ? Script_ask.dlg_is_waiting() : 0;
}
int zol_ask_dlg_view_dim(void)
{
    return Script_ask.dlg_view_dim ? Script_ask.dlg_view_dim() : 0;
}
void zol_ask_script_test_flags(void)
{
    if (Script_ask.test_flags)
        Script_ask.test_flags();
}
int zol_ask_script_run(object *obj, int mode)
{
    call_tracef("zol_script_run", "%d %d", call_trace_obj(obj), mode);
    return Script_ask.run ? Script_ask.run(obj, mode) : 0;
}
int zol_ask_warp_allowed(int type, int level, int segnum, int value)
{
    call_tracef("zol_hook_warp_allowed", "%d %d %d %d", type, level, segnum, value);
    // The fallback is 1, not 0 as for the talk and run calls: without a hook no warp is refused.
    return Script_ask.warp_allowed ? Script_ask.warp_allowed(type, level, segnum, value) : 1;
}
int zol_ask_guard_key(void)
{
    // As with has_say, -1 stands for no hook, apart from an answer of 0.
    return Script_ask.guard_key ? Script_ask.guard_key() : -1;
}
void zol_ask_guard_key_trigger(void)
{
    call_trace("zol_script_guard_key_trigger");
    if (Script_ask.guard_key_trigger)
        Script_ask.guard_key_trigger();
}
