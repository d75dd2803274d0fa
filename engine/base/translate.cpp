// Translation lookups, female forms, item tokens and the engine texts of
// the active language.
#include "engine/base/translate.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/datafiles.h"
#include "engine/base/language.h"
#include "engine/base/strutil.h"

// Turns English strings, names, ids and numbered texts into the active language through catalog
// entries, and falls back to the English when no usable entry exists. Lookups by text build a
// prefixed key in one shared buffer, and female forms follow the current flag unless the caller
// passes one. For the numbered texts, zol_lang_text_loaded first copies the English, then
// zol_lang_build_texts points the Text_string entries at a translation or at that copy, and does
// so again when the catalogs or the flag change. Translations meant as printf formats must match
// the conversions of the English.
int *Zol_lang_sex_ptr;
const uint8_t *Zol_lang_char_sex = nullptr;

// The English copies, held in Text_en_block; null where the table had no text or the copy could
// not be allocated.
const char *Text_en[N_TEXT_STRINGS];
int Text_ready;
// The flag the table was last built for. The initial -1 differs from both values zol_lang_female
// returns.
int Text_female = -1;

// Engine texts whose translation was refused for its conversions (logged once
// per catalog load).
static uint8_t Text_refused[N_TEXT_STRINGS];

// Exactly filled by the longest key: one prefix byte, 1022 text bytes and the terminator. Each
// lookup by text overwrites it.
static char Key[1024];

constexpr int TR_KEY_TEXT_MAX = 1022;
constexpr int TR_KEY_NAME_MAX = 254;
constexpr int TR_TOKEN_TEXT_MAX = 1023;

// ---- Catalog lookups ----

int zol_lang_female(void)
{
    // A choice being made in character creation outranks the character record.
    if (Zol_lang_sex_ptr)
        return *Zol_lang_sex_ptr != 0;
    return Zol_lang_char_sex && *Zol_lang_char_sex != 0;
}

// Loads the catalogs of the active language; 1 while it is not English.
static int tr_active(void)
{
    // Loading comes first, because the test below asks which language the catalog table holds, not
    // which one was requested.
    zol_lang_ensure(Zol_language);
    return zol_lang_table_language() != ZOL_LANG_ENGLISH;
}

static const catalog_entry *tr_find(char prefix, const char *text, int max)
{
    Key[0] = prefix;
    // Longer texts are looked up by their first max bytes alone.
    size_t n = strnlen(text, (size_t)max);
    std::memcpy(Key + 1, text, n);
    Key[n + 1] = 0;
    return zol_lang_lookup(Key);
}

static const char *tr_pick(const catalog_entry *e, int female)
{
    return female && e->tr_female ? e->tr_female : e->tr;
}

// ---- The engine texts ----

// The usable "tex.%d" entry of engine text n: its English text, when it has
// one, is the loaded English text.
static const catalog_entry *tr_text_entry(int n)
{
    char id[16];
    std::snprintf(id, sizeof id, "tex.%d", n);
    const catalog_entry *e = zol_lang_lookup(id);
    if (!e)
        return nullptr;
    // A text file named by -text may word this line differently. The translation is then dropped
    // and the new wording stays visible.
    if (e->en && Text_en[n] && std::strcmp(e->en, Text_en[n]) != 0)
        return nullptr;
    return e;
}

static const char *tr_text_english(int n)
{
    // Text_string may already point at a translation, so the copy comes first. Without a copy the
    // entry was left as loaded, which is still English.
    if (Text_en[n])
        return Text_en[n];
    return Text_string[n] ? Text_string[n] : "";
}

// The translation of engine text n with that female choice, or null when
// there is none usable. The engine uses its texts as printf formats: a
// translation with other conversions is refused.
static const char *tr_text_translation(int n, int female)
{
    const catalog_entry *e = tr_text_entry(n);
    if (!e)
        return nullptr;
    const char *t = tr_pick(e, female);
    const char *en = tr_text_english(n);
    // A translation with %s where the English has %d would make printf read the wrong kind of
    // argument.
    if (!zol_lang_same_conversions(en, t)) {
        if (!Text_refused[n])
            zol_log("LANG: tex.%d: the translation has other printf conversions than the English text: not used\n", n);
        Text_refused[n] = 1;
        return nullptr;
    }
    return t;
}

static void zol_lang_build_texts(void)
{
    int female = zol_lang_female();
    Text_female = female;
    // Asks for the table's language directly instead of through tr_active, because this also runs
    // from zol_lang_catalogs_changed, where another ensure would re-enter the catalog loading. A
    // negative language counts as inactive.
    int active = zol_lang_table_language() != ZOL_LANG_ENGLISH && zol_lang_table_language() >= 0;
    for (int n = 0; n < N_TEXT_STRINGS; n++) {
        if (!Text_en[n])
            continue;
        const char *t = active ? tr_text_translation(n, female) : nullptr;
        // Entries with an English copy are assigned on each build, also when they go back to
        // English, so none keeps pointing into a dropped catalog.
        Text_string[n] = t ? t : Text_en[n];
    }
}

