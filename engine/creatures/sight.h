#pragma once
// Whether creatures see the player. With Zol_fix_brain (the default) a ray
// is cast through the segment graph from the creature to the player, and a
// cached segment-to-segment ray test serves close melee creatures; with it
// off the level's brain file answers by the two segments alone.
//
// Brain file: the level file's name (first 27 characters, cut at the first
// '.') with ".BRN"; 800 rows of 100 bytes, bit (c & 7) of byte c / 8 of row
// b set when segment b sees segment c. A file shorter than 80,000 bytes is
// discarded; the rest of a longer one is ignored. Segments 800..899 see
// nothing in it and are seen by nothing.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/world/segment.h"

struct object;

constexpr int BRAIN_SEGMENTS = 800;
constexpr int BRAIN_ROW_BYTES = 100;
constexpr int32_t BRAIN_FILE_SIZE = BRAIN_SEGMENTS * BRAIN_ROW_BYTES;

// 1 while a brain file of the level is loaded.
int brain_loaded(void);
// The brain file's name for a level file name ("GSINN.LVL" -> "GSINN.BRN").
void brain_file_name(const char *level_file, char *out, int size);
// Frees the level's table, then loads the brain file of the level file;
// 1 when one was accepted.
int brain_load(const char *level_file);
// Takes a loaded file's bytes (a mem_malloc block) as the table, or frees
// them when too short; 1 when taken.
void brain_free(void);
// The table's bit for (a, b); 0 without a table or outside 0..799.
int brain_table_bit(int a, int b);

// Forgets every cached pair (each level start).
void seg_sight_clear(void);

// A zero-radius ray from start (in start_seg) to end hits nothing.
int ray_is_free(const fix_vector *start, int start_seg, const fix_vector *end, const object *ignore);
// Segment a sees segment b through open space (doors open), each ordered
// pair cast once and then cached: two bits a pair, known then visible,
// for every pair of the 900 segments.
extern uint8_t Seg_sight[(MAX_SEGMENTS * MAX_SEGMENTS * 2 + 7) / 8];
// The first ask of a pair: a ray of radius 0.25 from b's centre to a's.
int seg_sight_cast(int a, int b);
inline int seg_sight_cached(int a, int b)
{
    if (a == b)
        return 1;
    // Signed tests: with no level (highest index -1) a cast to unsigned let
    // segment -1 through to the table.
    if (a < 0 || b < 0 || a > Highest_segment_index || b > Highest_segment_index || a >= MAX_SEGMENTS ||
        b >= MAX_SEGMENTS)
        return 0;
    uint32_t bit = ((uint32_t)a * MAX_SEGMENTS + (uint32_t)b) * 2;
    unsigned v = (unsigned)Seg_sight[bit >> 3] >> (bit & 7);
    return v & 1 ? (int)((v >> 1) & 1) : seg_sight_cast(a, b);
}
// The creature's eye (5 units up unless it flies) sees the player, or a
// close melee creature is let see through the segment test.
int creature_ray_to_player(const object *creature);
int zol_brain_sees_player(const object *creature);
// False while the player hides from the creature, else as above.
int player_is_visible(const object *creature);
// Always 1 with Zol_fix_brain; else the table's bit.
int brain_bit(int a, int b);
// With the improved AI, 1 when a wall lies between the point and the
// target's body (aimed at the body's height nearest the point's).
int attack_wall_between(const fix_vector *point, int seg, const object *target, int attacker);
