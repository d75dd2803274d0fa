// Applying the 1.3 corrections: the guard per table, then the writes in order.
#include "engine/data/tblfix.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/data/tabletypes.h"
#include "engine/data/tbledit.h"
#include "engine/data/tblfix_data.h"

// Runs a list of writes over the stored text lines of four item tables, which it reaches through
// the callbacks in tblfix_io. All guard entries are checked before the first write, so a table is
// judged on its untouched names and is then open or closed to the list as a whole. A write edits a
// working copy of its target line and commits it if the text changed; set_line stores it and
// reread brings the row in step. Renames, clones and the whole-table kinds commit by themselves.
// Since writes run in list order, each sees the lines left by those before it.
static int tblfix_value(const char *line, const char *key, char out[64])
{
    return zol_tblfix_get(line, key, out, 64);
}

static long num_value(const char *v)
{
    // Base 0 lets the data mix notations: "0x20" gives 32 and "5" gives 5, while a text without a
    // number gives 0.
    return std::strtol(v, nullptr, 0);
}

struct apply_state {
    const tblfix_io *io;
    int count; // lines committed by the current write
};

// Commits a changed line (owned by the call; nothing when null) and counts it.
static void commit_line(apply_state &st, char letter, int row, char *text)
{
    if (!text)
        return;
    // set_line frees text, so it is not used after this. The row is re-read only once the line is
    // stored, because the line is what it is read from.
    st.io->set_line(letter, row, text);
    st.io->reread(letter, row);
    st.count++;
}

static void commit(apply_state &st, char letter, int row, const std::string &text)
{
    commit_line(st, letter, row, tblfix_dup(text));
}

static void tblfix_rename(apply_state &st, char letter, int row, const char *name)
{
    const char *line = st.io->line(letter, row);
    if (!line)
        return;
    std::string orig = line, cur = line;
    bool any = false;
    for (const char *key : {"name", "weapon_name", "spell_name"}) {
        char v[64];
        // v only serves to test for the key. Each name key that is present gets the new name; a
        // line with none of them gains a quoted name pair.
        if (tblfix_value(cur.c_str(), key, v)) {
            any = true;
            tblfix_edit(cur, tblfix_set_pair(cur.c_str(), key, name, true));
        }
    }
    if (!any)
        tblfix_edit(cur, tblfix_set_pair(cur.c_str(), "name", name, true));
    item_row *r = st.io->row(letter, row);
    // The row's name is written even when the line needs no change, cut to name_size - 1
    // characters.
    if (r)
        std::snprintf(r->name, (size_t)st.io->name_size, "%s", name);
    if (cur != orig)
        commit(st, letter, row, cur);
}

static bool row_exists(const tblfix_io *io, char letter, int row)
{
    // The range is tested first, so the callbacks are asked only for rows inside the table.
    return row >= 0 && row < io->count(letter) && io->row(letter, row) && io->line(letter, row);
}

static void trimmed_name(const item_row *r, char *out, size_t size)
{
    std::snprintf(out, size, "%s", r ? r->name : "");
    // Trailing blanks are cut so that a padded name still equals its guard entry; case and inner
    // blanks must match exactly.
    size_t n = std::strlen(out);
    while (n > 0 && out[n - 1] == ' ')
        out[--n] = 0;
}

static void clone_row(apply_state &st, char letter, int row, int src)
{
    const char *sl = st.io->line(letter, src);
    const char *tl = st.io->line(letter, row);
    std::string nl = sl;
    // A spell line that starts with a number keeps its own: source "12 range=0" over target "54
    // range=9" gives "54 range=0".
    if (letter == 'S' && sl[0] >= '0' && sl[0] <= '9' && tl[0] >= '0' && tl[0] <= '9') {
        const char *p = sl, *q = tl;
        tbl_word ws, wt;
        tbl_next_word(p, ws);
        tbl_next_word(q, wt);
        nl = std::string(tl, wt.end) + std::string(ws.end);
    }
    char saved[64];
    const item_row *tr = st.io->row(letter, row);
    // The name is saved before copy_row writes the target row, since the rename below puts it
    // back.
    std::snprintf(saved, sizeof saved, "%s", tr ? tr->name : "");
    st.io->copy_row(letter, row, src);
    char *copy = tblfix_dup(nl);
    if (copy)
        st.io->set_line(letter, row, copy);
    tblfix_rename(st, letter, row, saved);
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
        if (!plot && letter == 'W') {
            const item_row *r = st.io->row(letter, i);
            plus = r && std::strchr(r->name, '+');
        }
        if (!plot && !plus)
            continue;
        commit_line(st, letter, i, tblfix_add_word(line, "magic"));
    }
}

// The table a write works on: its letter, or that of a whole-table kind.
static char write_table(const tblfix_write &w)
{
    switch (w.kind) {
    case TBLFIX_CAST_TIMES: return 'S';
    case TBLFIX_MAGIC_WEAPONS: return 'W';
    case TBLFIX_MAGIC_ARMOR: return 'A';
    default: return w.letter;
    }
}

