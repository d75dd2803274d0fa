// The game fonts and the game palette, from the fixture data set.
#include <gtest/gtest.h>

#include <string>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/ui/gamefont.h"
#include "engine/base/datafiles.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/guards/death.h"

static const std::string Fixture_data = TARVEN_FIXTURE_DIR "/data";

static void use_data(const std::string &dir)
{
    Zol_num_dirs = 0;
    set_args({"-datadir", dir, "-hidden"});
    zol_read_datadir_args();
}

TEST(Gamefont, LoadsTheSetOfTheResolutionOnceUntilClosed)
{
    use_data(Fixture_data);
    Gamefont_hires = 1;
    gamefont_init();
    ASSERT_EQ(Gamefont_installed, 1);
    for (font *f : Gamefonts)
        ASSERT_NE(f, nullptr);
    // FNTECHL_ is a colour font, FNTEMHS_ a plain mono one in the fixture.
    EXPECT_TRUE(Gamefonts[0]->ft_flags & FT_COLOR);
    EXPECT_FALSE(Gamefonts[4]->ft_flags & FT_COLOR);
    font *first = Gamefonts[0];

    Gamefont_hires = 0; // a second call keeps what is loaded
    gamefont_init();
    EXPECT_EQ(Gamefonts[0], first);

    gamefont_close();
    EXPECT_EQ(Gamefont_installed, 0);
    for (font *f : Gamefonts)
        EXPECT_EQ(f, nullptr);
    gamefont_init(); // the low-resolution set
    for (font *f : Gamefonts)
        ASSERT_NE(f, nullptr);
    gamefont_close();
}

TEST(GamefontDeath, MissingFontEndsWithTheLoadersError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            // A data folder that passes the data check but has no fonts.
            std::string dir = TARVEN_BIN_DIR "/tmp_gamefont_empty";
            write_file(dir + "/ZOL.MSN", std::string("mission\n"));
            use_data(dir);
            Gamefont_hires = 1;
            gamefont_init();
        },
        testing::ExitedWithCode(1), "Can't open font file FNTECHL_.fnt");
}

TEST(GamePalette, InstallsThePaletteFileOrKeepsTheCurrentOne)
{
    std::string dir = TARVEN_BIN_DIR "/tmp_gamefont_empty";
    write_file(dir + "/ZOL.MSN", std::string("mission\n"));
    use_data(dir);
    gr_palette[3] = 17;
    EXPECT_EQ(zol_load_palette(), 0);
    EXPECT_EQ(gr_palette[3], 17);

    use_data(Fixture_data);
    EXPECT_EQ(zol_load_palette(), 1);
    EXPECT_NE(gr_palette[3], 17);
}
