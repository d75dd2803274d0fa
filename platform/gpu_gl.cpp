// The renderer's OpenGL entry points and their lookup.
#include "platform/gpu_gl.h"
#include "platform/plat.h"

#include <SDL3/SDL.h>

// Defines the pointers through which the renderer calls GL and fills them by name from one table
// built from the same list, so pointer, name and slot cannot drift apart. A load either fills
// every slot or leaves all of them null.
#define GPU_GL_DEFINE(type, name) type q##name;
GPU_GL_FUNCS(GPU_GL_DEFINE)
#undef GPU_GL_DEFINE

static gpu_gl_lookup Gl_lookup;

struct gpu_gl_entry {
    const char *name;
    gpu_gl_proc *slot;
};

// For glClear this gives {"glClear", &qglClear}; the cast lets slots of different pointer types
// share one array.
#define GPU_GL_ENTRY(type, name) {#name, (gpu_gl_proc *)&q##name},
static const gpu_gl_entry Gl_entries[] = {GPU_GL_FUNCS(GPU_GL_ENTRY)};
#undef GPU_GL_ENTRY

int gpu_gl_count(void)
{
    return (int)(sizeof Gl_entries / sizeof Gl_entries[0]);
}

void gpu_gl_set_lookup(gpu_gl_lookup lookup)
{
    Gl_lookup = lookup;
}

void gpu_gl_clear(void)
{
    for (const gpu_gl_entry &e : Gl_entries)
        *e.slot = nullptr;
}

int gpu_gl_load(void)
{
    for (const gpu_gl_entry &e : Gl_entries) {
        // SDL's lookup wants a current GL context, so the load has to come after one is made
        // current.
        gpu_gl_proc p = Gl_lookup ? Gl_lookup(e.name) : (gpu_gl_proc)SDL_GL_GetProcAddress(e.name);
        if (!p) {
            gpu_gl_clear();
            // The name without its "gl".
            plat_log_error("GPU: no gl%s\n", e.name + 2);
            return -1;
        }
        *e.slot = p;
    }
    return 0;
}
