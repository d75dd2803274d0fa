// The archmage's missions: warp checks, the step machine and its rewards,
// the save block.
#include "engine/saves/missions.h"

#include <cstring>
#include <strings.h>

#include "engine/base/datafiles.h"
#include "engine/character/character.h"
#include "engine/character/equip.h"
#include "engine/character/itemfacts.h"
#include "engine/character/levelup.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/inventory.h"
#include "engine/data/tblrpg.h"
#include "engine/frontend/marketstock.h"
#include "engine/script/scriptexec.h"
#include "engine/script/scriptfile.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"

// Entry n - 1 belongs to mission n, for n 1 to 9: zol_mission_check(3) looks for living creatures
// whose script is 70.
const int Mission_script[9] = {23, 32, 70, 190, 201, 212, 222, 252, 254};
// Misc item ids that must all be held before steps 29 and 30 give item 121; step_move tests them
// but never takes them.
const int Mission_pieces[7] = {18, 19, 20, 22, 23, 24, 26};

// A backstop against endless looping. Every move in step_move leads to a higher step and 33 has no
// move, so a run from step 0 ends after at most 33 moves.
constexpr int MISSION_MAX_MOVES = 40;

// Searches the objects now in Objects, so the answer holds for the loaded level only. A robot with
// shields below F1_0 counts as dead even while its object still exists.
static int creature_alive(int script)
{
    for (int i = 0; i <= Highest_object_index && i < MAX_OBJECTS; i++) {
        const object &o = Objects[i];
        if (o.type == OBJ_ROBOT && (int)(o.zol_flags & ZF_SCRIPT) == script && o.shields >= F1_0)
            return 1;
    }
    return 0;
}

// Counts the dressing objects whose type name matches, ignoring case. The id is held against both
// the number of types and the table's size before it indexes Dressing_info.
int zol_mission_count_dressing(const char *name)
{
    int n = 0;
    for (int i = 0; i <= Highest_object_index && i < MAX_OBJECTS; i++) {
        const object &o = Objects[i];
        if (o.type == OBJ_DRESSING && o.id < N_dressing_types && o.id < MAX_DRESSING_TYPES &&
            strcasecmp(Dressing_info[o.id].name, name) == 0)
            n++;
    }
    return n;
}

// Sets flag n once its goal is met: for 1 to 9 no creature with the mission's script is left
// alive, for 18 and 19 no dressing of the given name is left. 10 to 17 have no condition and are
// set by the call itself; other numbers are ignored.
void zol_mission_check(int n)
{
    if (n >= 1 && n <= 9) {
        if (creature_alive(Mission_script[n - 1]))
            return;
    } else if (n == 18 || n == 19) {
        if (zol_mission_count_dressing(n == 18 ? "Cloning Machine" : "Spectator Stone"))
            return;
    } else if (n < 10 || n > 17) {
        return;
    }
    // A flag already set ends here, so the log line appears once per mission.
    if (zol_mission_flag(n))
        return;
    zol_script_logf("mission check %d: done", n);
    zol_mission_set_flag(n, 1);
}

// Gives misc item id with its row's count (at least 1) and logs it.
static void zol_mission_give_misc(int id)
{
    item_facts f;
    int count = zol_item_get(ITEM_MISC, id, &f) ? f.uses : 1;
    if (count < 1)
        count = 1;
    const char *name = id >= 0 && id < N_misc_types && id < MAX_MISC_TYPES && Misc_info[id].name[0] ? Misc_info[id].name
                                                                                                    : "?";
    zol_log("Olbrisk gives MISC %d (%s)\n", id, name);
    zol_script_logf("Olbrisk gives MISC %d (%s)", id, name);
    zol_inventory_add(ITEM_MISC, id, count);
}

// ---- The step machine ----

// One move's reward: gold, misc items taken and given, experience, the
// market stock index (-1 none).
struct mission_pay {
    int gold;
    // 0 marks an unused place. An id listed twice is taken twice, one unit each time.
    int take[2];
    int give[2];
    int xp;
    int market;
};
// The market must be -1 here, because 0 is a real stock index: step 0 adds stock 0.
static const mission_pay NOTHING = {0, {0, 0}, {0, 0}, 0, -1};

static int M(int n)
{
    return zol_mission_flag(n);
}
static int has(int id)
{
    return zol_char_has(ITEM_MISC, id);
}
static int all_pieces(void)
{
    for (int id : Mission_pieces)
        if (!has(id))
            return 0;
    return 1;
}

