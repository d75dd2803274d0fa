// The scripts' part of each game step: a level change resets the runs,
// a pending script warp happens, a deferred talk, warp or rerun starts, a
// creature at the end of its walk runs its script, a wait runs out, a
// reply chosen in the dialogue continues its run.
#include "engine/script/scriptframe.h"

#include <cstdio>
#include <cstring>

#include "engine/base/calltrace.h"
#include "engine/base/datafiles.h"
#include "engine/base/fix.h"
#include "engine/behaviour/aiscript.h"
#include "engine/behaviour/trap.h"
#include "engine/behaviour/warp.h"
#include "engine/frontend/descwin.h"
#include "engine/frontend/dialogue.h"
#include "engine/frontend/scroll.h"
#include "engine/game/mission.h"
#include "engine/mem/mem.h"
#include "engine/script/scriptentry.h"
#include "engine/script/scriptexec.h"
#include "engine/script/scriptfile.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"

// Advances the scripts once per game step and reports whether a run still holds the step. The
// order matters: a level change is noticed first, then a pending warp, a deferred action and
// finally a creature's arrival get their turn, the last three only while no run is active. After
// that the innermost run is either kept waiting, given its reply or continued. Pending requests
// arrive through shared variables, which are cleared before they are acted on so that a request
// happens once. Level_seen remembers the level for which the runs and windows were last reset.
static int Level_seen = -1;

int zol_script_waiting(void)
{
    return N_run > 0;
}

// Shields are fixed point, so less than one whole point counts as dead. A robot in animation state
// 7 is excluded as well.
static int living(const object *o)
{
    return o->type != OBJ_NONE && o->shields >= F1_0 && !(o->flags & (OF_SHOULD_BE_DEAD | OF_EXPLODING)) &&
           !(o->type == OBJ_ROBOT && o->anim_state == 7);
}

// Slots in Objects are reused, so the index alone proves nothing: the signature must still match
// the one noted when the action was deferred.
static object *still_there(int n, uint32_t sig)
{
    if (n < 0 || n > Highest_object_index || n >= MAX_OBJECTS)
        return nullptr;
    object *o = &Objects[n];
    return (uint32_t)o->signature == sig && living(o) ? o : nullptr;
}

static void take_pending_warp(void)
{
    int level = Warp_level, seg = Warp_seg, facing = Warp_facing, prison = Warp_prison;
    Warp_level = -1;
    Warp_prison = 0;
    // This value goes straight to the warp and has to be tested before the range check, which
    // would otherwise refuse it as too high.
    if (level == 0xFFFF) {
        zol_trig_script_warp(0xFFFF, seg, facing, 0);
        return;
    }
    if (level >= Last_level || level < 0) {
        zol_script_logf("teleport: no level %d", level);
        return;
    }
    // The level's name gets the extension .LVL in place of its own: ABC.XYZ becomes ABC.LVL. At
    // most 19 characters are taken, which leaves room for the suffix.
    char name[32];
    std::snprintf(name, sizeof name, "%.19s", Level_names[level]);
    if (char *dot = std::strrchr(name, '.'))
        *dot = 0;
    std::strncat(name, ".LVL", sizeof name - std::strlen(name) - 1);
    int size = 0;
    // Loaded only to learn whether the file exists, before the current level is given up; the data
    // is freed at once.
    uint8_t *data = zol_load_file(name, &size);
    if (!data) {
        zol_script_logf("teleport: the level file %s is not in the game data", name);
        return;
    }
    mem_free(data);
    std::printf("Script: warping to %s, segment %d.\n", Level_names[level], seg);
    // Raised just for the duration of the warp call and cleared afterwards whatever the outcome.
    Warp_prison_now = prison;
    if (zol_trig_script_warp(level, seg, facing, 0) == 1 && prison)
        zol_script_prison_guard_gate();
    Warp_prison_now = 0;
}

static void deferred_action(void)
{
    int kind = After_kind;
    // Cleared before anything runs, because the script started below may itself defer a new action
    // that must survive.
    After_kind = 0;
    object *o = still_there(After_obj, After_sig);
    if (kind == 3) {
        if (o && zol_script_start(o, (int)(o->zol_flags & SW_SCRIPT), (uint32_t)After_mode, 0))
            zol_script_continue();
        return;
    }
    // Global flag 160 drops talks and warps for good, since the request is already cleared. A
    // rerun, kind 3, has returned above and is unaffected.
    if ((kind == 1 || kind == 2) && zol_script_gflag(160)) {
        zol_script_logf("WEAPON 13: global flag 0xA0, the %s is dropped", kind == 1 ? "talk" : "warp");
        return;
    }
    if (kind == 1) {
        if (o && zol_script_start(o, (int)(o->zol_flags & SW_SCRIPT), SM_TALK, 0))
            zol_script_continue();
    } else if (kind == 2) {
        if (zol_trig_script_warp(After_level, After_seg, After_value, 1) == 1 && After_prison)
            zol_script_prison_guard_gate();
    }
}

static void walk_arrivals(void)
{
    for (int i = 0; i <= Highest_object_index; i++) {
        object *o = &Objects[i];
        if (o->type != OBJ_ROBOT || !living(o) || zol_script_walk_state(o) != 2)
            continue;
        zol_script_logf("walk: obj %d is at the end of its path in seg %d", i, o->segnum);
        if (o->zol_flags & (1u << SW_FLAG_SHIFT))
            zol_script_run(o, SM_ARRIVAL);
        // One arrival at most is handled in a step.
        return;
    }
}

int zol_script_frame(void)
{
    call_trace("zol_script_frame");
    // While a warp is pending the comparison is put off, so the reset happens once the warp has
    // been taken.
    if (Current_level_num != Level_seen && Warp_level < 0) {
        Level_seen = Current_level_num;
        zol_script_level_start();
        zol_scroll_reset();
        zol_desc_reset();
    }
    if (Warp_level >= 0 && N_run <= 0)
        take_pending_warp();
    if (After_kind && N_run <= 0 && Warp_level < 0)
        deferred_action();
    if (N_run <= 0)
        walk_arrivals();
    if (N_run <= 0)
        return 0;
    // The wait ends when the clock reaches Wait_until: with 500 the step is held at 499 and
    // released at 500. A key can end it earlier, but only with the option on and a dialogue open.
    if (Wait_timer) {
        if (Zol_fix_script_wait && zol_dlg_is_open() && zol_dlg_wait_key()) {
            zol_script_logf("wait: ended by a key (Zol_fix_script_wait)");
        } else if (zol_trap_clock() < Wait_until) {
            return 1;
        }
        Wait_timer = 0;
    } else {
        int k = zol_dlg_poll();
        // -1 means no answer yet. Only a waiting run is held by it; a run that is not waiting
        // falls through and continues.
        if (k == -1 && Run[N_run - 1].waiting)
            return 1;
        if (Run[N_run - 1].waiting) {
            zol_script_reply(k);
            return N_run > 0;
        }
    }
    return zol_script_continue() > 0;
}
