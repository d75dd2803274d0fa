// The texture workers. Two threads decode high-detail PNG files, compose a
// merged texture's overlay onto its base, halve the picture down to the size
// cap, mark its effect texels and bleed colours into its transparent texels;
// the main thread takes the finished pictures at the start of a view and
// uploads them. The job list, the result list, the pending count and the
// quit flag are shared under one mutex; everything else a worker touches
// belongs to its job alone. No GL call is made here.
#include "platform/gputex.h"
#include "platform/plat.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---- Jobs ----

struct gputex_job {
    int32_t name, generation;
    gputex_request req;
    gputex_job *next;
};

static SDL_Mutex *Lock;
static SDL_Condition *Wake;
static SDL_Thread *Workers[GPUTEX_WORKERS];
static int N_workers;
static int Worker_count = GPUTEX_WORKERS;
static gputex_job *Jobs, *Jobs_tail;
static gputex_result *Done, *Done_tail;
static int Pending;
static int Quit;

static void *copy_bytes(const void *src, size_t n)
{
    void *p = malloc(n ? n : 1);
    if (p && n)
        memcpy(p, src, n);
    return p;
}

static void free_image(gputex_image *img)
{
    free((void *)img->path);
    free((void *)img->rgba);
    free((void *)img->indices);
    memset(img, 0, sizeof *img);
}

static void free_job(gputex_job *job)
{
    free_image(&job->req.base);
    free_image(&job->req.overlay);
    free((void *)job->req.fx_map);
    free(job);
}

// A deep copy of a picture; 0 when its RGBA pixels could not be copied.
// A lost copy of the path or the indices is tolerated.
static int gputex_copy_image(gputex_image *dst, const gputex_image *src)
{
    memset(dst, 0, sizeof *dst);
    if (!src->rgba)
        return 1;
    if (src->w <= 0 || src->h <= 0)
        return 0;
    size_t n = (size_t)src->w * (size_t)src->h;
    dst->w = src->w;
    dst->h = src->h;
    dst->rgba = (const uint8_t *)copy_bytes(src->rgba, n * 4);
    if (!dst->rgba)
        return 0;
    if (src->path)
        dst->path = (const char *)copy_bytes(src->path, strlen(src->path) + 1);
    if (src->indices)
        dst->indices = (const uint8_t *)copy_bytes(src->indices, n);
    return 1;
}

void gputex_set_worker_count(int n)
{
    Worker_count = n >= 1 && n <= GPUTEX_WORKERS ? n : GPUTEX_WORKERS;
}

// ---- The work on one job ----

// The factor a file declares: its size as a whole multiple of the source's,
// the same along both sides; 0 when it is none.
static int declared_factor(const char *path, int w, int h)
{
    int fw, fh;
    if (!path || w <= 0 || h <= 0 || !gputex_png_info(path, &fw, &fh))
        return 0;
    if (fw % w || fh % h || fw / w != fh / h)
        return 0;
    return fw / w;
}

// One picture at f times its size: the high-detail file when it has exactly
// that size (*found = 1), else the source enlarged by repetition. Null when
// memory runs out.
static uint8_t *gputex_load_image(const gputex_image *img, int f, int *found, int keep_alpha)
{
    int W = img->w * f, H = img->h * f;
    if (img->path) {
        int fw, fh;
        if (gputex_png_info(img->path, &fw, &fh)) {
            if (fw == W && fh == H) {
                int lw, lh;
                uint8_t *px = gputex_load_png(img->path, &lw, &lh);
                if (px && lw == W && lh == H) {
                    *found = 1;
                    size_t n = (size_t)W * (size_t)H;
                    if (!keep_alpha)
                        for (size_t i = 0; i < n; i++)
                            px[i * 4 + 3] = px[i * 4 + 3] >= 128 ? 255 : 0;
                    if (img->indices)
                        for (int y = 0; y < H; y++)
                            for (int x = 0; x < W; x++) {
                                size_t s = (size_t)(y / f) * img->w + (size_t)(x / f);
                                if (img->rgba[s * 4 + 3] > 0 && plat_gpu_fx_code(img->indices[s]))
                                    memcpy(px + ((size_t)y * W + x) * 4, img->rgba + s * 4, 3);
                            }
                    return px;
                }
                free(px);
            } else {
                fprintf(stderr, "GPU: %s is %dx%d, not %dx%d\n", img->path, fw, fh, W, H);
            }
        }
    }
    uint8_t *px = (uint8_t *)malloc((size_t)W * (size_t)H * 4);
    if (!px)
        return nullptr;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            memcpy(px + ((size_t)y * W + x) * 4, img->rgba + ((size_t)(y / f) * img->w + (size_t)(x / f)) * 4, 4);
    return px;
}

