// The renderer's texture objects of the 3D view.
#pragma once

// Deletes the pooled texture names not handed out yet and frees the
// texture-information table.
void gpu_texobj_release(void);
