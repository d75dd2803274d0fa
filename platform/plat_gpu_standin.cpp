// Stand-in for the GPU views' calls of the world renderer; the GPU views
// replace it.
#include "platform/plat_gpu_standin.h"

void plat_gpu_set_view_desaturate(float) {}
int plat_gpu_set_infravision(int) { return 0; }
