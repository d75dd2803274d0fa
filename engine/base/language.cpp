// Language catalogs: format, conversion, the lookup table and the
// language-folder search.
#include "engine/base/language.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/builtin_catalog.h"
#include "engine/base/datafiles.h"
#include "engine/base/eventlog.h"
#include "engine/base/findfile.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/mem/mem.h"

// Reads language catalogs, blocks of id, en, tr, gender and plural lines, into a hash table of
// converted texts. zol_lang_ensure drives it: it frees the old table, then loads the built-in
// Spanish catalog and after it the file that zol_lang_path finds, whose entries replace earlier
// ones with the same key. Each block passes from zol_lang_parse through lang_finish and
// zol_lang_add_entry, which converts and checks it, to zol_lang_store. An entry from
// zol_lang_lookup holds only until the table next changes, as storing can move slots and free
// texts.
int Zol_language;

// Open addressing with linear probing: the size is a power of two, a null key marks a free slot,
// and the table owns every string in it.
static catalog_entry *Tab;
static int Tab_size;
static int Tab_used;
// -1 while no language is loaded, which makes the next zol_lang_ensure do its work.
static int Tab_language = -1;

// The position is the token's number: {name} becomes ZOL_GAB_TOKEN_BYTE itself and {gentleman}
// that value plus 8.
static const char *const Gab_tokens[ZOL_GAB_TOKENS] = {
    "name", "class", "classes", "race", "races", "boy", "man", "sir", "gentleman",
};

static const char *const Lang_codes[ZOL_LANG_COUNT] = {"en", "es"};
static const char *const Lang_labels[ZOL_LANG_COUNT] = {"English", "Espa\xF1ol"};

// Scratch buffers of the entry conversion (main thread only).
static char Conv_tr[ZOL_LANG_TEXT_MAX + 1];
// Must be as large as Conv_tr, which is copied into it whole.
static char Conv_female[ZOL_LANG_TEXT_MAX + 1];
static char Conv_en[ZOL_LANG_TEXT_MAX + 1];
static char Conv_plural[ZOL_LANG_PLURAL_MAX + 1];
// One byte longer than a text, for the kind byte in front of it.
static char Conv_key[ZOL_LANG_TEXT_MAX + 2];

const char *zol_lang_code(int index)
{
    // An index out of range falls back to the first language.
    return index > 0 && index < ZOL_LANG_COUNT ? Lang_codes[index] : Lang_codes[0];
}

const char *zol_lang_label(int index)
{
    return index > 0 && index < ZOL_LANG_COUNT ? Lang_labels[index] : Lang_labels[0];
}

int zol_lang_from_code(const char *code)
{
    if (!code)
        return -1;
    for (int i = 0; i < ZOL_LANG_COUNT; i++)
        if (str_caseeq(code, Lang_codes[i]))
            return i;
    return -1;
}

int zol_lang_table_language(void)
{
    return Tab_language;
}

int zol_lang_table_used(void)
{
    return Tab_used;
}

// ---- Conversion ----

// Decodes one UTF-8 sequence; returns the bytes it takes (at least 1) and
// the code point in *cp, or -1 for a malformed sequence, which ends before
// its first bad byte.
static int lang_utf8_decode(const unsigned char *s, int32_t *cp)
{
    unsigned c = s[0];
    if (c < 0x80) {
        *cp = (int32_t)c;
        return 1;
    }
    int n;
    uint32_t v, min;
    if (c >= 0xC0 && c <= 0xDF) {
        n = 2;
        v = c & 0x1F;
        // The smallest value that needs this length; it exposes overlong forms. The bytes C0 AF
        // give 0x2F, below 0x80, and so count as malformed.
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        v = c & 0x0F;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF7) {
        n = 4;
        v = c & 0x07;
        min = 0x10000;
    } else {
        *cp = -1;
        return 1;
    }
    for (int i = 1; i < n; i++) {
        // The text's final zero is no continuation byte either, so a sequence cut off by the end
        // stops here and nothing past the end is read.
        if ((s[i] & 0xC0) != 0x80) {
            *cp = -1;
            return i;
        }
        v = (v << 6) | (s[i] & 0x3Fu);
    }
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        *cp = -1;
    else
        *cp = (int32_t)v;
    return n;
}

