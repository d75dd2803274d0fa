#pragma once
// The world's objects: the fixed array of 800 slots with their free list,
// highest index and signatures; the per-segment lists; creation, deletion
// and the chains of explosions attached to an object; the clean-ups of a
// level change and the consistency checks. Every loop over the objects
// runs to Highest_object_index and reads it again after each step.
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

// Render types.
constexpr uint8_t RT_NONE = 0;
constexpr uint8_t RT_POLYOBJ = 1;
constexpr uint8_t RT_FIREBALL = 2;
constexpr uint8_t RT_LASER = 3;
constexpr uint8_t RT_HOSTAGE = 4;
constexpr uint8_t RT_POWERUP = 5;
constexpr uint8_t RT_MORPH = 6;
constexpr uint8_t RT_WEAPON_VCLIP = 7;
constexpr uint8_t RT_ITEM = 8;

// Object flags.
constexpr uint8_t OF_EXPLODING = 1;
constexpr uint8_t OF_SHOULD_BE_DEAD = 2;
constexpr uint8_t OF_DESTROYED = 4;
constexpr uint8_t OF_SILENT = 8;
constexpr uint8_t OF_ATTACHED = 0x10;
constexpr uint8_t OF_HARMLESS = 0x20;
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
constexpr int N_OBJECT_TYPES = 19;
constexpr int MAX_USED_OBJECTS = MAX_OBJECTS - 20;
constexpr uint8_t WEAPON_ID_FLARE = 9;
constexpr uint8_t WEAPON_ID_PROXIMITY = 16;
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
    fix delete_time;       // -1 none
    int16_t delete_target; // -1 none
    int16_t attach_parent;
    int16_t prev_attach;
    int16_t next_attach;
};

// Behaviours of an AI object (ai_info.behavior).
constexpr uint8_t AIB_STILL = 0x80, AIB_NORMAL = 0x81, AIB_HIDE = 0x82, AIB_RUN_FROM = 0x83, AIB_FOLLOW_PATH = 0x84,
                  AIB_STATION = 0x85;
// The flag bytes of ai_info.flags.
constexpr int AI_GUN_INDEX = 0;
constexpr int AI_CURRENT_STATE = 1;
constexpr int AI_GOAL_STATE = 2;
constexpr int AI_PATH_DIR = 3;
constexpr int AI_MODE_DETAIL = 4; // 1 hiding, 0 to the player or a station, 255 n segments
constexpr int AI_TARGET_SIDE = 5;
constexpr int AI_CLOAK_STATE = 6;
constexpr int AI_SKIP_FRAMES = 7;
constexpr int AI_REMOTE_OWNER = 8;

// Animation states of CURRENT_STATE and GOAL_STATE; the creature layer
// calls FIRE its attack and ERR_ its death.
enum {
    AIS_NONE,
    AIS_REST,
    AIS_SRCH,
    AIS_LOCK,
    AIS_FLIN,
    AIS_ATAK,
    AIS_RECO,
    AIS_DEAD,
    AIS_MAX,
    AIS_FIRE = AIS_ATAK,
    AIS_ERR = AIS_DEAD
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
    fix_vector prev_pos; // the level file's last position
    int8_t drop_type;    // the level file's contained type, id and count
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
    uint32_t zol_flags;
    uint8_t item_count;
    fix_matrix file_orient;
    fix_vector file_pos;
    int16_t rp_word3; // a light object's level value
    int16_t anim_extra;
    int16_t anim_state;
    int32_t anim_frame;
    int32_t anim_set;
    int32_t file_model_num;        // index into Level_pof_names
    int32_t file_texture_override; // index into Level_tmap_names, negative none
    int16_t picture;
    int32_t record_length; // bytes of its level-file record
    int32_t retex_index;   // level texture of a model the cheat keys retextured
};

extern object Objects[MAX_OBJECTS];
extern int Highest_object_index;
extern int Highest_ever_object_index;
extern int num_objects;
extern int16_t free_obj_list[MAX_OBJECTS];
extern int Unused_object_slots;
extern int Object_next_signature;
extern int Debris_object_count;
extern int Max_used_objects;  // the object step frees slots above it
extern object *ConsoleObject; // the player's object
extern object *Viewer;        // the view is drawn from its eye
// 9-byte names of the object types 0..18.
extern const char Object_type_names[N_OBJECT_TYPES][9];

// Once at game start: every slot free, slot 0 the player in segment 0.
void init_objects(void);
// ConsoleObject's movement data, model and flags as for a new ship.
void reset_player_object(void);

// A new object, its number; -1 when the debris cap is reached, the position
// lies in no segment or all 800 slots are in use.
int obj_create(uint8_t type, uint8_t id, int segnum, const fix_vector *pos, const fix_matrix *orient, fix size,
               uint8_t ctype, uint8_t mtype, uint8_t rtype);
// The next free slot (-1 when none), keeping the highest indices and the
// count of unused slots.
int obj_allocate(void);
// Deletes an object other than the player's, detaching its explosions.
void obj_delete(int objnum);

// Slots n..799 free, n in use (n > 0).
void reset_objects(int n);
// Rebuilds the free list and the highest index from the slots' types after
// a level or a saved state was read into the array; slot 0 must be in use.
void special_reset_objects(void);
// Moves objects down into free slots (numbers kept elsewhere go stale).
void compress_objects(void);
// Marks expendable objects (debris, fireballs, flares, other weapons, in
// that order) should-be-dead until at most num_used slots stay in use.
void free_object_slots(int num_used);
// Deletes fireballs, debris, weapons in flight (a proximity bomb stays
// unless clear_all) and every exploding object.
void clear_transient_objects(int clear_all);

// Puts the object at the head of the segment's list.
void obj_link(int objnum, int segnum);
// Takes the object out of its segment's list; its segnum becomes -1.
void obj_unlink(int objnum);
void obj_relink(int objnum, int newsegnum);
// Relinks the object into the segment that holds its position; 0 (and
// nothing changes) when no segment does.
int update_object_seg(object *obj);
// The segment containing the object's position, searched from its own, or -1.
int find_object_seg(object *obj);
// Moves every live object into the segment that contains it, or to the
// centre of its own segment when none does.
void fix_object_segs(void);
// Rebuilds an orthonormal matrix from its forward and up rows.
void check_and_fix_matrix(fix_matrix *m);

// The chain of explosions riding on an object.
void obj_attach(object *parent, object *sub);
void obj_detach_one(object *sub);

// Consistency checks (debug aids). Every list walk stops after 800 steps.
int is_object_in_seg(int segnum, int objnum);
int search_all_segments_for_object(int objnum);
void remove_incorrect_objects(void);
int check_duplicate_objects(void);
void list_seg_objects(int segnum);

// The loaded model that draws a model object (render type 1), or null.
struct polymodel;
const polymodel *obj_model(const object *obj);
// The world position of gun gun_num of the object (a robot drawn as a model).
fix_vector *calc_gun_point(fix_vector *gun_point, const object *obj, int gun_num);
