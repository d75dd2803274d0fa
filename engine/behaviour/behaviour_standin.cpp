// Stand-in for the behaviour layer; the lich's phylactery, the named bodies,
// the creature AI, the role-playing triggers and traps and the warps replace
// it.
#include "engine/behaviour/behaviour_standin.h"

#include "engine/base/calltrace.h"
#include "engine/base/strutil.h"
#include "engine/mem/mem.h"
#include "engine/base/timer.h"

// Supplies neutral bodies for the dragon, lich and Edrick hooks: set-up and frame calls do
// nothing, queries answer 0 or null, and the drawing hook hands its frame back unchanged. Only the
// broken scenery hook and the two test hooks leave a mark, a line in the call trace.
void zol_lich_tables(const char *, int, void (*)(char *)) {}
void zol_edrick_tables(const char *, int, void (*)(char *)) {}

int zol_dragon_ai_frame(object *) { return 0; }
int zol_dragon_no_physics(object *) { return 0; }

int zol_dragon_is(const object *) { return 0; }
void zol_dragon_level_setup(int) {}
void zol_dragon_frame(void) {}
void zol_lich_level_setup(int, int) {}
void zol_edrick_level_setup(int, int) {}
int zol_edrick_on(void) { return 0; }
const char *zol_lich_say_text(const char *, int) { return nullptr; }
void zol_dragon_level_rules(int) {}


// Returns 0 without writing the point or the segment, so a caller must test the result before it
// reads either.
int zol_dragon_drop_place(const object *, fix_vector *, int *) { return 0; }

int zol_lich_no_contingency(const object *) { return 0; }
void zol_lich_dressing_broken(object *piece, object *)
{
    call_tracef("zol_lich_dressing_broken", "%d", call_trace_obj(piece));
}
int zol_dragon_draw_frame(const object *, int frame) { return frame; }


void zol_dragon_test(int n) { call_tracef("zol_dragon_test", "%d", n); }
void zol_phylactery_test(int n) { call_tracef("zol_phylactery_test", "%d", n); }
const char *zol_dragon_script_text(int, int) { return nullptr; }
const char *zol_lich_script_text(int, int, const char *) { return nullptr; }

