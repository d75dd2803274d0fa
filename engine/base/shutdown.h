#pragma once
// The program's ordered close. A module that needs a clean-up registers it
// when it starts; game_shutdown runs the clean-ups newest first, before the
// process exits: at the end of main, after a quit, and from Error. So the
// 2D library's fade-out and the last present happen while the window, the
// renderer and the driver are alive. Nothing registered here may run from an
// exit handler (atexit): those are kept for last words that write files only.

typedef void (*shutdown_step)(void);

// Puts a step on top of the close; a step already waiting is not added
// again. 0, or -1 when the close is full (the step is then not registered).
int shutdown_register(shutdown_step step);

// Runs the close: SIGTERM and SIGINT take their default action again (a
// second signal ends the process), then every waiting step, newest first,
// is taken off and run. A step that raises an Error leaves the rest to that
// Error, which runs the close on; an Error inside that one ends at once.
void game_shutdown(void);

// Number of steps waiting.
int shutdown_pending(void);
