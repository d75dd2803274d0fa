#pragma once
// Clips: the frame of a timed sequence of bitmaps that matches an object's
// remaining life, drawn as a sprite or as a rod; clip weapons loop their
// clip over a long life.
#include "engine/base/fix.h"

struct object;

// The frame of clip clip_id for timeleft: frame 0 at the clip's full play
// time, the last as the life runs out; nothing for a negative frame.
// lighted is for rods only.
void draw_vclip_object(object *obj, fix timeleft, int lighted, int clip_id);
// A clip weapon (render type 7): its weapon type's clip, looped. A clip
// whose play time is 0 or less shows its first frame (logged once).
void draw_weapon_vclip(object *obj);
// Forgets which clips were logged (tests).
void vclip_reset_log(void);
