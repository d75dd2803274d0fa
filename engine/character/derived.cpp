// The character's derived values.
#include "engine/character/derived.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/base/fix.h"
#include "engine/base/msgsink.h"
#include "engine/base/settings.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/invis.h"
#include "engine/character/character.h"
#include "engine/character/equip.h"
#include "engine/character/itemfacts.h"
#include "engine/character/miscuse.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelleffects.h"
#include "engine/spells/spelltime.h"
#include "engine/world/object.h"

// Rebuilds the player's abilities, skills, armour class and THAC0 from the base copy, the worn
// items, the running effects and the Potion values. The rebuild starts over from the base
// abilities and skills, so bonuses do not pile up, and its steps run in a fixed order because
// later ones overwrite or limit earlier ones. Worn_bits and Wizardry_count carry over from one
// rebuild to the next, which is how effects of items taken off are found and ended. The strength
// functions store their change in Potion and then rebuild. Hit points and the attack setup are
// worked out on request.
uint32_t Worn_bits;
int Wizardry_count;

// ---- The ability tables ----

const int8_t Worn_fx[16] = {3, 10, -1, 7, 11, 12, 15, 19, 6, 13, 25, 21, 16, 17, 23, 24};

// Indexed by dexterity 0 to 19. The rebuild brings the value into 1 to 19 before it reads this.
const int8_t Dex_ac_table[20] = {5, 5, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, -1, -2, -3, -4, -4};
const int8_t Thac0_table[4][18] = {
    {20, 20, 20, 18, 18, 18, 16, 16, 16, 14, 14, 14, 12, 12, 12, 10, 10, 10},
    {20, 20, 20, 19, 19, 19, 18, 18, 18, 17, 17, 17, 16, 16, 16, 15, 15, 15},
    {20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3},
    {20, 20, 19, 19, 18, 18, 17, 17, 16, 16, 15, 15, 14, 14, 13, 13, 12, 12},
};
// The three tables below and this one are indexed by class, or for Con_bonus by whether the class
// is 2. Hit_dice_levels is the last level index that still rolls Hit_die; after it Hit_fixed
// applies.
const int8_t Hit_die[4] = {8, 4, 10, 6};
const int8_t Hit_dice_levels[4] = {9, 10, 9, 10};
const int8_t Hit_fixed[4] = {2, 1, 3, 2};
const int8_t Con_bonus[2][20] = {
    {-9, -3, -2, -2, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 2, 2, 2},
    {-9, -3, -2, -2, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5},
};

int char_dex_glove(int dex)
{
    if (dex >= 20)
        return 0;
    // Low dexterity gains the most: 6 becomes 10, 13 becomes 15 and 14 also becomes 15.
    return dex <= 6 ? 4 : dex <= 13 ? 2 : 1;
}

int char_str_hit(int str, int exceptional, int fighter)
{
    static const int8_t t[20] = {-5, -5, -3, -3, -2, -2, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 3};
    // For a fighter with 18, an exceptional value of 0 is the top mark and not the absence of one,
    // so it gives 3 while 51 to 100 give 2 and 1 to 50 give 1. Others with 18 use the table and
    // get 1.
    if (str == 18 && fighter)
        return exceptional == 0 ? 3 : exceptional >= 51 ? 2 : 1;
    if (str < 0)
        str = 0;
    return str > 19 ? 3 : t[str];
}

int char_str_damage(int str, int exceptional, int fighter)
{
    static const int8_t t[20] = {-4, -4, -2, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 7};
    // As in char_str_hit, 0 ranks above 91 and up: 6 against 5. A non-fighter with 18 gets 2 from
    // the table.
    if (str == 18 && fighter)
        return exceptional == 0 ? 6 : exceptional >= 91 ? 5 : exceptional >= 76 ? 4 : 3;
    if (str < 0)
        str = 0;
    return str > 19 ? 7 : t[str];
}

int char_con_bonus(int con, int cls)
{
    if (con < 0)
        con = 0;
    if (con > 19)
        con = 19;
    return Con_bonus[cls == 2][con];
}

