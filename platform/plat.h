#pragma once
// The platform layer: directories, message boxes, the run log, the crash
// report, the window, the event pump, time and frame presentation.
// Everything above platform/ calls these; no SDL type appears here.

#include <cstddef>
#include <cstdint>

// ---- Directories and message boxes ----

// Directory of the running program, no trailing separator. 1 on success;
// 0 with an empty dst when there is no path or it does not fit.
int plat_base_dir(char *dst, int dst_len);
// Per-user preference directory of the application (created by SDL),
// no trailing separator. Same results as plat_base_dir.
int plat_pref_dir(const char *app, char *dst, int dst_len);
// Modal error message box, no parent window.
bool plat_message_box(const char *title, const char *text);

// A directory listing: open ("" the current directory; null when it cannot
// be opened), the next entry's name (0 at the end), close.
struct plat_dir;
plat_dir *plat_dir_open(const char *path);
const char *plat_dir_next(plat_dir *dir);
void plat_dir_close(plat_dir *dir);
// 1 when the path names an existing regular file.
int plat_is_regular_file(const char *path);
// 1 when something (a file, a folder, ...) exists at the path.
int plat_path_exists(const char *path);
// Makes a directory (its parent must exist): 1 when it exists afterwards.
int plat_make_dir(const char *path);
// Opens a file for reading: its descriptor (closed with plat_raw_close), or
// -1 with the system error number in *err. *size gets a regular file's size
// as it is now (0 for anything else): a first guess, the file may change.
int plat_raw_open_read(const char *path, size_t *size, int *err);
// Reads up to len bytes, again after an interrupted call: the count (short
// when the file ends or a call is cut short), 0 at its end, -1 on an error.
long plat_raw_read(int fd, void *buf, size_t len);
// Writes a whole file that is on the disk when the call returns: created
// or emptied, every byte written, synced and closed. 0, or the system error
// number of the first step that failed (the file may hold part of the
// bytes then; *opened says whether the file was made).
int plat_write_file_synced(const char *path, const void *data, size_t len, int *opened);
// Has a folder's entries (files made, renamed or removed in it) reach the
// disk: 0, or the system error number.
int plat_sync_dir(const char *path);
// Writes past the process's file size limit fail with an error instead of
// ending the process (the program's first step).
void plat_file_size_errors(void);

// ---- Run log ----

