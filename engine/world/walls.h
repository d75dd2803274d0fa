#pragma once
// The level's walls and special segments as records: the walls on segment
// sides with their doors, triggers and the reactor's links as the level
// file gives them, and the doorway classification of a side that movement,
// the vector cast and drawing ask; the stations and robot makers of the
// special segments. Doors opening, the triggers' actions, the stations'
// steps and the reactor are gameplay's (engine/gameplay/wall.h, switch.h,
// fuelcen.h, cntrlcen.h).
#include <cstdint>

#include "engine/base/vecmat.h"

struct segment;

constexpr int MAX_WALLS = 300;
constexpr int MAX_DOORS = 200;
constexpr int MAX_TRIGGERS = 100;
constexpr int MAX_WALLS_PER_LINK = 10;

// Wall types.
constexpr uint8_t WALL_NORMAL = 0;
constexpr uint8_t WALL_BLASTABLE = 1;
constexpr uint8_t WALL_DOOR = 2;
constexpr uint8_t WALL_ILLUSION = 3;
constexpr uint8_t WALL_OPEN = 4;
constexpr uint8_t WALL_CLOSED = 5;

// Wall flags.
constexpr uint8_t WALL_BLASTED = 1;
constexpr uint8_t WALL_DOOR_OPENED = 2;
constexpr uint8_t WALL_DOOR_LOCKED = 8;
constexpr uint8_t WALL_DOOR_AUTO = 0x10;
constexpr uint8_t WALL_ILLUSION_OFF = 0x20;
constexpr uint8_t WALL_DOOR_NOTICE = 0x40;

// Keys a wall needs (the player flag of the same value); others need none.
constexpr uint8_t KEY_NONE = 1;
constexpr uint8_t KEY_BLUE = 2;
constexpr uint8_t KEY_RED = 4;
constexpr uint8_t KEY_GOLD = 8;

// Door states.
constexpr uint8_t WALL_DOOR_CLOSED = 0;
constexpr uint8_t WALL_DOOR_OPENING = 1;
constexpr uint8_t WALL_DOOR_WAITING = 2;
constexpr uint8_t WALL_DOOR_CLOSING = 3;

// Bits of wall_is_doorway.
constexpr int WID_FLY_FLAG = 1;
constexpr int WID_RENDER_FLAG = 2;
constexpr int WID_RENDPAST_FLAG = 4;
constexpr int WID_EXTERNAL_FLAG = 8;
// What a side is, by those bits: solid, a wall the view passes through, no
// wall, the outside.
constexpr int WID_WALL = WID_RENDER_FLAG;
constexpr int WID_TRANSPARENT_WALL = WID_RENDER_FLAG | WID_RENDPAST_FLAG;
constexpr int WID_NO_WALL = WID_FLY_FLAG | WID_RENDPAST_FLAG;
constexpr int WID_EXTERNAL = WID_EXTERNAL_FLAG;

struct wall {
    int32_t segnum, sidenum;
    fix wall_hp;
    int32_t linked_wall; // -1 none
    uint8_t type;
    uint8_t flags;
    uint8_t state;
    int8_t trigger;  // -1 none
    int8_t clip_num; // WallAnims entry, -1 none
    uint8_t keys;
    int16_t pad;
};
static_assert(sizeof(wall) == 24, "a wall is stored as in the level file");

struct active_door {
    int32_t part_count;
    int16_t front_walls[2];
    int16_t back_walls[2];
    fix time;
};
static_assert(sizeof(active_door) == 16, "an open door is stored as in the level file");

struct trigger {
    uint8_t type;
    int16_t flags;
    fix value;
    fix time;
    uint8_t link_index;
    int16_t link_count;
    int16_t seg[MAX_WALLS_PER_LINK];
    int16_t side[MAX_WALLS_PER_LINK];
};
// The 54 bytes of the level file with each field on its natural alignment.
static_assert(sizeof(trigger) == 56, "a trigger is the file's record with two pad bytes");

struct control_center_triggers {
    int16_t num_links;
    int16_t seg[MAX_WALLS_PER_LINK];
    int16_t side[MAX_WALLS_PER_LINK];
};
static_assert(sizeof(control_center_triggers) == 42, "the reactor's trigger is stored as in the level file");

extern wall Walls[MAX_WALLS];
extern int Num_walls;
extern active_door ActiveDoors[MAX_DOORS];
extern int Num_open_doors;
extern trigger Triggers[MAX_TRIGGERS];
extern int Num_triggers;
extern control_center_triggers ControlCenterTriggers;

// Clears the wall slots beyond the level's walls.
void reset_walls(void);
// Flag bits of a side that has a wall (WID_*).
int wall_is_doorway(segment *seg, int side);
// The bits of any side: WID_WALL without a neighbour, WID_EXTERNAL to the
// outside, WID_NO_WALL without a wall, else wall_is_doorway.
int WALL_IS_DOORWAY(segment *seg, int side);

// 1 when the wall animation exists and has frames to show.
int wall_anim_valid(int clip_num);

// ---- Special segments ----
constexpr int MAX_NUM_FUELCENS = 50;
constexpr int MAX_ROBOT_CENTERS = 20;

constexpr uint8_t SEGMENT_IS_NOTHING = 0;
constexpr uint8_t SEGMENT_IS_FUELCEN = 1;
constexpr uint8_t SEGMENT_IS_REPAIRCEN = 2;
constexpr uint8_t SEGMENT_IS_CONTROLCEN = 3;
constexpr uint8_t SEGMENT_IS_ROBOTMAKER = 4;
// The step also treats this type as a repair centre (a rest place).
constexpr int SEGMENT_IS_REST_PLACE = 6;

struct station {
    int32_t Type;
    int32_t segnum;
    uint8_t Stage;
    uint8_t Switched_on;
    uint8_t Uses_left;
    fix Stock;
    fix Stock_limit;
    fix Clock;
    fix Shutoff_time;
    fix_vector Centre_pos;
};

struct robot_center {
    int32_t robot_types_mask;
    fix maker_strength;
    fix interval;
    int16_t segnum;
    int16_t fuelcen_num;
};
static_assert(sizeof(robot_center) == 16, "a robot maker is stored as in the level file");

extern station Station[MAX_NUM_FUELCENS];
extern int Num_fuelcenters;
extern robot_center RobotCenters[MAX_ROBOT_CENTERS];
extern int Num_robot_centers;
extern int Fuelcen_control_center_destroyed; // 1 while the countdown runs
// The stock of a new fuel station.
extern fix Fuelcen_max_amount;

// No stations, no robot makers, no special segments.
void fuelcen_reset(void);
// Makes the segment special: a station for 1 to 3, a robot maker for 4.
void fuelcen_activate(segment *segp, int station_type);
