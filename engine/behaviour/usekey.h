#pragma once
// The use key: the use triggers of the wall side ahead (20 units), its
// door, else the role-playing layer's talk, climb and door-closing hooks.
void zol_player_use(void);
