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

// ---- Creature behaviour (awareness, morale, the dragon, the lich, the
// named bodies and the trigger frame replace these); nothing happens yet ----

// ---- What combat asks of creature behaviour (the awareness, paths and
// doors, the gate-in and the dragon replace these) ----
struct fix_vector;

// ---- What the scenery and the creature physics ask of creature
// behaviour (the lich's phylactery and the AI's door rules replace these) ----

// ---- What the soak test asks of creature behaviour (the creature AI and
// its consistency report replace these) ----

// ---- What the character and the effect timers ask of creature behaviour
// (the invisibility rules, the alerts, the paths, the triggers, the dragon
// and the lich replace these; each reports to the call record) ----

// The creature behaviour's own headers, for the callers of the stand-ins
// it replaced.
#include "engine/behaviour/aiattack.h"
#include "engine/behaviour/aiframe.h"
#include "engine/behaviour/aimove.h"
#include "engine/behaviour/aiscript.h"
#include "engine/behaviour/alert.h"
#include "engine/behaviour/dragon.h"
#include "engine/behaviour/dragonai.h"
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
