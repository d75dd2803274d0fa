// The table reader's archive and model layer over the EGG archives and the
// model table (see archive_seam.h).
#include "engine/data/archive_seam.h"

#include <cstdio>
#include <cstring>

#include "engine/base/strutil.h"
#include "engine/data/piggy.h"
#include "engine/data/polyobj.h"
#include "engine/data/tabletypes.h"
#include "engine/data/texmerge.h"
#include "engine/base/datafiles.h"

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

static int pg_num_models(void)
{
    return N_polygon_models;
}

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
    pg_init,
    piggy_free_all,
    piggy_close,
    piggy_load_egg,
    piggy_load_egg_model,
    pg_find_bitmap,
    piggy_find_sound,
    pg_bitmap_flag,
    pg_last_egg_first_model,
    pg_num_models,
    polyobj_find_model,
    pg_model_name,
    load_polygon_model,
    pg_registered,
    pg_record_textures,
    pg_set_textures,
    texmerge_mark_wall_effects,
    piggy_load_egg_bitmaps,
};
// A constant initialiser: the default holds before any other static
// initialisation runs.
const bm_archive_ops *Bm_archive = &Bm_archive_eggs;
