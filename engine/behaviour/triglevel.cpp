// A level's triggers, traps, messages and warps at level load.
#include "engine/behaviour/triglevel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/calltrace.h"
#include "engine/base/datafiles.h"
#include "engine/base/lebytes.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/behaviour/lich.h"
#include "engine/behaviour/trap.h"
#include "engine/behaviour/trigfile.h"
#include "engine/behaviour/trigfire.h"
#include "engine/behaviour/trigframe.h"
#include "engine/creatures/objinit.h"
#include "engine/mem/mem.h"
#include "engine/world/segment.h"

// Builds a level's trigger state from its .TIG, .TAP and .SAY files and the shared ZOL.WRP, and
// looks up message texts afterwards. The load resets the old state, parses triggers and traps,
// keeps the raw message file in memory, checks the trigger chains, fills the warp table and
// finally applies the level rules. A missing file is logged and the load goes on without it.
// Messages are decoded on request from Say_data, which stays allocated until the next reset or the
// program's exit.
warp_entry Warps[900];
int Warps_enabled;

int Zol_trig_log = 0;
int Zol_fix_disable_trap = 1, Zol_fix_trigger_repeat = 1, Zol_fix_trap_close_door = 1, Zol_fix_key_lock = 1,
    Zol_fix_say_text = 1, Zol_fix_vorn_ombar = 1, Zol_fix_trigger_side = 1, Zol_fix_say_repeat = 1,
    Zol_fix_touch_use = 1, Zol_fix_keep_triggers = 1, Zol_fix_thief2_cache = 1, Zol_fix_trap_pause = 1,
    Zol_fix_warp_overlap = 1, Zol_fix_cell_doors = 1;

int Trig_level = -1;
char Say_level[9];
static uint8_t *Say_data;
static int32_t Say_size;
static char Say_text[4096];
int32_t Use_last_time = -0x10000;

static int Options_read;

void zol_trig_read_options(int force)
{
    // The options only switch things on; a forced second reading does not switch off what an
    // earlier one set.
    if (Options_read && !force)
        return;
    Options_read = 1;
    if (FindArg("-triglog"))
        Zol_trig_log = 1;
    if (FindArg("-trapseconds"))
        Zol_fix_trap_seconds = 1;
}

void zol_trig_free_say(void)
{
    if (Say_data)
        mem_free(Say_data);
    // Nulled because both the level reset and the exit handler call this; a second call then frees
    // nothing.
    Say_data = nullptr;
    Say_size = 0;
}

// The base name of a level file: up to the first '.', 8 characters, upper case.
static void zol_trig_base_name(const char *file, char *out, int size)
{
    int n = 0;
    // Stops at 8 characters or one short of the buffer, leaving room for the zero; "crypts.abc"
    // gives "CRYPTS" and a null name gives an empty one.
    for (const char *p = file ? file : ""; *p && *p != '.' && n < 8 && n < size - 1; p++)
        out[n++] = (char)(*p >= 'a' && *p <= 'z' ? *p - 32 : *p);
    out[n] = 0;
}

static void load_tig(const char *base)
{
    char name[16];
    std::snprintf(name, sizeof name, "%s.TIG", base);
    int32_t len = 0;
    uint8_t *b = zol_load_file(name, &len);
    if (!b) {
        zol_trig_log("no file %s", name);
        return;
    }
    // A short or rejected file only logs, and the level goes on. The length tests in the log call
    // keep it from reading header fields that a short file lacks.
    if (!(len > 5 && zol_trig_parse_tig(b, len, 0)))
        zol_trig_log("%s: no triggers (version %u, count %d, size %d)", name, len >= 4 ? read_u32le(b) : 0u,
                     len >= 6 ? read_i16le(b + 4) : 0, (int)len);
    mem_free(b);
}

