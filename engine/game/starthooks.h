#pragma once
// The hooks through which the lower folders reach the higher ones, set
// once at start (main, before the settings load; the test programs at
// their start): the settings' control lines, the player's message sink, the
// reticle picture of the head-turned view, the role-playing table loaders,
// the archives' sound decoder, the object numbers of the call record, the
// world's contacts and role-playing bodies, the objects' light of the
// object drawing, and the demo's records, the level sequence, the
// controls, the gauges and the game screen as the world, the play folders
// and the interface reach them.
void game_set_hooks(void);
