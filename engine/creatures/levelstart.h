#pragma once
// The layer's set-up of a level, after the level's objects exist (a fresh
// load or a restored level state) and before its first frame: the
// per-level caches and clocks cleared, the creature-type table built, the
// brain file loaded, every object set up by its type, the per-level fixes,
// special set-ups and non-player characters, and the census of the level
// in the object log.
#include "engine/data/tabletypes.h"

struct object;

extern int Level_setup_restore; // 1 while the restore entry runs
extern int Level_setup_pass;    // 1 while the objects are set up one by one
extern int Zol_script_level;    // the level number - 1
// Monster_ext as built at the last fresh start, its type count and level.
extern monster_ext Setup_ext[MAX_ROBOT_TYPES];
extern int Setup_ext_count, Setup_ext_level;
extern int Player_armor_class; // the first player type's armor_class, 10 without one
extern int Player_max_hp;      // the highest player hit points seen
// 1 from the player's death until the level starts again.
extern int Zol_player_dead;

// After a fresh load (the level loader); nothing while the layer is off.
void zol_objects_level_setup(void);
// After a level state was read back.
void zol_objects_level_setup_restore(void);
// The sequence both entries run.
void zol_objects_level_start(void);

// Puts a creature on the turnable-creature list and sets its hostility,
// target and awareness from its script number.
void zol_add_npc(object *obj);
