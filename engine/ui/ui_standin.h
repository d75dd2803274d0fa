#pragma once
// Stand-in for the interface (replaced by the role-playing cheat reader):
// what the in-game keys call of it.

// The role-playing cheat reader sees a key.
void zol_cheat_key(int key);
