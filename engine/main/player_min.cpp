// The engine's player records.
#include "engine/main/player_min.h"

player Players[MAX_PLAYERS];
int Player_num;
