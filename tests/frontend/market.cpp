// The market: prices by charisma, the ordered lists and their merges, the
// buys and sales, and the stock file with its reward sets, trailer, slot
// copies and safe write-back, checked against the stock writer's reader.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/settings.h"
#include "engine/base/datafiles.h"
#include "engine/character/character.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/inventory.h"
#include "engine/frontend/market.h"
#include "engine/frontend/marketstock.h"
#include "engine/game/fixswitch.h"
#include "engine/base/safewrite.h"
#include "engine/world/plotflags.h"
#include "tests/support/guards/file_limit.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/guards/log_capture.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/stock_writer.h"
#include "tests/support/writers/table_writer.h"

namespace {

// Counts the captured lines that begin with the prefix, so a test may leave out the tail of a
// message. Test_log fills only while test_log_sink is installed, which SetUp does.
int test_log_count(const std::string &prefix)
{
    int n = 0;
    for (const std::string &l : Test_log)
        n += l.compare(0, prefix.size(), prefix) == 0;
    return n;
}

// Puts the market's globals back to a known start with the repairs switched on. It runs in SetUp
// and TearDown and again inside tests, so a test that wants a repair off, or gold in the purse,
// must set that after this call.
void market_reset(void)
{
    Zol_fix_market_buy_stock = Zol_fix_market_charges = Zol_fix_market_sell_count = 1;
    Zol_fix_market_spell_line = Zol_fix_market_reward = 1;
    Zol_market_freedom = 2;
    Mk_charisma = 10;
    Fe_olbrisk_mission = 0;
    Zol_new_gear = 0; // no shop rows of the new gear
    Safe_write_fail_at = -1;
    // Flag 107 doubles the prices, so one left set by an earlier test would change the amounts
    // expected here.
    zol_script_clear_gflags();
    fe_market_lists_clear();
    Mk_stock_kept_count = 0;
    zol_inventory_clear();
    Zol_gold = 0;
    // Zeroing alone is not enough: index 0 is a real inventory row, so the hot keys, the worn
    // items and the hand must then be set to -1 to refer to nothing.
    std::memset(&Zol_char, 0, sizeof Zol_char);
    for (zol_item_ref &r : Zol_char.hot_key)
        r.index = -1;
    for (zol_item_ref &r : Zol_char.worn)
        r.index = -1;
    Zol_char.hand.index = -1;
}

class Market : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-market"); }
    void SetUp() override
    {
        objlayer_begin();
        // Weapon 5 has charges; misc 3 stacks; misc 50 is a plot item; the
        // mage trader's three wands are worth 1000.
        objlayer_tables(character_item_lines({{'W', 5, "uses=7"},
                                              {'M', 50, "plot_item=1"},
                                              {'W', 55, "value=1000"},
                                              {'W', 58, "value=1000"},
                                              {'W', 61, "value=1000"}}));
        market_reset();
        saved_user = Zol_user_dir;
        // With the user directory emptied, the stock file lands in the working directory, where
        // the tests read PEMMIK.DAT by its bare name. The old path is kept for TearDown.
        Zol_user_dir[0] = 0;
        Zol_log_sink = test_log_sink;
        Test_log.clear();
    }
    void TearDown() override
    {
        Zol_log_sink = nullptr;
        // strncpy pads a shorter path with zeros and leaves the last byte of the buffer alone, so
        // the restored path stays terminated.
        std::strncpy(Zol_user_dir, saved_user.c_str(), sizeof Zol_user_dir - 1);
        market_reset();
        // Must follow market_reset, which sets this to 0.
        Zol_new_gear = 1;
        objlayer_end();
    }
    std::string saved_user;
};

