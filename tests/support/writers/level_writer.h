#pragma once
// Writer of level files (LVLP header, mine block, game block) for tests,
// the level report that the level-check mode must print for a level
// written by it, computed from the written bytes, and a mine builder:
// cubes joined side to side, bent and concave sides, doors, gratings and
// objects of chosen types, loaded into the engine in memory or written as
// the same level file.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/vecmat.h"

struct lw_side {
    uint8_t type = 1;
    uint8_t pad = 0;
    int16_t wall_num = -1;
    int16_t tmap = 0;
    uint16_t tmap2 = 0;
    int32_t uvl[4][3] = {};
    fix_vector normals[2] = {};
};

struct lw_segment {
    int16_t segnum = 0;
    int16_t group = 0;
    lw_side sides[6];
    int16_t children[6] = {-1, -1, -1, -1, -1, -1};
    int16_t verts[8] = {};
    int32_t static_light = 0;
    uint8_t extra[14] = {}; // 8 bytes, an i32 and an i16 as they stand in the record
    int16_t objects = -1;
    int16_t value = 0;
    uint8_t special = 0;
    uint8_t matcen_num = 0;
};

struct lw_object {
    uint8_t type = 0, id = 0, control = 0, movement = 0, render = 0, flags = 0;
    int16_t segnum = 0;
    int16_t rp_word = 0;
    fix_vector pos = {};
    fix_matrix orient = {{65536, 0, 0}, {0, 65536, 0}, {0, 0, 65536}};
    int32_t size = 0, shields = 0;
    fix_vector last_pos = {};
    uint8_t contains_type = 0, contains_id = 0, contains_count = 0;
    int16_t stoneskin = 0, rp_word2 = 0;
    int32_t rp_value = 0;
    int32_t rp_values[28] = {};
    uint32_t zol_flags = 0; // written in version 41 only
    // The variable parts as raw bytes of the record (their lengths follow the types).
    std::vector<uint8_t> movement_data, control_data, render_data;
};

struct lw_wall {
    int32_t segnum = 0, sidenum = 0;
    int32_t hps = 0;
    int32_t linked_wall = -1;
    uint8_t type = 0, flags = 0, state = 0;
    int8_t trigger = -1, clip_num = -1;
    uint8_t keys = 0;
    int16_t pad = 0;
};

struct lw_door {
    int32_t n_parts = 1;
    int16_t front[2] = {0, 0}, back[2] = {0, 0};
    int32_t time = 0;
};

struct lw_trigger {
    uint8_t type = 0;
    int16_t flags = 0;
    int32_t value = 0, time = 0;
    uint8_t link_num = 0;
    int16_t num_links = 0;
    int16_t seg[10] = {}, side[10] = {};
};

struct lw_control {
    int16_t num_links = 0;
    int16_t seg[10] = {}, side[10] = {};
};

struct lw_matcen {
    int32_t robot_flags = 0;
    int32_t hit_points = 0, interval = 0;
    int16_t segnum = 0, fuelcen_num = 0;
};

struct lw_level {
    int mine_version = 18;
    int game_version = 41;
    std::vector<fix_vector> vertices;
    std::vector<lw_segment> segments;
    std::vector<std::string> textures;
    std::string level_name;
    std::vector<std::string> pof_names;
    std::vector<lw_object> objects;
    std::vector<lw_wall> walls;
    std::vector<lw_door> doors;
    std::vector<lw_trigger> triggers;
    std::vector<lw_control> control;
    std::vector<lw_matcen> matcens;
};

// Where the parts of a written level lie, for tests that damage them.
struct lw_layout {
    size_t mine_info = 0, game_info = 0;
    size_t vertices = 0, segments = 0, textures = 0;
    size_t name = 0, pof_names = 0;
    std::vector<size_t> objects; // offset of each object record
    size_t objects_end = 0;
    size_t walls = 0, doors = 0, triggers = 0, control = 0, matcens = 0;
    size_t size = 0;
};

