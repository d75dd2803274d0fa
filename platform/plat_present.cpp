// Frame presentation: the 8-bit frame with its 6-bit palette scaled into the
// window (through the GPU renderer or SDL's renderer), the 4:3 rule, the PPM
// screenshots of chosen presents, and the 32-bit movie frames.
#include "platform/gpu.h"
#include "platform/plat.h"
#include "platform/plat_internal.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Puts two kinds of picture in the window: palette frames through plat_present, and 32-bit movie
// pictures through plat_present_xrgb. A palette frame is counted, offered to the screenshot list,
// given a texture of its size if needed, then handed to the GPU renderer or looked up into a
// streaming texture and scaled. Movie pictures keep their own texture, and both movie routes put
// back the renderer or GL settings they save, so palette frames can follow. Sizes and the last
// drawn rectangle live in Plat_win, the movie objects in statics here. plat_present_shutdown has
// to run while the renderer or GL context still exists.
static int Present_count;

int plat_present_count(void)
{
    return Present_count;
}

float plat_frame_aspect(int w, int h)
{
    if (w <= 0 || h <= 0)
        return 1.0f;
    // A null setting pointer counts as the rule being on; otherwise the pointed-to value is read
    // at each call, so a change shows at the next frame.
    bool rule = !Plat_win.vga_aspect || *Plat_win.vga_aspect;
    // These sizes have pixels that are not square: 320x200 is 1.6 by its numbers but is shown as
    // 1.333. Other sizes keep their plain ratio.
    if (rule && ((w == 320 && h == 200) || (w == 320 && h == 400) || (w == 640 && h == 400)))
        return 4.0f / 3.0f;
    return (float)w / (float)h;
}

// Fills the width first and falls back to the full height when that is too tall, then centres. For
// 320x200 in 1920x1080 the first try is 1920x1440, too high, so it becomes 1440x1080 at x 240, y
// 0.
void plat_fit_frame(int w, int h, int out_w, int out_h, float *x, float *y, float *fw, float *fh)
{
    float a = plat_frame_aspect(w, h);
    *fw = (float)out_w;
    *fh = (float)out_w / a;
    if (*fh > (float)out_h) {
        *fh = (float)out_h;
        *fw = a * (float)out_h;
    }
    *x = ((float)out_w - *fw) / 2;
    *y = ((float)out_h - *fh) / 2;
}

// Returns 0, or -1 when the texture can't be made; frame_w and frame_h then keep their former
// values. With use_gl set, or with no renderer, only the size is recorded.
int plat_set_frame_size(int w, int h)
{
    if (Plat_win.renderer && !Plat_win.use_gl &&
        (!Plat_win.frame_texture || Plat_win.frame_tex_w != w || Plat_win.frame_tex_h != h)) {
        if (Plat_win.frame_texture)
            SDL_DestroyTexture(Plat_win.frame_texture);
        // Cleared before the new texture is tried, so a failure leaves no pointer to the destroyed
        // one and the next call tries again.
        Plat_win.frame_texture = nullptr;
        Plat_win.frame_tex_w = Plat_win.frame_tex_h = 0;
        SDL_Texture *t = SDL_CreateTexture(Plat_win.renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, w,
                                           h);
        if (!t)
            return -1;
        SDL_SetTextureScaleMode(t, SDL_SCALEMODE_NEAREST);
        Plat_win.frame_texture = t;
        Plat_win.frame_tex_w = w;
        Plat_win.frame_tex_h = h;
    }
    Plat_win.frame_w = w;
    Plat_win.frame_h = h;
    return 0;
}

// Reads 256 three-byte entries in red, green, blue order and fills 256 words of table, with the
// top byte set to 255.
void plat_palette_to_xrgb(const uint8_t *palette, uint32_t *table)
{
    for (int i = 0; i < 256; i++) {
        const uint8_t *c = palette + i * 3;
        table[i] = 0xFF000000u | ((uint32_t)plat_expand6(c[0]) << 16) | ((uint32_t)plat_expand6(c[1]) << 8) |
                   plat_expand6(c[2]);
    }
}

