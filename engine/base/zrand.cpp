// The random-number sequence and the dice thrown with it.
#include "engine/base/zrand.h"

static uint32_t Rand_state = 1;

int zol_rand(void)
{
    Rand_state = Rand_state * 214013u + 2531011u;
    return (int)((Rand_state >> 16) & 0x7FFF);
}

void zol_srand(uint32_t seed)
{
    Rand_state = seed;
}

int zol_roll_dice(int count, int sides)
{
    int sum = 0;
    for (int i = 0; i < count; i++)
        sum += zol_rand() % sides + 1;
    return sum;
}
