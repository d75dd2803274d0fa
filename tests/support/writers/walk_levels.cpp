// The fixture's levels of the walking player.
#include "tests/support/writers/walk_levels.h"

#include <algorithm>

#include "engine/world/object.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/table_writer.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/writers/thief_level.h"

// Builds small levels for a walking player and writes each one as a .LVL file with a .BIN of
// tables beside it. The levels made of boxes follow one order: add the segments, join the sides
// they share, place the player and other objects, then compute the sides. walk_corridor does the
// first two steps for levels that are a row of columns along z, while the thief's level starts
// from thief_level and only changes textures, flags and the player.
constexpr fix U = 0x10000;

// Column c spans z 20 * c to 20 * (c + 1). All columns are cut at the same heights, so that
// neighbouring boxes have sides with the same corners, which can be joined. Floors 0, 4 and 10
// with a ceiling of 40 and an extra cut at 30 give 4, 3 and 2 boxes.
lw_level walk_corridor(const std::vector<fix> &floors, fix ceiling, std::vector<std::vector<int>> *segs,
                       const std::vector<fix> &cuts_too)
{
    lw_level L;
    L.textures = {"wall01"};
    L.level_name = "Walking";
    std::vector<fix> cuts = floors;
    cuts.insert(cuts.end(), cuts_too.begin(), cuts_too.end());
    cuts.push_back(ceiling);
    std::sort(cuts.begin(), cuts.end());
    // Equal floors would otherwise make boxes of no height; unique drops only neighbours, so the
    // sort has to come first.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<std::vector<int>> columns(floors.size());
    for (size_t c = 0; c < floors.size(); c++)
        for (size_t k = 0; k + 1 < cuts.size(); k++)
            if (cuts[k] >= floors[c])
                columns[c].push_back(lw_add_box(L, fix_vector{-10 * U, cuts[k], (fix)(20 * c) * U},
                                                fix_vector{10 * U, cuts[k + 1], (fix)(20 * (c + 1)) * U}));
    lw_join_shared_sides(L);
    if (segs)
        *segs = columns;
    return L;
}

static void stand_player(lw_level &L, int seg, fix floor, fix z)
{
    lw_add_player(L, seg, fix_vector{0, floor + WALK_STAND, z});
}

lw_level walk_level_stairs(void)
{
    // Steps of 4.0 and 6.0 between boxes; then one of 5.4 whose riser is the
    // far side of a segment with a sloping top (30.0 down to the step's
    // 15.4), so that the walking cast passes it and meets the riser.
    std::vector<std::vector<int>> segs;
    // 0xF6666 is 15.4: the third column's floor of 10.0 plus the riser of 5.4.
    const fix step = 0xF6666, slope_top = 30 * U, ceiling = 40 * U;
    // The extra cut at 30.0 divides the third column where the two sloping segments meet, so that
    // their near sides fit its boxes.
    lw_level L = walk_corridor({0, 4 * U, 10 * U}, ceiling, &segs, {slope_top});
    auto hex = [&](fix z0, fix near_lo, fix near_hi, fix z1, fix far_lo, fix far_hi) {
        fix_vector c[8] = {{10 * U, near_hi, z0}, {10 * U, near_lo, z0}, {-10 * U, near_lo, z0}, {-10 * U, near_hi, z0},
                           {10 * U, far_hi, z1},  {10 * U, far_lo, z1},  {-10 * U, far_lo, z1},  {-10 * U, far_hi, z1}};
        return lw_add_hex(L, c);
    };
    // The far side of this lower segment reaches from 10.0 to 15.4, but the boxes behind it begin
    // at 15.4, so it finds no neighbour and stays a wall.
    hex(60 * U, 10 * U, slope_top, 80 * U, 10 * U, step);
    hex(60 * U, slope_top, ceiling, 80 * U, step, ceiling);
    for (int k = 4; k < 8; k++)
        lw_add_box(L, fix_vector{-10 * U, step, 20 * k * U}, fix_vector{10 * U, ceiling, 20 * (k + 1) * U});
    lw_join_shared_sides(L);
    stand_player(L, segs[0][1], 0, 0xA4CCC);
    L.objects.back().rp_values[20] = 0x2000;     // hasted
    L.objects.back().rp_values[10] = 0x3fffffff; // with no end
    lw_compute_sides(L);
    return L;
}