// Both pitches are in bytes and may exceed the visible row, as a locked texture can have padded
// rows. That is why dst is stepped as bytes and only then treated as 32-bit pixels.
void plat_frame_to_xrgb(const uint8_t *frame, int w, int h, int pitch, const uint32_t *table, uint32_t *dst,
                        int dst_pitch_bytes)
{
    for (int y = 0; y < h; y++) {
        const uint8_t *src = frame + (ptrdiff_t)y * pitch;
        uint32_t *out = (uint32_t *)((uint8_t *)dst + (ptrdiff_t)y * dst_pitch_bytes);
        int x = 0;
        // Four pixels per round while four remain. With w = 322 this stops at x = 320 and the loop
        // below does the last two.
        for (; x + 4 <= w; x += 4) {
            uint32_t a = table[src[x]], b = table[src[x + 1]], c = table[src[x + 2]], d = table[src[x + 3]];
            out[x] = a;
            out[x + 1] = b;
            out[x + 2] = c;
            out[x + 3] = d;
        }
        for (; x < w; x++)
            out[x] = table[src[x]];
    }
}

// ---- Screenshots ----

static int present_shot_scale(void)
{
    const char *s = getenv("TARVEN_SHOT_SCALE");
    if (!s)
        return 3;
    char *end;
    long v = strtol(s, &end, 10);
    // Text without a leading number and values outside 1 to 8 give 3 rather than the nearest
    // limit, so 9 means 3. Text after the number is ignored.
    if (end == s || v < 1 || v > 8)
        return 3;
    return (int)v;
}

static void present_write_ppm(const char *path, const uint8_t *rgb, int w, int h)
{
    FILE *f = fopen(path, "wb");
    if (!f)
        return;
    fprintf(f, "P6\n%d %d\n255\n", w, h);
    // Items of three bytes make the result a count of pixels, to compare with w * h.
    bool ok = fwrite(rgb, 3, (size_t)w * h, f) == (size_t)w * h;
    // Buffered bytes may be written only at the close, so a full disk can show up here first;
    // success is reported only after it.
    if (fclose(f) != 0)
        ok = false;
    if (ok) {
        printf("Wrote %s at present %d\n", path, Present_count);
        fflush(stdout);
    }
}

// 0 when memory ran out (the rest of the list is then skipped).
static int present_screenshot(const char *path, const uint8_t *frame, int w, int h, int pitch, const uint8_t *palette)
{
    int sw = 0, sh = 0;
    uint8_t *rgb = nullptr;
    // The GPU picture comes first; when it is null the frame is scaled here instead. Either buffer
    // ends in free() below, so plat_gpu_screenshot has to return memory from malloc.
    if (Plat_win.use_gl)
        rgb = plat_gpu_screenshot(frame, w, h, pitch, palette, &sw, &sh);
    if (!rgb) {
        int s = present_shot_scale();
        sw = s * w;
        // The height follows the shown shape, rounded to nearest: 320x200 at scale 3 is 960 wide
        // and 960 / 1.333 = 720 high, so rows are stretched by 3.6.
        sh = (int)((float)sw / plat_frame_aspect(w, h) + 0.5f);
        // Nothing can be drawn, but this counts as handled, so later list entries are still looked
        // at.
        if (sw <= 0 || sh <= 0 || !frame)
            return 1;
        rgb = (uint8_t *)malloc((size_t)sw * sh * 3);
        if (!rgb)
            return 0;
        uint8_t lut[256][3];
        for (int i = 0; i < 256; i++)
            for (int c = 0; c < 3; c++)
                lut[i][c] = plat_expand6(palette[i * 3 + c]);
        uint8_t *o = rgb;
        for (int i = 0; i < sh; i++) {
            // Nearest source row, multiplied in 64 bits. With 200 rows stretched to 720, output
            // row 719 takes 719 * 200 / 720 = 199, the last one.
            const uint8_t *src = frame + (ptrdiff_t)((int64_t)i * h / sh) * pitch;
            for (int j = 0; j < sw; j++) {
                const uint8_t *c = lut[src[j / s]];
                *o++ = c[0];
                *o++ = c[1];
                *o++ = c[2];
            }
        }
    }
    present_write_ppm(path, rgb, sw, sh);
    free(rgb);
    return 1;
}

