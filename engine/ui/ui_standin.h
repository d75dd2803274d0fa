#pragma once
// Stand-in for the interface (replaced by the role-playing cheat reader):
// what the in-game keys call of it.

// The role-playing cheat reader sees a key.
void zol_cheat_key(int key);

// The display layer, its message window, its input and pointer and the
// maps, which these callers reach through the stand-in's header.
#include "engine/ui/automap.h"
#include "engine/ui/dispinput.h"
#include "engine/ui/display.h"
#include "engine/ui/msgwin.h"