void zol_lang_catalogs_changed(void)
{
    std::memset(Text_refused, 0, sizeof Text_refused);
    if (Text_ready)
        zol_lang_build_texts();
}

void zol_lang_set(int language)
{
    Zol_language = language == ZOL_LANG_SPANISH ? ZOL_LANG_SPANISH : ZOL_LANG_ENGLISH;
    zol_lang_ensure(Zol_language);
    zol_lang_build_texts();
}

// The saved English texts are own copies: the text block can be freed and
// loaded again while the table still points at them.
static char *Text_en_block;

void zol_lang_text_loaded(void)
{
    // The first pass adds up the sizes and the second one fills the block, so both have to skip
    // the same null entries.
    size_t total = 0;
    for (int n = 0; n < N_TEXT_STRINGS; n++)
        if (Text_string[n])
            total += std::strlen(Text_string[n]) + 1;
    // At least one byte is requested, since malloc(0) may return null and would look like a
    // failure here.
    char *block = (char *)std::malloc(total ? total : 1);
    if (!block) {
        // No copy: the table keeps the loaded texts and no translation.
        for (int n = 0; n < N_TEXT_STRINGS; n++)
            Text_en[n] = nullptr;
        std::free(Text_en_block);
        Text_en_block = nullptr;
        Text_ready = 0;
        return;
    }
    char *p = block;
    for (int n = 0; n < N_TEXT_STRINGS; n++) {
        if (!Text_string[n]) {
            Text_en[n] = nullptr;
            continue;
        }
        size_t len = std::strlen(Text_string[n]) + 1;
        std::memcpy(p, Text_string[n], len);
        Text_en[n] = p;
        p += len;
    }
    // By now Text_en leads into the new block and load_text has repointed Text_string, so neither
    // table refers to the old copies.
    std::free(Text_en_block);
    Text_en_block = block;
    // Set before the ensure, so that a catalog load it triggers can already rebuild the table. The
    // build after it covers the case where nothing had to be loaded.
    Text_ready = 1;
    zol_lang_ensure(Zol_language);
    zol_lang_build_texts();
}

void zol_lang_sync(void)
{
    // With English active a changed flag alters no entry, so no rebuild is needed then.
    if (Text_ready && tr_active() && zol_lang_female() != Text_female)
        zol_lang_build_texts();
}

// ---- Program strings ----

const char *zol_tr(const char *text)
{
    if (!text)
        return nullptr;
    if (!*text || !tr_active())
        return text;
    const catalog_entry *e = tr_find(ZOL_LANG_KEY_PORT, text, TR_KEY_TEXT_MAX);
    int female = zol_lang_female();
    // A changed flag noticed here refreshes the numbered texts as well, so both kinds of text
    // agree before the next zol_lang_sync. The rebuild loads no catalog, so e stays valid.
    if (Text_ready && female != Text_female)
        zol_lang_build_texts();
    return e ? tr_pick(e, female) : text;
}

const char *zol_tr_sex(const char *text, int female)
{
    if (!text)
        return nullptr;
    if (!*text || !tr_active())
        return text;
    const catalog_entry *e = tr_find(ZOL_LANG_KEY_PORT, text, TR_KEY_TEXT_MAX);
    return e ? tr_pick(e, female) : text;
}

const char *zol_tr_fmt(const char *format)
{
    const char *t = zol_tr(format);
    // The same pointer means nothing was translated, which spares the comparison.
    if (t == format || zol_lang_same_conversions(format, t))
        return t;
    zol_log("LANG: the translation of \"%.200s\" has other printf conversions: English used\n", format);
    return format;
}

// ---- Names and dialogue ids ----

static const catalog_entry *tr_name_entry(const char *name)
{
    if (!name || !*name || !tr_active())
        return nullptr;
    return tr_find(ZOL_LANG_KEY_TBL, name, TR_KEY_NAME_MAX);
}

const char *zol_tr_name(const char *name)
{
    const catalog_entry *e = tr_name_entry(name);
    return e ? tr_pick(e, zol_lang_female()) : name;
}

const char *zol_tr_name_plural(const char *name)
{
    const catalog_entry *e = tr_name_entry(name);
    // A plural has no separate female form. Without one, the translated singular is used, or the
    // name itself when it has no entry.
    if (e && e->plural)
        return e->plural;
    return zol_tr_name(name);
}

int zol_name_gender(const char *name)
{
    const catalog_entry *e = tr_name_entry(name);
    return e ? e->gender : ZOL_GENDER_NONE;
}

