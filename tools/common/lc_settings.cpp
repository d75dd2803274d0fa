// Settings files of the game as the tools read and rewrite them.
#include "tools/common/lc_settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "tools/common/inst_files.h"

// ---- The settings table and its labels ----

// Keys, defaults and ranges as the game's options table has them; the kinds
// and labels say where the launcher shows them.
const lc_option Lc_opts[] = {
    {"ImprovedPhysics", 1, 0, 1, LC_KIND_CHECK, 0, "Improved physics"},
    {"ImprovedJump", 1, 0, 1, LC_KIND_CHECK, 0, "Improved jump controls"},
    {"Crouch", 1, 0, 1, LC_KIND_CHECK, 0, "Crouch"},
    {"ImprovedAI", 1, 0, 1, LC_KIND_CHECK, 0, "Improved AI"},
    {"CasterAI", 1, 0, 1, LC_KIND_CHECK, 0, "Caster AI"},
    {"ImprovedBody", 1, 0, 1, LC_KIND_CHECK, 0, "Improved 3D body"},
    {"TargetHint", 1, 0, 1, LC_KIND_CHECK, 0, "Target hint"},
    {"SafeMusic", 0, 0, 1, LC_KIND_CHECK, 0, "Streaming safe music"},
    {"MissSound", 1, 0, 1, LC_KIND_CHECK, 0, "Miss sound"},
    {"RulebookItems", 0, 0, 1, LC_KIND_CHECK, 0, "Rulebook items"},
    {"MaxHpOnLevelUp", 0, 0, 1, LC_KIND_CHECK, 0, "Maximum HP on level up"},
    {"InvisibilityRules", 1, 0, 1, LC_KIND_CHECK, 0, "Invisibility rules"},
    {"VerboseCombatLog", 0, 0, 1, LC_KIND_CHECK, 0, "Verbose combat log"},
    {nullptr, 0, 0, 0, LC_KIND_CHECK, 0, "Restored and new content"},
    {"RestoredDragon", 1, 0, 1, LC_KIND_CHECK, 0, "The dragon Ilvenastrix"},
    {"NewGear", 1, 0, 1, LC_KIND_CHECK, 0, "New gear"},
    {"LichPhylactery", 1, 0, 1, LC_KIND_CHECK, 0, "The phylactery of the lich"},
    {"ClassGear", 1, 0, 1, LC_KIND_CHECK, 0, "Single class mage and thief gear"},
    {"HiddenCurses", 1, 0, 1, LC_KIND_CHECK, 0, "Hidden curses"},
    {"EdrickBody", 1, 0, 1, LC_KIND_CHECK, 0, "The body of Edrick"},
    {"SceneryTraps", 1, 0, 1, LC_KIND_CHECK, 0, "Traps in scenery"},
    {"GpuRenderer", 1, 0, 1, LC_KIND_CHOICE, 2, "Renderer"},
    {"AnimInterpolation", 1, 0, 1, LC_KIND_CHOICE, 1, "Animation interpolation"},
    {"Lowres43", 0, 0, 1, LC_KIND_CHOICE, 1, "4:3 screen"},
    {"ImprovedLighting", 1, 0, 1, LC_KIND_CHOICE, 1, "Improved lighting"},
    {"ImprovedOcclusion", 1, 0, 1, LC_KIND_CHOICE, 1, "Improved occlusion"},
    {"RenderScale", 3, 0, 6, LC_KIND_CHOICE, 4, "Internal resolution"},
    {"UpscaledTextures", 1, 0, 1, LC_KIND_CHOICE, 1, "Upscaled textures"},
    {"UpscaledMovies", 1, 0, 1, LC_KIND_CHOICE, 1, "Upscaled movies"},
    {"ImprovedModels", 1, 0, 1, LC_KIND_CHOICE, 1, "Improved models"},
    {"Anisotropic", 1, 0, 1, LC_KIND_CHOICE, 1, "Anisotropic filtering"},
    {"AmbientOcclusion", 0, 0, 1, LC_KIND_CHOICE, 1, "Ambient occlusion"},
    {"Shader", 1, 0, 2, LC_KIND_CHOICE, 3, "Shader"},
    {"ImprovedInfravision", 1, 0, 1, LC_KIND_CHOICE, 1, "Improved infravision"},
    {"KillXpMessage", 1, 0, 1, LC_KIND_HIDDEN, 0, nullptr},
};
const int Lc_n_opts = (int)(sizeof Lc_opts / sizeof Lc_opts[0]);
// The values of lc_settings and the written flags in lc_settings_save are indexed by table row and
// hold LC_MAX_OPTS entries, so a longer table would run past both.
static_assert(sizeof Lc_opts / sizeof Lc_opts[0] <= LC_MAX_OPTS, "room for every row");

