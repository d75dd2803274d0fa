// Subtitles from SubRip files and the language pictures in PNG.
#include "engine/base/subtitles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/datafiles.h"
#include "engine/base/findfile.h"
#include "engine/base/language.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/mem/mem.h"

// Turns a movie's SubRip file into timed cues and finds translated pictures, both only while
// Spanish is active. zol_lang_subtitles picks the file, reads it whole and hands it to sub_parse,
// which fills Cues line by line through sub_timing and sub_append. Cues is one shared array, so
// the next load overwrites what an earlier caller still points at. Picture names are built under
// the language code and looked up by zol_lang_path; only zol_lang_art_has_egg remembers its
// answers, in Has_memo.
static subtitle_cue Cues[ZOL_MAX_CUES];

constexpr int SUB_BASE_MAX = 63;
constexpr int SUB_LINE_MAX = 156;
constexpr int SUB_TEXT_MAX = ZOL_CUE_TEXT - 1;

constexpr int ART_MEMO = 64;
constexpr int ART_NAME_MAX = 12;

struct art_memo {
    char name[ART_NAME_MAX + 1];
    int language;
    int answer;
};
static art_memo Has_memo[ART_MEMO];
static int N_has_memo;

static int sub_spanish(void)
{
    return Zol_language == ZOL_LANG_SPANISH;
}

// ---- Subtitles ----

// One number as "%d" reads it (leading white space, a sign, digits),
// held within +-1e9.
static int sub_int(const char **p, int64_t *v)
{
    const char *s = *p;
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\v' || *s == '\f' || *s == '\r')
        s++;
    int neg = 0;
    if (*s == '+' || *s == '-')
        neg = *s++ == '-';
    if (*s < '0' || *s > '9')
        return 0;
    int64_t n = 0;
    while (*s >= '0' && *s <= '9') {
        // Stops growing at ten digits but still eats the rest, so that the caller finds its
        // separator; n peaks at 9999999999, well inside 64 bits, before the clamp below.
        if (n < 1000000000)
            n = n * 10 + (*s - '0');
        s++;
    }
    if (n > 1000000000)
        n = 1000000000;
    *v = neg ? -n : n;
    *p = s;
    return 1;
}

// A time "h:m:s,ms" (or with a point) in milliseconds; 0 when it does not parse.
static int sub_time(const char *s, int32_t *ms)
{
    int64_t h, m, sec, milli;
    if (!sub_int(&s, &h) || *s++ != ':' || !sub_int(&s, &m) || *s++ != ':' || !sub_int(&s, &sec))
        return 0;
    if (*s != ',' && *s != '.')
        return 0;
    while (*s == ',' || *s == '.')
        s++;
    if (!sub_int(&s, &milli))
        return 0;
    // Worked in 64 bits because the largest hours alone give 3.6e15 ms; 00:01:02,500 gives (0 + 60
    // + 2) * 1000 + 500 = 62500.
    int64_t t = (h * 3600 + m * 60 + sec) * 1000 + milli;
    if (t > INT32_MAX)
        t = INT32_MAX;
    if (t < INT32_MIN)
        t = INT32_MIN;
    *ms = (int32_t)t;
    return 1;
}

// The timing line "start --> end"; 0 when it does not parse.
static int sub_timing(const char *line, int32_t *start, int32_t *end)
{
    const char *arrow = std::strstr(line, "-->");
    if (!arrow)
        return 0;
    char left[256];
    str_copy_n(left, sizeof left, line, (size_t)(arrow - line));
    const char *right = arrow + 3;
    while (*right == ' ')
        right++;
    // sub_time ignores whatever follows the milliseconds, so trailing text after the end time does
    // no harm. start may already be written when the end time fails to parse.
    return sub_time(left, start) && sub_time(right, end);
}

// The line is converted in a local buffer first, so the cue's limit applies to the converted text,
// which is cut to fit. With 158 characters stored, the newline takes the last place and nothing
// follows it.
static void sub_append(subtitle_cue *cue, const char *line, int female)
{
    char conv[SUB_LINE_MAX + 1];
    zol_lang_convert(conv, sizeof conv, line, 0);
    zol_lang_sex_resolve(conv, female);
    size_t len = std::strlen(cue->text);
    if (len > 0) {
        if (len >= (size_t)SUB_TEXT_MAX)
            return;
        cue->text[len++] = '\n';
    }
    for (const char *p = conv; *p && len < (size_t)SUB_TEXT_MAX; p++)
        cue->text[len++] = *p;
    cue->text[len] = 0;
}

// A cue passes through SUB_NUMBER, SUB_TIMING and SUB_TEXT, and a blank line returns to SUB_NUMBER
// from any state. SUB_SKIP swallows the text of a cue whose timing was refused.
enum sub_state { SUB_NUMBER, SUB_TIMING, SUB_TEXT, SUB_SKIP };

// Edits text in place and returns the number of cues filled. A last line without a newline is
// measured by strlen, so a zero byte must follow the length bytes.
static int sub_parse(char *text, size_t length)
{
    int female = zol_lang_female();
    int count = 0;
    sub_state state = SUB_NUMBER;
    char *line = text;
    char *end = text + length;
    while (line < end && count < ZOL_MAX_CUES) {
        char *nl = (char *)std::memchr(line, '\n', (size_t)(end - line));
        char *next = nl ? nl + 1 : end;
        if (nl)
            *nl = 0;
        size_t n = std::strlen(line);
        while (n > 0 && (line[n - 1] == '\r' || line[n - 1] == ' '))
            line[--n] = 0;
        if (n == 0) {
            // count moves on only once a cue's text is closed, so a slot left half filled by a
            // refused timing is reused by the next cue.
            if (state == SUB_TEXT)
                count++;
            state = SUB_NUMBER;
        } else if (state == SUB_NUMBER) {
            state = SUB_TIMING;
        } else if (state == SUB_TIMING) {
            subtitle_cue *cue = &Cues[count];
            if (sub_timing(line, &cue->start, &cue->end)) {
                cue->text[0] = 0;
                state = SUB_TEXT;
            } else {
                state = SUB_SKIP;
            }
        } else if (state == SUB_TEXT) {
            sub_append(&Cues[count], line, female);
        }
        line = next;
    }
    // A file may end without a blank line after its last cue.
    if (state == SUB_TEXT && count < ZOL_MAX_CUES)
        count++;
    return count;
}

