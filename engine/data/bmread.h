#pragma once
// The game's data tables: table files ("%s.BIN", scrambled text after a
// 13-byte archive name), their reader with the engine and role-playing
// sections, the line store that keeps every role-playing line for the
// whole level, the key lookups that the role-playing modules read, and the
// load of a level's tables.
#include <cstdint>

#include "engine/data/tabletypes.h"
#include "engine/data/tblfix.h"

constexpr int MAX_TBL_RECORDS = 1024;
constexpr int MAX_TOKENS = 1200;
constexpr int BM_LINE_BUFFER = 32768;

// One stored line of a role-playing section.
struct tbl_record {
    char word[12];  // section keyword ("$WEAPON")
    int32_t line;   // line number in its text (1-based)
    int32_t row;    // row it defines; for a numbered $SPELL line the spell id
    char *text;     // rest of the line (tracked block); change it only with bm_tbl_set_text
    void *index;    // lookup index of the text, built on first use
};

struct tbl_token {
    char *name;
    char *value; // null for a bare word
};

extern tbl_record Tbl_records[MAX_TBL_RECORDS];
extern int N_tbl_records;
extern tbl_token Tokens[MAX_TOKENS];
extern int N_tokens;
extern int linenum;
extern int In_player_text;
extern int Bm_tbl_warnings;
extern uint8_t bm_flag;

// Engine tables.
extern tmap_info TmapInfo[MAX_TEXTURES];
extern uint16_t Textures[MAX_TEXTURES];
extern int NumTextures;
extern int16_t texture_count;
extern vclip Vclip[MAX_VCLIPS];
extern int Num_vclips;
extern eclip Effects[MAX_EFFECTS];
extern int Num_effects;
extern wclip WallAnims[MAX_WALL_ANIMS];
extern int Num_wall_anims;
extern uint16_t Sounds[MAX_SOUNDS];
extern uint16_t AltSounds[MAX_SOUNDS];
extern int16_t ObjBitmaps[MAX_OBJ_BITMAPS];
extern int16_t ObjBitmapPtrs[MAX_OBJ_BITMAPS];
extern int N_ObjBitmaps, N_ObjBitmapPtrs;
extern int Dead_modelnums[256], Dying_modelnums[256];

// Role-playing tables.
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
extern int32_t ObjStrength[MAX_OBJTYPE];
extern int Num_total_object_types;

extern const char *const Monster_flag_names[17];

// Names of the tables now loaded; "" when none.
extern char Bm_level_name[16], Bm_player_name[16], Bm_egg_name[16];
extern int Bm_level_first_model;
extern char *Player_tbl_text;
extern char Zol_player_archive[4];
extern int Installed;
extern int Zol_fix_model_slots;

// The unscrambling transform of the table text: a plain byte is the stored
// byte rotated left by `rot` bits, then exclusive-or'ed with `xor_key`.
struct bm_scramble {
    int rot;
    uint8_t xor_key;
};
uint8_t bm_unscramble_byte(uint8_t c, bm_scramble key);
// Finds the transform under which the stored text reads as a table: no
// control bytes, and the most lines beginning with '$' or ';'. Returns 0
// when no transform gives such a text.
int bm_detect_scramble(const uint8_t *data, int32_t len, bm_scramble *key);
// The transform in use (found, or fixed by "-tablekey <rot>,<xor>").
extern bm_scramble Bm_scramble_key;
extern int Bm_scramble_known;

// Table files and the reader.
char *bm_load_table_file(const char *name, char archive_name[14]);
void bm_read_text(const char *text);
void bm_parse_line(char *line);
int bm_store_line(const char *keyword, int row);
void bm_report(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Lookups on a stored line.
int bm_tbl_get(int record, const char *key, char *dst, int size);
int bm_tbl_flag_pos(int record, const char *word);
int bm_tbl_has_flag(int record, const char *word);
// The same lookups by scanning the text (no index); the same results.
int bm_tbl_get_scan(int record, const char *key, char *dst, int size);
int bm_tbl_flag_pos_scan(int record, const char *word);
// Replaces a record's text by a tracked copy of text (the old one freed).
void bm_tbl_set_text(int record, const char *text);
void bm_close(void);

// Bitmaps of the sections.
int bm_load_sub(const char *name);
void ab_load(const char *name, uint16_t *frames, int *count);
// Appends an object bitmap; the GameBitmaps index of a named bitmap, or -1.
int load_polymodel_bitmap(const char *word);

// Role-playing machinery.
int bm_load_line_models(int *results, robot_info *robot);
void bm_fix_model_slots(const int *results);
int bm_get_fix_list(int word, fix *out, int n);
int bm_get_short_list(int word, int16_t *out);
void bm_read_bare_word(const char *word);
int bm_is_number(const char *s);

// A level's tables.
int bm_init(void);
int zol_load_tables(void);
int bm_load_level_tables(const char *level, const char *character);
// Loads the tables of the level whose file is named; ends the program
// through Error naming the table when they cannot be loaded.
int zol_load_level_data(const char *level_file);
// Empties the line store and every table (step 7 of a load; tests).
void bm_reset_tables(void);
// Forgets the names of the loaded tables, so the next load reads again (tests).
void bm_forget_loaded(void);

// The operations through which the corrections and the gear tables reach
// the item tables.
extern const tblfix_io Tblfix_io;
