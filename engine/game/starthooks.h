#pragma once
// The hooks through which the lower folders reach the higher ones, set
// once at start (main, before the settings load; the test programs at
// their start): the settings' control lines, the player's message sink, the
// reticle picture of the head-turned view, the role-playing table loaders,
// the object numbers of the call record.
void game_set_hooks(void);
