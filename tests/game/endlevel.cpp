// The exit sequence's data and tunnel, and the exit terrain: a synthetic
// exit data file with its IFF pictures, its scrambled form and the first
// level's file, a flat height map's equal lights, a 2 x 2 map, the exit
// cell on row 0, a 64 x 16 map drawn inside its grid, a map above 64
// refused, angles of any size, a damaged exit data file refused by name,
// and tunnels that end in a wall or run in a cycle.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/world/gamemine.h"
#include "engine/game/endlevel.h"
#include "engine/game/game.h"
#include "engine/game/gameseq.h"
#include "engine/game/mission.h"
#include "engine/game/player.h"
#include "engine/game/terrain.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/guards/data_dirs.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/guards/death.h"
#include "tests/support/setups/g3_setup.h"
#include "tests/support/writers/iff_writer.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/writers/text_writer.h"

namespace {

constexpr fix U = F1_0;

std::vector<uint8_t> iff_picture(int w, int h, std::vector<uint8_t> pixels, bool with_palette)
{
    IffImage img;
    img.w = w;
    img.h = h;
    img.pixels = std::move(pixels);
    if (with_palette)
        for (int i = 0; i < 256; i++)
            img.cmap.insert(img.cmap.end(), {(uint8_t)i, (uint8_t)(255 - i), (uint8_t)(i / 2)});
    return iff_write(img);
}

std::vector<int> Seen_states;

class Exit : public testing::Test {
protected:
    DataDirs dirs; // the files are the scratch folder's
    std::unique_ptr<ScratchCwd> cwd;
    g3_test_view view;
    void SetUp() override
    {
        cwd = std::make_unique<ScratchCwd>("exit");
        std::vector<uint8_t> mine = lw_build(lw_cube_row(5));
        ASSERT_EQ(load_mine_data_zol(mine.data(), (int32_t)mine.size(), 20), 0);
        Segments[4].children[4] = -2;
        init_objects();
        ConsoleObject = Viewer = &Objects[0];
        ConsoleObject->prev_pos = {0, 0, 5 * U};
        ConsoleObject->pos = {0, 0, 10 * U};
        Last_level = 2;
        Last_secret_level = 0;
        std::snprintf(Level_names[0], sizeof Level_names[0], "LEVEL01.LVL");
        std::snprintf(Level_names[1], sizeof Level_names[1], "LEVEL02.LVL");
    }
    void TearDown() override { cwd.reset(); }
    static void height_map(const char *name, int w, int h, uint8_t fill)
    {
        write_file(name, iff_picture(w, h, std::vector<uint8_t>((size_t)(w * h), fill), false));
    }
    static std::vector<std::string> end_lines()
    {
        return {"; exit data",  "ground.bbm", "  heights.bbm  ", "",    "3,2",
                "90 ; degrees", "moon.bbm",   "45,10",           "200", "0,0"};
    }
    static void pictures()
    {
        write_file("ground.bbm", iff_picture(8, 8, std::vector<uint8_t>(64, 7), true));
        write_file("moon.bbm", iff_picture(4, 4, std::vector<uint8_t>(16, 9), true));
        height_map("heights.bbm", 8, 8, 20);
    }
};

TEST_F(Exit, TheExitDataFileAndItsForms)
{
    pictures();
    write_file("LEVEL01.END", text_file_bytes(end_lines()));
    load_endlevel_data(1);
    ASSERT_EQ(endlevel_data_loaded, 1);
    EXPECT_EQ(exit_segnum, 4);
    EXPECT_EQ(exit_point_bmx, 3);
    EXPECT_EQ(exit_point_bmy, 2);
    EXPECT_EQ(satellite_size, 200 * U);
    EXPECT_EQ(grid_w, 8);
    // The second level has no file: the first level's is used.
    endlevel_data_loaded = 0;
    load_endlevel_data(2);
    EXPECT_EQ(endlevel_data_loaded, 1);
    // The scrambled form, read when the plain one is missing.
    std::remove("LEVEL01.END");
    std::vector<std::string> lines = end_lines();
    lines[4] = "5,1";
    write_file("LEVEL01.TXB", text_scrambled_bytes(lines, 5, 0x21));
    load_endlevel_data(1);
    EXPECT_EQ(endlevel_data_loaded, 1);
    EXPECT_EQ(exit_point_bmx, 5);
    // Fewer than eight lines, or no file at all: no exit data.
    write_file("LEVEL01.END", std::string("ground.bbm\nheights.bbm\n"));
    load_endlevel_data(1);
    EXPECT_EQ(endlevel_data_loaded, 0);
    std::remove("LEVEL01.END");
    std::remove("LEVEL01.TXB");
    load_endlevel_data(1);
    EXPECT_EQ(endlevel_data_loaded, 0);
}

// Headings and directions are degrees of any size: whole turns drop out,
// so each line reads as its remainder of 360 (and the products of 65536
// never overflow).
TEST_F(Exit, AnglesOfAnySizeAreTheirRemainderOfATurn)
{
    pictures();
    struct {
        int line;
        const char *big, *small;
    } cases[] = {{5, "90000", "0"},
                 {5, "-1000000000000", "-280"},
                 {7, "45000,30", "0,30"},
                 {7, "20,-99999999999", "20,-279"},
                 {9, "36370,3610", "10,10"}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.big);
        fix_vector big_station, small_station, big_satellite, small_satellite;
        for (int pass = 0; pass < 2; pass++) {
            std::vector<std::string> lines = end_lines();
            lines[(size_t)c.line] = pass ? c.small : c.big;
            write_file("LEVEL01.END", text_file_bytes(lines));
            load_endlevel_data(1);
            ASSERT_EQ(endlevel_data_loaded, 1);
            (pass ? small_station : big_station) = station_pos;
            (pass ? small_satellite : big_satellite) = satellite_pos;
        }
        EXPECT_EQ(big_station.x, small_station.x);
        EXPECT_EQ(big_station.z, small_station.z);
        EXPECT_EQ(big_satellite.x, small_satellite.x);
        EXPECT_EQ(big_satellite.y, small_satellite.y);
    }
    free_endlevel_data();
}

