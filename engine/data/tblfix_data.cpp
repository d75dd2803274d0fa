// Editing of stored table lines and the 1.3 corrections of the item tables.
#include "engine/data/tblfix.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/base/strutil.h"

#include "engine/data/tabletypes.h"

// Edits item table lines as plain text and runs an ordered list of corrections with those edits. A
// line is a run of blank-separated words, some of them key=value pairs; next_span cuts it up, and
// the editing functions build a new string and return a malloc'ed copy, or null when nothing
// changed. edit folds such results into a working copy, which is committed through the callbacks
// of tblfix_io. tblfix_apply_data first checks the expected row names and skips the tables that do
// not match. The arrays at the end hold the names, the writes and the cast times.
static inline int is_blank(int c) { return c == ' ' || c == '\t'; }

// One word of a line: [start, end).
struct word_span {
    const char *start;
    const char *end;
};

// The next word at or after p (blanks outside quotes separate words);
// false at the end. *blank_start gets where the blanks before it begin.
static bool next_span(const char *&p, word_span &w)
{
    while (is_blank(*p))
        p++;
    // At the end p has moved past the trailing blanks to the terminator; rewrite_words relies on
    // this to copy those blanks.
    if (!*p)
        return false;
    w.start = p;
    // Every quote mark flips the state, so name="Ring of Warmth" stays one word in spite of its
    // blanks. A quote that is never closed takes the rest of the line into the word.
    int quote = 0;
    while (*p && (quote || !is_blank(*p))) {
        if (*p == '"')
            quote = !quote;
        p++;
    }
    w.end = p;
    return true;
}

static bool span_is(const word_span &w, const char *word)
{
    // The whole word must match, so bow is not found inside crossbow, and a pair matches only when
    // key, equals sign and value are all given. Both sides pass through str_fold, which lets
    // type=AREA be found as type=area.
    size_t n = std::strlen(word);
    if ((size_t)(w.end - w.start) != n)
        return false;
    for (size_t i = 0; i < n; i++)
        if (str_fold((unsigned char)w.start[i]) != str_fold((unsigned char)word[i]))
            return false;
    return true;
}

static bool span_has_key(const word_span &w, const char *key)
{
    // The key is matched from the start of the word and must be followed directly by the equals
    // sign. Asking for damage_dice therefore hits neither #damage_dice=1 nor fire_damage_dice=6,
    // which are keys of their own.
    size_t n = std::strlen(key);
    if ((size_t)(w.end - w.start) <= n)
        return false;
    for (size_t i = 0; i < n; i++)
        if (str_fold((unsigned char)w.start[i]) != str_fold((unsigned char)key[i]))
            return false;
    return w.start[n] == '=';
}

// A malloc'ed copy of s (null when out of memory).
static char *dup_text(const std::string &s)
{
    char *r = (char *)std::malloc(s.size() + 1);
    if (r)
        std::memcpy(r, s.c_str(), s.size() + 1);
    return r;
}

static char *dup_result(const std::string &s, const char *line)
{
    // Null stands for no change, which spares callers a needless store and re-read. A failed
    // allocation also gives null, so the line then stays as it was. line may not be null here; the
    // callers put an empty string in its place first.
    return s == line ? nullptr : dup_text(s);
}

// Copies the line word by word: each word goes through put (which appends
// what stands in its place, or nothing to drop it); the blanks stay.
template <class F> static std::string rewrite_words(const char *line, F put)
{
    std::string out;
    const char *p = line;
    for (;;) {
        const char *blanks = p;
        word_span w;
        if (!next_span(p, w)) {
            // Blanks are copied exactly, so a line whose words are all kept comes out byte for
            // byte the same and dup_result can tell. Dropping b from "a b c" leaves a and c with
            // both blanks between them.
            out.append(blanks, p);
            break;
        }
        out.append(blanks, w.start);
        put(w, out);
    }
    return out;
}

void zol_tblfix_free(char *text) { std::free(text); }

int zol_tblfix_get(const char *line, const char *key, char *dst, int size)
{
    if (size > 0)
        dst[0] = 0;
    if (!line)
        return 0;
    const char *p = line;
    word_span w;
    while (next_span(p, w)) {
        if (!span_has_key(w, key))
            continue;
        int n = 0;
        // Copying starts behind the equals sign and leaves out all quote marks: name="Gloves of
        // Dexterity" gives Gloves of Dexterity. A value longer than size - 1 characters is cut,
        // but the result is still 1. The first pair with the key decides.
        for (const char *c = w.start + std::strlen(key) + 1; c < w.end; c++)
            if (*c != '"' && n < size - 1)
                dst[n++] = *c;
        if (size > 0)
            dst[n] = 0;
        return 1;
    }
    return 0;
}

int zol_tblfix_has(const char *line, const char *word)
{
    if (!line)
        return 0;
    const char *p = line;
    word_span w;
    while (next_span(p, w))
        if (span_is(w, word))
            return 1;
    return 0;
}