int tblfix_apply_data(const tblfix_io *io, const tblfix_guard *guard, int n_guard, const tblfix_write *writes,
                      int n_writes)
{
    const char letters[4] = {'M', 'A', 'W', 'S'};
    bool passed[4] = {};
    bool any = false;
    for (int t = 0; t < 4; t++) {
        char L = letters[t];
        // A table without guard entries passes. The first entry that fails closes the table, so at
        // most one message is logged per table.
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
    // No table may be touched, which -1 tells apart from a run that changed nothing and returns 0.
    if (!any)
        return -1;
    auto table_passed = [&](char L) {
        for (int t = 0; t < 4; t++)
            if (letters[t] == L)
                return passed[t];
        return false;
    };

    // A write counts once however many lines it changed (a clone renames
    // its row too; the cast times and the magic words go through a whole
    // table), so that the count never exceeds the writes.
    int changed = 0;
    apply_state st = {io, 0};
    for (int i = 0; i < n_writes; i++) {
        // This books the write before, at the top of the loop because many writes leave by
        // continue; the last one is booked after the loop. A clone that commits twice over has a
        // st.count above 1 and still adds 1.
        changed += st.count > 0;
        st.count = 0;
        const tblfix_write &w = writes[i];
        char L = write_table(w);
        if (!table_passed(L))
            continue;
        const char *src_line = nullptr;
        if (w.src >= 0) {
            // The first letter of a copied key's value names the source table, so a spell can take
            // its icon from table M; both tables must have passed.
            char SL = (w.kind == TBLFIX_COPY_KEY && w.value[0]) ? w.value[0] : L;
            if (!table_passed(SL) || !row_exists(io, SL, w.src) || !io->line(L, w.row))
                continue;
            src_line = io->line(SL, w.src);
        } else if (w.letter && !io->line(L, w.row)) {
            // The whole-table kinds have letter 0 and row -1, so no target line is asked of them.
            continue;
        }
        if (w.kind == TBLFIX_RENAME) {
            tblfix_rename(st, L, w.row, w.value);
            continue;
        }
        if (w.kind == TBLFIX_CLONE) {
            clone_row(st, L, w.row, w.src);
            continue;
        }
        if (w.kind == TBLFIX_CAST_TIMES) {
            int n = io->count('S');
            // Rows past the end of either the table or Cast_times are left alone.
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
        if (w.kind == TBLFIX_MAGIC_WEAPONS || w.kind == TBLFIX_MAGIC_ARMOR) {
            magic_words(st, L);
            continue;
        }
        const char *line = io->line(L, w.row);
        std::string cur = line;
        char v[64];
        switch (w.kind) {
        case TBLFIX_SET: tblfix_edit(cur, zol_tblfix_set(line, w.key, w.value[0] ? w.value : nullptr)); break;
        case TBLFIX_COPY_KEY:
            tblfix_edit(cur, zol_tblfix_set(line, w.key, tblfix_value(src_line, w.key, v) ? v : nullptr));
            break;
        case TBLFIX_CLASS: tblfix_edit(cur, zol_tblfix_set_class(line, (int)num_value(w.value))); break;
        case TBLFIX_ADD_CLASS:
            tblfix_edit(cur, zol_tblfix_set_class(line, zol_tblfix_class(line) | (int)num_value(w.value)));
            break;
        case TBLFIX_ADD_WEAR: {
            long m = num_value(w.value);
            // Only bits 0 to 11 name a word; the edits build on cur, so one mask can add several.
            for (int b = 0; b < 12; b++)
                if (m & (1L << b))
                    tblfix_edit(cur, tblfix_add_word(cur.c_str(), Wear_words[b]));
            break;
        }
        case TBLFIX_SPELL_FLAGS: tblfix_edit(cur, zol_tblfix_set_spell_flags(line, (int)num_value(w.value))); break;
        case TBLFIX_OR_FLAGS:
            tblfix_edit(cur,
                        zol_tblfix_set_spell_flags(line, tblfix_parse_spell_flags(line) | (int)num_value(w.value)));
            break;
        case TBLFIX_AND_FLAGS:
            tblfix_edit(cur,
                        zol_tblfix_set_spell_flags(line, tblfix_parse_spell_flags(line) & (int)num_value(w.value)));
            break;
        case TBLFIX_COPY_FLAGS:
            tblfix_edit(cur, zol_tblfix_set_spell_flags(line, tblfix_parse_spell_flags(src_line)));
            break;
        case TBLFIX_COPY_MODEL:
            tblfix_edit(
                cur, zol_tblfix_set(cur.c_str(), "weapon_pof", tblfix_value(src_line, "weapon_pof", v) ? v : nullptr));
            if (w.value[0] == '1')
                tblfix_edit(cur, zol_tblfix_set(cur.c_str(), "weapon_vclip",
                                                tblfix_value(src_line, "weapon_vclip", v) ? v : nullptr));
            break;
        case TBLFIX_SCALE: {
            // A source without the key counts as 0, so the target then gets 0 instead of keeping
            // its value.
            long base = tblfix_value(src_line, w.key, v) ? std::atol(v) : 0;
            char num[32];
            std::snprintf(num, sizeof num, "%ld", base * num_value(w.value));
            tblfix_edit(cur, zol_tblfix_set(line, w.key, num));
            break;
        }
        default: break;
        }
        // line is still the stored text here, as this write has committed nothing yet.
        if (cur != line)
            commit(st, L, w.row, cur);
    }
    changed += st.count > 0;
    if (io->log) {
        char msg[160];
        std::snprintf(msg, sizeof msg, "Table fixup of 1.3 (0x1A344): %d of %d writes changed the tables%s", changed,
                      n_writes, "");
        io->log(msg);
    }
    return changed;
}

int zol_tblfix_apply(const tblfix_io *io)
{
    return tblfix_apply_data(io, Guard, TBLFIX_N_GUARD, Fixups, TBLFIX_N_WRITES);
}
