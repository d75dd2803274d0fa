// The fixture level EXITS.
#include "tests/support/writers/exit_level.h"

#include "engine/gameplay/switch.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/writers/screen_writers.h"
#include "tests/support/writers/table_writer.h"
#include "tests/support/writers/text_writer.h"

// Builds the exit level in memory from a row of cubes, then write_fixture_exit_level saves it with
// a table file and a text file of the same base name.
static lw_level lw_exit_level(void)
{
    const lw_exit_layout &E = LW_EXITS;
    // One unit in 16.16 fixed point, so 10 * F below is 655360.
    const fix F = 65536;
    lw_level L = lw_cube_row(E.segments);
    L.textures = {"wall01"};
    L.level_name = "The way out";
    lw_add_trigger(L, E.trigger_seg, E.trigger_side, TRIGGER_EXIT, 0, {});
    // Replaces a link in the finished row: -2 means outside, here past the last cube.
    L.segments[(size_t)E.outside_seg].children[E.outside_side] = -2;
    lw_add_player(L, 0, fix_vector{0, 0, 10 * F});
    lw_compute_sides(L);
    return L;
}

void write_fixture_exit_level(const std::string &data_dir)
{
    write_file(data_dir + "/" + FIXTURE_EXIT_LEVEL, lw_build(lw_exit_level()));
    // Passes only the archive's name; no archive is written here.
    write_file(data_dir + "/EXITS.BIN",
               table_file_bytes(FIXTURE_EGG, fixture_doors_table_text(), FIXTURE_TABLE_ROT, FIXTURE_TABLE_XOR));
    write_file(data_dir + "/EXITS.END", text_file_bytes(screen_exit_lines()));
}
