// The level's wall and special-segment records and the doorway
// classification of a side.
#include "engine/world/walls.h"

#include "engine/base/error.h"
#include "engine/base/mono.h"
#include "engine/base/translate.h"
#include "engine/data/piggy.h"
#include "engine/data/tblengine.h"
#include "engine/world/gamestate.h"
#include "engine/world/gameseg.h"
#include "engine/world/segment.h"

// Keeps the wall and station tables and answers from them whether a segment side can be flown
// through, drawn or seen past. WALL_IS_DOORWAY settles sides without a neighbour or wall from the
// segment alone and passes the rest to wall_is_doorway, which reads the wall's type, flags and
// state and, for some walls, the side's bitmaps. Stations are appended behind a running count:
// fuelcen_reset empties the list, then fuelcen_activate adds a record and links it with its
// segment.
static const char *const WALL_SRC = "engine/main/wall";
static const char *const FUELCEN_SRC = "engine/main/fuelcen";

wall Walls[MAX_WALLS];
int Num_walls;
active_door ActiveDoors[MAX_DOORS];
int Num_open_doors;
trigger Triggers[MAX_TRIGGERS];
int Num_triggers;
control_center_triggers ControlCenterTriggers;

station Station[MAX_NUM_FUELCENS];
int Num_fuelcenters;
robot_center RobotCenters[MAX_ROBOT_CENTERS];
int Num_robot_centers;
int Fuelcen_control_center_destroyed;
fix Fuelcen_max_amount = i2f(100);

void reset_walls(void)
{
    if (Num_walls < 0) {
        _mprintf(0, "Illegal Num_walls\n");
        return;
    }
    // Starts at Num_walls, so walls in use keep their records and only the unused tail is blanked;
    // with a count of 0 the whole table is cleared.
    for (int i = Num_walls; i < MAX_WALLS; i++) {
        Walls[i].type = WALL_NORMAL;
        Walls[i].flags = 0;
        Walls[i].wall_hp = 0;
        Walls[i].trigger = -1;
        Walls[i].clip_num = -1;
    }
}

// The flags of the bitmap of game texture t, or 0 outside the tables.
static uint8_t texture_bitmap_flags(int t)
{
    if (t < 0 || t >= MAX_TEXTURES)
        return 0;
    int bm = Textures[t];
    // The texture number leads to a bitmap number, so each index needs its own range check before
    // its table is read.
    if (bm < 0 || bm >= MAX_BITMAP_FILES)
        return 0;
    return GameBitmaps[bm].bm_flags;
}

// 1 when the side's overlay (or, without one, its base) bitmap lets the view through.
static int check_transparency(segment *seg, int side)
{
    const struct side *s = &seg->sides[side];
    // Only the low 14 bits number the overlay texture: 0x4005 gives texture 5, while 0x4000 gives
    // 0 and counts as no overlay.
    if ((s->tmap_num2 & 0x3FFF) == 0)
        return (texture_bitmap_flags(s->tmap_num) & BM_FLAG_TRANSPARENT) ? 1 : 0;
    return (texture_bitmap_flags(s->tmap_num2 & 0x3FFF) & BM_FLAG_SUPER_TRANSPARENT) ? 1 : 0;
}

int wall_is_doorway(segment *seg, int side)
{
    ASSERT(seg - Segments >= 0 && seg - Segments <= Highest_segment_index,
           "seg-Segments>=0 && seg-Segments<=Highest_segment_index", WALL_SRC);
    ASSERT(side >= 0 && side < 6, "side>=0 && side<6", WALL_SRC);
    int wn = seg->sides[side].wall_num;
    // A side without a valid wall record counts as an open passage, and Walls is never indexed out
    // of range.
    if (wn < 0 || wn >= MAX_WALLS)
        return WID_FLY_FLAG | WID_RENDPAST_FLAG;
    const wall *w = &Walls[wn];
    if (w->type == WALL_OPEN)
        return WID_FLY_FLAG | WID_RENDPAST_FLAG;
    if (w->type == WALL_ILLUSION) {
        if (w->flags & WALL_ILLUSION_OFF)
            return WID_FLY_FLAG | WID_RENDPAST_FLAG;
        return WID_FLY_FLAG | WID_RENDER_FLAG | (check_transparency(seg, side) ? WID_RENDPAST_FLAG : 0);
    }
    // The blasted flag counts only on a blastable wall, whereas the opened flag below frees a wall
    // of any type that gets this far.
    if (w->type == WALL_BLASTABLE && (w->flags & WALL_BLASTED))
        return WID_FLY_FLAG | WID_RENDER_FLAG | WID_RENDPAST_FLAG;
    if (w->flags & WALL_DOOR_OPENED)
        return WID_FLY_FLAG | WID_RENDER_FLAG | WID_RENDPAST_FLAG;
    // A door still opening can be seen past but not flown through; passage comes with the opened
    // flag, tested just above.
    if (w->type == WALL_DOOR && w->state == WALL_DOOR_OPENING)
        return WID_RENDER_FLAG | WID_RENDPAST_FLAG;
    return WID_RENDER_FLAG | (check_transparency(seg, side) ? WID_RENDPAST_FLAG : 0);
}

