#pragma once
// Boss robots: the segments a boss teleports to and gates robots into,
// its cloak cycle and teleports, the super boss's gated robots, and the
// long spinning death that ends the level's reactor sequence.
#include <cstdint>

#include "engine/base/vecmat.h"

struct object;

constexpr int MAX_BOSS_TELEPORT_SEGS = 100;
constexpr int MAX_GATE_INDEX = 21;

extern int16_t Boss_teleport_segs[MAX_BOSS_TELEPORT_SEGS];
extern int Num_boss_teleport_segs;
extern int16_t Boss_gate_segs[MAX_BOSS_TELEPORT_SEGS];
extern int Num_boss_gate_segs;
extern int Boss_been_hit, Boss_hit_this_frame, Boss_dying, Boss_dying_sound_playing;
extern fix Boss_dying_start_time;
extern fix Boss_cloak_start_time, Boss_cloak_end_time;
extern fix Boss_cloak_duration, Boss_cloak_interval, Boss_teleport_interval;
extern fix Last_teleport_time, Last_gate_time, Gate_interval;
extern const int Super_boss_gate_list[MAX_GATE_INDEX];

void init_boss_segments(int16_t segs[], int *num_segs, int size_check);
void do_boss_stuff(object *objp);
void do_super_boss_stuff(object *objp, fix dist_to_player, int player_visibility);
void start_boss_death_sequence(object *objp);
int create_gated_robot(int segnum, int object_id);
int gate_in_robot(int type, int segnum);
void ai_init_boss_for_ship(void);
