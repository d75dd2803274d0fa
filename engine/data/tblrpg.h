#pragma once
// The role-playing sections of the tables ($PLAYER, $WEAPON, $OBJECT,
// $ARMOR, $SPELL, $MONSTER, $MONSTER_AI, $DRESSING): the tables they fill
// and the models and bitmaps their lines name. Each row keeps its stored
// line (the line store), through which the role-playing modules read the
// rest of its keys.
#include <cstdint>

#include "engine/base/fix.h"
#include "engine/data/tabletypes.h"

extern robot_info Robot_info[MAX_ROBOT_TYPES];
extern monster_info Monster_info[MAX_ROBOT_TYPES];
extern char Robot_names[MAX_ROBOT_TYPES][40];
extern int N_robot_types, Num_robot_ais;
extern weapon_info Weapon_info[MAX_WEAPON_TYPES];
extern item_row Weapon_item_info[MAX_WEAPON_TYPES];
extern int N_weapon_types, N_powerup_types;
extern item_row Misc_info[MAX_MISC_TYPES];
extern int N_misc_types;
extern item_row Armor_info[MAX_ARMOR_TYPES];
extern int N_armor_types;
extern item_row Spell_info[MAX_SPELL_TYPES];
extern int N_spell_types;
extern scenery_row Dressing_info[MAX_DRESSING_TYPES];
extern int N_dressing_types;
extern player_type Player_type_info[MAX_PLAYER_TYPES];
extern int N_player_types;
extern player_ship Player_ship;
extern uint8_t ObjType[MAX_OBJTYPE], ObjId[MAX_OBJTYPE];
extern int Num_total_object_types;
extern int Zol_fix_model_slots;

// A '$' word of a role-playing section: reads its line; 0 when it names
// none.
int bm_rpg_section(const char *word);

// The drow priestesses' casting model (Zol_caster_ai), after both texts.
void bm_caster_models(void);
// Empties the role-playing tables.
void bm_rpg_reset(void);

// ---- Queries of the rows ----
// The integer value of key in a text-table line; def when the row is
// negative, the key is missing or its value empty.
int tbl_int(int text_row, const char *key, int def);
// The value of key in the first player type's line; -1 when none.
int player_type_sound(const char *key);
// The pass-through flag of a creature type (bit 13) and of a scenery
// type; 0 for a type outside its table.
int zol_monster_pass_through(int id);
int zol_dressing_pass_through(int id);
