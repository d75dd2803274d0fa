#pragma once
// The HUD message queue: every module reports short events to the player
// through HUD_init_message. The text is translated, formatted, not added
// again when it repeats the last one, handed to the game's message window
// and recorded into a demo being recorded. While the game's display layer
// is off (the engine's own path) the queue keeps up to three messages,
// drawn at the top of the 3D view (in status-bar mode the newest one in
// the band above it) and aged out one by one: 3 s after the last message
// came, then 2 s for each further one.
#include "engine/base/fix.h"

constexpr int HUD_MESSAGE_SLOTS = 4;    // one slot stays free for the next message
constexpr int HUD_MESSAGE_LENGTH = 149; // longer texts are cut
constexpr fix HUD_MESSAGE_TIME = 0x30000;
constexpr fix HUD_MESSAGE_NEXT_TIME = 0x20000;

extern char HUD_messages[HUD_MESSAGE_SLOTS][155];
extern int hud_first;     // slot of the oldest message shown
extern int hud_last;      // slot the next message is written into
extern int HUD_nmessages; // messages shown, 0..3
extern fix HUD_message_timer;
extern int HUD_color; // -1 until first drawn
extern char Displayed_background_message[160];
extern int Last_msg_ycrd; // -1: no band message drawn

// A printf-style message from any module (the format is translated).
void HUD_init_message(const char *format, ...) __attribute__((format(printf, 1, 2)));
// A message of the engine's own gameplay: nothing while the display layer
// is active.
void HUD_k1_message(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Hands the queue to the message sink of the lower folders
// (engine/base/msgsink.h); at start.
void HUD_bind_sink(void);
// Ages and draws the queue; once per rendered frame on the engine's path.
void HUD_render_message_frame(void);
// Empties the queue and erases a message drawn above the view.
void HUD_clear_messages(void);
// Engine text 444 at the bottom of the view once the dead player's body
// has exploded.
void player_dead_message(void);
