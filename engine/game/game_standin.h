#pragma once
// Stand-in for the game flow's other shares (replaced by the exit sequence,
// titles, briefings, the end of the game, high scores and demos): what the
// frame loop, the game screen, the level sequence, the object step, the
// engine's menu path, the HUD queue and the world gameplay (the exit's
// start, the demo events of walls) call of them.
// Most report their call to the call record (engine/base/calltrace.h).
#include <cstdint>

#include "engine/base/fix.h"

struct object;

// ---- The exit sequence: engine/game/endlevel.h ----
// Titles, briefings and the ending: engine/game/titles.h; high scores:
// engine/game/scores.h; credits: engine/game/credits.h.

// ---- Files of the engine's path ----
// The path of a file the engine keeps in the working directory (demos,
// high scores), or null when it does not fit (the player file's path
// helper replaces it).
#include <cstddef>
char *zol_game_file_path(char *out, size_t size, const char *name);

