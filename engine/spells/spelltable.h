#pragma once
// The spell table: ids 0..55 from the data's spell lines, 56..61 added by
// the program; the rule table that says what each id does, its casting
// times, the flag queries of the lines (with the prayer rule), the test
// whether a spell may affect a target, and the rule check run at start.
#include <cstdint>

struct object;

constexpr int ZOL_SPELLS = 62; // ids with a rule row

// Save classes.
constexpr int ZOL_SS_NONE = 0, ZOL_SS_HALF = 1, ZOL_SS_NEGATES = 2, ZOL_SS_SOME = 3;

// Rule kinds.
enum {
    ZOL_SK_DAMAGE = 1,
    ZOL_SK_HEAL,
    ZOL_SK_GIVES,
    ZOL_SK_CAUSES,
    ZOL_SK_AC,
    ZOL_SK_ARMOR,
    ZOL_SK_AID,
    ZOL_SK_DISPEL,
    ZOL_SK_ABJURE,
    ZOL_SK_SLOTS,
    ZOL_SK_KNOCK,
    ZOL_SK_CURE_BLIND,
    ZOL_SK_FIRE_POOL,
    ZOL_SK_STONESKIN,
    ZOL_SK_STRENGTH,
    ZOL_SK_LIGHT,
    ZOL_SK_COLOR_SPRAY,
    ZOL_SK_HOLD_UNDEAD = 20,
    ZOL_SK_FEAR,
    ZOL_SK_ACID,
    ZOL_SK_HOLD_HUMANOIDS,
    ZOL_SK_MIRROR_IMAGE,
    ZOL_SK_MINOR_GLOBE,
    ZOL_SK_MIND_BLAST,
    ZOL_SK_HAMMER,
    ZOL_SK_PROT_GOOD
};

// Rule flags.
constexpr uint16_t ZOL_SR_SPARE_CASTER = 0x001, ZOL_SR_UNDEAD_ONLY = 0x002, ZOL_SR_NO_UNDEAD = 0x004,
                   ZOL_SR_HUMANOID = 0x008, ZOL_SR_LEVEL_CAP = 0x010, ZOL_SR_SAVE_CONDITION = 0x020,
                   ZOL_SR_STOPPED = 0x040, ZOL_SR_BLIND_POINT = 0x080, ZOL_SR_ATTACK_ROLL = 0x100;

struct spell_rule {
    uint8_t kind;
    uint8_t save;
    uint16_t flags;
    uint32_t effect;     // effect bits the spell sets
    uint32_t stopped_by; // effect bits of the target that stop it (ZOL_SR_STOPPED)
};
static_assert(sizeof(spell_rule) == 12, "spell_rule is 12 bytes");

// The rule table; the rule check reads Spell_rule_check_table (Spell_rule
// unless a test points it elsewhere).
extern const spell_rule Spell_rule[ZOL_SPELLS];
extern const spell_rule *Spell_rule_check_table;
// Casting seconds of ids 0..61.
extern const int16_t Cast_time_13[ZOL_SPELLS];

// Set when the player casts Prayer from the hand on himself; 0 after every
// table load. Under Zol_fix_prayer_flags 0 it changes spell 38's flags.
extern int Prayer_written;
// The Spiritual Hammer's weapon id: -2 not looked up, -1 none.
extern int Hammer_weapon;

// Repair switches read by the spell rules (1; -origcombat clears them but
// Zol_fix_chill_touch).
extern int Zol_fix_prayer_flags, Zol_fix_chill_touch, Zol_fix_damage_save, Zol_fix_spell_range, Zol_fix_burning_hands,
    Zol_fix_pesk_acid, Zol_fix_hold_undead_hd, Zol_fix_haste_friends;

// The rule row of an id, null above 61 or below 0.
const spell_rule *zol_spell_rule(int spell);
// 1 when the id has a line of the spell table.
int zol_spell_has_line(int spell);
// The text-table line of the id, -1 none.
int zol_spell_text_row(int spell);
// A key of the spell's line as an int (def without it).
int zol_spell_key_int(int spell, const char *key, int def);
// A key of the spell's line as a real, read the same in any locale.
double zol_spell_key_real(int spell, const char *key, double def);
// A bare word of the line (the prayer rule for spell 38).
int zol_spell_has_flag(int spell, const char *word);
// The same answers as zol_spell_has_flag and zol_spell_key_int for the
// words and keys the caster rounds ask each entry, from a memo of the
// spell's line renewed when the line store changes or the id's row does.
enum { ZOL_SW_CLERIC_USE, ZOL_SW_MAGE_USE, ZOL_SW_SELF_CAST_OK, ZOL_SW_CAST_IN_FRONT, ZOL_SW_COUNT };
enum { ZOL_SKEY_LEVEL, ZOL_SKEY_RADIUS, ZOL_SKEY_RANGE, ZOL_SKEY_CAST_TIME, ZOL_SKEY_COUNT };
int zol_spell_word(int spell, int word);
int zol_spell_key(int spell, int key, int def);
// 1 when the prayer rule holds for the id.
int zol_spell_prayer_rule(int spell);
// 1 when the spell needs no target.
int zol_spell_self_cast(int spell);
// 1 when the line's type is AREA.
int zol_spell_is_area(int spell);
// Translated name, "?" without a line; the row's name without the range
// test (id below N_spell_types).
const char *zol_spell_name(int spell);
const char *zol_spell_row_name(int spell);
// Icon (0 none) and level (1 without the key).
int zol_spell_icon(int spell);
int zol_spell_level(int spell);
// Casting seconds: the table for 0..61, the line's cast_time above.
int zol_spell_cast_time(int spell);

// After every table load.
void zol_spell_table_read(void);
// The weapon id of the "Spiritual Hammer" line, -1 none.
int zol_spell_hammer_weapon(void);

// 1 when the rules let the spell affect the target (traits: bit 0 undead,
// bit 1 humanoid).
int zol_spell_rule_allows(int spell, object *target, int is_caster, int target_level, int caster_level, int traits);
// The same with the spell's rule row r already fetched (null allows).
int zol_spell_row_allows(const spell_rule *r, int spell, object *target, int is_caster, int target_level,
                         int caster_level, int traits);
// Number of problems of the rule table, each logged.
int zol_spell_rule_check(void);
