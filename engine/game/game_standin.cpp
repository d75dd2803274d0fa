// Stand-in for the game flow's other shares; the exit sequence, titles,
// briefings, the end of the game, high scores and demos replace it.
#include "engine/game/game_standin.h"

#include <cstdio>

#include "engine/base/calltrace.h"
#include "engine/base/key.h"
#include "engine/frontend/frontend_standin.h"
#include "engine/game/endlevel.h"
#include "engine/game/game.h"
#include "engine/game/newdemo.h"
#include "engine/ui/controls.h"

char *zol_game_file_path(char *out, size_t size, const char *name)
{
    int n = std::snprintf(out, size, "%s", name);
    return n >= 0 && (size_t)n < size ? out : nullptr;
}
