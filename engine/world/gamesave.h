#pragma once
// The level file: its header, the game block (level name, model names,
// objects, walls, doors, triggers, robot makers), the model translation
// and the level report of the level-check mode.
#include <cstdint>
#include <cstdio>

struct object;

constexpr int MAX_LEVEL_POF_NAMES = 512;
constexpr int LEVEL_NAME_LEN = 35;
constexpr int GAME_FILEINFO_SIGNATURE = 0x6705;
constexpr int GAME_FILEINFO_SIZE = 119;
constexpr int MAX_OBJECT_RECORD = 317;
constexpr int LEVEL_HEADER_SIZE = 20;

struct game_fileinfo_t {
    uint16_t fileinfo_signature;
    uint16_t fileinfo_version;
    int32_t fileinfo_sizeof;
    uint8_t unread[15];
    int32_t level;
    int32_t pof_names_end; // end offset of the model-name list
    int32_t player_offset;
    int32_t object_offset, object_howmany, object_sizeof;
    int32_t walls_offset, walls_howmany, walls_sizeof;
    int32_t doors_offset, doors_howmany, doors_sizeof;
    int32_t triggers_offset, triggers_howmany, triggers_sizeof;
    int32_t links[3];
    int32_t control_offset, control_howmany, control_sizeof;
    int32_t matcen_offset, matcen_howmany, matcen_sizeof;
};

extern game_fileinfo_t game_fileinfo;
extern char Gamesave_current_filename[128];
extern char Current_level_name[LEVEL_NAME_LEN + 1];
extern char Level_pof_names[MAX_LEVEL_POF_NAMES][13];
extern int Num_level_pof_names;
extern int Gamesave_num_org_robots;
extern int Gamesave_num_players;
extern int Level_objects_moved;
extern int Level_objects_centered;

// Loads the level file (".LVL" added to a name without a dot): 0 when both
// blocks were read, 1 when the file is not a level or a block is of another
// version. Damaged data ends the program (a file cut inside its header, a
// block without its signature among it).
int load_level(const char *filename_passed);
// Reads the game block whose file-info record starts at offset; 0 or -1.
int load_game_data_zol(const uint8_t *data, int32_t size, int32_t offset);
// Sets the model objects' model numbers from their level model names; the
// number of distinct names needed and not in the game's model table.
int level_resolve_models(int verbose);
// Once the level's tables are loaded and before anything indexes with
// them: ends the program when a creature's id is not a creature type.
void level_check_robot_ids(void);
// Once the level's tables are loaded, before the level starts: ends the
// program with the damaged-file message when a robot-maker segment has no
// robot maker or a robot maker no robot-maker segment, or when a door has
// no wall clip of the tables to open with.
void level_check_for_play(void);
// The objects the level start can put the player at (players and ghosts).
int level_player_starts(void);
// Once the level's tables are loaded, before the level start sets up its
// objects: ends the program with the damaged-file message when the level
// has no player start or object 0 is not one; takes from every object what
// only the running game sets: the flags exploding, to be deleted, destroyed
// and attached with the attachment links they guard; then fits each object
// as level_fit_object does.
void level_prepare_objects(void);
// Fits an object to what the drawing and the physics accept: a morph
// without its record is drawn as its whole model; a moving object has no
// brakes, does not stick when it bounces and does not use thrust without a
// drag; an object of a kind without wall rules does not move with physics.
// The saved-game restore fits its objects with it too.
void level_fit_object(object *obj);
// Once the level start has given its objects their models: each polygon
// object's sub-model flags keep only the sub-models its model has.
void level_fit_submodel_flags(void);
// The level report of the level-check mode.
void level_print_summary(FILE *file, const char *name);
