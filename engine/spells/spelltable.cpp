// The spell table, the rule table and the rule check.
#include "engine/spells/spelldice.h"
#include "engine/spells/spelltable.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/msgsink.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/spells/casterval.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spellfacts.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spellmsg.h"
#include "engine/spells/spelltime.h"
#include "engine/world/object.h"

// Answers what a spell is and whom it may affect, from two sources: fixed arrays indexed by spell
// id, and the text line that each spell has in the loaded table. Lookups go from id to text row,
// and frequent words and keys are kept in a memo that refills itself when the table store changes.
// zol_spell_table_read has to run when the table is read, to drop the other values derived from
// it. The rule gate applies a rule row to a target, and the rule check compares the rows with the
// table and the computed facts.
int Prayer_written;
// -2 means not looked up yet and -1 looked up but not found, so a failed search is not repeated.
int Hammer_weapon = -2;
int Zol_fix_prayer_flags = 1, Zol_fix_chill_touch = 1, Zol_fix_damage_save = 1, Zol_fix_spell_range = 1,
    Zol_fix_burning_hands = 1, Zol_fix_pesk_acid = 1, Zol_fix_hold_undead_hd = 1, Zol_fix_haste_friends = 1;

// ---- The rule table and the cast times ----

#define B(n) (1u << (n))
// The position in the array is the spell id, so a row cannot be moved or inserted without changing
// the ids of those after it. B(n) uses the same bit numbers that index Fx_name and Fx_expired.
const spell_rule Spell_rule[ZOL_SPELLS] = {
    {9, 0, 0, 0, 0},          // 0 Abjure
    {7, 0, 0, B(1), 0},       // 1 Aid
    {6, 0, 0, B(0), 0},       // 2 Armor
    {3, 0, 0, B(1), 0},       // 3 Bless
    {1, 1, 0x001, 0, 0},      // 4 Burning Hands
    {3, 0, 0, B(3), 0},       // 5 Chill Touch
    {17, 2, 0x001, 0, 0},     // 6 Color Spray
    {4, 2, 0, B(5), 0},       // 7 Confusion
    {16, 2, 0x001, B(2), 0},  // 8 Continual Light (Cleric)
    {16, 2, 0x001, B(2), 0},  // 9 Continual Light (Mage)
    {2, 0, 0x004, 0, 0},      // 10 Cure Light Wounds
    {2, 0, 0x004, 0, 0},      // 11 Cure Serious Wounds
    {3, 0, 0, B(6), 0},       // 12 Detect Magic
    {8, 0, 0, 0, 0},          // 13 Dispel Magic
    {21, 2, 0x005, B(8), 0},  // 14 Fear
    {3, 0, 0, B(7), 0},       // 15 Feather Fall
    {1, 1, 0x080, 0, 0},      // 16 Fireball
    {1, 1, 0x001, 0, 0},      // 17 Flaming Sphere
    {3, 0, 0, B(10), 0},      // 18 Flame Walk
    {3, 0, 0, B(11), 0},      // 19 Flying
    {3, 0, 0, B(12), 0},      // 20 Free Action
    {3, 0, 0, B(13), 0},      // 21 Haste
    {23, 2, 0x00d, B(14), 0}, // 22 Hold Person
    {20, 2, 0x013, B(14), 0}, // 23 Hold Undead
    {3, 0, 0, B(16), 0},      // 24 Improved Invisibility
    {3, 0, 0, B(15), 0},      // 25 Infravision
    {3, 0, 0, B(17), 0},      // 26 Invisibility
    {3, 0, 0, B(19), 0},      // 27 Jump
    {11, 0, 0, 0, 0},         // 28 Knock
    {3, 0, 0, B(21), 0},      // 29 Levitate
    {16, 2, 0x001, B(2), 0},  // 30 Light (Mage)
    {16, 2, 0x001, B(2), 0},  // 31 Light (Cleric)
    {1, 1, 0, 0, 0},          // 32 Lightning Bolt
    {1, 0, 0x041, 0, B(25)},  // 33 Magic Missile
    {1, 0, 0x101, 0, 0},      // 34 Magical Stone
    {5, 0, 0, B(31), 0},      // 35 Magical Vestment
    {1, 1, 0x001, 0, 0},      // 36 Pesk's Acid Arrows
    {1, 0, 0x101, 0, 0},      // 37 Pesk's Minute Meteors
    {3, 0, 0, B(1), 0},       // 38 Prayer
    {3, 0, 0, B(23), 0},      // 39 Protection From Evil
    {13, 0, 0, B(9), 0},      // 40 Protection From Fire
    {10, 0, 0, B(22), 0},     // 41 Ulno's Mnemonic Enhancer
    {12, 0, 0, 0, 0},         // 42 Cure Blindness or Deafness
    {3, 0, 0, B(10), 0},      // 43 Resist Fire
    {4, 2, 0x035, B(8), 0},   // 44 Scare
    {5, 0, 0, B(25), 0},      // 45 Shield
    {4, 0, 0x015, B(26), 0},  // 46 Sleep
    {4, 2, 0x001, B(27), 0},  // 47 Slow
    {3, 0, 0, B(28), 0},      // 48 Spider Climb
    {14, 0, 0, B(29), 0},     // 49 Stoneskin
    {15, 0, 0, B(30), 0},     // 50 Strength
    {3, 0, 0, B(20), 0},      // 51 Find Traps
    {23, 2, 0x00d, B(14), 0}, // 52 Hold Person
    {3, 0, 0, B(23), 0},      // 53 Protection From Evil
    {3, 0, 0, B(6), 0},       // 54 Detect Magic
    {8, 0, 0, 0, 0},          // 55 Dispel Magic
    {24, 0, 0, 0, 0},         // 56 Mirror Image
    {25, 0, 0, 0, 0},         // 57 Minor Globe of Invulnerability
    {27, 0, 0, 0, 0},         // 58 Spiritual Hammer
    {1, 1, 0x001, 0, 0},      // 59 Flame Strike
    {26, 2, 0x001, B(14), 0}, // 60 Mind Blast
    {28, 0, 0, 0, 0},         // 61 Protection From Good
};
#undef B
// Lets the rule check run over another table; the rule gate keeps using Spell_rule. Null stands
// for Spell_rule too.
const spell_rule *Spell_rule_check_table = Spell_rule;

