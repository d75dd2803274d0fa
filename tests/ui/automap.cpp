// Tests of the maps: the edge list of a row of cubes (coplanar neighbour
// faces, the depth limit, a door's colour while closed) and the game's map
// taking the controls in interface mode 4 with its Mapstate line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/2d/palette.h"
#include "engine/base/key.h"
#include "engine/game/game.h"
#include "engine/game/player.h"
#include "engine/gameplay/wall.h"
#include "engine/ui/actions.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/setups/display_setup.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/writers/level_writer.h"

namespace ds = display_setup;

namespace {

// The row of cubes loaded, every segment seen, the player in segment 0.
void load_row(lw_level L)
{
    ASSERT_EQ(lw_load(L), 0);
    std::memset(Automap_visited, 0, sizeof Automap_visited);
    for (int g = 0; g <= Highest_segment_index; g++)
        Automap_visited[g] = 1;
    object *pl = &Objects[0];
    pl->type = OBJ_PLAYER;
    pl->segnum = 0;
    pl->size = 4 * F1_0;
    compute_segment_center(&pl->pos, &Segments[0]);
    pl->orientation = fix_matrix{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    ConsoleObject = pl;
    Players[Player_num].flags = 0;
    uint8_t fade[34 * 256];
    gr_palette_make(gr_palette, fade);
}

const automap_edge *edge(int a, int b)
{
    int lo = a < b ? a : b, hi = a < b ? b : a;
    for (int i = 0; i <= Highest_edge_index; i++)
        if ((Edges[i].flags & EF_USED) && Edges[i].verts[0] == lo && Edges[i].verts[1] == hi)
            return &Edges[i];
    return nullptr;
}

void build(void)
{
    automap_set_max_edges();
    automap_build_edge_list();
}

// The player and the count of segments back as they were at the end: the
// map pages of later tests find no row they did not load.
class Automap : public testing::Test {
protected:
    object *kept_player = nullptr;
    int kept_highest = 0, kept_segments = 0;
    void SetUp() override
    {
        key_flush(); // keys an earlier test left would drive the engine's map
        kept_player = ConsoleObject;
        kept_highest = Highest_segment_index;
        kept_segments = Num_segments;
    }
    void TearDown() override
    {
        ConsoleObject = kept_player;
        Highest_segment_index = kept_highest;
        Num_segments = kept_segments;
    }
};

} // namespace

TEST_F(Automap, CoplanarNeighbourFacesGiveNoDefiningEdge)
{
    lw_level L = lw_cube_row(2);
    load_row(L);
    ConsoleObject->segnum = -1; // no player segment colour in the way
    build();
    // The ring where the cubes meet (side 4 of segment 0): every one of
    // its edges lies between two flat walls of the two segments.
    for (int c = 0; c < 4; c++) {
        const automap_edge *e = edge(lw_side_vertex(L, 0, 4, c), lw_side_vertex(L, 0, 4, (c + 1) % 4));
        ASSERT_NE(e, nullptr) << c;
        EXPECT_GE(e->num_faces, 2);
        EXPECT_FALSE(e->flags & EF_DEFINING) << c;
    }
    // The far end of segment 0 (side 5) is a corner of one segment.
    const automap_edge *end = edge(lw_side_vertex(L, 0, 5, 0), lw_side_vertex(L, 0, 5, 1));
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->flags & EF_DEFINING);
    // The hash start of a new pair is (lo x 5 + hi) mod Max_edges.
    int lo = end->verts[0], hi = end->verts[1];
    EXPECT_GE(end - Edges, (lo * 5 + hi) % Max_edges);
}

TEST_F(Automap, SegmentLimitOneShowsOnlyThePlayersSegment)
{
    lw_level L = lw_cube_row(3);
    load_row(L);
    build();
    int depth = set_segment_depths(0, Automap_visited);
    EXPECT_EQ(depth, 4);
    EXPECT_EQ(Automap_visited[2], 3);
    SegmentLimit = 1;
    automap_apply_limit();
    int near = 0, far = 0;
    for (int i = 0; i <= Highest_edge_index; i++) {
        const automap_edge &e = Edges[i];
        if (!(e.flags & EF_USED))
            continue;
        bool touches0 = false;
        for (int f = 0; f < e.num_faces; f++)
            touches0 = touches0 || e.segnum[f] == 0;
        EXPECT_EQ(!(e.flags & EF_TOO_FAR), touches0) << i;
        (touches0 ? near : far)++;
    }
    EXPECT_GT(near, 0);
    EXPECT_GT(far, 0);
    // The player's own segment is red and flickers.
    const automap_edge *e = edge(lw_side_vertex(L, 0, 5, 0), lw_side_vertex(L, 0, 5, 1));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->color, gr_find_closest_color(62, 20, 20));
    EXPECT_TRUE(e->flags & EF_FLICKER);
}