// The game's byte for a code point.
static unsigned char lang_byte_of(int32_t cp)
{
    if (cp < 0)
        return '?';
    if (cp == 0xA0)
        return ' ';
    if (cp <= 0xFF)
        return (unsigned char)cp;
    switch (cp) {
    case 0x2013:
    case 0x2014:
    case 0x2212: return '-';
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x2032: return '\'';
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x2033: return '"';
    default: return '?';
    }
}

// A dialogue token at s ("{name}" .. "{gentleman}", any case): its index,
// with *len the bytes it takes; -1 when s holds none.
static int lang_gab_token(const char *s, int *len)
{
    if (*s != '{')
        return -1;
    const char *end = std::strchr(s + 1, '}');
    // At most 15 characters fit in word with its terminator.
    if (!end || end - s - 1 > 15)
        return -1;
    char word[16];
    str_copy_n(word, sizeof word, s + 1, (size_t)(end - s - 1));
    for (int i = 0; i < ZOL_GAB_TOKENS; i++) {
        if (str_caseeq(word, Gab_tokens[i])) {
            *len = (int)(end - s + 1);
            return i;
        }
    }
    return -1;
}

int zol_lang_convert(char *out, size_t size, const char *in, int dialogue)
{
    if (!out || size == 0)
        return 0;
    // One byte is kept for the terminator. Each turn of the loop writes at most one byte, so
    // testing n against cap once per turn is enough; longer text is cut.
    size_t cap = size - 1;
    if (cap > (size_t)ZOL_LANG_TEXT_MAX)
        cap = ZOL_LANG_TEXT_MAX;
    size_t n = 0;
    const unsigned char *s = (const unsigned char *)(in ? in : "");
    while (*s && n < cap) {
        if (*s == '\\') {
            if (!s[1]) {
                out[n++] = '\\';
                s++;
                continue;
            }
            if (s[1] == 'n' || s[1] == 't') {
                out[n++] = s[1] == 'n' ? '\n' : '\t';
                s += 2;
                continue;
            }
            if (s[1] == 'x' && str_hex_digit(s[2]) >= 0 && str_hex_digit(s[3]) >= 0) {
                // The byte goes out as it is, without UTF-8 decoding: \x41 gives 'A', and \xE9
                // gives the single byte 0xE9.
                int b = str_hex_digit(s[2]) * 16 + str_hex_digit(s[3]);
                if (b) // a zero byte would end the text
                    out[n++] = (char)b;
                s += 4;
                continue;
            }
            s++; // the escaped character stands for itself
            // An escaped ASCII character skips the token test, so \{name} stays plain text in
            // dialogue. A higher byte starts a UTF-8 sequence and goes on to the decoder below.
            if (*s < 0x80) {
                out[n++] = (char)*s++;
                continue;
            }
        } else if (dialogue && *s == '{') {
            int len = 0;
            int t = lang_gab_token((const char *)s, &len);
            // A brace that opens no known token is copied like any other character.
            if (t >= 0) {
                out[n++] = (char)(ZOL_GAB_TOKEN_BYTE + t);
                s += len;
                continue;
            }
        }
        int32_t cp;
        s += lang_utf8_decode(s, &cp);
        out[n++] = (char)lang_byte_of(cp);
    }
    out[n] = 0;
    return (int)n;
}

// ---- Sex forms ----

int zol_lang_alternatives(const char *s, size_t prefix, const char **a, size_t *alen, const char **b, size_t *blen,
                          const char **end)
{
    // Splits a form such as "{sex:o|a}" at its bar, where prefix is the length of the opening
    // "{sex:". A missing or second bar, a nested brace or the end of the text gives 0 and leaves
    // the outputs unset.
    const char *p = s + prefix;
    const char *q = p;
    while (*q && *q != '|' && *q != '{' && *q != '}')
        q++;
    if (*q != '|')
        return 0;
    const char *r = q + 1;
    while (*r && *r != '|' && *r != '{' && *r != '}')
        r++;
    if (*r != '}')
        return 0;
    *a = p;
    *alen = (size_t)(q - p);
    *b = q + 1;
    *blen = (size_t)(r - q - 1);
    *end = r + 1;
    return 1;
}

void zol_lang_sex_resolve(char *text, int female)
{
    if (!text || !std::strstr(text, "{sex:"))
        return;
    // Works in place, as a chosen form is shorter than the braces it replaces: "list{sex:o|a}"
    // becomes "lista" for female and "listo" otherwise. A malformed form is copied unchanged.
    char *w = text;
    const char *r = text;
    while (*r) {
        const char *a, *b, *end;
        size_t alen, blen;
        if (std::strncmp(r, "{sex:", 5) == 0 && zol_lang_alternatives(r, 5, &a, &alen, &b, &blen, &end)) {
            const char *src = female ? b : a;
            size_t n = female ? blen : alen;
            std::memmove(w, src, n); // w never passes the read position
            w += n;
            r = end;
            continue;
        }
        *w++ = *r++;
    }
    *w = 0;
}

