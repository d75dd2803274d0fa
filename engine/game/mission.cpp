// Missions: the list of the working directory's missions and the loading
// of one.
#include "engine/game/mission.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/cfile.h"
#include "engine/base/datafiles.h"
#include "engine/base/error.h"
#include "engine/base/findfile.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/mem/mem.h"

mission_entry Mission_list[MAX_MISSIONS];
int Current_mission_num = -1;
const char *Current_mission_filename;
const char *Current_mission_longname;
char Level_names[MAX_LEVELS_PER_MISSION][13];
int Last_level;
char Secret_level_names[MAX_SECRET_LEVELS_PER_MISSION][13];
int Secret_level_table[MAX_SECRET_LEVELS_PER_MISSION];
int Last_secret_level;
char Briefing_text_filename[13] = "briefing.tex";
char Ending_text_filename[13] = "endreg.tex";
char Mission_error[MISSION_ERROR_LEN];

static const char BUILTIN_MISSION_FILE[] = "ZOL.MSN";
static const char BUILTIN_MISSION_NAME[] = "Hollowdarkmor";

static int is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// ---- line helpers ----

// A line with its line feed and carriage return stripped; null at the end.
static char *mfgets(char *s, int size, FILE *f)
{
    if (!std::fgets(s, size, f))
        return nullptr;
    size_t n = std::strlen(s);
    if (n && s[n - 1] == '\n')
        s[--n] = 0;
    if (n && s[n - 1] == '\r')
        s[--n] = 0;
    return s;
}

// 1 when the line begins with the key, ignoring case.
static int istok(const char *line, const char *key)
{
    return str_caseprefix(line, key) ? 1 : 0;
}

// Cuts the text at its first white space.
static char *add_term(char *s)
{
    char *p = s;
    while (*p && !is_space(*p))
        p++;
    *p = 0;
    return s;
}

// The text after the first "=", white space skipped; null without one.
static char *get_value(char *line)
{
    char *p = std::strchr(line, '=');
    if (!p)
        return nullptr;
    for (p++; *p && is_space(*p); p++) {
    }
    return p;
}

// One line of at most 79 characters into a shared buffer, its line feed
// and then its carriage return stripped: the value of the key `name` when
// the line begins with it (ignoring case), else null.
static char *get_parm_value(const char *name, FILE *f)
{
    static char buffer[MISSION_LINE_LEN + 1];
    if (!mfgets(buffer, sizeof buffer, f))
        return nullptr;
    return istok(buffer, name) ? get_value(buffer) : nullptr;
}

// Orders entries by name (byte order).
static int ml_sort_func(const void *a, const void *b)
{
    return std::strcmp(((const mission_entry *)a)->name, ((const mission_entry *)b)->name);
}

// A title: cut at ";", trailing white space removed, at most 21 characters.
static void copy_title(char *dst, const char *value)
{
    char title[MISSION_LINE_LEN + 1];
    str_copy(title, sizeof title, value);
    if (char *semi = std::strchr(title, ';'))
        *semi = 0;
    size_t n = std::strlen(title);
    while (n && is_space(title[n - 1]))
        title[--n] = 0;
    str_copy(dst, MISSION_NAME_LEN + 1, title);
}

// ---- the list ----

// 1 for a mission file name: 5 to 12 characters, the only dot fourth from
// the end, the extension ".MSN" in any case.
static int is_mission_file(const char *name)
{
    size_t n = std::strlen(name);
    if (n < 5 || n > 12)
        return 0;
    const char *dot = std::strchr(name, '.');
    return dot == name + n - 4 && str_caseeq(dot, ".msn");
}

struct mission_scan {
    int count;
    int with_anarchy;
};

static void scan_mission_file(const char *name, void *ctx)
{
    mission_scan *scan = (mission_scan *)ctx;
    if (scan->count >= MAX_MISSIONS || !is_mission_file(name))
        return;
    FILE *f = findfile_fopen(name, "rb");
    if (!f)
        return;
    mission_entry *e = &Mission_list[scan->count];
    const char *value = get_parm_value("name", f);
    if (!value) {
        std::fclose(f);
        return;
    }
    copy_title(e->name, value);
    e->anarchy = 0;
    value = get_parm_value("type", f);
    if (value && std::strncmp(value, "anarchy", 7) == 0)
        e->anarchy = 1;
    std::fclose(f);
    if (e->anarchy && !scan->with_anarchy)
        return;
    str_copy_n(e->filename, sizeof e->filename, name, std::strlen(name) - 4);
    str_copy(e->file, sizeof e->file, name);
    scan->count++;
}

int build_mission_list(int with_anarchy)
{
    std::memset(Mission_list, 0, sizeof Mission_list);
    str_copy(Mission_list[0].name, sizeof Mission_list[0].name, BUILTIN_MISSION_NAME);
    mission_scan scan = {1, with_anarchy};
    findfile_list("", scan_mission_file, &scan);
    if (scan.count > 2)
        std::qsort(&Mission_list[1], (size_t)(scan.count - 1), sizeof Mission_list[0], ml_sort_func);
    load_mission(0);
    return scan.count;
}

int mission_has_level(int level)
{
    return level != 0 && level >= Last_secret_level && level <= Last_level;
}

int load_mission_by_name(const char *filename)
{
    int n = build_mission_list(1);
    for (int i = 0; i < n; i++)
        if (str_caseeq(Mission_list[i].filename, filename ? filename : ""))
            return load_mission(i);
    return 0;
}