// ---- Worn items ----

// The kind and id of what a worn slot (or the hand, 12) holds; 0 none.
static int slot_item(int slot, int *kind, int *id)
{
    const zol_item_ref &r = slot == WORN_HAND ? Zol_char.hand : Zol_char.worn[slot];
    // On 0 the outputs are left unset, so callers must test the result before they read kind or
    // id.
    if (r.list != 0 || r.index < 0 || r.index >= Zol_n_inventory)
        return 0;
    *kind = Zol_inventory[r.index].kind;
    *id = Zol_inventory[r.index].id;
    return 1;
}

static int holds_armor(int slot, int id)
{
    int k, i;
    return slot_item(slot, &k, &i) && k == ITEM_ARMOR && i == id;
}

static int fighter(void)
{
    return zol_char_has_class(2);
}

uint32_t zol_char_worn_bits(int kind, int id, int slot, int all)
{
    // Bit 6 is the one that depends on race; all set to 1 lifts that limit. The two masks for
    // weapon 54 below differ in just this bit, 0x40.
    int human = all || Zol_char.race == 0;
    auto bit = [](int b) { return 1u << b; };
    if (slot == WORN_HAND) {
        if (kind != ITEM_WEAPON)
            return 0;
        if (id == 54)
            return human ? 0x13EB : 0x13AB;
        return zol_gear_frost_brand(id) ? bit(1) : 0;
    }
    // Answered before the armour test below, which the remaining slots must pass.
    if (slot == WORN_NECKLACE)
        return id == 33 ? bit(10) : 0;
    if (kind != ITEM_ARMOR)
        return 0;
    switch (slot) {
    case WORN_CLOAK: return id == 44 ? bit(12) : id == 46 ? bit(13) : id == 56 ? bit(1) : 0;
    case WORN_ARMOR: return id == 59 ? bit(1) : 0;
    case WORN_GAUNTLETS: return id == 51 ? bit(8) : 0;
    case WORN_RING1:
    case WORN_RING2:
        switch (id) {
        case 17: return bit(1);
        case 18: return bit(3);
        case 19: return bit(4);
        case 20: return bit(5);
        case 22: return human ? bit(6) : 0;
        case 23: return bit(7);
        case 24: return bit(8);
        case 25: return bit(9);
        case 58: return bit(15);
        }
        return 0;
    case WORN_BELT: return id == 57 && human ? bit(6) : 0;
    case WORN_BOOTS:
        return id == 34 ? bit(4) : id == 35 ? bit(3) : id == 36 ? bit(11) : id == 37 ? bit(9) : id == 54 ? bit(5) : 0;
    }
    return 0;
}

int zol_char_lockpick_bonus(int misc)
{
    switch (misc) {
    case 10: return 5;
    case 11: return 15;
    case 12: return 20;
    case 13: return 10;
    }
    return 0;
}

int zol_char_cloak_id(void)
{
    int k, i;
    // Gives -1 for an empty slot and for a cloak that is not of the armour kind.
    return slot_item(WORN_CLOAK, &k, &i) && k == ITEM_ARMOR ? i : -1;
}

int zol_char_item_fast(int kind, int id)
{
    if (!Zol_fix_speed_items)
        return 0;
    item_facts f;
    if (!zol_item_get(kind, id, &f))
        return 0;
    // Without a table row the line is -1.
    int line = f.row ? item_table_entry(kind, id)->text_row : -1;
    // Melee weapons name their spell in pc_spell, bows in pc_spell1; the value 21 makes either one
    // fast.
    if (kind == ITEM_WEAPON && f.melee)
        return tbl_int(line, "pc_spell", -1) == 21;
    uint32_t wear = f.slots & 0xFFF;
    // The masked slots must equal the bow slot exactly, so an item that also fits another of these
    // slots is not fast.
    return wear == SLOT_BOW && tbl_int(line, "pc_spell1", -1) == 21;
}

// ---- Armour class, THAC0 and hit points ----

