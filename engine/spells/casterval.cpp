// The creature casters' values: the NPC table, the caster profiles and
// their lists, caster levels, the creature spell records and the sleep
// resistance by type name.
#include "engine/spells/casterval.h"

#include <cstring>

#include "engine/base/strutil.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objinit.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spelldamage.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

// Looks up what a creature can cast and keeps its casting state. Lookups go by type name: type_of
// finds the type row, and its name is searched in Npc_table for statistics or in Caster_types for
// a profile that points into Caster_lists. The state lives in Cspell and Cai, two arrays with one
// entry per object slot. Their entries are checked against the object's signature and started
// afresh when the slot holds another object, so code should reach them through
// zol_spell_creature_record and zol_caster_ai_record. When saved points are to be kept,
// zol_spell_creature_restore has to come before zol_spell_creature_keep_points, since it refills
// both pools.
const npc_row Npc_table[ZOL_NPC_ROWS] = {
    {"vorngard", 11, 2, 0, 0, 0, 0},      {"beetle", 15, 3, 0, 0, 0, 0},      {"beholder", 11, 4, 32, 0, 0, 0},
    {"quorim", 5, -3, 4, 64, 1, 10},      {"spectatr", 11, 4, 0, 0, 0, 0},    {"dragon", 7, -3, 4, 4, 0, 0},
    {"hatchlng", 7, 0, 4, 4, 0, 0},       {"gargoyle", 15, 5, 0, 0, 0, 0},    {"ghast", 17, 4, 0, 0, 0, 0},
    {"ghoul", 19, 6, 0, 0, 0, 0},         {"blackbat", 17, 7, 0, 0, 0, 0},    {"giantbat", 17, 7, 0, 0, 0, 0},
    {"gobahaxe", 20, 6, 0, 0, 0, 0},      {"gobascim", 20, 6, 0, 0, 0, 0},    {"gobatdag", 20, 6, 0, 0, 0, 0},
    {"gbchaxe", 18, 4, 0, 0, 0, 0},       {"gbcscim", 18, 4, 0, 0, 0, 0},     {"gbcsswrd", 18, 4, 0, 0, 0, 0},
    {"gbctdagr", 18, 4, 0, 0, 0, 0},      {"gbcthaxe", 18, 4, 0, 0, 0, 0},    {"gbloser", 20, 10, 0, 0, 0, 0},
    {"goblin", 20, 10, 0, 0, 0, 0},       {"gobhaxe", 20, 10, 0, 0, 0, 0},    {"gobscim", 20, 10, 0, 0, 0, 0},
    {"gobsswrd", 20, 10, 0, 0, 0, 0},     {"gobtdagr", 20, 10, 0, 0, 0, 0},   {"gobthaxe", 20, 10, 0, 0, 0, 0},
    {"gbscscim", 20, 10, 0, 0, 0, 0},     {"gbscsswd", 20, 10, 0, 0, 0, 0},   {"gbsctdgr", 20, 10, 0, 0, 0, 0},
    {"gbscthxe", 20, 10, 0, 0, 0, 0},     {"gskelsci", 10, 0, 0, 0, 0, 0},    {"gskelswd", 10, 0, 0, 0, 0, 0},
    {"gskelpus", 16, 2, 0, 0, 0, 0},      {"murgonel", 1, -10, 4, 127, 0, 0}, {"orvenek", 16, -6, 4, 60, 0, 0},
    {"kobaswrd", 20, 7, 0, 0, 0, 0},      {"kob_bow", 20, 10, 0, 0, 0, 0},    {"kob_spel", 19, 10, 1, 3, 0, 0},
    {"kob_swrd", 20, 10, 0, 0, 0, 0},     {"lich1", 9, 0, 4, 127, 0, 0},      {"lich2", 9, 0, 4, 127, 0, 0},
    {"lich3", 9, 0, 4, 127, 0, 0},        {"fmephit", 17, 5, 0, 0, 0, 0},     {"imephit", 17, 5, 0, 0, 0, 0},
    {"lmephit", 17, 4, 0, 0, 0, 0},       {"flayer", 11, 5, 0, 0, 0, 0},      {"mummy", 13, 3, 0, 0, 0, 0},
    {"ogre", 17, 5, 0, 0, 0, 0},          {"ogre2", 17, 5, 0, 0, 0, 0},       {"armogre", 17, 0, 0, 0, 0, 0},
    {"orcaaxe", 19, 6, 0, 0, 0, 0},       {"orcascim", 19, 6, 0, 0, 0, 0},    {"orcataxe", 19, 6, 0, 0, 0, 0},
    {"orc_axe", 19, 10, 0, 0, 0, 0},      {"orc_scim", 19, 10, 0, 0, 0, 0},   {"orc_taxe", 19, 10, 0, 0, 0, 0},
    {"gorcaaxe", 19, 6, 0, 0, 0, 0},      {"gorcasci", 19, 6, 0, 0, 0, 0},    {"gorcatax", 19, 6, 0, 0, 0, 0},
    {"gorc_axe", 19, 10, 0, 0, 0, 0},     {"gorcscim", 19, 10, 0, 0, 0, 0},   {"gorc_tax", 19, 10, 0, 0, 0, 0},
    {"rat", 20, 7, 0, 0, 0, 0},           {"giantrat", 19, 6, 0, 0, 0, 0},    {"scarab", 13, 3, 0, 0, 0, 0},
    {"sfiend", 13, 1, 0, 0, 0, 0},        {"ske_axe", 19, 7, 0, 0, 0, 0},     {"ske_bow", 19, 7, 0, 0, 0, 0},
    {"ske_sci", 19, 7, 0, 0, 0, 0},       {"ske_swd", 19, 7, 0, 0, 0, 0},     {"ske_taxe", 19, 7, 0, 0, 0, 0},
    {"sspider", 19, 8, 0, 0, 0, 0},       {"gspider", 15, 4, 0, 0, 0, 0},     {"qspider", 11, 0, 0, 0, 0, 0},
    {"avatar", 5, -10, 4, 127, 4, 127},   {"illtroll", 13, 4, 0, 0, 0, 0},    {"troll", 13, 4, 0, 0, 0, 0},
    {"armtroll", 13, 0, 0, 0, 0, 0},      {"zombie", 19, 8, 0, 0, 0, 0},      {"rffb1", 19, 4, 0, 0, 0, 0},
    {"rffg1", 19, 4, 0, 0, 0, 0},         {"rffi1", 19, 4, 0, 0, 0, 0},       {"rffq1", 19, 4, 0, 0, 0, 0},
    {"rfft1", 19, 4, 0, 0, 1, 1},         {"rfft4", 16, 0, 0, 0, 2, 7},       {"rfft6", 14, -2, 0, 0, 3, 15},
    {"rfft9", 11, -4, 0, 0, 4, 34},       {"rffk1", 19, 5, 0, 0, 1, 1},       {"rffk5", 17, 1, 0, 0, 3, 12},
    {"rffk8", 15, -1, 0, 0, 4, 26},       {"rffk8b", 15, -1, 0, 0, 4, 26},    {"rffk9", 15, -3, 0, 0, 4, 34},
    {"rftj1", 19, 5, 0, 0, 0, 0},         {"rfte1", 19, 5, 0, 0, 0, 0},       {"rftg1", 19, 5, 0, 0, 0, 0},
    {"rfti1", 19, 5, 0, 0, 0, 0},         {"rftk1", 19, 5, 0, 0, 0, 0},       {"rftq1", 19, 5, 0, 0, 0, 0},
    {"rmfb1", 19, 4, 0, 0, 0, 0},         {"rmfb3", 17, 2, 0, 0, 0, 0},       {"rmfb5", 15, 0, 0, 0, 0, 0},
    {"rmfb9", 11, -4, 0, 0, 0, 0},        {"rmfg1", 19, 4, 0, 0, 0, 0},       {"rmfg3", 17, 2, 0, 0, 0, 0},
    {"rmfg5", 15, 0, 0, 0, 0, 0},         {"rmfg8", 12, -2, 0, 0, 0, 0},      {"rmfg9", 11, -4, 0, 0, 0, 0},
    {"rmfi1", 19, 4, 0, 0, 0, 0},         {"rmfi5", 15, 0, 0, 0, 0, 0},       {"rmfq1", 19, 4, 0, 0, 0, 0},
    {"rmft1", 19, 4, 0, 0, 1, 1},         {"rmfk1", 19, 5, 0, 0, 1, 1},       {"rmfk4", 17, 3, 0, 0, 2, 7},
    {"rmfk5", 17, 1, 0, 0, 3, 12},        {"rmfk9", 15, -3, 0, 0, 4, 34},     {"rmme1", 19, 4, 1, 1, 0, 0},
    {"rmmf1", 19, 4, 1, 1, 0, 0},         {"rmmf3", 19, 3, 2, 4, 0, 0},       {"rmmq1", 19, 4, 1, 1, 0, 0},
    {"rmmk1", 19, 4, 1, 1, 0, 0},         {"rmmk3", 19, 3, 2, 4, 0, 0},       {"rmmk5", 18, 2, 3, 11, 0, 0},
    {"rmmk7", 17, 1, 4, 20, 0, 0},        {"rmmk9", 16, 0, 4, 32, 0, 0},      {"rmmk9b", 16, 0, 4, 32, 0, 0},
    {"hffb1", 20, 5, 0, 0, 0, 0},         {"hffc1", 20, 5, 0, 0, 0, 0},       {"hffg1", 20, 5, 0, 0, 0, 0},
    {"hffg4", 17, 2, 0, 0, 0, 0},         {"hffk1", 20, 5, 0, 0, 1, 1},       {"hfft1", 20, 5, 0, 0, 1, 1},
    {"hfft4", 17, 2, 0, 0, 2, 7},         {"hfft9", 12, -4, 0, 0, 4, 34},     {"hmct1", 20, 6, 0, 0, 1, 1},
    {"hmfc1", 20, 6, 0, 0, 0, 0},         {"hmfb1", 20, 6, 0, 0, 0, 0},       {"hmfv1", 20, 6, 0, 0, 0, 0},
    {"hmfg1", 20, 6, 0, 0, 0, 0},         {"hmfh1", 20, 6, 0, 0, 0, 0},       {"hmfk1", 20, 6, 0, 0, 1, 1},
    {"hmfm1", 20, 5, 0, 0, 0, 0},         {"hmfr1", 20, 5, 0, 0, 0, 0},       {"hmft4", 17, 2, 0, 0, 2, 7},
    {"hmft7", 14, -1, 0, 0, 4, 19},       {"hmfy1", 20, 5, 0, 0, 0, 0},       {"hmmk1", 20, 7, 1, 1, 0, 0},
    {"hfmk1", 20, 7, 1, 1, 0, 0},         {"hmmnpc", 5, -5, 4, 127, 0, 0},    {"dmfb1", 20, 4, 0, 0, 0, 0},
    {"dmfc1", 20, 4, 0, 0, 0, 0},         {"dmfe1", 20, 4, 0, 0, 0, 0},       {"dmff1", 20, 4, 0, 0, 0, 0},
    {"dmfg1", 20, 4, 0, 0, 0, 0},         {"dmfs1", 20, 4, 0, 0, 0, 0},       {"dmfw1", 20, 4, 0, 0, 0, 0},
    {"dmfx1", 20, 4, 0, 0, 0, 0},         {"dmfnpc", 5, -5, 0, 0, 0, 0},      {"sfmtd2", 20, 5, 0, 0, 0, 0},
    {"sfmtf2", 20, 5, 0, 0, 0, 0},        {"shmfb1", 20, 5, 0, 0, 0, 0},      {"shmfb5", 18, 3, 0, 0, 0, 0},
    {"shmfc3", 19, 4, 0, 0, 0, 0},        {"shmfg1", 20, 5, 0, 0, 0, 0},      {"shmfg5", 18, 3, 0, 0, 0, 0},
    {"shmtd2", 20, 5, 0, 0, 0, 0},        {"shmtd4", 19, 4, 0, 0, 0, 0},      {"shmtd6", 18, 3, 0, 0, 0, 0},
    {"shmtf2", 20, 5, 0, 0, 0, 0},        {"shmtf4", 19, 4, 0, 0, 0, 0},      {"shmtf6", 18, 3, 0, 0, 0, 0},
    {"shdleadf", 16, 1, 0, 0, 0, 0},      {"shdleadg", 16, 1, 0, 0, 0, 0},    {"prstsprt", 11, 0, 0, 0, 3, 100},
    {"Mage Spirit", 11, 0, 3, 100, 0, 0}, {"quelmira", 7, 2, 4, 127, 4, 127}, {"flaynpc", 5, -5, 0, 0, 0, 0},
    {"priestes", 5, -5, 0, 0, 4, 127},    {"belrod", 5, -10, 0, 0, 0, 0},     {"Selvine", 10, 0, 4, 127, 0, 0},
    {"fmtnpc", 5, -5, 0, 0, 0, 0},        {"oskrel", 5, -5, 0, 0, 0, 0},      {"hffnpc", 5, -5, 0, 0, 0, 0},
    {"drowfem", 7, -3, 0, 0, 4, 127},     {"dolk", 5, -7, 0, 0, 0, 0},        {"Solbec", 16, 6, 0, 0, 0, 0},
    {"Pirra", 10, 0, 0, 0, 0, 0},         {"Kembor", 10, 0, 0, 0, 0, 0},      {"Merrow", 10, 0, 0, 0, 0, 0},
    {"Ruvalek", 10, 0, 0, 0, 0, 0},       {"Fimbro", 10, 0, 3, 11, 0, 0},
};

