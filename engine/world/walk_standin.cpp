// Stand-in for the walking-body physics; its step, body and the walking
// controls replace it.
#include "engine/world/walk_standin.h"

int Zol_player_walk = 1;
uint8_t Zol_player_state;
fixang Zol_look_pitch;
