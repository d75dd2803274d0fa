// The game's data tables: table files, the line parser with its engine and
// role-playing sections, the line store and its lookups, and the load of a
// level's tables.
#include "engine/data/bmread.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/2d/gr.h"
#include "engine/base/args.h"
#include "engine/base/error.h"
#include "engine/base/shutdown.h"
#include "engine/base/strutil.h"
#include "engine/mem/mem.h"
#include "engine/data/itemfix.h"
#include "engine/data/piggy_stub.h"
#include "engine/data/spellport.h"
#include "engine/data/tbledit.h"
#include "engine/ui/ui_standin.h"
#include "engine/creatures/creatures_standin.h"
#include "engine/spells/spells_standin.h"
#include "engine/behaviour/behaviour_standin.h"
#include "engine/base/zolfile.h"
#include "engine/base/zoltr.h"

tbl_record Tbl_records[MAX_TBL_RECORDS];
int N_tbl_records;
tbl_token Tokens[MAX_TOKENS];
int N_tokens;
int linenum;
int In_player_text;
int Bm_tbl_warnings;
uint8_t bm_flag = 255;

tmap_info TmapInfo[MAX_TEXTURES];
uint16_t Textures[MAX_TEXTURES];
int NumTextures;
int16_t texture_count;
vclip Vclip[MAX_VCLIPS];
int Num_vclips;
eclip Effects[MAX_EFFECTS];
int Num_effects;
wclip WallAnims[MAX_WALL_ANIMS];
int Num_wall_anims;
uint16_t Sounds[MAX_SOUNDS];
uint16_t AltSounds[MAX_SOUNDS];
int16_t ObjBitmaps[MAX_OBJ_BITMAPS];
int16_t ObjBitmapPtrs[MAX_OBJ_BITMAPS];
int N_ObjBitmaps, N_ObjBitmapPtrs;
int Dead_modelnums[256], Dying_modelnums[256];

robot_info Robot_info[MAX_ROBOT_TYPES];
monster_info Monster_info[MAX_ROBOT_TYPES];
char Robot_names[MAX_ROBOT_TYPES][40];
int N_robot_types, Num_robot_ais;
weapon_info Weapon_info[MAX_WEAPON_TYPES];
item_row Weapon_item_info[MAX_WEAPON_TYPES];
int N_weapon_types, N_powerup_types;
item_row Misc_info[MAX_MISC_TYPES];
int N_misc_types;
item_row Armor_info[MAX_ARMOR_TYPES];
int N_armor_types;
item_row Spell_info[MAX_SPELL_TYPES];
int N_spell_types;
scenery_row Dressing_info[MAX_DRESSING_TYPES];
int N_dressing_types;
player_type Player_type_info[MAX_PLAYER_TYPES];
int N_player_types;
player_ship Player_ship;
uint8_t ObjType[MAX_OBJTYPE], ObjId[MAX_OBJTYPE];
int32_t ObjStrength[MAX_OBJTYPE];
int Num_total_object_types;

char Bm_level_name[16], Bm_player_name[16], Bm_egg_name[16];
int Bm_level_first_model;
char *Player_tbl_text;
char Zol_player_archive[4] = "hmc";
int Installed;
int Zol_fix_model_slots = 1;

bm_scramble Bm_scramble_key;
int Bm_scramble_known;

const char *const Monster_flag_names[17] = {
    "undead", "humanoid", "flying", "no_scare", "no_sleep", "fire_immune",
    "electricity_immune", "weapon_resistant", "extraplanar", "blind",
    "light_sensitive", "dark_lover", "light_lover", "pass_thru", "noattack",
    "magic_resistant", "fire_resistant",
};

static const char *const Monster_other_words[5] = {
    "jumping_jack", "patient", "impatient", "pain_flee", "prison_boy",
};

static int Bm_set_up; // a table load has happened and bm_close has work
static int Bm_init_done;
static int Reading_player_text;

// ---------------------------------------------------------------- helpers

// A real number as 16.16, truncated and saturated.
static fix to_fix(double v)
{
    v *= 65536.0;
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return FIX_MAX;
    if (v <= -2147483648.0)
        return FIX_MIN;
    return (fix)v;
}

static fix atof_fix(const char *s) { return s ? to_fix(std::atof(s)) : 0; }

static int atoi_s(const char *s)
{
    if (!s)
        return 0;
    long v = std::strtol(s, nullptr, 10);
    if (v > 0x7FFFFFFF)
        return 0x7FFFFFFF;
    if (v < -0x7FFFFFFF - 1)
        return -0x7FFFFFFF - 1;
    return (int)v;
}

static inline int is_blank(int c) { return c == ' ' || c == '\t'; }

int bm_is_number(const char *s)
{
    if (!s)
        return 0;
    if (*s == '+' || *s == '-')
        s++;
    if (!*s)
        return 0;
    for (; *s; s++)
        if (!((*s >= '0' && *s <= '9') || *s == '.'))
            return 0;
    return 1;
}

// A file name cut after its last '/', ':' or '\\' and before its last '.',
// at most max characters.
static void cut_name(const char *name, char *out, int max)
{
    const char *base = name;
    for (const char *p = name; *p; p++)
        if (*p == '/' || *p == ':' || *p == '\\')
            base = p + 1;
    const char *dot = std::strrchr(base, '.');
    int n = dot ? (int)(dot - base) : (int)std::strlen(base);
    if (n > max)
        n = max;
    std::memcpy(out, base, n);
    out[n] = 0;
}

// A texture name: the first 12 characters, cut at the first '.'.
static void texture_name(char out[13], const char *word)
{
    str_copy(out, 13, word);
    char *dot = std::strchr(out, '.');
    if (dot)
        *dot = 0;
}

// --------------------------------------------------------- unscrambling

uint8_t bm_unscramble_byte(uint8_t c, bm_scramble key)
{
    int r = key.rot & 7;
    uint8_t v = r ? (uint8_t)((c << r) | (c >> (8 - r))) : c;
    return (uint8_t)(v ^ key.xor_key);
}

static int byte_is_texty(uint8_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
           c == '=' || c == '.' || c == '"' || c == '$' || c == ';';
}

// Score of a transform over the byte histograms: -1 when more than one text
// byte in a thousand would become a control byte (a stray end-of-file mark
// is tolerated) or no line begins with '$' or ';'; else the lines beginning
// and the bytes that read as common table text, lines weighing more.
static int64_t scramble_score(const uint32_t *hist, const uint32_t *starts, bm_scramble k)
{
    int64_t score = 0, lines = 0, controls = 0, total = 0;
    for (int b = 0; b < 256; b++) {
        if (!hist[b])
            continue;
        total += hist[b];
        uint8_t c = bm_unscramble_byte((uint8_t)b, k);
        if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7F)
            controls += hist[b];
        if (c == '$' || c == ';')
            lines += starts[b];
        if (byte_is_texty(c))
            score += hist[b];
    }
    if (lines == 0 || controls * 1000 > total)
        return -1;
    return score + 8 * lines - 64 * controls;
}

static void scramble_histograms(const uint8_t *data, int32_t len, uint32_t *hist,
                                uint32_t *starts)
{
    std::memset(hist, 0, 256 * sizeof(uint32_t));
    std::memset(starts, 0, 256 * sizeof(uint32_t));
    int at_start = 1;
    for (int32_t i = 0; i < len; i++) {
        uint8_t c = data[i];
        if (c == 0x0A) {
            at_start = 1;
            continue;
        }
        hist[c]++;
        if (at_start)
            starts[c]++;
        at_start = 0;
    }
}

int bm_detect_scramble(const uint8_t *data, int32_t len, bm_scramble *key)
{
    uint32_t hist[256], starts[256];
    scramble_histograms(data, len, hist, starts);
    int64_t best = -1;
    for (int rot = 0; rot < 8; rot++)
        for (int x = 0; x < 256; x++) {
            bm_scramble k = {rot, (uint8_t)x};
            int64_t s = scramble_score(hist, starts, k);
            if (s > best) {
                best = s;
                *key = k;
            }
        }
    return best >= 0;
}

// Makes k the transform in use, logged when it differs from the one before.
static void use_scramble(bm_scramble k, const char *how)
{
    if (!Bm_scramble_known || k.rot != Bm_scramble_key.rot || k.xor_key != Bm_scramble_key.xor_key)
        zol_log("Tables: text unscrambled with rotation %d and key 0x%02X%s", k.rot, k.xor_key, how);
    Bm_scramble_key = k;
    Bm_scramble_known = 1;
}

// The transform for one file: fixed by -tablekey, else found from the text.
// Logged when it differs from the one used before.
static int table_scramble_for(const char *file, const uint8_t *data, int32_t len,
                              bm_scramble *key)
{
    int arg = FindArg("-tablekey");
    if (arg && arg + 1 < Num_args) {
        char *end = nullptr;
        long rot = std::strtol(Args[arg + 1], &end, 0);
        long x = (end && (*end == ',' || *end == ':')) ? std::strtol(end + 1, nullptr, 0) : 0;
        *key = {(int)(rot & 7), (uint8_t)x};
        use_scramble(*key, " (-tablekey)");
        return 1;
    }
    if (!bm_detect_scramble(data, len, key)) {
        zol_log("Tables: the text of %s does not unscramble into table lines", file);
        return 0;
    }
    use_scramble(*key, "");
    return 1;
}

// ------------------------------------------------------------ table files

char *bm_load_table_file(const char *name, char archive_name[14])
{
    archive_name[0] = 0;
    if (!name || std::strlen(name) > 8)
        return nullptr;
    char file[16];
    std::snprintf(file, sizeof file, "%s.BIN", name);
    int32_t size = 0;
    uint8_t *data = zol_load_file(file, &size);
    if (!data)
        return nullptr;
    if (size <= 13) {
        mem_free(data);
        return nullptr;
    }
    std::memcpy(archive_name, data, 13);
    archive_name[13] = 0;
    int32_t n = size - 13;
    bm_scramble key;
    if (!table_scramble_for(file, data + 13, n, &key)) {
        mem_free(data);
        archive_name[0] = 0;
        return nullptr;
    }
    char *text = (char *)mem_malloc((uint32_t)n + 1, "table text", __FILE__, __LINE__, 0);
    for (int32_t i = 0; i < n; i++) {
        uint8_t c = data[13 + i];
        text[i] = (char)(c == 0x0A ? c : bm_unscramble_byte(c, key));
    }
    text[n] = 0;
    mem_free(data);
    return text;
}