// Walks entries of the form number:path parted by semicolons, such as 10:a.ppm;25:b.ppm, and
// writes those whose number equals the current present. Several entries may share a number. The
// list is read anew at each present.
static void present_shots(const uint8_t *frame, int w, int h, int pitch, const uint8_t *palette)
{
    const char *list = getenv("TARVEN_SHOT_PRESENT");
    if (!list)
        return;
    const char *p = list;
    for (;;) {
        int n;
        char path[300];
        // The limit of 299 characters leaves room for the closing zero in path. An entry that
        // doesn't parse, or an empty one after a last semicolon, ends the walk.
        if (sscanf(p, "%d:%299[^;]", &n, path) != 2)
            break;
        if (n == Present_count && !present_screenshot(path, frame, w, h, pitch, palette))
            break;
        const char *semi = strchr(p, ';');
        if (!semi)
            break;
        p = semi + 1;
    }
}

// ---- Present ----

void plat_present(const uint8_t *frame, int w, int h, int pitch, const uint8_t *palette)
{
    // Counted before the screenshots, so the first present is number 1 and an entry starting with
    // 1 matches it.
    Present_count++;
    present_shots(frame, w, h, pitch, palette);
    // Must come before tex is read below, since this call may replace the texture.
    if (plat_set_frame_size(w, h) != 0)
        return;
    if (Plat_win.use_gl) {
        gpu_present(frame, w, h, pitch, palette);
        return;
    }
    SDL_Renderer *r = Plat_win.renderer;
    SDL_Texture *tex = Plat_win.frame_texture;
    if (!r || !tex || !frame || w <= 0 || h <= 0)
        return;
    uint32_t table[256];
    plat_palette_to_xrgb(palette, table);
    void *pixels;
    int tex_pitch;
    // Locked pixels are write-only and needn't hold the former picture, so the whole frame is
    // written each time.
    if (!SDL_LockTexture(tex, nullptr, &pixels, &tex_pitch))
        return;
    plat_frame_to_xrgb(frame, w, h, pitch, table, (uint32_t *)pixels, tex_pitch);
    SDL_UnlockTexture(tex);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    // Blackens the bars beside or above the picture, which the texture doesn't cover.
    SDL_RenderClear(r);
    int ow = 0, oh = 0;
    SDL_GetCurrentRenderOutputSize(r, &ow, &oh);
    SDL_FRect dst;
    plat_fit_frame(w, h, ow, oh, &dst.x, &dst.y, &dst.w, &dst.h);
    SDL_RenderTexture(r, tex, nullptr, &dst);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(Plat_win.window, &ww, &wh);
    // The rectangle was worked out in output pixels but is kept in window units, which differ on
    // high-density displays: with 2880 pixels over 1440 units, x = 360 is stored as 180. If a size
    // is zero the former rectangle stays.
    if (ww > 0 && wh > 0 && ow > 0 && oh > 0) {
        Plat_win.sdl_rect_x = dst.x * (float)ww / (float)ow;
        Plat_win.sdl_rect_w = dst.w * (float)ww / (float)ow;
        Plat_win.sdl_rect_y = dst.y * (float)wh / (float)oh;
        Plat_win.sdl_rect_h = dst.h * (float)wh / (float)oh;
    }
    SDL_RenderPresent(r);
}

// Reports where the last frame lies and the window size. The window size is 0 by 0 when there is
// no window; the rectangle comes from the GPU renderer or from what plat_present stored.
void plat_get_present_rect(float *x, float *y, float *rw, float *rh, int *frame_w, int *frame_h, int *win_w, int *win_h)
{
    if (Plat_win.use_gl) {
        gpu_frame_rect(x, y, rw, rh, frame_w, frame_h);
    } else {
        *x = Plat_win.sdl_rect_x;
        *y = Plat_win.sdl_rect_y;
        *rw = Plat_win.sdl_rect_w;
        *rh = Plat_win.sdl_rect_h;
        *frame_w = Plat_win.frame_w;
        *frame_h = Plat_win.frame_h;
    }
    *win_w = *win_h = 0;
    if (Plat_win.window)
        SDL_GetWindowSize(Plat_win.window, win_w, win_h);
}

