#pragma once
// The game log: the game's layer over the platform's run log. Start-up
// summary, event lines, the data loaders' messages, message-box texts,
// capped counts written at exit, and the -testcrash test.

// Per-run caps of the lines written.
constexpr int ZOLLOG_MAX_WARNINGS = 500;
constexpr int ZOLLOG_MAX_MESSAGES = 3000;
constexpr int ZOLLOG_MAX_BOX = 10000;

extern int N_messages;
extern int N_box;

// Opens the log (unless -nolog) after the directories are set, installs the
// error hook and the crash report and writes the start-up summary.
void zollog_start(void);
// 1 while the log is open.
int zollog_is_open(void);
// printf-style event line (up to 1023 characters); returns 0.
int zollog_event(const char *format, ...) __attribute__((format(printf, 1, 2)));
// One message of the data loaders (zol_log's sink).
void zollog_message(const char *text);
// The text of a message box the game shows.
void zollog_box_message(const char *text);
// Video summary and renewal of the crash report, once the window is up.
void zollog_video(void);
// Once per frame: runs the crash test of -testcrash.
void zollog_frame(int frame);
// Exit summary and close of the run log: a step of the program's close. An
// exit handler does the same, writing the file only, when no close ran.
void zollog_at_exit(void);

// One line to the run log, Latin-1 text converted to UTF-8 unless the whole
// text is valid UTF-8 already.
void zollog_write_line(const char *text);
// The conversion of zollog_write_line: 1 when `text` is valid UTF-8.
int zollog_is_utf8(const char *text);
// Latin-1 to UTF-8 into `out` (at most 2045 bytes of text, 2046 when it
// ends with a two-byte character); returns the length written.
int zollog_latin1_to_utf8(const char *text, char *out, int out_size);

// Clears the counters and the crash test's option state (tests).
void zollog_reset(void);