// ---- printf conversions ----

// The next conversion of a format from *p (its text from '%' to the
// conversion letter, cut to the buffer); 0 when there is none left.
static int lang_next_conversion(const char **p, char *spec, size_t size)
{
    const char *s = *p;
    while (*s) {
        if (*s != '%') {
            s++;
            continue;
        }
        // A doubled percent sign takes no argument and is passed over: "%5.1f%%" yields only
        // "%5.1f".
        if (s[1] == '%') {
            s += 2;
            continue;
        }
        const char *start = s++;
        while (*s && std::strchr("-+ #0'", *s))
            s++;
        while (*s && ((*s >= '0' && *s <= '9') || *s == '*' || *s == '.' || *s == '$'))
            s++;
        while (*s && std::strchr("hlLqjzt", *s))
            s++;
        // At the end of the text there is no letter to take; a lone '%' is then returned as the
        // whole conversion, and lang_conversion_ok refuses it.
        if (*s)
            s++;
        str_copy_n(spec, size, start, (size_t)(s - start));
        *p = s;
        return 1;
    }
    *p = s;
    return 0;
}

static int lang_conversion_ok(const char *spec)
{
    size_t n = std::strlen(spec);
    char c = n ? spec[n - 1] : 0;
    // c is tested first because strchr would also find the string's final zero. %n is refused
    // since it writes through its argument.
    return c && c != 'n' && std::strchr("diouxXeEfFgGaAcsp", c) != nullptr;
}

int zol_lang_same_conversions(const char *english, const char *translation)
{
    if (!english || !translation)
        return 0;
    const char *a = english;
    const char *b = translation;
    // Both formats are walked in step and must hold identical conversions in the same order: "%d
    // %s" against "%s %d" fails, and so does "%d" against "%ld". The text between them is free.
    for (;;) {
        char sa[32], sb[32];
        int ha = lang_next_conversion(&a, sa, sizeof sa);
        int hb = lang_next_conversion(&b, sb, sizeof sb);
        if (ha != hb)
            return 0;
        if (!ha)
            return 1;
        if (std::strcmp(sa, sb) != 0 || !lang_conversion_ok(sb))
            return 0;
    }
}

// ---- Table ----

static uint32_t lang_hash(const char *key)
{
    // This is 32-bit FNV-1a; the unsigned product wraps by design, and lang_slot uses only the low
    // bits.
    uint32_t h = 0x811C9DC5u;
    for (const unsigned char *p = (const unsigned char *)key; *p; p++) {
        h ^= *p;
        h *= 16777619u;
    }
    return h;
}

static char *lang_strdup(const char *s)
{
    if (!s)
        return nullptr;
    size_t n = std::strlen(s) + 1;
    char *d = (char *)std::malloc(n);
    if (d)
        std::memcpy(d, s, n);
    return d;
}

static void lang_free_texts(catalog_entry *e)
{
    std::free(e->en);
    std::free(e->tr);
    std::free(e->tr_female);
    std::free(e->plural);
    e->en = e->tr = e->tr_female = e->plural = nullptr;
}

static void lang_release(void)
{
    // Walks every slot, since entries lie scattered. Tab_language is left alone, so the callers
    // set it themselves.
    for (int i = 0; i < Tab_size; i++) {
        if (Tab[i].key) {
            lang_free_texts(&Tab[i]);
            std::free(Tab[i].key);
        }
    }
    std::free(Tab);
    Tab = nullptr;
    Tab_size = 0;
    Tab_used = 0;
}

static catalog_entry *lang_slot(catalog_entry *tab, int size, const char *key)
{
    // The mask works only for a power-of-two size. The search ends because lang_reserve keeps free
    // slots in the table; the result is the slot holding the key or the free one where it belongs.
    uint32_t mask = (uint32_t)size - 1;
    uint32_t i = lang_hash(key) & mask;
    while (tab[i].key && std::strcmp(tab[i].key, key) != 0)
        i = (i + 1) & mask;
    return &tab[i];
}

const catalog_entry *zol_lang_lookup(const char *key)
{
    if (!Tab || !key)
        return nullptr;
    catalog_entry *e = lang_slot(Tab, Tab_size, key);
    return e->key ? e : nullptr;
}