// The first number is the list in Caster_lists and the second the caster level: rmmk9 uses list 0
// at level 9. Names are matched without regard to case and the first match wins.
const caster_profile Caster_types[ZOL_CASTER_TYPES] = {
    {"rmme1", 0, 1, 0},    {"rmmf1", 0, 1, 0},       {"rmmq1", 0, 1, 0},     {"rmmk1", 0, 1, 0},
    {"rmmf3", 0, 3, 0},    {"rmmk3", 0, 3, 0},       {"rmmk5", 0, 5, 0},     {"rmmk7", 0, 7, 0},
    {"rmmk9", 0, 9, 0},    {"rmmk9b", 0, 9, 0},      {"rffk1", 1, 1, 0},     {"rffk5", 1, 5, 0},
    {"rffk8", 2, 8, 0},    {"rffk8b", 2, 8, 0},      {"rffk9", 2, 9, 0},     {"rfft1", 1, 1, 0},
    {"rfft4", 1, 4, 0},    {"rfft6", 1, 6, 0},       {"rfft9", 2, 9, 0},     {"rmft1", 1, 1, 0},
    {"rmfk1", 1, 1, 0},    {"rmfk4", 1, 4, 0},       {"rmfk5", 1, 5, 0},     {"rmfk9", 1, 9, 0},
    {"drowfem", 2, 9, 0},  {"priestes", 2, 9, 0},    {"lich1", 3, 12, 0},    {"lich2", 3, 12, 0},
    {"lich3", 3, 12, 0},   {"hffk1", 6, 1, 0},       {"hfft1", 6, 1, 0},     {"hfft4", 6, 4, 0},
    {"hfft9", 6, 9, 0},    {"hmct1", 6, 1, 0},       {"hmfk1", 6, 1, 0},     {"hmft4", 6, 4, 0},
    {"hmft7", 6, 7, 0},    {"kob_spel", 5, 2, 0},    {"hmmk1", 5, 1, 0},     {"hfmk1", 5, 1, 0},
    {"Fimbro", 5, 5, 0},   {"Mage Spirit", 5, 6, 0}, {"murgonel", 4, 18, 0}, {"orvenek", 4, 12, 0},
    {"Selvine", 4, 9, 0},  {"hmmnpc", 4, 12, 0},     {"prstsprt", 1, 6, 0},  {"quelmira", 9, 7, 0},
    {"avatar", 10, 16, 0}, {"beholder", 8, 8, 8},    {"quorim", 8, 12, 8},   {"flayer", 7, 8, 6},
};

