#pragma once
// Stand-in for the spell module: what the creature casters and the
// self-tests will answer.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/spells/casterrelease.h"
#include "engine/spells/casterval.h"
#include "engine/spells/cspell.h"
#include "engine/spells/casting.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spellarea.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelldamage.h"
#include "engine/spells/spelleffects.h"
#include "engine/spells/spellframe.h"
#include "engine/spells/spellmissile.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spellsave.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltest.h"

struct object;

// ---- What the object layer asks of spells (the character's spell list,
// the creature casters and the NPC table replace these) ----
#include "engine/base/fix.h"
struct object;

// ---- What combat asks of the spells (the effect bits and timers, the spell
// hits, areas and saves, the extra effects and the creature casters replace
// these) ----

// ---- What the creature physics and drawing ask of spells (the spell
// effects replace these) ----

// ---- What the soak test and the cheat keys ask of the spells (the casting
// and the character's spell list replace these; each is reported only) ----

// ---- What the character and the effect timers ask of the spells (the
// spell log, setting and ending effects, the armour class under effects,
// the spell lists and slots, hold and sleep, the saves, the extra effects,
// the creature casters and the self-tests replace these) ----

// ---- What the combat frame asks of the spells (the spell frame, the
// spell missiles, the extra effects and hold and sleep replace these) ----
void zol_spell_test_switch(int which, int value);

// ---- What the item and spell descriptions ask of the item and spell
// rules (the items issue and the spell effects replace these) ----


// ---- What the casting asks of the creature casters, the dragon and the
// fire-blast rules (those issues replace these) ----
