#pragma once
// Special segments: fuel and repair stations, the reactor's segment and the
// robot makers. Each step the stations refill, rest places get their fire
// and warp segments their markers, robot makers (only with the role-playing
// objects off) make robots, and after the reactor's destruction the
// countdown shakes the player and finally kills him.
#include <cstdint>

#include "engine/base/vecmat.h"

struct segment;
struct object;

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
extern int Fuelcen_seconds_left;
extern fix Fuelcen_max_amount;
extern fix Fuelcen_refill_speed;
extern fix Fuelcen_give_amount;
extern fix EnergyToCreateOneRobot;
extern int Num_extry_robots;
extern segment *PlayerSegment; // where the player took fuel in this step
extern int FrameCount_last_msg;

// No stations, no robot makers, no special segments.
void fuelcen_reset(void);
// Makes the segment special: a station for 1 to 3, a robot maker for 4.
void fuelcen_activate(segment *segp, int station_type);
// The same for a segment whose special type is set already.
void fuelcen_create(segment *segp);
void matcen_create(segment *segp);
// At level start: every robot maker may run three times; each maker and
// its station must name each other.
void init_all_matcens(void);
void disable_matcens(void);
void reset_all_robot_centers(void);
// A trigger starts the robot maker of the segment.
void trigger_matcen(int segnum);
// Once a step: markers, rest fires, refills, robot makers, the countdown.
void fuelcen_update_all(void);
// The fuel the player gets in the segment this step (at most wanted).
fix fuelcen_give_fuel(segment *segp, fix MaxAmountCanTake);
// The rest place's fire in the segment, -1 none.
int fuelcen_rest_fire(int segnum);
object *create_morph_robot(segment *segp, fix_vector *object_pos, int object_id);
void robotmaker_proc(station *robotcen);
// One step of the countdown after the reactor's destruction.
void fuelcen_countdown_frame(station *s);
void controlcen_proc(station *s);