// The overlay texel that lands on output texel (x, y) of an N x N picture.
static inline size_t rotated(int rotation, int x, int y, int N)
{
    switch (rotation & 3) {
    case 1: return (size_t)x * N + (size_t)(N - 1 - y);
    case 2: return (size_t)(N - 1 - y) * N + (size_t)(N - 1 - x);
    case 3: return (size_t)(N - 1 - x) * N + (size_t)y;
    default: return (size_t)y * N + (size_t)x;
    }
}

static void compose(uint8_t *out, const uint8_t *ov, const gputex_image *src, int f, int rotation, int cutout)
{
    int N = src->w * f;
    uint8_t *mask = nullptr, *big = nullptr;
    if (cutout && src->indices) {
        size_t n = (size_t)src->w * src->h;
        mask = (uint8_t *)malloc(n);
        if (mask) {
            for (size_t i = 0; i < n; i++)
                mask[i] = src->indices[i] == 254;
            if (f > 1)
                big = gputex_upscale_mask(mask, src->w, src->h, N, N);
        }
    }
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++) {
            size_t o = rotated(rotation, x, y, N);
            const uint8_t *s = ov + o * 4;
            uint8_t *d = out + ((size_t)y * N + x) * 4;
            int a = s[3];
            if (a == 0)
                continue;
            bool hole = false;
            if (big)
                hole = big[o] != 0;
            else if (mask)
                hole = mask[(o / N / f) * src->w + (o % N) / f] != 0;
            if (hole) {
                d[3] = 0;
            } else if (a == 255) {
                memcpy(d, s, 3);
                d[3] = 255;
            } else if (d[3] > 0) {
                for (int c = 0; c < 3; c++)
                    d[c] = (uint8_t)((d[c] * (255 - a) + s[c] * a + 127) / 255);
                d[3] = 255;
            } else if (a >= 128) {
                memcpy(d, s, 3);
                d[3] = 255;
            }
        }
    free(mask);
    free(big);
}

// Halves the picture once: each texel the mean colour of the texels of alpha
// above 0 among its 2 x 2, opaque when 3 of them are. Null when memory runs
// out.
static uint8_t *halve(const uint8_t *px, int W, int H)
{
    int w = W / 2, h = H / 2;
    uint8_t *out = (uint8_t *)malloc((size_t)w * (size_t)h * 4);
    if (!out)
        return nullptr;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            unsigned s[3] = {0, 0, 0}, k = 0;
            for (int j = 0; j < 2; j++)
                for (int i = 0; i < 2; i++) {
                    const uint8_t *p = px + ((size_t)(2 * y + j) * W + (size_t)(2 * x + i)) * 4;
                    if (p[3] == 0)
                        continue;
                    for (int c = 0; c < 3; c++)
                        s[c] += p[c];
                    k++;
                }
            uint8_t *d = out + ((size_t)y * w + x) * 4;
            for (int c = 0; c < 3; c++)
                d[c] = (uint8_t)(k ? s[c] / k : 0);
            d[3] = k >= 3 ? 255 : 0;
        }
    return out;
}

gputex_result *gputex_work(int name, int generation, const gputex_request *r)
{
    if (!r || !r->base.rgba || r->base.w <= 0 || r->base.h <= 0)
        return nullptr;
    bool overlay = r->overlay.rgba && r->overlay.w == r->base.w && r->overlay.h == r->base.h && r->base.w == r->base.h;
    // The factor the files declare wins over the requested one, so that a
    // set enlarged by any whole factor is taken.
    int f = declared_factor(r->base.path, r->base.w, r->base.h);
    if (!f && overlay)
        f = declared_factor(r->overlay.path, r->overlay.w, r->overlay.h);
    if (!f)
        f = r->scale > 0 ? r->scale : 1;
    int found = 0, found_overlay = 0;
    bool keep_alpha = r->soft_alpha && !r->overlay.rgba && !r->fx_map;
    uint8_t *px = gputex_load_image(&r->base, f, &found, keep_alpha);
    if (!px)
        return nullptr;
    int W = r->base.w * f, H = r->base.h * f;
    if (overlay) {
        uint8_t *ov = gputex_load_image(&r->overlay, f, &found_overlay, 1);
        if (ov) {
            compose(px, ov, &r->overlay, f, r->rotation, r->cutout);
            free(ov);
        } else {
            overlay = false;
        }
    }
    if (!found && !(overlay && found_overlay)) {
        free(px);
        return nullptr;
    }
    while (r->size_cap > 0 && (W > r->size_cap || H > r->size_cap) && W >= 2 && H >= 2) {
        uint8_t *half = halve(px, W, H);
        if (!half)
            break;
        free(px);
        px = half;
        W /= 2;
        H /= 2;
    }
    if (r->fx_map && r->fx_w > 0 && r->fx_h > 0)
        plat_gpu_fx_mark(px, W, H, r->fx_map, r->fx_w, r->fx_h);
    gputex_bleed_mode(px, W, H, 0);
    gputex_result *res = (gputex_result *)calloc(1, sizeof *res);
    if (!res) {
        free(px);
        return nullptr;
    }
    res->name = name;
    res->generation = generation;
    res->w = W;
    res->h = H;
    res->pixels = px;
    return res;
}

