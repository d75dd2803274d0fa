#pragma once
// What the role-playing objects ask of the level scripts above them,
// handed in at start (game_set_hooks).
struct script_ask {
    // 1 when the script holds a SAY, 0 when not, -1 without a body.
    int (*has_say)(int script);
    // -1 without a body, 0 no set-flag-2 of the speaker, 2 at once, 1 later.
    int (*sets_hostile)(int script);
};
extern script_ask Script_ask;

// The answers through the hooks; -1 while none is bound.
int zol_npc_script_has_say(int script);
int zol_npc_script_sets_hostile(int script);
