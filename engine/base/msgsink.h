#pragma once
// Short messages to the player from the folders below the interface (the
// world, the play folders). The HUD (engine/ui/hud.h) takes them through
// the sink it hands in at start; with no sink a message goes nowhere.
#include <cstdarg>

struct msg_sink {
    // A printf-style message (the HUD translates the format).
    void (*post)(const char *format, va_list ap);
    // A message of the engine's own gameplay (the HUD drops it while the
    // game's display layer is active).
    void (*post_engine)(const char *format, va_list ap);
    // Empties the queue of messages shown.
    void (*clear)(void);
    // A line straight into the display's message window.
    void (*window)(const char *text);
};
void zol_msg_set_sink(const msg_sink *sink);
// Counts every message and window line handed on (sink or not).
extern int Zol_msg_count;

void zol_msg(const char *format, ...) __attribute__((format(printf, 1, 2)));
void zol_msg_engine(const char *format, ...) __attribute__((format(printf, 1, 2)));
void zol_msg_clear(void);
void zol_msg_window(const char *text);
