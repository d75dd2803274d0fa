#pragma once
// Stand-in for the footstep and movie modules of the sound folder:
// footsteps, miss sounds and the end credits.
// The calls only report to the call record.

struct object;

// Footsteps of this step.
void zolfoot_frame(void);

// ---- What combat calls of the sounds ----
// A creature's miss sound at a quarter volume (weapon -1: natural attack).
void zol_miss_sound_creature(object *creature, int weapon);

// ---- What the creatures and scenery play ----
// A fighting creature's footsteps.
void zolfoot_creature(object *creature);
// The end credits after the end sequence.
void zolmovie_end_credits(void);
