// Editing of stored table lines.
#include "engine/data/tbledit.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/base/strutil.h"

// Reads and rewrites table lines held as plain text. A scan by tbl_next_word splits a line into
// word spans; the readers compare those spans, while the editors rebuild the line around them and
// keep the blanks as they were. An editor hands back a malloc'ed line, or null when nothing
// changed. The class and spell functions translate between words and bit masks, and chain several
// single edits on a std::string through tblfix_edit. Reader and writer of a mask share one word
// table, so a new bit must suit both.
static bool span_is(const tbl_word &w, const char *word)
{
    size_t n = std::strlen(word);
    return (size_t)(w.end - w.start) == n && str_ncasecmp(w.start, word, n) == 0;
}

// The length must exceed n, so w.start[n] still lies inside the word. For key "mass", "MASS=5"
// matches, but "mass" and "massive=5" do not.
static bool span_has_key(const tbl_word &w, const char *key)
{
    size_t n = std::strlen(key);
    return (size_t)(w.end - w.start) > n && str_ncasecmp(w.start, key, n) == 0 && w.start[n] == '=';
}

char *tblfix_dup(const std::string &s)
{
    char *r = (char *)std::malloc(s.size() + 1);
    if (r)
        std::memcpy(r, s.c_str(), s.size() + 1);
    return r;
}

// Null stands for "no change". A failed malloc gives null too, so callers can't tell the two
// apart.
static char *dup_result(const std::string &s, const char *line)
{
    return s == line ? nullptr : tblfix_dup(s);
}

// Copies the line word by word: each word goes through put (which appends
// what stands in its place, or nothing to drop it); the blanks stay.
template <class F> static std::string rewrite_words(const char *line, F put)
{
    std::string out;
    const char *p = line;
    for (;;) {
        const char *blanks = p;
        tbl_word w;
        if (!tbl_next_word(p, w)) {
            out.append(blanks, p);
            break;
        }
        // Blanks are copied before put runs, so a dropped word leaves the blanks on both its
        // sides: "a b c" without b becomes "a", two spaces, "c".
        out.append(blanks, w.start);
        put(w, out);
    }
    return out;
}

void zol_tblfix_free(char *text)
{
    std::free(text);
}

// The first word with the key wins. Quotes are left out of the copy, and a value longer than size
// - 1 is cut. The result is 1 for an empty value too, so it tells "present but empty" from
// "absent".
int zol_tblfix_get(const char *line, const char *key, char *dst, int size)
{
    if (size > 0)
        dst[0] = 0;
    if (!line)
        return 0;
    const char *p = line;
    tbl_word w;
    while (tbl_next_word(p, w)) {
        if (!span_has_key(w, key))
            continue;
        int n = 0;
        for (const char *c = w.start + std::strlen(key) + 1; c < w.end; c++)
            if (*c != '"' && n < size - 1)
                dst[n++] = *c;
        if (size > 0)
            dst[n] = 0;
        return 1;
    }
    return 0;
}

// Compares whole words, so a key=value word is found only when the value is given as well.
int zol_tblfix_has(const char *line, const char *word)
{
    if (!line)
        return 0;
    const char *p = line;
    tbl_word w;
    while (tbl_next_word(p, w))
        if (span_is(w, word))
            return 1;
    return 0;
}

static std::string pair_text(const char *key, const char *value, bool always_quote)
{
    // An empty value or one with a blank needs quotes, or the word scan would split it: name and
    // "iron key" give name="iron key".
    bool quote = always_quote || !*value || std::strpbrk(value, " \t");
    std::string s = key;
    s += '=';
    if (quote)
        s += '"';
    s += value;
    if (quote)
        s += '"';
    return s;
}

// The first word with the key is replaced where it stands and later duplicates are dropped;
// without one, the pair goes at the end. A null value removes the key. Setting a to 5 in "a=1 b=2
// a=3" gives "a=5 b=2 " with the last blank kept.
char *tblfix_set_pair(const char *line, const char *key, const char *value, bool always_quote)
{
    if (!line)
        line = "";
    bool done = false;
    std::string out = rewrite_words(line, [&](const tbl_word &w, std::string &o) {
        if (span_has_key(w, key)) {
            if (value && !done)
                o += pair_text(key, value, always_quote);
            done = true;
        } else {
            o.append(w.start, w.end);
        }
    });
    if (!done && value) {
        out += ' ';
        out += pair_text(key, value, always_quote);
    }
    return dup_result(out, line);
}

char *zol_tblfix_set(const char *line, const char *key, const char *value)
{
    return tblfix_set_pair(line, key, value, false);
}

char *zol_tblfix_word(const char *line, const char *word, int on)
{
    if (!line)
        line = "";
    // Switching on adds the word at the end unless it is there already; switching off drops each
    // occurrence, not just the first.
    if (on) {
        if (zol_tblfix_has(line, word))
            return nullptr;
        std::string s = line;
        s += ' ';
        s += word;
        return dup_result(s, line);
    }
    std::string out = rewrite_words(line, [&](const tbl_word &w, std::string &o) {
        if (!span_is(w, word))
            o.append(w.start, w.end);
    });
    return dup_result(out, line);
}

char *tblfix_add_word(const char *line, const char *word)
{
    return zol_tblfix_word(line, word, 1);
}

void tblfix_edit(std::string &cur, char *result)
{
    // A null result means the edit changed nothing, so cur stays. Otherwise the text is copied
    // before it is freed, and result must not be used afterwards.
    if (result) {
        cur = result;
        zol_tblfix_free(result);
    }
}

