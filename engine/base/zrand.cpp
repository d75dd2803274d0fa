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
