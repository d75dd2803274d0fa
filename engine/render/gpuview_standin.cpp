// Stand-in for the GPU side of the 3D layer; the GPU views and the GPU
// texture modules replace it.
#include "engine/render/gpuview_standin.h"

void g3_gpu_set_options(g3_gpu_options *) {}
int g3_gpu_begin_view(int, int, int, int, int) { return 0; }
void g3_gpu_clear_depth(void) {}
int render_bitmap_source(bitmap *, bitmap_source *) { return 0; }
void render_level_preload(void) {}