TEST_F(Market, PricesFollowCharismaUsesFlagAndCap)
{
    // Weapon 0 has value 100 here: at charisma 10 it is bought at 150 % and sold at 65 %.
    // Fractions are dropped, so misc 3 of value 103 costs 154, not 154.5, and a price that would
    // come to nothing is held at 1.
    struct {
        int cha, kind, id, count, sale, flag107, want;
    } cases[] = {
        {25, 5, 0, -1, 0, 0, 101}, // held to 19
        {-3, 5, 0, -1, 0, 0, 400}, // held to 0
        {10, 5, 0, -1, 0, 0, 150},   {10, 5, 0, -1, 1, 0, 65},
        {10, 5, 0, 1, 0, 0, 1},      // 1 of 65535 uses: nothing left of the value
        {10, 5, 5, 7, 1, 0, 68},     // value 105, full charges
        {10, 5, 5, 3, 1, 0, 28},     // 105 x 42 / 100 = 44, at 65 %
        {10, 5, 0, -1, 0, 1, 300},   // flag 107 doubles
        {10, 15, 2, 1, 0, 0, 1},     // armour never reads uses
        {10, 16, 7, 1, 0, 0, 160},   // misc without uses: one use
        {10, 16, 3, 1, 0, 0, 154},   // stackable: full value
        {10, 16, 200, -1, 0, 0, 15}, // unknown: value 10
        {10, 99, 1, -1, 1, 0, 6},
    };
    for (const auto &c : cases) {
        Mk_charisma = c.cha;
        zol_script_set_gflag(107, c.flag107);
        EXPECT_EQ(fe_market_price(c.kind, c.id, c.count, c.sale), c.want)
            << c.cha << " " << c.kind << "." << c.id << " count " << c.count << " sale " << c.sale;
    }
    // The two unknown items, misc 200 and kind 99, must both be reported; the log is matched by
    // prefix and may hold more.
    EXPECT_GE(test_log_count("Player is purchasing something wierd in the market!!"), 2);
    Zol_char.cha = 3;
    zol_script_set_gflag(107, 0);
    // Mk_charisma still holds 10 from the last case, which would give 65. The 33 shows that this
    // call takes the charisma from Zol_char, and it leaves Mk_charisma at 3.
    EXPECT_EQ(fe_market_test_sell_price(5, 0, -1), 33);
    EXPECT_EQ(Mk_charisma, 3);
}

// A mage of one class sells the mage trader's wands for no more than their
// caps; anyone else, or without the class gear, gets the full price.
TEST_F(Market, TheClassGearCapsTheMageWandsResale)
{
    // Neither market_reset nor TearDown restores Zol_class_gear, so the test saves it and puts it
    // back at its end.
    const int keep_gear = Zol_class_gear;
    Class_gear_arg = -1;
    // The wands would fetch 1000 x 2 = 2000. The caps 750, 1000 and 1500 apply only with class1 at
    // 1, class2 at -1 and the gear on; a second class, another class or no gear gives 2000. Weapon
    // 5 has no cap: 105 x 2 = 210.
    struct {
        int class1, class2, gear, id, want;
    } cases[] = {
        {1, -1, 1, 55, 750}, {1, -1, 1, 61, 1000}, {1, -1, 1, 58, 1500}, {1, -1, 1, 5, 210},
        {1, 3, 1, 55, 2000}, {2, -1, 1, 55, 2000}, {1, -1, 0, 55, 2000},
    };
    Mk_charisma = 19; // sold at 100 %, doubled by flag 107
    // The doubling is needed to see the caps: at a plain 1000 the caps of 1000 and 1500 would
    // change nothing.
    zol_script_set_gflag(107, 1);
    for (const auto &c : cases) {
        Zol_char.class1 = (int8_t)c.class1;
        Zol_char.class2 = (int8_t)c.class2;
        Zol_class_gear = c.gear;
        EXPECT_EQ(fe_market_price(5, c.id, -1, 1), c.want)
            << "classes " << c.class1 << "/" << c.class2 << " gear " << c.gear << " weapon " << c.id;
    }
    // Buying is never capped.
    Zol_class_gear = 1;
    Zol_char.class1 = 1;
    Zol_char.class2 = -1;
    EXPECT_GT(fe_market_price(5, 55, -1, 0), 750);
    zol_script_set_gflag(107, 0);
    Zol_class_gear = keep_gear;
}