// Each list has one text per value of the rows that name it, from 0 up: RenderScale runs from 0 to
// 6 and so has seven texts.
static const char *const Labels_onoff[] = {"Off", "On"};
static const char *const Labels_renderer[] = {"Software", "GPU"};
static const char *const Labels_shader[] = {"Off", "Subtle", "VGA"};
static const char *const Labels_scale[] = {"x1/2", "x1", "x2", "x3", "x4", "x5", "x6"};

// Pairs a list with its length, which lc_n_labels returns and lc_label checks an index against.
struct label_list {
    const char *const *texts;
    int count;
};
// Indexed by choice_row - 1, as choice row 0 means no list. The counts are written by hand and
// must grow with the lists, and a new list also needs the upper limit in lc_n_labels raised.
static const label_list Label_lists[] = {
    {Labels_onoff, 2}, {Labels_renderer, 2}, {Labels_shader, 3}, {Labels_scale, 7}};

// The old name of the AI switch, still read from old files and dropped on save.
static const char Old_ai_key[] = "ImprovedPathfinding";
// Longer keys are copied on save without a look at them.
enum { KEY_MAX = 99 };

// Any number but 1 gives English, so what lc_settings_save writes is a code the readers accept.
const char *lc_lang_code(int lang)
{
    return lang == 1 ? "es" : "en";
}

int lc_lang_from_code(const char *code)
{
    if (!code)
        return -1;
    if (!std::strcmp(code, "en"))
        return 0;
    if (!std::strcmp(code, "es"))
        return 1;
    return -1;
}

// Heading rows have no name and are stepped over, since strcmp must not get their nullptr.
int lc_opt_index(const char *key)
{
    if (!key)
        return -1;
    for (int i = 0; i < Lc_n_opts; i++)
        if (Lc_opts[i].name && !std::strcmp(Lc_opts[i].name, key))
            return i;
    return -1;
}

int lc_n_labels(int choice_row)
{
    if (choice_row < 1 || choice_row > 4)
        return 0;
    return Label_lists[choice_row - 1].count;
}

const char *lc_label(int choice_row, int index)
{
    // The count is 0 for a choice row without a list, so this one test turns away a bad row and a
    // bad index before the table is touched.
    if (index < 0 || index >= lc_n_labels(choice_row))
        return "";
    return Label_lists[choice_row - 1].texts[index];
}

// ---- Whole files and their lines ----

char *lc_read_file(const char *path, size_t *size, int *missing)
{
    if (size)
        *size = 0;
    if (missing)
        *missing = 0;
    // No path counts as a missing file, so read_settings simply skips it.
    if (!path || !path[0]) {
        if (missing)
            *missing = 1;
        return nullptr;
    }
    int fd = inst_open_read(path);
    if (fd < 0) {
        // ENOTDIR means that a part of the path is not a directory, so the file cannot exist
        // either. Other errors leave *missing 0, and lc_settings_save then refuses to replace the
        // file.
        if (missing)
            *missing = errno == ENOENT || errno == ENOTDIR;
        return nullptr;
    }
    size_t cap = 4096, len = 0;
    // One byte more than cap is allocated throughout, which leaves room for the final zero even
    // when the buffer is full.
    char *buf = (char *)std::malloc(cap + 1);
    while (buf) {
        if (len == cap) {
            // Capacities double from 4096 up to 2 GiB, and a file that fills that counts as
            // unreadable. A failed realloc leaves the old block allocated, so it is freed here.
            char *more = cap <= ((size_t)1 << 30) ? (char *)std::realloc(buf, cap * 2 + 1) : nullptr;
            if (!more) {
                std::free(buf);
                buf = nullptr;
                break;
            }
            buf = more;
            cap *= 2;
        }
        int64_t n = inst_read(fd, buf + len, cap - len);
        if (n < 0) {
            std::free(buf);
            buf = nullptr;
            break;
        }
        if (n == 0)
            break;
        len += (size_t)n;
    }
    inst_close(fd);
    if (!buf)
        return nullptr;
    buf[len] = 0;
    if (size)
        *size = len;
    return buf;
}

void lc_free_file(char *text)
{
    std::free(text);
}

// One line of a text: [*start, *end) without its LF; the next position.
struct line_cursor {
    // p is the start of the next unread line and end is one past the last byte. The text is not
    // owned and must outlive the cursor.
    const char *p, *end;
};

