#pragma once
// Warps: the table's lookup, a warp within the level or to another one
// (the well's gold rule, the level state left and entered, the player's
// magical state carried over), the placement at a segment's centre and the
// arrival point of a direct start. Level numbers count from 0.
struct object;

int zol_warp_lookup(int segnum, int *level, int *segment, int *facing);
// 1 when the player was moved. From-segment -1: a script teleport.
int zol_trig_warp(int from_seg, object *obj, int level, int segnum, int facing, int forced);
// The scripts' teleport: 0 without a player, 2 for a warp command.
int zol_trig_script_warp(int level, int segnum, int facing, int forced);
// The arrival point of a direct start: 1 when placed.
int zol_trig_place_at_arrival(void);
// After any other placement: the floor triggers of the player's segment
// count as run. Returns the segment (-1 none).
int zol_trig_player_placed(void);
