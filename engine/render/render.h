#pragma once
// Frame rendering: one 3D view of the world from the object Viewer. The
// frame is prepared (eye, start segment, view matrix, effect pulse, GPU
// options and view), the mine is walked, lit and drawn from the farthest
// listed segment to the nearest with each segment's objects, and the view
// is closed (weapon view, reticle, infravision). Rendering statistics and
// the light log of lit corners.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/world/lastframe.h"
#include "engine/world/object.h"

extern fix_vector Viewer_eye;
extern fix Render_zoom;
extern uint8_t object_rendered[MAX_OBJECTS];
// The drawn robots and players are the last frame's
// (engine/world/lastframe.h).
extern int Render_gpu_view, Render_gpu_rgb;
// Clearing: 1 the whole canvas, 2 the windows of the terminal entries;
// the colour -1 is the palette colour closest to black.
extern int Clear_window, Clear_window_color;

// Rendering statistics (TARVEN_RENDER_STATS=1): -1 until the variable is read.
extern int Rstats_on;
extern int64_t Rstats_frames, Rstats_segs, Rstats_us;
extern int Rstats_segs_max, Rstats_depth_max;
extern int64_t Rstats_us_max;

// One view of the world from Viewer into the current canvas; eye_offset
// moves the eye along the viewer's right vector (0 in play, the two eyes
// of a stereo view otherwise, positive for the second). The game screen
// chooses the picture and counts the frame (game_render_view).
void render_frame(fix eye_offset);
// The 2D reticle picture that the head-turned view maps into the 3D view
// (the game screen's gauges hand it in at start; none draws nothing).
void render_set_reticle_picture(void (*draw)(int big));
// Hands the object drawing the objects' light and heat classes; once at
// start.
void render_bind_object_drawing(void);
// Walks, lights and draws the world from a start segment with the view set.
void render_mine(int start_segnum, fix eye_offset);
// Draws one object once per frame, then the explosions attached to it.
void do_render_object(int objnum);
// "Render stats: ..." on standard output; nothing when no frame counted.
void render_stats_report(void);

// The light log (-lightlog FILE): 1 while it is open.
extern int Light_log_on;
// Records a lit corner of a side (tri 1: the face of the second normal).
void render_light_log_corner(int segnum, int side, int corner, int tri, fix total, fix head, fix dyn);
// Closes the light log and frees its table.
void render_light_log_close(void);

// Forgets the one-time readings of the environment, the first-frame
// binding, the effect pulse and the statistics (tests).
void render_frame_reset(void);