// Returns 0 once the text is used up. A CR stays in the length, and a last line without LF is
// still returned; "a\n" gives one line, with no empty one after it.
static int next_line(line_cursor *c, const char **start, size_t *len)
{
    if (c->p >= c->end)
        return 0;
    const char *nl = (const char *)std::memchr(c->p, '\n', (size_t)(c->end - c->p));
    const char *stop = nl ? nl : c->end;
    *start = c->p;
    *len = (size_t)(stop - c->p);
    c->p = nl ? nl + 1 : c->end;
    return 1;
}

// A line's key and value: the key before the first '=', the value after it
// without CR or LF at its end. 0 for a line without '='.
struct kv {
    // Both pointers point into the line and have no zero after their text, so they are used with
    // their lengths and only while the file text is allocated.
    const char *key;
    size_t key_len;
    const char *value;
    size_t value_len;
};

static int split_kv(const char *line, size_t len, kv *out)
{
    const char *eq = (const char *)std::memchr(line, '=', len);
    if (!eq)
        return 0;
    out->key = line;
    out->key_len = (size_t)(eq - line);
    out->value = eq + 1;
    // The 1 is the '=' itself: "Crouch=1\r" has 9 bytes, so the value starts with 9 - 6 - 1 = 2
    // bytes, and the loop below cuts it to 1.
    out->value_len = len - out->key_len - 1;
    while (out->value_len > 0 && (out->value[out->value_len - 1] == '\r' || out->value[out->value_len - 1] == '\n'))
        out->value_len--;
    return 1;
}

// Lengths are compared first, so memcmp stays inside the key, and neither "Crouch2" nor "Crouch "
// is taken for "Crouch".
static int key_is(const kv &k, const char *name)
{
    size_t n = std::strlen(name);
    return k.key_len == n && !std::memcmp(k.key, name, n);
}

static int value_is(const kv &k, const char *text)
{
    size_t n = std::strlen(text);
    return k.value_len == n && !std::memcmp(k.value, text, n);
}

// The value as atoi reads it (leading blanks, a sign, digits), saturated;
// *number is 0 when no digit was read, *fits 0 when it was saturated.
static int value_number(const kv &k, int *number = nullptr, int *fits = nullptr)
{
    size_t i = 0;
    while (i < k.value_len && (k.value[i] == ' ' || (k.value[i] >= '\t' && k.value[i] <= '\r')))
        i++;
    int neg = 0;
    if (i < k.value_len && (k.value[i] == '+' || k.value[i] == '-'))
        neg = k.value[i++] == '-';
    int64_t n = 0;
    size_t digits = i;
    // From 0x80000000 on, further digits are passed over without being added, so a long run of
    // digits cannot overflow the int64_t.
    for (; i < k.value_len && k.value[i] >= '0' && k.value[i] <= '9'; i++)
        if (n < 0x80000000LL)
            n = n * 10 + (k.value[i] - '0');
    if (number)
        *number = i > digits;
    if (neg)
        n = -n;
    if (fits)
        *fits = n <= 0x7fffffffLL && n >= -0x7fffffffLL - 1;
    if (n > 0x7fffffffLL)
        n = 0x7fffffffLL;
    if (n < -0x7fffffffLL - 1)
        n = -0x7fffffffLL - 1;
    return (int)n;
}

// One line on standard output for a value of a file that is not taken as
// it stands.
static void report_value(const char *path, const kv &k, const char *why)
{
    // At most 40 bytes of the value are printed, and both texts need an explicit length because no
    // zero follows them.
    int len = k.value_len > 40 ? 40 : (int)k.value_len;
    std::printf("INFO %s: %.*s=%.*s %s\n", path, (int)k.key_len, k.key, len, k.value, why);
    std::fflush(stdout);
}

// As lc_opt_index, but for a key that lies inside a line and has no zero after it.
static int opt_index_of(const kv &k)
{
    for (int i = 0; i < Lc_n_opts; i++)
        if (Lc_opts[i].name && key_is(k, Lc_opts[i].name))
            return i;
    return -1;
}

