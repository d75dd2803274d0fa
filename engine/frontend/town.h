#pragma once
// The hub town Harbrimor and the archmage Olbrisk's tower Thornspire, two
// hot-spot screens. The town leads to the tower, the market, the inn (the
// dungeon) and the main menu; the tower advances the archmage's missions
// when entered and delivers his scrolling, spoken speech with his face
// and the torches.
#include <cstdint>

#include "engine/base/fix.h"

struct bitmap;
struct fe_sequence;

// Finished tower visits; the value fe_harbrimor returns.
extern int Fe_olbrisk_visits;

// Clears the archmage state (visits, speech index, mission step).
void fe_town_reset(void);
// Runs the town: 5 tower, 8 inn, 7 market, 1 main menu, or the mode of a
// game loaded from the town (2 or 4).
int fe_harbrimor(void);
// Runs the tower.
void fe_thornspire(void);

// ---- The speech ----
constexpr int TOWER_LINES = 200;
constexpr int TOWER_LINE_CHARS = 94;
constexpr int TOWER_EVENTS = 200;
constexpr int TOWER_LINE_WIDTH = 375;
constexpr int TOWER_TOKEN_MAX = 90;
constexpr int TOWER_STEPS = 34;

struct tower_event {
    int32_t line, letter, value;
};

enum { TOWER_WAITING, TOWER_SCROLLING, TOWER_HOLDING, TOWER_DONE };

struct tower_torch {
    int seq, x, y, counter, shown;
};

struct tower_state {
    char lines[TOWER_LINES][TOWER_LINE_CHARS + 2];
    int colour[TOWER_LINES];
    int n_lines;
    tower_event events[TOWER_EVENTS];
    int n_events, next_event;
    int state;
    fix scroll_start, next_step, hold_end, next_face, last_frame;
    int scroll;
    int face, prev_face;
    int line_h; // the font's height
    bitmap *strip, *picture;
    fix next_torch;
    tower_torch torches[6];
};
extern tower_state Tower_speech;

// {first FETXTE text, speeches} by mission step.
extern const int16_t Blurb_table[TOWER_STEPS][2];

// Lays text out into Tower_speech's lines and events (width measures a
// string in pixels; null: Fe_font_m).
void fe_tower_layout(const char *text, int (*width)(const char *));
// The speech index shown for a step of count speeches at index blurb, and
// in next the index of the following visit: the first speech once, then
// the others in turn (a single speech every time).
int fe_tower_speech_index(int blurb, int count, int *next);
// The speech of the current step: sets up Tower_speech and moves the speech
// index on; returns the FETXTE text shown.
int fe_tower_pick_speech(void);
