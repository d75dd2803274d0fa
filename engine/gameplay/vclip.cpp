// The frame of a clip by the life of its object.
#include "engine/gameplay/vclip.h"

#include <cstring>

#include "engine/base/datafiles.h"
#include "engine/base/error.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/gameplay/objdraw.h"
#include "engine/world/object.h"

// Picks a clip's bitmap from the remaining life of the object and draws it as a rod or a blob.
// draw_weapon_vclip folds a long life into one play time and passes it to draw_vclip_object, which
// turns it into a frame number for draw_frame. Clip_logged keeps the message about an unanimated
// clip to once per clip until vclip_reset_log clears it.
static const char *const VCLIP_SRC = "engine/main/vclip";

constexpr int VCLIP_ROD = 1;

static uint8_t Clip_logged[MAX_VCLIPS];

void vclip_reset_log(void)
{
    std::memset(Clip_logged, 0, sizeof Clip_logged);
}

static void draw_frame(object *obj, const vclip *vc, int frame, int lighted)
{
    int bitmap = vc->frames[frame];
    if (vc->flags & VCLIP_ROD) {
        draw_object_tmap_rod(obj, bitmap, lighted);
    } else {
        ASSERT(lighted == 0, "lighted==0", VCLIP_SRC);
        draw_object_blob(obj, bitmap);
    }
}

void draw_vclip_object(object *obj, fix timeleft, int lighted, int clip_id)
{
    if (clip_id < 0 || clip_id >= MAX_VCLIPS)
        return;
    const vclip *vc = &Vclip[clip_id];
    int n = vc->num_frames < VCLIP_MAX_FRAMES ? vc->num_frames : VCLIP_MAX_FRAMES;
    fix scaled = fix_saturate64((int64_t)(n - 1) * timeleft);
    int k = f2i(fix_div(scaled, vc->play_time));
    // Life counts down while frames count up: with 5 frames and a play time of 1.0, a timeleft of
    // 1.0 gives k 4 and frame 0, 0.5 gives frame 2, and 1.3 gives frame -1, which draws nothing.
    int64_t frame = (int64_t)n - 1 - k;
    if (frame > n - 1)
        frame = n - 1;
    if (frame < 0)
        return;
    draw_frame(obj, vc, (int)frame, lighted);
}

void draw_weapon_vclip(object *obj)
{
    if (obj->id >= MAX_WEAPON_TYPES)
        return;
    int clip = Weapon_info[obj->id].weapon_vclip;
    if (clip < 0 || clip >= MAX_VCLIPS)
        return;
    const vclip *vc = &Vclip[clip];
    fix t = obj->lifeleft;
    if (vc->play_time <= 0) {
        // Its loop would never end: the clip is not animated.
        if (!Clip_logged[clip]) {
            Clip_logged[clip] = 1;
            zol_log("Clips: vclip %d has a play time of %.4f s; it is drawn without animation\n", clip,
                    vc->play_time / 65536.0);
        }
        if (vc->num_frames > 0)
            draw_frame(obj, vc, 0, 0);
        return;
    }
    // Taking 1 off before the remainder keeps t between 1 and the play time: for a play time of
    // 100, 250 becomes 50 and 200 becomes 100, where a plain remainder would give 0 and so the
    // last frame.
    if (t > vc->play_time)
        t = (t - 1) % vc->play_time + 1; // the play time taken off while the life exceeds it
    draw_vclip_object(obj, t, 0, clip);
}