// A row's value of a file: atoi's number clamped to the row's range, with
// a line for no number or one out of range.
static int clamp_opt(const char *path, const kv &k, int row)
{
    const lc_option &o = Lc_opts[row];
    int number = 0, fits = 0;
    int v = value_number(k, &number, &fits);
    // Without a digit v is 0 and is clamped like any number, so the fallback is not the row's
    // default: "RenderScale=x" gives 0 and "RenderScale=9" gives 6, each with a line on standard
    // output.
    int out = v < o.min ? o.min : v > o.max ? o.max : v;
    char why[80];
    if (!number)
        std::snprintf(why, sizeof why, "is not a number; %d is used", out);
    else if (!fits || out != v)
        std::snprintf(why, sizeof why, "is out of range (%d..%d); %d is used", o.min, o.max, out);
    else
        return out;
    report_value(path, k, why);
    return out;
}

// ---- Reading the settings and the language ----

// Reads one settings file over s; a missing or unreadable file is skipped.
static void read_settings(lc_settings *s, const char *path)
{
    size_t size = 0;
    char *text = lc_read_file(path, &size, nullptr);
    if (!text)
        return;
    line_cursor c = {text, text + size};
    const char *line;
    size_t len;
    while (next_line(&c, &line, &len)) {
        kv k;
        if (!split_kv(line, len, &k))
            continue;
        if (key_is(k, "Language")) {
            if (value_is(k, "en"))
                s->lang = 0;
            else if (value_is(k, "es"))
                s->lang = 1;
            else
                report_value(path, k, "is no language of the game; the line is ignored");
        } else if (key_is(k, Old_ai_key)) {
            // The old key writes to the row of its successor, so whichever of the two lines comes
            // later in the file wins. Any number but 0 counts as on.
            int row = lc_opt_index("ImprovedAI");
            int number = 0;
            int v = value_number(k, &number);
            if (!number)
                report_value(path, k, "is not a number; 0 is used");
            if (row >= 0)
                s->values[row] = v != 0;
        } else {
            // Keys outside the table are passed over without a message, and a repeated key ends up
            // with its last value.
            int row = opt_index_of(k);
            if (row >= 0)
                s->values[row] = clamp_opt(path, k, row);
        }
    }
    lc_free_file(text);
}

// The last "key=en" or "key=es" line of a file: 0 or 1; -1 when none.
static int lc_read_lang(const char *path, const char *key)
{
    size_t size = 0;
    char *text = key ? lc_read_file(path, &size, nullptr) : nullptr;
    if (!text)
        return -1;
    int lang = -1;
    line_cursor c = {text, text + size};
    const char *line;
    size_t len;
    while (next_line(&c, &line, &len)) {
        kv k;
        if (!split_kv(line, len, &k) || !key_is(k, key))
            continue;
        // A value that is neither code leaves the language found so far: "Language=es" followed by
        // "Language=xx" still gives 1.
        if (value_is(k, "en"))
            lang = 0;
        else if (value_is(k, "es"))
            lang = 1;
    }
    lc_free_file(text);
    return lang;
}

int lc_ui_lang(const char *install_cfg, const char *user_cfg)
{
    int lang = user_cfg ? lc_read_lang(user_cfg, "Language") : -1;
    if (lang < 0)
        lang = lc_read_lang(install_cfg, "Language");
    if (lang < 0)
        lang = lc_read_lang(install_cfg, "SetupLanguage");
    return lang < 0 ? 0 : lang;
}

int lc_settings_load(lc_settings *s, const char *install_cfg, const char *user_cfg)
{
    std::memset(s, 0, sizeof *s);
    for (int i = 0; i < Lc_n_opts; i++)
        s->values[i] = Lc_opts[i].name ? Lc_opts[i].def : 0;
    // The order of these two calls is the priority of the files, since a line simply overwrites
    // the value that was there before.
    read_settings(s, install_cfg);
    read_settings(s, user_cfg);
    // Comes last because it replaces whatever read_settings put into lang and also takes
    // SetupLanguage into account.
    s->lang = lc_ui_lang(install_cfg, user_cfg);
    return s->lang;
}

// ---- Rewriting tarven.cfg ----

// A growing output text.
struct out_text {
    // The bytes built so far, without a final zero. It is nullptr until the first addition, and
    // lc_settings_save frees it.
    char *data;
    size_t len, cap;
    // Set by the first failed allocation and not cleared again; later additions then do nothing,
    // so the caller tests it once at the end.
    int failed;
};

static void out_add(out_text *o, const char *p, size_t n)
{
    if (o->failed)
        return;
    if (o->len + n + 1 > o->cap) {
        // The capacity doubles until the new bytes and one more fit: with 1000 bytes held, adding
        // 100 needs 1101, so 1024 becomes 2048.
        size_t cap = o->cap ? o->cap : 1024;
        while (cap < o->len + n + 1)
            cap *= 2;
        char *more = (char *)std::realloc(o->data, cap);
        if (!more) {
            o->failed = 1;
            return;
        }
        o->data = more;
        o->cap = cap;
    }
    std::memcpy(o->data + o->len, p, n);
    o->len += n;
}

