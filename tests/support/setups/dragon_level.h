#pragma once
// The restored dragon's level on the object layer: 791 segments (the hall
// 0, the hoard 1, the hatchery 2, the key's cell 3, the alcove 481, the
// others a row of small boxes far above), the five doors of her rules at
// (481,0), (482,5), (398,4), (790,5) and (449,4) (the last locked), the
// lever's trigger 20, her and the hatchlings' tables and models, and
// hatchlings at objects 48, 49, 61 and 63. The player stands in the hall.
// dragon_level_begin needs objlayer_root; dragon_level_end ends the layer.
#include "engine/base/vecmat.h"

struct dragon_door {
    int seg, side;
};
extern const dragon_door Dragon_doors[5];

void dragon_level_begin(void);
void dragon_level_end(void);
// Puts the player at p in segment seg with 100 hit points.
void dragon_place_player(fix_vector p, int seg);
// Frames of 1/20 s of her AI and the level's events.
void dragon_run(double seconds);