// In id order like Spell_rule. For these ids it takes precedence over the cast_time key of the
// table.
const int16_t Cast_time_13[ZOL_SPELLS] = {7,  5, 60, 60, 1,  1, 1, 4, 6,   2, 5, 7, 1,  3, 4,  1, 3, 7, 5, 3, 7,
                                          3,  3, 5,  4,  60, 2, 1, 1, 2,   1, 4, 3, 1,  4, 60, 2, 3, 6, 1, 6, 600,
                                          60, 5, 2,  1,  1,  3, 1, 1, 600, 5, 5, 4, 60, 6, 2,  4, 5, 8, 1, 4};

// ---- The spell table's lines and keys ----

const spell_rule *zol_spell_rule(int spell)
{
    // Null for an id outside the table, which the rule gate takes as no restriction.
    return spell >= 0 && spell < ZOL_SPELLS ? &Spell_rule[spell] : nullptr;
}

int zol_spell_text_row(int spell)
{
    // Bounded by both the loaded count and the array size. The other lookups rely on this: a row
    // of 0 or more proves that the id is a valid index into Spell_info and Spell_memo.
    if (spell < 0 || spell >= N_spell_types || spell >= MAX_SPELL_TYPES)
        return -1;
    return Spell_info[spell].text_row >= 0 ? Spell_info[spell].text_row : -1;
}

int zol_spell_has_line(int spell)
{
    return zol_spell_text_row(spell) >= 0;
}

int zol_spell_key_int(int spell, const char *key, int def)
{
    int row = zol_spell_text_row(spell);
    char v[32];
    // The default covers a missing line or key, not a bad value: text without leading digits gives
    // 0, and "12abc" gives 12.
    if (row < 0 || !bm_tbl_get(row, key, v, sizeof v))
        return def;
    return (int)std::strtol(v, nullptr, 10);
}

