// Stand-in for the GPU texture objects (replaced by their module): no
// texture names are pooled and no texture table exists yet.
#include "platform/gpu_texobj.h"

void gpu_texobj_release(void)
{
}
