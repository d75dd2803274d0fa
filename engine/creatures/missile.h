#pragma once
// Everything that flies in the role-playing layer: arrows, bolts, thrown
// weapons, spell missiles, trap shots and burst fragments. A missile is a
// weapon object that the engine does not move; the layer keeps a side
// record per object (owned while its signature matches the object's) and
// moves every missile once a frame: life, speed, tumbling, the cast to the
// next position, the nearest creature, scenery or player on the way, walls
// (Knock, area spells, the bouncing Lightning Bolt), the hit on an object
// in its order (scenery, fallen bodies, the Mirror Shield, the bolt's legs,
// damage, sounds) and the trail. A flying Lightning Bolt keeps a record of
// the objects it crossed, so that it hurts each once per leg.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/world/object.h"

// Missile kinds.
enum { MISSILE_PLAIN, MISSILE_BOUNCE, MISSILE_STICK, MISSILE_THROWN };

constexpr int SPELL_COLOR_SPRAY = 6;
constexpr int SPELL_KNOCK = 28;
constexpr int SPELL_LIGHTNING_BOLT = 32;
constexpr int MAX_BOLTS = 16;
constexpr int MAX_BOLT_CROSS = 32;

struct missile_info {
    int32_t signature; // 0 free
    int32_t parent;    // -1 none
    int32_t parent_sig;
    int16_t spell; // -1 a plain weapon missile
    uint8_t kind;
    fix spin_time;
    fix trail_time;
    int32_t pass; // -1 none
    int32_t pass_sig;
    fix light; // -1 the weapon's
    uint8_t hit_parent;
    int16_t level; // 0 the shooter's level at the hit
    int32_t volley;
};

struct bolt_cross {
    int16_t objnum;
    int32_t signature;
    uint8_t leg;
    uint8_t saved;
    int16_t damage;
};

struct bolt_info {
    int32_t in_use;
    int32_t objnum, signature;
    uint8_t leg;
    int16_t n_cross;
    bolt_cross cross[MAX_BOLT_CROSS];
};

extern missile_info Missile[MAX_OBJECTS];
extern fix Missile_life[MAX_OBJECTS];
extern bolt_info Bolt[MAX_BOLTS];

// Repair switches (1 by default): a Lightning Bolt passes through what it
// hits and crosses each object once per leg; the kill sound of a missile.
extern int Zol_fix_bolt_pass, Zol_fix_kill_sound;

// A missile along the unit vector dir; its object number or -1.
int zol_create_missile(const fix_vector *dir, const fix_vector *pos, int seg, int parent, int weapon, int spell,
                       int new_volley);
fix zol_missile_light(const object *obj);
int zol_missile_spell(const object *obj);
void zol_missile_set_life(int objnum, fix life);
fix zol_missile_lifeleft(const object *obj);
void zol_missile_set_level(int objnum, int level);
void zol_missile_set_pass(int objnum, int passobj);
void missiles_frame(void);
// Every record free (level start).
void missiles_level_reset(void);
// How a missile of the weapon and spell is drawn; its size.
fix zol_missile_look(int weapon, int spell, int *render, int *model, int *vclip);
// The hit test looks at an object only while its quick distance from the
// missile is at most the path's length + its size + this margin.
constexpr fix ZOL_MISSILE_HIT_MARGIN = 30 * F1_0;
// The nearest creature, scenery or player on the path to end; -1 none.
int zol_missile_hit_test(object *missile, const fix_vector *end, fix dist, int parent, int parent_sig, int pass,
                         int pass_sig, int spell, fix_vector *hit_point);
// The objects the stand-in missile may hit at all (out holds
// MAX_OBJECTS), their count; -1 for an object of the array (a flying
// bolt's crossings change as it flies).
int zol_missile_candidates(object *missile, int parent, int parent_sig, int pass, int pass_sig, int spell,
                           int16_t *out);
// Where a piece of the stand-in's path of length at most d must start for
// the body tests to find obj: within flat + d across and up + d up or down
// of one of the centres (raw units); n 0 when no bound is known. Where
// line is above 0 the body's test is a flat circle of that radius: a piece
// finds it only while the centre lies at most line across the piece's flat
// line, and from at most line behind its start to its flat length + line
// ahead.
struct zol_hit_reach {
    int n;
    fix_vector centre[2];
    double flat[2], up[2], line[2];
};
void zol_missile_hit_reach(object *missile, const object *obj, zol_hit_reach *out);
// The hit test over those candidates only.
int zol_missile_hit_test_among(object *missile, const fix_vector *end, fix dist, int parent, int parent_sig, int pass,
                               int pass_sig, int spell, fix_vector *hit_point, const int16_t *list, int n_list);
void zol_missile_hit_object(object *missile, object *target, const fix_vector *hit_point);