static int zol_char_ac_cap(int a, int against_missiles)
{
    int s = zol_spell_shield_ac(against_missiles);
    // With e at 1 the caps below also catch the value just above their result. For the first
    // effect, 6 becomes 5 with e at 1 but stays 6 with e at 0. A lower armour class is better.
    int e = Zol_fix_armoring_cap ? 1 : 0;
    object *p = ConsoleObject;
    if (!p)
        return a;
    if ((p->effects & 1u) && a > 6 - e)
        a = 5;
    if (p->effects & (1u << 31)) {
        int l = zol_spell_caster_level(p, 35);
        // The cap improves by one for every three caster levels: at level 11, v is 3 and the cap
        // gives 2. The limit of 1 on v means that it does not go below 0.
        int v = 5 - (l - 5) / 3;
        if (v < 1)
            v = 1;
        if (a > v - e)
            a = v - 1;
    }
    if ((p->effects & (1u << 25)) && a > s - e)
        a = s - 1;
    // The penalty comes after the caps; added before them, it would be swallowed.
    if (p->effects & (1u << 27))
        a += 4;
    return a;
}

static int thac0_of(int cls, int level)
{
    // A class outside 0 to 3 gets 20, the worst value in the table.
    if (cls < 0 || cls > 3)
        return 20;
    // Level index 4 of class 2 reads column 5 and gives 15.
    int col = level + 1;
    if (col < 0)
        col = 0;
    if (col > 17)
        col = 17; // a level index of 17 has no column of its own
    return Thac0_table[cls][col];
}

void zol_char_thac0_refresh(void)
{
    zol_char &c = Zol_char;
    int t = thac0_of(c.class1, c.level1);
    if (c.class2 >= 0 && c.class2 <= 3) {
        int t2 = thac0_of(c.class2, c.level2);
        // Lower is better, so the flag picks the better class. Classes 2 and 3, both at level
        // index 6, have 13 and 17: the result is 13 with the flag and 17 without.
        t = Zol_fix_multiclass_thac0 ? (t2 < t ? t2 : t) : (t2 > t ? t2 : t);
    }
    c.thac0 = t;
}

int zol_char_level_hit_points(int cls, int from, int to)
{
    if (cls < 0 || cls > 3)
        return 0;
    // Levels beyond index 17 give nothing.
    if (to > 17)
        to = 17;
    // Constitution comes from the base copy, so a worn item that raises it does not change the
    // points gained.
    int sum = 0, con = char_base()->con;
    // from is the level already held and is not counted; to is included. Indices start at 0, hence
    // l + 1 in the log.
    for (int l = from + 1; l <= to; l++) {
        int die = Hit_die[cls], got;
        const char *how;
        if (l <= Hit_dice_levels[cls]) {
            how = "roll";
            if (Zol_max_hp_level_up) {
                got = die;
            } else {
                int r = zol_rand();
                // Rolls the upper half of the die: 8 gives 4 to 8, 10 gives 5 to 10.
                got = die / 2 + r % (die - die / 2 + 1);
            }
        } else {
            how = "fixed";
            got = Hit_fixed[cls];
        }
        int bonus = char_con_bonus(con, cls);
        zol_char_log("level: class %d level %d: %s %d (die %d), constitution %d", cls, l + 1, how, got, die, con);
        zol_char_log("level: class %d level %d gives %d hit points", cls, l + 1, got + bonus);
        // The bonus may be negative and is not limited, so a very low constitution can make a
        // level cost points.
        sum += got + bonus;
    }
    return sum;
}

// ---- Launchers and the attack ----

int zol_char_gloves_bonus(int weapon, int thrown, int damage)
{
    const item_row *row = item_table_entry(ITEM_WEAPON, weapon);
    if (thrown || !row || row->text_row < 0 ||
        !(bm_tbl_has_flag(row->text_row, "arrow") || bm_tbl_has_flag(row->text_row, "bolt")))
        return 0;
    // The damage argument is 0 for the to-hit bonus and 1 for damage: gloves 55 give 1 and 2,
    // gloves 63 give 2 and 0.
    if (holds_armor(WORN_GAUNTLETS, 55))
        return damage + 1;
    if (Zol_class_gear_loaded && holds_armor(WORN_GAUNTLETS, 63))
        return damage ? 0 : 2;
    return 0;
}

