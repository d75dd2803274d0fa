#pragma once
// The script interpreter: starting a run at its starting label, executing
// its statements (IF, ELSE, END, SAY with its replies, gotos, flags, gifts,
// waits, calls) and ending it.
#include <cstdint>

#include "engine/base/fix.h"

#include "engine/script/scriptrun.h"

struct object;

// A wait statement runs until the trap clock reaches Wait_until.
extern int Wait_timer;
extern int Wait_until;

// Starts a run of the object's script; 1 when pushed.
int zol_script_start(object *obj, int script, uint32_t mode, int transient);
// Runs the innermost run and the outer ones after it; the runs left.
int zol_script_continue(void);
// Position after the first label of that number; 0 when none.
void zol_script_logf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// The dialogue's answer for the waiting run: a reply 0..n-1 continues at
// its label, a negative answer ends the run at its status label; a SAY
// without replies goes on after it.
void zol_script_reply(int k);
// Ends every run (a level change, tests).
void zol_script_reset_runs(void);
// The anger of a creature (its alert level 0..5), 0 for other objects.
int zol_script_anger_level(const object *o);
