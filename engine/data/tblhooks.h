#pragma once
// The callbacks that the load of a level's tables hands to the creature,
// spell and behaviour layers' table hooks.
#include "engine/data/tblfix.h"

// Reads a table text through the line parser.
typedef void (*tbl_text_reader)(const char *text);
// Parses one table line in place.
typedef void (*tbl_line_parser)(char *line);

// The role-playing tables the table load fills through the folders that
// own them (gear, lich and Edrick, caster AI, spells), handed in at start;
// an unset hook is skipped.
struct tbl_hooks {
    // The gear tables after the 1.3 fixup; gear_skipped under -rawtables.
    void (*gear_tables)(const tblfix_io *io, tbl_text_reader reader);
    void (*gear_skipped)(void);
    void (*lich_tables)(const char *level, int n_dressing, tbl_line_parser parse);
    // 1 when the caster AI's models are read.
    int (*caster_ai)(void);
    void (*edrick_tables)(const char *level, int n_monster_ai, tbl_line_parser parse);
    void (*spell_table)(void);
};
void tbl_set_hooks(const tbl_hooks *hooks);
