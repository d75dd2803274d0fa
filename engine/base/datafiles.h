#pragma once
// Data, install, user and HD directories; finding and loading whole data
// files, with the packed variants (.DOG, .COW, .HEN) unpacked on load;
// the data loaders' message line.
#include <cstddef>
#include <cstdint>

constexpr int ZOL_MAX_DIRS = 8;
constexpr int ZOL_DIR_LEN = 512;
// Longest file name that zol_load_file takes.
constexpr int ZOL_MAX_LOAD_NAME = 48;

extern char Zol_dirs[ZOL_MAX_DIRS][ZOL_DIR_LEN];
extern int Zol_num_dirs;
extern char Zol_install_dir[ZOL_DIR_LEN];
extern char Zol_user_dir[ZOL_DIR_LEN];
extern int Zol_debug;

// Start-up: the directories from the arguments and the platform, the error
// hook and the game data check (exits with status 1 when the data is missing).
void zol_read_datadir_args(void);
void zol_init_dirs(void);

// The data directory of that index, or null outside 0 .. Zol_num_dirs - 1.
const char *zol_data_dir(int index);
// The directory, or null when there is none.
const char *zol_install_dir(void);
const char *zol_user_dir(void);
// "<user dir>/<name>", or the name alone without a user directory.
char *zol_user_path(char *buffer, size_t size, const char *name);
// The path of a file the engine keeps in the working directory (demos,
// high scores), or null when it does not fit (the player file's path
// helper replaces it).
char *zol_game_file_path(char *out, size_t size, const char *name);

// The path of `name` in the first data directory that holds it (the name's
// case as on disk). 1 when found; 0 with an empty path otherwise.
int zol_find_file(const char *name, char *path, size_t path_size);
// The path zol_find_file gives, or the bare name when no data directory
// holds the file (a loader then looks in the current folder and the hog).
const char *zol_data_path(const char *name, char *path, size_t path_size);

// Loads a whole data file, trying the packed variants of levels, archives
// and tables. Returns a mem_malloc block (zero byte after the data) that
// the caller frees with mem_free, or null; *length gets the byte count.
uint8_t *zol_load_file(const char *name, int32_t *length);
// Reads a whole file (path as is, case ignored) into a mem_malloc block
// with a zero byte after the data; null on failure.
uint8_t *zol_read_whole_file(const char *path, int32_t *length);
// Unpacks a packed file image into a new mem_malloc block (zero byte after
// the data), or null when the image is damaged.
uint8_t *zol_unpack(const uint8_t *packed, int32_t size, int32_t *length);

// The HD content directory (computed on the first call), or null.
const char *zol_hd_dir(void);
// Forgets the cached HD directory (tests).
void zol_hd_dir_reset(void);

// printf-style message of the data loaders, one line to the game log.
void zol_log(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Where zol_log's lines go: the game log's zollog_message by default.
extern void (*Zol_log_sink)(const char *line);
