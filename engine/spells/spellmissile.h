#pragma once
// The player's spell missiles: the launch with its spread, homing target
// and counters, the tracked-missile list the spell frame steers, the
// volley that sums up the hits of a many-missile spell on one target in
// one frame, the range end of area missiles, the spell held ready, the
// aim hint and the test missiles.
#include <cstdint>

#include "engine/base/vecmat.h"

struct object;

struct tracked_missile {
    int32_t missile, missile_sig; // signature 0: free
    int32_t spell, level;
    int32_t target, target_sig; // target -1 none
    fix_vector last_pos;
    int32_t last_seg;
};
constexpr int SPELL_TRACKED = 32;
extern tracked_missile Tracked[SPELL_TRACKED];

struct spell_volley {
    int32_t volley; // 0: none open
    int32_t time;
    int32_t spell;
    int32_t caster, caster_sig;
    int32_t target, target_sig;
    int32_t hits, misses, damage;
    char first_text[160];
    char first_roll[256];
    char roll_lines[800];
};
extern spell_volley Volley;
// Entries added to volleys so far.
extern int Volley_adds;

// 1 when a ray from the point in the segment reaches the target unhindered.
int zol_spell_clear_line(const fix_vector *point, int seg, const object *target);
// The player's spell as missiles; 0, or the failed creation's result.
int zol_spell_launch(int spell, int weapon, int level, int homing);
// A tracked entry for a missile (target -1 none); 0 when the list is full.
int zol_spell_track(int missile, int spell, int level, int target);
// 1 while hits of the spell between the two go into the volley.
int zol_spell_volley_collects(int spell, const object *caster, const object *target);
void zol_spell_volley_add(int spell, const object *caster, const object *target, int hit, int damage, const char *text);
void zol_spell_volley_flush(void);
int zol_spell_in_hand(void);
int zol_spell_ends_at_range(int spell);
void zol_spell_piece_missile(int spell);
int zol_spell_hint_target(void);
void zol_spell_test_missile_at(int spell, int objnum);
// From an object at the player.
void zol_spell_test_missile_from(int spell, int from);