// One caster's list a line, its end marker last.
// clang-format off
#define CE_END {255, 0, 0, 0}
// Profiles refer to these lists by position, so a list inserted in the middle shifts the numbers
// in Caster_types. Spell 255 ends a list. A second number of 0 means that the least caster level
// is worked out from the spell's own level; any other value is that level itself, as the 8 for
// spell 59.
const caster_entry Caster_lists[ZOL_CASTER_LISTS][ZOL_CASTER_LIST_LEN] = {
    {{45, 0, 0, 1}, {56, 0, 0, 1}, {57, 9, 0, 1}, {33, 0, 40, 0}, {4, 0, 90, 2}, {36, 0, 30, 0}, {22, 0, 25, 0},
     {32, 9, 30, 0}, {16, 9, 30, 0}, {5, 0, 150, 0x20}, CE_END},
    {{61, 0, 0, 1}, {38, 0, 0, 1}, {58, 0, 80, 0x10}, {52, 0, 25, 0}, {34, 0, 30, 0}, CE_END},
    {{61, 0, 0, 1}, {38, 0, 0, 1}, {58, 0, 80, 0x10}, {52, 0, 25, 0}, {34, 0, 20, 0}, {59, 8, 35, 0}, CE_END},
    {{49, 0, 0, 1}, {45, 0, 0, 1}, {57, 0, 0, 1}, {56, 0, 0, 1}, {16, 0, 30, 0}, {32, 0, 30, 0}, {22, 0, 25, 0},
     {33, 0, 30, 0}, {47, 0, 15, 0}, CE_END},
    {{49, 0, 0, 1}, {45, 0, 0, 1}, {57, 0, 0, 1}, {56, 0, 0, 1}, {16, 0, 30, 0}, {32, 0, 30, 0}, {22, 0, 25, 0},
     {33, 0, 30, 0}, {36, 0, 20, 0}, {47, 0, 15, 0}, CE_END},
    {{45, 0, 0, 1}, {56, 0, 0, 1}, {33, 0, 40, 0}, {4, 0, 90, 2}, {36, 0, 30, 0}, {22, 0, 25, 0}, {32, 0, 25, 0},
     CE_END},
    {{3, 0, 0, 1}, {52, 0, 30, 0}, {10, 0, 60, 4}, {11, 0, 60, 4}, CE_END},
    {{60, 1, 100, 8}, {22, 1, 30, 0}, CE_END},
    {{47, 1, 25, 0}, {14, 1, 20, 0}, {22, 1, 25, 0}, {33, 1, 35, 0}, {32, 1, 20, 0}, CE_END},
    {{45, 0, 0, 1}, {56, 0, 0, 1}, {61, 0, 0, 1}, {33, 0, 35, 0}, {36, 0, 25, 0}, {22, 0, 25, 0}, {58, 0, 60, 0x10},
     {32, 0, 25, 0}, {10, 0, 60, 4}, CE_END},
    {{49, 0, 0, 1}, {57, 0, 0, 1}, {61, 0, 0, 1}, {52, 0, 25, 0}, {59, 0, 35, 0}, {32, 0, 30, 0}, {47, 0, 15, 0},
     CE_END},
};
#undef CE_END
// clang-format on

