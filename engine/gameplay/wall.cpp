// Wall records and the doorway classification of wall sides.
#include "engine/gameplay/wall.h"

#include "engine/base/error.h"
#include "engine/base/mono.h"
#include "engine/data/tblengine.h"
#include "engine/data/piggy.h"
#include "engine/world/segment.h"

static const char *const WALL_SRC = "engine/main/wall";

wall Walls[MAX_WALLS];
int Num_walls;
active_door ActiveDoors[MAX_DOORS];
int Num_open_doors;
trigger Triggers[MAX_TRIGGERS];
int Num_triggers;
control_center_triggers ControlCenterTriggers;

void reset_walls(void)
{
    if (Num_walls < 0) {
        _mprintf(0, "Illegal Num_walls\n");
        return;
    }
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
    if (bm < 0 || bm >= MAX_BITMAP_FILES)
        return 0;
    return GameBitmaps[bm].bm_flags;
}

int check_transparency(segment *seg, int side)
{
    const struct side *s = &seg->sides[side];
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
    if (w->type == WALL_BLASTABLE && (w->flags & WALL_BLASTED))
        return WID_FLY_FLAG | WID_RENDER_FLAG | WID_RENDPAST_FLAG;
    if (w->flags & WALL_DOOR_OPENED)
        return WID_FLY_FLAG | WID_RENDER_FLAG | WID_RENDPAST_FLAG;
    if (w->type == WALL_DOOR && w->state == WALL_DOOR_OPENING)
        return WID_RENDER_FLAG | WID_RENDPAST_FLAG;
    return WID_RENDER_FLAG | (check_transparency(seg, side) ? WID_RENDPAST_FLAG : 0);
}

int WALL_IS_DOORWAY(segment *seg, int side)
{
    int child = seg->children[side];
    if (child == SEG_NONE)
        return WID_WALL;
    if (child == SEG_OUTSIDE)
        return WID_EXTERNAL;
    if (seg->sides[side].wall_num == -1)
        return WID_NO_WALL;
    return wall_is_doorway(seg, side);
}