// Makes room for one more entry; 0 when the table cannot be made.
static int lang_reserve(void)
{
    if (!Tab) {
        Tab = (catalog_entry *)std::calloc(4096, sizeof(catalog_entry));
        if (!Tab)
            return 0;
        Tab_size = 4096;
        Tab_used = 0;
        return 1;
    }
    // Doubles once half the slots are taken: 4096 slots grow to 8192 when the 2048th entry is in
    // and another store begins.
    if (Tab_used * 2 < Tab_size)
        return 1;
    // Keeps the doubled size within int.
    if (Tab_size > (1 << 28))
        return 0;
    int size = Tab_size * 2;
    catalog_entry *grown = (catalog_entry *)std::calloc((size_t)size, sizeof(catalog_entry));
    // The old table is still whole here, so a failed growth loses no entry.
    if (!grown)
        return 0;
    // Entries move with their strings, so afterwards only the old array is freed. Positions are
    // computed anew because the mask has changed.
    for (int i = 0; i < Tab_size; i++)
        if (Tab[i].key)
            *lang_slot(grown, size, Tab[i].key) = Tab[i];
    std::free(Tab);
    Tab = grown;
    Tab_size = size;
    return 1;
}

// Stores own copies of the texts under the key; 1 when stored.
static int zol_lang_store(const char *key, const char *en, const char *tr, const char *tr_female, const char *plural,
                          int gender)
{
    // Must come before lang_slot, as it may create the table or move every slot.
    if (!lang_reserve())
        return 0;
    catalog_entry copy = {};
    copy.en = lang_strdup(en);
    copy.tr = lang_strdup(tr);
    copy.tr_female = lang_strdup(tr_female);
    copy.plural = lang_strdup(plural);
    copy.gender = gender;
    catalog_entry *e = lang_slot(Tab, Tab_size, key);
    int fresh = e->key == nullptr;
    if (fresh)
        copy.key = lang_strdup(key);
    // All copies are checked before the slot is touched, so running out of memory leaves an
    // existing entry as it was. Only tr must be present; the other texts may be null.
    if ((en && !copy.en) || !copy.tr || (tr_female && !copy.tr_female) || (plural && !copy.plural) ||
        (fresh && !copy.key)) {
        lang_free_texts(&copy);
        std::free(copy.key);
        return 0;
    }
    if (fresh) {
        *e = copy;
        Tab_used++;
    } else {
        // A repeated key replaces the texts but keeps the stored key string, and Tab_used stays
        // the same.
        lang_free_texts(e);
        copy.key = e->key;
        *e = copy;
    }
    return 1;
}

