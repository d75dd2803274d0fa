#pragma once
// Scripted input: `-fescript FILE` plays a text file of input commands one
// frame at a time (mouse positions and clicks, keys, typed text, gamepad
// buttons and axes, waits, screenshots and state lines). The front end's own
// frame reads the scripted values directly; the engine's menus, the thief
// offer and (after `gamekeys`, or in a direct start with a script) the game
// frames get them fed into the platform input layer as device input.
//
// One command a line; `#` starts a comment line; commands ignore case:
//   wait N          no commands for N frames (ends the frame)
//   move X Y        mouse position, the next line runs in the same frame
//   click X Y       left click there (down for one frame)
//   press X Y       left button held there until `release`
//   release         left button up
//   rclick X Y      right click there
//   key NAME        a key stroke (NAME: a key name below, ctrl-NAME, or the
//                   key that types its first character)
//   text STRING     types the string, a character a frame
//   shot FILE       a screenshot at the end of the frame
//   quit            ends the run
//   padbutton NAME V, padaxis NAME V   gamepad input
//   hold NAME N     the key down for N frames (the next line runs at once)
//   gamekeys        the script also drives the game frames (same frame)
//   wheel N, rel DX DY                 wheel steps, relative motion
//   winmove X Y, winclick X Y          window mouse events (floats)
//   mapstate, viewstate, presentstate  state lines on standard output
//   mousestate      the mouse state line (same frame)
// Key names: esc enter space pgup pgdn left right up down backsp f1..f12 tab
// home end ins del lctrl lshift lalt. Pad buttons: a b x y back guide start
// ls rs lb rb dup ddown dleft dright; axes: lx ly rx ry lt rt.

constexpr int SCRIPT_MAX_LINES = 2000;
constexpr int SCRIPT_LINE_MAX = 199; // characters of a line
constexpr int SCRIPT_TEXT_MAX = 79;  // characters of a `text` command

// The script's lines, their count and the next one to run.
extern char *Script_line[SCRIPT_MAX_LINES];
extern int Script_n;
extern int Script_pos;
// Scripted left button: 0 up, 1 click (down for one frame), 2 held.
extern int Script_btn;
// Scripted right button: 0 up, 1 click.
extern int Script_rbtn;
// The scripted mouse position (the front-end frame's too) and whether it
// changed in this frame.
extern int Fe_mx, Fe_my;
// One typed character waiting as UTF-8 ("" none).
extern char Script_utf8[5];
// Window position of the last `winclick`, and its release still to send.
extern float Script_win_x, Script_win_y;
extern int Script_win_up;
// A screenshot to write at the end of the frame, or null.
extern const char *Script_shot;
// The script also drives the game frames.
extern int Script_in_game;

// The frame's key (engine code with the shift 0x100 and control 0x400
// bits, or a typed character 0x1000 | its code), 0 none.
extern int Fe_key;
// The player asked to quit (here: the script's `quit`).
extern int Fe_quit;
// Front-end frames counted so far.
extern int Fe_frame_count;

// Reads the `-fescript` file, once per run; nothing without the option or
// its value. A file that cannot be opened is reported and loads nothing.
void script_load(void);
// Nonzero while lines remain, a wait runs, a scripted button is down, a
// window click waits for its release or text remains to type.
int script_active(void);
// Advances the script by one frame.
void script_frame(void);
// Hands a waiting typed character to the platform's text input; with
// take_key nonzero then takes keys out of the key buffer until one is a
// typed character and keeps it as Fe_key.
void script_text_deliver(int take_key);
// One frame of the engine's menus, the thief offer or the game: feeds the
// frame's scripted input to the platform layer. 0 once Fe_quit is set,
// else 1 (also without a script).
int zolfe_menu_script_frame(void);

// Tests: forgets the script and every scripted state, so that script_load
// reads again.
void script_reset(void);
