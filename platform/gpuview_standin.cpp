// Stand-in for the GPU views and their polygon drawing (replaced by the
// views module, which keeps gpu_view_install for the tests): the view's
// state with no view ever opened.
#include "platform/gpuview.h"
#include "platform/gpu_gl.h"
#include "platform/gpu_setup.h"

// Keeps the globals that describe the finished view and fills them from a caller's texels. An
// install replaces the targets, uploads the pixels, and only then records the size, format and
// frame rectangle.
GLuint View_fbo, View_tex, View_depth, Dest_tex, Apply_fbo;
int View_w, View_h, View_rgb;
int In_view, View_exists;
int Dest_x, Dest_y, Dest_w, Dest_h;
float Dark_rect[GPU_MAX_DARK][4];
int Dark_level[GPU_MAX_DARK];
int Dark_n;
float View_desat;
GLuint Ssao_z_tex, Ssao_z_fbo, Ssao_tex[2], Ssao_fbo[2];
int Ssao_w, Ssao_h;

void plat_gpu_end_view(void)
{
    if (!Gpu_ready || !In_view)
        return;
    In_view = 0;
    // A closed view counts as existing only if it has a framebuffer to show.
    View_exists = View_fbo != 0;
}

void gpu_view_release(void)
{
}

int gpu_view_install(const void *texels, int w, int h, int rgb, int dest_x, int dest_y, int dest_w, int dest_h)
{
    // These checks come before the old targets are freed, so a request refused here leaves the
    // current view untouched.
    if (!Gpu_ready || w < 1 || h < 1 || !texels)
        return 0;
    gpu_free_view_targets();
    if (rgb)
        View_fbo = gpu_make_target(&View_tex, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, w, h, 0);
    else
        View_fbo = gpu_make_target(&View_tex, GL_R8, GL_RED, GL_UNSIGNED_BYTE, w, h, 0);
    if (!View_fbo)
        return 0;
    qglBindTexture(GL_TEXTURE_2D, View_tex);
    qglTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, rgb ? GL_RGBA : GL_RED, GL_UNSIGNED_BYTE, texels);
    qglBindTexture(GL_TEXTURE_2D, 0);
    View_w = w;
    View_h = h;
    View_rgb = rgb ? 1 : 0;
    View_exists = 1;
    Dest_x = dest_x;
    Dest_y = dest_y;
    // One side of zero or less empties both: 640 x 0 is stored as 0 x 0.
    Dest_w = dest_w > 0 && dest_h > 0 ? dest_w : 0;
    Dest_h = dest_w > 0 && dest_h > 0 ? dest_h : 0;
    // Drops the darkened rectangles set for the previous view.
    Dark_n = 0;
    return 1;
}