// ---- Movie frames ----

typedef unsigned int GLenum_t;
typedef int GLint_t;
typedef unsigned int GLuint_t;
typedef int GLsizei_t;
typedef float GLfloat_t;

#define PGL_TEXTURE_2D 0x0DE1
#define PGL_TEXTURE_BINDING_2D 0x8069
#define PGL_READ_FRAMEBUFFER 0x8CA8
#define PGL_DRAW_FRAMEBUFFER 0x8CA9
#define PGL_READ_FRAMEBUFFER_BINDING 0x8CAA
#define PGL_DRAW_FRAMEBUFFER_BINDING 0x8CA6
#define PGL_VIEWPORT 0x0BA2
#define PGL_UNPACK_ALIGNMENT 0x0CF5
#define PGL_UNPACK_ROW_LENGTH 0x0CF2
#define PGL_COLOR_CLEAR_VALUE 0x0C22
#define PGL_RGBA8 0x8058
#define PGL_BGRA 0x80E1
#define PGL_UNSIGNED_BYTE 0x1401
#define PGL_TEXTURE_MIN_FILTER 0x2801
#define PGL_TEXTURE_MAG_FILTER 0x2800
#define PGL_LINEAR 0x2601
#define PGL_COLOR_ATTACHMENT0 0x8CE0
#define PGL_FRAMEBUFFER_COMPLETE 0x8CD5
#define PGL_COLOR_BUFFER_BIT 0x4000

// GL entry points used for movies, filled by movie_gl_load. They may be called only while state is
// above 0, as a failed load can leave some of them null.
static struct {
    int state; // 0 unknown, 1 found, -1 missing
    void (*GenTextures)(GLsizei_t, GLuint_t *);
    void (*DeleteTextures)(GLsizei_t, const GLuint_t *);
    void (*BindTexture)(GLenum_t, GLuint_t);
    void (*TexImage2D)(GLenum_t, GLint_t, GLint_t, GLsizei_t, GLsizei_t, GLint_t, GLenum_t, GLenum_t, const void *);
    void (*TexSubImage2D)(GLenum_t, GLint_t, GLint_t, GLint_t, GLsizei_t, GLsizei_t, GLenum_t, GLenum_t, const void *);
    void (*TexParameteri)(GLenum_t, GLenum_t, GLint_t);
    void (*PixelStorei)(GLenum_t, GLint_t);
    void (*GetIntegerv)(GLenum_t, GLint_t *);
    void (*GetFloatv)(GLenum_t, GLfloat_t *);
    void (*GenFramebuffers)(GLsizei_t, GLuint_t *);
    void (*DeleteFramebuffers)(GLsizei_t, const GLuint_t *);
    void (*BindFramebuffer)(GLenum_t, GLuint_t);
    void (*FramebufferTexture2D)(GLenum_t, GLenum_t, GLenum_t, GLuint_t, GLint_t);
    GLenum_t (*CheckFramebufferStatus)(GLenum_t);
    void (*BlitFramebuffer)(GLint_t, GLint_t, GLint_t, GLint_t, GLint_t, GLint_t, GLint_t, GLint_t, unsigned int,
                            GLenum_t);
    void (*Viewport)(GLint_t, GLint_t, GLsizei_t, GLsizei_t);
    void (*ClearColor)(GLfloat_t, GLfloat_t, GLfloat_t, GLfloat_t);
    void (*Clear)(unsigned int);
} Mgl;

// GL names, 0 while not created. The framebuffer outlives a change of picture size; the texture is
// replaced.
static GLuint_t Movie_tex, Movie_fbo;
static int Movie_tex_w, Movie_tex_h;
static SDL_Texture *Movie_sdl_tex;
// The renderer that made Movie_sdl_tex; the texture can't be used with another one.
static SDL_Renderer *Movie_sdl_renderer;
static int Movie_sdl_w, Movie_sdl_h;

