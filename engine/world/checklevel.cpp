// The level-check mode of the game program.
#include "engine/world/checklevel.h"

#include <cstdio>

#include "engine/world/gamemine.h"
#include "engine/world/gamesave.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"

// Loads a level by name and prints to stdout its summary, the file name and the counters of what
// was repaired or moved. A level that does not load gives one message and exit code 1, with no
// report.
int zol_check_level(const char *name)
{
    // load_level returns 0 on success, and the globals printed below describe a level only after
    // that.
    if (load_level(name) != 0) {
        std::printf("Cannot load the level %s\n", name);
        return 1;
    }
    level_print_summary(stdout, name);
    std::printf("# file %s\n", Gamesave_current_filename);
    std::printf("# validate_segment: %d sides with another type, %d sides with another normal than in the file\n",
                Level_validate_type_changes, Level_validate_normal_changes);
    std::printf("# fix_object_segs: %d objects moved to another segment, %d objects moved to the center of their "
                "segment\n",
                Level_objects_moved, Level_objects_centered);
    std::printf("# Highest_segment_index %d, Highest_vertex_index %d, Highest_object_index %d\n", Highest_segment_index,
                Highest_vertex_index, Highest_object_index);
    return 0;
}
