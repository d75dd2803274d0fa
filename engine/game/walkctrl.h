#pragma once
// The walking controls: once per step the player's object asks for its
// controls. The game's actions (keys, mouse, joystick and gamepad through
// the action table) become this step's movement times in Controls, the
// view's look pitch, the body's movement mode and the one-shot calls into
// the character (jump, attack, use, climb, thief skills, hot keys); the
// movement times then become the object's thrust and rotational thrust.
// The first read takes the walking options of the command line. Scripted
// test moves (-testmove) act as held actions; the movement log (-movelog)
// writes a line per step.
#include <cstdint>
#include <cstdio>

#include "engine/base/vecmat.h"
#include "engine/ui/controls.h"
#include "engine/world/walkinput.h"

struct object;

// Scripted test moves: a step holds its test actions for `frames` control
// reads, or for `time` seconds when frames is 0.
struct test_step {
    int32_t flags;
    int32_t frames;
    fix time;
};
constexpr int MAX_TEST_STEPS = 64;
// The test action words with their bits.
constexpr int N_TEST_ACTIONS = 21;
struct test_action {
    const char *name;
    int32_t bit;
};
extern const test_action Test_action_names[N_TEST_ACTIONS];
// Reads a -testmove text: steps separated by commas, each of words joined
// by "+", with ":N" reads or ":Nms" milliseconds; the steps stored.
int zol_parse_test_moves(const char *spec, test_step *steps, int max_steps);
// Stores a -testmove text's steps and starts them at their first.
void zol_test_moves_start(const char *spec);

// The controls of one step for an object of the player's flying control
// (FrameTime > 0): the walking reader and the walking thrust, or with the
// walking player off the engine's flying branch.
void read_flying_controls(object *obj);
// Reads the walking controls of this step into Controls and the globals.
control_state *zol_read_controls(void);
// The options of the first control read (once a run).
void zol_controls_read_options(void);
// Every state of the controls back to its start, the log closed (tests).
void zol_controls_reset(void);
