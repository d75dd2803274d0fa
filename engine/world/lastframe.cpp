// The last frame's drawn segments and objects.
#include "engine/world/lastframe.h"

int16_t Render_list[MAX_RENDER_SEGS];
int N_render_segs;
uint8_t visited[MAX_SEGMENTS];
int16_t Ordered_rendered_object_list[MAX_RENDERED_OBJECTS];
int Num_rendered_objects;
