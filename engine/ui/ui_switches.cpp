// The interface's "-origui" switches.
#include "engine/ui/ui_switches.h"

#include "engine/base/args.h"
#include "engine/ui/actions.h"

// Keeps the table of switches that "-origui" sets to 0; without the argument they hold the values
// they already had.
int Zol_fix_sensitivity_menu = 1;

static int *const Origui_switches[] = {
    &Zol_fix_key_pair,
    &Zol_fix_climb_key,
    &Zol_fix_mouse_float,
    &Zol_fix_sensitivity_menu,
};

void zol_ui_switches_apply(void)
{
    if (!FindArg("-origui"))
        return;
    for (int *s : Origui_switches)
        *s = 0;
}