void bm_report(const char *fmt, ...)
{
    char msg[300];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(msg, sizeof msg, fmt, ap);
    va_end(ap);
    Bm_tbl_warnings++;
    zol_log("Table line %d%s: %s\n", linenum, In_player_text ? " (player table)" : "", msg);
}

void bm_read_text(const char *text)
{
    if (!text)
        return;
    char *buf = (char *)mem_malloc(BM_LINE_BUFFER, "table line", __FILE__, __LINE__, 0);
    linenum = 0;
    const char *p = text;
    while (*p) {
        const char *nl = std::strchr(p, '\n');
        size_t len = nl ? (size_t)(nl - p) : std::strlen(p);
        linenum++;
        if (len <= BM_LINE_BUFFER - 2) {
            std::memcpy(buf, p, len);
            buf[len] = 0;
            bm_parse_line(buf);
        } else {
            bm_report("line too long (%d characters), skipped", (int)len);
        }
        p += len;
        if (*p == '\n')
            p++;
    }
    mem_free(buf);
}

// ---------------------------------------------------------------- words

static char *Tok_next; // where the next word of the line is looked for

static char *next_word(const char *seps)
{
    char *p = Tok_next;
    if (!p)
        return nullptr;
    while (*p && std::strchr(seps, *p))
        p++;
    if (!*p) {
        Tok_next = p;
        return nullptr;
    }
    char *start = p;
    while (*p && !std::strchr(seps, *p))
        p++;
    if (*p) {
        *p = 0;
        Tok_next = p + 1;
    } else {
        Tok_next = p;
    }
    return start;
}

static int get_int(void)
{
    char *w = next_word(" \t");
    return w ? atoi_s(w) : 0;
}

static float get_float(void)
{
    char *w = next_word(" \t");
    return w ? (float)std::atof(w) : 0.0f;
}

// ------------------------------------------------------------ line store

struct tbl_index_entry {
    uint32_t word_hash; // whole word, lower case
    uint32_t key_hash;  // part before the first '=', lower case
    int32_t start;      // offset of the word in the text
    int32_t len;        // word length
    int32_t eq;         // offset of the first '=' within the word, -1 none
};

struct tbl_index {
    int n;
    tbl_index_entry e[1];
};

static void free_index(tbl_record *r)
{
    if (r->index) {
        mem_free(r->index);
        r->index = nullptr;
    }
}

void bm_tbl_set_text(int record, const char *text)
{
    if (record < 0 || record >= N_tbl_records)
        return;
    tbl_record *r = &Tbl_records[record];
    free_index(r);
    if (r->text)
        d_free(r->text);
    size_t n = std::strlen(text);
    r->text = (char *)mem_malloc_size(n + 1, "table record", __FILE__, __LINE__, 0);
    std::memcpy(r->text, text, n + 1);
}

static void free_records(void)
{
    for (int i = 0; i < N_tbl_records; i++) {
        free_index(&Tbl_records[i]);
        if (Tbl_records[i].text)
            d_free(Tbl_records[i].text);
    }
    std::memset(Tbl_records, 0, sizeof Tbl_records);
    N_tbl_records = 0;
}

int bm_store_line(const char *keyword, int row)
{
    char *rest = Tok_next ? Tok_next : (char *)"";
    while (is_blank(*rest))
        rest++;
    if (N_tbl_records >= MAX_TBL_RECORDS) {
        bm_report("too many table records");
        N_tokens = 0;
        return -1;
    }
    int idx = N_tbl_records;
    tbl_record *r = &Tbl_records[idx];
    std::memset(r, 0, sizeof *r);
    str_copy(r->word, sizeof r->word, keyword);
    r->line = linenum;
    r->row = row;
    size_t n = std::strlen(rest);
    r->text = (char *)mem_malloc_size(n + 1, "table record", __FILE__, __LINE__, 0);
    for (size_t i = 0; i <= n; i++)
        r->text[i] = (uint8_t)rest[i] == 0x84 ? ' ' : rest[i];

    N_tokens = 0;
    char *p = rest;
    for (;;) {
        while (is_blank(*p))
            p++;
        if (!*p)
            break;
        if (N_tokens >= MAX_TOKENS) {
            bm_report("too many words on the line");
            break;
        }
        char *start = p;
        while (*p && !is_blank(*p))
            p++;
        if (*p)
            *p++ = 0;
        char *eq = std::strchr(start, '=');
        if (eq)
            *eq++ = 0;
        Tokens[N_tokens].name = start;
        Tokens[N_tokens].value = eq;
        N_tokens++;
    }
    N_tbl_records++;
    Tok_next = p;
    return idx;
}

// -------------------------------------------------------------- lookups

// Word scanning: from *p, skips blanks outside quotes and returns the start
// of the next word (null at the end); *end gets the character after it.
static const char *scan_word(const char *p, const char **end)
{
    while (is_blank(*p))
        p++;
    if (!*p)
        return nullptr;
    const char *start = p;
    int quote = 0;
    while (*p && (quote || !is_blank(*p))) {
        if (*p == '"')
            quote = !quote;
        p++;
    }
    *end = p;
    return start;
}

// The value after a key's '=' at v, copied into dst.
static int tbl_value_at(const char *v, char *dst, int size)
{
    int n = 0;
    if (*v == '"') {
        v++;
        while (*v && *v != '"' && n < size - 1)
            dst[n++] = *v++;
        dst[n] = 0;
        return 1;
    }
    while (*v && !is_blank(*v) && n < size - 1)
        dst[n++] = *v++;
    while (*v && !is_blank(*v))
        v++;
    for (;;) {
        const char *p = v;
        while (is_blank(*p))
            p++;
        const char *w = p;
        int neg = (*p == '+' || *p == '-');
        if (neg)
            p++;
        const char *digits = p;
        while ((*p >= '0' && *p <= '9') || *p == '.')
            p++;
        if (p == digits || (*p && !is_blank(*p)))
            break;
        int wl = (int)(p - w);
        if (n + 1 + wl > size - 1)
            break;
        dst[n++] = ' ';
        std::memcpy(dst + n, w, wl);
        n += wl;
        v = p;
    }
    dst[n] = 0;
    return 1;
}

static const char *record_text(int record)
{
    if (record < 0 || record >= N_tbl_records)
        return nullptr;
    const char *t = Tbl_records[record].text;
    return t && *t ? t : nullptr;
}

// First steps of a key lookup: the rulebook override, then the record's
// text. 1 when dst has the override's value, else 0 with *text set (null
// when the record has no text).
static int tbl_get_rule(int record, const char *key, char *dst, int size, const char **text)
{
    dst[0] = 0;
    const char *rule = nullptr;
    int r = bm_tbl_rule(record, 0, key, &rule);
    if (r == 1 && rule) {
        str_copy(dst, (size_t)size, rule);
        return 1;
    }
    *text = record_text(record);
    return 0;
}

int bm_tbl_get_scan(int record, const char *key, char *dst, int size)
{
    const char *t = nullptr;
    if (tbl_get_rule(record, key, dst, size, &t))
        return 1;
    if (!t)
        return 0;
    size_t kl = std::strlen(key);
    const char *end;
    for (const char *w = scan_word(t, &end); w; w = scan_word(end, &end)) {
        size_t i = 0;
        while (i < kl && w[i] && str_fold((uint8_t)w[i]) == str_fold((uint8_t)key[i]))
            i++;
        if (i == kl && w[kl] == '=')
            return tbl_value_at(w + kl + 1, dst, size);
    }
    return 0;
}

int bm_tbl_flag_pos_scan(int record, const char *word)
{
    const char *t = record_text(record);
    if (!t)
        return -1;
    size_t wl = std::strlen(word);
    int pos = 0, found = -1;
    const char *end;
    for (const char *w = scan_word(t, &end); w; w = scan_word(end, &end), pos++) {
        size_t i = 0;
        while (i < wl && w[i] && str_fold((uint8_t)w[i]) == str_fold((uint8_t)word[i]))
            i++;
        if (i == wl && (w[wl] == 0 || is_blank(w[wl])))
            found = pos;
    }
    return found;
}

static uint32_t hash_lc(const char *s, size_t n)
{
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; i++)
        h = (h ^ (uint32_t)str_fold((uint8_t)s[i])) * 16777619u;
    return h;
}

static tbl_index *record_index(int record)
{
    tbl_record *r = &Tbl_records[record];
    if (r->index)
        return (tbl_index *)r->index;
    const char *t = r->text;
    int n = 0;
    const char *end;
    for (const char *w = scan_word(t, &end); w; w = scan_word(end, &end))
        n++;
    size_t bytes = sizeof(tbl_index) + (size_t)(n > 0 ? n - 1 : 0) * sizeof(tbl_index_entry);
    tbl_index *ix = (tbl_index *)mem_malloc_size(bytes, "table index", __FILE__, __LINE__, 0);
    ix->n = n;
    int i = 0;
    for (const char *w = scan_word(t, &end); w; w = scan_word(end, &end), i++) {
        tbl_index_entry *e = &ix->e[i];
        e->start = (int32_t)(w - t);
        e->len = (int32_t)(end - w);
        e->word_hash = hash_lc(w, (size_t)e->len);
        const char *eq = (const char *)std::memchr(w, '=', (size_t)e->len);
        e->eq = eq ? (int32_t)(eq - w) : -1;
        e->key_hash = eq ? hash_lc(w, (size_t)(eq - w)) : 0;
    }
    r->index = ix;
    return ix;
}

// Keys and words with a quote, a blank or '=' (or empty ones) take the scan.
static int plain_word(const char *s)
{
    if (!*s)
        return 0;
    for (; *s; s++)
        if (*s == '"' || *s == '=' || is_blank(*s))
            return 0;
    return 1;
}

