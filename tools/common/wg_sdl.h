#pragma once
// SDL3 under the tools' windows: start and stop, a window that shows a
// canvas, SDL's events turned into the widget layer's input, reports of
// worker threads carried as SDL events, the user's preference folder, and
// scripted input (TARVEN_UI_SCRIPT) pushed as SDL events for tests.
// The program calls wg_sdl_stop itself before it returns from main; no exit
// handler calls SDL.
#include <cstddef>
#include <cstdint>

#include "tools/common/wg_draw.h"
#include "tools/common/wg_ui.h"

struct wg_window;

// SDL's video and events; 1 when started.
int wg_sdl_start(void);
// Refuses further reports, then ends SDL.
void wg_sdl_stop(void);

// The system's dots per inch of the main display: 96 times its content
// scale (96 when it reports none).
int wg_display_dpi(void);

// A window of w x h pixels; a resizable one reports its new size as
// WG_IN_RESIZE (x, y = width, height) and is never made smaller than
// min_w x min_h.
wg_window *wg_window_open(const char *title, int w, int h);
wg_window *wg_window_open_resizable(const char *title, int w, int h, int min_w, int min_h);
void wg_window_close(wg_window *win);
// Shows the canvas in the window; 1 when shown.
int wg_window_present(wg_window *win, const wg_canvas *c);

// The next input (waits at most timeout_ms; < 0 waits without end):
// WG_IN_TIMEOUT when nothing came. Scripted input runs while the event
// queue is empty.
void wg_next_input(wg_window *win, wg_input *out, int timeout_ms);
// One turn of a window's loop: the widgets drawn and shown, the next input
// (waiting at most half a second), and every child process that has ended
// reaped.
void wg_window_turn(wg_window *win, wg_ui *ui, wg_canvas *c, wg_input *in);

// From any thread: a report to the window (the text copied into the
// event). 0 when it could not be posted (SDL stopped, queue full).
int wg_post_report(int code, int64_t value, const char *text);

// SDL's preference folder of the application (made by SDL), without its
// trailing separator; 1 when it fit.
int wg_pref_dir(const char *app, char *out, size_t size);

// Scripted input, one command a line (the rest of a line after '#' is a
// comment): "key [alt+][shift+][ctrl+]NAME" (tab, return, escape, space,
// up, down, left, right, home, end, pageup, pagedown, or one character),
// "click X Y", "move X Y", "wheel X Y ROWS", "shot FILE" (the window as a
// PPM picture), "reports N" (wait until N reports arrived, at most 30 s),
// "wait CODE N" (until N reports of that code arrived, at most 30 s),
// "close" (the window's close button). After the last line the program
// is asked to quit. 1 when the file was read.
int wg_script_start(const char *path);
