#pragma once
// The thief skill-points offer: after a yes-or-no question a full-screen
// panel shares the character's unspent thief points over the five thief
// skills, one point at a time, each skill taking at most half the points
// and none going past 95 or below its base. The game time stops meanwhile.

// Panel rows: Hide In Shadows, Move Silently, Open Locks, Find/Remove
// Traps, Climb Walls; the record keeps them as hide, move, traps, climb,
// open locks.
constexpr int THIEF_SKILLS = 5;
extern const char *const Thief_panel_names[THIEF_SKILLS];
// The record's skill index of a panel row.
extern const int Thief_panel_record[THIEF_SKILLS];

// The panel's working copy.
struct thief_panel {
    int work[THIEF_SKILLS];
    int base[THIEF_SKILLS];
    int points;
    int limit; // half the points at the opening, at least 1
    int sel;
};

// From the character's base values and points.
void thief_panel_init(thief_panel *p);
// One point to row r / back from row r: 1 when it moved.
int thief_panel_give(thief_panel *p, int r);
int thief_panel_take(thief_panel *p, int r);
// What a key does: 0 nothing, 1 changed, 2 leave, 3 refused (the message).
enum { TP_NONE, TP_CHANGED, TP_LEAVE, TP_REFUSED };
int thief_panel_key(thief_panel *p, int key);
// Into the record: current += work - base, base = work, the points left;
// the logs.
void thief_panel_apply(const thief_panel *p);

// The panel's places on the current canvas: the picture centred at
// (px, py), the content area (x, y, w, h), the message line, the rows and
// the buttons with the points between them.
struct thief_panel_geometry {
    int px, py, x, y, w, h;
    int msg_y, row_h, row_step, value_w, name_x, name_w;
    int minus_x, points_x, points_w, plus_x, button_y, points_y;
};
struct bitmap;
struct font;
// The layout of a resolution (0 low, 1 high) for a panel picture and font
// on the current canvas: 0 when the content area or the message line does
// not fit the picture.
int thief_panel_layout(int hires, const bitmap *pic, font *f, thief_panel_geometry *g);
// The rectangle the mouse is held in while the panel runs: the content
// area shifted 15 pixels right and down.
void thief_panel_mouse_box(const thief_panel_geometry *g, int *x1, int *y1, int *x2, int *y2);

// 1 when the panel ran and the points were applied; 0 when nothing was
// offered, the offer was refused, no panel could be shown or no one is
// there to answer.
int zol_thief_points_offer(void);