lw_level walk_level_ledge(void)
{
    std::vector<std::vector<int>> segs;
    // A drop of 22.0 at z 20: the cuts 0, 22 and 50 give one box in the first column and two in
    // each of the others.
    lw_level L = walk_corridor({22 * U, 0, 0, 0}, 50 * U, &segs);
    stand_player(L, segs[0][0], 22 * U, 10 * U);
    lw_compute_sides(L);
    return L;
}

static lw_level walk_level_water(void)
{
    std::vector<std::vector<int>> segs;
    lw_level L = walk_corridor({22 * U, 0, 0, 0}, 50 * U, &segs);
    L.textures = {"wall01", "water"};
    // Begins at 1 to leave the ledge dry; [c][0] is the lowest box of a column and its side 3 the
    // floor.
    for (size_t c = 1; c < segs.size(); c++) {
        L.segments[(size_t)segs[c][0]].sides[3].pad = 1; // water
        L.segments[(size_t)segs[c][0]].sides[3].tmap = 1;
    }
    stand_player(L, segs[0][0], 22 * U, 10 * U);
    lw_compute_sides(L);
    return L;
}

lw_level walk_level_slope(void)
{
    lw_level L;
    L.textures = {"wall01"};
    L.level_name = "Walking";
    int a = lw_add_box(L, fix_vector{-10 * U, 0, 0}, fix_vector{10 * U, 30 * U, 20 * U});
    // The rising column: its floor 0 at z 20 and 8 at z 40.
    fix_vector c[8] = {{10 * U, 30 * U, 20 * U},  {10 * U, 0, 20 * U},      {-10 * U, 0, 20 * U},
                       {-10 * U, 30 * U, 20 * U}, {10 * U, 30 * U, 40 * U}, {10 * U, 8 * U, 40 * U},
                       {-10 * U, 8 * U, 40 * U},  {-10 * U, 30 * U, 40 * U}};
    // The floor climbs 8 over 20 units and the boxes behind go on at 8, so no step is left at z
    // 40.
    lw_add_hex(L, c);
    for (int k = 2; k < 5; k++)
        lw_add_box(L, fix_vector{-10 * U, 8 * U, 20 * k * U}, fix_vector{10 * U, 30 * U, 20 * (k + 1) * U});
    lw_join_shared_sides(L);
    stand_player(L, a, 0, 10 * U);
    lw_compute_sides(L);
    return L;
}

// The object's y is the floor itself, without the WALK_STAND that stand_player adds.
int walk_add_crate(lw_level &L, int seg, fix x, fix floor, fix z)
{
    return lw_add_object(L, OBJ_DRESSING, 0, seg, fix_vector{x, floor, z}, 3 * U, CT_NONE, MT_NONE, RT_POLYOBJ);
}

static lw_level walk_level_crates(void)
{
    lw_level L;
    L.textures = {"wall01"};
    L.level_name = "Walking";
    L.pof_names = {"barrel.pof"};
    int seg[3][3];
    for (int i = 0; i < 3; i++)
        for (int k = 0; k < 3; k++)
            seg[i][k] = lw_add_box(L, fix_vector{(20 * i - 30) * U, 0, 20 * k * U},
                                   fix_vector{(20 * i - 10) * U, 30 * U, 20 * (k + 1) * U});
    lw_join_shared_sides(L);
    stand_player(L, seg[1][0], 0, 10 * U);
    // The crates stand in the middle of their cubes, at x 20 * i - 20 and z 20 * k + 10: seg[2][2]
    // gives 20 and 50. This first one is straight ahead of the player.
    walk_add_crate(L, seg[1][1], 0, 0, 30 * U);
    walk_add_crate(L, seg[0][1], -20 * U, 0, 30 * U);
    walk_add_crate(L, seg[2][2], 20 * U, 0, 50 * U);
    lw_compute_sides(L);
    return L;
}

