#pragma once
// What the load of a level's tables calls in the creature, spell and
// behaviour layers. The gear tables, the lich's altar line, Edrick's body
// lines and the spell module's cache reset are stand-ins here until those
// layers are built; they replace these bodies.
#include "engine/main/tblfix.h"

// Reads a table text through the line parser.
typedef void (*tbl_text_reader)(const char *text);
// Parses one table line in place.
typedef void (*tbl_line_parser)(char *line);

extern int Zol_gear_loaded;
extern int Zol_class_gear_loaded;
extern int Zol_new_gear;   // options setting "NewGear"
extern int Zol_caster_ai;  // options setting "CasterAI"

// 1 when the CasterAI setting is on and neither -origobj nor -origcasterai
// is given (the options are looked at once, at the first call).
int zol_caster_ai(void);
// Forgets the answer of zol_caster_ai (tests).
void zol_caster_ai_reset(void);

// Stand-in: the new gear is not added yet (Zol_gear_loaded 0).
void zol_gear_tables(const tblfix_io *io, tbl_text_reader reader);
// Stand-in: resets the spell module's caches of table values.
void zol_spell_table_read(void);
// Stand-ins: the lich's altar line and Edrick's body lines.
void zol_lich_tables(const char *level, int n_dressing, tbl_line_parser parse);
void zol_edrick_tables(const char *level, int n_monster_ai, tbl_line_parser parse);