// Offsets of fields in the two file-info records.
constexpr size_t LW_MINE_SEGMENT_COUNT = 28, LW_MINE_VERTEX_OFFSET = 60, LW_MINE_VERTEX_COUNT = 64;
constexpr size_t LW_MINE_SEGMENT_OFFSET = 24, LW_MINE_TEXTURE_COUNT = 76;
constexpr size_t LW_GAME_OBJECT_OFFSET = 35, LW_GAME_OBJECT_COUNT = 39, LW_GAME_WALL_OFFSET = 47;
constexpr size_t LW_GAME_WALL_COUNT = 51, LW_GAME_DOOR_OFFSET = 59, LW_GAME_DOOR_COUNT = 63;
constexpr size_t LW_GAME_TRIGGER_OFFSET = 71, LW_GAME_TRIGGER_COUNT = 75, LW_GAME_MATCEN_OFFSET = 107;
constexpr size_t LW_GAME_MATCEN_COUNT = 111;

// The bytes of the level file.
std::vector<uint8_t> lw_build(const lw_level &level, lw_layout *layout = nullptr);

// A row of n cubes of 20 units along z, joined side 4 to side 5, with the
// given textures and a wall-less outside.
lw_level lw_cube_row(int n);
// The shared test level: five cubes with a door between the first two
// (two walls, linked, with a trigger on one that opens the other), an
// illusion wall, a robot maker, the player, a creature with a model and
// AI, a spinning item, a light and an armour item.
lw_level lw_test_level(void);

// The mine builder.

// A block of nx x ny x nz cubes of 20 units, every neighbour joined; its
// x and y centred on 0, z from 0. Segment (a, b, c) is a + nx (b + ny c).
lw_level lw_cube_block(int nx, int ny, int nz);

// A cube of the given half size around centre, its corners in the order of
// the cube row (slots 0..3 at the low z, 4..7 at the high z); its segment.
int lw_add_cube(lw_level &L, fix_vector centre, fix half_size);
// A cube joined to side `side` of segment seg: its copy moved across seg,
// sharing that side's four corners; its segment.
int lw_join_cube(lw_level &L, int seg, int side);
// Moves a vertex: bent or concave sides.
void lw_move_vertex(lw_level &L, int vertex, fix_vector delta);
// The vertex number at corner `corner` (0..3) of a side.
int lw_side_vertex(const lw_level &L, int seg, int side, int corner);
// A segment of eight corners in the cube's order (0..3 at its front, 4..7 at
// its back, each at (+x, +y), (+x, -y), (-x, -y), (-x, +y)); a corner at the
// place of an existing vertex shares it. Its segment.
int lw_add_hex(lw_level &L, const fix_vector corners[8]);
// An upright box between the corners lo and hi; its segment.
int lw_add_box(lw_level &L, fix_vector lo, fix_vector hi);
// Joins every two sides of different segments that have the same corners.
void lw_join_shared_sides(lw_level &L);
// The player's object standing at pos in seg, facing +z; its index.
int lw_add_player(lw_level &L, int seg, fix_vector pos);
// Walls on both faces of a joined side (not linked: a linked wall is a
// second door that opens with the first); the first wall's number, the
// other face's wall follows it.
int lw_add_wall_pair(lw_level &L, int seg, int side, uint8_t type, uint8_t flags, uint8_t state);
// Both faces of a wall pair get these values: hit points, clip, keys and
// the overlay texture (a level texture number; 0 leaves the overlays).
void lw_set_wall_pair(lw_level &L, int first_wall, int clip, uint8_t keys, fix hps, int overlay);
// An engine trigger on a side: the side gets an open wall pair when it has
// no wall; the trigger acts on the listed (segment, side) links. Its number.
int lw_add_trigger(lw_level &L, int seg, int side, int16_t flags, fix value,
                   const std::vector<std::pair<int, int>> &links);
