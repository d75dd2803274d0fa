// Every test program sets the engine's start hooks as the game does at
// start (compiled into each program that links the test support).
#include "engine/game/starthooks.h"

static const int Hooks_set = (game_set_hooks(), 1);