TEST_F(Market, ListsOrderMergeAndRemoveBoughtOutRows)
{
    // The first index of Mk_lists is the side: 0 holds what the player can buy, 1 what the player
    // can sell.
    market_list &l = Mk_lists[0][MARKET_WEAPONS];
    // After the kind and id come the count, the stock and the in-use mark. Rows merge when
    // everything but the stock agrees: 9 with count 1 gets 2 + 3 = 5, and adding -1 to the stock
    // of weapon 4 makes it unlimited. Six accepted calls thus leave four rows.
    EXPECT_EQ(fe_market_list_add(&l, 5, 9, 1, 2, 0), 1);
    EXPECT_EQ(fe_market_list_add(&l, 5, 9, 1, 3, 0), 1);
    EXPECT_EQ(fe_market_list_add(&l, 5, 4, 1, 2, 0), 1);
    EXPECT_EQ(fe_market_list_add(&l, 5, 4, 1, -1, 0), 1);
    EXPECT_EQ(fe_market_list_add(&l, 5, 9, 5, 1, 0), 1);
    EXPECT_EQ(fe_market_list_add(&l, 5, 9, 1, 1, 1), 1);
    // An id outside the weapon table returns 0 and adds no row, unlike a full list, which returns
    // -1.
    EXPECT_EQ(fe_market_list_add(&l, 5, -1, 1, 1, 0), 0);
    EXPECT_EQ(fe_market_list_add(&l, 5, 76, 1, 1, 0), 0);
    ASSERT_EQ(l.count, 4);
    // kind, id, count descending, in-use last
    int want[4][4] = {{4, 1, -1, 0}, {9, 5, 1, 0}, {9, 1, 5, 0}, {9, 1, 1, 1}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(l.rows[i].id, want[i][0]) << i;
        EXPECT_EQ(l.rows[i].count, want[i][1]) << i;
        EXPECT_EQ(l.rows[i].stock, want[i][2]) << i;
        EXPECT_EQ(l.rows[i].in_use, want[i][3]) << i;
    }
    EXPECT_STREQ(l.rows[0].name_en, "Shrapnel");
    EXPECT_EQ(l.rows[0].buy_price, 1);
    // A row put before the first row shown moves the view on.
    l.first = 2;
    fe_market_list_add(&l, 5, 1, 1, 1, 0);
    // Weapon 1 sorts to the front and pushes the others down by one, so first goes from 2 to 3 and
    // the same row stays at the top of the view.
    EXPECT_EQ(l.first, 3);
    // An unlimited row stays; a row bought out goes and the view follows.
    fe_market_take_stock(&l, 1, 100);
    EXPECT_EQ(l.count, 5);
    fe_market_take_stock(&l, 0, 1);
    EXPECT_EQ(l.count, 4);
    EXPECT_EQ(l.first, 2);
    EXPECT_EQ(l.rows[2].stock, 5);
    // Removing the last of four rows leaves three, so a view starting at 3 would be past the end;
    // it goes back to 0.
    l.first = 3;
    fe_market_take_stock(&l, 3, 1);
    EXPECT_EQ(l.first, 0);
    // A full list takes no new row but still merges.
    market_list &m = Mk_lists[0][MARKET_MISC];
    for (int id = 0; id < 128; id++)
        fe_market_list_add(&m, 16, id, 1, 1, 0);
    // The two loops offer 128 + 40 = 168 different items, enough to fill the list to MARKET_ROWS.
    // Weapons, armour and misc have their own lists, but kinds 16 and 17 share this one.
    for (int id = 0; id < 40; id++)
        fe_market_list_add(&m, 17, id, 1, 1, 0);
    EXPECT_EQ(m.count, MARKET_ROWS);
    EXPECT_EQ(fe_market_list_add(&m, 17, 45, 1, 1, 0), -1);
    EXPECT_EQ(fe_market_list_add(&m, 16, 4, 1, 2, 0), 1);
}

