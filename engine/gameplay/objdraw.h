#pragma once
// Drawing an object by its render type: polygon models (with light, engine
// glow, a texture override, cloaking and the danger-laser mark), bitmaps
// at a point (blobs) and bitmaps stretched along the object's up vector
// (rods), clip objects and the role-playing layer's items and scenery.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/world/object.h"

// What the renderer hands the object drawing at start
// (render_bind_object_drawing): an object's light at its rotated position
// (null: at its position) and its heat class in the heat view.
struct objdraw_view_hooks {
    fix (*light)(object *obj, const fix_vector *rotated_pos);
    int (*heat)(const object *obj);
};
extern objdraw_view_hooks Objdraw_view;
void objdraw_set_view_hooks(const objdraw_view_hooks *hooks);
// Set by the renderer for each segment's objects: 1 while they lie within
// the release's visible part of the segment list.
extern int Render_orig_visible;

void render_object(object *obj);
void draw_polygon_object(object *obj);
void draw_object_blob(object *obj, int bitmap);
void draw_object_tmap_rod(object *obj, int bitmap, int lighted);
// An explosion of the clip at a random point within half the object's size,
// 1.0 to 3.0 times scale big, drifting with half the object's velocity;
// nothing when the point lies in no segment. Not called by the game.
void create_vclip_on_object(object *obj, fix scale, int clip);
// The engine glow of a polygon object: 0.2 at rest, rising with its speed
// (or the player ship's thrust).
fix polygon_object_glow(const object *obj);
// Forgets the missing-bitmap reports (tests).
void objdraw_reset(void);
