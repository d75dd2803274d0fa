#pragma once
// Saving throws of objects: the class save tables, the numbers of the
// player, creatures and scenery, protections, and the test switches.

struct object;

// Added to the save number of the next saves (the penalty of an attack).
extern int Save_mod;
// The test command's switch: the player's saves fail until he is held.
extern int Test_save_fail;
// -1 normal throws; 0 every save fails, 1 every save succeeds.
extern int Priest_force_save;
// 1 by default; -origcombat clears it: Protection From Evil counts
// against creatures' attacks.
extern int Zol_fix_prot_evil;

// 1 saved, 0 failed; source may be null.
int zol_spell_save_from(object *target, int category, object *source);
int zol_spell_save(object *target, int category);
// The player's class table number of a category.
int zol_spell_player_save_number(int category);
void zol_spell_test_save_fail(int on);