TEST_F(Market, SellingAndBuyingMoveItemsStockAndGold)
{
    for (int orig = 0; orig < 2; orig++) {
        market_reset();
        // The second pass turns this repair off; it has to come after market_reset, which turns it
        // on.
        Zol_fix_market_sell_count = !orig;
        ASSERT_GE(zol_inventory_add(16, 3, 5), 0);
        ASSERT_GE(zol_inventory_append(16, 50, 1), 0); // a plot item is not for sale
        ASSERT_GE(zol_inventory_append(5, 0, 1), 0);
        // Inventory row 2 is the weapon: the stack of five is row 0 and the plot item row 1.
        Zol_char.hand.index = 2;
        fe_market_sell_lists();
        ASSERT_EQ(Mk_lists[1][MARKET_MISC].count, 1);
        ASSERT_EQ(Mk_lists[1][MARKET_WEAPONS].count, 1);
        EXPECT_EQ(Mk_lists[1][MARKET_WEAPONS].rows[0].in_use, 1);
        // A copy, because the deal changes the list while the sale price is still needed below. A
        // stack is offered as count 1 with its five units as the stock.
        const market_row r = Mk_lists[1][MARKET_MISC].rows[0];
        EXPECT_EQ(r.count, 1);
        EXPECT_EQ(r.stock, 5);
        EXPECT_EQ(fe_market_deal(1, MARKET_MISC, 0, 3), 3);
        EXPECT_EQ(Zol_inventory[0].count, 2);
        EXPECT_EQ(Zol_gold, 3 * r.sale_price);
        EXPECT_EQ(Zol_char.gold, Zol_gold);
        EXPECT_EQ(Mk_lists[1][MARKET_MISC].rows[0].stock, 2);
        ASSERT_EQ(Mk_lists[0][MARKET_MISC].count, 1);
        // With the repair the trader gains the 3 units sold; without it he gains the whole stack
        // of 5, though only 3 left the inventory.
        EXPECT_EQ(Mk_lists[0][MARKET_MISC].rows[0].stock, orig ? 5 : 3) << orig;
        // Selling the held weapon empties the hand.
        EXPECT_EQ(fe_market_deal(1, MARKET_WEAPONS, 0, 1), 1);
        EXPECT_EQ(Zol_n_inventory, 2);
        EXPECT_LT(Zol_char.hand.index, 0);
        EXPECT_EQ(Mk_lists[1][MARKET_WEAPONS].count, 0);
    }
    // Buying a new item with charges: the line's uses, stock taken by the units bought.
    market_reset();
    Zol_gold = 1000;
    fe_market_list_add(&Mk_lists[0][MARKET_WEAPONS], 5, 5, -1, 2, 0);
    // Read before the deal, since buying both units removes the row. The count of -1 turns into
    // the 7 uses of the weapon's table line, and the two new items show up on the sell side as one
    // row with stock 2.
    int price = Mk_lists[0][MARKET_WEAPONS].rows[0].buy_price;
    EXPECT_EQ(fe_market_deal(0, MARKET_WEAPONS, 0, 2), 2);
    EXPECT_EQ(Zol_gold, 1000 - 2 * price);
    EXPECT_EQ(Mk_lists[0][MARKET_WEAPONS].count, 0);
    ASSERT_EQ(Zol_n_inventory, 2);
    EXPECT_EQ(Zol_inventory[0].count, 7);
    ASSERT_EQ(Mk_lists[1][MARKET_WEAPONS].count, 1);
    EXPECT_EQ(Mk_lists[1][MARKET_WEAPONS].rows[0].count, 7);
    EXPECT_EQ(Mk_lists[1][MARKET_WEAPONS].rows[0].stock, 2);
    // Without the repair the count stays -1.
    market_reset();
    Zol_fix_market_charges = 0;
    fe_market_list_add(&Mk_lists[0][MARKET_WEAPONS], 5, 5, -1, 1, 0);
    fe_market_deal(0, MARKET_WEAPONS, 0, 1);
    ASSERT_EQ(Zol_n_inventory, 1);
    EXPECT_EQ(Zol_inventory[0].count, -1);
}

// ---- The stock file ----

std::vector<stock_rec> first_stock(bool freedom = true)
{
    std::vector<stock_rec> v;
    for (const market_stock_row &r : Mk_first_stock)
        v.push_back({r.stock, r.kind, r.id, r.count});
    if (freedom)
        v.push_back({2, 16, 78, 1});
    return v;
}

