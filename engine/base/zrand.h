#pragma once
// The game's random numbers: the sequence and range (0..0x7FFF) of the
// runtime library the game's rules were written for. Every module draws
// from this one generator; a die of n sides is zol_rand() % n + 1.
#include <cstdint>

constexpr int ZOL_RAND_MAX = 0x7FFF;

int zol_rand(void);
void zol_srand(uint32_t seed);
// The sum of count dice of sides sides (sides > 0; 0 for no dice).
int zol_roll_dice(int count, int sides);