// An exit point off the height map or a satellite size whose height is no
// fix number: the program ends with the file's name and the fault.
TEST_F(Exit, DamagedExitDataEndsTheProgramByName)
{
    pictures();
    struct {
        int line;
        const char *value, *message;
    } cases[] = {
        {4, "99999,-99999", "the exit point 99999,-99999 lies outside the 8 x 8 height map"},
        {4, "8,0", "the exit point 8,0 lies outside the 8 x 8 height map"},
        {4, "-1", "the exit point -1,0 lies outside the 8 x 8 height map"},
        {8, "40000", "the satellite size 40000 is not between 0 and 14563"},
        {8, "-1", "the satellite size -1 is not between 0 and 14563"},
        {8, "14564", "the satellite size 14564 is not between 0 and 14563"},
        {8, "99999999999999999999", "the satellite size 9223372036854775807 is not between 0 and 14563"},
    };
    for (auto &c : cases) {
        std::vector<std::string> lines = end_lines();
        lines[(size_t)c.line] = c.value;
        write_file("LEVEL01.END", text_file_bytes(lines));
        EXPECT_EXIT(
            {
                join_stdout_to_stderr();
                load_endlevel_data(1);
                std::exit(0);
            },
            testing::ExitedWithCode(1), std::string("The exit data file LEVEL01.END is damaged: ") + c.message)
            << c.value;
    }
    // The edges of the map and of the size are still exit data.
    std::vector<std::string> lines = end_lines();
    lines[4] = "7,7";
    lines[8] = "14563";
    write_file("LEVEL01.END", text_file_bytes(lines));
    load_endlevel_data(1);
    EXPECT_EQ(endlevel_data_loaded, 1);
    EXPECT_EQ(satellite_size, 14563 * U);
    free_endlevel_data();
    EXPECT_EQ(endlevel_data_loaded, 0);
    EXPECT_EQ(height_array, nullptr);
}

TEST_F(Exit, FlatAndSmallHeightMaps)
{
    height_map("flat.bbm", 8, 8, 33);
    load_terrain("flat.bbm");
    int interior = terrain_light(1, 1);
    EXPECT_GT(interior, 0);
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 8; j++) {
            bool border = i == 0 || j == 0 || i == 7 || j == 7;
            EXPECT_EQ(terrain_light(i, j), border ? 0 : interior) << i << "," << j;
            EXPECT_EQ(terrain_height(i, j), 0) << "the lowest point is at 0";
        }
    height_map("tiny.bbm", 2, 2, 5);
    load_terrain("tiny.bbm");
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(light_array[i], 0);
}