int bm_tbl_get(int record, const char *key, char *dst, int size)
{
    if (!plain_word(key))
        return bm_tbl_get_scan(record, key, dst, size);
    const char *t = nullptr;
    if (tbl_get_rule(record, key, dst, size, &t))
        return 1;
    if (!t)
        return 0;
    tbl_index *ix = record_index(record);
    size_t kl = std::strlen(key);
    uint32_t h = hash_lc(key, kl);
    for (int i = 0; i < ix->n; i++) {
        const tbl_index_entry *e = &ix->e[i];
        if (e->eq == (int32_t)kl && e->key_hash == h && str_ncasecmp(t + e->start, key, kl) == 0)
            return tbl_value_at(t + e->start + kl + 1, dst, size);
    }
    return 0;
}

int bm_tbl_flag_pos(int record, const char *word)
{
    if (!plain_word(word))
        return bm_tbl_flag_pos_scan(record, word);
    const char *t = record_text(record);
    if (!t)
        return -1;
    tbl_index *ix = record_index(record);
    size_t wl = std::strlen(word);
    uint32_t h = hash_lc(word, wl);
    for (int i = ix->n - 1; i >= 0; i--) {
        const tbl_index_entry *e = &ix->e[i];
        if (e->len == (int32_t)wl && e->word_hash == h && str_ncasecmp(t + e->start, word, wl) == 0)
            return i;
    }
    return -1;
}

int bm_tbl_has_flag(int record, const char *word)
{
    int r = bm_tbl_rule(record, 1, word, nullptr);
    if (r == 0 || r == 1)
        return r;
    return bm_tbl_flag_pos(record, word) >= 0;
}

void bm_close(void)
{
    if (!Bm_set_up)
        return;
    free_records();
    Bm_archive->close();
    Bm_set_up = 0;
}

// --------------------------------------------------------- engine sections

static int16_t clip_num, clip_count, frames;
static float clip_time;
static int abm_flag;
static float vlighting;
static int rod_flag, obj_eclip;
static char dest_bm[64];
static int have_dest_bm;
static int dest_vclip, dest_eclip, crit_clip, crit_flag;
static fix dest_size;
static int16_t sound_num;
static int tmap1_flag;
static int16_t wall_open_sound, wall_close_sound, wall_explodes, wall_blastable, wall_hidden;
static char *arg; // the current word

static void set_lighting_flag(int bitmap)
{
    Bm_archive->bitmap_flag(bitmap, BM_FLAG_NO_LIGHTING, vlighting < 0);
}

int bm_load_sub(const char *name)
{
    char cut[20];
    cut_name(name, cut, 19);
    int i = Bm_archive->find_bitmap(cut);
    if (i == 0)
        bm_report("bitmap '%s' is not in the EGG archive", name);
    return i;
}

void ab_load(const char *name, uint16_t *out, int *count)
{
    char cut[20], frame[32];
    cut_name(name, cut, 19);
    int n = 0;
    for (; n < VCLIP_MAX_FRAMES; n++) {
        std::snprintf(frame, sizeof frame, "%s#%d", cut, n);
        int i = Bm_archive->find_bitmap(frame);
        if (i == 0)
            break;
        out[n] = (uint16_t)i;
    }
    if (n == 0) {
        bm_report("animation '%s' is not in the EGG archive", name);
        out[0] = 0;
        n = 1;
    }
    *count = n;
}

int load_polymodel_bitmap(const char *word)
{
    if (N_ObjBitmaps > MAX_OBJ_BITMAPS - 1 || N_ObjBitmapPtrs > MAX_OBJ_BITMAPS - 1) {
        bm_report("too many object bitmaps (%d)", MAX_OBJ_BITMAPS);
        return -1;
    }
    if (word[0] == '%') {
        int n = atoi_s(word + 1);
        if (n > MAX_EFFECTS - 1 || n < 0) {
            bm_report("eclip number %d of an object bitmap is too high", n);
            n = 0;
        }
        if (Effects[n].changing_object_texture == -1) {
            Effects[n].changing_object_texture = (int16_t)N_ObjBitmaps;
            N_ObjBitmaps++;
        }
        ObjBitmapPtrs[N_ObjBitmapPtrs++] = Effects[n].changing_object_texture;
        return -1;
    }
    char cut[20];
    cut_name(word, cut, 19);
    int i = Bm_archive->find_bitmap(cut);
    if (i == 0)
        bm_report("bitmap '%s' is not in the EGG archive", word);
    ObjBitmaps[N_ObjBitmaps] = (int16_t)i;
    ObjBitmapPtrs[N_ObjBitmapPtrs] = (int16_t)N_ObjBitmaps;
    N_ObjBitmaps++;
    N_ObjBitmapPtrs++;
    return i;
}

static void new_texture(int bitmap, const char *word)
{
    Textures[texture_count] = (uint16_t)bitmap;
    texture_name(TmapInfo[texture_count].filename, word);
    texture_count++;
    NumTextures = texture_count;
}

static void bm_define_texture(void)
{
    if (texture_count > MAX_TEXTURES - 2) {
        bm_report("too many textures (%d)", MAX_TEXTURES);
        return;
    }
    new_texture(bm_load_sub(arg), arg);
}

// Play and frame time of a clip from `time` and its frame count.
static void clip_play_time(vclip *vc)
{
    vc->play_time = to_fix(clip_time);
    vc->frame_time = vc->play_time / vc->num_frames;
}

// The timing, light and sound of a vclip; a set rod_flag marks it a rod.
static void vclip_settings(vclip *vc)
{
    clip_play_time(vc);
    vc->light_value = to_fix(vlighting);
    vc->sound_num = sound_num;
    if (rod_flag) {
        rod_flag = 0;
        vc->flags |= 1;
    }
}

static void bm_read_vclip(void)
{
    if (clip_num > MAX_VCLIPS - 1 || clip_num < 0) {
        bm_report("vclip number %d is too high", clip_num);
        abm_flag = 0;
        return;
    }
    if (Num_vclips < clip_num + 1)
        Num_vclips = clip_num + 1;
    vclip *vc = &Vclip[clip_num];
    int in_use = vc->num_frames >= 0;
    if (abm_flag) {
        abm_flag = 0;
        if (in_use)
            bm_report("AB_Vclip %d is already used!", clip_num);
        int count;
        ab_load(arg, vc->frames, &count);
        vc->num_frames = count;
        vclip_settings(vc);
        for (int i = 0; i < count; i++)
            set_lighting_flag(vc->frames[i]);
        clip_count = (int16_t)count;
        return;
    }
    if (in_use && clip_count == 0)
        bm_report("Vclip %d is already used!", clip_num);
    if (frames < 1 || frames > VCLIP_MAX_FRAMES || frames <= clip_count) {
        bm_report("vclip %d: bad frame count", clip_num);
        return;
    }
    int bm = bm_load_sub(arg);
    vc->frames[clip_count] = (uint16_t)bm;
    vc->num_frames = frames;
    vclip_settings(vc);
    set_lighting_flag(bm);
    clip_count++;
}

static void eclip_texture(eclip *ec, int bitmap)
{
    ec->changing_wall_texture = texture_count;
    TmapInfo[texture_count].eclip_num = clip_num;
    new_texture(bitmap, arg);
}

static void bm_read_eclip(void)
{
    if (clip_num > MAX_EFFECTS - 1 || clip_num < 0) {
        bm_report("eclip number %d is too high", clip_num);
        abm_flag = 0;
        return;
    }
    if (texture_count + 2 > MAX_TEXTURES - 1) {
        bm_report("too many textures (%d)", MAX_TEXTURES);
        return;
    }
    if (Num_effects < clip_num + 1)
        Num_effects = clip_num + 1;
    eclip *ec = &Effects[clip_num];
    ec->flags = 0;
    if (abm_flag) {
        abm_flag = 0;
        int count;
        ab_load(arg, ec->vc.frames, &count);
        ec->vc.num_frames = count;
        clip_play_time(&ec->vc);
        set_lighting_flag(ec->vc.frames[0]);
        if (obj_eclip) {
            if (ec->changing_object_texture == -1 && N_ObjBitmaps <= MAX_OBJ_BITMAPS - 1)
                ec->changing_object_texture = (int16_t)N_ObjBitmaps++;
            if (ec->changing_object_texture >= 0)
                ObjBitmaps[ec->changing_object_texture] = (int16_t)ec->vc.frames[0];
        } else if (!crit_flag) {
            eclip_texture(ec, ec->vc.frames[0]);
        }
        for (int i = 1; i < count; i++)
            set_lighting_flag(ec->vc.frames[i]);
        clip_count = (int16_t)count;
    } else {
        if (frames < 1 || frames > VCLIP_MAX_FRAMES || frames <= clip_count) {
            bm_report("eclip %d: bad frame count", clip_num);
            return;
        }
        int bm = bm_load_sub(arg);
        ec->vc.frames[clip_count] = (uint16_t)bm;
        ec->vc.num_frames = frames;
        clip_play_time(&ec->vc);
        set_lighting_flag(bm);
        if (clip_count == 0)
            eclip_texture(ec, bm);
        clip_count++;
    }
    ec->crit_clip = crit_clip;
    ec->sound_num = sound_num;
    if (have_dest_bm) {
        char name[13];
        texture_name(name, dest_bm);
        int t = 0;
        while (t < texture_count && !str_caseeq(TmapInfo[t].filename, name))
            t++;
        if (t == texture_count)
            new_texture(bm_load_sub(dest_bm), dest_bm);
        ec->dest_bm_num = t;
        if (dest_vclip == -1 || dest_size == -1)
            bm_report("eclip %d: destruction vclip or size is missing", clip_num);
        ec->dest_vclip = dest_vclip;
        ec->dest_eclip = dest_eclip;
        ec->dest_size = dest_size;
    } else {
        ec->dest_bm_num = -1;
        ec->dest_eclip = -1;
    }
    if (crit_flag)
        ec->flags |= 1;
}

// Play time, frame count and sounds of a wall clip; Num_wall_anims covers it.
static void wclip_settings(wclip *wc, int count)
{
    wc->play_time = to_fix(clip_time);
    wc->num_frames = (int16_t)count;
    wc->open_sound = wall_open_sound;
    wc->close_sound = wall_close_sound;
    if (Num_wall_anims < clip_num + 1)
        Num_wall_anims = clip_num + 1;
}

