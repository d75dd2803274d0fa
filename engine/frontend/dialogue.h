#pragma once
// The dialogue window over the game view: speech and narration, up to 10
// numbered replies chosen with keys, the mouse or the wheel (or "Press
// Enter..." when there is nothing to choose), its slide/dim step for the
// 3D view, and the test mode -dlgauto / -dlgdelay that answers by itself.
#include <cstdint>

#include "engine/base/fix.h"

constexpr int DLG_TEXT_BYTES = 16384;
constexpr int DLG_MAX_REPLIES = 10;
constexpr int DLG_REPLY_SIZE = 800;
constexpr int DLG_AUTO_SIZE = 512;

// Entry types in the text buffer.
enum dlg_kind { DLG_SPEECH = 1, DLG_NARRATION = 2 };

struct dlg_window {
    // Entries: a type byte, the text, a zero; text_len bytes used.
    char text[DLG_TEXT_BYTES];
    int text_len;
    // The entries of the last wait without replies.
    char prev[DLG_TEXT_BYTES];
    int prev_len;
    char reply[DLG_MAX_REPLIES][DLG_REPLY_SIZE];
    int n_replies;
    int open, waiting;
    int sel;            // selected reply, -1 none
    int focus_replies;  // 1: the arrows move the selection, 0: they scroll
    int scroll;         // first text line shown
    int first, visible; // first reply shown and how many
    int wait_frames;
    // Slide/dim.
    fix dim_time;
    int dim_from, dim_up;
    // Pointer.
    int ptr_forced, ptr_idle, ptr_center, ptr_x, ptr_y;
    // Mouse geometry of the last drawing.
    int area_x0, area_x1, area_y0, area_ry, area_y1, area_known;
    int reply_y0[DLG_MAX_REPLIES], reply_y1[DLG_MAX_REPLIES], reply_shown;
    int arrow_up, arrow_down, arrow_x, arrow_up_y, arrow_down_y, arrow_size;
};
extern dlg_window Dlg;

// Set when the options were read (tests clear it to read them again).
extern int Dlg_options_read;

void zol_dlg_open(void);
void zol_dlg_close(void);
int zol_dlg_is_open(void);
// Opens when needed and appends an entry; 0 for an empty text.
int zol_dlg_add_text(const char *text, int narration);
int zol_dlg_has_text(void);
// 1 when the texts of the last wait without replies were put back.
int zol_dlg_restore_text(void);
void zol_dlg_add_reply(const char *text);
void zol_dlg_start_choice(void);
int zol_dlg_is_waiting(void);
// Per frame while waiting: -1 no choice yet, a reply 0..9 (0 also to go
// on without replies), -2 left (Esc).
int zol_dlg_poll(void);
// Drains the keys; 1 when one came (or a left click with the pointer).
int zol_dlg_wait_key(void);
void zol_dlg_draw(void);
int zol_dlg_view_dim(void);
void zol_dlg_reset_view(void);

// The entries in order: count, and entry i's text and type.
int zol_dlg_entries(void);
const char *zol_dlg_entry(int i, int *kind);
// A reply wrapped to width w of the current font: up to 20 lines as
// offsets and lengths into the text; the line count.
int zol_dlg_wrap_reply(const char *text, int w, int *start, int *len, int max_lines);
