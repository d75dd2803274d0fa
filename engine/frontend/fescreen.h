#pragma once
// The hot-spot screen engine: a full-screen picture with hot spots
// (rectangles or circles) that react to the mouse and to keys, light a
// button picture, show a help line in a text box and call the screen's
// callbacks. fe_run_screen runs one screen from its static descriptor
// until the screen leaves; everything a screen does lives in its callbacks.
// Two input styles: the default press, hold and release rules, and the
// animated click of Zol_fe_original_input. Screens nest: Cur_screen is
// saved and restored around a run. Main thread only.
#include <cstdint>

#include "engine/base/fix.h"

struct bitmap;
struct fe_screen;

// One button picture pair; the bitmaps are filled by fe_run_screen from
// the bitmap cache (a null name: no picture).
struct fe_screen_control {
    int x, y;
    const char *hover;
    int px, py;
    const char *pressed;
    bitmap *hover_bm, *pressed_bm;
};

// One hot spot: the rectangle (inclusive) when radius is 0, else the circle.
struct fe_screen_feature {
    int x1, y1, x2, y2;
    int cx, cy, radius;
    int control;                                    // the control lit for it, -1 none; a control also clicks
    int alternative;                                // 1: cursor group 1
    int key1, key2;                                 // activating key codes, 0 none
    int help;                                       // engine text while hovered, -1 none
    const char *(*text)(uint32_t arg);              // hover text instead of help
    void (*pre_action)(fe_screen *s, uint32_t arg); // at the press (a key: at once)
    void (*action)(fe_screen *s, uint32_t arg);     // at the release, while stay is 1
    uint32_t arg;
    int repeat; // the action repeats while the left button is held
};

enum { FE_SEQ_NORMAL, FE_SEQ_HELD, FE_SEQ_PRELOAD, FE_SEQ_ALT_NORMAL, FE_SEQ_ALT_HELD, FE_SEQ_ALT_PRELOAD };

struct fe_screen {
    fe_screen_control *controls;
    int n_controls;
    int seq[6]; // FESEQ numbers, -1 none: groups 0 and 1 of {normal, held, preload}
    fe_screen_feature *features;
    int n_features;                 // a callback may replace features and count while it runs
    int box_l, box_t, box_r, box_b; // the help text box, inclusive
    int picture;                    // screen picture 0..12
    int default_text;               // engine text without a hot spot, -1 none
    void (*enter)(fe_screen *s);
    void (*draw)(fe_screen *s);
    void (*frame)(fe_screen *s);
    int (*leave_test)(fe_screen *s); // nonzero lets it leave
    int stay;                        // 1 while it runs; 0 asks to leave
};

// The screen being run (the text menus draw it under themselves).
extern fe_screen *Cur_screen;
// A text shown in the text box until Help_until (fe_time).
extern const char *Help_message;

// The click of a hot spot with a control (a game sound number).
constexpr int FE_CLICK_SOUND = 3107;

// Runs the screen until it leaves or the window closes.
void fe_run_screen(fe_screen *s);
// Shows text in the text box for 3 seconds of fe_time (translated when
// drawn; the pointer must stay valid meanwhile).
void fe_help_message(const char *text);

// The first hot spot containing (x, y) in array order, -1 none.
int fe_screen_hit(const fe_screen *s, int x, int y);
// The text the box shows for hot spot f (-1 none) with its colour slot:
// an unexpired help message, else the hot spot's text, else the default.
// Untranslated; "" when nothing.
const char *fe_screen_box_text(const fe_screen *s, int f, int *slot);
