#pragma once
// The records that the game's data tables fill: the engine's texture, clip,
// creature and weapon records and the role-playing rows of items, creatures
// and scenery. Only the fields that the table reader sets are here; the
// modules that use the records may add fields at their ends.
#include <cstdint>

#include "engine/base/fix.h"
#include "engine/base/vecmat.h"

constexpr int MAX_TEXTURES = 2500;
constexpr int MAX_VCLIPS = 250;
constexpr int MAX_EFFECTS = 140;
constexpr int MAX_WALL_ANIMS = 100;
constexpr int MAX_SOUNDS = 5500;
constexpr int MAX_OBJ_BITMAPS = 1700;
constexpr int VCLIP_MAX_FRAMES = 30;
constexpr int MAX_CLIP_FRAMES = 20;
constexpr int MAX_ROBOT_TYPES = 40;
constexpr int MAX_WEAPON_TYPES = 104;
constexpr int MAX_MISC_TYPES = 250;
constexpr int MAX_ARMOR_TYPES = 80;
constexpr int MAX_SPELL_TYPES = 100;
constexpr int MAX_DRESSING_TYPES = 60;
constexpr int MAX_PLAYER_TYPES = 4;
constexpr int MAX_OBJTYPE = 430;
constexpr int MAX_LINE_MODELS = 64;
constexpr int MAX_GUNS = 8;
constexpr int N_ANIM_STATES = 5;
constexpr uint16_t SOUND_NONE = 10000;

struct tmap_info {
    char filename[13];
    uint8_t flags; // TMI_VOLATILE
    fix lighting;
    fix damage;
    int32_t eclip_num; // -1 none
};

constexpr uint8_t TMI_VOLATILE = 1; // lava: weapons explode on it

struct vclip {
    fix play_time;
    int32_t num_frames; // -1 not defined
    fix frame_time;
    int32_t flags; // 1 drawn as a rod
    int16_t sound_num;
    uint16_t frames[VCLIP_MAX_FRAMES];
    fix light_value;
};

struct eclip {
    vclip vc;
    fix time_left;
    int32_t frame_count;
    int16_t changing_wall_texture;   // -1 none
    int16_t changing_object_texture; // -1 none
    int32_t flags;                   // 1 critical, 2 one-shot, 4 stopped
    int32_t crit_clip;
    int32_t dest_bm_num;
    int32_t dest_vclip;
    int32_t dest_eclip;
    fix dest_size;
    int32_t sound_num;
    int32_t segnum;  // side a one-shot runs on: segment (-1 none)
    int32_t sidenum; // ... and side
};

struct wclip {
    fix play_time;
    int16_t num_frames; // -1 not defined
    int16_t frames[MAX_CLIP_FRAMES];
    int16_t open_sound;
    int16_t close_sound;
    int16_t flags; // WCF_*
    char filename[13];
};
// wclip flags.
constexpr int16_t WCF_EXPLODES = 1;
constexpr int16_t WCF_BLASTABLE = 2;
constexpr int16_t WCF_TMAP1 = 4; // animates the base texture instead of the overlay
constexpr int16_t WCF_HIDDEN = 8;

struct jointlist {
    int16_t n_joints;
    int16_t offset;
};

struct robot_info {
    int32_t model_num; // -1 none
    int32_t n_guns;
    fix_vector gun_points[MAX_GUNS];
    uint8_t gun_submodels[MAX_GUNS];
    int16_t exp1_vclip_num, exp1_sound_num;
    int16_t exp2_vclip_num, exp2_sound_num;
    int16_t weapon_type;
    int8_t contains_id;
    int8_t contains_count;
    int8_t contains_prob;
    int8_t contains_type; // object kind a destroyed creature leaves (7)
    int32_t score_value;
    fix lighting;
    fix strength;
    fix mass;
    fix drag;
    fix field_of_view[5]; // cosines
    fix firing_wait[5];
    fix turn_time[5];
    uint8_t rapidfire_count[5];
    uint8_t attack_type; // 1 melee
    uint8_t boss_flag;
    int16_t see_sound, attack_sound, claw_sound;
    // Read by the engine's robot AI; no table word sets them (0).
    fix top_speed[5];
    fix orbit_distance[5];
    uint8_t dodge_rate[5];
    uint8_t cloak_kind; // 1 always cloaked, 2 except just before firing
    jointlist anim_states[MAX_GUNS + 1][N_ANIM_STATES];
    int32_t always_0xabcd;
};

