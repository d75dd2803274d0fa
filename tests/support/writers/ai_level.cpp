// The creature behaviour's fixture level.
#include "tests/support/writers/ai_level.h"

#include "engine/world/object.h"
#include "engine/world/walls.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/writers/table_writer.h"
#include "tests/support/writers/walk_levels.h"

// Builds the creature test level in memory and writes it with its tables. A corridor comes first,
// then doors in two of its openings, the lock, the player and the creature, and last the sides are
// computed. The segment columns recorded while building the corridor guide each later step and go
// back to the caller on request.
constexpr fix U = 0x10000;

// The side of segment a joined to segment b.
static int side_to(const lw_level &L, int a, int b)
{
    for (int s = 0; s < 6; s++)
        if (L.segments[(size_t)a].children[s] == b)
            return s;
    // Not joined; the door code uses the result unchecked, so it must pass neighbours.
    return -1;
}

lw_level ai_level_doors(ai_level_layout *layout)
{
    ai_level_layout A;
    lw_level L = walk_corridor({0, 0, 0, 0, 0, AI_LEVEL_LEDGE}, 40 * U, &A.columns);
    L.level_name = "Creature doors";
    L.pof_names = {"kobold.pof"};
    // Every box of the two openings gets its door, so that none is open.
    auto doors = [&](int a, int b, std::vector<int> &walls) {
        // Boxes are paired from the bottom up, as far as the shorter column goes.
        for (size_t k = 0; k < A.columns[(size_t)a].size() && k < A.columns[(size_t)b].size(); k++) {
            int sa = A.columns[(size_t)a][k], sb = A.columns[(size_t)b][k];
            int w = lw_add_door(L, sa, side_to(L, sa, sb));
            lw_set_wall_pair(L, w, 0, KEY_NONE, 0, 0); // the tables' door clip: the level starts
            walls.push_back(w);
        }
    };
    std::vector<int> pair, locked;
    doors(0, 1, pair);
    doors(2, 3, locked);
    // Each door is two walls in a row; only the second, on column 3's face, is locked.
    for (int w : locked)
        L.walls[(size_t)w + 1].flags |= WALL_DOOR_LOCKED;
    A.pair_wall = pair[0];
    A.locked_wall = locked[0];
    int c0 = A.columns[0][0], c2 = A.columns[2][0];
    lw_add_player(L, c0, fix_vector{0, WALK_STAND, 10 * U});
    A.kobold = lw_add_object(L, OBJ_ROBOT, 0, c2, fix_vector{0, 5 * U, 50 * U}, 2 * U, CT_AI, MT_PHYSICS, RT_POLYOBJ);
    lw_compute_sides(L);
    // Tests that need only the level pass no layout.
    if (layout)
        *layout = A;
    return L;
}

void write_ai_level(const std::string &data_dir)
{
    write_file(data_dir + "/AIDOORS.LVL", lw_build(ai_level_doors()));
    write_file(data_dir + "/AIDOORS.BIN",
               table_file_bytes(FIXTURE_EGG, fixture_level_table_text(), FIXTURE_TABLE_ROT, FIXTURE_TABLE_XOR));
}