// ---- loading ----

struct mission_text {
    const char *p, *end;
};

// The next line: cut at the line feed, carriage returns and 0x1A dropped,
// at most 79 characters kept. Null at the end of the text.
static char *next_line(mission_text *t, char *buf)
{
    if (t->p >= t->end)
        return nullptr;
    int n = 0;
    while (t->p < t->end && *t->p != '\n') {
        char c = *t->p++;
        if (c != '\r' && c != 0x1A && n < MISSION_LINE_LEN)
            buf[n++] = c;
    }
    if (t->p < t->end)
        t->p++;
    buf[n] = 0;
    return buf;
}

// A value's first word into a 13-byte name; 0 when it is longer than 12.
static int copy_level_name(char *dst, char *value)
{
    add_term(value);
    if (std::strlen(value) > LEVEL_FILE_NAME_LEN)
        return 0;
    str_copy(dst, 13, value);
    return 1;
}

// Each block bounds its count and the running total by the arrays.
static void read_levels(mission_text *t, int count)
{
    char buf[MISSION_LINE_LEN + 1];
    for (int i = 0; i < count && Last_level < MAX_LEVELS_PER_MISSION; i++) {
        char *line = next_line(t, buf);
        if (!line || !copy_level_name(Level_names[Last_level], line))
            break;
        Last_level++;
    }
}

static void read_secret_levels(mission_text *t, int count)
{
    char buf[MISSION_LINE_LEN + 1];
    for (int i = 0; i < count && -Last_secret_level < MAX_SECRET_LEVELS_PER_MISSION; i++) {
        char *line = next_line(t, buf);
        if (!line)
            break;
        char *comma = std::strchr(line, ',');
        if (!comma)
            break;
        *comma = 0;
        int from = std::atoi(comma + 1);
        int n = -Last_secret_level;
        if (!copy_level_name(Secret_level_names[n], line) || from < 1 || from > Last_level)
            break;
        Secret_level_table[n] = from;
        Last_secret_level--;
    }
}

// The lines in order; null, or the fault of a damaged file (a second
// level or secret block: its levels would follow the first block's).
static const char *parse_mission(mission_text *t, int n)
{
    char buf[MISSION_LINE_LEN + 1];
    int level_blocks = 0, secret_blocks = 0;
    while (char *line = next_line(t, buf)) {
        char *value = get_value(line);
        if (istok(line, "name")) {
            if (n == 0 && value)
                copy_title(Mission_list[0].name, value);
        } else if (istok(line, "type")) {
        } else if (istok(line, "hog")) {
            if (value)
                cfile_use_alternate_hogfile(value);
        } else if (istok(line, "briefing")) {
            if (value)
                copy_level_name(Briefing_text_filename, value);
        } else if (istok(line, "ending")) {
            if (value)
                copy_level_name(Ending_text_filename, value);
        } else if (istok(line, "num_levels")) {
            if (value) {
                if (level_blocks++)
                    return zol_tr("it has a second \"num_levels\" block");
                read_levels(t, std::atoi(value));
            }
        } else if (istok(line, "num_secrets")) {
            if (value) {
                if (secret_blocks++)
                    return zol_tr("it has a second \"num_secrets\" block");
                read_secret_levels(t, std::atoi(value));
            }
        }
    }
    return nullptr;
}

// The mission file's bytes: the built-in one through the data folders, the
// others as the scan found them in the working directory.
static uint8_t *read_mission_file(int n, int32_t *size)
{
    if (n == 0) {
        cfile_use_alternate_hogfile(nullptr);
        return zol_load_file(BUILTIN_MISSION_FILE, size);
    }
    char hog[16];
    std::snprintf(hog, sizeof hog, "%s.HOG", Mission_list[n].filename);
    cfile_use_alternate_hogfile(hog);
    return zol_read_whole_file(Mission_list[n].file, size);
}

int load_mission(int n)
{
    Current_mission_num = n;
    Mission_error[0] = 0;
    int32_t size = 0;
    uint8_t *text = n >= 0 && n < MAX_MISSIONS && (n == 0 || Mission_list[n].file[0]) ? read_mission_file(n, &size)
                                                                                      : nullptr;
    if (!text) {
        Current_mission_num = -1;
        return 0;
    }
    Last_level = 0;
    Last_secret_level = 0;
    Briefing_text_filename[0] = 0;
    Ending_text_filename[0] = 0;
    mission_text t = {(const char *)text, (const char *)text + size};
    const char *fault = parse_mission(&t, n);
    mem_free(text);
    if (fault) {
        const char *file = n == 0 ? BUILTIN_MISSION_FILE : Mission_list[n].file;
        std::snprintf(Mission_error, sizeof Mission_error, zol_tr_fmt("The mission file %s is damaged: %s"), file,
                      fault);
        // The game has no levels without its own mission.
        if (n == 0)
            Error("%s", Mission_error);
        zol_log("%s\n", Mission_error);
        Last_level = 0;
        Last_secret_level = 0;
        cfile_use_alternate_hogfile(nullptr);
        Current_mission_num = -1;
        return 0;
    }
    if (Last_level < 1) {
        Current_mission_num = -1;
        return 0;
    }
    Current_mission_filename = Mission_list[n].filename;
    Current_mission_longname = Mission_list[n].name;
    return 1;
}