// A set ends at a row of kind 0 or after 12 rows. The potion record is added after every set, so a
// file with several sets repeats it.
std::vector<stock_rec> reward_set(int r)
{
    std::vector<stock_rec> v;
    for (int i = 0; i < 12 && Mk_reward_stock[r][i].kind; i++)
        v.push_back({Mk_reward_stock[r][i].stock, Mk_reward_stock[r][i].kind, Mk_reward_stock[r][i].id,
                     Mk_reward_stock[r][i].count});
    v.push_back({2, 16, 78, 1});
    return v;
}

std::vector<stock_rec> cat(std::vector<stock_rec> a, const std::vector<stock_rec> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(Market, RewardSetsFollowTheTrailerOrTheHeuristic)
{
    ScratchCwd cwd("market");
    EXPECT_EQ(fe_market_due_mask(0), 0);
    EXPECT_EQ(fe_market_due_mask(7), 0x007);
    EXPECT_EQ(fe_market_due_mask(28), 0x0FF);
    EXPECT_EQ(fe_market_due_mask(40), 0x1FF);
    std::vector<stock_rec> first = first_stock(false);
    std::vector<stock_rec> with_new = first;
    // A count of -1 marks a new item. In a file without a trailer it is taken as a sign that the
    // due sets are already in, so none is added and only the trailer is written.
    with_new[3].count = -1;
    // Step 7 makes sets 0 to 2 due (0x007). A trailer of 0x003 already has sets 0 and 1, so only
    // set 2 is added. A trailer of -1 here writes a file without one.
    struct {
        const char *what;
        std::vector<stock_rec> recs;
        int trailer;
        std::vector<stock_rec> want;
    } cases[] = {
        {"trailer 0x003", first, 3, cat(first, reward_set(2))},
        {"no trailer, no new item", first, -1, cat(cat(cat(first, reward_set(0)), reward_set(1)), reward_set(2))},
        {"no trailer, a new item", with_new, -1, with_new},
    };
    for (const auto &c : cases) {
        stock_file_write("PEMMIK.DAT", stock_bytes(c.recs, c.trailer));
        Fe_olbrisk_mission = 7;
        fe_market_check_rewards();
        stock_file f = stock_read(stock_file_bytes("PEMMIK.DAT"));
        EXPECT_EQ(f.trailer, 7) << c.what;
        EXPECT_EQ(f.stray, 0) << c.what;
        ASSERT_EQ(f.recs.size(), c.want.size()) << c.what;
        for (size_t i = 0; i < f.recs.size(); i++)
            EXPECT_EQ(stock_text(f.recs[i]), stock_text(c.want[i])) << c.what << " " << i;
    }
    // A reward: 9 is none; one held already adds nothing; a new one adds its set.
    std::vector<uint8_t> before = stock_file_bytes("PEMMIK.DAT");
    EXPECT_EQ(fe_market_reward(9), 0);
    EXPECT_EQ(fe_market_reward(2), 1);
    EXPECT_EQ(stock_file_bytes("PEMMIK.DAT"), before);
    EXPECT_EQ(fe_market_reward(5), 1);
    stock_file f = stock_read(stock_file_bytes("PEMMIK.DAT"));
    EXPECT_EQ(f.trailer, 0x27);
    EXPECT_EQ(f.recs.size(), with_new.size() + reward_set(5).size());
    // No file: a reward makes the first stock (its sets due by the step) first.
    std::filesystem::remove("PEMMIK.DAT");
    Fe_olbrisk_mission = 1;
    EXPECT_EQ(fe_market_reward(1), 1);
    f = stock_read(stock_file_bytes("PEMMIK.DAT"));
    EXPECT_EQ(f.trailer, 0x003);
    EXPECT_EQ(f.recs, cat(cat(first_stock(), reward_set(0)), reward_set(1)));
}

TEST_F(Market, WithoutTheRepairRewardsKeepNoTrailerOrAreLost)
{
    ScratchCwd cwd("market");
    Zol_fix_market_reward = 0;
    Fe_olbrisk_mission = 7;
    EXPECT_EQ(fe_market_reward(0), 0);
    EXPECT_FALSE(std::filesystem::exists("PEMMIK.DAT"));
    EXPECT_EQ(test_log_count("Market: stock of reward 0 is lost: no pemmik.dat (0x879A7, D-149)"), 1);
    std::vector<stock_rec> first = first_stock(false);
    stock_file_write("PEMMIK.DAT", stock_bytes(first, -1));
    EXPECT_EQ(fe_market_reward(0), 1);
    stock_file f = stock_read(stock_file_bytes("PEMMIK.DAT"));
    EXPECT_EQ(f.trailer, -1);
    EXPECT_EQ(f.recs, cat(first, reward_set(0)));
    // A file read without a trailer sets Mk_stock_rewards to -1, and the write then leaves the
    // trailer out again. With no file at all, the fresh stock is written with trailer 0.
    fe_market_stock_read();
    EXPECT_EQ(Mk_stock_rewards, -1);
    ASSERT_EQ(fe_market_stock_write(), 1);
    EXPECT_EQ(stock_read(stock_file_bytes("PEMMIK.DAT")).trailer, -1);
    std::filesystem::remove("PEMMIK.DAT");
    fe_market_stock_read();
    ASSERT_EQ(fe_market_stock_write(), 1);
    EXPECT_EQ(stock_read(stock_file_bytes("PEMMIK.DAT")).trailer, 0);
}

TEST_F(Market, VisitWritesTheListsBackInOrder)
{
    ScratchCwd cwd("market");
    for (int orig = 0; orig < 2; orig++) {
        std::filesystem::remove("PEMMIK.DAT");
        // The switch table's defaults: two Potions of Freedom, none with -origfe.
        set_args(orig ? std::vector<std::string>{"-origfe"} : std::vector<std::string>{});
        // This sets the switches again from the arguments, replacing the values market_reset gave
        // them.
        zol_fix_switches_apply();
        EXPECT_EQ(Zol_market_freedom, orig ? 0 : 2);
        fe_market_stock_read();
        ASSERT_EQ(fe_market_stock_write(), 1);
        std::vector<uint8_t> b = stock_file_bytes("PEMMIK.DAT");
        // A record takes 10 bytes and the trailer 8: 22 x 10 + 8 = 228, and 218 without the
        // potion's record.
        EXPECT_EQ(b.size(), orig ? 218u : 228u);
        stock_file f = stock_read(b);
        EXPECT_EQ(f.trailer, 0);
        std::vector<std::string> got;
        for (const stock_rec &r : f.recs)
            got.push_back(stock_text(r));
        // The text reads stock x kind.id/count. The lists are written armour first, then weapons,
        // then misc, with the rows in list order; the potion is entry 17, which -origfe lacks.
        std::vector<std::string> want = {
            "1x15.0/1",  "2x15.1/1",  "4x15.2/1",   "2x15.3/1",   "-1x5.7/1",   "-1x5.11/1", "-1x5.18/1", "6x5.19/1",
            "-1x5.21/1", "-1x5.22/1", "3x5.27/1",   "3x5.28/1",   "9x5.30/1",   "-1x5.31/1", "-1x16.6/1", "-1x16.7/1",
            "-1x16.8/1", "2x16.78/1", "-1x16.79/1", "-1x16.89/1", "12x16.90/1", "-1x16.91/1"};
        if (orig)
            want.erase(want.begin() + 17);
        EXPECT_EQ(got, want) << orig;
    }
    // Puts the switches back to their defaults, so that -origfe does not reach later tests.
    set_args({});
    zol_fix_switches_apply();
}

TEST_F(Market, FullListsKeepTheirExtraRecords)
{
    ScratchCwd cwd("market");
    std::vector<stock_rec> recs;
    for (int id = 0; id < 128; id++)
        recs.push_back({1, 16, id, 1});
    for (int id = 0; id < 56; id++)
        recs.push_back({2, 17, id, 1});
    stock_file_write("PEMMIK.DAT", stock_bytes(recs, 5));
    fe_market_stock_read();
    EXPECT_EQ(Mk_lists[0][MARKET_MISC].count, MARKET_ROWS);
    // The 128 + 56 = 184 records go to one list; those beyond MARKET_ROWS are kept aside and
    // written back after it. As the input is already in list order, the file comes back identical.
    EXPECT_EQ(Mk_stock_kept_count, 184 - MARKET_ROWS);
    EXPECT_EQ(Mk_stock_rewards, 5);
    ASSERT_EQ(fe_market_stock_write(), 1);
    stock_file f = stock_read(stock_file_bytes("PEMMIK.DAT"));
    EXPECT_EQ(f.trailer, 5);
    EXPECT_EQ(f.recs, recs);
}

TEST_F(Market, SlotCopiesReverseTheFieldsAndLoadBackIdentical)
{
    ScratchCwd cwd("market");
    std::vector<stock_rec> recs = cat(first_stock(), reward_set(2));
    std::vector<uint8_t> orig = stock_bytes(recs, 0x1FF);
    orig.push_back(0x55); // a tail of 9 bytes: written below, its trailer is not copied
    // Leaves off the extra byte, so this first file ends in a proper 8-byte trailer. The second
    // argument of fe_market_store is 1 to save the stock to a slot and 0 to load it.
    stock_file_write("PEMMIK.DAT", std::vector<uint8_t>(orig.begin(), orig.end() - 1));
    EXPECT_EQ(fe_market_store(3, 1), 1);
    stock_file copy = stock_read(stock_file_bytes("THESTORE.3"), true);
    EXPECT_EQ(copy.recs, recs);
    EXPECT_EQ(copy.trailer, 0x1FF);
    EXPECT_EQ(stock_file_bytes("THESTORE.3"), stock_bytes(recs, 0x1FF, true));
    // A different stock goes in first, so that the comparison after the load proves the slot's
    // copy replaced it.
    stock_file_write("PEMMIK.DAT", stock_bytes(first_stock(), -1));
    EXPECT_EQ(fe_market_store(3, 0), 1);
    EXPECT_EQ(stock_file_bytes("PEMMIK.DAT"), std::vector<uint8_t>(orig.begin(), orig.end() - 1));
    // A missing copy: the load leaves no stock file.
    EXPECT_EQ(fe_market_store(4, 0), 0);
    EXPECT_FALSE(std::filesystem::exists("PEMMIK.DAT"));
    // The slot number is held to 0..999.
    stock_file_write("PEMMIK.DAT", orig);
    EXPECT_EQ(fe_market_store(5000, 1), 1);
    stock_file odd = stock_read(stock_file_bytes("THESTORE.999"), true);
    EXPECT_EQ(odd.recs, recs);
    EXPECT_EQ(odd.trailer, -1); // the 9-byte tail is dropped
    EXPECT_EQ(odd.stray, 0);
}

TEST_F(Market, FailedWritesKeepTheOldStock)
{
    ScratchCwd cwd("market");
    std::vector<uint8_t> old = stock_bytes(first_stock(), 3);
    stock_file_write("PEMMIK.DAT", old);
    fe_market_stock_read();
    // Changes the stock in memory, so a write that went through would no longer match the old
    // bytes.
    fe_market_take_stock(&Mk_lists[0][MARKET_ARMOUR], 0, 1);
    Safe_write_fail_at = 20;
    EXPECT_EQ(fe_market_stock_write(), 0);
    Safe_write_fail_at = -1;
    EXPECT_EQ(stock_file_bytes("PEMMIK.DAT"), old);
    {
        // The limit holds to the end of this block. The stock file is 228 bytes, so it cannot be
        // written whole under 100; the old file can be put back only after the block.
        FileSizeLimit limit(100);
        // At this step more sets are due than the trailer of 3 holds, so the check has something
        // to write and meets the limit.
        Fe_olbrisk_mission = 29;
        fe_market_check_rewards();
        EXPECT_EQ(fe_market_store(2, 0), 0);
    }
    EXPECT_EQ(stock_file_bytes("PEMMIK.DAT"), std::vector<uint8_t>{}) << "the load removes the file first";
    stock_file_write("PEMMIK.DAT", old);
    {
        FileSizeLimit limit(100);
        fe_market_check_rewards();
        EXPECT_EQ(fe_market_reward(8), 0);
    }
    EXPECT_EQ(stock_file_bytes("PEMMIK.DAT"), old);
    EXPECT_GE(test_log_count("Market: cannot write PEMMIK.DAT"), 1);
}

} // namespace