static void load_tap(const char *base)
{
    char name[16];
    std::snprintf(name, sizeof name, "%s.TAP", base);
    int32_t len = 0;
    uint8_t *b = zol_load_file(name, &len);
    if (!b) {
        zol_trig_log("no file %s", name);
        return;
    }
    if (len < 6 || !zol_trig_parse_tap(b, len, 0))
        zol_trig_log("%s: no traps (count %d, size %d)", name, len < 6 ? -1 : read_i16le(b + 4), (int)len);
    mem_free(b);
}

// The number at the cursor (an optional sign and digits); 0 when none.
static int read_number(const char *&p, const char *end, int *v)
{
    while (p < end && (*p == ' ' || *p == '\t'))
        p++;
    int neg = 0;
    if (p < end && (*p == '-' || *p == '+'))
        neg = *p++ == '-';
    if (p >= end || *p < '0' || *p > '9')
        return 0;
    long n = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        // Further digits are consumed but dropped once n reaches 100000000, so the value always
        // fits an int: 1234567890 is read as 123456789.
        if (n < 100000000)
            n = n * 10 + (*p - '0');
        p++;
    }
    *v = (int)(neg ? -n : n);
    return 1;
}

static int parse_warp(const char *line, const char *end, int numbers[5])
{
    const char *p = line;
    for (int i = 0; i < 5; i++) {
        if (!read_number(p, end, &numbers[i]))
            return 0;
        // A comma must follow the first and third numbers, as in "3,120 4,57 2"; the others need
        // only blanks between them. On failure the numbers already read stay in the array, so
        // callers use it only after a 1.
        if (i == 0 || i == 2) {
            while (p < end && (*p == ' ' || *p == '\t'))
                p++;
            if (p >= end || *p != ',')
                return 0;
            p++;
        }
    }
    return 1;
}

int zol_warp_read_line(const char **cursor, const char *end, int numbers[5])
{
    const char *p = *cursor;
    while (p < end) {
        const char *start = p;
        while (p < end && *p != '\r' && *p != '\n')
            p++;
        const char *line_end = p;
        while (p < end && (*p == '\r' || *p == '\n'))
            p++;
        // The cut comes before the search for ';', so a semicolon past character 127 has no
        // effect.
        if (line_end - start > WARP_LINE_MAX)
            line_end = start + WARP_LINE_MAX;
        // A line that is all comment becomes empty here, fails to parse and is skipped like any
        // malformed line.
        const char *semi = (const char *)std::memchr(start, ';', (size_t)(line_end - start));
        if (semi)
            line_end = semi;
        if (parse_warp(start, line_end, numbers)) {
            *cursor = p;
            return 1;
        }
    }
    *cursor = p;
    return 0;
}

static void load_warps(int level)
{
    // Entries start as no warp, because the file names only some segments and the last level's
    // warps must not remain.
    for (warp_entry &w : Warps)
        w.to_level = -1;
    Warps_enabled = 0;
    int32_t len = 0;
    uint8_t *b = zol_load_file("ZOL.WRP", &len);
    if (!b) {
        zol_trig_log("no file %s", "ZOL.WRP");
        return;
    }
    const char *p = (const char *)b, *end = p + len;
    int n[5], count = 0;
    while (zol_warp_read_line(&p, end, n)) {
        if (n[0] != level || n[1] < 0 || n[1] >= 900)
            continue;
        // A later line for the same segment replaces the earlier one, though count includes both.
        Warps[n[1]] = warp_entry{(int8_t)n[2], (int16_t)n[3], (uint8_t)n[4]};
        count++;
    }
    mem_free(b);
    Warps_enabled = 1;
    zol_trig_log("%s: %d lines for level %d", "ZOL.WRP", count, level);
}