static void bm_read_wclip(void)
{
    if (clip_num > MAX_WALL_ANIMS - 1 || clip_num < 0) {
        bm_report("wall clip number %d is too high", clip_num);
        abm_flag = 0;
        return;
    }
    wclip *wc = &WallAnims[clip_num];
    wc->flags = 0;
    if (wall_explodes)
        wc->flags |= 1;
    if (wall_blastable)
        wc->flags |= 2;
    if (wall_hidden)
        wc->flags |= 8;
    if (tmap1_flag)
        wc->flags |= 4;
    int in_use = wc->num_frames >= 0;
    if (abm_flag) {
        if (in_use)
            bm_report("AB_Wall clip %d is already used!", clip_num);
        abm_flag = 0;
        uint16_t fr[VCLIP_MAX_FRAMES];
        int count;
        ab_load(arg, fr, &count);
        if (count > MAX_CLIP_FRAMES) {
            bm_report("wall clip %d has %d frames, %d are used", clip_num, count, MAX_CLIP_FRAMES);
            count = MAX_CLIP_FRAMES;
        }
        if (texture_count + count > MAX_TEXTURES - 1) {
            bm_report("too many textures (%d)", MAX_TEXTURES);
            return;
        }
        wclip_settings(wc, count);
        char cut[20];
        cut_name(arg, cut, 19);
        str_copy(wc->filename, sizeof wc->filename, cut);
        for (int i = 0; i < count; i++) {
            set_lighting_flag(fr[i]);
            Textures[texture_count] = fr[i];
            wc->frames[i] = texture_count;
            char fname[40];
            std::snprintf(fname, sizeof fname, "%s#%d", cut, i);
            str_copy(TmapInfo[texture_count].filename, 13, fname);
            texture_count++;
        }
        NumTextures = texture_count;
        return;
    }
    if (in_use && clip_count == 0)
        bm_report("Wall Clip %d is already used!", clip_num);
    if (frames < 1 || frames > MAX_CLIP_FRAMES || frames <= clip_count) {
        bm_report("wall clip %d: bad frame count", clip_num);
        return;
    }
    if (texture_count > MAX_TEXTURES - 2) {
        bm_report("too many textures (%d)", MAX_TEXTURES);
        return;
    }
    wc->frames[clip_count] = texture_count;
    wclip_settings(wc, frames);
    int bm = bm_load_sub(arg);
    set_lighting_flag(bm);
    new_texture(bm, arg);
    clip_count++;
}

static void bm_read_sound(void)
{
    char *w_num = next_word(" \t");
    char *w_alt = w_num ? next_word(" \t") : nullptr;
    char *w_file = w_alt ? next_word(" \t") : nullptr;
    int num = atoi_s(w_num), alt = atoi_s(w_alt);
    if (!w_file || num > MAX_SOUNDS - 1 || num < 0) {
        bm_report("bad $SOUND line (sound %d)", num);
        return;
    }
    char cut[20];
    cut_name(w_file, cut, 19);
    int s = Bm_archive->find_sound(cut);
    if (s < 0 || s >= MAX_SOUNDS)
        s = SOUND_NONE;
    Sounds[num] = (uint16_t)s;
    AltSounds[num] = alt == 0 ? (uint16_t)num
                              : (alt >= 1 && alt <= MAX_SOUNDS - 1 ? (uint16_t)alt : SOUND_NONE);
    if (s == SOUND_NONE)
        bm_report("sound '%s' is not in the EGG archive", w_file);
}

static void bm_read_some_file(void)
{
    switch (bm_flag) {
    case 1:
    case 15:
        bm_load_sub(arg);
        break;
    case 2:
        bm_define_texture();
        break;
    case 4:
        bm_read_vclip();
        break;
    case 6:
        bm_read_eclip();
        break;
    case 13:
        bm_read_wclip();
        break;
    case 16:
    case 17:
        bm_report("bitmap '%s' of $GUYPICS or $GIRLYPICS is skipped", arg);
        break;
    default:
        bm_report("unknown word '%s'", arg);
        break;
    }
}

// ---------------------------------------------------- role-playing sections

struct line_model {
    char name[64];
    int first; // N_ObjBitmapPtrs when the model word was read
};
static line_model Line_models[MAX_LINE_MODELS];
static int N_line_models;
static int Line_model_had_slots[MAX_LINE_MODELS];

static void model_word(const char *value)
{
    if (N_line_models >= MAX_LINE_MODELS) {
        bm_report("too many models on the line");
        return;
    }
    str_copy(Line_models[N_line_models].name, sizeof Line_models[0].name, value ? value : "");
    Line_models[N_line_models].first = N_ObjBitmapPtrs;
    N_line_models++;
}

int bm_load_line_models(int *results, robot_info *robot)
{
    for (int i = 0; i < N_line_models; i++) {
        int first = Line_models[i].first;
        int next = i + 1 < N_line_models ? Line_models[i + 1].first : N_ObjBitmapPtrs;
        int m = Bm_archive->find_model(Line_models[i].name);
        Line_model_had_slots[i] = m >= 0 && Bm_archive->model_registered(m);
        results[i] = Bm_archive->load_model(Line_models[i].name, next - first, first,
                                            i == 0 ? robot : nullptr);
        if (results[i] < 0)
            bm_report("model '%s' is not in the EGG archive", Line_models[i].name);
    }
    return N_line_models;
}

static int Model_slots_args = -1;

void bm_fix_model_slots(const int *results)
{
    if (Model_slots_args < 0) {
        Model_slots_args = 1;
        if (FindArg("-origobj"))
            Zol_fix_model_slots = 0;
    }
    if (!Zol_fix_model_slots)
        return;
    int first = Bm_archive->last_egg_first_model();
    for (int i = 0; i < N_line_models; i++) {
        int m = results[i];
        if (m < 0 || Line_model_had_slots[i])
            continue;
        int own_first, own_count;
        Bm_archive->model_record_textures(m, &own_first, &own_count);
        int n = own_first + (m >= first ? 1 : 0);
        if (n >= 0 && own_count + n <= MAX_OBJ_BITMAPS && own_count < 50)
            Bm_archive->model_set_textures(m, n, own_count);
    }
}

// The words of a number list for the key at word: its own value when not
// empty, then the bare numbers that follow; at most n.
static int list_words(int word, const char **out, int n)
{
    int k = 0;
    const char *v = Tokens[word].value;
    if (v && *v && k < n)
        out[k++] = v;
    for (int j = word + 1; j < N_tokens && k < n; j++) {
        if (Tokens[j].value || !bm_is_number(Tokens[j].name))
            break;
        out[k++] = Tokens[j].name;
    }
    return k;
}

int bm_get_fix_list(int word, fix *out, int n)
{
    const char *w[MAX_TOKENS];
    int k = list_words(word, w, n < MAX_TOKENS ? n : MAX_TOKENS);
    for (int i = 0; i < k; i++)
        out[i] = atof_fix(w[i]);
    return k;
}

int bm_get_short_list(int word, int16_t *out)
{
    const char *w[4];
    int k = list_words(word, w, 4);
    for (int i = 0; i < k; i++)
        out[i] = (int16_t)atoi_s(w[i]);
    return k;
}

void bm_read_bare_word(const char *word)
{
    if (word[0] == '#' || bm_is_number(word))
        return;
    int object = word[0] == '%' || std::strchr(word, '.') != nullptr;
    if (!object && std::strlen(word) <= 8 && Bm_archive->find_bitmap(word) != 0)
        object = 1;
    if (!object) {
        bm_report("unknown word '%s'", word);
        return;
    }
    load_polymodel_bitmap(word);
    if (N_line_models == 0)
        bm_report("bitmap '%s' stands before the model of the line", word);
}

// A name from a word's value: quotes dropped, masked spaces restored.
static void copy_name(char *dst, const char *value)
{
    int n = 0;
    for (const char *p = value ? value : ""; *p && n < 39; p++) {
        if (*p == '"')
            continue;
        dst[n++] = (uint8_t)*p == 0x84 ? ' ' : *p;
    }
    dst[n] = 0;
}

// Stores the line of a section's next row (the row number is *count) and
// counts the row; -1 past the limit, with its warning ("too many %s lines",
// with the limit when with_limit is set).
static int begin_row(const char *keyword, int *count, int limit, int with_limit, int *rec)
{
    int row = *count;
    *rec = bm_store_line(keyword, row);
    if (row >= limit) {
        if (with_limit)
            bm_report("too many %s lines (%d)", keyword, limit);
        else
            bm_report("too many %s lines", keyword);
        return -1;
    }
    (*count)++;
    return row;
}

static void add_object_kind(uint8_t kind, int row)
{
    if (Num_total_object_types >= MAX_OBJTYPE)
        return;
    ObjType[Num_total_object_types] = kind;
    ObjId[Num_total_object_types] = (uint8_t)row;
    ObjStrength[Num_total_object_types] = 0;
    Num_total_object_types++;
}

// Keys that every item row reads; 1 when k is one of them.
static int item_key(item_row *it, const char *k, const char *v)
{
    if (str_caseeq(k, "name"))
        copy_name(it->name, v);
    else if (str_caseeq(k, "icon"))
        it->icon = atoi_s(v);
    else if (str_caseeq(k, "inv_icon"))
        it->inv_icon = atoi_s(v);
    else if (str_caseeq(k, "value"))
        it->value = atoi_s(v);
    else if (str_caseeq(k, "stack_limit"))
        it->stack_limit = atoi_s(v);
    else
        return 0;
    return 1;
}

// Keys that player bodies and creatures read alike (word i holds the key);
// 1 when k is one of them.
template <class T> static int body_key(T *b, int i, const char *k, const char *v)
{
    if (str_caseeq(k, "model"))
        model_word(v);
    else if (str_caseeq(k, "name"))
        copy_name(b->name, v);
    else if (str_caseeq(k, "picture"))
        b->picture = (int16_t)bm_load_sub(v);
    else if (str_caseeq(k, "gravity"))
        b->gravity = atof_fix(v);
    else if (str_caseeq(k, "state_times"))
        bm_get_fix_list(i, b->state_times, 19);
    else if (str_caseeq(k, "speeds"))
        bm_get_fix_list(i, b->speeds, 9);
    else if (str_caseeq(k, "fire_frames"))
        bm_get_short_list(i, b->fire_frames);
    else
        return 0;
    return 1;
}