TEST_F(Automap, ClosedDoorInItsColour)
{
    struct row {
        int keys;
        int r, g, b;
    } Rows[] = {{1, 20, 62, 62}, {2, 0, 30, 30}};
    for (const row &r : Rows) {
        lw_level L = lw_cube_row(3);
        int w = lw_add_door(L, 1, 4);
        L.walls[(size_t)w].keys = L.walls[(size_t)w + 1].keys = (uint8_t)r.keys;
        load_row(L);
        build();
        int a = lw_side_vertex(L, 1, 4, 0), b = lw_side_vertex(L, 1, 4, 1);
        const automap_edge *e = edge(a, b);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->color, gr_find_closest_color(r.r, r.g, r.b)) << r.keys;
        // Open, the door is not drawn: the ring is the walls' grey.
        Walls[Segments[1].sides[4].wall_num].state = WALL_DOOR_OPENING;
        Walls[Segments[2].sides[5].wall_num].state = WALL_DOOR_OPENING;
        build();
        e = edge(a, b);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->color, gr_find_closest_color(58, 58, 58)) << r.keys;
    }
}

TEST_F(Automap, GameMapTakesTheControlsAfterAClick)
{
    ASSERT_EQ(ds::start(1), 1);
    lw_level L = lw_cube_row(3);
    load_row(L);
    zol_display_select_mode(4);
    ds::frame();
    EXPECT_EQ(Zol_automap_active, 0);
    ds::click(200, 200);
    EXPECT_EQ(Zol_automap_active, 1);
    auto state = [] {
        testing::internal::CaptureStdout();
        zol_automap_print_state();
        return testing::internal::GetCapturedStdout();
    };
    EXPECT_EQ(state().rfind("Mapstate active=1 p=9000 b=0 h=0 time=", 0), 0u) << state();
    // Walking forward zooms in, the player stays.
    FrameTime = F1_0 / 60;
    ViewDist = 0xC80000;
    fix before = ViewDist;
    fix_vector pos = ConsoleObject->pos;
    menu_script::push_key(zol_action_key(ZOL_ACT_FORWARD, 0), true);
    ds::frame();
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(zol_automap_read_controls(), 1);
    menu_script::push_key(zol_action_key(ZOL_ACT_FORWARD, 0), false);
    ds::frame();
    EXPECT_LT(ViewDist, before);
    EXPECT_EQ(std::memcmp(&pos, &ConsoleObject->pos, sizeof pos), 0);
    // Turning, then attack resets the view.
    menu_script::push_key(zol_action_key(ZOL_ACT_LOOK_UP, 0), true);
    ds::frame();
    for (int i = 0; i < 30; i++)
        zol_automap_read_controls();
    menu_script::push_key(zol_action_key(ZOL_ACT_LOOK_UP, 0), false);
    ds::frame();
    EXPECT_EQ(state().find("p=9000 "), std::string::npos) << state();
    menu_script::push_key(zol_action_key(ZOL_ACT_ATTACK, 0), true);
    plat_pump();
    zol_automap_read_controls();
    menu_script::push_key(zol_action_key(ZOL_ACT_ATTACK, 0), false);
    ds::frame();
    EXPECT_EQ(state().rfind("Mapstate active=1 p=9000 b=0 h=0 ", 0), 0u) << state();
    EXPECT_EQ(ViewDist, 0xC80000);
    // Esc gives the controls back; the map keys then are not its.
    EXPECT_EQ(zol_automap_owns_key(1), 1);
    EXPECT_EQ(zol_automap_owns_key(0x20), 0) << "the reveal key only with -origui";
    zol_automap_key(1);
    EXPECT_EQ(Zol_automap_active, 0);
    EXPECT_EQ(zol_automap_read_controls(), 0);
    ConsoleObject = nullptr;
    ds::stop();
}

TEST_F(Automap, EngineMapDrawsOnMapPcxAndLeavesOnEscape)
{
    ASSERT_EQ(ds::start(1), 1);
    lw_level L = lw_cube_row(3);
    load_row(L);
    zol_display_close(); // the engine's own path
    menu_script::push_key(1, true);
    menu_script::push_key(1, false);
    do_automap(0);
    EXPECT_GT(Num_edges, 0);
    EXPECT_EQ(SegmentLimit, Max_segments_away);
    EXPECT_GE(ViewDist, 0x640000);
    Screen_mode = -1; // the game's screen back, as the game's return sets it
    set_screen_mode(SCREEN_GAME);
    ConsoleObject = nullptr;
    ds::stop();
}