// The launcher slot of a missile weapon and its facts' to-hit bonus.
static int launcher_of(int weapon, int *kind, int *id)
{
    const item_row *row = item_table_entry(ITEM_WEAPON, weapon);
    // Anything without the arrow flag looks at the crossbow slot, so callers that care must test
    // for arrows or bolts themselves.
    int arrow = row && row->text_row >= 0 && bm_tbl_has_flag(row->text_row, "arrow");
    return slot_item(arrow ? WORN_BOW : WORN_CROSSBOW, kind, id);
}

static int launcher_to_hit(int weapon)
{
    int k, i;
    item_facts f;
    return launcher_of(weapon, &k, &i) && zol_item_get(k, i, &f) ? f.to_hit : 0;
}

int zol_char_launcher_bonus(int weapon, int thrown, int d)
{
    // With the flag on, a thrown weapon gains nothing from a bow or crossbow that happens to be
    // worn.
    if (thrown && Zol_fix_thrown_launcher)
        return 0;
    int k, i;
    const item_row *row = item_table_entry(ITEM_WEAPON, weapon);
    int fired = row && row->text_row >= 0 &&
                (bm_tbl_has_flag(row->text_row, "arrow") || bm_tbl_has_flag(row->text_row, "bolt"));
    if (!thrown && fired && zol_gear_launcher_rule() && launcher_of(weapon, &k, &i) && k == ITEM_MISC) {
        const item_row *lr = item_table_entry(k, i);
        int dd = lr && lr->text_row >= 0 ? tbl_int(lr->text_row, "damage_bonus", launcher_to_hit(weapon))
                                         : launcher_to_hit(weapon);
        // Returns the difference because the caller adds it to the weapon's own bonus. With 1 on
        // the missile and 3 on the launcher it gives 2, for 3 in all; with 3 and 1 it gives 0.
        return dd > d ? dd - d : 0;
    }
    return launcher_to_hit(weapon);
}

int zol_char_attack_setup(int weapon, char_attack *a)
{
    const zol_char &c = Zol_char;
    int f18 = fighter();
    item_facts f;
    // A weapon that is -1 or has no facts falls to the bare-hand branch, which uses the
    // character's hand values and the strength bonus to hit.
    if (weapon >= 0 && zol_item_get(ITEM_WEAPON, weapon, &f)) {
        a->weapon = weapon;
        a->melee = f.melee;
        a->thrown = f.thrown;
        a->wait = f.fire_wait;
        a->dice = f.dice_count;
        a->sides = f.dice_sides;
        a->to_hit = f.to_hit;
        a->damage = f.damage_bonus;
        if (f.melee) {
            a->to_hit += char_str_hit(c.str, c.exceptional, f18);
            a->damage += char_str_damage(c.str, c.exceptional, f18);
        } else {
            // Strength counts for melee; missile weapons take their bonuses from the launcher and
            // the gloves instead.
            if (!(f.thrown && Zol_fix_thrown_launcher))
                a->to_hit += launcher_to_hit(weapon);
            a->damage += zol_char_launcher_bonus(weapon, f.thrown, f.damage_bonus);
            a->to_hit += zol_char_gloves_bonus(weapon, f.thrown, 0);
            a->damage += zol_char_gloves_bonus(weapon, f.thrown, 1);
        }
        int h = zol_spell_hammer_bonus(ConsoleObject, weapon);
        a->to_hit += h;
        a->damage += h;
    } else {
        a->weapon = -1;
        a->melee = 1;
        a->thrown = 0;
        a->to_hit = c.hand_hit + char_str_hit(c.str, c.exceptional, f18);
        a->dice = c.hand_dice;
        a->sides = c.hand_dice_sides;
        a->damage = c.hand_damage;
    }
    return a->damage;
}

// ---- The rebuild in its fixed order ----

static int8_t lower(int8_t a, int b)
{
    return (int8_t)(b < a ? b : a);
}