static void item_defaults(item_row *it, int record)
{
    std::memset(it, 0, sizeof *it);
    it->picture = it->icon = it->inv_icon = it->model = it->weapon_vclip = -1;
    it->tbl_line = record;
}

// The first "picture" key: loaded as an object bitmap before the others.
// Appends an object bitmap and gives its ObjBitmapPtrs index, or -1 when
// the table is full (no index past the table goes into a row).
static int object_bitmap_slot(const char *word)
{
    int slot = N_ObjBitmapPtrs;
    load_polymodel_bitmap(word);
    return N_ObjBitmapPtrs > slot ? slot : -1;
}

static void first_picture(item_row *it)
{
    for (int i = 0; i < N_tokens; i++)
        if (Tokens[i].value && str_caseeq(Tokens[i].name, "picture")) {
            it->picture = object_bitmap_slot(Tokens[i].value);
            return;
        }
    it->picture = -1;
}

static void bm_read_weapon(void)
{
    int rec;
    int w = begin_row("$WEAPON", &N_weapon_types, MAX_WEAPON_TYPES, 1, &rec);
    if (w < 0)
        return;
    weapon_info *wi = &Weapon_info[w];
    item_row *it = &Weapon_item_info[w];
    std::memset(wi, 0, sizeof *wi);
    wi->render_type = 255;
    wi->model_num = wi->model_num_inner = -1;
    wi->flash_vclip = -1;
    wi->flash_sound = 10;
    wi->robot_hit_vclip = wi->robot_hit_sound = wi->wall_hit_vclip = wi->wall_hit_sound = -1;
    wi->fire_count = 1;
    wi->destroyable = 1;
    wi->fire_wait = F1_0 / 4;
    wi->blob_size = F1_0 / 16;
    for (int i = 0; i < 5; i++) {
        wi->strength[i] = F1_0;
        wi->speed[i] = i2f(10);
    }
    wi->mass = F1_0;
    wi->lw_ratio = i2f(10);
    wi->lifetime = i2f(12);
    item_defaults(it, rec);
    N_line_models = 0;
    first_picture(it);
    int lighted = 1;
    for (int i = 0; i < N_tokens; i++) {
        const tbl_token &t = Tokens[i];
        const char *v = t.value;
        if (!v) {
            if (N_line_models == 0 || t.name[0] == '#')
                continue;
            if (t.name[0] == '%' || std::strchr(t.name, '.')) {
                int bm = load_polymodel_bitmap(t.name);
                if (bm >= 0 && !lighted)
                    Bm_archive->bitmap_flag(bm, BM_FLAG_NO_LIGHTING, 1);
                lighted = 1;
            }
            continue;
        }
        const char *k = t.name;
        if (item_key(it, k, v))
            continue;
        if (str_caseeq(k, "weapon_vclip")) {
            wi->render_type = 3;
            wi->bitmap = 0;
            wi->weapon_vclip = (int16_t)atoi_s(v);
            it->weapon_vclip = atoi_s(v);
        } else if (str_caseeq(k, "weapon_pof") || str_caseeq(k, "embedded_model")) {
            model_word(v);
        } else if (str_caseeq(k, "picture")) {
            if (v[0] != '%' && it->picture >= 0)
                wi->picture = ObjBitmaps[ObjBitmapPtrs[it->picture]];
        } else if (str_caseeq(k, "weapon_name")) {
            copy_name(it->name, v);
        } else if (str_caseeq(k, "speed")) {
            int n = bm_get_fix_list(i, wi->speed, 5);
            for (int j = n; n > 0 && j < 5; j++)
                wi->speed[j] = wi->speed[n - 1];
            for (int j = 0; j < 5; j++)
                wi->speed[j] = (fix)((uint32_t)wi->speed[j] & 0xFFFF0000u);
        } else if (str_caseeq(k, "mass")) {
            wi->mass = it->mass = atof_fix(v);
        } else if (str_caseeq(k, "drag")) {
            wi->drag = atof_fix(v);
        } else if (str_caseeq(k, "thrust")) {
            wi->thrust = atof_fix(v);
        } else if (str_caseeq(k, "lw_ratio")) {
            wi->lw_ratio = atof_fix(v);
        } else if (str_caseeq(k, "lightcast")) {
            wi->light = atof_fix(v);
        } else if (str_caseeq(k, "lifetime")) {
            wi->lifetime = atof_fix(v);
        } else if (str_caseeq(k, "damage_radius")) {
            wi->damage_radius = atof_fix(v);
        } else if (str_caseeq(k, "fire_wait")) {
            wi->fire_wait = atof_fix(v);
        } else if (str_caseeq(k, "flash_size")) {
            wi->flash_size = atof_fix(v);
        } else if (str_caseeq(k, "blob_size")) {
            wi->blob_size = atof_fix(v);
        } else if (str_caseeq(k, "impact_size")) {
            wi->impact_size = atof_fix(v);
        } else if (str_caseeq(k, "matter")) {
            wi->matter = (uint8_t)atoi_s(v);
        } else if (str_caseeq(k, "bounce")) {
            wi->bounce = (uint8_t)atoi_s(v);
        } else if (str_caseeq(k, "persistent")) {
            wi->persistent = (uint8_t)atoi_s(v);
        } else if (str_caseeq(k, "ammo_usage")) {
            wi->ammo_usage = (uint8_t)atoi_s(v);
        } else if (str_caseeq(k, "fire_count")) {
            wi->fire_count = (uint8_t)atoi_s(v);
        } else if (str_caseeq(k, "destroyable")) {
            wi->destroyable = (uint8_t)atoi_s(v);
        } else if (str_caseeq(k, "homing")) {
            wi->homing = atoi_s(v) != 0;
        } else if (str_caseeq(k, "flash_vclip")) {
            wi->flash_vclip = (int16_t)atoi_s(v);
        } else if (str_caseeq(k, "flash_sound")) {
            wi->flash_sound = (int16_t)atoi_s(v);
        } else if (str_caseeq(k, "wall_hit_vclip")) {
            wi->wall_hit_vclip = (int16_t)atoi_s(v);
        } else if (str_caseeq(k, "wall_hit_sound")) {
            wi->wall_hit_sound = (int16_t)atoi_s(v);
        } else if (str_caseeq(k, "monster_hit_vclip") || str_caseeq(k, "monster_hit_vcilp") ||
                   str_caseeq(k, "monster_hitvclip") || str_caseeq(k, "monsster_hit_vclip") ||
                   str_caseeq(k, "robot_hit_vclip")) {
            wi->robot_hit_vclip = (int16_t)atoi_s(v);
        } else if (str_caseeq(k, "monster_hit_sound") || str_caseeq(k, "robot_hit_sound")) {
            wi->robot_hit_sound = (int16_t)atoi_s(v);
        } else if (str_caseeq(k, "lighted")) {
            lighted = atoi_s(v);
        }
    }
    int results[MAX_LINE_MODELS];
    bm_load_line_models(results, nullptr);
    bm_fix_model_slots(results);
    if (N_line_models > 0 && results[0] >= 0) {
        wi->render_type = 2;
        wi->model_num = (int16_t)results[0];
        it->model = results[0];
        if (N_line_models >= 2)
            wi->model_num_inner = (int16_t)results[1];
    }
    add_object_kind(8, w);
}

static void bm_read_item(uint8_t kind, const char *keyword)
{
    item_row *table;
    int *count, limit;
    if (kind == 10) {
        table = Misc_info, count = &N_misc_types, limit = MAX_MISC_TYPES;
    } else if (kind == 9) {
        table = Armor_info, count = &N_armor_types, limit = MAX_ARMOR_TYPES;
    } else {
        table = Spell_info, count = &N_spell_types, limit = MAX_SPELL_TYPES;
    }
    int row = *count;
    int rec = bm_store_line(keyword, row);
    int first_word = 0;
    if (kind == 11 && N_tokens > 0 && !Tokens[0].value && bm_is_number(Tokens[0].name)) {
        row = atoi_s(Tokens[0].name);
        if (rec >= 0)
            Tbl_records[rec].row = row;
        first_word = 1;
    }
    if (row >= limit || row < 0) {
        bm_report("too many %s lines (%d)", keyword, limit);
        return;
    }
    if (*count < row + 1)
        *count = row + 1;
    item_row *it = &table[row];
    item_defaults(it, rec);
    N_line_models = 0;
    first_picture(it);
    for (int i = first_word; i < N_tokens; i++) {
        const tbl_token &t = Tokens[i];
        const char *v = t.value;
        if (!v) {
            if (N_line_models > 0 && (t.name[0] == '%' || std::strchr(t.name, '.')))
                load_polymodel_bitmap(t.name);
            continue;
        }
        const char *k = t.name;
        if (item_key(it, k, v))
            continue;
        if (str_caseeq(k, "weapon_vclip"))
            it->weapon_vclip = atoi_s(v);
        else if (str_caseeq(k, "mass") || str_caseeq(k, "weight"))
            it->mass = atof_fix(v);
        else if (str_caseeq(k, "weapon_pof"))
            model_word(v);
    }
    int results[MAX_LINE_MODELS];
    bm_load_line_models(results, nullptr);
    if (kind == 11)
        bm_fix_model_slots(results);
    if (N_line_models > 0)
        it->model = results[0];
    add_object_kind(kind, row);
}