template <typename F> static bool movie_gl_get(F &fn, const char *name)
{
    fn = (F)SDL_GL_GetProcAddress(name);
    return fn != nullptr;
}

static bool movie_gl_load(void)
{
    // Either outcome is remembered, so a failed lookup isn't repeated until plat_present_shutdown
    // resets state.
    if (Mgl.state)
        return Mgl.state > 0;
    bool ok = true;
    ok &= movie_gl_get(Mgl.GenTextures, "glGenTextures");
    ok &= movie_gl_get(Mgl.DeleteTextures, "glDeleteTextures");
    ok &= movie_gl_get(Mgl.BindTexture, "glBindTexture");
    ok &= movie_gl_get(Mgl.TexImage2D, "glTexImage2D");
    ok &= movie_gl_get(Mgl.TexSubImage2D, "glTexSubImage2D");
    ok &= movie_gl_get(Mgl.TexParameteri, "glTexParameteri");
    ok &= movie_gl_get(Mgl.PixelStorei, "glPixelStorei");
    ok &= movie_gl_get(Mgl.GetIntegerv, "glGetIntegerv");
    ok &= movie_gl_get(Mgl.GetFloatv, "glGetFloatv");
    ok &= movie_gl_get(Mgl.GenFramebuffers, "glGenFramebuffers");
    ok &= movie_gl_get(Mgl.DeleteFramebuffers, "glDeleteFramebuffers");
    ok &= movie_gl_get(Mgl.BindFramebuffer, "glBindFramebuffer");
    ok &= movie_gl_get(Mgl.FramebufferTexture2D, "glFramebufferTexture2D");
    ok &= movie_gl_get(Mgl.CheckFramebufferStatus, "glCheckFramebufferStatus");
    ok &= movie_gl_get(Mgl.BlitFramebuffer, "glBlitFramebuffer");
    ok &= movie_gl_get(Mgl.Viewport, "glViewport");
    ok &= movie_gl_get(Mgl.ClearColor, "glClearColor");
    ok &= movie_gl_get(Mgl.Clear, "glClear");
    Mgl.state = ok ? 1 : -1;
    return ok;
}

