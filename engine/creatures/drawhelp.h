#pragma once
// Drawing the role-playing layer's objects for the engine's object
// renderer: creature, player and scenery models at their frames (blended
// when asked), feet on the floor, fallen bodies sunk onto it, a dead
// creature's animated textures frozen, held items hidden after the release,
// Mirror Image copies; items as rods, scenery and missiles as clips. Also
// the helpers that put sounds and clips at a point, the blood of a hit,
// the water splash of a footstep, and the placing of fallen bodies.
#include <cstdint>

#include "engine/base/vecmat.h"

struct object;

void zol_draw_polygon_object(object *obj, fix light, const fix *glow, const uint16_t *textures);
void zol_draw_item(object *obj);
void zol_draw_dressing_vclip(object *obj);
void zol_draw_missile_vclip(object *obj);

// -(box bottom) of the frame's point box, at least 0.25; -1 without a box.
fix corpse_depth(object *obj, int frame, fix_vector *box_min, fix_vector *box_max);
// Sets a fallen body on the floor under its five probes; 1 when moved.
int corpse_on_floor(object *obj);
void log_corpse_height(object *obj, const char *reason);

// Once at the point (volume capped at 0.5, range 256), once on the object
// (range 200).
void sound_at(int sound, int seg, const fix_vector *point, fix volume);
void sound_on_object(int sound, object *obj, fix volume);
void vclip_at(int seg, const fix_vector *point, fix size, int clip);
void blood(object *obj);
void zol_water_splash(object *obj, int offset);
int zol_is_water_splash(const object *obj);
// Forgets the splash ring and the animation tracks (level start).
void drawhelp_reset(void);
// Where mirror image k (1..4) of a creature is drawn from its position.
void mirror_image_pos(const object *obj, const fix_vector *at, int k, fix_vector *out);
