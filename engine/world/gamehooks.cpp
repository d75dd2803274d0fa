// The hooks of the layers above the world and the play folders.
#include "engine/world/gamehooks.h"

demo_recorder Demo_rec;
game_flow_hooks Game_flow;
gauge_hooks Gauge_hooks;
world_sound_hooks World_sound;
