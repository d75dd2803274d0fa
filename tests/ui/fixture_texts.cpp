// The fixture's engine texts as a player sees them in the display layer: no
// text that the panels, the pages or the messages draw is a placeholder
// "Engine text N" of a text the fixture lacks (both resolutions, every mode,
// a character with items, the infravision and immersive messages).
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "engine/2d/font.h"
#include "engine/ui/actions.h"
#include "tests/support/setups/display_setup.h"

namespace ds = display_setup;

namespace {

std::set<std::string> Seen;

void seen(const char *s)
{
    Seen.insert(s);
}

// A cleric-mage with items in the inventory, its first item worn.
void character(void)
{
    Zol_char.valid = 1;
    Zol_char.class1 = 0;
    Zol_char.class2 = 1;
    Zol_char.race = 1;
    Zol_char.alignment = 2;
    std::snprintf(Zol_char.name, sizeof Zol_char.name, "Brom");
    Zol_char.hp = 20;
    Zol_char.max_hp = 30;
    for (int i = 0; i < 3; i++) {
        inventory_entry &e = Zol_inventory[Zol_n_inventory];
        e = inventory_entry{};
        e.kind = 16;
        e.id = (uint8_t)(10 + i);
        e.count = 1 + i;
        e.icon = (int16_t)(20 + i);
        std::snprintf(e.name, sizeof e.name, "Thing %d", i);
        Zol_n_inventory++;
    }
    Zol_char.worn[1].list = 0;
    Zol_char.worn[1].index = 0;
}

void press(int action)
{
    int k = zol_action_key(action, 0);
    ASSERT_NE(k, 255) << "action " << action;
    ds::key(k);
}

TEST(FixtureTexts, NoPlaceholderInThePanelsPagesAndMessages)
{
    for (int hires : {1, 0}) {
        SCOPED_TRACE(hires ? "640 x 480" : "320 x 200");
        ASSERT_EQ(ds::start(hires), 1);
        character();
        Seen.clear();
        Gr_text_seen = seen;
        for (int mode : {0, 3, 4, 5, 6, 7, 8}) {
            zol_display_select_mode(mode);
            ds::frame();
            // The pointer over each worn slot shows its caption.
            for (int s = 0; s < 12 && (mode == 3 || mode == 6); s++) {
                display_place p = zol_pages_worn(s);
                ds::mouse_at(p.x + 2, p.y + 2);
            }
        }
        zol_display_select_mode(0);
        press(ZOL_ACT_INFRAVISION);
        press(ZOL_ACT_IMMERSIVE);
        press(ZOL_ACT_IMMERSIVE);
        ds::frame();
        Gr_text_seen = nullptr;
        ds::stop();
        EXPECT_GT(Seen.size(), 20u) << "the layer drew few texts";
        for (const std::string &t : Seen)
            EXPECT_EQ(t.find("Engine text"), std::string::npos) << t;
    }
}

} // namespace