static int lang_prefix(const char *s, const char *prefix)
{
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

static int lang_gender_of(const char *g)
{
    if (g && std::strcmp(g, "m") == 0)
        return ZOL_GENDER_MASC;
    if (g && std::strcmp(g, "f") == 0)
        return ZOL_GENDER_FEM;
    return ZOL_GENDER_NONE;
}

// Stores one finished entry (en, gender and plural may be null); 1 when
// stored. The texts are converted here.
static int zol_lang_add_entry(const char *id, const char *en, const char *tr, const char *gender, const char *plural)
{
    if (!id || !*id || !tr)
        return 0;
    // An empty translation of a nonempty English text counts as not translated and is not stored.
    if (!*tr && en && *en)
        return 0;
    int port = lang_prefix(id, "port.");
    int tbl = lang_prefix(id, "tbl.");
    int tex = lang_prefix(id, "tex.");
    // Only port. and gab. texts have their {name}-style tokens turned into token bytes.
    int dialogue = port || lang_prefix(id, "gab.");

    zol_lang_convert(Conv_tr, sizeof Conv_tr, tr, dialogue);
    const char *female = nullptr;
    if (std::strstr(Conv_tr, "{sex:")) {
        // Copied before either form is resolved, because zol_lang_sex_resolve overwrites its text.
        std::memcpy(Conv_female, Conv_tr, sizeof Conv_female);
        zol_lang_sex_resolve(Conv_female, 1);
        zol_lang_sex_resolve(Conv_tr, 0);
        female = Conv_female;
    }

    if (!en) {
        // These two kinds are looked up by their English text, so without it there is no key to
        // store them under.
        if (port || tbl)
            return 0;
        return zol_lang_store(id, nullptr, Conv_tr, female, nullptr, tex ? lang_gender_of(gender) : 0);
    }

    // Converted like the translation, so that keys and format checks compare the same kind of
    // bytes.
    zol_lang_convert(Conv_en, sizeof Conv_en, en, dialogue);
    // A translation that the program may use as a format must take the
    // arguments its English text takes (none when the English takes none).
    if (!zol_lang_same_conversions(Conv_en, Conv_tr) || (female && !zol_lang_same_conversions(Conv_en, female))) {
        zol_log("LANG: %s: the translation has other printf conversions than \"%.200s\": not used\n", id, Conv_en);
        return 0;
    }
    if (port || tbl) {
        // The key is a kind byte followed by the English text, which keeps equal texts of the two
        // kinds apart. Two ids of one kind with the same English share a slot, and the later one
        // wins.
        Conv_key[0] = port ? ZOL_LANG_KEY_PORT : ZOL_LANG_KEY_TBL;
        std::snprintf(Conv_key + 1, sizeof Conv_key - 1, "%s", Conv_en);
        if (port)
            return zol_lang_store(Conv_key, nullptr, Conv_tr, female, nullptr, 0);
        const char *pl = nullptr;
        if (plural) {
            zol_lang_convert(Conv_plural, sizeof Conv_plural, plural, 0);
            pl = Conv_plural;
        }
        return zol_lang_store(Conv_key, nullptr, Conv_tr, female, pl, lang_gender_of(gender));
    }
    return zol_lang_store(id, Conv_en, Conv_tr, female, nullptr, tex ? lang_gender_of(gender) : 0);
}

// ---- Parsing ----

struct lang_pending {
    // The pointers lead into the parser's copy of the text and are valid only until that is freed;
    // zol_lang_store makes the lasting copies.
    const char *id;
    const char *en;
    const char *tr;
    const char *gender;
    const char *plural;
};

static int lang_finish(lang_pending *p)
{
    int stored = 0;
    // A block without an id or a translation is dropped silently; the fields are cleared either
    // way, so nothing leaks into the next entry.
    if (p->id && *p->id && p->tr)
        stored = zol_lang_add_entry(p->id, p->en, p->tr, p->gender, p->plural);
    *p = lang_pending{};
    return stored;
}

// The value after a field prefix: one space skipped when present.
static const char *lang_value(const char *line, size_t prefix)
{
    const char *v = line + prefix;
    return *v == ' ' ? v + 1 : v;
}

int zol_lang_parse(const char *text, size_t length)
{
    if (!text)
        return 0;
    // Lines are ended in place with zero bytes, so the caller's text is copied; the extra byte
    // ends a last line that has no newline.
    char *copy = (char *)std::malloc(length + 1);
    if (!copy)
        return 0;
    std::memcpy(copy, text, length);
    copy[length] = 0;

    int stored = 0;
    lang_pending cur = {};
    char *line = copy;
    char *end = copy + length;
    while (line < end) {
        // The search goes by length, not by terminator, so a zero byte inside the data does not
        // stop the lines after it.
        char *nl = (char *)std::memchr(line, '\n', (size_t)(end - line));
        char *next = nl ? nl + 1 : end;
        if (nl)
            *nl = 0;
        size_t n = std::strlen(line); // a zero byte ends the line early
        // Carriage returns are stripped before the empty test, so a blank line in a CRLF file also
        // ends an entry.
        while (n > 0 && line[n - 1] == '\r')
            line[--n] = 0;

        if (n == 0) {
            stored += lang_finish(&cur);
        } else if (line[0] == '#') {
            // comment: the entry goes on
        } else if (lang_prefix(line, "id:")) {
            // A new id closes the entry before it even when no blank line stands between them.
            stored += lang_finish(&cur);
            char *id = (char *)lang_value(line, 3);
            if (std::strlen(id) > (size_t)ZOL_LANG_ID_MAX)
                id[ZOL_LANG_ID_MAX] = 0;
            cur.id = id;
        } else if (lang_prefix(line, "en:")) {
            // Only a pointer is kept, so when a field is repeated within an entry the last one
            // counts.
            cur.en = lang_value(line, 3);
        } else if (lang_prefix(line, "tr:")) {
            cur.tr = lang_value(line, 3);
        } else if (lang_prefix(line, "gender:")) {
            cur.gender = lang_value(line, 7);
        } else if (lang_prefix(line, "plural:")) {
            cur.plural = lang_value(line, 7);
        }
        line = next;
    }
    // The last entry may end with the text instead of a blank line.
    stored += lang_finish(&cur);
    std::free(copy);
    return stored;
}

// ---- Folders and loading ----

// 1 when the candidate fits and names an existing regular file.
static int lang_try(char *buffer, size_t size, const char *fmt, const char *a, const char *b)
{
    char cand[ZOL_LANG_PATH_MAX + 1];
    int n = b ? std::snprintf(cand, sizeof cand, fmt, a, b) : std::snprintf(cand, sizeof cand, fmt, a);
    // A path that would be cut is refused, as it could name another file. The length excludes the
    // terminator, so n equal to the size is already too long.
    if (n < 0 || (size_t)n >= sizeof cand || (size_t)n >= size)
        return 0;
    if (!findfile_exists(cand))
        return 0;
    std::memcpy(buffer, cand, (size_t)n + 1);
    return 1;
}

char *zol_lang_path(char *buffer, size_t size, const char *name)
{
    if (!buffer || size == 0 || !name || !*name)
        return nullptr;
    // The first existing file wins, in this order: the -langdir folder, the user folder, the HD
    // folder, the entries of Zol_dirs, then the install folder. The buffer is written only on
    // success.
    int arg = FindArg("-langdir");
    if (arg && arg + 1 < Num_args && Args[arg + 1] && *Args[arg + 1] &&
        lang_try(buffer, size, "%s/%s", Args[arg + 1], name))
        return buffer;
    const char *user = zol_user_dir();
    // Without a user folder, lang/ is taken relative to the current directory; the null last
    // argument makes lang_try format a single string.
    if (user ? lang_try(buffer, size, "%s/lang/%s", user, name) : lang_try(buffer, size, "lang/%s", name, nullptr))
        return buffer;
    const char *hd = zol_hd_dir();
    if (hd && lang_try(buffer, size, "%s/lang/%s", hd, name))
        return buffer;
    for (int i = 0; i < Zol_num_dirs; i++) {
        char folder[ZOL_LANG_PATH_MAX + 1];
        int n = std::snprintf(folder, sizeof folder, "%s/lang", Zol_dirs[i]);
        if (n < 0 || (size_t)n >= sizeof folder || !findfile_is_dir(folder))
            continue;
        if (lang_try(buffer, size, "%s/%s", folder, name))
            return buffer;
    }
    const char *inst = zol_install_dir();
    if (inst && lang_try(buffer, size, "%s/lang/%s", inst, name))
        return buffer;
    return nullptr;
}

static void zol_lang_load_catalogs(int language)
{
    const char *code = zol_lang_code(language);
    // Parsed before the file, so that entries of the file replace built-in ones with the same key.
    if (language == ZOL_LANG_SPANISH) {
        int n = zol_lang_parse(Zol_builtin_catalog, Zol_builtin_catalog_size);
        zol_log("LANG: %s: %d entries of the program\n", code, n);
    }
    char name[32];
    std::snprintf(name, sizeof name, "%s.catalog", code);
    char path[ZOL_LANG_PATH_MAX + 1];
    uint8_t *data = nullptr;
    int32_t length = 0;
    if (zol_lang_path(path, sizeof path, name))
        data = zol_read_whole_file(path, &length);
    if (data) {
        // The parser copies what it needs, so the data can be freed straight after.
        int n = zol_lang_parse((const char *)data, (size_t)length);
        mem_free(data);
        zol_log("LANG: %s: %d entries\n", path, n);
        zollog_event("Language %s: %s, %d entries", code, path, n);
    } else {
        zol_log("LANG: no file %s: the text of the game files stays English\n", name);
        zollog_event("Language %s: no file %s (the text of the game files stays English)", code, name);
    }
}

void zol_lang_reset(void)
{
    lang_release();
    // Forgetting the language makes the next zol_lang_ensure load again, even for the same one.
    Tab_language = -1;
    zol_lang_catalogs_changed();
}

void zol_lang_ensure(int language)
{
    // Any value other than Spanish is treated as English.
    if (language != ZOL_LANG_SPANISH)
        language = ZOL_LANG_ENGLISH;
    if (Tab_language == language)
        return;
    lang_release();
    // Set before loading, so a missing catalog file is not searched for again on each call. For
    // English the table stays empty and zol_lang_lookup finds nothing.
    Tab_language = language;
    if (language != ZOL_LANG_ENGLISH)
        zol_lang_load_catalogs(language);
    // The engine texts point into the table: follow it.
    zol_lang_catalogs_changed();
}
