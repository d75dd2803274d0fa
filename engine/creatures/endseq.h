#pragma once
// The end sequence on level 33: breaking the sword (object 3) stops the
// player and carries it along z, spins the sword up under a growing light,
// then fifty explosions burst around it and the end credits start. Its
// progress lines go to standard output.
#include "engine/base/fix.h"

extern int End_seq_step; // 0 idle, 1 spin-up, 2 explosions, 3 done
extern int End_seq_light;

void end_sequence_reset(void);
// The start (from breaking the sword).
void end_sequence_start(void);
void end_sequence_frame(void);