// Opens the run log in dir, keeping `keep` logs in all. 1 when a log is open.
int plat_log_open(const char *dir, int keep);
// Called with the log's path and errno when the log file cannot be made,
// and at the first write of an open log that fails (once a log).
typedef void (*plat_log_failure_fn)(const char *path, int err);
void plat_log_set_failure_hook(plat_log_failure_fn hook);
// printf-style message into the log (nothing while no log is open).
void plat_log(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// printf-style error: always to standard error, and into the log when open.
void plat_log_error(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Final GL check, "Session end: <reason>", closes the log.
void plat_log_close(const char *reason);
// For an exit handler: "Session end: <reason>" and the log's closing only; no
// GL check, and SDL's log output, window and renderer are left alone.
void plat_log_close_at_exit(const char *reason);
// System summary lines (system, CPU, SDL).
void plat_log_system(void);
// Video summary lines (driver, displays, window, renderer, OpenGL), then the
// input diagnostics.
void plat_log_video(void);
// Five-second OpenGL error check; called by plat_pump.
void plat_log_tick(void);
// 1 while a run log is open.
int plat_log_is_open(void);
// Path of the open log file and of its crash dump ("" when none).
const char *plat_log_path(void);
const char *plat_log_dir(void);
const char *plat_dump_path(void);

// ---- Crash report ----

// Installs the crash handlers (first call) and sets the quiet flag (every
// call). Also gives the calling thread its alternate signal stack.
void plat_crash_install(int quiet);
// Gives the calling thread an alternate signal stack, so that a fault on it
// (a stack overflow too) can be reported. Threads that run engine code call it.
void plat_crash_thread_init(void);
// Up to n return addresses of the caller's stack, leaving out this function
// and its caller. Returns the count (0 when n <= 0).
int plat_stack_trace(void **out, int n);
// Load address of the program.
uintptr_t plat_module_base(void);

// Faults that the test option provokes on purpose.
enum plat_crash_kind {
    PLAT_CRASH_NULL_WRITE = 1,
    PLAT_CRASH_NULL_READ,
    PLAT_CRASH_ABORT,
    PLAT_CRASH_DIVIDE_BY_ZERO,
    PLAT_CRASH_ILLEGAL_INSTRUCTION,
    PLAT_CRASH_BREAKPOINT,
    PLAT_CRASH_STACK_OVERFLOW,
};
// Provokes the fault of that kind (does not return for a known kind).
void plat_crash_test(int kind);
// The kind named by a word ("null", "read", "abort", "divide", "ill", "int3",
// "overflow"), or 0 when the word names none.
int plat_crash_kind_from_name(const char *name);

// ---- The soak test's crash hook ----

// While a hook is set, SIGSEGV, SIGFPE, SIGILL and SIGABRT reach it on the
// alternate signal stack instead of the crash report, numbered 11, 8, 4 and
// 22 whatever the system numbers them. The hook runs in the signal context:
// it may only use the raw writes below and plat_exit_now. Null gives the
// signals back to the crash report.
void plat_crash_set_hook(void (*hook)(int sig));
// A file for raw writes, created or emptied: its descriptor, or -1.
int plat_raw_create(const char *path);
// Writes all bytes, without stdio (async-signal-safe); 0 when a write fails.
int plat_raw_write(int fd, const void *data, size_t len);
void plat_raw_close(int fd);
// Ends the process at once with the code: no exit handlers, no flush.
[[noreturn]] void plat_exit_now(int code);

// ---- Window and event pump ----

void plat_set_start_windowed(int flag);
void plat_set_start_hidden(int flag);
// The window icon as the bytes of an ICO file (copied); null clears it.
void plat_set_window_icon(const uint8_t *data, size_t size);
// Binds the option int of the 4:3 rule (unbound means on).
void plat_bind_vga_aspect(int *option);

// Opens the window for frames of frame_w x frame_h at the given scale.
// 0 on success, -1 on failure.
int plat_init(const char *title, int frame_w, int frame_h, int scale);
// SDL's reason why the last plat_init failed.
const char *plat_init_error(void);
void plat_shutdown(void);
// The quit has begun (a quit event, or the program's close): SIGTERM and
// SIGINT take their default action again, so a further signal ends the
// process. Does nothing while SDL has no handlers of its own installed.
void plat_quit_begun(void);
int plat_is_fullscreen(void);
// 1 when the window runs on the GPU renderer.
int plat_gpu_available(void);

// Handles all pending events; 1 while the game runs, 0 once a quit came.
int plat_pump(void);
// Asks for the quit as the window's close does (a script's `quit`): every
// later plat_pump returns 0, so each loop ends on its own path.
void plat_request_quit(void);
// Forgets a quit asked for, as a new plat_init does (tests that go on in the
// same process).
void plat_quit_clear(void);
// Queues a synthetic mouse event at a window position: button < 0 motion,
// 0 left, 1 right, 2 middle. False for any other button.
bool plat_inject_window_mouse(float x, float y, int button, int down);
// Moves the system pointer to the centre of frame pixel (x, y).
void plat_mouse_warp_frame(int x, int y);
// A window position in frame pixels (not clamped).
void plat_window_to_frame(float *x, float *y);

// Decodes the window icon from an ICO file's bytes (a 1-, 4- or 8-bit
// bitmap entry) into argb (room for 256 x 256). 1 on success.
int plat_icon_decode(const uint8_t *data, size_t size, uint32_t *argb, int *w, int *h);

uint64_t plat_time_us(void);
void plat_sleep_ms(uint32_t ms);

// ---- Audio ----
// The mixer: 32 voices of 8-bit (unsigned, 128 silence) or 16-bit mono
// samples and two stereo pull streams (0 music and movies, 1 ambient),
// mixed into signed 16-bit stereo at 44100 Hz. Every gain glides to its new
// value over 3 ms. The caller keeps sample data alive while a voice plays.
// Every call does nothing (or returns the failure value) while the mixer is
// not set up; every call but plat_audio_set_muted takes the mixer's lock.

// A voice handle: slot | generation << 8; -1 for none.
constexpr int PLAT_AUDIO_VOICES = 32;
// Stereo frames a pull callback is asked for at a time.
constexpr int PLAT_AUDIO_PULL_FRAMES = 512;
// A pull stream's source: writes up to `frames` stereo frames (left, right)
// into out and returns how many, or a negative value on failure. Runs on the
// audio thread with the mixer's lock held: it must not wait for the main thread.
typedef int (*plat_audio_pull)(void *user, int16_t *out, int frames);

// Opens the default playback device: 0, or -1 (logged) when it did not
// open. 0 at once when it is open already.
int plat_audio_init(void);
// Closes the device and clears every voice and stream.
void plat_audio_close(void);
// Sets up the mixer without a device (the device's open does it too); tests
// drive it through plat_audio_mix.
void plat_audio_mixer_init(int rate);
// Mixes `frames` stereo frames into out.
void plat_audio_mix(int16_t *out, int frames);
// What the device callback hands the device: the mix, or zeros while muted
// (silence while the mixer is not set up); frames of at most 512 at a time.
void plat_audio_render(int16_t *out, int frames);
// Starts a voice: volume 0..32767, pan 0 (left) .. 65535 (right). A handle
// or -1 (no data, no samples, rate <= 0, no free voice).
int plat_audio_play(const uint8_t *data8, int samples, int rate, int volume, int pan, int loop);
int plat_audio_play16(const int16_t *data16, int samples, int rate, int volume, int pan, int loop);
// Ramps a playing voice out; a stale handle is ignored.
void plat_audio_stop(int handle);
// Stops and frees every mixer voice at once, without a fade.
void plat_audio_flush(void);
void plat_audio_set_volume(int handle, int volume);
void plat_audio_set_pan(int handle, int pan);
// 1 while the voice plays (a voice that ramps out counts as ended).
int plat_audio_is_playing(int handle);
// The master level 0..32767.
void plat_audio_set_master_volume(int volume);
// Mutes or unmutes the output (mixing goes on).
void plat_audio_set_muted(int on);
// Pull stream 0 or 1 at the source's rate; no callback or rate <= 0 stops it.
void plat_audio_stream_start(int index, plat_audio_pull pull, void *user, int rate);
// Fades the stream out; its callback is not called again once this returns.
void plat_audio_stream_stop(int index);
void plat_audio_stream_set_volume(int index, int volume);
// Stream 0.
void plat_audio_music_start(plat_audio_pull pull, void *user, int rate);
void plat_audio_music_stop(void);
void plat_audio_music_set_volume(int volume);

// ---- Ogg Vorbis (the replacement music tracks) ----
// A decoder over an Ogg Vorbis file held in memory (the caller keeps the
// bytes while it is open). Opening allocates; reading does not.
struct plat_vorbis;
// Null on failure, with the decoder's error code in *error.
plat_vorbis *plat_vorbis_open(const uint8_t *data, int size, int *error);
// Rate, channels and the stream's length in samples of one channel.
void plat_vorbis_info(plat_vorbis *v, int *rate, int *channels, int *samples);
// Up to `frames` stereo frames (a mono stream on both channels); the count.
int plat_vorbis_read_stereo(plat_vorbis *v, int16_t *out, int frames);
// Back to the stream's start: 1, or 0 on failure.
int plat_vorbis_rewind(plat_vorbis *v);
void plat_vorbis_close(plat_vorbis *v);

// ---- Frame presentation ----

// Displayed aspect of a frame size (the 4:3 rule for the old sizes).
float plat_frame_aspect(int w, int h);
// Largest centred rectangle of the frame's aspect inside out_w x out_h.
void plat_fit_frame(int w, int h, int out_w, int out_h, float *x, float *y, float *fw, float *fh);
// Records the frame size (remaking the frame texture when needed). 0 or -1.
int plat_set_frame_size(int w, int h);
// Shows an 8-bit frame with its 256-entry 6-bit palette (768 bytes).
void plat_present(const uint8_t *frame, int w, int h, int pitch, const uint8_t *palette);
// Presents made since the program started (the numbers TARVEN_SHOT_PRESENT
// names).
int plat_present_count(void);
// Shows a 32-bit movie frame (blue in the lowest byte).
void plat_present_xrgb(const void *pixels, int w, int h, int pitch);
// The frame rectangle in window units, the frame size and the window size.
void plat_get_present_rect(float *x, float *y, float *rw, float *rh, int *frame_w, int *frame_h, int *win_w,
                           int *win_h);

// The 256-entry XRGB table of a 6-bit palette (alpha byte 255).
void plat_palette_to_xrgb(const uint8_t *palette, uint32_t *table);
// Converts w x h palette indices into XRGB pixels through the table.
void plat_frame_to_xrgb(const uint8_t *frame, int w, int h, int pitch, const uint32_t *table, uint32_t *dst,
                        int dst_pitch_bytes);
// A 6-bit colour component as 8 bits.
static inline uint8_t plat_expand6(uint8_t v)
{
    v &= 63;
    return (uint8_t)((v << 2) | (v >> 4));
}