// ---- Threads ----

static void append_result(gputex_result *res)
{
    res->next = nullptr;
    if (Done_tail)
        Done_tail->next = res;
    else
        Done = res;
    Done_tail = res;
}

static int SDLCALL gputex_worker(void *)
{
    plat_crash_thread_init();
    SDL_LockMutex(Lock);
    for (;;) {
        if (Jobs) {
            if (Quit)
                break;
            gputex_job *job = Jobs;
            Jobs = job->next;
            if (!Jobs)
                Jobs_tail = nullptr;
            SDL_UnlockMutex(Lock);
            gputex_result *res = gputex_work(job->name, job->generation, &job->req);
            free_job(job);
            SDL_LockMutex(Lock);
            Pending--;
            if (res)
                append_result(res);
        } else {
            if (Quit)
                break;
            SDL_WaitCondition(Wake, Lock);
        }
    }
    SDL_UnlockMutex(Lock);
    return 0;
}

int gputex_start(void)
{
    if (Lock)
        return 0;
    Lock = SDL_CreateMutex();
    Wake = Lock ? SDL_CreateCondition() : nullptr;
    if (!Lock || !Wake) {
        if (Lock)
            SDL_DestroyMutex(Lock);
        Lock = nullptr;
        return -1;
    }
    Quit = 0;
    N_workers = 0;
    for (int i = 0; i < Worker_count; i++) {
        SDL_Thread *t = SDL_CreateThread(gputex_worker, "gputex", nullptr);
        if (t)
            Workers[N_workers++] = t;
    }
    if (N_workers == 0) {
        // Without a worker nothing queued would ever finish.
        SDL_DestroyCondition(Wake);
        SDL_DestroyMutex(Lock);
        Wake = nullptr;
        Lock = nullptr;
        return -1;
    }
    return 0;
}

void gputex_stop(void)
{
    if (!Lock)
        return;
    SDL_LockMutex(Lock);
    Quit = 1;
    SDL_BroadcastCondition(Wake);
    SDL_UnlockMutex(Lock);
    for (int i = 0; i < N_workers; i++)
        SDL_WaitThread(Workers[i], nullptr);
    N_workers = 0;
    while (Jobs) {
        gputex_job *next = Jobs->next;
        free_job(Jobs);
        Jobs = next;
    }
    Jobs_tail = nullptr;
    while (Done) {
        gputex_result *next = Done->next;
        gputex_free(Done);
        Done = next;
    }
    Done_tail = nullptr;
    Pending = 0;
    SDL_DestroyCondition(Wake);
    SDL_DestroyMutex(Lock);
    Wake = nullptr;
    Lock = nullptr;
}

void gputex_queue(int name, int generation, const gputex_request *r)
{
    if (!Lock || !r || !r->base.rgba)
        return;
    gputex_job *job = (gputex_job *)calloc(1, sizeof *job);
    if (!job)
        return;
    job->name = name;
    job->generation = generation;
    job->req.rotation = r->rotation;
    job->req.cutout = r->cutout;
    job->req.scale = r->scale;
    job->req.size_cap = r->size_cap;
    job->req.soft_alpha = r->soft_alpha;
    if (!gputex_copy_image(&job->req.base, &r->base) || !gputex_copy_image(&job->req.overlay, &r->overlay)) {
        free_job(job);
        return;
    }
    if (r->fx_map && r->fx_w > 0 && r->fx_h > 0) {
        job->req.fx_map = (const uint8_t *)copy_bytes(r->fx_map, (size_t)r->fx_w * (size_t)r->fx_h);
        if (job->req.fx_map) {
            job->req.fx_w = r->fx_w;
            job->req.fx_h = r->fx_h;
        }
    }
    SDL_LockMutex(Lock);
    if (Jobs_tail)
        Jobs_tail->next = job;
    else
        Jobs = job;
    Jobs_tail = job;
    Pending++;
    SDL_SignalCondition(Wake);
    SDL_UnlockMutex(Lock);
}

gputex_result *gputex_take(void)
{
    if (!Lock)
        return nullptr;
    SDL_LockMutex(Lock);
    gputex_result *res = Done;
    if (res) {
        Done = res->next;
        if (!Done)
            Done_tail = nullptr;
        res->next = nullptr;
    }
    SDL_UnlockMutex(Lock);
    return res;
}

int gputex_pending(void)
{
    if (!Lock)
        return 0;
    SDL_LockMutex(Lock);
    int n = Pending + (Done ? 1 : 0);
    SDL_UnlockMutex(Lock);
    return n;
}

void gputex_free(gputex_result *res)
{
    if (!res)
        return;
    free(res->pixels);
    free(res);
}

void gputex_add_result(gputex_result *res)
{
    if (!Lock || !res)
        return;
    SDL_LockMutex(Lock);
    append_result(res);
    SDL_UnlockMutex(Lock);
}
