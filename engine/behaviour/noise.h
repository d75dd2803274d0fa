#pragma once
// Noise and awareness events: a queue of noise events spread once a frame
// through at most five steps of segments, raising the awareness level of
// the hostile creatures they reach; the walking-distance maps of hearing
// and of alerts; and the improved sense test of a creature.
#include <cstdint>

#include "engine/base/fix.h"
#include "engine/world/segment.h"

struct object;

constexpr int AWARE_EVENTS_MAX = 64;
// Five steps away from its segment an event still reaches.
constexpr int NOISE_SPREAD_DEPTH = 6;
constexpr fix HEAR_LIMIT = 100 * F1_0;
constexpr fix ALARM_LIMIT = 150 * F1_0;

struct aware_event {
    int16_t segnum;
    int16_t level; // 1 to 5
};
extern int N_aware_events;

// Queues an event while fewer than 64 are queued and the segment is valid.
void zol_noise_queue(int segnum, int level);
// Spreads and clears the queue; once a frame from the object layer.
void awareness_events_frame(void);

// Walking distances (16.16, -1 beyond the limit or out of reach) from a
// segment to every segment, centre to centre through sides that let
// objects fly; -1 everywhere for an invalid source.
void zol_noise_distances(int segnum, fix limit, int32_t *map);
// The hearing map from the player's segment (made at most once per game
// time and player segment) and the alarm map of the last alert.
extern int32_t Alarm_map[MAX_SEGMENTS];
// Forgets the hearing map's source (a level start, tests).
void zol_noise_reset(void);

// 1 when a free ray leads from the creature's eye to the player, 2 when a
// melee non-caster hears him (within 100 units walking), else 0.
int creature_senses_player(const object *creature);
