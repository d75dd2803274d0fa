// The damage dice of spells.
#include "engine/spells/spelldice.h"

#include <cstring>

#include "engine/base/zrand.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/dice.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/world/object.h"

// Rolls the damage of a spell from its table row in four separate parts and reports the dice,
// level amount and resistance through the zol_xp_ calls. The two checked rolls refuse a bad spell
// or a null target, then share one function that rolls the parts, cuts them for the target and
// adds them up. Counts handed in by a caller are remembered for each spell and part until they are
// cleared.
int Zol_fix_spell_dice = 1;

// The last dice count given to each spell part, plus 1 (0 none).
static int32_t Spell_dice_written[MAX_SPELL_TYPES][4];

static int zol_spell_dice_part(int spell, int part, const char *sides_key, const char *count_key, const char *level_key,
                               int level, int count)
{
    // The spell indexes both Spell_info and the remembered counts without a test here, so it must
    // already be in range.
    int row = Spell_info[spell].text_row;
    int sides = tbl_int(row, sides_key, 0);
    int32_t &written = Spell_dice_written[spell][part];
    int c;
    if (count >= 0) {
        c = count;
        // Stored plus 1 so that a given count of 0 (stored as 1) differs from no count at all (0).
        written = count + 1;
    } else {
        c = tbl_int(row, count_key, 0);
        if (!Zol_fix_spell_dice && written != 0)
            c = written - 1;
    }
    // Without dice and sides the level amount is dropped too; with 1 die of 0 sides it still
    // counts.
    if (sides == 0 && c == 0)
        return 0;
    int sum = 0;
    if (sides > 0 && c > 0) {
        sum = zol_roll_dice(c, sides);
        zol_xp_dmg_start(c, sides, sum);
    }
    int lv = tbl_int(row, level_key, 0) * level;
    zol_xp_dmg_mod(lv, "level");
    return sum + lv;
}

int zol_spell_damage_dice(int spell, object *target, int level, int part, int count)
{
    static const char *const keys[4][3] = {{"damage_dice", "#damage_dice", "damage_level"},
                                           {"fire_damage_dice", "#fire_damage_dice", "fire_damage_level"},
                                           {"acid_damage_dice", "#acid_damage_dice", "acid_damage_level"},
                                           {"elec_damage_dice", "#elec_damage_dice", "elec_damage_level"}};
    zol_xp_roll_clear();
    int v[4];
    for (int p = 0; p < 4; p++)
        v[p] = zol_spell_dice_part(spell, p, keys[p][0], keys[p][1], keys[p][2], level, p == part ? count : -1);
    int d = v[0], f = v[1], a = v[2], e = v[3];
    int raw = d + f + a + e;
    if (zol_valid_creature(target) && (Monster_info[target->id].flags & MONSTER_ELEC_IMMUNE))
        e = 0;
    f = zol_fire_part(target, f);
    if (f != 0 || a != 0)
        target->effects &= ~FX_REGENERATION;
    int result = d + a + e + f;
    // Negative when something was resisted: 10 points of fire cut to 4 log -6, so the logged
    // amounts add up to the result.
    zol_xp_dmg_mod(result - raw, "resistance");
    zol_xp_dmg_end(result);
    return result;
}

static int spell_in_range(int spell)
{
    return spell >= 0 && spell < N_spell_types && spell < MAX_SPELL_TYPES;
}

int zol_spell_damage_roll(int spell, object *target, int level)
{
    if (!spell_in_range(spell) || !target)
        return 0;
    return zol_spell_damage_dice(spell, target, level, -1, 0);
}

int zol_spell_damage_roll_count(int spell, object *target, int level, int part, int count)
{
    if (!spell_in_range(spell) || !target)
        return 0;
    return zol_spell_damage_dice(spell, target, level, part, count);
}

void zol_spell_dice_clear(void)
{
    std::memset(Spell_dice_written, 0, sizeof Spell_dice_written);
}
