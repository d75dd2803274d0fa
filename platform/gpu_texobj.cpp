// Texture objects of the 3D view and their bookkeeping. Main thread only;
// the texture workers never see the table.
#include "platform/gpu_texobj.h"
#include "platform/gpu_gl.h"
#include "platform/gpu_setup.h"
#include "platform/gpuview.h"
#include "platform/gputex.h"
#include "platform/plat_gpu.h"

#include <cstdlib>
#include <cstring>

// Creates, refills and deletes GL textures and keeps a record of them in a table indexed directly
// by texture name. RGBA creation takes a pooled name and goes through gpu_upload_rgba, which marks
// the entry so that plat_gpu_texture_load_hd accepts it; 8-bit creation clears the entry instead.
// Tex_bytes is the sum of the bytes in the entries, so a change to an entry's bytes must change
// the total with it.
gpu_tex_info *Tex_info;
int Tex_info_n;
int64_t Tex_bytes;
static GLuint Name_pool[GPU_NAME_POOL];
int Name_pool_n;

gpu_tex_info *gpu_tex_info_at(int name)
{
    if (name <= 0 || name >= GPU_TEX_INFO_MAX)
        return nullptr;
    if (name >= Tex_info_n) {
        // Doubles from 1024 until the name fits, so name 5000 gives 8192 entries. realloc may move
        // the table, so a pointer from an earlier call must not be kept across one that can grow
        // it.
        int64_t n = Tex_info_n > 0 ? Tex_info_n : 1024;
        while (n <= name)
            n *= 2;
        if (n > GPU_TEX_INFO_MAX)
            n = GPU_TEX_INFO_MAX;
        gpu_tex_info *grown = (gpu_tex_info *)realloc(Tex_info, (size_t)n * sizeof *Tex_info);
        if (!grown)
            return nullptr;
        // realloc leaves the new tail undefined; entries must start at generation 0 and 0 bytes
        // for the sums to hold.
        memset(grown + Tex_info_n, 0, (size_t)(n - Tex_info_n) * sizeof *grown);
        Tex_info = grown;
        Tex_info_n = (int)n;
    }
    return &Tex_info[name];
}

// Texture calls bind on unit 0, which the open view's drawing state assumes
// it still holds.
static void texture_unit_taken(void)
{
    qglActiveTexture(GL_TEXTURE0);
    gpu_view_state_lost();
}

// Names are taken from the end, so the first Name_pool_n are the ones not handed out, which
// gpu_texobj_release relies on.
static GLuint pool_name(void)
{
    if (Name_pool_n == 0) {
        qglGenTextures(GPU_NAME_POOL, Name_pool);
        Name_pool_n = GPU_NAME_POOL;
    }
    return Name_pool[--Name_pool_n];
}

int plat_gpu_texture_create(int width, int height, const uint8_t *indices)
{
    if (!Gpu_ready || width <= 0 || height <= 0)
        return 0;
    texture_unit_taken();
    GLuint tex = gpu_make_r8_texture(width, height, indices);
    qglBindTexture(GL_TEXTURE_2D, 0);
    gpu_tex_info *e = gpu_tex_info_at((int)tex);
    if (e) {
        Tex_bytes -= e->bytes;
        e->rgba = 0;
        e->kind = 0;
        e->bytes = 0;
    }
    return (int)tex;
}

void plat_gpu_texture_update(int name, int width, int height, const uint8_t *indices)
{
    if (!Gpu_ready || name <= 0 || width <= 0 || height <= 0)
        return;
    texture_unit_taken();
    qglBindTexture(GL_TEXTURE_2D, (GLuint)name);
    qglPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    qglTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, indices);
    qglBindTexture(GL_TEXTURE_2D, 0);
}

void gpu_upload_rgba(int name, int width, int height, const uint8_t *pixels, int kind)
{
    texture_unit_taken();
    qglBindTexture(GL_TEXTURE_2D, (GLuint)name);
    qglPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    qglTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    qglGenerateMipmap(GL_TEXTURE_2D);
    qglBindTexture(GL_TEXTURE_2D, 0);
    gpu_tex_info *e = gpu_tex_info_at(name);
    if (!e)
        return;
    // Four bytes a texel plus a third for the mipmaps: 256 x 256 gives 349525. Adding only the
    // difference from the old amount keeps a second upload under one name from counting twice.
    int64_t bytes = (int64_t)width * height * 16 / 3;
    Tex_bytes += bytes - e->bytes;
    e->bytes = bytes;
    e->rgba = 1;
    e->kind = (uint8_t)kind;
}

int plat_gpu_texture_create_rgba(int width, int height, const uint8_t *pixels, int kind)
{
    if (!Gpu_ready || width <= 0 || height <= 0 || !pixels)
        return 0;
    size_t n = (size_t)width * (size_t)height * 4;
    uint8_t *copy = (uint8_t *)malloc(n);
    if (!copy)
        return 0;
    // The bleed writes in place and the caller's pixels are const, so it gets a copy.
    memcpy(copy, pixels, n);
    gputex_bleed(copy, width, height);
    texture_unit_taken();
    GLuint tex = pool_name();
    qglBindTexture(GL_TEXTURE_2D, tex);
    qglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    qglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gpu_upload_rgba((int)tex, width, height, copy, kind);
    free(copy);
    return (int)tex;
}

void plat_gpu_texture_delete(int name)
{
    if (!Gpu_ready || name <= 0)
        return;
    gpu_tex_info *e = gpu_tex_info_at(name);
    if (e) {
        // The generation survives the clearing: a request queued at 3 no longer fits once the
        // entry says 4, even if the name is reused.
        e->generation++;
        Tex_bytes -= e->bytes;
        e->bytes = 0;
        e->rgba = 0;
        e->kind = 0;
    }
    GLuint tex = (GLuint)name;
    qglDeleteTextures(1, &tex);
    // A later texture may take the name again.
    gpu_view_state_lost();
}

void plat_gpu_texture_load_hd(int name, const gputex_request *request)
{
    if (!Gpu_ready || name <= 0 || !request)
        return;
    gpu_tex_info *e = gpu_tex_info_at(name);
    if (!e || !e->rgba)
        return;
    // Raised before queuing, so the new request carries the current number and a request still
    // running for this name becomes outdated.
    e->generation++;
    gputex_queue(name, e->generation, request);
}

int plat_gpu_hd_pending(void)
{
    if (!Gpu_ready)
        return 0;
    return gputex_pending();
}

int64_t plat_gpu_texture_bytes(void)
{
    return Gpu_ready ? Tex_bytes : 0;
}

void gpu_texobj_release(void)
{
    if (Name_pool_n > 0)
        qglDeleteTextures(Name_pool_n, Name_pool);
    Name_pool_n = 0;
    free(Tex_info);
    Tex_info = nullptr;
    Tex_info_n = 0;
    Tex_bytes = 0;
}