// A decimal real with an optional exponent, '.' as the point whatever the
// locale.
static double parse_real(const char *s)
{
    // For "-2.5e1" the sign is -1, the digits give 2, the fraction adds 5 * 0.1, and one step of
    // the exponent makes 25, returned as -25. Text with no number in it gives 0.
    double sign = 1, v = 0;
    while (*s == ' ' || *s == '\t')
        s++;
    if (*s == '-' || *s == '+')
        sign = *s++ == '-' ? -1 : 1;
    for (; *s >= '0' && *s <= '9'; s++)
        v = v * 10 + (*s - '0');
    if (*s == '.') {
        double f = 0.1;
        for (s++; *s >= '0' && *s <= '9'; s++, f /= 10)
            v += (*s - '0') * f;
    }
    if (*s == 'e' || *s == 'E') {
        const char *e = s + 1;
        int esign = 1, ex = 0;
        if (*e == '-' || *e == '+')
            esign = *e++ == '-' ? -1 : 1;
        // An "e" with no digits after it is ignored, and the value read so far stands.
        if (*e >= '0' && *e <= '9') {
            // Reading stops once ex reaches 400, so it ends at 3999 at most. That keeps ex from
            // overflowing and bounds the scaling loop below.
            for (; *e >= '0' && *e <= '9' && ex < 400; e++)
                ex = ex * 10 + (*e - '0');
            for (; ex > 0; ex--)
                v = esign > 0 ? v * 10 : v / 10;
        }
    }
    return sign * v;
}

double zol_spell_key_real(int spell, const char *key, double def)
{
    int row = zol_spell_text_row(spell);
    char v[32];
    if (row < 0 || !bm_tbl_get(row, key, v, sizeof v))
        return def;
    return parse_real(v);
}

int zol_spell_prayer_rule(int spell)
{
    // Needs Prayer_written to be exactly 1 and the switch off; reading the table sets
    // Prayer_written back to 0.
    return spell == 38 && Prayer_written == 1 && !Zol_fix_prayer_flags;
}

int zol_spell_has_flag(int spell, const char *word)
{
    static const char *const on[] = {"stackable", "self_cast_ok", "cast_with_hands"};
    static const char *const off[] = {"cast_with_wand", "cast_with_scroll", "cast_with_arrow", "potion",     "always",
                                      "homing",         "non_hotkey_item",  "cast_in_front",   "hit_objects"};
    int row = zol_spell_text_row(spell);
    if (row < 0 || !word)
        return 0;
    // Under the Prayer rule these twelve words are answered here, whatever the line says; other
    // words still come from the table.
    if (zol_spell_prayer_rule(spell)) {
        for (const char *w : on)
            if (str_caseeq(word, w))
                return 1;
        for (const char *w : off)
            if (str_caseeq(word, w))
                return 0;
    }
    return bm_tbl_has_flag(row, word) ? 1 : 0;
}

// ---- Looked-up words and keys, names and levels ----

namespace {

// The order must follow the ZOL_SW_ and ZOL_SKEY_ constants, because the position is both the
// index callers pass and the bit number in the memo.
const char *const Memo_words[ZOL_SW_COUNT] = {"cleric_use", "mage_use", "self_cast_ok", "cast_in_front"};
const char *const Memo_keys[ZOL_SKEY_COUNT] = {"level", "radius", "range", "cast_time"};

// The looked-up words and keys of one id's line, valid while the store's
// generation and the id's row are the ones it was filled for.
struct spell_memo {
    uint32_t generation; // 0 never filled
    int row;
    uint8_t words;   // bit per ZOL_SW_ word on the line
    uint8_t has_key; // bit per ZOL_SKEY_ key on the line
    uint8_t area;
    int key[ZOL_SKEY_COUNT];
};
spell_memo Spell_memo[MAX_SPELL_TYPES];

int area_line(int row)
{
    char v[16];
    return bm_tbl_get(row, "type", v, sizeof v) && str_caseeq(v, "AREA");
}

// The memo of a spell with a line (row from zol_spell_text_row).
const spell_memo *memo_of(int spell, int row)
{
    // Indexes without a check, so the caller must have got a row of 0 or more for this id first.
    spell_memo *m = &Spell_memo[spell];
    // Both must match: the generation changes with the store, and the row can differ for the same
    // id.
    if (m->generation == Tbl_generation && m->row == row)
        return m;
    m->generation = Tbl_generation;
    m->row = row;
    // The loops below only set bits, so what an earlier table left has to be cleared first.
    m->words = m->has_key = 0;
    for (int i = 0; i < ZOL_SW_COUNT; i++)
        if (bm_tbl_has_flag(row, Memo_words[i]))
            m->words |= (uint8_t)(1u << i);
    for (int i = 0; i < ZOL_SKEY_COUNT; i++) {
        char v[32];
        m->key[i] = 0;
        if (bm_tbl_get(row, Memo_keys[i], v, sizeof v)) {
            // The separate bit tells a key written as 0 from a missing one, for which the caller's
            // default is used.
            m->has_key |= (uint8_t)(1u << i);
            m->key[i] = (int)std::strtol(v, nullptr, 10);
        }
    }
    m->area = (uint8_t)area_line(row);
    return m;
}

} // namespace

