#pragma once
// The soak test: the game played unattended with random player actions,
// the world checked for consistency after every frame, every problem
// printed as a "SOAK FAIL" line and a crash reported with the frame and the
// last action. The frame hook drives it: zol_soak_init on the first frame,
// zol_soak_frame after every frame, zol_soak_done when the frame limit is
// reached. Options: -soak <seed>, -soakdeath (no healing), -soakabort (stop
// at the first problem), -soaklog <file>.
#include <cstdint>

// 1 while the test runs.
extern int Zol_soak;

void zol_soak_init(void);
void zol_soak_frame(void);
void zol_soak_done(void);
// 1 when the test ran and the run ends before its summary (the frame
// limit not reached), other than by a death under -soakdeath: the program
// then exits with status 1.
int zol_soak_ended_early(void);

// The test's own random generator (xorshift 13, 17, 5): the state a seed
// starts it at, and one draw.
uint32_t zol_soak_rng_start(int seed);
uint32_t zol_soak_rng_draw(uint32_t *state);

// One consistency pass over the world, without the frame count (the
// benchmark); the number of problems found.
int zol_soak_check(void);
// Holds an action's key for a number of frames.
void zol_soak_hold(int action, int frames);
// Reports a problem.
void zol_soak_fail(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The action of a choice h (0..99), as a frame takes it; the text recorded
// last; the keys held now (tests).
void zol_soak_act(int h);
const char *zol_soak_last_action(void);
int zol_soak_held(void);
// Everything off and back to its start, the log closed (tests).
void zol_soak_reset(void);
