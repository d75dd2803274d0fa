#pragma once
// Special segments: fuel and repair stations, the reactor's segment and
// the robot makers, as a level load sets them up.
#include <cstdint>

#include "engine/base/vecmat.h"

struct segment;

constexpr int MAX_NUM_FUELCENS = 50;
constexpr int MAX_ROBOT_CENTERS = 20;

constexpr uint8_t SEGMENT_IS_NOTHING = 0;
constexpr uint8_t SEGMENT_IS_FUELCEN = 1;
constexpr uint8_t SEGMENT_IS_REPAIRCEN = 2;
constexpr uint8_t SEGMENT_IS_CONTROLCEN = 3;
constexpr uint8_t SEGMENT_IS_ROBOTMAKER = 4;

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
extern int Fuelcen_control_center_destroyed;
extern fix Fuelcen_max_amount;

// No stations, no robot makers, no special segments.
void fuelcen_reset(void);
// Makes the segment special: a station for 1 to 3, a robot maker for 4.
void fuelcen_activate(segment *segp, int station_type);
void matcen_create(segment *segp);