static void bm_read_player(void)
{
    int rec;
    int r = begin_row("$PLAYER", &N_player_types, MAX_PLAYER_TYPES, 0, &rec);
    if (r < 0)
        return;
    player_type *pt = &Player_type_info[r];
    std::memset(pt, 0, sizeof *pt);
    pt->tbl_line = rec;
    if (r == 0) {
        Player_ship.next = -1;
        Player_ship.mass = Player_ship.drag = 0;
    }
    N_line_models = 0;
    for (int i = 0; i < N_tokens; i++) {
        const tbl_token &t = Tokens[i];
        const char *v = t.value;
        if (!v) {
            bm_read_bare_word(t.name);
            continue;
        }
        const char *k = t.name;
        if (body_key(pt, i, k, v))
            continue;
        if (str_caseeq(k, "eye_offset"))
            pt->eye_offset = atof_fix(v);
        else if (r == 0 && str_caseeq(k, "mass"))
            Player_ship.mass = atof_fix(v);
        else if (r == 0 && str_caseeq(k, "drag"))
            Player_ship.drag = atof_fix(v);
        else if (r == 0 && str_caseeq(k, "max_thrust"))
            Player_ship.max_thrust = atof_fix(v);
        else if (r == 0 && str_caseeq(k, "max_rotthrust"))
            Player_ship.max_rotthrust = atof_fix(v);
    }
    int results[MAX_LINE_MODELS];
    int n = bm_load_line_models(results, nullptr);
    pt->n_models = n;
    for (int i = 0; i < n; i++)
        pt->models[i] = results[i];
    if (r == 0 && n > 0)
        Player_ship.model = results[0];
}

static void bm_read_monster(void)
{
    int rec;
    int m = begin_row("$MONSTER", &N_robot_types, MAX_ROBOT_TYPES, 1, &rec);
    if (m < 0)
        return;
    robot_info *ri = &Robot_info[m];
    monster_info *mi = &Monster_info[m];
    std::memset(ri, 0, sizeof *ri);
    ri->model_num = -1;
    ri->exp1_vclip_num = ri->exp1_sound_num = ri->exp2_vclip_num = ri->exp2_sound_num = -1;
    ri->contains_type = 7;
    ri->score_value = 1000;
    ri->lighting = F1_0 / 2;
    ri->strength = i2f(24);
    ri->mass = i2f(4);
    ri->drag = F1_0 / 2;
    ri->see_sound = 170;
    ri->attack_sound = 171;
    ri->claw_sound = 190;
    std::memset(mi, 0, sizeof *mi);
    mi->thac0 = 5;
    mi->max_hit_points = 24;
    mi->str = 10;
    mi->iq = 70;
    mi->die_sound = mi->hit_sound = -1;
    mi->ai_tbl_line = -1;
    mi->tbl_line = rec;
    N_line_models = 0;
    for (int i = 0; i < N_tokens; i++) {
        const tbl_token &t = Tokens[i];
        const char *v = t.value;
        if (!v) {
            int bit = -1;
            for (int b = 0; b < 17; b++)
                if (str_caseeq(t.name, Monster_flag_names[b]))
                    bit = b;
            if (bit >= 0) {
                mi->flags |= 1 << bit;
                continue;
            }
            int other = 0;
            for (const char *o : Monster_other_words)
                other |= str_caseeq(t.name, o);
            if (!other)
                bm_read_bare_word(t.name);
            continue;
        }
        const char *k = t.name;
        if (body_key(mi, i, k, v)) {
            if (str_caseeq(k, "name"))
                str_copy(Robot_names[m], 40, mi->name);
        } else if (str_caseeq(k, "lighting")) {
            ri->lighting = atof_fix(v);
        } else if (str_caseeq(k, "mass")) {
            ri->mass = atof_fix(v);
        } else if (str_caseeq(k, "drag")) {
            ri->drag = atof_fix(v);
        } else if (str_caseeq(k, "weapon_type")) {
            ri->weapon_type = (int16_t)atoi_s(v);
        } else if (str_caseeq(k, "score_value")) {
            ri->score_value = atoi_s(v);
        } else if (str_caseeq(k, "see_sound")) {
            ri->see_sound = (int16_t)atoi_s(v);
        } else if (str_caseeq(k, "attack_sound")) {
            ri->attack_sound = (int16_t)atoi_s(v);
        } else if (str_caseeq(k, "claw_sound")) {
            ri->claw_sound = (int16_t)atoi_s(v);
        } else if (str_caseeq(k, "attack_type")) {
            ri->attack_type = str_caseeq(v, "melee") ? 1 : (uint8_t)atoi_s(v);
        } else if (str_caseeq(k, "bossiness")) {
            ri->boss_flag = (uint8_t)atoi_s(v);
        } else if (str_caseeq(k, "max_hit_points")) {
            mi->max_hit_points = atoi_s(v);
            ri->strength = i2f(mi->max_hit_points);
        } else if (str_caseeq(k, "thaco") || str_caseeq(k, "thac0")) {
            mi->thac0 = atoi_s(v);
        } else if (str_caseeq(k, "armor_class")) {
            mi->armor_class = atoi_s(v);
        } else if (str_caseeq(k, "str")) {
            mi->str = atoi_s(v);
        } else if (str_caseeq(k, "iq")) {
            mi->iq = atoi_s(v);
        } else if (str_caseeq(k, "moola")) {
            mi->moola = atoi_s(v);
        } else if (str_caseeq(k, "die_sound")) {
            mi->die_sound = atoi_s(v);
        } else if (str_caseeq(k, "hit_sound")) {
            mi->hit_sound = atoi_s(v);
        } else if (str_caseeq(k, "pass_thru")) {
            if (atoi_s(v) != 0)
                mi->flags |= MONSTER_PASS_THRU;
        } else if (str_caseeq(k, "rat")) {
            mi->flags |= MONSTER_RAT;
        }
    }
    int results[MAX_LINE_MODELS];
    bm_load_line_models(results, ri);
    if (N_line_models == 0)
        bm_report("$MONSTER line without a model");
    else
        ri->model_num = results[0];
    add_object_kind(1, m);
}

static void bm_read_monster_ai(void)
{
    int rec;
    int a = begin_row("$MONSTER_AI", &Num_robot_ais, MAX_ROBOT_TYPES, 0, &rec);
    if (a < 0)
        return;
    robot_info *ri = &Robot_info[a];
    monster_info *mi = &Monster_info[a];
    mi->ai_tbl_line = rec;
    fix num[31] = {};
    int n = 0;
    for (int i = 0; i < N_tokens && n < 31; i++)
        if (!Tokens[i].value && bm_is_number(Tokens[i].name))
            num[n++] = atof_fix(Tokens[i].name);
    if (n < 31)
        bm_report("$MONSTER_AI line with %d numbers, 31 expected", n);
    mi->ai = f2i(num[0]);
    for (int i = 0; i < 5; i++) {
        fix deg = num[1 + i];
        if (deg < i2f(-179))
            deg = i2f(179);
        fix c;
        fix_sincos(fix_mul(deg, F1_0 / 360), nullptr, &c);
        ri->field_of_view[i] = c;
        ri->firing_wait[i] = num[6 + i];
        ri->turn_time[i] = num[11 + i];
        ri->rapidfire_count[i] = (uint8_t)f2i(num[16 + i]);
        mi->morale[0][i] = (int16_t)f2i(num[21 + i]);
        mi->morale[1][i] = (int16_t)f2i(num[26 + i]);
    }
    ri->always_0xabcd = 0xABCD;
}

static void bm_read_dressing(void)
{
    int rec;
    int d = begin_row("$DRESSING", &N_dressing_types, MAX_DRESSING_TYPES, 1, &rec);
    if (d < 0)
        return;
    scenery_row *s = &Dressing_info[d];
    std::memset(s, 0, sizeof *s);
    s->model = s->vclip = s->bitmap = s->explode_sound = s->break_vclip = -1;
    s->tbl_line = rec;
    N_line_models = 0;
    for (int i = 0; i < N_tokens; i++) {
        const tbl_token &t = Tokens[i];
        const char *v = t.value;
        if (!v) {
            if (str_caseeq(t.name, "magic"))
                s->flags |= 1;
            else if (str_caseeq(t.name, "cant_break"))
                s->flags |= 2;
            else if (str_caseeq(t.name, "pass_thru"))
                s->pass_thru = 1;
            else if (str_caseeq(t.name, "pushable"))
                s->pushable = 1;
            else
                bm_read_bare_word(t.name);
            continue;
        }
        const char *k = t.name;
        if (str_caseeq(k, "pof")) {
            model_word(v);
        } else if (str_caseeq(k, "name")) {
            copy_name(s->name, v);
        } else if (str_caseeq(k, "vclip")) {
            s->vclip = atoi_s(v);
        } else if (str_caseeq(k, "explode_sound")) {
            s->explode_sound = atoi_s(v);
        } else if (str_caseeq(k, "break_vclip")) {
            s->break_vclip = atoi_s(v);
        } else if (str_caseeq(k, "pushable")) {
            s->pushable = atoi_s(v);
        } else if (str_caseeq(k, "pass_thru")) {
            s->pass_thru = atoi_s(v);
        } else if (str_caseeq(k, "bitmap")) {
            s->bitmap = object_bitmap_slot(v);
        } else if (str_caseeq(k, "size")) {
            s->size = atof_fix(v);
        } else if (str_caseeq(k, "lightcast")) {
            s->lightcast = atof_fix(v);
        } else {
            bm_report("unknown $DRESSING keyword '%s'", k);
        }
    }
    int results[MAX_LINE_MODELS];
    int n = bm_load_line_models(results, nullptr);
    if (n > 0)
        s->model = results[0];
    add_object_kind(12, d);
}

// -------------------------------------------------------------- the parser

static void read_player_text_here(void)
{
    char *text = Player_tbl_text;
    int saved = linenum;
    Player_tbl_text = nullptr;
    In_player_text = 1;
    Reading_player_text = 1;
    bm_read_text(text);
    Reading_player_text = 0;
    linenum = saved;
    In_player_text = 0;
    mem_free(text);
    bm_flag = 255;
}

