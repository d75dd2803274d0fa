// The market's stock file and the archmage's reward sets.
#include "engine/frontend/marketstock.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/datafiles.h"
#include "engine/base/fileset.h"
#include "engine/base/safewrite.h"
#include "engine/character/character.h"
#include "engine/creatures/gear.h"
#include "engine/frontend/market.h"
#include "engine/world/plotflags.h"

// Keeps the market's stock as a file of 10-byte records followed by an 8-byte trailer whose bits
// say which reward sets it already holds. Reward code reads the whole file, finds the trailer's
// position, lays new records and a new trailer over it and writes the result back. A market visit
// instead loads the file into Mk_lists[0] and later rebuilds it from those lists, so the read must
// come before the write. Mk_stock_rewards and the kept records carry between these two calls what
// the lists do not hold. Save slots get the same records with their fields reversed.
int Zol_fix_market_reward = 1;
int Zol_market_freedom = 2;
int Mk_stock_rewards;
// Kept rows are stored in the file's own record form, so the write-back can append their bytes
// unchanged.
static uint8_t Mk_stock_kept[MARKET_KEEP][MARKET_RECORD];
int Mk_stock_kept_count;

static const char Stock_name[] = "PEMMIK.DAT";
static const uint8_t Trailer_tag[4] = {'T', 'V', 'R', 'W'};

// Columns are stock, kind, id and count. The count is 1 in all these rows, while most reward rows
// have -1; fe_market_check_rewards relies on that difference when a file has no trailer.
const market_stock_row Mk_first_stock[MARKET_FIRST_STOCK] = {
    {-1, 16, 79, 1}, {-1, 16, 7, 1}, {-1, 16, 8, 1}, {-1, 16, 6, 1}, {-1, 16, 91, 1}, {-1, 16, 89, 1}, {12, 16, 90, 1},
    {1, 15, 0, 1},   {2, 15, 1, 1},  {4, 15, 2, 1},  {2, 15, 3, 1},  {-1, 5, 7, 1},   {-1, 5, 31, 1},  {-1, 5, 11, 1},
    {-1, 5, 21, 1},  {-1, 5, 22, 1}, {-1, 5, 18, 1}, {9, 5, 30, 1},  {6, 5, 19, 1},   {3, 5, 28, 1},   {3, 5, 27, 1}};

// The macros of the rows, one line each as the rows they build.
// clang-format off
#define R1(k, i) {1, k, i, -1}
// The last column, a count of -1, marks a row as coming from a reward set.
#define RN(n, k, i) {n, k, i, -1}
// clang-format on
const market_stock_row Mk_reward_stock[MARKET_REWARD_SETS][12] = {
    {R1(15, 39), R1(15, 4), R1(15, 14), R1(16, 82), R1(16, 85), R1(5, 55)},
    {R1(15, 12), R1(16, 72), R1(16, 78), R1(16, 88), R1(5, 43), R1(5, 55)},
    {R1(16, 86), R1(16, 76), R1(16, 11), {6, 5, 47, 1}, R1(5, 34), R1(5, 40), RN(2, 5, 55), R1(5, 58)},
    {R1(15, 28), R1(15, 18), R1(15, 23), R1(5, 32), RN(4, 5, 58), R1(5, 38)},
    {R1(15, 40), R1(15, 7), R1(15, 5), R1(15, 21), R1(16, 97), R1(5, 58), RN(3, 5, 55), R1(16, 92)},
    {R1(15, 35), R1(15, 24), R1(15, 45), R1(16, 94), R1(16, 75), RN(4, 16, 77), RN(2, 5, 58), R1(5, 59), R1(5, 71)},
    {R1(15, 29), R1(15, 8), R1(15, 6), R1(15, 9), R1(16, 74), R1(16, 87), RN(7, 5, 55)},
    {R1(15, 41), R1(15, 26), R1(15, 27), R1(16, 2), R1(16, 80), R1(16, 93), R1(5, 33), R1(5, 39), RN(4, 16, 75),
     RN(6, 5, 58), RN(6, 5, 59), RN(4, 16, 88)},
    {R1(15, 10), R1(15, 52), R1(16, 95), R1(5, 69), RN(6, 5, 59), RN(4, 16, 75), RN(4, 16, 77), RN(4, 16, 88),
     R1(5, 58)}};
