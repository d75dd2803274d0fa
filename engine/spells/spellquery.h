#pragma once
// The small spell queries: the spell table's and the caster levels (the
// time helpers are spelltime's).
#include <cstdint>

#include "engine/base/fix.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"
