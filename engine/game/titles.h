#pragma once
// Full-screen pictures between parts of the game: the title pictures of
// the engine's start, and the briefing screens (a picture with a text
// typed into a box, with a turning model, an animated or a still picture
// beside it) before a level and at the end of the game. Which screens
// belong to which level is a fixed table; the texts come from the briefing
// file the mission names.
#include <cstdint>

constexpr int NUM_BRIEFING_SCREENS = 44;
constexpr int BRIEFING_ENDING_LEVEL = 126;

struct briefing_screen {
    char bs_name[14];
    int8_t level_num;
    int8_t message_num;
    int16_t text_ulx, text_uly, text_width, text_height;
};
extern const briefing_screen Briefing_screens[NUM_BRIEFING_SCREENS];

extern int Skip_briefing_screens;

// One title picture for 3 seconds; 1 when a key ended a fade early.
int show_title_screen(const char *name, int keys_allowed);
void do_briefing_screens(int level);
// 1 when the player aborted (Esc, a quit, or a key during a fade).
void do_end_game(void);
// The row of a level's last briefing screen, or -1.
int get_briefing_screen(int level);

// A text file of the engine's screens, zero-terminated in a new mem block
// (the caller frees it with mem_free); when the name is missing its
// ".txb" form is read and unscrambled (every byte but the line feeds).
// Null when neither exists.
char *load_screen_text_or_null(const char *name, int32_t *length);
// The same, ending the program through Error when neither exists.
char *load_screen_text(const char *name);

// The drawing of one message into the current screen: the typing, the
// commands and the pages, without fades or pictures (tests draw a message
// with it). `wait` is called at every page end and "$S"; it returns 1 to
// abort.
int show_briefing_message(int screen, const char *message, int (*wait)(void));
// Where the message with the number starts in the text (after its "$S"
// line), or the text's end when there is none.
const char *briefing_find_message(const char *text, int number);
// The number a screen text's command gives (after its blanks), as atoi
// reads it, bounded to the int range.
int screen_number(const char *s);
