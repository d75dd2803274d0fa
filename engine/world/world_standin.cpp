// Stand-in for the player's death sequence; the death frame replaces it.
#include "engine/world/world_standin.h"

int Player_exploded;