struct class_bit {
    const char *word;
    int bit;
};
static const class_bit Class_bits[4] = {
    {"cleric_use", 1},
    {"mage_use", 2},
    {"fighter_use", 4},
    {"thief_use", 0x20},
};

const char *const Wear_words[12] = {
    "helmet", "cloak", "necklace", "armor", "gauntlet", "shield", "ring", "belt", "boot", "bow", "crossbow", "lockpick",
};

// The words are or'ed together, and "lockpick" counts as thief use: "cleric_use lockpick" gives
// 0x21. The word all_use sets all 16 bits, including those without a word of their own.
int zol_tblfix_class(const char *line)
{
    int m = zol_tblfix_has(line, "all_use") ? 0xffff : 0;
    for (const class_bit &c : Class_bits)
        if (zol_tblfix_has(line, c.word))
            m |= c.bit;
    if (zol_tblfix_has(line, "lockpick"))
        m |= 0x20;
    return m;
}

char *zol_tblfix_set_class(const char *line, int mask)
{
    if (!line)
        line = "";
    std::string cur = line;
    // A full 16-bit mask is written as the one word all_use and the single class words go. With a
    // smaller mask all_use has to go, since it would read back as 0xffff.
    if ((mask & 0xffff) != 0xffff) {
        tblfix_edit(cur, zol_tblfix_word(cur.c_str(), "all_use", 0));
        for (const class_bit &c : Class_bits)
            tblfix_edit(cur, zol_tblfix_word(cur.c_str(), c.word, (mask & c.bit) ? 1 : 0));
    } else {
        for (const class_bit &c : Class_bits)
            tblfix_edit(cur, zol_tblfix_word(cur.c_str(), c.word, 0));
        tblfix_edit(cur, zol_tblfix_word(cur.c_str(), "all_use", 1));
    }
    return dup_result(cur, line);
}

struct spell_bit {
    const char *word;
    int bit;
};
static const spell_bit Spell_bits[10] = {
    {"stackable", 0x2},         {"cast_with_wand", 0x4}, {"cast_with_scroll", 0x8}, {"cast_with_arrow", 0x10},
    {"potion", 0x20},           {"always", 0x40},        {"homing", 0x80},          {"self_cast_ok", 0x100},
    {"non_hotkey_item", 0x200}, {"hit_objects", 0x800},
};

// Words take effect from left to right. The cast_with words share the group 0x1c and replace each
// other, so the last one wins: "cast_with_wand cast_with_scroll" gives 0x8. Likewise a later type
// word overrides an earlier one.
int tblfix_parse_spell_flags(const char *line)
{
    int m = 0;
    if (!line)
        return 0;
    const char *p = line;
    tbl_word w;
    while (tbl_next_word(p, w)) {
        if (span_is(w, "type=target"))
            m &= ~0x1;
        else if (span_is(w, "type=area"))
            m |= 0x1;
        else if (span_is(w, "cast_in_front"))
            m |= 0x400 | 0x100;
        else if (span_is(w, "cast_with_wand"))
            m = (m & ~0x1c) | 0x4;
        else if (span_is(w, "cast_with_scroll"))
            m = (m & ~0x1c) | 0x8;
        else if (span_is(w, "cast_with_arrow"))
            m = (m & ~0x1c) | 0x10;
        else if (span_is(w, "cast_with_hands"))
            m &= ~0x1c;
        else
            for (const char *word :
                 {"stackable", "potion", "always", "homing", "non_hotkey_item", "hit_objects", "self_cast_ok"})
                if (span_is(w, word))
                    for (const spell_bit &b : Spell_bits)
                        if (!std::strcmp(b.word, word))
                            m |= b.bit;
    }
    return m;
}

char *zol_tblfix_set_spell_flags(const char *line, int mask)
{
    if (!line)
        line = "";
    std::string cur = line;
    // d holds the bits in which the line differs from the mask, so words of settings that already
    // agree are mostly left alone.
    int d = mask ^ tblfix_parse_spell_flags(line);
    if (d & 0x1)
        tblfix_edit(cur, zol_tblfix_set(cur.c_str(), "type", (mask & 0x1) ? "AREA" : "TARGET"));
    if (d & (0x400 | 0x100)) {
        // Mask 0x500 is written as cast_in_front alone, since that word reads back as both bits;
        // 0x100 without 0x400 is written as self_cast_ok.
        int front = (mask & 0x500) == 0x500;
        int self = (mask & 0x100) && !(mask & 0x400);
        tblfix_edit(cur, zol_tblfix_word(cur.c_str(), "cast_in_front", front));
        tblfix_edit(cur, zol_tblfix_word(cur.c_str(), "self_cast_ok", self));
    }
    // A cast_with_hands left behind could clear the group again after a newly set cast_with word,
    // so it goes whenever the group changes.
    if (d & 0x1c)
        tblfix_edit(cur, zol_tblfix_word(cur.c_str(), "cast_with_hands", 0));
    for (const spell_bit &b : Spell_bits) {
        if (b.bit == 0x100)
            continue;
        // The cast_with words are gone over even when the group agrees, which removes overridden
        // ones: for mask 0x8, "cast_with_wand cast_with_scroll" keeps just the scroll word.
        if ((d | 0x1c) & b.bit)
            tblfix_edit(cur, zol_tblfix_word(cur.c_str(), b.word, (mask & b.bit) ? 1 : 0));
    }
    return dup_result(cur, line);
}
