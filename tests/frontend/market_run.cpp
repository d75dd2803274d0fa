// The market in game runs on the fixture (-testmarket): the sale price the
// test option logs by charisma and with the doubled prices, the stock file
// a visit without a deal leaves, and the fixture's script that buys and
// sells through the quantity window.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/setups/game_run.h"
#include "tests/support/setups/run_log.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/picture.h"
#include "tests/support/writers/stock_writer.h"
#include "tests/support/writers/table_writer.h"

namespace {

const std::string Fixture_data = TARVEN_FIXTURE_DIR "/data";

struct MarketRun {
    GameResult r;
    std::string log;
    std::filesystem::path user;
};

MarketRun run_market(const GameDir &t, const std::string &script, std::vector<std::string> extra)
{
    MarketRun m;
    m.user = t.dir / "user";
    std::filesystem::create_directories(m.user);
    std::vector<std::string> args = {"-datadir",  Fixture_data,  "-userdir",  m.user.string(),
                                     "-notitles", "-testmarket", "-fescript", script};
    args.insert(args.end(), extra.begin(), extra.end());
    m.r = run_game_in(t.dir, args, {{"TARVEN_NO_GL", "1"}});
    m.log = read_text(find_log((m.user / "logs").string()));
    return m;
}

std::string quit_script(const GameDir &t)
{
    std::string path = (t.dir / "q.txt").string();
    write_file(path, std::string("wait 150\nquit\n"));
    return path;
}

const stock_rec *find_rec(const stock_file &f, int kind, int id)
{
    for (const stock_rec &r : f.recs)
        if (r.kind == kind && r.id == id)
            return &r;
    return nullptr;
}

} // namespace

// Weapon 7 of the fixture is worth 107: the sale percentages of charisma
// 19 (and 25, clamped), 10 and 0 (and -3), doubled by flag 107.
TEST(MarketRun, TheTestItemIsPricedByCharisma)
{
    const struct {
        const char *cha;
        bool twice;
        int paid;
    } cases[] = {{"19", false, 107}, {"25", false, 107}, {"10", false, 69},
                 {"0", false, 21},   {"-3", false, 21},  {"10", true, 138}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.cha) + (c.twice ? " doubled" : ""));
        GameDir t("tarven-market-price");
        std::vector<std::string> extra = {"-testmarketcha", c.cha, "-testmarketitem", "5.7.-1"};
        if (c.twice)
            extra.push_back("-testmarketdouble");
        MarketRun m = run_market(t, quit_script(t), extra);
        ASSERT_EQ(m.r.status, 0) << m.r.out << m.r.err;
        char want[96];
        std::snprintf(want, sizeof want, "Market: test: the market pays %d for item 5.7 count -1\n", c.paid);
        EXPECT_NE(m.log.find(want), std::string::npos) << m.log;
    }
}

// A visit without a deal writes the first stock back with the Potion of
// Freedom (2) and the trailer of no reward sets; -origfe has no such row.
TEST(MarketRun, AVisitWithoutADealLeavesTheFirstStock)
{
    for (bool orig : {false, true}) {
        SCOPED_TRACE(orig ? "-origfe" : "repaired");
        GameDir t("tarven-market-visit");
        std::vector<std::string> extra;
        if (orig)
            extra.push_back("-origfe");
        MarketRun m = run_market(t, quit_script(t), extra);
        ASSERT_EQ(m.r.status, 0) << m.r.out << m.r.err;
        std::vector<uint8_t> bytes = stock_file_bytes((m.user / "PEMMIK.DAT").string());
        EXPECT_EQ(bytes.size(), orig ? 218u : 228u);
        stock_file f = stock_read(bytes);
        EXPECT_EQ(f.trailer, 0);
        EXPECT_EQ(f.recs.size(), orig ? 21u : 22u);
        const stock_rec *w30 = find_rec(f, 5, 30);
        ASSERT_NE(w30, nullptr);
        EXPECT_EQ(w30->stock, 9);
        EXPECT_NE(m.log.find("Market: charisma "), std::string::npos) << m.log;
    }
}

// The fixture's script buys two of weapon 30 (stock 9) through the
// quantity window and sells one back: gold moves by units x price, the
// stock file keeps 8; a right click shows a row's description; the
// pictures of the quantity window and the description match.
TEST(MarketRun, TheFixtureScriptBuysAndSells)
{
    GameDir t("tarven-market-deals");
    MarketRun m = run_market(t, Fixture_data + "/fe-market.txt", {"-testmarketgold", "1000"});
    ASSERT_EQ(m.r.status, 0) << m.r.out << m.r.err;
    int n = 0, price = 0, before = 0, after = 0;
    size_t b = m.r.out.find("Market: bought ");
    ASSERT_NE(b, std::string::npos) << m.r.out;
    ASSERT_EQ(std::sscanf(m.r.out.c_str() + b,
                          "Market: bought %d x Long Sword (class 5, number 30) at %d: gold %d -> %d", &n, &price,
                          &before, &after),
              4);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(before, 1000);
    EXPECT_EQ(after, before - n * price);
    size_t s = m.r.out.find("Market: sold ", b);
    ASSERT_NE(s, std::string::npos) << m.r.out;
    int n2 = 0, price2 = 0, before2 = 0, after2 = 0;
    ASSERT_EQ(std::sscanf(m.r.out.c_str() + s, "Market: sold %d x Long Sword (class 5, number 30) at %d: gold %d -> %d",
                          &n2, &price2, &before2, &after2),
              4);
    EXPECT_EQ(n2, 1);
    EXPECT_EQ(before2, after);
    EXPECT_EQ(after2, before2 + n2 * price2);
    EXPECT_NE(m.log.find("Market: quantity window for 5.30, buy, at most 9"), std::string::npos) << m.log;
    EXPECT_NE(m.log.find("Front end: town, "), std::string::npos) << m.log;
    stock_file f = stock_read(stock_file_bytes((m.user / "PEMMIK.DAT").string()));
    const stock_rec *w30 = find_rec(f, 5, 30);
    ASSERT_NE(w30, nullptr);
    EXPECT_EQ(w30->stock, 8);
    // A right click on the first buy row: its description over the market.
    EXPECT_NE(m.log.find("Market: description of 5.7, buy price "), std::string::npos) << m.log;
    for (const char *shot : {"fe-market-qty.ppm", "fe-market-desc.ppm"}) {
        SCOPED_TRACE(shot);
        EXPECT_NE(m.r.out.find(std::string("Wrote ") + shot + " (front end frame "), std::string::npos) << m.r.out;
        picture_check(read_file((t.dir / "cwd" / shot).string()), shot, "frontend");
    }
}
