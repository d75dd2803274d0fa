// Stand-in for the role-playing object layer; its start-up, drawing helpers
// and gear tables replace it.
#include "engine/creatures/creatures_standin.h"

#include "engine/base/args.h"
#include "engine/data/modelfix.h"
#include "engine/data/polydraw.h"
#include "engine/g3/g3.h"
#include "engine/texmap/tmapfx.h"
#include "engine/ui/ui_standin.h"

// The drawing tint of the texture mapper and the GPU renderer; the magic-tint
// repair switch is taken as on.
void zol_set_tint(int tint)
{
    Tmap_tint = tint;
    G3_gpu_tint = tint;
    Tmap_tint_fix = 1;
}

int zol_get_tint(void) { return Tmap_tint; }

void zol_objects_init(void)
{
    int orig = FindArg("-origobj") != 0;
    if (orig)
        Zol_fix_model_mapper = 0;
    if (orig || FindArg("-origogrelegs"))
        Zol_fix_ogre_legs = 0;
    if (orig)
        Zol_fix_rat_die = 0;
}

static int Caster_ai_args = -1; // -1 not looked at yet

int zol_caster_ai(void)
{
    if (Caster_ai_args < 0)
        Caster_ai_args = (FindArg("-origobj") || FindArg("-origcasterai")) ? 1 : 0;
    return Zol_caster_ai && !Caster_ai_args;
}

void zol_caster_ai_reset(void) { Caster_ai_args = -1; }

int Zol_gear_loaded;
int Zol_class_gear_loaded;

void zol_gear_tables(const tblfix_io *, tbl_text_reader)
{
    Zol_gear_loaded = 0;
    Zol_class_gear_loaded = 0;
}