struct weapon_info {
    uint8_t render_type; // 255 none, 2 model, 3 vclip
    uint8_t persistent;
    int16_t model_num, model_num_inner;
    int16_t flash_vclip, flash_sound;
    int16_t robot_hit_vclip, robot_hit_sound;
    int16_t wall_hit_vclip, wall_hit_sound;
    uint8_t fire_count;
    uint8_t ammo_usage;
    int16_t weapon_vclip;
    uint8_t destroyable, matter, bounce, homing;
    fix fire_wait;
    int16_t bitmap;
    fix blob_size, flash_size, impact_size;
    fix strength[5];
    fix speed[5];
    fix mass, drag, thrust, lw_ratio, light, lifetime, damage_radius;
    int16_t picture; // GameBitmaps index
    fix energy_cost; // energy per firing; no table key sets it
};

// Creature flags of the $MONSTER words (bit n: word n of Monster_flag_names).
constexpr uint32_t MONSTER_UNDEAD = 0x1;
constexpr uint32_t MONSTER_HUMANOID = 0x2;
constexpr uint32_t MONSTER_FLYING = 0x4;
constexpr uint32_t MONSTER_PASS_THRU = 0x2000;
constexpr uint32_t MONSTER_RAT = 0x20000;

struct monster_info {
    char name[40];
    int16_t picture;
    uint32_t flags;
    int32_t thac0;
    int32_t armor_class;
    int32_t max_hit_points;
    int32_t str;
    int32_t iq;
    int32_t moola;
    int32_t die_sound, hit_sound; // -1 none
    fix gravity;
    fix state_times[19];
    fix speeds[9];
    int16_t fire_frames[4];
    int16_t morale_lo[5]; // per difficulty level
    int16_t morale_hi[5];
    int32_t ai_number;
    int32_t text_row;    // the $MONSTER line, -1 none
    int32_t ai_text_row; // the $MONSTER_AI line, -1 none
};

// What a creature type's text line gives besides its record, built for
// every type at each level start.
struct monster_ext {
    int32_t damage_dice; // sides of the damage die
    int32_t n_damage_dice;
    int32_t to_hit_bonus;
    int32_t damage_bonus;
    int32_t regeneration; // seconds per regained hit point, 0 none
    int32_t weapon_type;  // weapon row, -1 none
    int32_t spell_level;
    int32_t door_opening;
    int32_t person; // the model is a person's
    int32_t monster_hit_vclip;
    int32_t touch_spell; // -1 none
};

struct item_row {
    char name[40];
    int32_t picture; // index into ObjBitmapPtrs, -1 none
    int32_t icon, inv_icon;
    int32_t value;
    fix mass;
    int32_t stack_limit;
    int32_t model;        // -1 none
    int32_t weapon_vclip; // -1 none
    int32_t text_row;     // -1 none
};

struct scenery_row {
    char name[40];
    int32_t model, vclip, bitmap; // -1 none; bitmap indexes ObjBitmapPtrs
    fix size;
    fix lightcast;
    int32_t explode_sound, break_vclip; // -1 none
    int32_t pushable, pass_thru;
    uint32_t flags; // 1 magic, 2 cant_break, 4 unbreakable
    int32_t text_row;
};

// One player body type (436 bytes).
struct player_type {
    char name[40];
    int32_t n_models;
    int32_t models[MAX_LINE_MODELS];
    int16_t picture;
    fix eye_offset;
    fix gravity;
    fix state_times[19];
    fix speeds[9];
    int16_t fire_frames[4];
    int32_t text_row;
};
static_assert(sizeof(player_type) == 436, "player body record");

struct player_ship {
    int32_t model;
    int32_t next; // -1 at reset
    fix mass, drag, max_thrust, max_rotthrust;
    fix reverse_thrust, brakes, wiggle; // the start path's defaults
    int32_t expl_vclip_num = -1;        // the ship's explosion clip; no table line sets it
    fix_vector gun_points[MAX_GUNS];    // in the ship's frame; no table line sets them
};