int16_t Caster_row_of[ZOL_CASTER_CACHE];
// Indexed by object slot. A signature that differs from the object's marks the entry as left over
// from an earlier object in that slot.
creature_spell Cspell[ZOL_CSPELL_RECORDS];
// Runs parallel to Cspell but is checked by its own signature, so one of the two can be fresh
// while the other is still stale.
caster_ai Cai[ZOL_CSPELL_RECORDS];

// Both record functions use the object's offset in Objects as the index without a further bound,
// which holds only while the sizes agree.
static_assert(ZOL_CSPELL_RECORDS == MAX_OBJECTS, "one record per object slot");

enum { FLAME_STRIKE = 59, FIREBALL = 16, LIGHTNING_BOLT = 32, MAGIC_MISSILE = 33 };

// The NPC table's first row of the name (without regard to case), -1 none.
static int zol_npc_row_index(const char *name)
{
    if (!name)
        return -1;
    // A second row of the same name further down would not be reached.
    for (int i = 0; i < ZOL_NPC_ROWS; i++)
        if (str_caseeq(Npc_table[i].name, name))
            return i;
    return -1;
}

// Returns 0 and leaves *out untouched when the name has no row, so the caller has to check the
// result before reading it.
int zol_npc_row(const char *name, zol_npc_stats *out)
{
    const int i = zol_npc_row_index(name);
    if (i < 0)
        return 0;
    const npc_row *r = &Npc_table[i];
    out->thac0 = r->thac0;
    out->armor_class = r->ac;
    out->mage_level = r->mage_level;
    out->cleric_level = r->cleric_level;
    // Each level is stored twice, alone above and here as a pair with its points; both forms must
    // stay equal.
    out->mage[0] = r->mage_level, out->mage[1] = r->mage_points;
    out->cleric[0] = r->cleric_level, out->cleric[1] = r->cleric_points;
    return 1;
}