// A closed door (type door, state closed) on a joined side.
int lw_add_door(lw_level &L, int seg, int side);
// A grating: closed walls on both faces of a joined side with the overlay
// texture `texture` (a level texture number) on both.
int lw_add_grating(lw_level &L, int seg, int side, int texture);
// An object of the type at pos in seg, with the movement, control and
// render data its types need; its index.
int lw_add_object(lw_level &L, uint8_t type, uint8_t id, int seg, fix_vector pos, fix size, uint8_t control,
                  uint8_t movement, uint8_t render);
// Gives every side the type and normals the engine computes from its
// corners, so that the file holds what a load computes.
void lw_compute_sides(lw_level &L);
// Loads the level into the engine's arrays through the level reader, in
// memory; 0 on success.
int lw_load(const lw_level &L);

// The report of the level-check mode for the level written as `bytes`
// (with its layout), given as `name`, without the lines of the mode itself.
std::string lw_predict_report(const lw_level &level, const std::vector<uint8_t> &bytes, const lw_layout &layout,
                              const std::string &name);

// The fixture level: the test level with only objects that lie where the
// file says, a bent shared side between segments 3 and 4, the closed door
// between 0 and 1, a transparent grating between 2 and 3, a glass window
// between 3 and 4, and items, scenery and clutter; lit corners, walls of
// stone, brick and effect colours, floors, a turned sign overlay and the
// animated lava wall at the far end (the textures of GSINN.BIN); in its
// last segment the role-playing objects of the town's tables.
lw_level lw_fixture_level(void);
// Writes the fixture level into the data folder as the mission's first
// three levels: "GSINN" packed, "CELLAR" (lw_cellar_level) and "VAULT" plain; the town's
// brain file GSINN.BRN; and the levels "DOORS" and "ROBOTS" (below) packed.
void write_fixture_level(const std::string &data_dir);

// The fixture level DOORS: a corridor of four cubes along z (segments 0 to
// 3); the player in segment 0 facing +z; on side 4 of segment 1 an open
// wall whose trigger opens the automatic door on side 4 of segment 2; off
// the corridor a gold-locked door (segment 0 to 4), an exploding blastable
// wall (3 to 5, the reactor's segment behind it), an illusion (3 to 6, a
// rest station), a shield-damage trigger (1 to 7, a fuel station), a room
// (2 to 8) with a robot maker, an energy and a vulcan powerup and a
// hostage. The reactor's destruction opens the locked door. Its tables are
// DOORS.BIN.
lw_level lw_doors_level(void);
struct lw_doors_layout {
    int trigger_seg = 1, trigger_side = 4;
    int door_seg = 2, door_side = 4;
    int locked_seg = 0, locked_side = 0, locked_room = 4;
    int blast_seg = 3, blast_side = 0, reactor_room = 5;
    int illusion_seg = 3, illusion_side = 2, rest_room = 6;
    int damage_seg = 1, damage_side = 2, fuel_room = 7;
    int maker_seg = 2, maker_side = 0, maker_room = 8, maker_station = 3;
    uint8_t energy_id = 1, vulcan_id = 13; // powerup ids
};
constexpr lw_doors_layout LW_DOORS = {};
// The unpacked bytes of the fixture level.
std::vector<uint8_t> fixture_level_bytes(void);
// The fixture level CELLAR: the fixture level with a kobold caster (type 5,
// "kob_spel" in the cellar's tables) as its last object, object 19, in
// segment 0 behind the player.
constexpr int LW_CELLAR_CASTER = 19;

// The fixture level ROBOTS: a row of eight cubes along z with a room off
// each side of the last; the player in segment 0 facing +z; two station
// robots facing him, each with its own segment as station: a clawing
// kobold (robot type 0) in segment 3 and a goblin archer (type 4, firing
// weapon 3) in segment 6; a boss (type 5, the "Gate Keeper" row of
// ROBOTS.BIN) in segment 7, whose teleport and gate lists the rooms join.
// Its tables are ROBOTS.BIN.
lw_level lw_robots_level(void);
struct lw_robots_layout {
    int claw_seg = 3, archer_seg = 6, boss_seg = 7;
    uint8_t claw_type = 0, archer_type = 4, boss_type = 5;
    int segments = 12;
};
constexpr lw_robots_layout LW_ROBOTS = {};
