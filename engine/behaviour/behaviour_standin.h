#pragma once
// Stand-in for the behaviour layer (replaced by the lich's phylactery, the
// named bodies, the creature AI, the role-playing triggers, traps and warps
// and the awareness rules): the lich's altar line and Edrick's body lines,
// the AI frame of a creature, the level's triggers and the arrival point,
// the textures its triggers and traps set, and the calls of walls,
// collisions and stations into the triggers and warps.
#include <cstdint>

#include "engine/base/fix.h"

// The table hooks: parse is the table load's line parser.
void zol_lich_tables(const char *level, int n_dressing, void (*parse)(char *line));
void zol_edrick_tables(const char *level, int n_monster_ai, void (*parse)(char *line));

// ---- The creature AI frame, the level's triggers and warps (replaced by
// the creature AI, the role-playing triggers and the warps) ----
struct object;
// The dragon's own AI: 1 when obj is the living dragon of its level (it
// ran), else 0 without doing anything. No dragon yet: 0.
int zol_dragon_ai_frame(object *obj);
// 1 when obj is that living dragon (its AI moves it). No dragon yet: 0.
int zol_dragon_no_physics(object *obj);

// ---- Creature behaviour (awareness, morale, the dragon, the lich, the
// named bodies and the trigger frame replace these); nothing happens yet ----
// The restored dragon: never yet.
int zol_dragon_is(const object *obj);
void zol_dragon_level_setup(int visited);
void zol_dragon_frame(void);
void zol_lich_level_setup(int visited, int restore);
void zol_edrick_level_setup(int visited, int restore);
// ---- What the triggers ask of the named bodies, the lich and the dragon
// (they replace these) ----
// Edrick's body is in the level: never yet.
int zol_edrick_on(void);
// The lich's replacement of message n of a level: none yet.
const char *zol_lich_say_text(const char *level, int n);
// The dragon level's rules after a load or restore: nothing yet.
void zol_dragon_level_rules(int restore);

// ---- What combat asks of creature behaviour (the awareness, paths and
// doors, the gate-in and the dragon replace these) ----
struct fix_vector;
// Where the dragon's drops land: 0, no dragon yet.
int zol_dragon_drop_place(const object *creature, fix_vector *point, int *seg);

// ---- What the scenery and the creature physics ask of creature
// behaviour (the lich's phylactery and the AI's door rules replace these) ----
// A broken piece of scenery that may be the lich's phylactery (nothing yet).
void zol_lich_dressing_broken(object *piece, object *breaker);

// ---- What the caster AI asks of the lich (the phylactery replaces it) ----
// 1 when the creature is the lich and its altar is broken (never yet).
int zol_lich_no_contingency(const object *creature);
// The frame at which the dragon is drawn (its own frame yet).
int zol_dragon_draw_frame(const object *dragon, int frame);

// ---- What the soak test asks of creature behaviour (the creature AI and
// its consistency report replace these) ----

// ---- What the character and the effect timers ask of creature behaviour
// (the invisibility rules, the alerts, the paths, the triggers, the dragon
// and the lich replace these; each reports to the call record) ----
// The test hooks of the dragon and the lich's phylactery.
void zol_dragon_test(int n);
void zol_phylactery_test(int n);

// Replacement texts of the level scripts by the dragon and the lich
// (script, text offset, the script's own text): none yet.
const char *zol_dragon_script_text(int script, int text);
const char *zol_lich_script_text(int script, int text, const char *text_of_script);

// The creature behaviour's own headers, for the callers of the stand-ins
// it replaced.
#include "engine/behaviour/aiattack.h"
#include "engine/behaviour/aiframe.h"
#include "engine/behaviour/aimove.h"
#include "engine/behaviour/aiscript.h"
#include "engine/behaviour/alert.h"
#include "engine/behaviour/invis.h"
#include "engine/behaviour/morale.h"
#include "engine/behaviour/noise.h"
#include "engine/behaviour/paths.h"
#include "engine/behaviour/trap.h"
#include "engine/behaviour/trigfile.h"
#include "engine/behaviour/trigfire.h"
#include "engine/behaviour/triglevel.h"
#include "engine/behaviour/trigframe.h"
#include "engine/behaviour/usekey.h"
#include "engine/behaviour/warp.h"