// The creature's type row, null for anything else.
static const monster_info *type_of(const object *c)
{
    // The id is tested against the number of loaded types and against the size of the array, so
    // the row returned is within both.
    if (!c || c->type != OBJ_ROBOT || c->id >= N_robot_types || c->id >= MAX_ROBOT_TYPES)
        return nullptr;
    return &Monster_info[c->id];
}

// The full pool of the type, not what the creature has left. A row in Npc_table wins even when its
// points are 0; the text table is asked only for names without a row.
int zol_creature_spell_points(const object *creature, int cleric)
{
    const monster_info *mi = type_of(creature);
    if (!mi)
        return 0;
    const int i = zol_npc_row_index(mi->name);
    if (i >= 0)
        return cleric ? Npc_table[i].cleric_points : Npc_table[i].mage_points;
    return tbl_int(mi->text_row, cleric ? "cleric_points" : "spell_points", 0);
}

// Same order as the points: Npc_table first, then the text table's "spell_level", else 0.
int zol_creature_mage_level(const object *creature)
{
    const monster_info *mi = type_of(creature);
    if (!mi)
        return 0;
    const int i = zol_npc_row_index(mi->name);
    if (i >= 0)
        return Npc_table[i].mage_level;
    return tbl_int(mi->text_row, "spell_level", 0);
}

