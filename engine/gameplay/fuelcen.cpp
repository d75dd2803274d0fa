// Stations and robot makers of the special segments of a level.
#include "engine/gameplay/fuelcen.h"

#include "engine/base/error.h"
#include "engine/base/zoltr.h"
#include "engine/world/gameseg.h"
#include "engine/world/segment.h"

static const char *const FUELCEN_SRC = "engine/main/fuelcen";

station Station[MAX_NUM_FUELCENS];
int Num_fuelcenters;
robot_center RobotCenters[MAX_ROBOT_CENTERS];
int Num_robot_centers;
int Fuelcen_control_center_destroyed;
fix Fuelcen_max_amount = i2f(100);

void fuelcen_reset(void)
{
    Num_fuelcenters = 0;
    for (int i = 0; i < MAX_SEGMENTS; i++)
        Segments[i].special = SEGMENT_IS_NOTHING;
    Fuelcen_control_center_destroyed = 0;
    Num_robot_centers = 0;
}

// The game flow's difficulty level (Difficulty_level) once it exists; the
// lowest until then.
static int fuelcen_difficulty_level(void)
{
    return 0;
}

// A new station record for the segment; its index.
static int fuelcen_new_station(segment *segp, int type, fix stock)
{
    ASSERT(Num_fuelcenters < MAX_NUM_FUELCENS, "Num_fuelcenters < MAX_NUM_FUELCENS", FUELCEN_SRC);
    ASSERT(Num_fuelcenters > -1, "Num_fuelcenters > -1", FUELCEN_SRC);
    int n = Num_fuelcenters;
    station *st = &Station[n];
    st->Type = type;
    st->segnum = (int32_t)(segp - Segments);
    st->Stage = 0;
    st->Switched_on = 0;
    st->Uses_left = 0;
    st->Clock = -1;
    st->Shutoff_time = 0;
    st->Stock = st->Stock_limit = stock;
    compute_segment_center(&st->Centre_pos, segp);
    segp->value = (int16_t)n;
    Num_fuelcenters++;
    return n;
}

void matcen_create(segment *segp)
{
    ASSERT(segp->special == SEGMENT_IS_ROBOTMAKER, "station_type == SEGMENT_IS_ROBOTMAKER", FUELCEN_SRC);
    // The station's count assertions come first; the maker table's guards RobotCenters.
    int n = fuelcen_new_station(segp, SEGMENT_IS_ROBOTMAKER, i2f(fuelcen_difficulty_level() + 3));
    ASSERT(Num_robot_centers < MAX_ROBOT_CENTERS, "Num_robot_centers < MAX_ROBOT_CENTERS", FUELCEN_SRC);
    robot_center *rc = &RobotCenters[Num_robot_centers];
    segp->matcen_num = (int8_t)Num_robot_centers;
    rc->maker_strength = i2f(500);
    rc->interval = i2f(5);
    rc->segnum = (int16_t)(segp - Segments);
    rc->fuelcen_num = (int16_t)n;
    Num_robot_centers++;
}

void fuelcen_activate(segment *segp, int station_type)
{
    segp->special = (uint8_t)station_type;
    if (station_type == SEGMENT_IS_NOTHING)
        return;
    if (station_type == SEGMENT_IS_ROBOTMAKER) {
        matcen_create(segp);
        return;
    }
    if (station_type < 1 || station_type > 4)
        Error(zol_tr_fmt("Invalid station type %d in fuelcen\n"), station_type);
    fuelcen_new_station(segp, station_type, Fuelcen_max_amount);
}
