#pragma once
// Writers of EGG archives (bitmaps plain and RLE, raw or ACM sounds, model
// records) and of the model records and data arrays themselves, and the
// fixture's archive.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/vecmat.h"

// One polygon model as the archive stores it: the 218-byte record and the
// 19 data arrays. Sizes follow n_models and frames; arrays left empty are
// written as zeros of their size (child rows as 255).
struct egg_model_spec {
    std::string name = "cube.pof";
    int n_models = 1;
    std::vector<uint8_t> code;         // the bytecode (array 1)
    std::vector<int32_t> sm_data;      // per sub-model start (default 0)
    std::vector<fix_vector> sm_offset; // pivots
    std::vector<uint8_t> sm_parent;
    std::vector<fix_vector> sm_min, sm_max;
    int frames = 0;
    uint8_t flags = 0;                              // 1 body, 2 weapon, 4 second spheres, 8 torso
    std::vector<fix_angles> angles;                 // frames x n_models
    std::vector<fix_vector> frame_mins, frame_maxs; // frames + 1
    std::vector<fix_vector> body_center;            // frames + 1 (flag 1)
    fix body_height = F1_0, body_radius = F1_0 / 2; // every frame's (flag 1)
    std::vector<std::vector<int>> children;         // per sub-model
    std::vector<uint8_t> sm_flags;
    int textures = 1, first_texture = 0;
    fix rad = F1_0;
    fix_vector mins{-F1_0, -F1_0, -F1_0}, maxs{F1_0, F1_0, F1_0};
    std::vector<int16_t> strike_frames;    // the four attack states' strike frames (default 0)
    std::vector<fix_vector> weapon_center; // per frame (flag 2)
    std::vector<fix> weapon_radius;        // per frame (flag 2)
    int32_t size_override = -1;            // record's bytecode size when >= 0
    int32_t frames_override = INT32_MIN;   // record's frame count when set
    int32_t n_models_override = -1;
    std::vector<fix> anim_speeds; // walk, run, ... (8, zeros after)
    std::vector<fix> state_times; // per animation state (19, zeros after)

    std::vector<uint8_t> record(int32_t data_offset) const;
    std::vector<uint8_t> data() const;
    // Offset of array a (1..19) in data().
    size_t array_offset(int a) const;
};

struct egg_bitmap {
    std::string name;
    int w = 4, h = 4;
    uint8_t dflags = 0; // frame number and flags as stored (bit 7 added for w >= 256)
    uint8_t flags = 0;  // 8 = RLE
    uint8_t avg = 0;
    std::vector<uint8_t> data; // pixels, or the RLE block
    int64_t offset = -1;       // data offset override
};

struct egg_sound {
    std::string name;
    std::vector<uint8_t> data;
    int64_t length = -1; // override
    int64_t offset = -1; // override
};

struct egg_model {
    egg_model_spec spec;
    int64_t offset = -1;           // override
    std::vector<uint8_t> raw_data; // when not empty, written instead of spec.data()
};

struct EggWriter {
    std::vector<egg_bitmap> bitmaps;
    std::vector<egg_sound> sounds;
    std::vector<egg_model> models;
    int sound_header = 24; // 20: the old form with raw samples

    // Plain bitmap of w x h pixels, or its RLE block with rle set.
    EggWriter &bitmap(const std::string &name, int w, int h, const std::vector<uint8_t> &pixels, bool rle = false,
                      uint8_t flags = 0);
    EggWriter &sound(const std::string &name, const std::vector<uint8_t> &data);
    EggWriter &model(const egg_model_spec &spec);
    std::vector<uint8_t> build() const;
};

// A 14-byte ACM header and `extra` bytes of stream after it.
std::vector<uint8_t> egg_acm_stream(int32_t samples, int channels, int rate, int packed = 0x2A4, size_t extra = 16);
// A model of one sub-model: pm_cube_model of half size h with texture tex.
egg_model_spec egg_cube_spec(const std::string &name, fix h, int tex = 0);
// A model of three sub-models (a body and two arms), frames with angles,
// body centres and hidden sub-model 2.
egg_model_spec egg_jointed_spec(const std::string &name, int frames);

// A player character's archive (HMC.EGG for "hmc"): the arms' skin
// "<archive>arm" and the arm models of the empty hand ("<archive>__p.pof"),
// a weapon without a letter ('g'), the broad sword ('h') and the thin
// sword ('t').
EggWriter egg_fixture_player_archive(const std::string &archive = "hmc");

// The textures of the fixture level that the renderer draws: the "wall01"
// checker (also the door's frames), "stone01",
// "brick01" and "floor01" walls, the transparent "sign01" overlay, the
// "glass01" overlay of glass texels, the "energy01" wall of effect colours;
// none uses palette colour 0. And the four 32 x 32 frames of "fire01", the
// fireball clip. Added to an archive by egg_add_fixture_render_bitmaps.
std::vector<uint8_t> egg_fixture_texture(const std::string &name);

// The 80 cockpit and HUD gauge pictures "gauge00".."gauge79" (transparent
// colour 255 in their corners), one by entry with its size, and all of
// them added to an archive.
std::vector<uint8_t> egg_fixture_gauge(int entry, int *w, int *h);

// The fixture's archive "TOWN.egg": bitmaps (plain, RLE, animation frames),
// raw sounds and models, in the data folder.
EggWriter egg_fixture_archive(void);
void egg_write_fixture(const std::string &data_dir);
constexpr const char *FIXTURE_EGG = "TOWN.egg";
