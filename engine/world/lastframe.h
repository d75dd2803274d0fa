#pragma once
// The last frame's drawn segments and objects: the renderer's segment walk
// and frame rendering fill them, and gameplay reads them back on purpose
// (the homing targets, the robot makers seen, the boss' segment search).
#include <cstdint>

#include "engine/world/segment.h"

constexpr int MAX_RENDER_SEGS = MAX_SEGMENTS;
constexpr int MAX_RENDERED_OBJECTS = 50;

extern int16_t Render_list[MAX_RENDER_SEGS]; // -1: an entry dropped from drawing
extern int N_render_segs;
extern uint8_t visited[MAX_SEGMENTS]; // 1 listed, 255 drawn this frame
// Robots and players drawn this frame within the classic depth, in
// drawing order (the homing code reads them).
extern int16_t Ordered_rendered_object_list[MAX_RENDERED_OBJECTS];
extern int Num_rendered_objects;
