#pragma once
// The game's settings as the window tools show and edit them: the settings
// table (in step with the game's options table, key for key), reading
// default.cfg under tarven.cfg, rewriting tarven.cfg with every line the
// tools do not know kept in its place, and the language of the tools.
// Lines of the files may be of any length.
#include <cstddef>
#include <cstdint>

enum { LC_KIND_HIDDEN = 0, LC_KIND_CHECK = 1, LC_KIND_CHOICE = 2 };
enum { LC_MAX_OPTS = 64 };

struct lc_option {
    const char *name; // key in the settings files; nullptr for a heading row
    int32_t def, min, max;
    int32_t kind;       // LC_KIND_
    int32_t choice_row; // which list of choice texts lc_label gives; 0 none
    const char *label;  // English text shown, nullptr for none
};

extern const lc_option Lc_opts[];
extern const int Lc_n_opts; // 35

struct lc_settings {
    int32_t values[LC_MAX_OPTS]; // by table row; a heading row holds 0
    int32_t lang;                // 0 English, 1 Spanish
};

// Defaults, the install file, the user file over it, then the language as
// lc_ui_lang gives it. Missing files are skipped. Returns the language.
int lc_settings_load(lc_settings *s, const char *install_cfg, const char *user_cfg);
// Rewrites the user file with the values and the language through
// "<path>.new" renamed over it. 1 when written; 0 when the old file could
// not be read or the new one not written, and the old file then stays.
int lc_settings_save(const lc_settings *s, const char *user_cfg);
// Writes the bytes to "<path>.new", synced, then renames it over path; the
// old file stays on any failure. 1 when written.
int lc_write_replace(const char *path, const void *data, size_t size);
// Removes what a write cut short left beside path ("<path>.new"): 1 when
// one was removed.
int lc_remove_leftover(const char *path);
// Language of the user file, else of the install file, else the install
// file's SetupLanguage, else 0.
int lc_ui_lang(const char *install_cfg, const char *user_cfg);

const char *lc_lang_code(int lang);              // "es" for 1, else "en"
int lc_lang_from_code(const char *code);         // 0 "en", 1 "es", else -1
int lc_opt_index(const char *key);               // exact key; -1 when none
const char *lc_label(int choice_row, int index); // "" outside the lists
int lc_n_labels(int choice_row);                 // 2, 2, 3, 7 for rows 1..4

// Whole-file reading for the line readers: the bytes with a zero after them
// (free with lc_free_file), nullptr when the file cannot be opened or read;
// *missing tells a missing file from an unreadable one.
char *lc_read_file(const char *path, size_t *size, int *missing);
void lc_free_file(char *text);
