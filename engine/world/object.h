#pragma once
// The world's objects: the fixed array of 800 slots, their per-segment
// lists, and the level loader's slot set-up.
#include <cstdint>

#include "engine/base/vecmat.h"

constexpr int MAX_OBJECTS = 800;

// Object types.
constexpr uint8_t OBJ_WALL = 0;
constexpr uint8_t OBJ_FIREBALL = 1;
constexpr uint8_t OBJ_ROBOT = 2;
constexpr uint8_t OBJ_HOSTAGE = 3;
constexpr uint8_t OBJ_PLAYER = 4;
constexpr uint8_t OBJ_WEAPON = 5;
constexpr uint8_t OBJ_CAMERA = 6;
constexpr uint8_t OBJ_POWERUP = 7;
constexpr uint8_t OBJ_DEBRIS = 8;
constexpr uint8_t OBJ_CNTRLCEN = 9;
constexpr uint8_t OBJ_FLARE = 10;
constexpr uint8_t OBJ_CLUTTER = 11;
constexpr uint8_t OBJ_GHOST = 12;
constexpr uint8_t OBJ_LIGHT = 13;
constexpr uint8_t OBJ_COOP = 14;
constexpr uint8_t OBJ_ARMOR = 15;
constexpr uint8_t OBJ_MISC = 16;
constexpr uint8_t OBJ_SPELL = 17;
constexpr uint8_t OBJ_DRESSING = 18;
constexpr uint8_t OBJ_NONE = 255;

// Control types.
constexpr uint8_t CT_NONE = 0;
constexpr uint8_t CT_AI = 1;
constexpr uint8_t CT_EXPLOSION = 2;
constexpr uint8_t CT_FLYING = 4;
constexpr uint8_t CT_SLEW = 5;
constexpr uint8_t CT_WEAPON = 9;
constexpr uint8_t CT_REPAIRCEN = 10;
constexpr uint8_t CT_MORPH = 11;
constexpr uint8_t CT_DEBRIS = 12;
constexpr uint8_t CT_POWERUP = 13;
constexpr uint8_t CT_LIGHT = 14;
constexpr uint8_t CT_REMOTE = 15;
constexpr uint8_t CT_CNTRLCEN = 16;

// Movement types.
constexpr uint8_t MT_NONE = 0;
constexpr uint8_t MT_PHYSICS = 1;
constexpr uint8_t MT_SPINNING = 3;

// Render types (RT_POLYOBJ and RT_MORPH come with the robot module).
constexpr uint8_t RT_NONE = 0;
constexpr uint8_t RT_FIREBALL = 2;
constexpr uint8_t RT_LASER = 3;
constexpr uint8_t RT_HOSTAGE = 4;
constexpr uint8_t RT_POWERUP = 5;
constexpr uint8_t RT_WEAPON_VCLIP = 7;
constexpr uint8_t RT_ITEM = 8;

// Object flags.
constexpr uint8_t OF_EXPLODING = 1;
constexpr uint8_t OF_SHOULD_BE_DEAD = 2;
constexpr uint8_t OF_DESTROYED = 4;
constexpr uint8_t OF_ATTACHED = 0x10;
constexpr uint8_t OF_ZOL_MARK = 0x40;

// Physics flags.
constexpr uint16_t PF_TURNROLL = 1;
constexpr uint16_t PF_LEVELLING = 2;
constexpr uint16_t PF_BOUNCE = 4;
constexpr uint16_t PF_WIGGLE = 8;
constexpr uint16_t PF_STICK = 0x10;
constexpr uint16_t PF_PERSISTENT = 0x20;
constexpr uint16_t PF_USES_THRUST = 0x40;

constexpr fix IMMORTAL_TIME = 0x3FFFFFFF;
constexpr int MAX_SUBMODELS_ANIM = 10;
constexpr int N_RP_VALUES = 28;

