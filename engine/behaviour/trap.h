#pragma once
// Running trap chains on the trap clock (hundredths of a second): delays,
// repeats, charges, then the effects (sound, weapon, spawned spell, walls
// and doors, gated creature, texture, light, hit points).
#include <cstdint>

struct object;

constexpr int MAX_ACTIVE_TRAPS = 32;
extern int16_t Active_traps[MAX_ACTIVE_TRAPS];
extern int Num_active_traps;
extern int Trap_chain_stop;

int zol_trap_clock(void);
// Runs the chain from trap (activator may be null: the frame step).
void zol_trap_run(int trap, object *activator);
// Removes every Active_traps entry of a trap.
void zol_trap_deactivate(int trap);
