// The market screen's view and row layout: the circular nine-row view and
// its scroll, the rows under the pointer, names shortened to their room.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/frontend/market.h"
#include "engine/frontend/marketscreen.h"

namespace {

// Ten pixels a character.
int ten(const char *s)
{
    return 10 * (int)std::strlen(s);
}

struct ShownList {
    ShownList(int rows)
    {
        Mk_sell = 0;
        Mk_mode = 0;
        Mk_trans = -1;
        market_list *l = fe_market_shown();
        std::memset(l, 0, sizeof *l);
        l->count = rows;
        for (int i = 0; i < rows; i++)
            l->rows[i].id = i;
    }
    ~ShownList() { std::memset(fe_market_shown(), 0, sizeof(market_list)); }
};

} // namespace

TEST(MarketScreen, OnlyAListOfTenOrMoreRowsScrollsAndTheViewIsCircular)
{
    const struct {
        int rows, steps, first;
    } cases[] = {{9, -1, 0}, {9, 1, 0}, {10, -1, 1}, {10, 1, 9}, {10, -10, 0}, {12, 3, 9}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, steps " + std::to_string(c.steps));
        ShownList l(c.rows);
        fe_market_scroll(c.steps);
        EXPECT_EQ(fe_market_shown()->first, c.first);
    }
    // Ten rows after one step down show rows 1..9 and then 0.
    ShownList l(10);
    fe_market_scroll(-1);
    for (int r = 0; r < 9; r++)
        EXPECT_EQ(fe_market_row_at(100, 37 + 37 * r + 5), (r + 1) % 10) << r;
}

TEST(MarketScreen, RowsUnderThePointer)
{
    ShownList l(3);
    const struct {
        int x, y, row;
    } cases[] = {
        {35, 37, 0},    {364, 68, 0},  // the first row's corners
        {100, 70, -1},                 // the gap between rows 0 and 1
        {100, 74, 1},   {100, 111, 2}, // rows 1 and 2
        {100, 148, -1},                // a fourth row the list does not have
        {34, 40, -1},   {365, 40, -1}, {100, 36, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fe_market_row_at(c.x, c.y), c.row) << c.x << "," << c.y;
}

TEST(MarketScreen, NamesAreShortenedToTheirRoomInTheNewLayoutOnly)
{
    const struct {
        int row_layout;
        const char *name, *name_en;
        int room;
        const char *shown;
    } cases[] = {
        {1, "Long Sword", "Long Sword", 100, "Long Sword"},
        {1, "Long Sword", "Long Sword", 90, "Long Swo."},
        {1, "Long Sword", "Long Sword", 60, "Long."}, // the blank before the cut is dropped
        {1, "Long Sword", "Long Sword", 10, "L."},
        {1, "Short Bow of Lightning +3", "Short Bow of Lightning +3", 500, "Bow of Lightning +3"},
        // A translated name keeps its own words.
        {1, "Arco corto", "Short Bow of Lightning +3", 500, "Arco corto"},
        {0, "Short Bow of Lightning +3", "Short Bow of Lightning +3", 10, "Short Bow of Lightning +3"},
    };
    int saved = Zol_market_row;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name + std::string(" in ") + std::to_string(c.room));
        Zol_market_row = c.row_layout;
        char out[64];
        fe_market_fit_name(c.name, c.name_en, c.room, ten, out, sizeof out);
        EXPECT_STREQ(out, c.shown);
    }
    Zol_market_row = saved;
    EXPECT_EQ(fe_market_name_check(nullptr, nullptr), 0);
}