static mission_pay gold_xp(int gold, int xp)
{
    return mission_pay{gold, {0, 0}, {0, 0}, xp, -1};
}
static mission_pay give(int gold, int item, int xp, int market)
{
    return mission_pay{gold, {0, 0}, {item, 0}, xp, market};
}

// The move from step s: 1 with its reward and next step, 0 when the
// step's condition fails.
static int step_move(int s, mission_pay *p, int *next)
{
    *p = NOTHING;
    switch (s) {
    case 0:
        if (!M(1))
            return 0;
        *p = give(200, 38, 200, 0), *next = 1;
        return 1;
    case 1:
        if (!M(2))
            return 0;
        // Holding item 18 already joins two moves into one: 200 gold and item 107 at once, then
        // step 3. Otherwise 100 gold is paid now, and step 2 gives the item when 18 turns up.
        if (has(18))
            *p = give(200, 107, 200, 1), *next = 3;
        else
            *p = gold_xp(100, 200), *next = 2;
        return 1;
    case 2:
        if (!has(18))
            return 0;
        *p = give(0, 107, 0, 1), *next = 4;
        return 1;
    case 3:
    case 4:
    case 5:
        if (has(127)) {
            // Both routes total 400 gold and 400 experience: at once when M(3) is set, or 200 gold
            // now and 200 gold with 400 experience from step 6.
            if (M(3))
                *p = give(400, 108, 400, 2), *next = 7;
            else
                *p = gold_xp(200, 0), *next = 6;
            return 1;
        }
        // Step 5 records that the M(10) reward was paid, so it must not match here again. Item 127
        // is tested first; a player who has it skips this reward.
        if (s != 5 && M(10)) {
            *p = gold_xp(200, 200), *next = 5;
            return 1;
        }
        return 0;
    case 6:
        if (!M(3))
            return 0;
        *p = give(200, 108, 400, 2), *next = 8;
        return 1;
    case 7:
    case 8:
    case 9:
        if (has(16)) {
            *p = mission_pay{1500, {16, 0}, {109, 0}, 1000, 3}, *next = 10;
            return 1;
        }
        // Moves on with p still NOTHING, so zol_mission_advance leaves *out alone for this move.
        if (s != 9 && M(11)) {
            *next = 9;
            return 1;
        }
        return 0;
    case 10:
        if (!has(19))
            return 0;
        *p = give(0, 110, 0, 4), *next = 11;
        return 1;
    case 11:
        if (!has(15))
            return 0;
        *p = mission_pay{1500, {15, 0}, {111, 0}, 600, -1}, *next = 12;
        return 1;
    case 12:
    case 13:
        // M(4) comes before M(12): with both set at step 12, the move goes straight to 14 and the
        // 250 experience of step 13 is not paid.
        if (M(4)) {
            *p = give(0, 112, 1000, 5), *next = 14;
            return 1;
        }
        if (s == 12 && M(12)) {
            *p = gold_xp(0, 250), *next = 13;
            return 1;
        }
        return 0;
    case 14:
    case 15:
        if (M(5)) {
            *p = give(0, 113, 1000, 6), *next = 16;
            return 1;
        }
        if (s == 14 && M(13)) {
            *p = gold_xp(0, 500), *next = 15;
            return 1;
        }
        return 0;
    case 16:
        if (!has(23))
            return 0;
        *p = mission_pay{1200, {0, 0}, {114, 115}, 0, -1}, *next = 17;
        return 1;
    case 17:
        if (!M(6))
            return 0;
        *p = gold_xp(0, 1200), *next = 18;
        return 1;
    case 18:
    case 19:
        if (M(7)) {
            *p = give(2000, 116, 1200, 7), *next = has(24) ? 20 : 21;
            return 1;
        }
        if (s == 18 && M(14)) {
            *p = gold_xp(0, 1200), *next = 19;
            return 1;
        }
        return 0;
    case 20:
    case 21:
    case 22:
    case 23:
        // Tested in the order M(15), M(8), M(9): M(9) pays step 23's reward,
        // M(8) alone moves on without one.
        if (M(9)) {
            *p = give(1200, 117, 1400, -1), *next = 24;
            return 1;
        }
        if (s == 23)
            return 0;
        // With M(8) and M(15) both set at step 20, this move wins and the 1400 experience for
        // M(15) is passed over.
        if (M(8)) {
            *next = 23;
            return 1;
        }
        if (s != 22 && M(15)) {
            *p = gold_xp(0, 1400), *next = 22;
            return 1;
        }
        return 0;
    case 24:
        if (!has(17))
            return 0;
        *p = mission_pay{2000, {17, 17}, {118, 0}, 1400, -1}, *next = 25;
        return 1;
    case 25:
    // Steps 25 to 28 have no condition, so a single zol_mission_advance from step 24 with item 17
    // held runs on to 29 at least, paying 4000 gold and 4400 experience on the way.
    case 26: *p = give(0, 119, 1400, -1), *next = 27; return 1;
    case 27: *next = 28; return 1;
    case 28: *p = give(2000, 120, 1600, 8), *next = 29; return 1;
    case 29:
        if (!M(19))
            return 0;
        if (all_pieces())
            *p = give(0, 121, 1400, -1), *next = 31;
        else
            *p = gold_xp(0, 1600), *next = 30;
        return 1;
    case 30:
        if (!all_pieces())
            return 0;
        *p = give(0, 121, 1400, -1), *next = 32;
        return 1;
    case 31:
    case 32:
        // Step 33 has no case of its own, so it falls to the default and the chain ends there.
        if (!M(17))
            return 0;
        *next = 33;
        return 1;
    default: return 0;
    }
}