int WALL_IS_DOORWAY(segment *seg, int side)
{
    // The child is tested first because its special values mean there is no neighbouring segment,
    // whatever wall number the side holds.
    int child = seg->children[side];
    if (child == SEG_NONE)
        return WID_WALL;
    if (child == SEG_OUTSIDE)
        return WID_EXTERNAL;
    if (seg->sides[side].wall_num == -1)
        return WID_NO_WALL;
    return wall_is_doorway(seg, side);
}

int wall_anim_valid(int clip_num)
{
    // The range test must stay in front, since the later terms index WallAnims with clip_num.
    return clip_num >= 0 && clip_num < MAX_WALL_ANIMS && WallAnims[clip_num].num_frames > 0 &&
           WallAnims[clip_num].num_frames <= MAX_CLIP_FRAMES;
}

// ---- special segments ----

void fuelcen_reset(void)
{
    // Station and RobotCenters keep their old contents; zero counts make the next activations
    // overwrite them from the start.
    Num_fuelcenters = 0;
    for (int i = 0; i < MAX_SEGMENTS; i++)
        Segments[i].special = SEGMENT_IS_NOTHING;
    Fuelcen_control_center_destroyed = 0;
    Num_robot_centers = 0;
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
    // The segment stores the station's index and the station its segment's number, so either can
    // be found from the other.
    segp->value = (int16_t)n;
    Num_fuelcenters++;
    return n;
}

static void matcen_create(segment *segp)
{
    ASSERT(segp->special == SEGMENT_IS_ROBOTMAKER, "station_type == SEGMENT_IS_ROBOTMAKER", FUELCEN_SRC);
    // The station's count assertions come first; the maker table's guards RobotCenters.
    int n = fuelcen_new_station(segp, SEGMENT_IS_ROBOTMAKER, i2f(Difficulty_level + 3));
    ASSERT(Num_robot_centers < MAX_ROBOT_CENTERS, "Num_robot_centers < MAX_ROBOT_CENTERS", FUELCEN_SRC);
    robot_center *rc = &RobotCenters[Num_robot_centers];
    segp->matcen_num = (int8_t)Num_robot_centers;
    rc->maker_strength = i2f(500);
    rc->interval = i2f(5);
    rc->segnum = (int16_t)(segp - Segments);
    rc->fuelcen_num = (int16_t)n;
    Num_robot_centers++;
}

// The same for a segment whose special type is set already.
static void fuelcen_create(segment *segp)
{
    int station_type = segp->special;
    if (station_type == SEGMENT_IS_NOTHING)
        return;
    // Robot makers branch off here because they need a second record and a stock of their own;
    // other types start with Fuelcen_max_amount.
    if (station_type == SEGMENT_IS_ROBOTMAKER) {
        matcen_create(segp);
        return;
    }
    if (station_type < 1 || station_type > 4)
        Error(zol_tr_fmt("Invalid station type %d in fuelcen\n"), station_type);
    fuelcen_new_station(segp, station_type, Fuelcen_max_amount);
}

void fuelcen_activate(segment *segp, int station_type)
{
    // The type must be stored first, as fuelcen_create reads it back from the segment. Each call
    // with a real type appends a new station and points the segment at it.
    segp->special = (uint8_t)station_type;
    fuelcen_create(segp);
}
