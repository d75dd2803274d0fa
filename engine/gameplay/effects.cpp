// Animated wall and object textures.
#include "engine/gameplay/effects.h"

#include <cstring>

#include "engine/base/error.h"
#include "engine/base/datafiles.h"
#include "engine/data/tblengine.h"
#include "engine/world/gamestate.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/world/segment.h"

// Advances each animated effect's frame counter by game time and writes the bitmap of the current
// frame into the shared Textures and ObjBitmaps tables. The effect state lives in the global
// Effects array, so the stop, restart and reset calls work by changing flags and counters that the
// next do_special_effects step reads. A one-shot additionally changes one side of the mine when
// its clip runs out.
static const char *const EFFECTS_SRC = "engine/main/effects";

static uint8_t Effect_logged[MAX_EFFECTS];

void effects_reset_log(void)
{
    std::memset(Effect_logged, 0, sizeof Effect_logged);
}

static int effect_count(void)
{
    // Clamped so that the loops stay inside Effects and Effect_logged even when the loaded count
    // is larger.
    return Num_effects < MAX_EFFECTS ? Num_effects : MAX_EFFECTS;
}

// The effect's slots show frame `frame` of clip `vc`.
static void show_frame(const eclip *ec, const vclip *vc, int frame)
{
    // An out-of-range frame leaves the slots as they were. An effect may drive a wall slot, an
    // object slot, both or neither; -1 fails the range tests below.
    if (frame < 0 || frame >= VCLIP_MAX_FRAMES)
        return;
    uint16_t bm = vc->frames[frame];
    if (ec->changing_wall_texture >= 0 && ec->changing_wall_texture < MAX_TEXTURES)
        Textures[ec->changing_wall_texture] = bm;
    if (ec->changing_object_texture >= 0 && ec->changing_object_texture < MAX_OBJ_BITMAPS)
        ObjBitmaps[ec->changing_object_texture] = (int16_t)bm;
}

void init_special_effects(void)
{
    for (int i = 0; i < effect_count(); i++)
        Effects[i].time_left = Effects[i].vc.frame_time;
}

void reset_special_effects(void)
{
    for (int i = 0; i < effect_count(); i++) {
        eclip *ec = &Effects[i];
        ec->segnum = -1;
        ec->flags &= ~(EF_ONE_SHOT | EF_STOPPED);
        // frame_count is not rewound here, so the animation carries on from where it stood.
        show_frame(ec, &ec->vc, ec->frame_count);
    }
}

// The one-shot has run through its clip: its side keeps the destroyed
// texture, with the overlay's orientation.
static void end_one_shot(eclip *ec)
{
    ASSERT(ec->segnum != -1, "ec->segnum!=-1", EFFECTS_SRC);
    ASSERT(ec->sidenum >= 0 && ec->sidenum < 6, "ec->sidenum>=0 && ec->sidenum<6", EFFECTS_SRC);
    side *sd = &Segments[ec->segnum].sides[ec->sidenum];
    ASSERT(ec->dest_bm_num != 0 && sd->tmap_num2 != 0,
           "ec->dest_bm_num!=0 && Segments[ec->segnum].sides[ec->sidenum].tmap_num2!=0", EFFECTS_SRC);
    // The top two bits hold the orientation: overlay 0x8012 with dest_bm_num 5 becomes 0x8005.
    sd->tmap_num2 = (uint16_t)(ec->dest_bm_num | (sd->tmap_num2 & 0xC000));
    // Clearing the flag keeps a second wrap within the same step from coming back here with segnum
    // already -1.
    ec->flags &= ~EF_ONE_SHOT;
    ec->segnum = -1;
}

void do_special_effects(void)
{
    for (int i = 0; i < effect_count(); i++) {
        eclip *ec = &Effects[i];
        if (ec->changing_wall_texture == -1 && ec->changing_object_texture == -1)
            continue;
        if (ec->flags & EF_STOPPED)
            continue;
        if (ec->vc.frame_time <= 0) {
            // Its loop would never end: the effect is not animated.
            if (!Effect_logged[i]) {
                Effect_logged[i] = 1;
                zol_log("Effects: eclip %d has a frame time of %.4f s; it is not animated\n", i,
                        ec->vc.frame_time / 65536.0);
            }
            continue;
        }
        ec->time_left -= FrameTime;
        // A long step can pass several frames: with 0.02 s left, a 0.25 s step and 0.1 s frames,
        // it advances three frames and leaves 0.07 s.
        while (ec->time_left < 0) {
            ec->time_left += ec->vc.frame_time;
            ec->frame_count++;
            if (ec->frame_count >= ec->vc.num_frames) {
                if (ec->flags & EF_ONE_SHOT)
                    end_one_shot(ec);
                ec->frame_count = 0;
            }
        }
        // Critical effects only keep their counter running; other effects read it through
        // crit_clip below.
        if (ec->flags & EF_CRITICAL)
            continue;
        if (ec->crit_clip >= 0 && ec->crit_clip < MAX_EFFECTS && Fuelcen_control_center_destroyed) {
            const eclip *crit = &Effects[ec->crit_clip];
            show_frame(ec, &crit->vc, crit->frame_count);
        } else {
            show_frame(ec, &ec->vc, ec->frame_count);
        }
    }
}

void restore_effect_bitmap_icons(void)
{
    for (int i = 0; i < effect_count(); i++)
        if (!(Effects[i].flags & EF_CRITICAL))
            show_frame(&Effects[i], &Effects[i].vc, 0);
}

void stop_effect(int n)
{
    eclip *ec = &Effects[n];
    ec->flags |= EF_STOPPED;
    // time_left is kept, so after a restart the first frame lasts only for that remainder.
    ec->frame_count = 0;
    show_frame(ec, &ec->vc, 0);
}

void restart_effect(int n)
{
    Effects[n].flags &= ~EF_STOPPED;
}
