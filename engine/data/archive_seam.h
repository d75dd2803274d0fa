#pragma once
// The archive and model layer as the table reader reaches it: loading and
// freeing the EGG archives, finding bitmaps and sounds by name, and the
// model table's texture registration. The reader calls only through
// `Bm_archive`: by default `Bm_archive_eggs`, the EGG archive and model
// modules; tests install their own record.
#include <cstdint>

struct robot_info;

struct bm_archive_ops {
    void (*init)(void);                                            // once per run: archive layer and model table set up
    void (*free_all)(void);                                        // every archive, bitmap, sound and model freed
    void (*close)(void);                                           // exit: the archive layer closed
    int (*load_egg)(const char *name);                             // archive index or -1
    int (*load_egg_model)(const char *archive, const char *model); // model or -1
    int (*find_bitmap)(const char *name);                          // GameBitmaps index, 0 = none
    int (*find_sound)(const char *name);                           // sound index, 10000 = none
    void (*bitmap_flag)(int bitmap, uint8_t flag, int on);
    int (*last_egg_first_model)(void);    // first model of the newest archive, 0 none
    int (*num_models)(void);              // N_polygon_models
    int (*find_model)(const char *name);  // lowest model of that name or -1
    const char *(*model_name)(int model); // "" outside the table
    // Registers a loaded model's textures (load_polygon_model); model or -1.
    int (*load_model)(const char *name, int n_textures, int first_texture, robot_info *robot);
    int (*model_registered)(int model); // a table line gave its texture slots
    // The model's own texture run from its archive record.
    void (*model_record_textures)(int model, int *first, int *count);
    // Sets first texture and count, and clears the registered flag.
    void (*model_set_textures)(int model, int first, int count);
    // Flags the wall-effect textures in the merged-texture cache.
    void (*flag_effect_textures)(void);
    // Enters the named bitmaps of an archive that are not yet in; the
    // number entered, -1 when the archive cannot be read.
    int (*load_egg_bitmaps)(const char *archive, const char **names, int count);
};

// The layer over the EGG archive and model modules; the default.
extern const bm_archive_ops Bm_archive_eggs;
extern const bm_archive_ops *Bm_archive;