static std::string pair_text(const char *key, const char *value, bool always_quote)
{
    // A value with a blank must be quoted, or next_span would end the word at the blank and the
    // rest would become words of their own. An empty value is written as key="", while 5000 stays
    // bare unless quotes are asked for.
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

// Sets the key in place, appends the pair when the key is missing, and drops the key when value is
// null. Only one pair survives: setting uses to 1 in "uses=3 value=10 uses=4" replaces the first
// and drops the last, giving "uses=1 value=10 " with the blank left over.
static char *tblfix_set_pair(const char *line, const char *key, const char *value,
                             bool always_quote)
{
    if (!line)
        line = "";
    bool done = false;
    std::string out = rewrite_words(line, [&](const word_span &w, std::string &o) {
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

// With on set, adds the word at the end unless the line has it, so that repeating the call changes
// nothing; with on clear, drops every occurrence. The other words keep their order.
char *zol_tblfix_word(const char *line, const char *word, int on)
{
    if (!line)
        line = "";
    if (on) {
        if (zol_tblfix_has(line, word))
            return nullptr;
        std::string s = line;
        s += ' ';
        s += word;
        return dup_result(s, line);
    }
    std::string out = rewrite_words(line, [&](const word_span &w, std::string &o) {
        if (!span_is(w, word))
            o.append(w.start, w.end);
    });
    return dup_result(out, line);
}

static char *tblfix_add_word(const char *line, const char *word)
{
    return zol_tblfix_word(line, word, 1);
}

// Applies an edit to a working copy: *cur is replaced when the edit changed it.
static void edit(std::string &cur, char *result)
{
    // result is a block of its own, so it may come from a call that read cur itself. Null leaves
    // cur alone, and this is what lets edits be chained without tests between them.
    if (result) {
        cur = result;
        zol_tblfix_free(result);
    }
}

struct class_bit {
    const char *word;
    int bit;
};
// Bits 0x8 and 0x10 have no word here. A mask of 0x3F thus gives the same four words as 0x27, and
// neither is the full 0xffff that stands for all_use.
static const class_bit Class_bits[4] = {
    {"cleric_use", 1}, {"mage_use", 2}, {"fighter_use", 4}, {"thief_use", 0x20},
};

// The index is the bit number in the mask of kind 5: 0x800 is bit 11 and gives lockpick. The order
// must therefore stay as it is, and the length must agree with the loop over 12 bits in
// tblfix_apply_data.
static const char *const Wear_words[12] = {
    "helmet", "cloak", "necklace", "armor", "gauntlet", "shield",
    "ring", "belt", "boot", "bow", "crossbow", "lockpick",
};

int zol_tblfix_class(const char *line)
{
    // all_use fills the whole mask, including bits without a word, so or'ing more classes into it
    // keeps 0xffff and zol_tblfix_set_class writes all_use again.
    int m = zol_tblfix_has(line, "all_use") ? 0xffff : 0;
    for (const class_bit &c : Class_bits)
        if (zol_tblfix_has(line, c.word))
            m |= c.bit;
    // The word lockpick counts as thief use by itself. A line with lockpick and no class word
    // reads as 0x20; adding 4 gives 0x24, and both fighter_use and thief_use are then written out.
    if (zol_tblfix_has(line, "lockpick"))
        m |= 0x20;
    return m;
}

char *zol_tblfix_set_class(const char *line, int mask)
{
    if (!line)
        line = "";
    std::string cur = line;
    // all_use and the single words exclude each other, so the form that is not wanted is removed.
    // For 0x26 all_use and cleric_use go, and mage_use, fighter_use and thief_use are added where
    // absent. Only the low 16 bits decide.
    if ((mask & 0xffff) != 0xffff) {
        edit(cur, zol_tblfix_word(cur.c_str(), "all_use", 0));
        for (const class_bit &c : Class_bits)
            edit(cur, zol_tblfix_word(cur.c_str(), c.word, (mask & c.bit) ? 1 : 0));
    } else {
        for (const class_bit &c : Class_bits)
            edit(cur, zol_tblfix_word(cur.c_str(), c.word, 0));
        edit(cur, zol_tblfix_word(cur.c_str(), "all_use", 1));
    }
    return dup_result(cur, line);
}

struct spell_bit {
    const char *word;
    int bit;
};
// Words that map to one bit each. Bit 0x1 is not among them because it is written as type=AREA or
// type=TARGET, nor is cast_in_front, which stands for 0x400 and 0x100 together. The three
// cast_with words share the group 0x1c, and a line has at most one of them in effect.
static const spell_bit Spell_bits[10] = {
    {"stackable", 0x2},   {"cast_with_wand", 0x4}, {"cast_with_scroll", 0x8},
    {"cast_with_arrow", 0x10}, {"potion", 0x20},   {"always", 0x40},
    {"homing", 0x80},     {"self_cast_ok", 0x100}, {"non_hotkey_item", 0x200},
    {"hit_objects", 0x800},
};

int tblfix_parse_spell_flags(const char *line)
{
    int m = 0;
    if (!line)
        return 0;
    const char *p = line;
    word_span w;
    while (next_span(p, w)) {
        // Words are taken from left to right and later ones win: a cast_with word clears the group
        // 0x1c before setting its bit, so cast_with_wand followed by cast_with_scroll reads as
        // 0x8. The words type=AREA stackable self_cast_ok add up to 0x1 + 0x2 + 0x100 = 0x103.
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
            for (const char *word : {"stackable", "potion", "always", "homing",
                                     "non_hotkey_item", "hit_objects", "self_cast_ok"})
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
    // d holds the bits that differ from what the line says now. A line without a type word gets
    // none when the mask has bit 0x1 clear, since a missing type already reads as 0.
    int d = mask ^ tblfix_parse_spell_flags(line);
    if (d & 0x1)
        edit(cur, zol_tblfix_set(cur.c_str(), "type", (mask & 0x1) ? "AREA" : "TARGET"));
    if (d & (0x400 | 0x100)) {
        // The two bits are spelled by one word or the other: 0x500 gives cast_in_front, 0x100
        // without 0x400 gives self_cast_ok, and with both bits clear the two words go. Mask 0x103
        // thus ends up with self_cast_ok.
        int front = (mask & 0x500) == 0x500;
        int self = (mask & 0x100) && !(mask & 0x400);
        edit(cur, zol_tblfix_word(cur.c_str(), "cast_in_front", front));
        edit(cur, zol_tblfix_word(cur.c_str(), "self_cast_ok", self));
    }
    // cast_with_hands clears the group when it is read, so it cancels a word standing before it.
    // In "cast_with_wand cast_with_hands" with 0x4 wanted, the wand word is already there and is
    // not added again; only removing the hands word makes the line read as 0x4.
    if (d & 0x1c)
        edit(cur, zol_tblfix_word(cur.c_str(), "cast_with_hands", 0));
    for (const spell_bit &b : Spell_bits) {
        // self_cast_ok was settled above together with cast_in_front; handled here, it would be
        // added beside cast_in_front for 0x500.
        if (b.bit == 0x100)
            continue;
        // The 0x1c words are brought in line even when d shows no difference. A line with
        // cast_with_wand and then cast_with_scroll reads as 0x8, yet with 0x8 wanted the
        // overridden wand word still goes.
        if ((d | 0x1c) & b.bit)
            edit(cur, zol_tblfix_word(cur.c_str(), b.word, (mask & b.bit) ? 1 : 0));
    }
    return dup_result(cur, line);
}

// ------------------------------------------------------------ the writes

static int tblfix_value(const char *line, const char *key, char out[64])
{
    return zol_tblfix_get(line, key, out, 64);
}

static long num_value(const char *v) { return std::strtol(v, nullptr, 0); }

struct apply_state {
    const tblfix_io *io;
    int count;
};

// Commits a changed line (owned by the call; nothing when null) and counts it.
static void commit_line(apply_state &st, char letter, int row, char *text)
{
    if (!text)
        return;
    // The line is stored before the row is re-read, since the row takes its values from the stored
    // line. Ownership of text passes to set_line, and a line pointer fetched earlier for this row
    // must be taken as stale.
    st.io->set_line(letter, row, text);
    st.io->reread(letter, row);
    st.count++;
}

static void commit(apply_state &st, char letter, int row, const std::string &text)
{
    commit_line(st, letter, row, dup_text(text));
}

static void tblfix_rename(apply_state &st, char letter, int row, const char *name)
{
    const char *line = st.io->line(letter, row);
    if (!line)
        return;
    std::string orig = line, cur = line;
    bool any = false;
    // A line may carry its name under any of these keys, or under several, so all three are tried.
    // Looking for name does not hit weapon_name, as keys are compared from the start of a word.
    for (const char *key : {"name", "weapon_name", "spell_name"}) {
        char v[64];
        if (tblfix_value(cur.c_str(), key, v)) {
            any = true;
            edit(cur, tblfix_set_pair(cur.c_str(), key, name, true));
        }
    }
    if (!any)
        edit(cur, tblfix_set_pair(cur.c_str(), "name", name, true));
    item_row *r = st.io->row(letter, row);
    if (r)
        std::snprintf(r->name, (size_t)st.io->name_size, "%s", name);
    if (cur != orig)
        commit(st, letter, row, cur);
}

static bool row_exists(const tblfix_io *io, char letter, int row)
{
    return row >= 0 && row < io->count(letter) && io->row(letter, row) &&
           io->line(letter, row);
}

static void trimmed_name(const item_row *r, char *out, size_t size)
{
    std::snprintf(out, size, "%s", r ? r->name : "");
    size_t n = std::strlen(out);
    while (n > 0 && out[n - 1] == ' ')
        out[--n] = 0;
}

static void clone_row(apply_state &st, char letter, int row, int src)
{
    const char *sl = st.io->line(letter, src);
    const char *tl = st.io->line(letter, row);
    // sl and tl are not null: tblfix_apply_data has checked the source row and the target line
    // before it calls this. nl is a full copy, so it does not depend on the stored source line
    // afterwards.
    std::string nl = sl;
    // A spell line may begin with a number, which the target keeps. Cloning "12 range=0" into "54
    // range=9" joins "54" from the target with " range=0" from the source. The digit tests also
    // ensure that both next_span calls find a word, so ws and wt are set.
    if (letter == 'S' && sl[0] >= '0' && sl[0] <= '9' && tl[0] >= '0' && tl[0] <= '9') {
        const char *p = sl, *q = tl;
        word_span ws, wt;
        next_span(p, ws);
        next_span(q, wt);
        nl = std::string(tl, wt.end) + std::string(ws.end);
    }
    char saved[64];
    const item_row *tr = st.io->row(letter, row);
    std::snprintf(saved, sizeof saved, "%s", tr ? tr->name : "");
    st.io->copy_row(letter, row, src);
    char *copy = dup_text(nl);
    if (copy)
        st.io->set_line(letter, row, copy);
    // The clone goes by the target's old name until a rename follows, as with weapon row 13,
    // cloned from 33 and then renamed Drowslayer.
    tblfix_rename(st, letter, row, saved);
    // tblfix_rename re-reads the row only when it changed the line, so this call makes the row
    // follow the cloned text in either case.
    st.io->reread(letter, row);
    st.count++;
}

static void magic_words(apply_state &st, char letter)
{
    int n = st.io->count(letter);
    for (int i = 0; i < n; i++) {
        const char *line = st.io->line(letter, i);
        if (!line)
            continue;
        char v[64];
        bool plot = tblfix_value(line, "plot_item", v) && std::atoi(v) != 0;
        bool plus = false;
        // Only weapons are also judged by name, and by the name in the row, so "Long Sword +1" and
        // "Club+1" both qualify. Table A goes by plot_item alone, where a value of 0 does not
        // count.
        if (!plot && letter == 'W') {
            const item_row *r = st.io->row(letter, i);
            plus = r && std::strchr(r->name, '+');
        }
        if (!plot && !plus)
            continue;
        commit_line(st, letter, i, tblfix_add_word(line, "magic"));
    }
}

int tblfix_apply_data(const tblfix_io *io, const tblfix_guard *guard, int n_guard,
                      const tblfix_write *writes, int n_writes)
{
    const char letters[4] = {'M', 'A', 'W', 'S'};
    bool passed[4] = {};
    bool any = false;
    for (int t = 0; t < 4; t++) {
        char L = letters[t];
        // A table passes unless an entry speaks against it, so one without entries is open to
        // writes. All four are judged before the first write, because renames in the list change
        // names that the guard expects.
        passed[t] = true;
        for (int g = 0; g < n_guard; g++) {
            if (guard[g].letter != L)
                continue;
            char msg[200];
            if (!row_exists(io, L, guard[g].row)) {
                std::snprintf(msg, sizeof msg,
                              "Table fixup: line %d of table %c missing, the writes of the "
                              "table are not applied%s",
                              guard[g].row, L, "");
            } else {
                char name[64];
                trimmed_name(io->row(L, guard[g].row), name, sizeof name);
                if (!std::strcmp(name, guard[g].name))
                    continue;
                std::snprintf(msg, sizeof msg,
                              "Table fixup: line %d of table %c is not '%s', the writes of "
                              "the table are not applied",
                              guard[g].row, L, guard[g].name);
            }
            passed[t] = false;
            if (io->log)
                io->log(msg);
            break;
        }
        any |= passed[t];
    }
    if (!any)
        return -1;
    auto table_passed = [&](char L) {
        for (int t = 0; t < 4; t++)
            if (letters[t] == L)
                return passed[t];
        return false;
    };

    apply_state st = {io, 0};
    // The order of the list matters, as each write starts from the lines the earlier ones left.
    // Spells 14 and 21 take their model from row 30 before row 30 takes over the model of row 17;
    // moved further down, they would get row 17's model instead.
    for (int i = 0; i < n_writes; i++) {
        const tblfix_write &w = writes[i];
        // Kinds 13, 14 and 15 have letter 0 in the list because the kind itself fixes the table.
        char L = w.kind == 13 ? 'S' : w.kind == 14 ? 'W' : w.kind == 15 ? 'A' : w.letter;
        if (!table_passed(L))
            continue;
        const char *src_line = nullptr;
        if (w.src >= 0) {
            // For a copied key the value is the letter of the source table: the write of "icon"
            // with "M" on spell 48 takes the icon of row 5 in table M. Both tables must have
            // passed, since the row number is only known to mean the expected item in a table
            // whose names were checked.
            char SL = (w.kind == 1 && w.value[0]) ? w.value[0] : L;
            if (!table_passed(SL) || !row_exists(io, SL, w.src) || !io->line(L, w.row))
                continue;
            src_line = io->line(SL, w.src);
        } else if (w.letter && !io->line(L, w.row)) {
            continue;
        }
        // Renames, clones and the whole-table kinds commit their own lines and skip the rest of
        // the loop body; the code further down needs one target line, which a row of -1 cannot
        // give.
        if (w.kind == 2) {
            tblfix_rename(st, L, w.row, w.value);
            continue;
        }
        if (w.kind == 11) {
            // Clones copy the source as it stands now. Spell 54 is cloned from 12 after 12 was set
            // to mage_use, and only then gets class mask 1, cleric_use, of its own.
            clone_row(st, L, w.row, w.src);
            continue;
        }
        if (w.kind == 13) {
            int n = io->count('S');
            // The index is the row number. This write stands after the spell clones in the list;
            // if it ran before them, row 54 would lose its own cast time of 60 to the 1 copied
            // from row 12.
            for (int r = 0; r < n && r < TBLFIX_N_CAST_TIMES; r++) {
                const char *line = io->line('S', r);
                if (!line)
                    continue;
                char num[16];
                std::snprintf(num, sizeof num, "%d", Cast_times[r]);
                commit_line(st, 'S', r, zol_tblfix_set(line, "cast_time", num));
            }
            continue;
        }
        if (w.kind == 14 || w.kind == 15) {
            // The list runs kind 14 before row 33, "Long Sword +2", is cloned into row 13. The
            // clone thus brings the word magic along, although its final name Drowslayer has no
            // plus sign to earn it.
            magic_words(st, L);
            continue;
        }
        const char *line = io->line(L, w.row);
        std::string cur = line;
        char v[64];
        switch (w.kind) {
        case 0:
            // An empty value becomes null, which drops the key from the line; the text "0" is a
            // value and is written.
            edit(cur, zol_tblfix_set(line, w.key, w.value[0] ? w.value : nullptr));
            break;
        case 1:
            edit(cur, zol_tblfix_set(line, w.key,
                                     tblfix_value(src_line, w.key, v) ? v : nullptr));
            break;
        case 3:
            edit(cur, zol_tblfix_set_class(line, (int)num_value(w.value)));
            break;
        case 4:
            edit(cur, zol_tblfix_set_class(line, zol_tblfix_class(line) | (int)num_value(w.value)));
            break;
        case 5: {
            long m = num_value(w.value);
            for (int b = 0; b < 12; b++)
                if (m & (1L << b))
                    edit(cur, tblfix_add_word(cur.c_str(), Wear_words[b]));
            break;
        }
        case 6:
            edit(cur, zol_tblfix_set_spell_flags(line, (int)num_value(w.value)));
            break;
        case 7:
            edit(cur, zol_tblfix_set_spell_flags(
                          line, tblfix_parse_spell_flags(line) | (int)num_value(w.value)));
            break;
        case 8:
            // Spell 5 shows both mask kinds: 0x100 is or'ed in first, then 0xFFFE clears bit 0x1.
            // A line reading 0x3 goes to 0x103 and then to 0x102, which turns type=AREA into
            // type=TARGET.
            edit(cur, zol_tblfix_set_spell_flags(
                          line, tblfix_parse_spell_flags(line) & (int)num_value(w.value)));
            break;
        case 9:
            // Spell 17 copies from 16 after 16 was set to 0x803, so it gets area, stackable and
            // hit_objects.
            edit(cur, zol_tblfix_set_spell_flags(line, tblfix_parse_spell_flags(src_line)));
            break;
        case 10:
            // weapon_vclip is copied too only when the value begins with 1; otherwise the target
            // keeps the one it had. A copied key that the source lacks is dropped from the target.
            edit(cur, zol_tblfix_set(cur.c_str(), "weapon_pof",
                                     tblfix_value(src_line, "weapon_pof", v) ? v : nullptr));
            if (w.value[0] == '1')
                edit(cur, zol_tblfix_set(cur.c_str(), "weapon_vclip",
                                         tblfix_value(src_line, "weapon_vclip", v) ? v : nullptr));
            break;
        case 12: {
            // Weapon 14 gets three times the value of row 32: value=1500 there would be written as
            // value=4500. v is read only if the key was found, and a missing key counts as 0.
            long base = tblfix_value(src_line, w.key, v) ? std::atol(v) : 0;
            char num[32];
            std::snprintf(num, sizeof num, "%ld", base * num_value(w.value));
            edit(cur, zol_tblfix_set(line, w.key, num));
            break;
        }
        default:
            break;
        }
        // cur equals line when no edit changed the text, and then nothing is stored or counted.
        // line is still valid here, because this write has not called set_line yet.
        if (cur != line)
            commit(st, L, w.row, cur);
    }
    if (io->log) {
        char msg[160];
        std::snprintf(msg, sizeof msg,
                      "Table fixup of 1.3 (0x1A344): %d of %d writes changed the tables%s",
                      st.count, n_writes, "");
        io->log(msg);
    }
    return st.count;
}

int zol_tblfix_apply(const tblfix_io *io)
{
    // The corrections do not stack up when this is run again on corrected tables: each table has a
    // guarded row that the list renames, such as M 83, S 17, W 13 and A 27, so its names no longer
    // match the guard.
    return tblfix_apply_data(io, Guard, TBLFIX_N_GUARD, Fixups, TBLFIX_N_WRITES);
}

// ------------------------------------------------------------- the data

const tblfix_guard Guard[TBLFIX_N_GUARD] = {
    {'M', 0, "Lantern"},
    {'M', 2, "Gem of Curing"},
    {'M', 5, "Spider Amulet"},
    {'M', 10, "Lockpicks"},
    {'M', 11, "Journeyman Lockpicks"},
    {'M', 12, "Master Lockpicks"},
    {'M', 13, "Apprentice Lockpicks"},
    {'M', 18, "Spider Piece"},
    {'M', 19, "Spider Piece"},
    {'M', 20, "Spider Piece"},
    {'M', 22, "Spider Piece"},
    {'M', 23, "Spider Piece"},
    {'M', 24, "Spider Piece"},
    {'M', 25, "Assembled Spider"},
    {'M', 26, "Spider Piece"},
    {'M', 72, "Potion of Agility"},
    {'M', 73, "Potion of Anti-Magic"},
    {'M', 74, "Potion of Dragon's Blood"},
    {'M', 75, "Potion of Extra-Healing"},
    {'M', 76, "Potion of Fire Resistance"},
    {'M', 77, "Potion of Flying"},
    {'M', 78, "Potion of Freedom"},
    {'M', 79, "Potion of Healing"},
    {'M', 80, "Potion of Hill Giant Strength"},
    {'M', 82, "Potion of Infravision"},
    {'M', 83, "Potion of Agility"},
    {'M', 84, "Potion of Invulnerability"},
    {'M', 86, "Potion of Luck"},
    {'M', 87, "Potion of Speed"},
    {'M', 88, "Potion of Toughening"},
    {'M', 106, "Cursed Scroll"},
    {'M', 127, "thief scroll"},
    {'S', 0, "Abjure"},
    {'S', 1, "Aid"},
    {'S', 4, "Burning Hands"},
    {'S', 5, "Chill Touch"},
    {'S', 6, "Color Spray"},
    {'S', 7, "Confusion"},
    {'S', 8, "Continual Light (Cleric)"},
    {'S', 9, "Continual Light (Mage)"},
    {'S', 12, "Detect Magic"},
    {'S', 13, "Dispel Magic"},
    {'S', 14, "Fear"},
    {'S', 15, "Feather Fall"},
    {'S', 16, "Fireball"},
    {'S', 17, "Flaming Sphere"},
    {'S', 21, "Haste"},
    {'S', 22, "Hold Person"},
    {'S', 23, "Hold Undead"},
    {'S', 24, "Improved Invisibility"},
    {'S', 26, "Invisibility"},
    {'S', 28, "Knock"},
    {'S', 30, "Light (Mage)"},
    {'S', 31, "Light (Cleric)"},
    {'S', 32, "Lightning Bolt"},
    {'S', 33, "Magic Missile"},
    {'S', 34, "Magical Stone"},
    {'S', 36, "Pesk's Acid Arrows"},
    {'S', 37, "Pesk's Minute Meteors"},
    {'S', 38, "Prayer"},
    {'S', 39, "Protection From Evil"},
    {'S', 40, "Protection From Fire"},
    {'S', 42, "Resist Cold"},
    {'S', 43, "Resist Fire"},
    {'S', 44, "Scare"},
    {'S', 46, "Sleep"},
    {'S', 47, "Slow"},
    {'S', 48, "Spider Climb"},
    {'S', 51, "Burning Hands"},
    {'S', 52, "Hold Person"},
    {'S', 53, "Protection From Evil"},
    {'S', 54, "Detect Magic"},
    {'S', 55, "Dispel Magic"},
    {'W', 13, "Wand of Lightning Bolts"},
    {'W', 14, "Black Lightning"},
    {'W', 15, "Bomb"},
    {'W', 24, "Throwing Hammer"},
    {'W', 25, "SLow Bomb"},
    {'W', 26, "fast Bomb"},
    {'W', 28, "Warhammer"},
    {'W', 29, "Club"},
    {'W', 32, "Long Sword +1"},
    {'W', 33, "Long Sword +2"},
    {'W', 40, "Warhammer +1"},
    {'W', 41, "Club+1"},
    {'W', 45, "Dagger of Impaling"},
    {'W', 53, "Throwing Hammer +1"},
    {'W', 55, "Wand of Magic Missiles"},
    {'W', 56, "Wand of Confusion"},
    {'W', 57, "Wand of Fear"},
    {'W', 58, "Wand of Fireballs"},
    {'W', 59, "Wand of Lightning Bolts"},
    {'W', 60, "Wand of Magic Detection"},
    {'W', 61, "Wand of Paralyzation"},
    {'W', 62, "Rod of Lightning"},
    {'W', 69, "Short Sword of Quickness"},
    {'W', 70, "Mace of Disruption"},
    {'W', 71, "Flame Tongue"},
    {'W', 73, "Scimitar"},
    {'A', 16, "Armoring"},
    {'A', 19, "Ring of Flying"},
    {'A', 27, "Ring of Warmth"},
    {'A', 34, "Winged Boots"},
    {'A', 35, "Boots of Feather Falling"},
    {'A', 36, "Boots of Levitation"},
    {'A', 37, "Boots of Speed"},
    {'A', 38, "Girdle of Hill Giant Strength"},
    {'A', 42, "Bracers of Defense AC2"},
    {'A', 43, "Cloak of Elvenkind"},
    {'A', 44, "Chameleon Cloak"},
    {'A', 45, "Cloak of Elvenkind"},
    {'A', 46, "Elven Cloak"},
    {'A', 47, "Cloak of Protection +1"},
    {'A', 48, "Cloak of Protection +2"},
    {'A', 49, "Cloak of Protection +3"},
    {'A', 50, "Gloves of Dexterity"},
    {'A', 52, "Gauntlets of Ogre Power"},
};

// Fields are kind, table letter, target row, source row, key and value. The writes run from top to
// bottom, so related ones must stay in order: a clone comes before the class, level, name or
// number that sets it apart, and a cloned spell gets its own writes first. Class masks are sums of
// Class_bits, for example 0x26 for mage, fighter and thief.
const tblfix_write Fixups[TBLFIX_N_WRITES] = {
    {0, 'M', 2, -1, "uses", "-1"},
    {0, 'M', 2, -1, "value", "5000"},
    {0, 'M', 72, -1, "value", "900"},
    {0, 'M', 73, -1, "value", "2400"},
    {0, 'M', 74, -1, "value", "700"},
    {0, 'M', 75, -1, "value", "1000"},
    {0, 'M', 76, -1, "value", "400"},
    {0, 'M', 77, -1, "value", "750"},
    {0, 'M', 78, -1, "value", "900"},
    {0, 'M', 79, -1, "value", "400"},
    {0, 'M', 80, -1, "value", "900"},
    {3, 'M', 80, -1, "", "4"},
    {0, 'M', 82, -1, "value", "500"},
    {0, 'M', 83, -1, "value", "500"},
    {2, 'M', 83, -1, "", "Potion of Invisibility"},
    {0, 'M', 84, -1, "value", "500"},
    {3, 'M', 84, -1, "", "4"},
    {0, 'M', 86, -1, "value", "1500"},
    {0, 'M', 87, -1, "value", "450"},
    {0, 'M', 88, -1, "value", "600"},
    {4, 'M', 10, -1, "", "0x20"},
    {5, 'M', 10, -1, "", "0x800"},
    {4, 'M', 11, -1, "", "0x20"},
    {5, 'M', 11, -1, "", "0x800"},
    {4, 'M', 12, -1, "", "0x20"},
    {5, 'M', 12, -1, "", "0x800"},
    {4, 'M', 13, -1, "", "0x20"},
    {5, 'M', 13, -1, "", "0x800"},
    {1, 'M', 106, 127, "icon", "M"},
    {4, 'M', 18, -1, "", "0x3F"},
    {4, 'M', 19, -1, "", "0x3F"},
    {4, 'M', 23, -1, "", "0x3F"},
    {4, 'M', 22, -1, "", "0x3F"},
    {4, 'M', 24, -1, "", "0x3F"},
    {4, 'M', 26, -1, "", "0x3F"},
    {4, 'M', 20, -1, "", "0x3F"},
    {4, 'M', 25, -1, "", "0x3F"},
    {0, 'M', 18, -1, "uses", "1"},
    {0, 'M', 19, -1, "uses", "1"},
    {0, 'M', 23, -1, "uses", "1"},
    {0, 'M', 22, -1, "uses", "1"},
    {0, 'M', 24, -1, "uses", "1"},
    {0, 'M', 26, -1, "uses", "1"},
    {0, 'M', 20, -1, "uses", "1"},
    {0, 'M', 25, -1, "uses", "1"},
    {0, 'S', 1, -1, "range", "0"},
    {0, 'S', 1, -1, "radius", "0"},
    {0, 'S', 1, -1, "level_range", "0"},
    {0, 'S', 1, -1, "level_radius", "0"},
    {6, 'S', 1, -1, "", "0x102"},
    {0, 'S', 0, -1, "cast_sound", "2129"},
    {0, 'S', 0, -1, "damage_dice", "8"},
    {0, 'S', 0, -1, "#damage_dice", "2"},
    {0, 'S', 0, -1, "damage_level", "3"},
    {0, 'S', 4, -1, "fire_damage_dice", "3"},
    {0, 'S', 4, -1, "#fire_damage_dice", "1"},
    {0, 'S', 4, -1, "fire_damage_level", "2"},
    {0, 'S', 6, -1, "cast_sound", "2104"},
    {6, 'S', 7, -1, "", "0x2"},
    {7, 'S', 5, -1, "", "0x100"},
    {8, 'S', 5, -1, "", "0xFFFE"},
    {0, 'S', 5, -1, "cast_sound", "2131"},
    {0, 'S', 5, -1, "radius", "3"},
    {3, 'S', 12, -1, "", "2"},
    {11, 'S', 54, 12, "", ""},
    {3, 'S', 54, -1, "", "1"},
    {0, 'S', 14, -1, "range", "0"},
    {0, 'S', 14, -1, "radius", "90"},
    {0, 'S', 14, -1, "level_range", "0"},
    {0, 'S', 14, -1, "level_radius", "0"},
    {6, 'S', 14, -1, "", "0x103"},
    {10, 'S', 14, 30, "", "1"},
    {0, 'S', 21, -1, "range", "0"},
    {0, 'S', 21, -1, "radius", "80"},
    {0, 'S', 21, -1, "level_range", "0"},
    {0, 'S', 21, -1, "level_radius", "0"},
    {6, 'S', 21, -1, "", "0x103"},
    {10, 'S', 21, 30, "", "1"},
    {0, 'S', 28, -1, "range", "360"},
    {0, 'S', 28, -1, "radius", "0"},
    {0, 'S', 28, -1, "level_range", "0"},
    {0, 'S', 28, -1, "level_radius", "20"},
    {10, 'S', 28, 17, "", "0"},
    {6, 'S', 28, -1, "", "0x2"},
    {0, 'S', 30, -1, "range", "360"},
    {0, 'S', 30, -1, "radius", "3"},
    {0, 'S', 30, -1, "level_range", "0"},
    {0, 'S', 30, -1, "level_radius", "0"},
    {10, 'S', 30, 17, "", "1"},
    {6, 'S', 30, -1, "", "0x3"},
    {0, 'S', 30, -1, "player_light", "20"},
    {3, 'S', 30, -1, "", "2"},
    {0, 'S', 31, -1, "range", "720"},
    {0, 'S', 31, -1, "radius", "3"},
    {0, 'S', 31, -1, "level_range", "0"},
    {0, 'S', 31, -1, "level_radius", "0"},
    {10, 'S', 31, 17, "", "1"},
    {6, 'S', 31, -1, "", "0x3"},
    {0, 'S', 31, -1, "player_light", "20"},
    {3, 'S', 31, -1, "", "1"},
    {0, 'S', 9, -1, "range", "360"},
    {0, 'S', 9, -1, "radius", "3"},
    {0, 'S', 9, -1, "level_range", "0"},
    {0, 'S', 9, -1, "level_radius", "0"},
    {10, 'S', 9, 17, "", "1"},
    {6, 'S', 9, -1, "", "0x3"},
    {0, 'S', 9, -1, "player_light", "60"},
    {3, 'S', 9, -1, "", "2"},
    {0, 'S', 8, -1, "range", "720"},
    {0, 'S', 8, -1, "radius", "3"},
    {0, 'S', 8, -1, "level_range", "0"},
    {0, 'S', 8, -1, "level_radius", "0"},
    {10, 'S', 8, 17, "", "1"},
    {6, 'S', 8, -1, "", "0x3"},
    {0, 'S', 8, -1, "player_light", "60"},
    {3, 'S', 8, -1, "", "1"},
    {0, 'S', 13, -1, "range", "720"},
    {0, 'S', 13, -1, "radius", "60"},
    {0, 'S', 13, -1, "level_range", "0"},
    {0, 'S', 13, -1, "level_radius", "0"},
    {10, 'S', 13, 6, "", "0"},
    {0, 'S', 13, -1, "weapon_vclip", "176"},
    {6, 'S', 13, -1, "", "0x803"},
    {1, 'S', 13, 42, "cast_sound", "S"},
    {0, 'S', 13, -1, "player_light", "0"},
    {3, 'S', 13, -1, "", "2"},
    {11, 'S', 55, 13, "", ""},
    {3, 'S', 55, -1, "", "1"},
    {0, 'S', 15, -1, "range", "60"},
    {0, 'S', 15, -1, "radius", "20"},
    {0, 'S', 15, -1, "level_range", "6"},
    {0, 'S', 15, -1, "level_radius", "0"},
    {6, 'S', 15, -1, "", "0x103"},
    {0, 'S', 16, -1, "range", "60"},
    {0, 'S', 16, -1, "radius", "40"},
    {0, 'S', 16, -1, "level_range", "60"},
    {0, 'S', 16, -1, "level_radius", "0"},
    {6, 'S', 16, -1, "", "0x803"},
    {0, 'S', 16, -1, "fire_damage_dice", "6"},
    {0, 'S', 16, -1, "#fire_damage_dice", "1"},
    {0, 'S', 16, -1, "fire_damage_level", "0"},
    {0, 'S', 16, -1, "damage_dice", "0"},
    {0, 'S', 16, -1, "#damage_dice", "0"},
    {0, 'S', 16, -1, "damage_level", "0"},
    {0, 'S', 22, -1, "range", "720"},
    {0, 'S', 22, -1, "radius", "40"},
    {0, 'S', 22, -1, "level_range", "0"},
    {0, 'S', 22, -1, "level_radius", "0"},
    {6, 'S', 22, -1, "", "0x3"},
    {3, 'S', 22, -1, "", "2"},
    {11, 'S', 52, 22, "", ""},
    {0, 'S', 52, -1, "level", "2"},
    {3, 'S', 52, -1, "", "1"},
    {0, 'S', 23, -1, "range", "120"},
    {0, 'S', 23, -1, "radius", "80"},
    {0, 'S', 23, -1, "level_range", "0"},
    {0, 'S', 23, -1, "level_radius", "0"},
    {6, 'S', 23, -1, "", "0x3"},
    {0, 'S', 26, -1, "range", "3"},
    {0, 'S', 26, -1, "radius", "3"},
    {0, 'S', 26, -1, "level_range", "0"},
    {0, 'S', 26, -1, "level_radius", "0"},
    {0, 'S', 24, -1, "range", "3"},
    {0, 'S', 24, -1, "radius", "3"},
    {0, 'S', 24, -1, "level_range", "0"},
    {0, 'S', 24, -1, "level_radius", "0"},
    {0, 'S', 32, -1, "range", "240"},
    {0, 'S', 32, -1, "radius", "5"},
    {0, 'S', 32, -1, "level_range", "60"},
    {0, 'S', 32, -1, "level_radius", "0"},
    {6, 'S', 32, -1, "", "0x802"},
    {0, 'S', 32, -1, "elec_damage_dice", "6"},
    {0, 'S', 32, -1, "#elec_damage_dice", "1"},
    {0, 'S', 32, -1, "elec_damage_level", "0"},
    {0, 'S', 32, -1, "damage_dice", "0"},
    {0, 'S', 32, -1, "#damage_dice", "0"},
    {0, 'S', 32, -1, "damage_level", "0"},
    {0, 'S', 32, -1, "combustion", "-1"},
    {0, 'S', 33, -1, "range", "360"},
    {0, 'S', 33, -1, "radius", "3"},
    {0, 'S', 33, -1, "level_range", "60"},
    {0, 'S', 33, -1, "level_radius", "0"},
    {0, 'S', 33, -1, "damage_dice", "4"},
    {0, 'S', 33, -1, "#damage_dice", "1"},
    {0, 'S', 33, -1, "damage_level", "1"},
    {0, 'S', 34, -1, "range", "180"},
    {0, 'S', 34, -1, "radius", "0"},
    {0, 'S', 34, -1, "level_range", "0"},
    {0, 'S', 34, -1, "level_radius", "0"},
    {0, 'S', 34, -1, "damage_dice", "4"},
    {0, 'S', 34, -1, "#damage_dice", "1"},
    {0, 'S', 34, -1, "damage_level", "0"},
    {0, 'S', 36, -1, "range", "1080"},
    {0, 'S', 36, -1, "radius", "3"},
    {0, 'S', 36, -1, "level_range", "0"},
    {0, 'S', 36, -1, "level_radius", "0"},
    {0, 'S', 36, -1, "damage_dice", "0"},
    {0, 'S', 36, -1, "#damage_dice", "0"},
    {0, 'S', 36, -1, "damage_level", "0"},
    {0, 'S', 36, -1, "fire_damage_dice", "0"},
    {0, 'S', 36, -1, "#fire_damage_dice", "0"},
    {0, 'S', 36, -1, "fire_damage_level", "0"},
    {0, 'S', 36, -1, "acid_damage_dice", "4"},
    {0, 'S', 36, -1, "#acid_damage_dice", "2"},
    {0, 'S', 36, -1, "acid_damage_level", "0"},
    {0, 'S', 37, -1, "range", "420"},
    {0, 'S', 37, -1, "radius", "6"},
    {0, 'S', 37, -1, "level_range", "60"},
    {0, 'S', 37, -1, "level_radius", "0"},
    {6, 'S', 37, -1, "", "0x802"},
    {0, 'S', 37, -1, "fire_damage_dice", "4"},
    {0, 'S', 37, -1, "#fire_damage_dice", "1"},
    {0, 'S', 37, -1, "fire_damage_level", "0"},
    {0, 'S', 37, -1, "damage_dice", "0"},
    {0, 'S', 37, -1, "#damage_dice", "0"},
    {0, 'S', 37, -1, "damage_level", "0"},
    {0, 'S', 38, -1, "range", "0"},
    {0, 'S', 38, -1, "radius", "120"},
    {0, 'S', 38, -1, "level_range", "0"},
    {0, 'S', 38, -1, "level_radius", "0"},
    {6, 'S', 38, -1, "", "0x102"},
    {0, 'S', 39, -1, "range", "3"},
    {0, 'S', 39, -1, "radius", "3"},
    {0, 'S', 39, -1, "level_range", "0"},
    {0, 'S', 39, -1, "level_radius", "0"},
    {6, 'S', 39, -1, "", "0x102"},
    {3, 'S', 39, -1, "", "0x26"},
    {11, 'S', 53, 39, "", ""},
    {3, 'S', 53, -1, "", "0x25"},
    {3, 'S', 40, -1, "", "0x27"},
    {0, 'S', 44, -1, "range", "180"},
    {0, 'S', 44, -1, "radius", "30"},
    {0, 'S', 44, -1, "level_range", "60"},
    {0, 'S', 44, -1, "level_radius", "0"},
    {6, 'S', 44, -1, "", "0x3"},
    {0, 'S', 46, -1, "range", "180"},
    {0, 'S', 46, -1, "radius", "60"},
    {0, 'S', 46, -1, "level_range", "0"},
    {0, 'S', 46, -1, "level_radius", "0"},
    {6, 'S', 46, -1, "", "0x3"},
    {0, 'S', 47, -1, "range", "540"},
    {0, 'S', 47, -1, "radius", "80"},
    {0, 'S', 47, -1, "level_range", "60"},
    {0, 'S', 47, -1, "level_radius", "0"},
    {6, 'S', 47, -1, "", "0x3"},
    {1, 'S', 48, 5, "icon", "M"},
    {2, 'S', 17, -1, "", "Produce Fire"},
    {0, 'S', 17, -1, "damage_bonus", "0"},
    {3, 'S', 17, -1, "", "1"},
    {0, 'S', 17, -1, "range", "240"},
    {0, 'S', 17, -1, "radius", "24"},
    {0, 'S', 17, -1, "level_range", "0"},
    {0, 'S', 17, -1, "level_radius", "0"},
    {1, 'S', 17, 16, "cast_sound", "S"},
    {1, 'S', 17, 16, "monster_hit_sound", "S"},
    {1, 'S', 17, 16, "monster_miss_sound", "S"},
    {1, 'S', 17, 16, "monster_kill_sound", "S"},
    {1, 'S', 17, 16, "wall_hit_sound", "S"},
    {1, 'S', 17, 16, "armor_hit_sound", "S"},
    {0, 'S', 17, -1, "to_hit_bonus", "0"},
    {9, 'S', 17, 16, "", ""},
    {0, 'S', 17, -1, "damage_dice", "0"},
    {0, 'S', 17, -1, "#damage_dice", "0"},
    {0, 'S', 17, -1, "damage_level", "0"},
    {0, 'S', 17, -1, "fire_damage_dice", "4"},
    {0, 'S', 17, -1, "#fire_damage_dice", "1"},
    {0, 'S', 17, -1, "fire_damage_level", "1"},
    {0, 'S', 17, -1, "combustion", "26"},
    {1, 'S', 17, 0, "value", "S"},
    {0, 'S', 17, -1, "level", "4"},
    {2, 'S', 42, -1, "", "Cure Blindness or Deafness"},
    {3, 'S', 42, -1, "", "1"},
    {6, 'S', 42, -1, "", "0x102"},
    {0, 'S', 42, -1, "level", "3"},
    {1, 'S', 42, 38, "value", "S"},
    {1, 'S', 42, 13, "cast_vclip", "S"},
    {2, 'S', 51, -1, "", "Find Traps"},
    {3, 'S', 51, -1, "", "1"},
    {1, 'S', 51, 0, "icon", "M"},
    {6, 'S', 51, -1, "", "0x102"},
    {0, 'S', 51, -1, "level", "2"},
    {1, 'S', 51, 43, "value", "S"},
    {13, 0, -1, -1, "", ""},
    {14, 0, -1, -1, "", ""},
    {0, 'W', 15, -1, "damage_dice", "0"},
    {0, 'W', 15, -1, "#damage_dice", "0"},
    {0, 'W', 15, -1, "fire_damage_dice", "6"},
    {0, 'W', 15, -1, "#fire_damage_dice", "1"},
    {0, 'W', 15, -1, "flash_sound", "2105"},
    {0, 'W', 15, -1, "wall_hit_sound", "2105"},
    {0, 'W', 25, -1, "damage_dice", "0"},
    {0, 'W', 25, -1, "#damage_dice", "0"},
    {0, 'W', 25, -1, "fire_damage_dice", "6"},
    {0, 'W', 25, -1, "#fire_damage_dice", "1"},
    {0, 'W', 25, -1, "flash_sound", "2105"},
    {0, 'W', 25, -1, "wall_hit_sound", "2105"},
    {0, 'W', 26, -1, "damage_dice", "0"},
    {0, 'W', 26, -1, "#damage_dice", "0"},
    {0, 'W', 26, -1, "fire_damage_dice", "6"},
    {0, 'W', 26, -1, "#fire_damage_dice", "1"},
    {0, 'W', 26, -1, "flash_sound", "2105"},
    {0, 'W', 26, -1, "wall_hit_sound", "2105"},
    {1, 'W', 28, 24, "weapon_char", "W"},
    {0, 'W', 28, -1, "#damage_dice", "1"},
    {0, 'W', 28, -1, "damage_dice", "4"},
    {0, 'W', 28, -1, "to_hit_bonus", "0"},
    {0, 'W', 28, -1, "damage_bonus", "1"},
    {1, 'W', 40, 53, "weapon_char", "W"},
    {0, 'W', 40, -1, "#damage_dice", "1"},
    {0, 'W', 40, -1, "damage_dice", "4"},
    {0, 'W', 40, -1, "to_hit_bonus", "1"},
    {0, 'W', 40, -1, "damage_bonus", "2"},
    {0, 'W', 29, -1, "damage_dice", "6"},
    {0, 'W', 29, -1, "to_hit_bonus", "0"},
    {0, 'W', 29, -1, "damage_bonus", "0"},
    {0, 'W', 41, -1, "damage_dice", "6"},
    {0, 'W', 41, -1, "to_hit_bonus", "1"},
    {0, 'W', 41, -1, "damage_bonus", "1"},
    {0, 'W', 41, -1, "value", "1000"},
    {0, 'W', 69, -1, "value", "8000"},
    {0, 'W', 70, -1, "value", "17500"},
    {0, 'W', 70, -1, "to_hit_bonus", "1"},
    {0, 'W', 70, -1, "damage_bonus", "1"},
    {0, 'W', 71, -1, "damage_dice", "0"},
    {0, 'W', 71, -1, "#damage_dice", "0"},
    {0, 'W', 71, -1, "fire_damage_dice", "8"},
    {0, 'W', 71, -1, "#fire_damage_dice", "1"},
    {2, 'W', 73, -1, "", "Dwarven Scimitar"},
    {0, 'W', 45, -1, "value", "1500"},
    {0, 'W', 45, -1, "to_hit_bonus", "2"},
    {0, 'W', 45, -1, "damage_bonus", "2"},
    {0, 'W', 55, -1, "PC_spell", "33"},
    {0, 'W', 55, -1, "attack_type", "PROJECTILE"},
    {0, 'W', 56, -1, "PC_spell", "7"},
    {0, 'W', 56, -1, "attack_type", "PROJECTILE"},
    {0, 'W', 57, -1, "PC_spell", "14"},
    {0, 'W', 57, -1, "attack_type", "PROJECTILE"},
    {0, 'W', 58, -1, "PC_spell", "16"},
    {0, 'W', 58, -1, "attack_type", "PROJECTILE"},
    {0, 'W', 59, -1, "PC_spell", "32"},
    {0, 'W', 59, -1, "attack_type", "PROJECTILE"},
    {0, 'W', 60, -1, "PC_spell", "12"},
    {0, 'W', 60, -1, "attack_type", "PROJECTILE"},
    {0, 'W', 61, -1, "PC_spell", "22"},
    {0, 'W', 61, -1, "attack_type", "PROJECTILE"},
    {0, 'W', 62, -1, "PC_spell", "32"},
    {0, 'W', 62, -1, "attack_type", "PROJECTILE"},
    {11, 'W', 13, 33, "", ""},
    {2, 'W', 13, -1, "", "Drowslayer"},
    {0, 'W', 13, -1, "value", "9000"},
    {11, 'W', 14, 33, "", ""},
    {2, 'W', 14, -1, "", "Longsword +3"},
    {12, 'W', 14, 32, "value", "3"},
    {0, 'W', 14, -1, "to_hit_bonus", "3"},
    {0, 'W', 14, -1, "damage_bonus", "3"},
    {15, 0, -1, -1, "", ""},
    {0, 'A', 16, -1, "value", "10000"},
    {0, 'A', 42, -1, "value", "4000"},
    {0, 'A', 19, -1, "value", "8000"},
    {2, 'A', 27, -1, "", "Ring of Wizardry"},
    {0, 'A', 27, -1, "value", "32000"},
    {3, 'A', 27, -1, "", "2"},
    {0, 'A', 47, -1, "value", "10000"},
    {0, 'A', 48, -1, "value", "20000"},
    {0, 'A', 49, -1, "value", "30000"},
    {0, 'A', 34, -1, "value", "20000"},
    {0, 'A', 35, -1, "value", "7000"},
    {0, 'A', 36, -1, "value", "15000"},
    {0, 'A', 37, -1, "value", "20000"},
    {0, 'A', 38, -1, "value", "20000"},
    {2, 'A', 50, -1, "", "Gauntlets of Dexterity"},
    {0, 'A', 50, -1, "value", "10000"},
    {0, 'A', 52, -1, "value", "10000"},
    {0, 'A', 43, -1, "value", "6000"},
    {2, 'A', 45, -1, "", "Cloak of Pelumaras"},
    {0, 'A', 45, -1, "value", "17500"},
    {0, 'A', 44, -1, "value", "4500"},
    {0, 'A', 46, -1, "value", "6000"},
};

// Indexed by spell row and written to cast_time by kind 13. Copies of one spell have their own
// entries: Dispel Magic takes 3 in row 13 and 6 in row 55. An entry added or removed in the middle
// shifts all the rows behind it.
const int16_t Cast_times[TBLFIX_N_CAST_TIMES] = {
    7, 5, 60, 60, 1, 1, 1, 4, 6, 2, 5, 7, 1, 3,
    4, 1, 3, 7, 5, 3, 7, 3, 3, 5, 4, 60, 2, 1,
    1, 2, 1, 4, 3, 1, 4, 60, 2, 3, 6, 1, 6, 600,
    60, 5, 2, 1, 1, 3, 1, 1, 600, 5, 5, 4, 60, 6,
   
};