// Looks only at the first take and give places, so a reward must fill place 0 before place 1.
static int pays_something(const mission_pay &p)
{
    return p.gold || p.take[0] || p.give[0] || p.xp || p.market >= 0;
}

static void pay(const mission_pay &p)
{
    Zol_gold += p.gold;
    // The character's copy of the gold is kept equal to Zol_gold.
    Zol_char.gold = Zol_gold;
    for (int id : p.take)
        if (id)
            zol_char_take(ITEM_MISC, id, 1);
    for (int id : p.give)
        if (id)
            zol_mission_give_misc(id);
    if (p.xp)
        zol_char_award_xp(p.xp);
    if (p.market >= 0)
        zol_hook_market_add_stock(p.market);
}

// Makes moves from step until a condition fails and returns the step reached, which the caller
// must keep; otherwise the same rewards would be paid again. *out becomes 0 when some move paid
// something and is otherwise untouched, so the caller sets it beforehand; out may be null.
int zol_mission_advance(int step, int *out)
{
    for (int moves = 0; moves < MISSION_MAX_MOVES; moves++) {
        mission_pay p;
        int next = step;
        if (!step_move(step, &p, &next))
            break;
        // Paid before the next step_move, which reads the inventory that this changes.
        pay(p);
        if (out && pays_something(p))
            *out = 0;
        step = next;
        zol_log("Olbrisk: mission %d, rewards gold %d xp %d\n", step, p.gold, p.xp);
        // Logs the step just reached, not the one left, and only the first item given: the move
        // from 16 shows 114, not 115.
        zol_script_logf("Olbrisk: mission %d, rewards gold %d (now %d) item %d xp %d market %d", step, p.gold, Zol_gold,
                        p.give[0] ? p.give[0] : -1, p.xp, p.market);
    }
    return step;
}

// ---- A new character and the save block ----

void zol_mission_new_character(void)
{
    zol_mission_clear_flags();
    if (Zol_fix_script_new_char)
        zol_script_clear_gflags();
    // Runs after the clearing, which would otherwise wipe any flag it sets.
    zol_script_apply_flag_option();
}

// Stores the low byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
static void put_i32le(uint8_t *p, int32_t v)
{
    for (int k = 0; k < 4; k++)
        p[k] = (uint8_t)((uint32_t)v >> (8 * k));
}

// Fills only the mission flags and the script's global flags within the record. No size is passed,
// so the caller must provide a record that reaches past both blocks.
void zol_mission_write_save(uint8_t *record)
{
    if (!record)
        return;
    for (int s = 0; s < N_MISSION_FLAGS; s++)
        put_i32le(record + MISSION_SAVE_FLAGS_AT + 4 * s, Mission_dw[s]);
    std::memcpy(record + MISSION_SAVE_GFLAGS_AT, Gflags, GLOBAL_FLAG_BYTES);
}

int zol_mission_read_save(const uint8_t *record, int size)
{
    // The size is checked before anything is copied, so a refused record leaves the current flags
    // as they were.
    if (!record || size < MISSION_SAVE_MIN)
        return 0;
    for (int s = 0; s < N_MISSION_FLAGS; s++) {
        const uint8_t *p = record + MISSION_SAVE_FLAGS_AT + 4 * s;
        // Each byte is widened to unsigned before the shift, since a top byte of 0x80 or more
        // shifted by 24 would not fit a signed int.
        Mission_dw[s] = (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
    }
    std::memcpy(Gflags, record + MISSION_SAVE_GFLAGS_AT, GLOBAL_FLAG_BYTES);
    return 1;
}
