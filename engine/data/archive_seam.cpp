// The table reader's archive and model layer: the stand-in, and the layer
// over the EGG archives and the model table (see archive_seam.h).
#include "engine/data/archive_seam.h"

#include <cstdio>
#include <cstring>

#include "engine/base/strutil.h"
#include "engine/data/piggy.h"
#include "engine/data/polyobj.h"
#include "engine/data/tabletypes.h"
#include "engine/data/texmerge.h"
#include "engine/base/datafiles.h"

static int Stub_eggs;

static void stub_init(void) {}
static void stub_free_all(void) { Stub_eggs = 0; }
static void stub_close(void) { Stub_eggs = 0; }

// The archive is found (loose or packed) but nothing of it is entered.
static int stub_load_egg(const char *name)
{
    char path[512], packed[64];
    std::snprintf(packed, sizeof packed, "%s", name);
    char *dot = std::strrchr(packed, '.');
    if (dot && std::strlen(dot) == 4)
        std::snprintf(dot, 5, ".COW");
    if (Stub_eggs >= 8 || (!zol_find_file(name, path, sizeof path) &&
                           !zol_find_file(packed, path, sizeof path))) {
        zol_log("Cannot load EGG archive '%s'\n", name);
        return -1;
    }
    zol_log("EGG archive '%s': 0 bitmaps, 0 sounds, 0 models\n", name);
    return Stub_eggs++;
}

static int stub_load_egg_model(const char *, const char *) { return -1; }
static int stub_find_bitmap(const char *) { return 0; }
static int stub_find_sound(const char *) { return SOUND_NONE; }
static void stub_bitmap_flag(int, uint8_t, int) {}
static int stub_last_egg_first_model(void) { return 0; }
static int stub_num_models(void) { return 0; }
static int stub_find_model(const char *) { return -1; }
static const char *stub_model_name(int) { return ""; }

static int stub_load_model(const char *name, int, int, robot_info *)
{
    zol_log("Model <%s> is not in the EGG archive\n", name);
    return -1;
}

static int stub_model_registered(int) { return 0; }

static void stub_model_record_textures(int, int *first, int *count)
{
    *first = -1;
    *count = 0;
}

static void stub_model_set_textures(int, int, int) {}
static void stub_flag_effect_textures(void) {}
static int stub_load_egg_bitmaps(const char *, const char **, int) { return -1; }

static const bm_archive_ops Bm_archive_stub = {
    stub_init, stub_free_all, stub_close, stub_load_egg, stub_load_egg_model,
    stub_find_bitmap, stub_find_sound, stub_bitmap_flag, stub_last_egg_first_model,
    stub_num_models, stub_find_model, stub_model_name, stub_load_model,
    stub_model_registered, stub_model_record_textures, stub_model_set_textures,
    stub_flag_effect_textures, stub_load_egg_bitmaps,
};

// ---- the EGG archives and models ----

static void pg_init(void)
{
    init_polygon_models();
    piggy_init();
}

static int pg_find_bitmap(const char *name)
{
    // The placeholder's own name is not a valid request of the archive
    // layer; it reads as missing here.
    if (!name[0] || !str_casecmp(name, "bogus"))
        return 0;
    return piggy_find_bitmap(name);
}

static void pg_bitmap_flag(int b, uint8_t flag, int on)
{
    if (b < 0 || b >= Num_bitmap_files)
        return;
    if (on)
        GameBitmaps[b].bm_flags |= flag;
    else
        GameBitmaps[b].bm_flags &= (uint8_t)~flag;
}

static int pg_last_egg_first_model(void)
{
    int first = 0;
    int k = piggy_get_num_eggs() - 1;
    if (k < 0 || piggy_get_egg_counts(k, nullptr, nullptr, nullptr, nullptr, nullptr, &first) < 0)
        return 0;
    return first;
}

static int pg_num_models(void) { return N_polygon_models; }

static const char *pg_model_name(int m)
{
    return m >= 0 && m < N_polygon_models ? Pof_names[m] : "";
}

static int pg_registered(int m)
{
    return m >= 0 && m < N_polygon_models && Polygon_models[m].textures_registered;
}

static void pg_record_textures(int m, int *first, int *count)
{
    *first = m >= 0 && m < N_polygon_models ? Polygon_models[m].record_first_texture : -1;
    *count = m >= 0 && m < N_polygon_models ? Polygon_models[m].record_textures : 0;
}

static void pg_set_textures(int m, int first, int count)
{
    if (m < 0 || m >= N_polygon_models)
        return;
    polymodel *pm = &Polygon_models[m];
    pm->first_texture = (uint16_t)first;
    pm->n_textures = (uint8_t)(count > MAX_MODEL_TEXTURES ? MAX_MODEL_TEXTURES : count);
    pm->textures_registered = 0;
}

const bm_archive_ops Bm_archive_eggs = {
    pg_init, piggy_free_all, piggy_close, piggy_load_egg, piggy_load_egg_model,
    pg_find_bitmap, piggy_find_sound, pg_bitmap_flag, pg_last_egg_first_model,
    pg_num_models, polyobj_find_model, pg_model_name, load_polygon_model,
    pg_registered, pg_record_textures, pg_set_textures, texmerge_mark_wall_effects,
    piggy_load_egg_bitmaps,
};
// A constant initialiser: the default holds before any other static
// initialisation runs.
const bm_archive_ops *Bm_archive = &Bm_archive_eggs;