static void out_str(out_text *o, const char *s)
{
    out_add(o, s, std::strlen(s));
}

static void out_opt(out_text *o, int row, int value)
{
    char buf[160];
    // A table name must stay short enough for buf, since n is then used as the number of bytes to
    // copy.
    int n = std::snprintf(buf, sizeof buf, "%s=%d\n", Lc_opts[row].name, value);
    out_add(o, buf, (size_t)n);
}

int lc_write_replace(const char *path, const void *data, size_t size)
{
    if (!path || !path[0])
        return 0;
    size_t n = std::strlen(path);
    // Four bytes for ".new" and one for the zero.
    char *temp = (char *)std::malloc(n + 5);
    if (!temp)
        return 0;
    std::snprintf(temp, n + 5, "%s.new", path);
    int fd = inst_create(temp);
    int ok = fd >= 0;
    if (ok && size && !inst_write_all(fd, data, size))
        ok = 0;
    // Synced before the rename, so that path does not come to name a file whose content may not
    // have reached the disk. EINVAL is let through because fsync gives it for files that do not
    // support syncing.
    if (fd >= 0 && ::fsync(fd) != 0 && errno != EINVAL)
        ok = 0;
    // Closed after a failed write too, so the descriptor is not leaked, and checked, since a write
    // error may show up only at the close.
    if (fd >= 0 && !inst_close(fd))
        ok = 0;
    // On POSIX a rename replaces an existing file in one step, so a reader finds either the old
    // file or the new one.
    if (ok && std::rename(temp, path) != 0)
        ok = 0;
    // When inst_create failed, this call made no file, so nothing is removed.
    if (!ok && fd >= 0)
        std::remove(temp);
    std::free(temp);
    return ok;
}

int lc_remove_leftover(const char *path)
{
    char temp[1100];
    // A name that does not fit the buffer gives 0; a cut one could belong to another file.
    if (!path || !path[0] || std::snprintf(temp, sizeof temp, "%s.new", path) >= (int)sizeof temp)
        return 0;
    return inst_is_file(temp) && inst_unlink(temp);
}

int lc_settings_save(const lc_settings *s, const char *user_cfg)
{
    size_t size = 0;
    int missing = 0;
    char *old = lc_read_file(user_cfg, &size, &missing);
    // An old file that exists but cannot be read is kept: writing without
    // its lines would lose them.
    if (!old && !missing)
        return 0;
    out_text o = {};
    // One flag per table row: the first line of a key is rewritten where it stands, later ones are
    // dropped, and the rows still 0 at the end are appended.
    unsigned char written[LC_MAX_OPTS] = {};
    int lang_written = 0;
    if (old) {
        line_cursor c = {old, old + size};
        const char *line;
        size_t len;
        while (next_line(&c, &line, &len)) {
            kv k;
            if (!split_kv(line, len, &k) || k.key_len > KEY_MAX) {
                // Copied with its CR, which next_line keeps in the length. The LF is put back, so
                // a last line that had none gets one.
                out_add(&o, line, len);
                out_str(&o, "\n");
                continue;
            }
            if (key_is(k, Old_ai_key))
                continue;
            if (key_is(k, "Language")) {
                if (!lang_written) {
                    out_str(&o, "Language=");
                    out_str(&o, lc_lang_code(s->lang));
                    out_str(&o, "\n");
                    lang_written = 1;
                }
                continue;
            }
            int row = opt_index_of(k);
            if (row >= 0) {
                if (!written[row]) {
                    out_opt(&o, row, s->values[row]);
                    written[row] = 1;
                }
                continue;
            }
            out_add(&o, line, len);
            out_str(&o, "\n");
        }
        lc_free_file(old);
    }
    // Keys the old file lacked follow in table order, the hidden row included; without an old file
    // this loop writes all the named rows.
    for (int row = 0; row < Lc_n_opts; row++)
        if (Lc_opts[row].name && !written[row])
            out_opt(&o, row, s->values[row]);
    if (!lang_written) {
        out_str(&o, "Language=");
        out_str(&o, lc_lang_code(s->lang));
        out_str(&o, "\n");
    }
    int ok = !o.failed && lc_write_replace(user_cfg, o.data ? o.data : "", o.len);
    std::free(o.data);
    return ok;
}
