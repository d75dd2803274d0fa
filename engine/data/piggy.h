#pragma once
// The EGG archives and the global tables of bitmaps and sounds that they
// fill: whole archives in memory with bitmaps used in place, sounds decoded
// into buffers of their own, models handed to the model table; lookups by
// name; the level-start paging of bitmaps.
#include <cstdint>

#include "engine/2d/gr.h"
#include "engine/base/hash.h"

constexpr int MAX_BITMAP_FILES = 4000;
constexpr int MAX_SOUND_FILES = 5500;
constexpr int MAX_EGGS = 8;
constexpr int PIGGY_SOUND_NONE = 10000;

struct digi_sound {
    int32_t length;
    uint8_t *data;
};

struct egg_archive {
    char name[16];
    uint8_t *data;
    int32_t size;
    int32_t n_bitmaps, n_sounds, n_models;
    int32_t first_bitmap, first_sound, first_model;
    int32_t invalid_bitmaps, invalid_sounds, invalid_models;
};

extern bitmap GameBitmaps[MAX_BITMAP_FILES];
extern char AllBitmaps[MAX_BITMAP_FILES][15];
extern int Num_bitmap_files;
extern digi_sound GameSounds[MAX_SOUND_FILES];
extern int16_t *GameSounds16[MAX_SOUND_FILES];
extern int32_t GameSoundChannels[MAX_SOUND_FILES];
extern int32_t GameSoundRate[MAX_SOUND_FILES];
extern int Num_sound_files;
extern int Num_eggs;
extern int Piggy_generation;
extern bitmap bogus_bitmap;
extern uint8_t bogus_data[64 * 64];

int piggy_init(void);
void piggy_free_all(void);
void piggy_close(void);
int piggy_load_egg(const char *name);
int piggy_load_egg_model(const char *archive, const char *model);
int piggy_load_egg_bitmaps(const char *archive, const char **names, int count);
int piggy_find_bitmap(const char *name);
int piggy_find_sound(const char *name);
void piggy_get_bitmap_name(int n, char *buf);
void piggy_get_sound_name(int n, char *buf);
int piggy_get_sound_rate(int n);
const int16_t *piggy_get_sound_16(int n, int *values, int *channels);
int piggy_get_num_eggs(void);
const egg_archive *piggy_get_egg_name(int k);
int piggy_get_egg_counts(int k, int *nb, int *ns, int *nm, int *first_bitmap, int *first_sound, int *first_model);

// The sound header size (20 or 24) of an archive image of len bytes whose
// head holds nb, ns, nm.
int piggy_sound_header_size(const uint8_t *data, int32_t len, int nb, int ns, int nm);

// Paging: every archive bitmap is resident, so paging a bitmap in does
// nothing; the level start builds the merged textures of the visible sides.
void piggy_bitmap_page_in(int bitmap);

// The archives' sound streams are decoded by the sound module, which hands
// its decoder in at start (none: every stream is an invalid sound).
struct egg_sound_info {
    int32_t samples;  // all channels
    int32_t channels; // 1 or 2
    int32_t rate;     // Hz
};
struct egg_sound_decoder {
    // 1 when the bytes start a stream the decoder takes.
    int (*info)(const uint8_t *data, int32_t length, egg_sound_info *info);
    // The stream's values (mem_malloc'd), or null when it does not decode.
    int16_t *(*decode)(const uint8_t *data, int32_t length, egg_sound_info *info);
    // The mixer's rate becomes the archive's first sound rate.
    void (*sample_rate)(int rate);
};
void piggy_set_sound_decoder(const egg_sound_decoder *decoder);