// A skill moved by d, held within its 32 bits: a damaged character block
// may give any base value.
static void skill_add(int32_t *skill, int d)
{
    // The sum is taken in 64 bits, so it cannot overflow before it is limited.
    int64_t v = (int64_t)*skill + d;
    *skill = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
}

void zol_char_recompute(void)
{
    zol_char &c = Zol_char;
    const zol_char *base = char_base();
    // A collects the armour class changes, where negative is better; 10 is added when the final
    // value is formed.
    int8_t A = 0;
    int k, id;
    // 1: from the base copy.
    for (int s = 0; s < 5; s++)
        c.skill[s] = base->skill[s];
    c.str = base->str, c.exceptional = base->exceptional, c.con = base->con, c.dex = base->dex;
    int32_t *hide = &c.skill[0], *silent = &c.skill[1], *traps = &c.skill[2], *climb = &c.skill[3],
            *locks = &c.skill[4];
    // 2: boots.
    if (slot_item(WORN_BOOTS, &k, &id) && k == ITEM_ARMOR)
        A = (int8_t)zol_item_ac(k, id);
    // 3: belt.
    if (slot_item(WORN_BELT, &k, &id)) {
        A = (int8_t)(A + zol_item_ac(k, id));
        // Set, not added, and so open to later steps: gauntlets 52 or ring 26 bring this 19 down
        // to 18.
        if (k == ITEM_ARMOR && id == 38)
            c.str = 19, c.exceptional = 0;
        if (k == ITEM_ARMOR && id == 57)
            c.con = 18;
    }
    // 4: necklace.
    int Pn = 0, Pc = 0, Pr = 0, M = 0, H = 0;
    if (slot_item(WORN_NECKLACE, &k, &id)) {
        if (k != ITEM_ARMOR)
            A = (int8_t)(A + zol_item_ac(k, id));
        else if (id == 33)
            ;
        else if (Zol_fix_ring_magic_armor && id >= 28 && id <= 32)
            Pn = zol_item_ac(k, id);
        else
            A = (int8_t)(A + zol_item_ac(k, id));
    }
    // 5: the gear's flags.
    Zol_gear_mirror_worn = holds_armor(WORN_SHIELD, 53);
    Zol_gear_displace_worn = holds_armor(WORN_CLOAK, 60);
    Zol_gear_sash_worn = holds_armor(WORN_BELT, 61) && zol_char_has_class(1);
    zol_spell_set_sash(Zol_gear_sash_worn);
    // 6: shield.
    int shield_worn = 0;
    if (slot_item(WORN_SHIELD, &k, &id)) {
        A = (int8_t)(A + zol_item_ac(k, id));
        if (k == ITEM_ARMOR && (id == 2 || id == 12 || id == 13 || id == 53)) {
            shield_worn = 1;
            // Remembered so that step 21 can take the shield out of A before a cap and add it back
            // afterwards.
            H = zol_item_ac(k, id);
        }
    }
    // 7: gauntlets.
    if (slot_item(WORN_GAUNTLETS, &k, &id)) {
        A = (int8_t)(A + zol_item_ac(k, id));
        if (k == ITEM_ARMOR && id == 52)
            c.str = 18, c.exceptional = 0;
        if (k == ITEM_ARMOR && id == 50) {
            if (c.dex < 20)
                c.dex = (int16_t)(c.dex + char_dex_glove(c.dex));
            // Class 3 gains 10 on its skill; the others get a flat 37, whatever they had.
            if (zol_char_has_class(3))
                skill_add(locks, 10);
            else
                *locks = 37;
        }
        if (k == ITEM_MISC && id == 9)
            skill_add(traps, -250), skill_add(locks, -250);
    }
    // 8: body armour.
    int magic_armor = 0, heavy = 0;
    if (slot_item(WORN_ARMOR, &k, &id) && k == ITEM_ARMOR) {
        int ac = zol_item_ac(k, id);
        A = (int8_t)(A + ac);
        // Gives the row of Armor_ac for the ordinary armour behind ids 5 to 11. Subtracting it
        // leaves M with just the magic part: id 7 takes entry 3.
        static const int8_t plain[7] = {1, 1, 3, 3, 4, 4, 4};
        if (id >= 5 && id <= 11)
            M = ac - Armor_ac[plain[id - 5]], magic_armor = 1;
        else if (id == 59)
            M = ac - Armor_ac[4], magic_armor = 1;
        else if (!Zol_fix_bracers_ac && id >= 39 && id <= 42)
            M = ac, magic_armor = 1;
        if (id == 3 || id == 4 || (id >= 7 && id <= 11) || id == 59) {
            heavy = 1;
            // Must come before the cloak and the second look at the boots, which set hide and
            // silent to 95 and so override this loss.
            skill_add(hide, -250), skill_add(silent, -250), skill_add(climb, -250);
        }
    }
    int armor_worn = magic_armor || heavy;
    // 9: cloak.
    if (slot_item(WORN_CLOAK, &k, &id)) {
        if (k != ITEM_ARMOR) {
            A = (int8_t)(A + zol_item_ac(k, id));
        } else if (id >= 47 && id <= 49) {
            if (Zol_fix_ring_magic_armor)
                Pc = zol_item_ac(k, id);
            else if (!armor_worn && !shield_worn)
                A = (int8_t)(A + zol_item_ac(k, id));
        } else {
            A = (int8_t)(A + zol_item_ac(k, id));
            if (id == 43)
                *hide = 95;
        }
    }
    // 10: boots again.
    if (Zol_class_gear_loaded == 1 && holds_armor(WORN_BOOTS, 62))
        *silent = 95;
    // 11: rings.
    auto prot_ring = [](int kind, int i) { return kind == ITEM_ARMOR && (i == 0 || i == 14 || i == 15); };
    // Without the flag, magic armour cancels rings of protection; with it they go on to the
    // comparison in step 12.
    int may = !magic_armor || Zol_fix_ring_magic_armor;
    int first_prot = 0;
    if (slot_item(WORN_RING1, &k, &id)) {
        int ac = zol_item_ac(k, id);
        if (prot_ring(k, id)) {
            first_prot = 1;
            Pr = may ? ac : 0;
        } else if (k == ITEM_ARMOR) {
            if (!magic_armor)
                A = (int8_t)(A + ac);
        } else {
            A = (int8_t)(A + ac);
        }
    }
    if (slot_item(WORN_RING2, &k, &id)) {
        int ac = zol_item_ac(k, id);
        if (k != ITEM_ARMOR) {
            A = (int8_t)(A + ac);
        } else if (prot_ring(k, id) || first_prot) {
            // Two rings of protection do not add up: -1 and -2 give -2.
            if (may)
                Pr = Pr < ac ? Pr : ac;
        } else if (!magic_armor) {
            A = (int8_t)(A + ac);
        }
    }
    for (int s : {WORN_RING1, WORN_RING2}) {
        if (holds_armor(s, 21))
            c.con = 18;
        if (holds_armor(s, 26))
            c.str = 18, c.exceptional = 0;
    }
    // 12: protection.
    int B = 0, Bn = 0;
    if (Zol_fix_ring_magic_armor) {
        B = lower(lower(lower((int8_t)Pn, M), Pc), Pr);
        Bn = lower(lower((int8_t)Pn, Pc), Pr);
        // M is already inside A, so it is taken out and the best protection put in its place. With
        // M at -1 and a ring of -2, B is -2 and A improves by 1; with the two swapped, A stays as
        // it was.
        A = (int8_t)(A - M + B);
    } else if (!magic_armor) {
        A = (int8_t)(A + Pr);
    }
    // 13: lockpicks.
    if (slot_item(WORN_LOCKPICKS, &k, &id) && k == ITEM_MISC && zol_char_has_class(3))
        skill_add(locks, zol_char_lockpick_bonus(id));
    // 14: the player's effects.
    object *p = ConsoleObject;
    if (p) {
        if (p->effects & ((1u << 16) | (1u << 17)))
            skill_add(locks, -15);
        // Set after the gauntlets, so it overrides their loss; step 19 brings it down to 95.
        if (p->effects & (1u << 20))
            *traps = 100;
    }
    // 15: the hand.
    if (slot_item(WORN_HAND, &k, &id) && (k == ITEM_WEAPON || k == ITEM_MISC)) {
        A = (int8_t)(A + zol_item_ac(k, id));
        // 250 is far above the limit, so both skills end at 95 even in heavy armour.
        if (k == ITEM_WEAPON && id == 54)
            *traps = 250, *climb = 250;
    }
    // 16: potions.
    if (Potion[1]) {
        int m = zol_char_misc_use_needed(80)->low;
        if (c.str < m)
            c.str = (int16_t)m, c.exceptional = 0;
    }
    if (Potion[2]) {
        int m = zol_char_misc_use_needed(74)->low;
        if (c.str < m)
            c.str = (int16_t)m, c.exceptional = (int16_t)Potion[6];
    }
    if (Potion[3]) {
        int m = zol_char_misc_use_needed(72)->low;
        if (c.dex < m)
            c.dex = (int16_t)m;
    }
    if (Potion[0])
        c.intel = (int16_t)Potion[5];
    // These are the amounts left by zol_char_strength_gain. They are added once per rebuild to
    // freshly copied values, so repeated rebuilds do not add them up.
    c.str = (int16_t)(c.str + Potion[8]);
    c.exceptional = (int16_t)(c.exceptional + Potion[9]);
    if (c.exceptional > 100)
        c.exceptional = 0;
    // Drained points come off after the potions and bonuses, down to 3 at the lowest. 18 with 75
    // percent less 1 point becomes 17, and the percentage goes too.
    if (Potion[15] > 0) {
        int s = c.str - Potion[15];
        if (s < 3)
            s = 3;
        c.str = (int16_t)s;
        if (s < 18)
            c.exceptional = 0;
    }
    // 17: worn effects.
    if (p) {
        uint32_t W = 0;
        for (int s : {WORN_BOOTS, WORN_NECKLACE, WORN_GAUNTLETS, WORN_CLOAK, WORN_RING1, WORN_RING2, WORN_BOW,
                      WORN_BELT, WORN_ARMOR, WORN_HAND})
            if (slot_item(s, &k, &id))
                W |= zol_char_worn_bits(k, id, s, 0);
        // Ends an effect when its bit was there in the last rebuild and is gone now. Two items may
        // share a bit: taking off ring 20 while boots 54 are worn keeps bit 5, and nothing ends.
        for (int b = 0; b < 16; b++)
            if ((Worn_bits & (1u << b)) && !(W & (1u << b)) && Worn_fx[b] >= 0)
                zol_spell_clear_effect(p, 1u << Worn_fx[b]);
        if (W != Worn_bits) {
            zol_char_log("worn items: effect bits 0x%04x (were 0x%04x)", W, Worn_bits);
            // Told once, when the bit first appears. Weapon 54 also carries bit 12, so the cloak
            // id can be -1 here.
            if ((W & ~Worn_bits) & ((1u << 12) | (1u << 13)))
                zol_invis_cloak_on(zol_char_cloak_id());
        }
        Worn_bits = W;
        for (int b = 0; b < 16; b++) {
            // An effect that is already running, from a spell for instance, is left as it is and
            // not replaced by one without end.
            if (!(W & (1u << b)) || Worn_fx[b] < 0 || (p->effects & (1u << Worn_fx[b])))
                continue;
            if (b == 6 && c.race != 0)
                continue;
            zol_spell_set_effect(p, 1u << Worn_fx[b], FX_NO_END, 0, 0);
        }
        // 18: the Ring of Wizardry.
        int rings = holds_armor(WORN_RING1, 27) + holds_armor(WORN_RING2, 27);
        // With the flag on, the count is held at 1. With it off, each rebuild adds the rings worn,
        // and once they are off each rebuild takes one away.
        if (rings)
            Wizardry_count = Zol_fix_wizardry_ring ? 1 : Wizardry_count + rings;
        else if (Wizardry_count > 0)
            Wizardry_count--;
        zol_spell_set_wizardry(Wizardry_count);
    }
    // 19: skills.
    for (int32_t &s : c.skill)
        s = s < 0 ? 0 : s > 95 ? 95 : s;
    // 20: dexterity.
    if (c.dex <= 0) {
        c.dex = 1;
        c.dex_ac = 5;
    } else {
        if (c.dex > 19)
            c.dex = 19;
        c.dex_ac = Dex_ac_table[c.dex];
    }
    // 21: armour class, plain and against missiles.
    int armoring = zol_char_has_class(1) && (holds_armor(WORN_RING1, 16) || holds_armor(WORN_RING2, 16));
    for (int missiles = 0; missiles < 2; missiles++) {
        // The ring's caps or the spell's caps apply, not both; missiles chooses the variant in
        // either case.
        auto cap = [&](int x) {
            return armoring ? zol_char_ac_cap(x, missiles) : zol_spell_player_ac_vs(x, 0, missiles);
        };
        int X = cap(A + 10);
        if (Zol_fix_ring_magic_armor) {
            // A cap swallows small bonuses, so this second way caps the armour without shield and
            // protection and adds them afterwards. With A at -3, H at -1, both B and Bn at -2 and
            // a cap of 5, X is 5 but Y is 5 - 2 - 1 = 2, and 2 wins. Bn leaves out M, which
            // belongs to the armour that was capped.
            int Y = cap(10 + A - H - B) + Bn + H;
            if (Y < X)
                X = Y;
        }
        int ac = zol_spell_player_ac(c.dex_ac + X, 1);
        ac = ac < -10 ? -10 : ac > 10 ? 10 : ac;
        if (missiles)
            c.shield_ac = ac;
        else
            c.ac = (int16_t)ac;
    }
    // 22: THAC0.
    if (Zol_fix_new_thac0) {
        c.thac0 = 20;
        zol_char_thac0_refresh();
    }
}

