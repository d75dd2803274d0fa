#pragma once
// Stand-in for the player's death sequence in the world model (replaced by
// the death frame): whether the dead player's body has exploded.

// 1 once the dead player's body has exploded.
extern int Player_exploded;
