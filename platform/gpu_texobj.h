#pragma once
// The renderer's texture objects of the 3D view: a table indexed by the GL
// name that says, for each texture, whether it is an RGBA texture, how it is
// filtered, its generation (raised by every deletion and high-detail request,
// so that late high-detail results are recognised as stale) and the memory
// it holds; the pool of names the RGBA textures take.

#include <cstdint>

struct gpu_tex_info {
    uint8_t rgba; // 1: uploaded by gpu_upload_rgba
    uint8_t kind; // bit 0: magnified with linear filtering in the RGB view
    uint8_t pad[2];
    int32_t generation;
    int64_t bytes;
};
static_assert(sizeof(gpu_tex_info) == 16, "one entry per texture name");

// Names the table can grow to; a driver name beyond it gets no entry.
constexpr int GPU_TEX_INFO_MAX = 1 << 20;
constexpr int GPU_NAME_POOL = 256;

extern gpu_tex_info *Tex_info;
extern int Tex_info_n;
extern int64_t Tex_bytes;
extern int Name_pool_n;

// The entry of a texture name, growing the table when needed; null for a
// name of 0 or less or when the table cannot grow.
gpu_tex_info *gpu_tex_info_at(int name);
// Uploads level 0 of an RGBA texture (unpack alignment 1), generates its
// mipmaps and records it as an RGBA texture of the kind, holding
// w x h x 16 / 3 bytes.
void gpu_upload_rgba(int name, int width, int height, const uint8_t *pixels, int kind);
// Deletes the pooled texture names not handed out yet and frees the
// texture-information table.
void gpu_texobj_release(void);