lw_level walk_level_ladder(void)
{
    std::vector<std::vector<int>> segs;
    lw_level L = walk_corridor({0, 40 * U}, 60 * U, &segs);
    L.textures.push_back("ladder");
    // Side 4 faces the higher z: in the lower box it is the wall of 40.0 below the second column's
    // floor, in the upper box the opening above it.
    for (int seg : segs[0])
        L.segments[(size_t)seg].sides[4].tmap = WALK_LADDER_TEXTURE;
    stand_player(L, segs[0][0], 0, 10 * U);
    lw_compute_sides(L);
    return L;
}

static lw_level walk_level_scenery(void)
{
    const walk_scenery_layout &S = WALK_SCENERY;
    std::vector<std::vector<int>> segs;
    lw_level L = walk_corridor({S.high, S.high, 0, 0, S.ledge_floor}, 60 * U, &segs);
    L.pof_names = {"barrel.pof"};
    // The game's classes come from the textures; the bits stand for the
    // tests that load the level in memory.
    L.textures = {"wall01", "water", "magma"};
    L.segments[(size_t)segs[(size_t)S.water][0]].sides[3].pad = 1;
    L.segments[(size_t)segs[(size_t)S.water][0]].sides[3].tmap = 1;
    L.segments[(size_t)segs[(size_t)S.lava][0]].sides[3].pad = 3;
    L.segments[(size_t)segs[(size_t)S.lava][0]].sides[3].tmap = 2;
    stand_player(L, segs[0][0], S.high, 10 * U);
    // A barrel in the player's way; beside it two stacked, the upper one
    // placed sunk into the lower one's top (the first settle puts it onto it).
    walk_add_crate(L, segs[1][0], 0, S.high, S.barrel_z);
    walk_add_crate(L, segs[1][0], S.stack_x, S.high, S.barrel_z);
    walk_add_crate(L, segs[1][0], S.stack_x, S.high + 2 * U, S.barrel_z);
    lw_compute_sides(L);
    return L;
}

// The thief's level for game runs: its player in cube 0, the secret door
// flagged in the file (the tables name no secret-door texture).
static lw_level walk_level_thief(void)
{
    lw_level L = thief_level();
    L.textures = {"wall01", "ladder"};
    for (lw_segment &s : L.segments)
        for (lw_side &sd : s.sides) {
            // The new list has two names, so ladder sides become 1 and all others 0; the old
            // numbers could point past its end.
            sd.tmap = sd.tmap == THIEF_TEX_LADDER ? 1 : 0;
            sd.tmap2 = 0;
        }
    L.walls[THIEF_SECRET_WALL].flags = L.walls[THIEF_SECRET_WALL + 1].flags = 0x40;
    stand_player(L, 0, -10 * U, 10 * U);
    return L;
}

void write_walk_levels(const std::string &data_dir)
{
    struct level {
        const char *name;
        lw_level (*build)(void);
    };
    static const level levels[] = {{"STAIRS", walk_level_stairs},   {"LEDGE", walk_level_ledge},
                                   {"SLOPE", walk_level_slope},     {"WATER", walk_level_water},
                                   {"CRATES", walk_level_crates},   {"LADDER", walk_level_ladder},
                                   {"SCENERY", walk_level_scenery}, {"THIEF", walk_level_thief}};
    // The fixture's tables with the water, lava and ladder textures.
    std::string text = fixture_level_table_text();
    size_t at = text.find("grate.bbm\n");
    // The 10 is the length of the line found, so the new names come right after it, in the order
    // water, magma, ladder. A text without that line stays as it is.
    if (at != std::string::npos)
        text.insert(at + 10, "water.bbm\nmagma.bbm\nladder.bbm\n");
    // Encoded once, since each level gets the same table bytes under its own name.
    std::vector<uint8_t> table = table_file_bytes(FIXTURE_EGG, text, FIXTURE_TABLE_ROT, FIXTURE_TABLE_XOR);
    for (const level &l : levels) {
        write_file(data_dir + "/" + l.name + ".LVL", lw_build(l.build()));
        write_file(data_dir + "/" + l.name + ".BIN", table);
    }
}