// Uploads the picture to a texture, attaches that to a framebuffer and blits it to the window. The
// GL settings read at the start are put back at the end, because the context is shared with other
// drawing code.
static void movie_present_gl(SDL_Window *win, const void *pixels, int w, int h, int pitch)
{
    if (!movie_gl_load())
        return;
    GLint_t tex_binding = 0, read_fb = 0, draw_fb = 0, viewport[4] = {0, 0, 0, 0}, align = 4, row_len = 0;
    GLfloat_t clear[4] = {0, 0, 0, 0};
    Mgl.GetIntegerv(PGL_TEXTURE_BINDING_2D, &tex_binding);
    Mgl.GetIntegerv(PGL_READ_FRAMEBUFFER_BINDING, &read_fb);
    Mgl.GetIntegerv(PGL_DRAW_FRAMEBUFFER_BINDING, &draw_fb);
    Mgl.GetIntegerv(PGL_VIEWPORT, viewport);
    Mgl.GetIntegerv(PGL_UNPACK_ALIGNMENT, &align);
    Mgl.GetIntegerv(PGL_UNPACK_ROW_LENGTH, &row_len);
    Mgl.GetFloatv(PGL_COLOR_CLEAR_VALUE, clear);

    if (!Movie_tex || Movie_tex_w != w || Movie_tex_h != h) {
        if (Movie_tex)
            Mgl.DeleteTextures(1, &Movie_tex);
        Movie_tex = 0;
        if (!Movie_fbo)
            Mgl.GenFramebuffers(1, &Movie_fbo);
        Mgl.GenTextures(1, &Movie_tex);
        Mgl.BindTexture(PGL_TEXTURE_2D, Movie_tex);
        Mgl.TexImage2D(PGL_TEXTURE_2D, 0, PGL_RGBA8, w, h, 0, PGL_BGRA, PGL_UNSIGNED_BYTE, nullptr);
        Mgl.TexParameteri(PGL_TEXTURE_2D, PGL_TEXTURE_MIN_FILTER, PGL_LINEAR);
        Mgl.TexParameteri(PGL_TEXTURE_2D, PGL_TEXTURE_MAG_FILTER, PGL_LINEAR);
        // The framebuffer still refers to the deleted texture or to none, so each new texture has
        // to be attached.
        Mgl.BindFramebuffer(PGL_READ_FRAMEBUFFER, Movie_fbo);
        Mgl.FramebufferTexture2D(PGL_READ_FRAMEBUFFER, PGL_COLOR_ATTACHMENT0, PGL_TEXTURE_2D, Movie_tex, 0);
        Movie_tex_w = w;
        Movie_tex_h = h;
    }
    Mgl.BindTexture(PGL_TEXTURE_2D, Movie_tex);
    Mgl.PixelStorei(PGL_UNPACK_ALIGNMENT, 4);
    // GL counts the row length in pixels, hence the division: a pitch of 2560 bytes is 640 pixels.
    // The pitch has to be a multiple of 4.
    Mgl.PixelStorei(PGL_UNPACK_ROW_LENGTH, pitch / 4);
    Mgl.TexSubImage2D(PGL_TEXTURE_2D, 0, 0, 0, w, h, PGL_BGRA, PGL_UNSIGNED_BYTE, pixels);

    int ww = 0, wh = 0;
    SDL_GetWindowSizeInPixels(win, &ww, &wh);
    // Framebuffer 0 is the window itself.
    Mgl.BindFramebuffer(PGL_DRAW_FRAMEBUFFER, 0);
    Mgl.Viewport(0, 0, ww, wh);
    Mgl.ClearColor(0, 0, 0, 1);
    Mgl.Clear(PGL_COLOR_BUFFER_BIT);
    Mgl.BindFramebuffer(PGL_READ_FRAMEBUFFER, Movie_fbo);
    if (ww > 0 && wh > 0 && Mgl.CheckFramebufferStatus(PGL_READ_FRAMEBUFFER) == PGL_FRAMEBUFFER_COMPLETE) {
        float sy = (float)wh / (float)h, sx = (float)ww / (float)w;
        // The smaller ratio keeps the whole picture visible. 640x480 in 1920x1080 gives 3 and
        // 2.25, so it is drawn 1440x1080 at x = 240. The 4:3 rule isn't applied to movies.
        float scale = sy < sx ? sy : sx;
        int dw = (int)((float)w * scale), dh = (int)((float)h * scale);
        int x = (ww - dw) / 2, y = (wh - dh) / 2;
        // Upside down: the first row of the pixels is the top of the picture.
        Mgl.BlitFramebuffer(0, 0, w, h, x, y + dh, x + dw, y, PGL_COLOR_BUFFER_BIT, PGL_LINEAR);
    }
    SDL_GL_SwapWindow(win);

    Mgl.BindTexture(PGL_TEXTURE_2D, (GLuint_t)tex_binding);
    Mgl.BindFramebuffer(PGL_READ_FRAMEBUFFER, (GLuint_t)read_fb);
    Mgl.BindFramebuffer(PGL_DRAW_FRAMEBUFFER, (GLuint_t)draw_fb);
    Mgl.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    Mgl.PixelStorei(PGL_UNPACK_ALIGNMENT, align);
    Mgl.PixelStorei(PGL_UNPACK_ROW_LENGTH, row_len);
    Mgl.ClearColor(clear[0], clear[1], clear[2], clear[3]);
}

