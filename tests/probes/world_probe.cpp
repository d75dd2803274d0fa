// Test-only program: loads a level from a data folder and prints what one
// cast hits, for comparing the vector cast on real level data.
//
//   world-probe <data folder> <level> SEG X0 Y0 Z0 X1 Y1 Z1 [RADIUS]
//
// Coordinates and radius in units; the output gives fix values:
//   hit_type T / hit_point X Y Z / hit_segment S / hit_side SIDE SEG /
//   segments N S0 S1 ...
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/findfile.h"
#include "engine/base/datafiles.h"
#include "engine/world/gamesave.h"
#include "engine/mem/mem.h"
#include "engine/gameplay/collide.h"
#include "engine/world/fvi.h"
#include "engine/world/segment.h"

static int to_fix(const char *s, fix *out)
{
    char *end;
    double v = std::strtod(s, &end);
    if (*s == 0 || *end != 0 || !(std::fabs(v) < 32767.0))
        return 0;
    *out = (fix)std::lround(v * 65536.0);
    return 1;
}

int main(int argc, char **argv)
{
    if (argc != 10 && argc != 11) {
        std::fprintf(stderr, "usage: world-probe <data folder> <level> SEG X0 Y0 Z0 X1 Y1 Z1 [RADIUS]\n");
        return 2;
    }
    mem_report_leaks = 0;
    std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", argv[1]);
    Zol_num_dirs = 1;
    findfile_invalidate(nullptr);
    fix c[7] = {};
    for (int i = 0; i < 6; i++)
        if (!to_fix(argv[4 + i], &c[i])) {
            std::fprintf(stderr, "world-probe: bad coordinate '%s'\n", argv[4 + i]);
            return 2;
        }
    if (argc == 11 && !to_fix(argv[10], &c[6])) {
        std::fprintf(stderr, "world-probe: bad radius '%s'\n", argv[10]);
        return 2;
    }
    if (load_level(argv[2]) != 0) {
        std::fprintf(stderr, "world-probe: cannot load the level %s\n", argv[2]);
        return 1;
    }
    char *end;
    long seg = std::strtol(argv[3], &end, 10);
    if (*end != 0 || seg < 0 || seg > Highest_segment_index) {
        std::fprintf(stderr, "world-probe: no segment %s (0 to %d)\n", argv[3], Highest_segment_index);
        return 2;
    }
    collide_init();
    fix_vector p0{c[0], c[1], c[2]}, p1{c[3], c[4], c[5]};
    fvi_query q{&p0, &p1, (int)seg, c[6], -1, nullptr, FQ_GET_SEGLIST};
    fvi_info h;
    find_vector_intersection(&q, &h);
    std::printf("hit_type %d\n", h.hit_type);
    std::printf("hit_point %d %d %d\n", h.hit_pnt.x, h.hit_pnt.y, h.hit_pnt.z);
    std::printf("hit_segment %d\n", h.hit_segnum);
    std::printf("hit_side %d %d\n", h.hit_sidenum, h.hit_side_segnum);
    std::printf("segments %d", h.n_segs);
    for (int i = 0; i < h.n_segs; i++)
        std::printf(" %d", h.segs_passed[i]);
    std::printf("\n");
    return 0;
}