int zol_creature_cleric_level(const object *creature)
{
    const monster_info *mi = type_of(creature);
    if (!mi)
        return 0;
    const int i = zol_npc_row_index(mi->name);
    if (i >= 0)
        return Npc_table[i].cleric_level;
    // The text table has one "spell_level" for both classes, so it counts as a cleric level only
    // when the type also has cleric points.
    if (tbl_int(mi->text_row, "cleric_points", 0) == 0)
        return 0;
    return tbl_int(mi->text_row, "spell_level", 0);
}

// Zero means "not looked up yet", so each type is searched again on its next query. Needed
// whenever the type names behind the ids change, or old ids would keep the profiles of other
// types.
void zol_caster_profile_cache_clear(void)
{
    std::memset(Caster_row_of, 0, sizeof Caster_row_of);
}

// Returns the row in Caster_types or -1, searching by name once per type and then answering from
// Caster_row_of. The caster AI switch is tested before the cache, so turning it off and on again
// leaves the cached rows valid.
int zol_caster_profile_index(const object *creature)
{
    const monster_info *mi = type_of(creature);
    if (!mi || creature->id >= ZOL_CASTER_CACHE || !zol_caster_ai())
        return -1;
    int16_t &slot = Caster_row_of[creature->id];
    if (slot == 0) {
        // Set before the search so that a type without a profile is remembered too and not
        // searched for on every call.
        slot = -1;
        for (int i = 0; i < ZOL_CASTER_TYPES; i++)
            if (str_caseeq(Caster_types[i].name, mi->name)) {
                // Stored one higher than the row because 0 is taken by "not looked up": row 0 is
                // kept as 1, and the return line takes the 1 off again.
                slot = (int16_t)(i + 1);
                break;
            }
    }
    return slot > 0 ? slot - 1 : -1;
}

// The level of the type's maximum hit points: 1 below 8, else / 8 up to 18.
static int level_of_hit_points(const object *creature)
{
    const monster_info *mi = type_of(creature);
    if (!mi)
        return 1;
    // Whole eighths, held to 1 to 18: 7 hit points give 1, 39 give 4, and 160 would give 20 but
    // stop at 18.
    const int hp = mi->max_hit_points;
    if (hp < 8)
        return 1;
    return hp / 8 > 18 ? 18 : hp / 8;
}

// The profile's level decides; without a profile, or with a level of 0 or less in it, the hit
// points do.
int zol_caster_level_for(const object *creature, int spell)
{
    const int row = zol_caster_profile_index(creature);
    if (row < 0 || Caster_types[row].level <= 0)
        return level_of_hit_points(creature);
    int level = Caster_types[row].level;
    // Only while Test_limits is 1: lich3, level 12 in its profile, casts these three spells at
    // level 5 and everything else at 12.
    if (Test_limits == 1 && str_caseeq(Caster_types[row].name, "lich3") &&
        (spell == FIREBALL || spell == LIGHTNING_BOLT || spell == MAGIC_MISSILE) && level > 5)
        level = 5;
    return level;
}

