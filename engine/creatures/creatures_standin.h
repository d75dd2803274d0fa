#pragma once
// Stand-in for the role-playing object layer (replaced by its start-up, the
// object drawing helpers and the new gear tables): the drawing tint, the
// object set-up's model switches, the caster-AI answer and the gear tables.
#include "engine/data/tblhooks.h"

void zol_set_tint(int tint);
int zol_get_tint(void);
// "-origobj" clears Zol_fix_model_mapper, Zol_fix_ogre_legs and
// Zol_fix_rat_die, "-origogrelegs" Zol_fix_ogre_legs; called once before the
// models load.
void zol_objects_init(void);

// 1 when the CasterAI setting is on and neither -origobj nor -origcasterai
// is given (the options are looked at once, at the first call).
int zol_caster_ai(void);
// Forgets the answer of zol_caster_ai (tests).
void zol_caster_ai_reset(void);

extern int Zol_gear_loaded;
extern int Zol_class_gear_loaded;
// The new gear is not added yet (Zol_gear_loaded 0).
void zol_gear_tables(const tblfix_io *io, tbl_text_reader reader);