int zol_spell_word(int spell, int word)
{
    if (word < 0 || word >= ZOL_SW_COUNT)
        return 0;
    const int row = zol_spell_text_row(spell);
    if (row < 0)
        return 0;
    // Goes round the memo: the rule hangs on Prayer_written and a switch, and a change of either
    // would not make the memo refill.
    if (zol_spell_prayer_rule(spell))
        return zol_spell_has_flag(spell, Memo_words[word]);
    return (memo_of(spell, row)->words >> word) & 1;
}

int zol_spell_key(int spell, int key, int def)
{
    const int row = zol_spell_text_row(spell);
    if (row < 0 || key < 0 || key >= ZOL_SKEY_COUNT)
        return def;
    const spell_memo *m = memo_of(spell, row);
    return (m->has_key >> key) & 1 ? m->key[key] : def;
}

int zol_spell_self_cast(int spell)
{
    if (zol_spell_prayer_rule(spell) && zol_spell_has_line(spell))
        return 1;
    // Chill Touch is settled before the table is asked, so with the switch on it counts as self
    // cast even without a line.
    if (spell == 5 && Zol_fix_chill_touch)
        return 1;
    return zol_spell_word(spell, ZOL_SW_SELF_CAST_OK) || zol_spell_word(spell, ZOL_SW_CAST_IN_FRONT);
}

int zol_spell_is_area(int spell)
{
    const int row = zol_spell_text_row(spell);
    return row >= 0 && memo_of(spell, row)->area;
}

const char *zol_spell_row_name(int spell)
{
    // Does not check the id; callers must know that the spell has a line. zol_spell_name makes
    // that test and gives "?" otherwise.
    return zol_tr_name(Spell_info[spell].name);
}

const char *zol_spell_name(int spell)
{
    return zol_spell_has_line(spell) ? zol_spell_row_name(spell) : "?";
}

int zol_spell_icon(int spell)
{
    return zol_spell_has_line(spell) && Spell_info[spell].icon > 0 ? Spell_info[spell].icon : 0;
}

int zol_spell_level(int spell)
{
    // A spell without a line or a level key counts as level 1.
    return zol_spell_key(spell, ZOL_SKEY_LEVEL, 1);
}

int zol_spell_cast_time(int spell)
{
    if (spell >= 0 && spell < ZOL_SPELLS)
        return Cast_time_13[spell];
    return zol_spell_key(spell, ZOL_SKEY_CAST_TIME, 0);
}

void zol_spell_table_read(void)
{
    // The memo is not cleared here because it compares Tbl_generation and the row at each use.
    Prayer_written = 0;
    Hammer_weapon = -2;
    zol_caster_profile_cache_clear();
    zol_spell_dice_clear();
}

int zol_spell_hammer_weapon(void)
{
    if (Hammer_weapon == -2) {
        Hammer_weapon = -1;
        // The search does not stop at a match, so of several weapons with this name the last one
        // is kept.
        for (int i = 0; i < N_weapon_types && i < MAX_WEAPON_TYPES; i++)
            if (str_caseeq(Weapon_item_info[i].name, "Spiritual Hammer"))
                Hammer_weapon = i;
    }
    return Hammer_weapon;
}

// ---- The rule gate ----

static const char *who(const object *obj)
{
    return obj->type == OBJ_PLAYER ? "you" : zol_object_name(obj);
}

