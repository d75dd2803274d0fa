// The level scripts' answers, through the hooks set at start.
#include "engine/creatures/scriptask.h"

script_ask Script_ask;

int zol_npc_script_has_say(int script) { return Script_ask.has_say ? Script_ask.has_say(script) : -1; }
int zol_npc_script_sets_hostile(int script)
{
    return Script_ask.sets_hostile ? Script_ask.sets_hostile(script) : -1;
}
