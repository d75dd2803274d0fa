// Stand-in of the archive and model layer (see piggy_stub.h).
#include "engine/main/piggy_stub.h"

#include <cstdio>
#include <cstring>

#include "engine/main/tabletypes.h"
#include "engine/main/zolfile.h"

// Backs the table of archive operations with bodies that hold no data. A load looks for the file
// on disk and counts it, while the searches for bitmaps, sounds and models answer with fixed
// values. Callers reach these bodies through the pointer Bm_archive, which starts out at this
// table. The one piece of shared state is the archive count: loading raises it, closing or freeing
// sets it back to 0.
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
    // Only a dot with three characters after it is replaced, so the new ending has the same length
    // and fits: "A.EGG" becomes "A.COW".
    if (dot && std::strlen(dot) == 4)
        std::snprintf(dot, 5, ".COW");
    // The count is tested first, so a ninth load fails before the disk is searched.
    if (Stub_eggs >= 8 || (!zol_find_file(name, path, sizeof path) &&
                           !zol_find_file(packed, path, sizeof path))) {
        zol_log("Cannot load EGG archive '%s'\n", name);
        return -1;
    }
    zol_log("EGG archive '%s': 0 bitmaps, 0 sounds, 0 models\n", name);
    // Returns the number before the increment: 0 for the first archive, 7 for the eighth.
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

// The entries are matched to the fields by position, so their order must follow bm_archive_ops.
const bm_archive_ops Bm_archive_stub = {
    stub_init, stub_free_all, stub_close, stub_load_egg, stub_load_egg_model,
    stub_find_bitmap, stub_find_sound, stub_bitmap_flag, stub_last_egg_first_model,
    stub_num_models, stub_find_model, stub_model_name, stub_load_model,
    stub_model_registered, stub_model_record_textures, stub_model_set_textures,
    stub_flag_effect_textures,
};

const bm_archive_ops *Bm_archive = &Bm_archive_stub;
