#pragma once
// Small levels that hold the objects the per-level repairs and the
// non-player-character set-up address, at the object numbers the repairs
// name, with the tables their creature, item and scenery ids refer to.
// Each is one cube of 20 units (segment 0) with the player in it; the
// slots between the named objects hold plain misc items (id 0, no script).
#include <string>

#include "tests/support/writers/level_writer.h"

// Creature types of fix_levels_tables, in their order.
enum { FIXL_KOBOLD, FIXL_FLAYER, FIXL_DROW, FIXL_GUILD, FIXL_INNKEEP, FIXL_GUARD, FIXL_N_TYPES };
// The model the stone and the creatures use in tests (add it with
// objlayer_model before reading the tables).
constexpr const char *FIXL_MODEL = "stone.pof";
// Scenery type 0 ("Stone", a model); weapon rows 0..89, armour rows
// 0..39, misc rows 0..126, spell rows 0..57; the creatures drawn with
// creature_model, the stone with scenery_model.
std::string fix_levels_tables(const std::string &creature_model = FIXL_MODEL,
                              const std::string &scenery_model = FIXL_MODEL);

// Script level 0, the inn: innkeepers with the scripts 1 to 8 at objects 1,
// 2, 16, 17, 27, 28, 30, 32 (hostile, aware, attacking), and a guild
// member without a script at object 3.
lw_level lw_fix_inn(void);
// Script level 2: object 6 an armour item (id 0), object 19 the kobold
// (a misc item when kobold is false), object 69 a weapon item of id 55.
lw_level lw_fix_kobold(bool kobold);
// Script level 9: the lava stones 26 and 27 (scenery; 27 drawn as a sprite
// when both_models is false) and object 53 a weapon item of id 13.
lw_level lw_fix_lava(bool both_models);
// Script level 21: the cube holds the Flame Tongue's place
// (-172.5, -60, 435); object 42 scenery, 43 a guard (peaceful).
lw_level lw_fix_flame_tongue(void);
// Script level 22: object 128 the mind flayer with nothing in it, 129 a
// misc item of id 126 beside it (in another segment when apart is true).
lw_level lw_fix_illithid(bool apart);
// Script level 27: the cube holds the Dagger of Venom's place
// (-90, 0, 347.5); object 13 scenery, 83 the drow, 84 a guard.
lw_level lw_fix_drow(void);

// The levels above in the fixture data set, each a plain level file with
// its tables (scrambled, on the fixture's town archive and its models): the
// level's name and its script level. The kobold, lava and illithid levels
// are their first variants. The fixture mission has the lava, Flame Tongue,
// illithid and drow levels in the places of their script levels (10, 22,
// 23, 28); the inn's and the kobold's places hold the town and DOORS.
struct fix_level_file {
    const char *name;
    int script_level;
};
constexpr fix_level_file Fix_level_files[] = {{"FIXINN", 0},    {"FIXKOB", 2},   {"FIXLAVA", 9},
                                              {"FIXFLAME", 21}, {"FIXILLI", 22}, {"FIXDROW", 27}};
void write_fix_levels(const std::string &data_dir);