// A '$' word: sets the section mode; 1 when the rest of the line is done.
static int section_word(int first)
{
    if (first && !std::strcmp(arg, "$PLAYER") && Player_tbl_text && !Reading_player_text) {
        read_player_text_here();
        return 1;
    }
    bm_flag = 255;
    if (!std::strcmp(arg, "$INTERFACE")) {
        bm_flag = 15;
    } else if (!std::strcmp(arg, "$ICONS")) {
        bm_flag = 1;
    } else if (!std::strcmp(arg, "$GUYPICS")) {
        bm_flag = 16;
    } else if (!std::strcmp(arg, "$GIRLYPICS")) {
        bm_flag = 17;
    } else if (!std::strcmp(arg, "$DOOR_ANIMS") || !std::strcmp(arg, "$WALL_ANIMS")) {
        bm_flag = 12;
    } else if (!std::strcmp(arg, "$TEXTURES")) {
        bm_flag = 2;
    } else if (!std::strcmp(arg, "$VCLIP")) {
        bm_flag = 4;
        vlighting = 0;
        clip_count = 0;
        rod_flag = 0;
    } else if (!std::strcmp(arg, "$ECLIP")) {
        bm_flag = 6;
        vlighting = 0;
        clip_count = 0;
        obj_eclip = 0;
        have_dest_bm = 0;
        dest_vclip = dest_eclip = crit_clip = -1;
        dest_size = -1;
        crit_flag = 0;
        sound_num = -1;
    } else if (!std::strcmp(arg, "$WCLIP")) {
        bm_flag = 13;
        vlighting = 0;
        clip_count = 0;
        wall_blastable = wall_explodes = wall_hidden = 0;
        tmap1_flag = 0;
        wall_open_sound = wall_close_sound = -1;
    } else if (!std::strcmp(arg, "$EFFECTS")) {
        bm_flag = 5;
        clip_num = 0;
    } else if (!std::strcmp(arg, "$SOUND")) {
        bm_read_sound();
        return 1;
    } else if (!std::strcmp(arg, "$PLAYER")) {
        bm_read_player();
        return 1;
    } else if (!std::strcmp(arg, "$WEAPON")) {
        bm_read_weapon();
        return 1;
    } else if (!std::strcmp(arg, "$OBJECT")) {
        bm_read_item(10, "$OBJECT");
        return 1;
    } else if (!std::strcmp(arg, "$ARMOR")) {
        bm_read_item(9, "$ARMOR");
        return 1;
    } else if (!std::strcmp(arg, "$SPELL")) {
        bm_read_item(11, "$SPELL");
        return 1;
    } else if (!std::strcmp(arg, "$MONSTER")) {
        bm_read_monster();
        return 1;
    } else if (!std::strcmp(arg, "$MONSTER_AI")) {
        bm_read_monster_ai();
        return 1;
    } else if (!std::strcmp(arg, "$DRESSING")) {
        bm_read_dressing();
        return 1;
    } else {
        bm_report("unknown section %s, skipped", arg);
        return 1;
    }
    return 0;
}

// An engine keyword with its value word; 0 when the word is none.
static int engine_keyword(void)
{
    const char *a = arg;
    if (!std::strcmp(a, "lighting") || !std::strcmp(a, "damage")) {
        char *w = next_word(" \t");
        fix v = w ? to_fix(std::atof(w)) : 0;
        if (texture_count > 0) {
            tmap_info *ti = &TmapInfo[texture_count - 1];
            if (a[0] == 'l')
                ti->lighting = v;
            else
                ti->damage = v;
        }
    } else if (!std::strcmp(a, "volatile")) {
        if (texture_count > 0)
            TmapInfo[texture_count - 1].flags |= 1;
    } else if (!std::strcmp(a, "Num_effects") || !std::strcmp(a, "Num_wall_anims") ||
               !std::strcmp(a, "hit_sound") || !std::strcmp(a, "superx")) {
        next_word(" \t");
    } else if (!std::strcmp(a, "clip_num")) {
        clip_num = (int16_t)get_int();
    } else if (!std::strcmp(a, "dest_bm")) {
        char *w = next_word(" \t");
        have_dest_bm = w != nullptr;
        str_copy(dest_bm, sizeof dest_bm, w ? w : "");
    } else if (!std::strcmp(a, "dest_vclip")) {
        dest_vclip = get_int();
    } else if (!std::strcmp(a, "dest_eclip")) {
        dest_eclip = get_int();
    } else if (!std::strcmp(a, "crit_clip")) {
        crit_clip = get_int();
    } else if (!std::strcmp(a, "crit_flag")) {
        crit_flag = get_int();
    } else if (!std::strcmp(a, "obj_eclip")) {
        obj_eclip = get_int();
    } else if (!std::strcmp(a, "abm_flag")) {
        abm_flag = get_int();
    } else if (!std::strcmp(a, "dest_size")) {
        dest_size = to_fix(get_float());
    } else if (!std::strcmp(a, "sound_num")) {
        sound_num = (int16_t)get_int();
    } else if (!std::strcmp(a, "frames")) {
        frames = (int16_t)get_int();
    } else if (!std::strcmp(a, "time")) {
        clip_time = get_float();
    } else if (!std::strcmp(a, "tmap1_flag")) {
        tmap1_flag = get_int();
    } else if (!std::strcmp(a, "vlighting")) {
        vlighting = get_float();
    } else if (!std::strcmp(a, "rod_flag")) {
        char *w = next_word(" \t");
        rod_flag = w ? atoi_s(w) : 1;
    } else if (!std::strcmp(a, "open_sound")) {
        wall_open_sound = (int16_t)get_int();
    } else if (!std::strcmp(a, "close_sound")) {
        wall_close_sound = (int16_t)get_int();
    } else if (!std::strcmp(a, "explodes")) {
        wall_explodes = (int16_t)get_int();
    } else if (!std::strcmp(a, "blastable")) {
        wall_blastable = (int16_t)get_int();
    } else if (!std::strcmp(a, "hidden")) {
        wall_hidden = (int16_t)get_int();
    } else {
        return 0;
    }
    return 1;
}

void bm_parse_line(char *line)
{
    char *p;
    if ((p = std::strchr(line, '\n')))
        *p = 0;
    if ((p = std::strchr(line, '\r')))
        *p = 0;
    if ((p = std::strchr(line, ';')))
        *p = 0;
    int quote = 0;
    for (p = line; *p; p++) {
        if (*p == '"')
            quote = !quote;
        else if (*p == ' ' && quote)
            *p = (char)0x84;
    }
    Tok_next = line;
    arg = next_word(" \t");
    if (!arg)
        return;
    if (arg[0] == '@')
        arg++;
    int first = 1;
    while (arg) {
        if (arg[0] == '$') {
            if (section_word(first))
                return;
        } else if (arg[0] != '!' && !engine_keyword()) {
            while (is_blank(*arg))
                arg++;
            if (*arg)
                bm_read_some_file();
        }
        first = 0;
        arg = next_word(" \t=");
    }
}

// --------------------------------------------------------- the table load

int bm_init(void)
{
    if (!Bm_init_done) {
        Bm_init_done = 1;
        Bm_archive->init();
    }
    return 0;
}

int zol_load_tables(void)
{
    bm_init();
    zol_itemfix_args();
    return 1;
}

void bm_forget_loaded(void)
{
    Bm_level_name[0] = Bm_player_name[0] = Bm_egg_name[0] = 0;
}

void bm_reset_tables(void)
{
    free_records();
    std::memset(ObjType, 0, sizeof ObjType);
    std::memset(ObjId, 0, sizeof ObjId);
    std::memset(ObjStrength, 0, sizeof ObjStrength);
    ObjType[0] = 5;
    ObjId[0] = 0;
    Num_total_object_types = 1;
    for (int i = 0; i < MAX_SOUNDS; i++)
        Sounds[i] = AltSounds[i] = SOUND_NONE;
    std::memset(TmapInfo, 0, sizeof TmapInfo);
    for (tmap_info &t : TmapInfo)
        t.eclip_num = -1;
    std::memset(Textures, 0, sizeof Textures);
    std::memset(Effects, 0, sizeof Effects);
    for (eclip &e : Effects) {
        e.vc.num_frames = -1;
        e.changing_wall_texture = e.changing_object_texture = -1;
        e.segnum = -1;
    }
    Num_effects = 0;
    for (int i = 0; i < 256; i++)
        Dead_modelnums[i] = Dying_modelnums[i] = -1;
    std::memset(Vclip, 0, sizeof Vclip);
    for (vclip &v : Vclip)
        v.num_frames = -1;
    Num_vclips = 0;
    std::memset(WallAnims, 0, sizeof WallAnims);
    for (wclip &w : WallAnims)
        w.num_frames = -1;
    Num_wall_anims = 0;
    std::memset(ObjBitmaps, 0, sizeof ObjBitmaps);
    std::memset(ObjBitmapPtrs, 0, sizeof ObjBitmapPtrs);
    N_ObjBitmaps = N_ObjBitmapPtrs = 0;
    N_robot_types = Num_robot_ais = 0;
    std::memset(Robot_info, 0, sizeof Robot_info);
    for (robot_info &r : Robot_info)
        r.model_num = -1;
    std::memset(Monster_info, 0, sizeof Monster_info);
    for (monster_info &m : Monster_info)
        m.tbl_line = m.ai_tbl_line = -1;
    std::memset(Robot_names, 0, sizeof Robot_names);
    N_weapon_types = N_powerup_types = 0;
    std::memset(Weapon_info, 0, sizeof Weapon_info);
    N_player_types = 0;
    std::memset(Player_type_info, 0, sizeof Player_type_info);
    for (player_type &p : Player_type_info)
        p.tbl_line = -1;
    Player_ship.model = Player_ship.next = -1;
    N_dressing_types = N_misc_types = N_armor_types = N_spell_types = 0;
    std::memset(Dressing_info, 0, sizeof Dressing_info);
    for (scenery_row &s : Dressing_info)
        s.tbl_line = -1;
    // Rows without a line read as absent: their table line is -1.
    for (item_row *t : {Weapon_item_info, Misc_info, Armor_info, Spell_info}) {
        int n = t == Weapon_item_info ? MAX_WEAPON_TYPES
              : t == Misc_info        ? MAX_MISC_TYPES
              : t == Armor_info       ? MAX_ARMOR_TYPES
                                      : MAX_SPELL_TYPES;
        std::memset(t, 0, sizeof(item_row) * (size_t)n);
        for (int i = 0; i < n; i++)
            t[i].tbl_line = -1;
    }
    NumTextures = 0;
    Bm_tbl_warnings = 0;
    clip_count = 0;
    texture_count = 0;
    abm_flag = 0;
    rod_flag = 0;
    bm_flag = 255;
    Bm_level_name[0] = Bm_player_name[0] = Bm_egg_name[0] = 0;
}