void zol_char_update(void)
{
    // A character not yet valid is left untouched.
    if (Zol_char.valid)
        zol_char_recompute();
}

// ---- Strength lost and gained ----

void zol_char_chill_strength(const char *name)
{
    // Matches the limit of 3 in the rebuild: below 4 there is no point left to take.
    if (Zol_char.str < 4)
        return;
    // The first point sets Potion[16] to 3600.0; further ones raise the loss without renewing it.
    if (Potion[15]++ == 0)
        Potion[16] = 3600 * F1_0;
    zol_char_log("Chill Touch of %s: strength %d less 1, %d points lost", name ? name : "?", Zol_char.str, Potion[15]);
    zol_msg("The chill drains your strength.");
    zol_char_recompute();
}

void zol_char_strength_gain(int p, int x)
{
    int c = Zol_char.str, e = Zol_char.exceptional, gain = 0;
    if (x) {
        // 18 with an exceptional value of 0 is already the top mark, so there is nothing to gain.
        if (c == 18 && e == 0 && c >= 18)
            return;
        if (c + p >= 19) {
            // Each point beyond 18 becomes 10 percent. Strength 17 with 3 points gives p = 1 and
            // gain = 20; 18 with 75 percent and 4 points would gain 40 and is held to 25.
            gain = 10 * (c + p - 18);
            if (e + gain > 100)
                gain = 100 - e;
            p = 18 - c;
        }
    } else {
        // Without the exceptional part the gain stops at 18, so 16 with 5 points gets 2.
        if (c > 17)
            return;
        if (c + p > 18)
            p = 18 - c;
    }
    Potion[8] = p;
    Potion[9] = gain;
    zol_char_log("Strength: strength %d/%d, gain %d and %d percent", c, e, p, gain);
    zol_char_recompute();
}

void zol_char_strength_end(void)
{
    // The rebuild starts from the base strength, so clearing the two amounts is enough; nothing
    // has to be subtracted.
    Potion[8] = Potion[9] = 0;
    zol_char_recompute();
}