int zol_spell_rule_allows(int spell, object *target, int is_caster, int target_level, int caster_level, int traits)
{
    // Uses the built-in row of the id; zol_spell_row_allows can be given any row, with the id
    // serving for the amount and the name.
    return zol_spell_row_allows(zol_spell_rule(spell), spell, target, is_caster, target_level, caster_level, traits);
}

int zol_spell_row_allows(const spell_rule *r, int spell, object *target, int is_caster, int target_level,
                         int caster_level, int traits)
{
    if (!r)
        return 1;
    // Bit 0 of traits marks an undead target and bit 1 a humanoid one.
    int undead = traits & 1, humanoid = traits & 2;
    if ((r->flags & ZOL_SR_SPARE_CASTER) && is_caster)
        return 0;
    if (r->flags & ZOL_SR_UNDEAD_ONLY) {
        // A row with both undead flags allows no target at all, which the rule check reports as a
        // problem.
        if (!undead || (r->flags & ZOL_SR_NO_UNDEAD))
            return 0;
    } else if ((r->flags & ZOL_SR_NO_UNDEAD) && undead)
        return 0;
    // Applies to creatures alone: the player and a null target pass whatever the traits say.
    if ((r->flags & ZOL_SR_HUMANOID) && target && target->type == OBJ_ROBOT && !humanoid)
        return 0;
    // The amount is the highest level the spell can reach: with an amount of 5 a target of level 5
    // passes and one of level 6 is refused.
    if ((r->flags & ZOL_SR_LEVEL_CAP) && zol_spell_amount(spell, caster_level, 0) < target_level)
        return 0;
    // The refusals above are silent; from here on a refusal is logged and may be shown to the
    // player.
    if (!(r->flags & ZOL_SR_STOPPED) || !target || !(target->effects & r->stopped_by))
        return 1;
    // The test above proves that stopped_by is not 0, for which __builtin_ctz is undefined. For
    // Magic Missile, B(25) gives 25.
    int bit = __builtin_ctz(r->stopped_by);
    // Follows Msg_show, so the message context must already belong to this cast, or the answer is
    // that of an earlier one.
    int shown = zol_spell_messages_shown();
    zol_spell_log("spell: the effect %s of obj %d %s stops '%s'%s", Fx_name[bit], zol_objnum(target), who(target),
                  zol_spell_name(spell), shown ? "" : " (no message)");
    if (shown && Fx_expired[bit])
        zol_msg(zol_tr_fmt("%s stops %s."), zol_tr(Fx_expired[bit]), zol_spell_name(spell));
    return 0;
}

// ---- The rule check ----

static int kind_in(int kind, const int *list, int n)
{
    for (int i = 0; i < n; i++)
        if (list[i] == kind)
            return 1;
    return 0;
}
// The list is a static array filled on the first pass, so its members have to be constants; values
// that change would stay as they first were.
#define KIND_IN(k, ...)                                                                                                \
    ([&] {                                                                                                             \
        static const int l_[] = {__VA_ARGS__};                                                                         \
        return kind_in(k, l_, (int)(sizeof l_ / sizeof l_[0]));                                                        \
    }())

// A damage kind with dice (count and sides) or a level bonus.
static int has_dice(const spell_facts &f)
{
    // Dice need both a count and sides; a bonus counts without them, even a negative one.
    for (int i = 0; i < SPELL_DICE_KINDS; i++)
        if ((f.dice_count[i] > 0 && f.dice_sides[i] > 0) || f.dice_bonus[i] != 0)
            return 1;
    return 0;
}