// Parses a copy of a constant line.
static void parse_copy(const char *line)
{
    char buf[1024];
    str_copy(buf, sizeof buf, line);
    bm_parse_line(buf);
}

static const char *const Caster_bitmaps[13] = {
    "dlf_ff01.bbm", "dlf_ff02.bbm", "dlf_ff03.bbm", "dlf_ff02.bbm", "dlf_ff03.bbm",
    "dlf_ff04.bbm", "dlf_ff05.bbm", "dlf_ff06.bbm", "dlf_ff07.bbm", "dlf_ff08.bbm",
    "m_a01.bbm",    "dlf_ff09.bbm", "dlf_ff10.bbm",
};

static int caster_needs_model(int t)
{
    int m = Robot_info[t].model_num;
    if (m < 0 || m >= Bm_archive->num_models())
        return 0;
    const char *mn = Bm_archive->model_name(m);
    if (!str_caseeq(mn, "dlf_ffk.pof") && !str_caseeq(mn, "dlf_ffk5.pof"))
        return 0;
    return str_caseprefix(Monster_info[t].name, "rff") || str_caseeq(Monster_info[t].name, "drowfem");
}

static void caster_models(void)
{
    int any = 0;
    for (int t = 0; t < N_robot_types; t++)
        any |= caster_needs_model(t);
    if (!any)
        return;
    if (Bm_archive->find_model("dlf_fft.pof") < 0 &&
        Bm_archive->load_egg_model("NETHER.EGG", "dlf_fft.pof") < 0) {
        zol_log("The model dlf_fft.pof of NETHER.EGG is not there: the drow priestesses keep "
                "their model (Zol_caster_ai)\n");
        return;
    }
    N_line_models = 0;
    model_word("dlf_fft.pof");
    for (const char *b : Caster_bitmaps)
        load_polymodel_bitmap(b);
    int results[MAX_LINE_MODELS];
    bm_load_line_models(results, nullptr);
    if (results[0] < 0)
        return;
    for (int t = 0; t < N_robot_types; t++) {
        if (!caster_needs_model(t))
            continue;
        char old[16];
        str_copy(old, sizeof old, Bm_archive->model_name(Robot_info[t].model_num));
        zol_log("Monster '%s': the model dlf_fft.pof (a mace in the hand) in place of %s "
                "(Zol_caster_ai)\n",
                Monster_info[t].name, old);
        Robot_info[t].model_num = results[0];
    }
}

int bm_load_level_tables(const char *level, const char *character)
{
    if (!level || !*level)
        return 0;
    if (!character)
        character = "";
    if (str_caseeq(level, Bm_level_name) && str_caseeq(character, Bm_player_name))
        return 1;
    bm_init();
    char level_egg[14], player_egg[14];
    char *level_text = bm_load_table_file(level, level_egg);
    if (!level_text || !level_egg[0]) {
        zol_log("Cannot load the table file of level '%s'\n", level);
        if (level_text)
            mem_free(level_text);
        return 0;
    }
    char *player_text = nullptr;
    if (*character) {
        player_text = bm_load_table_file(character, player_egg);
        if (!player_text || !player_egg[0]) {
            zol_log("Cannot load the table file of player character '%s'\n", character);
            if (player_text)
                d_free(player_text);
        }
    }
    Bm_archive->free_all();
    bm_reset_tables();
    if (!Installed) {
        shutdown_register(bm_close);
        Installed = 1;
    }
    Bm_set_up = 1;
    if (player_text && Bm_archive->load_egg(player_egg) < 0) {
        zol_log("Cannot load the archive of player character '%s'\n", character);
        d_free(player_text);
    }
    Bm_level_first_model = Bm_archive->num_models();
    if (Bm_archive->load_egg(level_egg) < 0) {
        mem_free(level_text);
        if (player_text)
            mem_free(player_text);
        return 0;
    }

    Player_tbl_text = player_text;
    In_player_text = 0;
    bm_read_text(level_text);
    mem_free(level_text);
    if (Player_tbl_text) {
        char *text = Player_tbl_text;
        Player_tbl_text = nullptr;
        In_player_text = 1;
        bm_read_text(text);
        In_player_text = 0;
        mem_free(text);
    }

    if (FindArg("-rawtables")) {
        zol_log("Table fixup of 1.3 not applied (-rawtables)\n");
        Zol_gear_loaded = 0;
    } else {
        zol_tblfix_apply(&Tblfix_io);
        zol_gear_tables(&Tblfix_io, bm_read_text);
    }

    for (int n = 0;; n++) {
        const char *line = zol_spell_port_line(n);
        if (!line)
            break;
        int id = std::strlen(line) > 7 ? atoi_s(line + 7) : -1;
        if (id < 0 || id >= N_spell_types || Spell_info[id].tbl_line < 0)
            parse_copy(line);
    }
    zol_lich_tables(level, N_dressing_types, bm_parse_line);
    if (N_weapon_types >= 1 && N_weapon_types <= MAX_WEAPON_TYPES - 1)
        parse_copy(zol_spell_port_weapon_line());
    if (zol_caster_ai())
        caster_models();
    zol_edrick_tables(level, Num_robot_ais, bm_parse_line);
    zol_spell_table_read();

    NumTextures = texture_count;
    if (N_robot_types != Num_robot_ais)
        zol_log("Table: %d $MONSTER lines and %d $MONSTER_AI lines\n", N_robot_types,
                Num_robot_ais);
    for (int i = 0; i < MAX_EFFECTS; i++) {
        eclip *e = &Effects[i];
        int referenced = e->changing_wall_texture != -1 ||
                         (e->changing_wall_texture == -1 && e->changing_object_texture != -1);
        if (referenced && e->vc.num_frames == -1) {
            zol_log("EClip %d referenced (by polygon object?), but not defined\n", i);
            Bm_tbl_warnings++;
            e->changing_wall_texture = e->changing_object_texture = -1;
        }
    }
    Bm_archive->flag_effect_textures();
    str_copy(Bm_level_name, sizeof Bm_level_name, level);
    str_copy(Bm_player_name, sizeof Bm_player_name, character);
    str_copy(Bm_egg_name, sizeof Bm_egg_name, level_egg);
    zol_log("Tables of '%s': %d textures, %d vclips, %d eclips, %d wall clips, %d monsters, "
            "%d weapons, %d warnings\n",
            level, NumTextures, Num_vclips, Num_effects, Num_wall_anims, N_robot_types,
            N_weapon_types, Bm_tbl_warnings);
    return 1;
}

int zol_load_level_data(const char *level_file)
{
    int a = FindArg("-archive");
    if (a && a + 1 < Num_args && std::strlen(Args[a + 1]) == 3)
        str_copy(Zol_player_archive, sizeof Zol_player_archive, Args[a + 1]);
    char name[16];
    int n = 0;
    for (const char *p = level_file ? level_file : ""; *p && *p != '.' && n < 15; p++)
        name[n++] = (char)str_fold((uint8_t)*p);
    name[n] = 0;
    if (!bm_load_level_tables(name, Zol_player_archive))
        Error(zol_tr_fmt("Cannot load the tables of level '%s'"), name);
    return 1;
}

// ------------------------------------------------------- correction hooks

static item_row *io_table(char letter, int *count, int *limit)
{
    switch (letter) {
    case 'A': *count = N_armor_types, *limit = MAX_ARMOR_TYPES; return Armor_info;
    case 'M': *count = N_misc_types, *limit = MAX_MISC_TYPES; return Misc_info;
    case 'S': *count = N_spell_types, *limit = MAX_SPELL_TYPES; return Spell_info;
    case 'W': *count = N_weapon_types, *limit = MAX_WEAPON_TYPES; return Weapon_item_info;
    default: *count = 0, *limit = 0; return nullptr;
    }
}

static item_row *io_row(char letter, int row)
{
    int count, limit;
    item_row *t = io_table(letter, &count, &limit);
    if (!t || row < 0 || row >= count || row >= limit)
        return nullptr;
    return &t[row];
}

static int io_count(char letter)
{
    int count, limit;
    io_table(letter, &count, &limit);
    return count;
}

static const char *io_line(char letter, int row)
{
    item_row *r = io_row(letter, row);
    if (!r || r->tbl_line < 0 || r->tbl_line >= N_tbl_records)
        return nullptr;
    return Tbl_records[r->tbl_line].text;
}

static void io_set_line(char letter, int row, char *text)
{
    item_row *r = io_row(letter, row);
    if (r && r->tbl_line >= 0 && r->tbl_line < N_tbl_records && text)
        bm_tbl_set_text(r->tbl_line, text);
    zol_tblfix_free(text);
}

static void io_copy_row(char letter, int dst, int src)
{
    item_row *d = io_row(letter, dst), *s = io_row(letter, src);
    if (!d || !s || d == s)
        return;
    char name[40];
    std::memcpy(name, d->name, sizeof name);
    int line = d->tbl_line;
    *d = *s;
    std::memcpy(d->name, name, sizeof name);
    d->tbl_line = line;
    if (letter == 'W')
        Weapon_info[dst] = Weapon_info[src];
}

static void io_reread(char letter, int row)
{
    item_row *r = io_row(letter, row);
    const char *line = io_line(letter, row);
    if (!r || !line)
        return;
    char v[32];
    if (zol_tblfix_get(line, "value", v, sizeof v))
        r->value = atoi_s(v);
    if (zol_tblfix_get(line, "icon", v, sizeof v))
        r->icon = atoi_s(v);
    if (zol_tblfix_get(line, "inv_icon", v, sizeof v))
        r->inv_icon = atoi_s(v);
    if (letter == 'S') {
        r->weapon_vclip = zol_tblfix_get(line, "weapon_vclip", v, sizeof v) ? atoi_s(v) : -1;
        if (!zol_tblfix_get(line, "weapon_pof", v, sizeof v))
            r->model = -1;
    }
}

static void io_log(const char *msg) { zol_log("%s\n", msg); }

const tblfix_io Tblfix_io = {
    io_count, io_line, io_set_line, io_row, 40, io_copy_row, io_reread, io_log,
};
