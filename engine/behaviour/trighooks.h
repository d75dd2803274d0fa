#pragma once
// What the triggers and warps ask of the layers above them (the level
// states, the front end and the mission's level list), handed in at start
// (game_set_hooks). A hook left null does nothing (the level list is then
// empty).
struct trig_up_hooks {
    // Saves the state of the level left; restores the state of the one
    // entered (level indices from 0).
    int (*warp_leave)(int level);
    void (*warp_enter)(int level);
    // A warp command of ZOL.WRP or of a script (1..19 a mission check, 0
    // the inn's portal).
    void (*warp_command)(int code);
    // The mission's level count and the file name of level n (from 0).
    int (*level_count)(void);
    const char *(*level_name)(int n);
    // The audio device's queued output dropped.
    void (*audio_flush)(void);
    // The interface's climb-key repair switch (null: on).
    const int *fix_climb_key;
};
extern trig_up_hooks Trig_up;