#undef R1
#undef RN
// Bit r of a reward mask belongs to entry r here, to row r of Mk_reward_stock and to set r of the
// gear functions, so the order of all of them must match.
const int Mk_reward_step[MARKET_REWARD_SETS] = {1, 3, 7, 10, 11, 14, 16, 20, 29};

// ---- Rewards due, records and the file ----

int fe_market_due_mask(int step)
{
    // Step 10 reaches the entries 1, 3, 7 and 10, so bits 0 to 3 are set and the mask is 0x00F.
    // Step 0 gives 0.
    int mask = 0;
    for (int r = 0; r < MARKET_REWARD_SETS; r++)
        if (step >= Mk_reward_step[r])
            mask |= 1 << r;
    return mask;
}

static int32_t get32(const uint8_t *p)
{
    // Joins the bytes lowest first whatever the host's byte order. The shifts are done unsigned so
    // that a top byte of 0x80 or more does not shift into a sign bit; FF FF FF FF comes out as -1.
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

static void put32(std::vector<uint8_t> &out, int32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back((uint8_t)((uint32_t)v >> (8 * i)));
}

static void put_record(std::vector<uint8_t> &out, int stock, int kind, int id, int count)
{
    // 4 + 1 + 1 + 4 bytes must add up to MARKET_RECORD. Kind and id keep only their low byte.
    put32(out, stock);
    out.push_back((uint8_t)kind);
    out.push_back((uint8_t)id);
    put32(out, count);
}

static void put_trailer(std::vector<uint8_t> &out, int set)
{
    out.insert(out.end(), Trailer_tag, Trailer_tag + 4);
    put32(out, set);
}

static market_stock_parse fe_market_stock_parse(const uint8_t *data, int size)
{
    // The trailer is shorter than a record, so dividing the size never counts it as one. The first
    // stock with its extra row is 22 records and a trailer, 228 bytes: records is 22, tail is 8
    // and the trailer starts at byte 220.
    market_stock_parse p{};
    if (!data || size < 0)
        size = 0;
    p.records = size / MARKET_RECORD;
    p.tail = size - p.records * MARKET_RECORD;
    p.trailer = -1;
    const uint8_t *t = data + p.records * MARKET_RECORD;
    // The tag is checked before the value is used, so a cut-off record at the end is not taken for
    // a trailer. The mask to 16 bits keeps a real trailer from ever reading as -1, the sign for
    // none.
    if (p.tail >= MARKET_TRAILER && std::memcmp(t, Trailer_tag, 4) == 0)
        p.trailer = get32(t + 4) & 0xFFFF;
    return p;
}

static char *stock_path(char *buf, size_t size, const char *name)
{
    return zol_user_path(buf, size, name);
}

// 1 and the file's bytes; 0 when it does not exist or cannot be read.
static int read_file(const char *name, std::vector<uint8_t> &out)
{
    char path[600];
    out.clear();
    return read_whole_file(stock_path(path, sizeof path, name), out) == 0;
}

static int write_file(const char *name, const std::vector<uint8_t> &bytes)
{
    char path[600];
    stock_path(path, sizeof path, name);
    // The error code is 0 on success. Callers get 0 on failure and the reason goes to the log.
    int err = safe_write_file(path, bytes.data(), bytes.size());
    if (err) {
        zol_log("Market: cannot write %s (%s): it stays as it was\n", name, std::strerror(err));
        return 0;
    }
    return 1;
}

// ---- The first stock and the reward sets ----

static int make_first_stock(void)
{
    std::vector<uint8_t> b;
    for (const market_stock_row &r : Mk_first_stock)
        put_record(b, r.stock, r.kind, r.id, r.count);
    if (Zol_market_freedom > 0)
        put_record(b, Zol_market_freedom, 16, 78, 1);
    // Trailer 0 says that no reward set is in yet, so a following check adds the due ones.
    put_trailer(b, 0);
    if (!write_file(Stock_name, b))
        return 0;
    zol_log("Market: pemmik.dat made from the first stock (Zol_fix_market_reward)\n");
    return 1;
}

static void gear_row(int stock, int kind, int id, int count, void *ctx)
{
    // Callback for zol_gear_market_stock: ctx is the byte vector that put_set passes along.
    put_record(*static_cast<std::vector<uint8_t> *>(ctx), stock, kind, id, count);
}

static void put_set(std::vector<uint8_t> &out, int r)
{
    // Unfilled places of a set are zero, so kind 0 ends it. Set 7 uses all 12 places and has no
    // such end mark, which is why the index is tested first.
    for (int i = 0; i < 12 && Mk_reward_stock[r][i].kind != 0; i++) {
        const market_stock_row &row = Mk_reward_stock[r][i];
        if (!zol_gear_market_removed(r, row.kind, row.id))
            put_record(out, row.stock, row.kind, row.id, row.count);
    }
    // The set's rows that the gear code reports as removed were left out above; here it appends
    // its own rows for the same set.
    zol_gear_market_stock(r, gear_row, &out);
    if (Zol_market_freedom > 0)
        put_record(out, Zol_market_freedom, 16, 78, 1);
}

// The file as the bytes before the trailer position, then `add` written
// over what was there (an update in place keeps any longer old end).
static std::vector<uint8_t> overwrite(const std::vector<uint8_t> &old, size_t pos, const std::vector<uint8_t> &add)
{
    // With an old file of 228 bytes, pos 220 and 78 new bytes, the result grows to 298 and the old
    // trailer is covered by the first new record. The caller must therefore put a trailer at the
    // end of add if one is to remain.
    std::vector<uint8_t> b(old);
    if (b.size() < pos + add.size())
        b.resize(pos + add.size());
    std::memcpy(b.data() + pos, add.data(), add.size());
    return b;
}

void fe_market_check_rewards(void)
{
    if (!Zol_fix_market_reward)
        return;
    int mask = fe_market_due_mask(Fe_olbrisk_mission);
    std::vector<uint8_t> old;
    if (!read_file(Stock_name, old)) {
        // No file is made while no reward is due; a market visit then uses the first stock from
        // the table.
        if (!mask || !make_first_stock() || !read_file(Stock_name, old))
            return;
    }
    market_stock_parse p = fe_market_stock_parse(old.data(), (int)old.size());
    int held = p.trailer;
    if (held < 0) {
        held = 0;
        // Without a trailer the sets can only be judged from the rows. One count of -1, at byte 6
        // of a record, is taken as proof that all sets due by now are in; with none, no set counts
        // as held.
        for (int i = 0; i < p.records; i++)
            if (get32(old.data() + i * MARKET_RECORD + 6) == -1)
                held = mask;
        zol_log("Market: the stock has no trailer: it holds %s (mission %d, rewards 0x%03X)\n",
                held ? "the rewards of the mission" : "no reward", Fe_olbrisk_mission, mask);
    }
    std::vector<uint8_t> add;
    for (int r = 0; r < MARKET_REWARD_SETS; r++) {
        // The shift binds tighter than the &, so both tests look at bit r. Sets that are not due
        // or already held are passed over, which makes a repeated call add nothing twice.
        if (!(mask & 1 << r) || held & 1 << r)
            continue;
        put_set(add, r);
        zol_log("Market: stock of reward %d (mission %d) is added for mission %d (Zol_fix_market_reward)\n", r,
                Mk_reward_step[r], Fe_olbrisk_mission);
        held |= 1 << r;
    }
    // The trailer is written even when no set was added, so a file that had none gets one and need
    // not be judged by its rows again.
    put_trailer(add, held);
    write_file(Stock_name, overwrite(old, (size_t)p.records * MARKET_RECORD, add));
}

int fe_market_reward(int r)
{
    if (r < 0 || r >= MARKET_REWARD_SETS)
        return 0;
    std::vector<uint8_t> old;
    if (Zol_fix_market_reward) {
        // This may already add set r if the mission step has reached it; the trailer test further
        // down then returns 1 instead of adding the set a second time. The file is read anew
        // because the check may have changed it.
        fe_market_check_rewards();
        if (!read_file(Stock_name, old) && !make_first_stock())
            return 0;
    }
    if (!read_file(Stock_name, old)) {
        zol_log("Market: stock of reward %d is lost: no pemmik.dat (0x879A7, D-149)\n", r);
        return 0;
    }
    market_stock_parse p = fe_market_stock_parse(old.data(), (int)old.size());
    if (p.trailer >= 0 && (p.trailer & 1 << r) && Zol_fix_market_reward) {
        zol_log("Market: the stock holds reward %d already\n", r);
        return 1;
    }
    std::vector<uint8_t> add;
    put_set(add, r);
    // A trailer of 0x003 with r = 2 becomes 0x007. With the switch off, a file without a trailer
    // stays without one.
    if (p.trailer >= 0 || Zol_fix_market_reward)
        put_trailer(add, (p.trailer < 0 ? 0 : p.trailer) | 1 << r);
    if (!write_file(Stock_name, overwrite(old, (size_t)p.records * MARKET_RECORD, add)))
        return 0;
    zol_log("Market: stock of reward %d is added\n", r);
    return 1;
}

int zol_hook_market_add_stock(int r)
{
    return fe_market_reward(r);
}

void fe_market_new_character(void)
{
    char path[600];
    // With the file gone the new character starts from the first stock and no old reward sets.
    std::remove(stock_path(path, sizeof path, Stock_name));
    int16_t cha;
    // The offset is counted from class1 because base_block is laid out from that field on. memcpy
    // reads the two bytes without needing them aligned.
    std::memcpy(&cha, Zol_char.base_block + (offsetof(zol_char, cha) - offsetof(zol_char, class1)), sizeof cha);
    Fe_market_charisma = cha;
}

// ---- The slots' copies ----

// A stock file converted to its slot-copy form or back (the same change).
static void fe_market_store_convert(const uint8_t *data, int size, std::vector<uint8_t> &out)
{
    out.clear();
    market_stock_parse p = fe_market_stock_parse(data, size);
    for (int i = 0; i < p.records; i++) {
        const uint8_t *s = data + i * MARKET_RECORD;
        // Count, id, kind and stock come out in that order, each number keeping its own byte
        // order. Doing it twice restores the record, so one function serves both saving and
        // loading.
        out.insert(out.end(), s + 6, s + 10);
        out.push_back(s[5]);
        out.push_back(s[4]);
        out.insert(out.end(), s, s + 4);
    }
    // The trailer is copied unreversed, so the parser finds its tag in either form. Other leftover
    // bytes are dropped.
    if (p.tail == MARKET_TRAILER && p.trailer >= 0)
        out.insert(out.end(), data + p.records * MARKET_RECORD, data + size);
}

int fe_market_store(int slot, int save)
{
    char name[24];
    std::snprintf(name, sizeof name, "THESTORE.%d", slot < 0 ? 0 : slot > 999 ? 999 : slot);
    if (!save) {
        char path[600];
        // On loading, the current stock goes first, so a slot without a copy does not inherit the
        // stock of the game played before.
        std::remove(stock_path(path, sizeof path, Stock_name));
    }
    std::vector<uint8_t> src, out;
    if (!read_file(save ? Stock_name : name, src))
        return 0;
    fe_market_store_convert(src.data(), (int)src.size(), out);
    return write_file(save ? name : Stock_name, out);
}

int fe_market_stage(file_set &set, int slot)
{
    char name[24], path[600];
    std::snprintf(name, sizeof name, "THESTORE.%d", slot < 0 ? 0 : slot > 999 ? 999 : slot);
    std::vector<uint8_t> src, out;
    int err = read_whole_file(stock_path(path, sizeof path, Stock_name), src);
    if (err == ENOENT) {
        // No stock in this game: no older save's copy stays with the slot.
        fileset_drop(set, name);
        return 1;
    }
    if (err) {
        // The first error of the set is kept; a later one does not replace it.
        if (!set.err) {
            set.err = err;
            set.failed = std::string("cannot read ") + Stock_name + ": " + std::strerror(err);
        }
        return 0;
    }
    fe_market_store_convert(src.data(), (int)src.size(), out);
    return fileset_write(set, name, out.data(), out.size());
}

// ---- Reading and writing the stock ----

// A stock row into the buy list of its kind; a row that finds its list
// full is kept for the write-back.
static void read_row(int stock, int kind, int id, int count)
{
    // A negative list means the kind is not sold here, and the row is not kept either.
    int l = fe_market_list_of(kind);
    if (l < 0)
        return;
    if (stock < 0)
        stock = -1;
    // The low 16 bits are taken as a signed number, so 0xFFFFFFFF and 0xFFFF both give -1.
    // Stackable goods are listed with a count of 1.
    count = fe_market_stackable(kind, id) ? 1 : (int16_t)(count & 0xFFFF);
    if (fe_market_list_add(&Mk_lists[0][l], kind, id, count, stock, 0) < 0) {
        if (Mk_stock_kept_count < MARKET_KEEP) {
            std::vector<uint8_t> b;
            put_record(b, stock, kind, id, count);
            std::memcpy(Mk_stock_kept[Mk_stock_kept_count++], b.data(), MARKET_RECORD);
        } else
            zol_log("Market: the stock row %d.%d does not fit and is dropped\n", kind, id);
    }
}

void fe_market_stock_read(void)
{
    for (market_list &l : Mk_lists[0])
        l = market_list{};
    // Lists and kept records are both emptied first, otherwise a second visit would write the old
    // kept rows out again.
    Mk_stock_kept_count = 0;
    std::vector<uint8_t> b;
    if (!read_file(Stock_name, b)) {
        for (const market_stock_row &r : Mk_first_stock)
            read_row(r.stock, r.kind, r.id, r.count);
        if (Zol_market_freedom > 0)
            fe_market_list_add(&Mk_lists[0][MARKET_MISC], 16, 78, 1, Zol_market_freedom, 0);
        // 0 rather than -1, so the write-back gives the new file a trailer with no set in it.
        Mk_stock_rewards = 0;
        return;
    }
    market_stock_parse p = fe_market_stock_parse(b.data(), (int)b.size());
    for (int i = 0; i < p.records; i++) {
        const uint8_t *s = b.data() + i * MARKET_RECORD;
        // Records outside kinds 5 to 17 are skipped without being kept, so the next write leaves
        // them out.
        if (s[4] < 5 || s[4] > 17)
            continue;
        read_row(get32(s), s[4], s[5], get32(s + 6));
    }
    Mk_stock_rewards = p.tail == MARKET_TRAILER ? p.trailer : -1;
}

// Builds the file from memory alone. Whatever was put into it since fe_market_stock_read is
// replaced, including the trailer.
int fe_market_stock_write(void)
{
    static const int order[3] = {MARKET_ARMOUR, MARKET_WEAPONS, MARKET_MISC};
    std::vector<uint8_t> b;
    for (int l : order) {
        const market_list &list = Mk_lists[0][l];
        for (int i = 0; i < list.count; i++)
            put_record(b, list.rows[i].stock, list.rows[i].kind, list.rows[i].id, list.rows[i].count);
    }
    for (int i = 0; i < Mk_stock_kept_count; i++)
        b.insert(b.end(), Mk_stock_kept[i], Mk_stock_kept[i] + MARKET_RECORD);
    // A file read without a trailer (-1) is written back without one.
    if (Mk_stock_rewards >= 0)
        put_trailer(b, Mk_stock_rewards);
    return write_file(Stock_name, b);
}
