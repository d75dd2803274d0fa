#pragma once
// The level scripts' files and their decoding.
//
// RIZU.QMV is the index: 8-byte entries (u16 id whose low 9 bits are the
// script number, u16 body length, u32 offset into RIZU.DAT); RIZU.DAT holds
// the scrambled bodies. A body is descrambled with a one-byte mask (byte 0)
// and a 70-byte key stream S (byte k >= 1 XORs S[k mod 70]); S comes from
// the key file beside the program (or in a data folder) and, without one,
// is detected from RIZU.DAT itself. Each script is decoded once into a
// cache, with the fixed repairs of scripts 54 and 4 and the traders' class
// gear. Every read stays inside the loaded files: an entry counts only
// when offset + length lies within RIZU.DAT (added in 64 bits).
#include <cstdint>

constexpr int SCRIPT_COUNT = 512;
constexpr int SCRIPT_KEY_LEN = 70;
constexpr int SCRIPT_LINE54_LEN = 17;
// The key file: "ZSK1", the mask, the 70 stream bytes, then optionally a
// length byte and the script-54 speech line (17 characters).
#define SCRIPT_KEY_FILE "scriptkey.dat"

struct script_key {
    uint8_t mask;
    uint8_t stream[SCRIPT_KEY_LEN];
    int has_line54;
    char line54[SCRIPT_LINE54_LEN + 1];
};

// The key in use once the files are loaded, and where it came from (1 the
// key file, 2 detected from RIZU.DAT, 0 none yet).
extern script_key Script_key;
extern int Script_key_source;

// The script log (-scriptlog) and the repairs the script options clear.
extern int Zol_script_log;
extern int Zol_fix_prison_items;
extern int Zol_fix_dolk_points;
extern int Zol_fix_script_area_seg;
extern int Zol_fix_script_abilities;
extern int Zol_fix_script_new_char;
extern int Zol_fix_script_names;
extern int Zol_fix_script_korvan;
extern int Zol_fix_script_wait;
extern int Zol_fix_script_run_mode;
extern int Zol_fix_script_quorim;
extern int Zol_fix_script_guard_key;
extern int Zol_fix_script_merrow;
extern int Zol_fix_script_empty_say;

// Runs active (the interpreter's count): the cache keeps a trader's copy
// while any run lasts.
extern int Script_runs_active;

// Loads RIZU.QMV and RIZU.DAT on first use.
void zol_script_init(void);
// The loader of every entry that needs the script data (first call only).
void zol_script_load_files(void);
// The four file values; true when both sizes are above 0.
bool zol_script_gab_files(const uint8_t **qmv, int32_t *qmv_size, const uint8_t **dat, int32_t *dat_size);

// Reads a key file image: 1 when it is whole and its stream has the
// scheme's symmetry S[j] = S[(45 - j) mod 70].
int zol_script_key_parse(const uint8_t *data, int32_t size, script_key *out);

// The decoded body of a script for a run, from the cache or decoded now
// (repairs and class gear applied; -scriptdump writes the traders'); null
// when there is none. The cache owns it.
const uint8_t *zol_script_body(int script, int32_t *size);
// A separate decoded copy: length + 2 bytes (two zeros after the body),
// freed by the caller with mem_free; null when there is none.
uint8_t *zol_conversation_text(int script, int32_t *length);
// 1 when the body holds a SAY (205), 0 when not, -1 without a body.
int zol_script_has_say(int script);
// -1 without a body; 0 when no set-flag-2 of the speaker; 2 when the body
// starts with it right after its first label; 1 otherwise.
int zol_script_sets_hostile(int script);

// Frees the files and the cache (the ordered close runs it; tests too).
void zol_script_files_close(void);