int zol_caster_level(const object *creature)
{
    // -1 matches no spell, so this is the level without the limit for single spells.
    return zol_caster_level_for(creature, -1);
}

// Returns the slot index, or -1 for null or a pointer outside Objects. The creature is const, but
// the call may write: a record of another signature is wiped and given the full points of the
// creature's type.
int zol_spell_creature_record(const object *creature)
{
    if (!creature || creature < Objects || creature >= Objects + MAX_OBJECTS)
        return -1;
    const int n = (int)(creature - Objects);
    creature_spell *r = &Cspell[n];
    if (r->signature != creature->signature) {
        std::memset(r, 0, sizeof *r);
        r->signature = creature->signature;
        r->mage_points = zol_creature_spell_points(creature, 0);
        r->cleric_points = zol_creature_spell_points(creature, 1);
        // Needed after the wipe, since 0 would be a valid row of the spell table and look like a
        // chosen spell.
        r->choice = -1;
    }
    return n;
}

// The spell's "level" key, 1 without a line or key.
static int spell_level_key(int spell)
{
    return zol_spell_key(spell, ZOL_SKEY_LEVEL, 1);
}

// Like zol_spell_creature_record, but the points start at 0 and are not filled here; they are
// separate from the pools in Cspell. The pointer refers to the slot, so it should not be kept once
// the object may have been replaced.
caster_ai *zol_caster_ai_record(const object *creature)
{
    if (!creature || creature < Objects || creature >= Objects + MAX_OBJECTS)
        return nullptr;
    caster_ai *r = &Cai[creature - Objects];
    if (r->signature != creature->signature) {
        std::memset(r, 0, sizeof *r);
        r->signature = creature->signature;
        r->choice = -1;
    }
    return r;
}

// Returns 0 at the first entry that the level allows and the points can pay for, and 1 when none
// is found. A missing record or a row out of range also counts as out of points.
int zol_caster_out_of_points(const object *creature, int row, int level)
{
    const caster_ai *ai = zol_caster_ai_record(creature);
    if (!ai || row < 0 || row >= ZOL_CASTER_TYPES)
        return 1;
    // These are the caster AI's own points; the pools in Cspell play no part.
    const int mage_points = ai->mage_points, cleric_points = ai->cleric_points;
    const caster_entry *list = Caster_lists[Caster_types[row].list];
    for (int i = 0; i < ZOL_CASTER_LIST_LEN && list[i].spell != 255; i++) {
        const caster_entry *e = &list[i];
        // Contingency, healing and touch entries do not count: a caster that can pay for nothing
        // else is still reported as out of points.
        if (e->flags & (ZOL_CE_CONTINGENCY | ZOL_CE_HEALING | ZOL_CE_TOUCH))
            continue;
        // Without a level in the entry, a spell of level n needs caster level 2n - 1: level 3
        // needs 5, level 5 needs 9.
        const int min = e->min_level ? e->min_level : 2 * spell_level_key(e->spell) - 1;
        if (level < min)
            continue;
        const int cost = (e->flags & ZOL_CE_FREE) ? 0 : spell_level_key(e->spell);
        // Flame Strike is always paid from cleric points; other spells are only when clerics can
        // use them and mages cannot. zol_caster_release charges by the same test.
        const int cleric = e->spell == FLAME_STRIKE ||
                           (zol_spell_word(e->spell, ZOL_SW_CLERIC_USE) && !zol_spell_word(e->spell, ZOL_SW_MAGE_USE));
        if ((cleric ? cleric_points : mage_points) >= cost)
            return 0;
    }
    return 1;
}

int zol_creature_sleep_resists(const object *creature)
{
    return zol_spell_resisting_type(creature);
}

// ---- The records as the object layer and the saved levels use them ----

