// Stand-ins of the creature, spell and behaviour layers' table hooks.
#include "engine/main/tblhooks.h"

#include "engine/base/args.h"

// Keeps the flags and settings of the table hooks; only zol_caster_ai works out an answer, from a
// setting and a cached look at the command line.
int Zol_gear_loaded;
int Zol_class_gear_loaded;
int Zol_new_gear = 1;
int Zol_caster_ai = 1;

static int Caster_ai_args = -1; // -1 not looked at yet

int zol_caster_ai(void)
{
    if (Caster_ai_args < 0)
        Caster_ai_args = (FindArg("-origobj") || FindArg("-origcasterai")) ? 1 : 0;
    // The setting is read at each call, so changing it later still takes effect.
    return Zol_caster_ai && !Caster_ai_args;
}

void zol_caster_ai_reset(void) { Caster_ai_args = -1; }

void zol_gear_tables(const tblfix_io *, tbl_text_reader)
{
    Zol_gear_loaded = 0;
    Zol_class_gear_loaded = 0;
}

void zol_spell_table_read(void) {}

void zol_lich_tables(const char *, int, tbl_line_parser) {}

void zol_edrick_tables(const char *, int, tbl_line_parser) {}