int zol_lang_subtitles(const char *movie, const subtitle_cue **cues)
{
    if (cues)
        *cues = Cues;
    if (!movie || !sub_spanish() || FindArg("-nosubtitles"))
        return 0;
    // Only the file name counts: a folder in the name never leads the
    // search out of the language folders.
    for (const char *p = movie; *p; p++)
        if (*p == '/' || *p == '\\' || *p == ':')
            movie = p + 1;
    const char *dot = std::strrchr(movie, '.');
    size_t blen = dot ? (size_t)(dot - movie) : std::strlen(movie);
    if (blen > (size_t)SUB_BASE_MAX)
        return 0;
    char base[SUB_BASE_MAX + 1];
    std::memcpy(base, movie, blen);
    base[blen] = 0;

    const char *code = zol_lang_code(ZOL_LANG_SPANISH);
    char name[SUB_BASE_MAX + 16];
    char path[ZOL_LANG_PATH_MAX + 1];
    std::snprintf(name, sizeof name, "%s.%s.srt", base, code);
    if (!zol_lang_path(path, sizeof path, name)) {
        for (char *p = base; *p; p++)
            if (*p >= 'a' && *p <= 'z')
                *p = (char)(*p - 32);
        std::snprintf(name, sizeof name, "%s.%s.srt", base, code);
        if (!zol_lang_path(path, sizeof path, name))
            return 0;
    }
    int32_t length = 0;
    uint8_t *data = zol_read_whole_file(path, &length);
    if (!data)
        return 0;
    char *text = (char *)data;
    size_t len = (size_t)length;
    // Skips the UTF-8 byte order mark: ahead of a blank first line it would be taken for a cue
    // number, and the real number for a timing. Only text moves, since mem_free needs the pointer
    // the read returned.
    if (len >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        text += 3;
        len -= 3;
    }
    int count = sub_parse(text, len);
    mem_free(data);
    zol_log("LANG: %s: %d subtitles\n", path, count);
    return count;
}

// ---- Language pictures ----

int zol_lang_art_index(void)
{
    return sub_spanish() ? 4 : 0;
}

// The path of "<code>/<kind>/<file>" in the language folders (never with English).
static char *art_path(char *buffer, size_t size, const char *kind, const char *file)
{
    if (!sub_spanish())
        return nullptr;
    char name[96];
    std::snprintf(name, sizeof name, "%s/%s/%s", zol_lang_code(ZOL_LANG_SPANISH), kind, file);
    return zol_lang_path(buffer, size, name);
}

static char *art_febgnd_path(char *buffer, size_t size, const char *kind, int number)
{
    char file[32];
    std::snprintf(file, sizeof file, "febgnd_%d.png", number);
    return art_path(buffer, size, kind, file);
}

static char *art_egg_path(char *buffer, size_t size, const char *name)
{
    // Names come from the archives: one with a folder in it names no picture.
    if (std::strpbrk(name, "/\\:"))
        return nullptr;
    char file[32];
    // Names longer than 12 characters are cut, so two that share their first 12 lead to the same
    // picture.
    std::snprintf(file, sizeof file, "egg_%.12s.png", name);
    return art_path(buffer, size, "orig", file);
}

int zol_lang_art_has_febgnd(int number)
{
    char path[ZOL_LANG_PATH_MAX + 1];
    return art_febgnd_path(path, sizeof path, "orig", number) != nullptr;
}

int zol_lang_art_has_egg(const char *name)
{
    if (!name)
        return 0;
    // An entry counts only for the language it was asked in, so a change of language needs no
    // reset.
    for (int i = 0; i < N_has_memo; i++)
        if (Has_memo[i].language == Zol_language && std::strcmp(Has_memo[i].name, name) == 0)
            return Has_memo[i].answer;
    char path[ZOL_LANG_PATH_MAX + 1];
    int answer = sub_spanish() && art_egg_path(path, sizeof path, name) != nullptr;
    // A longer name would be stored cut and never match its own lookup, so it is searched for
    // afresh each time. Once all 64 entries are used, slot 0 alone is replaced.
    if (std::strlen(name) <= (size_t)ART_NAME_MAX) {
        int slot = N_has_memo < ART_MEMO ? N_has_memo++ : 0;
        std::snprintf(Has_memo[slot].name, sizeof Has_memo[slot].name, "%s", name);
        Has_memo[slot].language = Zol_language;
        Has_memo[slot].answer = answer;
    }
    return answer;
}

char *zol_lang_art_febgnd_path(char *buffer, size_t size, int number)
{
    return art_febgnd_path(buffer, size, "orig", number);
}

char *zol_lang_art_egg_path(char *buffer, size_t size, const char *name)
{
    return name ? art_egg_path(buffer, size, name) : nullptr;
}

char *zol_lang_art_ui(char *buffer, size_t size, int number)
{
    return art_febgnd_path(buffer, size, "ui", number);
}

void zol_lang_art_reset(void)
{
    N_has_memo = 0;
    std::memset(Has_memo, 0, sizeof Has_memo);
}