void zol_caster_records_clear(void)
{
    // The zeros alone would not do: 0 is a possible signature and a valid choice, hence the loop
    // that follows.
    std::memset(Cspell, 0, sizeof Cspell);
    std::memset(Cai, 0, sizeof Cai);
    // Signature -1 is a free slot's: every creature, even one of
    // signature 0, takes a fresh record.
    for (int i = 0; i < ZOL_CSPELL_RECORDS; i++) {
        Cspell[i].signature = Cai[i].signature = -1;
        // Code that reads a record without going through its record function then finds no spell
        // chosen.
        Cspell[i].choice = Cai[i].choice = -1;
    }
}

// A time has passed: with the wrap repair by the signed difference.
static int passed(fix t)
{
    // The unsigned subtraction wraps cleanly and the sign tells the order, as long as the times
    // lie less than 32768 seconds apart. With t at 0x7FFFFFF0 and GameTime wrapped to 0x80000010
    // the difference is 32, so t has passed; the plain comparison would say it has not. A time
    // equal to now has not passed in either form.
    if (Zol_fix_time_wrap)
        return (int32_t)((uint32_t)GameTime - (uint32_t)t) >= 1;
    return t < GameTime;
}

// Answers 1 when the chill may work now. For a profiled caster that answer also starts a new 6
// second wait, so asking twice in a row gives 1 and then 0. Creatures without a profile always get
// 1 and have no wait.
int zol_caster_chill(const object *creature)
{
    if (zol_caster_profile_index(creature) < 0)
        return 1;
    caster_ai *ai = zol_caster_ai_record(creature);
    if (!ai)
        return 1;
    // 0 means no wait is running; zol_caster_release sets it when the touch spell is cast anew.
    if (ai->chill_again_at != 0 && !passed(ai->chill_again_at))
        return 0;
    ai->chill_again_at = GameTime + 6 * F1_0;
    return 1;
}

void zol_spell_creature_event(object *creature, int bits)
{
    const int n = zol_spell_creature_record(creature);
    // Bits are added to those already there, so several events before the next look at the record
    // are kept together.
    if (n >= 0)
        Cspell[n].events |= bits;
}

// Both results are always written, with 0 for an object that has no record, so callers need not
// set them first.
void zol_spell_creature_points(const object *obj, int *mage, int *cleric)
{
    const int n = zol_spell_creature_record(obj);
    *mage = n >= 0 ? Cspell[n].mage_points : 0;
    *cleric = n >= 0 ? Cspell[n].cleric_points : 0;
}

// Puts the creature's Cspell record back to its starting state. The fields are set by hand because
// the record call refills them only when the signature has changed. The Cai record is left as it
// is.
void zol_spell_creature_restore(object *creature)
{
    if (!creature || creature->type != OBJ_ROBOT)
        return;
    const int n = zol_spell_creature_record(creature);
    if (n < 0)
        return;
    creature_spell *r = &Cspell[n];
    r->signature = creature->signature;
    r->mage_points = zol_creature_spell_points(creature, 0);
    r->cleric_points = zol_creature_spell_points(creature, 1);
    // All three times are set to now, so no pause or refill from before carries over.
    r->new_points_at = r->cast_at = r->idle_until = GameTime;
    r->choice = -1;
    r->ready = r->events = 0;
}

// Replaces the points in the record and leaves its choice and ready flag alone. It has to follow
// zol_spell_creature_restore, which would otherwise overwrite the kept points with full pools.
void zol_spell_creature_keep_points(object *creature, int mage, int cleric)
{
    const int n = zol_spell_creature_record(creature);
    if (n < 0)
        return;
    creature_spell *r = &Cspell[n];
    r->mage_points = mage;
    r->cleric_points = cleric;
    // A refill is set only when both pools are empty and the type has points at all; otherwise a
    // creature that cannot cast would wait for points that do not exist. The wait is that of
    // zol_spell_cspell_cast: caster levels adding to 4 give 540 - 240 = 300 seconds.
    if (mage <= 0 && cleric <= 0 &&
        (zol_creature_spell_points(creature, 0) > 0 || zol_creature_spell_points(creature, 1) > 0))
        r->new_points_at = GameTime + 540 * F1_0 -
                           60 * F1_0 * (zol_creature_mage_level(creature) + zol_creature_cleric_level(creature));
    zol_spell_log("cspell: obj %d %s keeps the saved points %d %d", n, zol_object_name(creature), mage, cleric);
}
