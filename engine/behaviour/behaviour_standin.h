#pragma once
// Stand-in for the behaviour layer (replaced by the dragon, the creature AI,
// the role-playing triggers, traps and warps and the awareness rules): the
// AI frame of a creature, the level's triggers and the arrival point,
// the textures its triggers and traps set, and the calls of walls,
// collisions and stations into the triggers and warps.
#include <cstdint>

#include "engine/base/fix.h"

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
// ---- What the triggers ask of the named bodies, the lich and the dragon
// (they replace these) ----
// The dragon level's rules after a load or restore: nothing yet.
void zol_dragon_level_rules(int restore);

// ---- What combat asks of creature behaviour (the awareness, paths and
// doors, the gate-in and the dragon replace these) ----
struct fix_vector;
// Where the dragon's drops land: 0, no dragon yet.
int zol_dragon_drop_place(const object *creature, fix_vector *point, int *seg);

// ---- What the scenery and the creature physics ask of creature
// behaviour (the lich's phylactery and the AI's door rules replace these) ----
// The frame at which the dragon is drawn (its own frame yet).
int zol_dragon_draw_frame(const object *dragon, int frame);

// ---- What the soak test asks of creature behaviour (the creature AI and
// its consistency report replace these) ----

// ---- What the character and the effect timers ask of creature behaviour
// (the invisibility rules, the alerts, the paths, the triggers, the dragon
// and the lich replace these; each reports to the call record) ----
// The test hook of the dragon.
void zol_dragon_test(int n);

// Replacement texts of the level scripts by the dragon (script, text
// offset): none yet.
const char *zol_dragon_script_text(int script, int text);

// The creature behaviour's own headers, for the callers of the stand-ins
// it replaced.
#include "engine/behaviour/aiattack.h"
#include "engine/behaviour/aiframe.h"
#include "engine/behaviour/aimove.h"
#include "engine/behaviour/aiscript.h"
#include "engine/behaviour/alert.h"
#include "engine/behaviour/edrick.h"
#include "engine/behaviour/lich.h"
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