const char *zol_tr_id(const char *id, const char *english)
{
    if (!id || !tr_active())
        return english;
    const catalog_entry *e = zol_lang_lookup(id);
    if (!e)
        return english;
    // A null english skips this check and the one on conversions: the caller then gets the
    // translation as it stands, or null when there is no entry.
    if (english && e->en && std::strcmp(e->en, english) != 0)
        return english;
    const char *t = tr_pick(e, zol_lang_female());
    if (english && !zol_lang_same_conversions(english, t))
        return english;
    return t;
}

// ---- Engine texts by number ----

int zol_text_gender(int number)
{
    if (number < 0 || number >= N_TEXT_STRINGS || !tr_active())
        return ZOL_GENDER_NONE;
    const catalog_entry *e = tr_text_entry(number);
    return e ? e->gender : ZOL_GENDER_NONE;
}

const char *zol_lang_text_en(int number)
{
    if (number < 0 || number >= N_TEXT_STRINGS)
        return "";
    return tr_text_english(number);
}

const char *zol_lang_text_sex(int number, int female)
{
    if (number < 0 || number >= N_TEXT_STRINGS)
        return "";
    // The table may have been built for the other sex, so while a language is active the form is
    // picked afresh for the flag passed in.
    if (!tr_active())
        return Text_string[number] ? Text_string[number] : "";
    const char *t = tr_text_translation(number, female);
    return t ? t : tr_text_english(number);
}

// ---- Female forms and item tokens ----

void zol_lang_sex_text(char *text)
{
    if (text && tr_active())
        zol_lang_sex_resolve(text, zol_lang_female());
}

static unsigned char tr_small(unsigned char c)
{
    // In Latin-1 the accented capitals also lie 32 below their small letters, so 0xD1 becomes
    // 0xF1; 0xD7 is the multiplication sign and has no small form.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return (unsigned char)(c + 32);
    return c;
}

void zol_lang_item_tokens(char *text, size_t size, const char *name, const char *plural, int gender, int quantity)
{
    // A text without tokens returns untouched, so it is not cut to the length of the work buffer
    // either.
    if (!text || size == 0 || (!std::strstr(text, "{item") && !std::strstr(text, "{qty:")))
        return;
    if (!name)
        name = "";
    const char *plural_form = plural && *plural ? plural : name;
    // Only a quantity of exactly 1 is singular; 0 takes the plural.
    const char *word = quantity == 1 ? name : plural_form;

    char out[TR_TOKEN_TEXT_MAX + 1];
    size_t n = 0;
    auto put = [&](const char *s, size_t len, int small_first) {
        // Stops at the limit and drops the rest, which leaves the last byte of out for the
        // terminator.
        for (size_t i = 0; i < len && n < TR_TOKEN_TEXT_MAX; i++) {
            unsigned char c = (unsigned char)s[i];
            out[n++] = (char)(i == 0 && small_first ? tr_small(c) : c);
        }
    };
    const char *r = text;
    while (*r && n < TR_TOKEN_TEXT_MAX) {
        const char *a, *b, *end;
        size_t alen, blen;
        if (std::strncmp(r, "{item}", 6) == 0) {
            // The first letter is made small wherever the token stands, even at the start of the
            // text.
            put(word, std::strlen(word), 1);
            r += 6;
        } else if (std::strncmp(r, "{item:", 6) == 0 && zol_lang_alternatives(r, 6, &a, &alen, &b, &blen, &end)) {
            // "{item:o|a}" gives "a" for a feminine name and "o" for the others, names without a
            // gender included.
            if (gender == ZOL_GENDER_FEM)
                put(b, blen, 0);
            else
                put(a, alen, 0);
            r = end;
        } else if (std::strncmp(r, "{qty:", 5) == 0 && zol_lang_alternatives(r, 5, &a, &alen, &b, &blen, &end)) {
            // "{qty:is|are}" gives "is" for 1 and "are" for 3.
            if (quantity == 1)
                put(a, alen, 0);
            else
                put(b, blen, 0);
            r = end;
        } else {
            // A token that can't be parsed lands here too: its brace is copied as ordinary text
            // and scanning goes on with the next character.
            out[n++] = *r++;
        }
    }
    out[n] = 0;
    // text is the source until the scan ends and tokens change its length, so the result is built
    // apart and copied back last.
    str_copy(text, size, out);
}

void zol_lang_item_text(char *text, size_t size, const char *name, int quantity)
{
    if (!text || !tr_active())
        return;
    const catalog_entry *e = tr_name_entry(name);
    int gender = e ? e->gender : ZOL_GENDER_NONE;
    // Without a plural the translated singular stands in. A null name passes through as null, and
    // zol_lang_item_tokens turns it into an empty one.
    const char *plural = e && e->plural ? e->plural : zol_tr_name(name);
    zol_lang_item_tokens(text, size, zol_tr_name(name), plural, gender, quantity);
}