// Has no window passed in, so it takes the first renderer found among the open windows and draws
// nothing if there is none.
static void movie_present_sdl(const void *pixels, int w, int h, int pitch)
{
    int n = 0;
    SDL_Window **wins = SDL_GetWindows(&n);
    SDL_Renderer *r = nullptr;
    for (int i = 0; wins && i < n && !r; i++)
        r = SDL_GetRenderer(wins[i]);
    SDL_free(wins);
    if (!r)
        return;
    if (!Movie_sdl_tex || Movie_sdl_renderer != r || Movie_sdl_w != w || Movie_sdl_h != h) {
        // A texture from another renderer isn't destroyed here, since SDL frees textures along
        // with their renderer; its pointer is just replaced.
        if (Movie_sdl_tex && Movie_sdl_renderer == r)
            SDL_DestroyTexture(Movie_sdl_tex);
        Movie_sdl_tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        Movie_sdl_renderer = r;
        Movie_sdl_w = w;
        Movie_sdl_h = h;
        if (!Movie_sdl_tex)
            return;
        SDL_SetTextureScaleMode(Movie_sdl_tex, SDL_SCALEMODE_LINEAR);
    }
    SDL_UpdateTexture(Movie_sdl_tex, nullptr, pixels, pitch);
    int lw = 0, lh = 0;
    SDL_RendererLogicalPresentation mode = SDL_LOGICAL_PRESENTATION_DISABLED;
    SDL_GetRenderLogicalPresentation(r, &lw, &lh, &mode);
    // Logical presentation would rescale the coordinates, so it is off while the picture is placed
    // in real output pixels, and restored after the present.
    SDL_SetRenderLogicalPresentation(r, 0, 0, SDL_LOGICAL_PRESENTATION_DISABLED);
    int ow = 0, oh = 0;
    if (!SDL_GetCurrentRenderOutputSize(r, &ow, &oh) || ow <= 0 || oh <= 0) {
        // Without a usable output size the picture is drawn unscaled at the top left.
        ow = w;
        oh = h;
    }
    float sy = (float)oh / (float)h, sx = (float)ow / (float)w;
    float scale = sy < sx ? sy : sx;
    int dw = (int)((float)w * scale), dh = (int)((float)h * scale);
    SDL_FRect dst = {(float)((ow - dw) / 2), (float)((oh - dh) / 2), (float)dw, (float)dh};
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderTexture(r, Movie_sdl_tex, nullptr, &dst);
    SDL_RenderPresent(r);
    SDL_SetRenderLogicalPresentation(r, lw, lh, mode);
}

// Takes four bytes per pixel, blue first in memory on a little-endian machine, and a pitch in
// bytes. A GL context current on the calling thread selects the GL route; otherwise SDL's renderer
// is used.
void plat_present_xrgb(const void *pixels, int w, int h, int pitch)
{
    if (w < 1 || h < 1 || !pixels)
        return;
    SDL_Window *gl_win = SDL_GL_GetCurrentWindow();
    if (SDL_GL_GetCurrentContext() && gl_win)
        movie_present_gl(gl_win, pixels, w, h, pitch);
    else
        movie_present_sdl(pixels, w, h, pitch);
}

void plat_present_shutdown(void)
{
    if (Plat_win.frame_texture)
        SDL_DestroyTexture(Plat_win.frame_texture);
    Plat_win.frame_texture = nullptr;
    Plat_win.frame_tex_w = Plat_win.frame_tex_h = 0;
    // Destroyed only if it belongs to the present renderer; one from a renderer already gone went
    // with it.
    if (Movie_sdl_tex && Movie_sdl_renderer == Plat_win.renderer)
        SDL_DestroyTexture(Movie_sdl_tex);
    Movie_sdl_tex = nullptr;
    Movie_sdl_renderer = nullptr;
    // GL names can be deleted only with a context current. Without one they are just forgotten
    // below.
    if (Mgl.state > 0 && SDL_GL_GetCurrentContext()) {
        if (Movie_tex)
            Mgl.DeleteTextures(1, &Movie_tex);
        if (Movie_fbo)
            Mgl.DeleteFramebuffers(1, &Movie_fbo);
    }
    Movie_tex = Movie_fbo = 0;
    Movie_tex_w = Movie_tex_h = 0;
    // Makes the next movie look the functions up again, as their addresses may differ in a new
    // context.
    Mgl.state = 0;
}