struct physics_info {
    fix_vector velocity;
    fix_vector thrust;
    fix mass;
    fix drag;
    fix brakes;
    fix_vector rotvel;
    fix_vector rotthrust;
    fixang turnroll;
    uint16_t flags;
};

struct laser_info_t {
    int16_t parent_type;
    int16_t parent_objnum;
    int32_t parent_sig;
    fix fired_time;
    int16_t last_hit_objnum;
    int16_t homing_target;
    fix damage_scale;
};

struct explosion_info {
    fix spawn_at;
    fix delete_time;      // -1 none
    int16_t delete_target; // -1 none
    int16_t attach_parent;
    int16_t prev_attach;
    int16_t next_attach;
};

struct ai_static {
    uint8_t behavior;
    uint8_t flags[11]; // gun index, current state, goal state, path dir, ...
    int16_t shelter_segment;
    int16_t path_first;
    int16_t path_length;
    int16_t path_cursor;
    int16_t path_start_segment;
    int16_t path_end_segment;
    int32_t threat_sig;
    int16_t threat_objnum;
};

struct polyobj_info {
    int32_t model_num;
    fix_angles anim_angles[MAX_SUBMODELS_ANIM];
    int32_t hidden_submodels; // the level file's sub-model flags
    int32_t texture_override; // -1 none
    int32_t texture_set;      // 0 at load
};

struct vclip_info_t {
    int32_t clip_id;
    fix frame_left;
    int8_t frame_index;
};

struct object {
    int32_t signature;
    uint8_t type;
    uint8_t id;
    int16_t next, prev;
    uint8_t control_type;
    uint8_t movement_type;
    uint8_t render_type;
    uint8_t flags;
    int16_t segnum;
    int16_t attached_obj;
    fix_vector pos;
    fix_matrix orientation;
    fix size;
    fix shields;
    fix_vector prev_pos;  // the level file's last position
    int8_t drop_type;     // the level file's contained type, id and count
    int8_t drop_id;
    int8_t drop_count;
    int8_t origin_maker;
    fix lifeleft;
    union {
        physics_info phys_info;
        fix_vector spin_vel;
    } mtype;
    union {
        laser_info_t laser_info;
        explosion_info expl_info;
        ai_static ai_info;
        fix light_intensity;
        int32_t powerup_count;
    } ctype;
    union {
        polyobj_info pobj_info;
        vclip_info_t vclip_info;
    } rtype;
    // The role-playing block, placed by the level reader.
    int16_t rp_word;
    int16_t stoneskin_charges;
    int16_t rp_word2;
    int32_t rp_value;
    uint32_t effects;
    int32_t rp_values[N_RP_VALUES];
    uint32_t rp_flags;
    uint8_t item_count;
    fix_matrix file_orient;
    fix_vector file_pos;
    int16_t rp_word3;     // a light object's level value
    int16_t anim_extra;
    int16_t anim_state;
    int32_t anim_frame;
    int32_t anim_state2;
    int32_t file_model_num;        // index into Level_pof_names
    int32_t file_texture_override; // index into Level_tmap_names, negative none
    int16_t item_picture;
    int32_t record_length;         // bytes of its level-file record
};

extern object Objects[MAX_OBJECTS];
extern int Highest_object_index;
extern int Highest_ever_object_index;
extern int num_objects;
extern int16_t free_obj_list[MAX_OBJECTS];
extern int Object_next_signature;
extern int Debris_object_count;

// Slots n..799 free, n in use (n > 0).
void reset_objects(int n);
// Puts the object at the head of the segment's list.
void obj_link(int objnum, int segnum);
// Takes the object out of its segment's list; its segnum becomes -1.
void obj_unlink(int objnum);
void obj_relink(int objnum, int newsegnum);
// The segment containing the object's position, searched from its own, or -1.
int find_object_seg(object *obj);
// Moves every live object into the segment that contains it, or to the
// centre of its own segment when none does.
void fix_object_segs(void);
// Rebuilds an orthonormal matrix from its forward and up rows.
void check_and_fix_matrix(fix_matrix *m);