int zol_spell_rule_check(void)
{
    int problems = 0;
    const spell_rule *table = Spell_rule_check_table ? Spell_rule_check_table : Spell_rule;
    for (int id = 0; id < ZOL_SPELLS; id++) {
        // Ids without a table line are passed over, so problems in their rule rows are not
        // reported.
        if (!zol_spell_has_line(id))
            continue;
        const spell_rule &r = table[id];
        const int kind = r.kind, flags = r.flags;
        // Reports and goes on, so one spell can add several problems to the count.
        auto problem = [&](const char *text) {
            problems++;
            zol_spell_log("spell: rule check: spell %d '%s': %s", id, zol_spell_name(id), text);
        };
        spell_facts facts{};
        // The facts, amounts and durations are sampled at level 5 alone; a value that fails only
        // at other levels is not noticed.
        zol_spell_facts_from(table, id, 5, &facts);
        const int self = zol_spell_self_cast(id);
        // Under the Prayer rule the spell is never taken as an area spell, whatever type its line
        // has.
        const int area = !zol_spell_prayer_rule(id) && zol_spell_is_area(id);
        const int amount5 = zol_spell_amount(id, 5, 2);

        // These kinds and the effect column must agree in both directions: kind 3 with no bit is a
        // problem, and so is kind 1 with one.
        const int names_effect = KIND_IN(kind, 3, 4, 5, 6, 7, 10, 13, 14, 15, 16, 20, 21, 23, 26);
        if (names_effect && !r.effect)
            problem("the kind names an effect, the line has none");
        if (!names_effect && r.effect)
            problem("the line has an effect that the kind does not name");
        if (KIND_IN(kind, 3, 4, 5, 7, 16, 17, 20, 21, 23, 24, 25, 26, 27, 28) && zol_spell_time_quiet(id, 5, 2) == 0)
            problem("the kind gives a duration, spell_time has none");
        if (KIND_IN(kind, 2, 6, 7, 13, 14, 15, 23, 24) && amount5 <= 0)
            problem("the kind gives an amount, spell_amount has none");
        if (kind == 1 && facts.kind == 1 && !has_dice(facts))
            problem("a damage line with no dice");
        if (kind == 3 && !self)
            problem("\"Gives\" on a spell that is not cast on the caster");
        if (KIND_IN(kind, 4, 20, 23) && self)
            problem("\"Causes\" or \"Holds\" on a spell cast on the caster");
        if (kind == 23 && (!(flags & ZOL_SR_HUMANOID) || r.effect != (1u << 14)))
            problem("\"Holds up to N humanoids\" needs ZOL_SR_HUMANOID and Hold");
        // The mask is compared with the whole pair because a plain test of the bits would pass
        // with just one of the two flags set.
        if (kind == 20 &&
            ((flags & (ZOL_SR_UNDEAD_ONLY | ZOL_SR_LEVEL_CAP)) != (ZOL_SR_UNDEAD_ONLY | ZOL_SR_LEVEL_CAP) ||
             r.effect != (1u << 14)))
            problem("\"Holds undead of level N or less\" needs ZOL_SR_UNDEAD_ONLY, ZOL_SR_LEVEL_CAP and Hold");
        if ((flags & ZOL_SR_LEVEL_CAP) && (!KIND_IN(kind, 4, 20) || amount5 <= 0))
            problem("a level limit needs a sentence that prints it and an amount");
        if ((flags & ZOL_SR_UNDEAD_ONLY) && (flags & ZOL_SR_NO_UNDEAD))
            problem("undead only and no undead");
        // Ids 6 and 23 count as having a save condition even without the flag. For other spells
        // without it, ZOL_SS_SOME must not stand in the table.
        if (id == 6 || id == 23 || (flags & ZOL_SR_SAVE_CONDITION)) {
            if (r.save == ZOL_SS_NONE)
                problem("a save condition on a line with no save");
        } else if (r.save == ZOL_SS_SOME)
            problem("ZOL_SS_SOME in the table: the facts derive it from the save conditions");
        if ((flags & ZOL_SR_STOPPED) && id != 33)
            problem("a stopped spell that the window has no sentence for");
        if ((flags & ZOL_SR_ATTACK_ROLL) && (kind != 1 || r.save != ZOL_SS_NONE))
            problem("an attack roll needs a damage line with no save");
        if ((flags & ZOL_SR_BLIND_POINT) && (kind != 1 || !area))
            problem("the blindness near the point needs an area damage spell");
        // An area spell may spare its caster because others can be hit; a spell on the caster
        // alone would have no target left.
        if ((flags & ZOL_SR_SPARE_CASTER) && self && !area)
            problem("a spell cast on the caster alone cannot spare the caster");
    }
    // Logged even when the count is 0, so the log shows that the check ran.
    zol_spell_log("spell: rule check: %d problems", problems);
    return problems;
}
