// The scripts' part of each game step: a level change resets the runs, a
// wait runs out, a reply chosen in the dialogue continues its run.
#include "engine/saves/scriptframe.h"

#include "engine/base/calltrace.h"
#include "engine/behaviour/behaviour_standin.h"
#include "engine/saves/dlgstate.h"
#include "engine/saves/scriptexec.h"
#include "engine/saves/scriptfile.h"
#include "engine/world/gamestate.h"

static int Last_level = -1;

int zol_script_waiting(void) { return N_run > 0; }

int zol_script_frame(void)
{
    call_trace("zol_script_frame");
    if (Current_level_num != Last_level) {
        Last_level = Current_level_num;
        zol_script_load_files();
        zol_script_reset_runs();
    }
    if (N_run <= 0)
        return 0;
    if (Wait_timer) {
        if (zol_trap_clock() < Wait_until)
            return 1;
        Wait_timer = 0;
    } else if (Run[N_run - 1].waiting) {
        int k = zol_dlg_take_choice();
        if (k == 0)
            return 1;
        zol_script_reply(k);
        return N_run > 0;
    }
    return zol_script_continue() > 0;
}