TEST_F(Exit, TheMeshStaysInsideItsGrid)
{
    // A map of 64 columns and 16 rows, uneven.
    std::vector<uint8_t> px(64 * 16);
    for (size_t i = 0; i < px.size(); i++)
        px[i] = (uint8_t)(i * 7 % 50);
    write_file("wide.bbm", iff_picture(64, 16, px, false));
    load_terrain("wide.bbm");
    EXPECT_EQ(grid_w, 64);
    EXPECT_EQ(grid_h, 16);
    surface_orient = fix_matrix{{U, 0, 0}, {0, U, 0}, {0, 0, U}};
    terrain_bm = nullptr;
    struct {
        fix_vector viewer;
    } places[] = {{{0, 0, 0}}, {{-5000 * U, 0, -5000 * U}}, {{5000 * U, 0, 5000 * U}}, {{200 * U, 0, 300 * U}}};
    for (auto &p : places) {
        view.start(320, 200);
        ConsoleObject->pos = p.viewer;
        fix_vector origin{0, -100 * U, 0};
        render_terrain(&origin, 0, 0);
        g3_end_frame();
        EXPECT_EQ(Terrain_cells_drawn, 63 * 15);
        EXPECT_NE(mine_tiles_drawn, -1) << "an exit cell on row 0 never draws the tunnel";
    }
}

TEST_F(Exit, AMapAbove64IsRefused)
{
    height_map("big.bbm", 65, 4, 1);
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            load_terrain("big.bbm");
            std::exit(0);
        },
        testing::ExitedWithCode(1), "File big.bbm - IFF error");
}

TEST_F(Exit, TunnelsEndOutsideInAWallOrInACycle)
{
    int transition = -1;
    EXPECT_EQ(endlevel_measure_tunnel(&transition), 4);
    EXPECT_EQ(transition, 1) << "a third of the tunnel";
    Segments[4].children[4] = -1;
    EXPECT_EQ(endlevel_measure_tunnel(&transition), -1);
    // Segment 4 leads back into segment 0: the walk runs in a cycle.
    Segments[4].children[4] = 0;
    Segments[0].children[5] = 4;
    EXPECT_EQ(endlevel_measure_tunnel(&transition), -1);
}

TEST_F(Exit, TheSequenceFliesOutAndFinishesTheLevel)
{
    pictures();
    write_file("LEVEL01.END", text_file_bytes(end_lines()));
    load_endlevel_data(1);
    ASSERT_EQ(endlevel_data_loaded, 1);
    // The mission's last level: finishing it ends the game, out of the
    // sequence.
    Current_level_num = Last_level = 1;
    Players[0].shields = Players[0].energy = 100 * U;
    ConsoleObject->type = OBJ_PLAYER;
    FrameTime = U / 30;
    int left = game_catch_leave([] {
        start_endlevel_sequence();
        for (int i = 0; i < 4000 && Endlevel_sequence; i++) {
            do_endlevel_frame();
            static int last = -1;
            if (Endlevel_sequence != last)
                Seen_states.push_back(last = Endlevel_sequence);
        }
    });
    EXPECT_EQ(left, 1) << "the game ended after the last level";
    EXPECT_EQ(Endlevel_sequence, 0);
    std::vector<int> want = {EL_FLYTHROUGH, EL_LOOKBACK, EL_OUTSIDE, EL_STOPPED};
    Seen_states.resize(std::min(Seen_states.size(), want.size()));
    EXPECT_EQ(Seen_states, want);
    Last_level = 2;
}

TEST_F(Exit, ChasingAnglesArrivesAxisByAxis)
{
    FrameTime = U;
    fix_angles cur{0, 0, 0}, want{100, 0, 4000};
    int mask = chase_angles(&cur, &want);
    EXPECT_EQ(mask & 1, 1);
    EXPECT_EQ(mask & 2, 2);
    EXPECT_EQ(mask & 4, 4);
    cur = {0, 0, 0};
    want = {0, 0, 12000};
    EXPECT_EQ(chase_angles(&cur, &want) & 4, 0);
    EXPECT_EQ(cur.h, U / 16);
}

} // namespace