void zol_trig_load_level(const char *level_file, int level)
{
    call_tracef("zol_trig_load_level", "%s %d", level_file, level);
    zol_trig_read_options(0);
    // Must precede the loads: it frees the previous level's messages before Say_data is
    // overwritten and zeroes the trigger and trap counts.
    zol_trig_reset_level(level);
    char base[9];
    zol_trig_base_name(level_file, base, sizeof base);
    load_tig(base);
    load_tap(base);
    str_copy(Say_level, sizeof Say_level, base);
    char name[16];
    std::snprintf(name, sizeof name, "%s.SAY", base);
    Say_data = zol_load_file(name, &Say_size);
    // Registered once the memory layer has its own exit report, so that
    // the messages are freed before it runs.
    static int registered;
    if (Say_data && !registered) {
        registered = 1;
        std::atexit(zol_trig_free_say);
    }
    if (!Say_data) {
        Say_size = 0;
        zol_trig_log("no file %s", name);
    }
    int n = zol_trig_chain_check(Zol_fix_trigger_table);
    if (n > 0)
        zol_trig_log("%d triggers are not in the chain of their segment: %s", n,
                     Zol_fix_trigger_table ? "table made again from the records" : "left as in the file");
    load_warps(level);
    zol_trig_log("level %s (%d): %d triggers, %d traps, %d messages", level_file ? level_file : "", level,
                 Zol_num_triggers, Zol_num_traps, Say_data && Say_size > 7 ? read_i32le(Say_data + 4) : 0);
    // These last two steps work on the loaded tables, so they follow all the parsing.
    zol_trig_keep_thief2();
    zol_trig_state_rules(level, 0);
}

// The message-6 rule of CRYPTS (first sentence only).
static const char *zol_trig_say_text_fix(int n, const char *text)
{
    if (!text || !Zol_fix_say_text || n != 6 || !str_caseeq(Say_level, "CRYPTS"))
        return text;
    static char cut[4096];
    // A sentence ends at a mark followed by a space, so "Halt! Who goes?" becomes "Halt!"; a mark
    // at the very end cuts nothing. The result lies in a static buffer that the next cut
    // overwrites.
    for (const char *p = text; *p; p++)
        if ((*p == '!' || *p == '.' || *p == '?') && p[1] == ' ') {
            size_t len = (size_t)(p - text) + 1;
            if (len > 4095)
                return text;
            std::memcpy(cut, text, len);
            cut[len] = 0;
            return cut;
        }
    return text;
}

const char *zol_trig_say_text(int n)
{
    if (!Say_data || Say_size <= 11)
        return nullptr;
    uint32_t version = read_u32le(Say_data);
    int32_t count = read_i32le(Say_data + 4);
    // Message n needs offsets n and n + 1, which end at byte 4n + 16: 16 bytes for message 0, 20
    // for message 1. The 64-bit product cannot overflow for a large n.
    if (version > 1 || n < 0 || n >= count || (int64_t)Say_size < 4 * (int64_t)n + 16)
        return nullptr;
    uint32_t a = read_u32le(Say_data + 8 + 4 * n), b = read_u32le(Say_data + 12 + 4 * n);
    if ((uint32_t)Say_size < (a > b ? a : b))
        return nullptr;
    // Offsets in the wrong order wrap to a huge length, which the next test rejects: a = 100 and b
    // = 90 give 4294967286.
    uint32_t len = b - a;
    if (len > SAY_TEXT_MAX)
        return nullptr;
    std::memcpy(Say_text, Say_data + a, len);
    Say_text[len] = 0;
    if (version == 1)
        for (char *p = Say_text; *p; p++)
            *p = (char)(((uint8_t)*p >> 4) | ((uint8_t)*p << 4));
    // The start of the text is compared too, so a file with another message 16 keeps its own
    // wording.
    if (Zol_fix_illithid_scroll && n == 16 && str_caseeq(Say_level, "DROW3") &&
        !std::strncmp(Say_text, "You come upon a lone mind flayer", 32))
        return zol_tr("You come upon a lone mind flayer reading a scroll. Upon seeing you he hides the scroll and "
                      "attacks.");
    const char *lich = zol_lich_say_text(Say_level, n);
    if (lich)
        return zol_trig_say_text_fix(n, lich);
    char key[40];
    // The key joins level and number, as in "say.CRYPTS.6", and the file's own text is passed
    // along with it.
    std::snprintf(key, sizeof key, "say.%s.%d", Say_level, n);
    return zol_trig_say_text_fix(n, zol_tr_id(key, Say_text));
}
