// Item and spell description texts.
#include "engine/ui/desctext.h"

#include <cstdio>
#include <cstring>

#include "engine/base/settings.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/character/atktime.h"
#include "engine/character/character.h"
#include "engine/character/charcombat.h"
#include "engine/character/combatframe.h"
#include "engine/character/derived.h"
#include "engine/character/equip.h"
#include "engine/character/itemfacts.h"
#include "engine/character/itempowers.h"
#include "engine/character/itemuse.h"
#include "engine/character/miscuse.h"
#include "engine/creatures/burst.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/missile.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tabletypes.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spellfix.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelleffects.h"
#include "engine/spells/spellfacts.h"
#include "engine/spells/playerhold.h"
#include "engine/spells/spellquery.h"
#include "engine/spells/spellsave.h"
#include "engine/spells/spelltable.h"
#include "engine/world/object.h"
#include "engine/world/walkphys.h"

// Appends src to the text in dst, cut to fit.
static void str_cat(char *dst, size_t size, const char *src)
{
    // The start offset comes from strlen, so dst must already hold a terminated string. The test
    // below keeps size - n from wrapping round when the text already fills the buffer.
    size_t n = std::strlen(dst);
    if (n < size)
        str_copy(dst + n, size - n, src);
}

// Translates the format before desc_line fills it in, so the literal is the lookup key and a
// translation must keep the same conversions in the same order. A line without arguments still
// goes through printf formatting, so a percent sign in it is written %%.
#define L(d, fmt, ...) desc_line(d, zol_tr_fmt(fmt), ##__VA_ARGS__)

// The effect bit of armor-like protection. effects_line tests it within a mask, while
// spell_effects compares the whole effect word with it.
constexpr uint32_t FX_ARMOR_BIT = 0x2000000;

// Must run before the first desc_line. A null buffer gets size 0, which makes later desc_line
// calls return at once, so callers need no null test of their own.
void desc_begin(desc_out *d, char *buf, int size)
{
    d->buf = buf;
    d->size = buf ? size : 0;
    d->lines = 0;
    if (buf && size > 0)
        buf[0] = 0;
}

// Appends one formatted line. The newline goes in front of a new line and not behind it, so the
// finished text has no newline at its end. A line that is cut to fit still counts in lines; one
// that is dropped does not.
void desc_line(desc_out *d, const char *format, ...)
{
    // Below two bytes there is no room for one character and the terminator.
    if (!d->buf || d->size < 2)
        return;
    int len = (int)std::strlen(d->buf);
    // A further line needs a newline, at least one character and the terminator. With size 10 and
    // len 7 the newline takes byte 7 and vsnprintf gets the last two bytes; with len 8 the line is
    // dropped.
    if (len >= d->size - 2)
        return;
    if (len > 0) {
        // Terminated again at once, so the buffer stays a valid string before the new text is
        // written.
        d->buf[len++] = '\n';
        d->buf[len] = 0;
    }
    va_list ap;
    va_start(ap, format);
    // Gets just the bytes that are left, so a long line is cut and still terminated.
    std::vsnprintf(d->buf + len, (size_t)(d->size - len), format, ap);
    va_end(ap);
    d->lines++;
}

// Returns buf so that the call can stand directly among the arguments of a line. 2, 6, 1 gives
// "2d6+1"; 2, 6, 0 gives "2d6"; a count of 0 with bonus 3 gives "3".
char *desc_dice(char *buf, int size, int count, int sides, int bonus)
{
    // Without a count or sides there is nothing to roll, and the flat bonus is the whole amount,
    // even when it is 0.
    if (count < 1 || sides < 1)
        std::snprintf(buf, (size_t)size, "%d", bonus);
    else if (bonus)
        std::snprintf(buf, (size_t)size, "%dd%d%+d", count, sides, bonus);
    else
        std::snprintf(buf, (size_t)size, "%dd%d", count, sides);
    return buf;
}

// Equal bounds collapse to one number: 4 and 4 give "4", 1 and 4 give "1 to 4".
char *desc_amounts(char *buf, int size, int lo, int hi)
{
    if (lo == hi)
        std::snprintf(buf, (size_t)size, "%d", lo);
    else
        std::snprintf(buf, (size_t)size, zol_tr_fmt("%d to %d"), lo, hi);
    return buf;
}

// Half feet to feet with at most one decimal: 15 becomes 75 tenths and reads "7.5 ft", 20 becomes
// 100 tenths and reads "10 ft".
char *desc_distance(char *buf, int size, int half_feet)
{
    // Tenths of a foot, in 64 bits so that the product cannot overflow an int.
    long long a = 5LL * half_feet;
    char n[32];
    if (a % 10 == 0)
        std::snprintf(n, sizeof n, "%lld", a / 10);
    else
        std::snprintf(n, sizeof n, zol_tr_fmt("%d.%d"), (int)(a / 10), (int)(a % 10 < 0 ? -(a % 10) : a % 10));
    std::snprintf(buf, (size_t)size, zol_tr_fmt("%s ft"), n);
    return buf;
}

// Takes a shortest and a longest time in seconds and picks one unit for both. The unit is seconds
// when the longest is under a minute, hours when both are whole hours, and minutes otherwise.
// Equal bounds give a single time, with its own string for one second, one minute or one hour, so
// that translations can treat the singular apart.
char *desc_duration(char *buf, int size, int s1, int s2)
{
    size_t z = (size_t)size;
    // Tests the upper bound alone, so s1 must not be greater than s2.
    if (s2 < 60) {
        if (s1 != s2)
            std::snprintf(buf, z, zol_tr_fmt("%d to %d seconds"), s1, s2);
        else if (s1 == 1)
            std::snprintf(buf, z, "%s", zol_tr("1 second"));
        else
            std::snprintf(buf, z, zol_tr_fmt("%d seconds"), s1);
    } else if (s1 % 3600 || s2 % 3600) {
        // Integer division drops the seconds left over: 150 and 150 read "2 minutes", 300 and 480
        // read "5 to 8 minutes".
        int m1 = s1 / 60, m2 = s2 / 60;
        if (m1 != m2)
            std::snprintf(buf, z, zol_tr_fmt("%d to %d minutes"), m1, m2);
        else if (s1 >= 60 && s1 <= 119)
            std::snprintf(buf, z, "%s", zol_tr("1 minute"));
        else
            std::snprintf(buf, z, zol_tr_fmt("%d minutes"), m1);
    } else {
        // Both are exact here, since the branch before took the times that are not whole hours:
        // 3600 and 7200 read "1 to 2 hours".
        int h1 = s1 / 3600, h2 = s2 / 3600;
        if (h1 != h2)
            std::snprintf(buf, z, zol_tr_fmt("%d to %d hours"), h1, h2);
        else if (s2 == 3600)
            std::snprintf(buf, z, "%s", zol_tr("1 hour"));
        else
            std::snprintf(buf, z, zol_tr_fmt("%d hours"), h1);
    }
    return buf;
}

// Prints a 16.16 time with at most one decimal and drops a zero decimal: 1.5 s gives "1.5", 2.0 s
// gives "2".
char *desc_seconds(char *buf, int size, fix t)
{
    // Tenths of a second, rounded to nearest by adding half of 65536 before the shift. For 1.5
    // (98304) this is 983040 + 32768, and shifted by 16 it is 15. The 64-bit type keeps the
    // multiplication by 10 from overflowing.
    long long v = ((long long)t * 10 + 0x8000) >> 16;
    if (v % 10)
        std::snprintf(buf, (size_t)size, zol_tr_fmt("%d.%d"), (int)(v / 10), (int)(v % 10 < 0 ? -(v % 10) : v % 10));
    else
        std::snprintf(buf, (size_t)size, "%lld", v / 10);
    return buf;
}

// Joins the translated names of the set bits, lowest bit first, with commas between them. Bit
// number b is the index into Fx_name, so the order of that table must match the bits. No bits give
// an empty string, and a list that is too long is cut.
char *desc_effects(char *buf, int size, uint32_t effects)
{
    buf[0] = 0;
    for (int b = 0; b < 32; b++)
        if (effects & 1u << b) {
            // A text that is not empty means that a name came before, so the first name gets no
            // comma.
            if (buf[0])
                str_cat(buf, (size_t)size, ", ");
            str_cat(buf, (size_t)size, zol_tr(Fx_name[b]));
        }
    return buf;
}

// Joins spell names in the order of ids. A count of 0 gives an empty string; ids must hold at
// least n entries.
static char *spell_list(char *buf, int size, const int16_t *ids, int n)
{
    buf[0] = 0;
    for (int i = 0; i < n; i++) {
        if (buf[0])
            str_cat(buf, (size_t)size, ", ");
        str_cat(buf, (size_t)size, zol_tr_name(zol_spell_name(ids[i])));
    }
    return buf;
}

static const char *spell_name(int spell)
{
    return zol_tr_name(zol_spell_name(spell));
}

// Counts the set bits: w & w - 1 clears the lowest one, so the loop runs once for each. 0x82000
// becomes 0x80000 and then 0, which gives 2.
static int bits(uint32_t w)
{
    int n = 0;
    for (; w; w &= w - 1)
        n++;
    return n;
}

// ---- Classes, effects and powers ----

static void classes_line(desc_out *d, uint32_t mask)
{
    // The four class bits that this text knows, 0x27 together. Other bits in the mask are ignored,
    // so 0xFF also reads "All classes".
    const uint32_t all = 1 | 2 | 4 | 0x20;
    if ((mask & all) == all) {
        L(d, "Classes: %s", zol_tr("All classes"));
        return;
    }
    // The order of this table, not the value of the bits, sets the order in the text: 0x24 reads
    // "Fighter, Thief".
    static const struct {
        uint32_t bit;
        const char *name;
    } names[] = {{4, "Fighter"}, {0x20, "Thief"}, {2, "Mage"}, {1, "Cleric"}};
    char list[128] = "";
    for (const auto &n : names)
        if (mask & n.bit) {
            if (list[0])
                str_cat(list, sizeof list, ", ");
            str_cat(list, sizeof list, zol_tr(n.name));
        }
    // A mask with none of the four known bits leaves the list empty and reads "None".
    L(d, "Classes: %s", list[0] ? list : zol_tr("None"));
}

// Writes the meaning of one effect bit. Several cases read a rule setting, so the text follows the
// rules in force when it is built; a change of such a rule needs its wording here changed too.
// worn is read in the 0x20000 case alone. A bit without a case adds no line.
static void explain_bit(desc_out *d, uint32_t bit, int worn)
{
    switch (bit) {
    case 0x2: L(d, "+1 to attack rolls."); break;
    case 0x8: L(d, "Each melee hit: the target saves or takes 1d4 more damage; undead get Fear."); break;
    case 0x40: L(d, "Magic items, magic scenery, spell missiles and false walls in view are drawn in blue."); break;
    case 0x80:
        if (Zol_fix_feather_fall)
            L(d, "You fall slowly, at most 7.5 ft a second, and a fall does no damage.");
        else
            L(d, "You do not fall: you stay at your height.");
        break;
    case 0x400: L(d, "Fire damage to you is halved."); break;
    case 0x800: L(d, "You fly where you look and can go up and down; you do not fall."); break;
    case 0x1000:
        // The spells are named by id through the table, so the line shows the same translated
        // names as their own descriptions.
        L(d, "%s, %s and the stun of %s do not work on you, and nothing slows your movement.", spell_name(22),
          spell_name(23), spell_name(6));
        break;
    case 0x2000:
        if (Zol_fix_haste_attack)
            L(d, "You move twice as fast, a melee swing takes half the time, and shots wait half as long.");
        else
            L(d, "You move twice as fast; a melee attack comes once each 1.5 swing times.");
        break;
    case 0x8000: L(d, "Lets you turn on infravision. Only a human needs it: the other races have it."); break;
    case 0x10000:
        if (Zol_invis_rules)
            L(d, "Creatures do not see you. A hostile action makes it weak for one minute: they see you, but those "
                 "that do not see invisible creatures have -4 to hit you, and you have +4 to saving throws against "
                 "them.");
        else
            L(d, "Creatures do not see you, even while you attack.");
        break;
    // Three wordings: the older rule first, then under Zol_invis_rules one for a worn item, where
    // the effect comes back after a minute, and one for a spell or potion, where a hostile action
    // ends it.
    case 0x20000:
        if (!Zol_invis_rules)
            L(d, "Creatures do not see you until you make a weapon attack or cast a spell missile.");
        else if (worn)
            L(d, "Creatures do not see you. A hostile action makes you visible for one minute.");
        else
            L(d, "Creatures do not see you until a hostile action: an attack, or a spell on a creature.");
        break;
    case 0x40000:
        L(d, "Creatures below level 4 and weapons that are not magic cannot hurt you, spells deal you no damage, and "
             "your armor class is 2 better.");
        break;
    case 0x80000:
        if (Zol_fix_jump_spell)
            L(d, "Your jumps go higher and farther.");
        else
            L(d, "Your jumps go farther forward.");
        break;
    case 0x100000:
        L(d, "You find and remove traps with a chance of 100%%, and the search for traps runs all the time.");
        break;
    case 0x200000: L(d, "You float and move only up and down. You cannot cast spells while you levitate."); break;
    case 0x800000: {
        if (Zol_fix_prot_evil)
            L(d, "Armor class and saving throws 2 better against creatures.");
        else
            L(d, "Armor class 2 better against creatures.");
        L(d, "An extraplanar creature always misses you; attacking one ends the spell.");
        if (Zol_fix_prot_evil) {
            // The ids of the spells that the line names; the 5 passed to spell_list must match the
            // length of this array.
            static const int16_t ids[5] = {7, 14, 22, 44, 46};
            char list[256];
            L(d, "Charm and fear spells of creatures fail: %s.", spell_list(list, sizeof list, ids, 5));
        }
        break;
    }
    case 0x10000000: L(d, "You can climb walls, with a chance of 100%%."); break;
    default: break;
    }
}

// Goes from bit 0 upwards, the same order as desc_effects, so the explanations follow the order of
// the names in the list.
static void explain_bits(desc_out *d, uint32_t w, int worn)
{
    for (int b = 0; b < 32; b++)
        if (w & 1u << b)
            explain_bit(d, 1u << b, worn);
}

// Describes armor-like protection from an effect mask. One line is enough when the class against
// missiles equals the general one; otherwise both are shown.
static void armor_lines(desc_out *d, uint32_t fx)
{
    // c is the class against missiles and e the one against melee weapons, as the second text
    // prints them.
    int c = zol_spell_fx_ac_vs(fx, 1), e = zol_spell_fx_ac(fx);
    if (c == e)
        L(d, "Protects like worn armor of armor class %d.", e);
    else
        L(d, "Armor class %d against melee weapons and %d against missiles.", e, c);
    L(d, "No effect if your armor is better.");
    // The line appears just when the lookup from this effect gives spell 33, so it goes away if
    // the effect stops another spell or none.
    if (zol_spell_stopped_by_fx(FX_ARMOR_BIT) == 33)
        L(d, "Stops Magic Missile.");
}

// Lists the effects that an item gives while it is in the hand or worn, explains them when they
// are few, and ends with the armor class they give, if there is one.
static void effects_line(desc_out *d, int kind, int id)
{
    uint32_t fx = zol_char_item_fx(kind, id);
    // Weapons work from the hand and the other kinds while worn. This picks the wording and,
    // negated, becomes the worn argument of explain_bits.
    int hand = kind == ITEM_WEAPON;
    if (fx) {
        char list[512];
        desc_effects(list, sizeof list, fx);
        if (hand)
            L(d, "In the hand: %s.", list);
        else
            L(d, "While worn: %s.", list);
        // One or two effects get a line of explanation each. With three or more the list of names
        // stands alone, which keeps the text short.
        if (bits(fx) < 3)
            explain_bits(d, fx, !hand);
    }
    // This bit can protect differently against melee and missiles, so armor_lines writes it. The
    // return keeps the general line below from giving the armor class a second time.
    if (fx & FX_ARMOR_BIT) {
        armor_lines(d, fx);
        return;
    }
    // A lower armor class is better, and 10 is the base that wear_body counts from, so a value
    // above 9 is no protection worth a line.
    int ac = zol_spell_fx_ac(fx);
    if (fx && ac <= 9)
        L(d, "Protects like worn armor of armor class %d.", ac);
}

// Writes the special powers of an item, one case for each power kind that has a text. The meaning
// of value and value2 depends on the kind: a percent, a bonus, a number of seconds or a spell id.
// A kind without a case adds nothing.
static void powers(desc_out *d, int kind, int id)
{
    item_power p[12];
    int n = zol_char_item_powers(kind, id, p, 12);
    // Both limits are needed: n is what the call reports, and 12 is what the array holds.
    for (int i = 0; i < n && i < 12; i++) {
        int a = p[i].value, b = p[i].value2;
        switch (p[i].kind) {
        case 1: {
            char v[24];
            // A percent value of 100 is written as two zeros: 18 and 100 read "18/00".
            if (b == 100)
                std::snprintf(v, sizeof v, "%d/00", a);
            else
                std::snprintf(v, sizeof v, "%d", a);
            L(d, "Sets strength to %s.", v);
            break;
        }
        case 2: L(d, "Sets constitution to %d.", a); break;
        case 3: L(d, "Raises your dexterity by %d.", a); break;
        case 4: L(d, "Sets Hide In Shadows to %d%%.", a); break;
        case 5: L(d, "Open Locks +%d%% for a thief.", a); break;
        case 6: L(d, "Open Locks %d%% for other classes.", a); break;
        case 7:
            // Here the value is no amount but a choice between two sets of thief skills.
            if (a == 1)
                L(d, "A thief cannot Hide In Shadows, Move Silently or Climb Walls in it.");
            else
                L(d, "Find/Remove Traps and Open Locks do not work.");
            break;
        case 8: L(d, "Sets Find/Remove Traps and Climb Walls to %d%%.", a); break;
        case 9:
            // The two wordings describe two stacking rules. Case 11 is the counterpart for rings
            // and reads the same setting, so change both together.
            if (Zol_fix_ring_magic_armor)
                L(d, "Only the highest magic protection bonus counts. A Cloak of Protection +1 does not improve a +2 "
                     "armor and does not add to a Ring or Amulet of Protection.");
            else
                L(d, "No armor class bonus with a shield, magic armor or heavy armor.");
            break;
        case 10: L(d, "Of two rings of protection only the better one counts."); break;
        case 11:
            if (Zol_fix_ring_magic_armor)
                L(d, "Only the highest magic protection bonus counts. A Ring of Protection +1 does not improve a +2 "
                     "armor and does not add to a Cloak or Amulet of Protection.");
            else
                L(d, "No armor class bonus with magic armor.");
            break;
        case 12: L(d, "A mage gets 1 better armor class after Armor, Magical Vestment and Shield."); break;
        case 13: L(d, "Doubles the mage spell slots of levels 1 to 3."); break;
        case 14: L(d, "Use: casts %s around you.", spell_name(a)); break;
        case 15: L(d, "The Turn Undead key works with it."); break;
        case 17: L(d, "Attacks twice as fast. Does not add to Haste."); break;
        case 18:
            L(d, "Only the highest magic protection bonus counts. An Amulet of Protection +1 does not improve a +2 "
                 "armor and does not add to a Ring or Cloak of Protection.");
            break;
        case 19: L(d, "Saving throws: %d better. Of several protection items only the best one counts.", a); break;
        case 20:
            L(d, "A spell missile or an eye ray of a creature that hits you from the front (up to 60 degrees from "
                 "where you look) flies back to the creature.");
            L(d, "Area spells, arrows, bolts and thrown weapons hit you as before.");
            break;
        case 21:
            // value2 is the damage bonus; at 0 the line names the bonus to hit alone.
            if (b)
                L(d, "Arrows and bolts get +%d to hit and +%d damage.", a, b);
            else
                L(d, "Arrows and bolts get +%d to hit.", a);
            break;
        case 22: L(d, "Heals 1 hit point each %d seconds.", a); break;
        case 23:
            L(d, "You seem to stand beside your true place: the first weapon attack that would hit you misses.");
            L(d, "Ready again %d seconds later. Spells are not fooled.", a);
            break;
        case 24:
            L(d, "%d more mage spell slot at each spell level that you can cast.", a);
            L(d, "Saving throws against spells %d better.", b);
            break;
        case 25: L(d, "%d more to hit and damage against fire creatures.", a); break;
        case 26:
            L(d,
              "A hit poisons the creature unless it saves against poison: 1 hit point each second for %d "
              "seconds.",
              a);
            L(d, "Undead and extraplanar creatures are immune. A new hit starts the time again.");
            break;
        case 27: L(d, "A backstab with it multiplies the damage by %d more.", a); break;
        case 28: L(d, "Sets Move Silently to %d%%.", a); break;
        default: break;
        }
    }
}

// ---- Item bodies ----

static void weapon_body(desc_out *d, int id, int count, const item_facts &f, int line)
{
    // Body of a weapon's text, after the name line. A charged caster gets a short text and returns
    // early. Other weapons get their numbers, then range and speed, magic, classes, and last the
    // effects and powers. A negative count means that there is no count to show.
    char a[64], b[64];
    // -1 stands for no spell, because 0 passes the test below as a valid id.
    int pc_spell = tbl_int(line, "pc_spell", -1);
    // Such an item is used for its spell, so damage and to hit are left out. A melee weapon with a
    // spell entry goes on to the normal weapon text.
    if (pc_spell >= 0 && !f.melee) {
        // The rod holds a single charge whose state comes from zol_gear_rod_charged, so the count
        // argument is not used for it.
        if (zol_gear_rod(id)) {
            L(d, "Charges: %d of 1", zol_gear_rod_charged());
            if (f.use_classes & 0xFF)
                classes_line(d, f.use_classes);
            // The level is passed as an argument, so the translated string does not contain the
            // number.
            L(d, "Each use casts %s at caster level %d.", spell_name(pc_spell), 12);
            L(d, "It is never used up: a rest charges it again.");
        } else {
            if (count >= 0)
                L(d, "Charges: %d", count);
            if (f.use_classes & 0xFF)
                classes_line(d, f.use_classes);
            L(d, "Each use casts %s.", spell_name(pc_spell));
        }
        return;
    }
    // Read only after the call reports success, so it needs no start value; on failure the line is
    // left out.
    int thac0;
    if (zol_char_weapon_thac0(id, &thac0))
        L(d, "THAC0: %d", thac0);
    L(d, "Damage: %s", desc_dice(a, sizeof a, f.dice_count, f.dice_sides, f.damage_bonus));
    // The column without the # holds the sides and the one with it the number of dice: 6 and 2
    // read "2d6". Both must be positive, so a half-filled row shows no fire damage.
    int fs = tbl_int(line, "fire_damage_dice", 0), fc = tbl_int(line, "#fire_damage_dice", 0);
    if (fs > 0 && fc > 0)
        L(d, "Fire damage: %s", desc_dice(a, sizeof a, fc, fs, 0));
    if (zol_gear_arrow(id, ']'))
        L(d, "Acid damage: %s", "1d6");
    // The buffer can be used again for line after line, because desc_line copies the text into the
    // output before it returns.
    std::snprintf(a, sizeof a, "%+d", f.to_hit);
    L(d, "To hit: %s", a);
    // The rate of the weapon's own haste bits and speed, as in the hand.
    uint32_t haste = zol_char_item_fx(ITEM_WEAPON, id) & (ATK_HASTE | ATK_SLOW);
    // The speed of the item itself, apart from its effect bits. Both go into rate and ha below,
    // and the melee and missile waits take those two, so the shown times follow the haste setting.
    int fast = zol_char_item_fast(ITEM_WEAPON, id);
    uint32_t rate = zol_atk_rate_effects(haste, fast);
    int ha = zol_atk_rate_fix_haste(haste, fast, Zol_fix_haste_attack);
    int arrow = bm_tbl_has_flag(line, "arrow"), bolt = bm_tbl_has_flag(line, "bolt");
    // Melee weapons show the time of an attack and no range. All others show their type, their
    // range if there is one, and the time between shots.
    if (f.melee) {
        L(d, "Melee weapon, %s s for each attack.",
          desc_seconds(a, sizeof a, zol_atk_melee_wait(zol_atk_state_time(1, f.fire_wait, 0, rate, ha), rate, ha)));
    } else {
        // The whole part of a 16.16 range, used as half feet: 40 reads "20 ft". b is filled only
        // from 1 upwards, so each use of b below repeats that test.
        int r = zol_missile_weapon_range(id) >> 16;
        if (r >= 1)
            desc_distance(b, sizeof b, r);
        // The first match wins, so a thrown weapon is called that even if its row also has an
        // arrow or bolt flag.
        if (f.thrown) {
            if (r >= 1)
                L(d, "Thrown weapon, range %s.", b);
            else
                L(d, "Thrown weapon.");
        } else if (arrow) {
            if (r >= 1)
                L(d, "Arrow for a bow, range %s.", b);
            else
                L(d, "Arrow for a bow.");
        } else if (bolt) {
            if (r >= 1)
                L(d, "Bolt for a crossbow, range %s.", b);
            else
                L(d, "Bolt for a crossbow.");
        } else if (r >= 1)
            L(d, "Missile, range %s.", b);
        else
            L(d, "Missile.");
        // A wait of 0 or less would say nothing useful, so the line is left out then.
        fix wait = zol_atk_missile_wait(f.fire_wait, rate, Zol_fix_missile_rate, ha);
        if (wait > 0)
            L(d, "%s s for each shot.", desc_seconds(a, sizeof a, wait));
        // A single weapon that does not stack shows no count, even when the caller passes one.
        if (count >= 0 && f.stackable)
            L(d, "Count: %d", count);
    }
    // The plus of an arrow is named only together with the magic flag. Without the flag the text
    // is "Not magic.", whatever the plus.
    int magic = bm_tbl_has_flag(line, "magic");
    if (magic && zol_gear_arrow_plus(id) > 0)
        L(d, "Magic: it hurts what a +%d weapon hurts.", zol_gear_arrow_plus(id));
    else if (magic)
        L(d, "Magic.");
    else
        L(d, "Not magic.");
    // How the bonuses of launcher and ammunition combine matters to arrows and bolts alone, and
    // just while the launcher rule is on. wear_body tells the same rule from the side of the bow
    // or crossbow.
    if (!f.melee && !f.thrown && zol_gear_launcher_rule()) {
        if (arrow)
            L(d, "With a bow the bonuses to hit add; the higher damage bonus of the two counts.");
        else if (bolt)
            L(d, "With a crossbow the bonuses to hit add; the higher damage bonus of the two counts.");
    }
    if (zol_gear_arrow(id, '^'))
        L(d, "A hit casts Dispel Magic on the creature: all its spell effects end.");
    // With no class bit in the low byte the line is left out here, while slot_tail prints it even
    // then.
    if (f.use_classes & 0xFF)
        classes_line(d, f.use_classes);
    // The value is a change to armor class, where negative is better: -1 reads "1 better".
    int ac = zol_char_item_ac(ITEM_WEAPON, id);
    if (ac)
        L(d, "Armor class %d better while in the hand.", -ac);
    effects_line(d, ITEM_WEAPON, id);
    powers(d, ITEM_WEAPON, id);
    // These three lines belong to single weapon ids, which get them in addition to what
    // effects_line and powers write.
    if (id == 71)
        L(d, "More damage and to hit against undead and regenerating creatures.");
    else if (id == 70)
        L(d, "Can destroy undead creatures.");
    else if (id == 45)
        L(d, "A backstab with a roll of 19 or 20 does more damage.");
}

// Indexed by slot number, so the order is fixed: wear_body treats 3 as the body, 10 as the bow and
// 11 as the crossbow. Slots 6 and 7 are the two ring fingers and share a name.
static const char *const Slot_names[13] = {"Lockpicks",  "Cloak",       "Neck",        "Body",  "Hands",
                                           "Shield arm", "Ring finger", "Ring finger", "Waist", "Feet",
                                           "Bow",        "Crossbow",    "Hand"};

// The shared ending for an item with a slot: slot, classes, effects, powers. wear_body calls it
// after the bonus or armor class lines. A slot number outside the name table adds no slot line.
static void slot_tail(desc_out *d, int kind, int id, int s, const item_facts &f)
{
    if (s >= 0 && s <= 12)
        L(d, "Slot: %s", zol_tr(Slot_names[s]));
    classes_line(d, f.use_classes);
    effects_line(d, kind, id);
    powers(d, kind, id);
}

// Last resort for an item with no other text. Any plot_item value but 0 marks a quest item.
static void plain_item(desc_out *d, int line)
{
    if (tbl_int(line, "plot_item", 0) != 0)
        L(d, "Quest item. It cannot be dropped or sold.");
    else
        L(d, "Item.");
}

// Describes what the use of an item does. The amount (a), the time (t) and the spell list are
// prepared first, and the case for the kind then takes those it needs.
static void use_text(desc_out *d, const misc_use *u)
{
    char a[64], t[96], list[512];
    // The time has spread possible values, starting at base, in steps of unit seconds. Base 5,
    // spread 4 and unit 60 give 300 to 480 s, which reads "5 to 8 minutes".
    int s1 = u->base * u->unit, s2 = (u->base + u->spread - 1) * u->unit;
    // A spread below 1 fills in no time, so t has to start as an empty string.
    t[0] = 0;
    if (u->spread >= 2)
        desc_duration(t, sizeof t, s1, s2);
    else if (u->spread == 1)
        desc_duration(t, sizeof t, s1, s1);
    desc_amounts(a, sizeof a, u->low, u->high);
    // Held to 0..9, so a bad count in the record cannot make spell_list read past the ids that
    // this code expects.
    int n = u->spell_count < 0 ? 0 : u->spell_count > 9 ? 9 : u->spell_count;
    spell_list(list, sizeof list, u->spell_ids, n);
    switch (u->kind) {
    case 1: L(d, "Heals %s hit points.", a); break;
    case 2: L(d, "Dexterity becomes at least %d for %s.", u->low, t); break;
    case 3:
        // The time of this kind comes from zol_char_dragon_minutes and replaces the one worked out
        // from the record. With 10 minutes it runs from 60 to 600 s and reads "1 to 10 minutes".
        desc_duration(t, sizeof t, 60, 60 * zol_char_dragon_minutes());
        L(d, "Strength becomes at least %d for %s.", u->low, t);
        L(d, "A fighter gets a random percent value with it.");
        break;
    case 4: L(d, "Strength becomes at least %d for %s.", u->low, t); break;
    case 5: L(d, "Intelligence becomes %s for %s.", a, t); break;
    case 6: {
        char fx[512];
        L(d, "Gives %s for %s.", desc_effects(fx, sizeof fx, u->effects), t);
        explain_bits(d, u->effects, 0);
        // 0x1000 is the effect that keeps holds away. That the drink also frees someone already
        // held is true just with the hold setting on, so the line depends on both.
        if ((u->effects & 0x1000) && zol_hold_fix_on())
            L(d, "You can drink it while you are held, and it ends the hold.");
        break;
    }
    case 7: {
        L(d, "Casts %s on you.", list);
        spell_facts sf;
        // Effects are explained when the item casts a single spell of the giving kind; several
        // spells stay a plain list. n is tested first, so the first id is a filled one, and sf is
        // read only after the lookup succeeds.
        if (n == 1 && zol_spell_get_facts(u->spell_ids[0], -1, &sf) && sf.kind == ZOL_SK_GIVES)
            explain_bits(d, (uint32_t)sf.effect, 0);
        break;
    }
    case 8: L(d, "Ends all spell and potion effects on you."); break;
    case 9: L(d, "For %s, one attack roll is a 20 or one damage roll is the highest.", t); break;
    case 10:
        L(d, "Adds %s hit points above the maximum and Bless for %s.", a, t);
        L(d, "A second one while above the maximum can kill (system shock).");
        break;
    // For this kind and for kind 19, low is a spell id and not an amount, so the prepared range a
    // is not used.
    case 11: L(d, "Cures blindness, else casts %s. One use for each mission.", spell_name(u->low)); break;
    case 12: L(d, "Shows a text."); break;
    case 13:
        // Under this setting wear_body shows a neutral text while the curse is hidden, so by the
        // time this runs the harms can be listed in full. Without the setting one general line
        // covers them.
        if (Zol_hidden_curses) {
            L(d, "It is cursed. Each harm has a chance of 1 in 2:");
            L(d, "Casts each of these on you: %s.", list);
            L(d, "You forget the map of the level.");
            L(d, "Each ability drops for good to a random value from 1 to its value.");
            if (Zol_fix_cursed_scroll)
                L(d, "Then it takes up to all but one of your hit points.");
            else
                L(d, "Then it takes less than one hit point.");
            L(d, "It is not used up.");
        } else
            L(d, "Harms you by chance: spells, the map, your abilities and hit points. It is not used up.");
        break;
    // The text shows one more than the returned level: 4 reads "level 5".
    case 14: L(d, "Turns undead as a cleric of level %d.", zol_char_spider_turn_level() + 1); break;
    case 15: L(d, "Quest item. It can be used."); break;
    case 16: L(d, "Casts %s on you, with no end.", list); break;
    case 17: L(d, "Shows the whole map."); break;
    case 18: L(d, "Fires a missile at each creature in sight."); break;
    case 19: L(d, "Casts %s around you, then %s on you.", spell_name(u->low), list); break;
    case 20: L(d, "The view visits each creature of the level."); break;
    case 21: L(d, "Raises an ability by one point."); break;
    case 22: L(d, "Heals all hit points and casts %s on you.", list); break;
    default: break;
    }
}

// Text of an armor or misc item. The tests run from special to general and the branches before the
// last return: bow or crossbow slot, any other slot, armor without a slot, slot-restoring pearl,
// item with a use record, and last key or plain item. The order matters, since a later test does
// not check again what an earlier one ruled out.
static void wear_body(desc_out *d, int kind, int id, int count, const item_facts &f, int line)
{
    int s = zol_char_item_slot(kind, id);
    // The bow and crossbow slots give their bonus to the ammunition, so they need texts of their
    // own.
    if (s == 10 || s == 11) {
        char b[16], dd[16];
        std::snprintf(b, sizeof b, "%+d", f.to_hit);
        int bow = s == 10;
        if (zol_gear_launcher_rule()) {
            // Without a damage_bonus entry the damage bonus equals the bonus to hit, so a +2 bow
            // with no entry shows +2 for both.
            int dmg = tbl_int(line, "damage_bonus", f.to_hit);
            std::snprintf(dd, sizeof dd, "%+d", dmg);
            if (bow) {
                L(d, "Arrows get %s to hit, added to the bonus of the arrow.", b);
                // The higher of the two bonuses counts, so at 0 or below the launcher has nothing
                // to add and the line says so.
                if (dmg <= 0)
                    L(d, "No damage bonus of its own: an arrow does its own damage.");
                else
                    L(d, "Damage of an arrow: %s, or the bonus of the arrow if it is higher.", dd);
            } else {
                L(d, "Bolts get %s to hit, added to the bonus of the bolt.", b);
                if (dmg <= 0)
                    L(d, "No damage bonus of its own: a bolt does its own damage.");
                else
                    L(d, "Damage of a bolt: %s, or the bonus of the bolt if it is higher.", dd);
            }
            if (kind == ITEM_MISC && zol_gear_lightning_bow(id))
                L(d, "A hit with an arrow from it deals %s electric damage more.", "2d4");
            // The crossbow alone passes its bonus on to thrown weapons, and just while
            // Zol_fix_thrown_launcher is off.
            if (!bow && !Zol_fix_thrown_launcher)
                L(d, "Thrown weapons get %s to hit and damage.", b);
        } else if (bow)
            L(d, "Arrows get %s to hit and damage.", b);
        else
            L(d, "Bolts and thrown weapons get %s to hit and damage.", b);
        slot_tail(d, kind, id, s, f);
        return;
    }
    // A negative slot means that the item cannot be worn; slot 0 is a real one.
    if (s >= 0) {
        int a = zol_char_item_ac(kind, id);
        // The body slot shows a full armor class counted from 10: -5 reads "5". The other slots
        // show the gain alone: -1 reads "1 better". A change of 0 gives no line.
        if (s == 3 && a)
            L(d, "Armor class: %d", a + 10);
        else if (s != 3 && a)
            L(d, "Armor class: %d better", -a);
        slot_tail(d, kind, id, s, f);
        return;
    }
    // The lookups below take an id without a kind, so an armor id must not reach them: it would be
    // taken for a misc item with the same number.
    if (kind == ITEM_ARMOR) {
        plain_item(d, line);
        return;
    }
    // The returned level is both the test and the number shown; below 1 the item is not of this
    // sort.
    if (zol_gear_pearl_level(id) >= 1) {
        if (count > 1)
            L(d, "Count: %d", count);
        classes_line(d, f.use_classes);
        L(d, "Use: gives back one spent mage spell slot of spell level %d.", zol_gear_pearl_level(id));
        L(d, "Once in each dungeon level; ready again at the next level and after a rest.");
        return;
    }
    const misc_use *u = zol_char_misc_use(id);
    if (u) {
        int k = u->kind;
        // Kinds 11, 12, 13 and 15 show no number at all. Of the rest, 14 to 22 call it charges and
        // the others a count. A negative count hides it for every kind.
        if (count >= 0 && k != 11 && k != 12 && k != 13 && k != 15) {
            if (k >= 14 && k <= 22)
                L(d, "Charges: %d", count);
            else
                L(d, "Count: %d", count);
        }
        classes_line(d, f.use_classes);
        // While the curse is hidden the player gets a neutral text, so use_text, which names the
        // harms, must not run.
        if (k == 13 && zol_char_curse_hidden(kind, id)) {
            L(d, "Read it to release its magic.");
            L(d, "It cannot be dropped or sold.");
        } else
            use_text(d, u);
        return;
    }
    // Both ends belong to the key range. An id in it that has a use record was already described
    // above.
    if (id >= 107 && id <= 124)
        L(d, "Key.");
    else
        plain_item(d, line);
}

// Writes the full text of an item and returns the number of lines. A negative count or price
// leaves out the lines that depend on it; sale picks the wording of the price. An unknown item
// gives the single line "?".
int zol_desc_item_text(int kind, int id, int count, int price, int sale, char *out, int size)
{
    desc_out d;
    desc_begin(&d, out, size);
    item_facts f;
    // The id is tested before the lookup, so a negative one does not reach the table.
    const item_row *row = id >= 0 ? item_table_entry(kind, id) : nullptr;
    if (!row || !zol_item_get(kind, id, &f)) {
        desc_line(&d, "%s", "?");
        return d.lines;
    }
    // The row of the item's text table, from which the body functions read their extra columns and
    // flags.
    int line = row->text_row;
    // The name is an argument and not the format, so a percent sign in it does no harm. It is the
    // shown name, which can differ from the one in the facts.
    L(&d, "%s", zol_tr_name(zol_item_shown_name(kind, id, zol_item_name(&f))));
    if (kind == ITEM_WEAPON)
        weapon_body(&d, id, count, f, line);
    else if (kind == ITEM_SPELL) {
        // Unlike for weapons, a count of 0 is not shown here.
        if (count > 0)
            L(&d, "Charges: %d", count);
        // The classes come from the spell and not from the item facts, since the id of this item
        // kind is a spell id.
        classes_line(&d, zol_spell_use_classes(id));
        L(&d, "Each use casts %s.", spell_name(id));
    } else
        wear_body(&d, kind, id, count, f, line);
    if (price >= 0) {
        // "each" is used for a stackable item unless exactly one is described, so an unknown count
        // of -1 gives the price for each too.
        if (f.stackable && count != 1) {
            if (sale)
                L(&d, "Sale price: %d gold each", price);
            else
                L(&d, "Price: %d gold each", price);
        } else if (sale)
            L(&d, "Sale price: %d gold", price);
        else
            L(&d, "Price: %d gold", price);
    }
    return d.lines;
}

// ---- Spells ----

static void damage_lines(desc_out *d, int id, const spell_facts &s)
{
    // Text of a damage spell: attack roll, dice for each damage type at this level, growth with
    // caster level, extra against undead, and blinding. id is needed to look the spell up again at
    // other levels.
    char a[64], b[64];
    if (s.flags & ZOL_SR_ATTACK_ROLL) {
        if (s.hit_bonus)
            L(d, "Each missile needs an attack roll, %+d to hit.", s.hit_bonus);
        else
            L(d, "Each missile needs an attack roll.");
    }
    int any = 0;
    for (int k = 0; k < SPELL_DICE_KINDS; k++) {
        // A type with no dice can still do flat damage, so it is skipped only when the bonus is 0
        // as well.
        if (s.dice_count[k] <= 0 && !s.dice_bonus[k])
            continue;
        any = 1;
        desc_dice(a, sizeof a, s.dice_count[k], s.dice_sides[k], s.dice_bonus[k]);
        switch (k) {
        case 0: L(d, "Deals %s damage.", a); break;
        case 1: L(d, "Deals %s fire damage.", a); break;
        case 2: L(d, "Deals %s acid damage.", a); break;
        default: L(d, "Deals %s electric damage.", a); break;
        }
    }
    if (!any)
        L(d, "Deals no damage.");
    spell_facts s30, s40;
    // Finds where growth stops without knowing the rule: if levels 30 and 40 give the same dice,
    // that is the limit. A spell with 5d6 now and 10d6 at both levels reads "up to 10d6". If the
    // two differ, or the limit is already reached, no line is written.
    if (zol_spell_get_facts(id, 30, &s30) && zol_spell_get_facts(id, 40, &s40)) {
        for (int k = 0; k < SPELL_DICE_KINDS; k++)
            if (s30.dice_count[k] == s40.dice_count[k] && s30.dice_bonus[k] == s40.dice_bonus[k] &&
                (s30.dice_count[k] != s.dice_count[k] || s30.dice_bonus[k] != s.dice_bonus[k]))
                L(d, "With more caster levels: up to %s.",
                  desc_dice(a, sizeof a, s30.dice_count[k], s30.dice_sides[k], s30.dice_bonus[k]));
        // The same test for the number of missiles, with the further condition that the limit is
        // above the present number.
        if (s30.missiles_max == s40.missiles_max && s30.missiles_max > s.missiles_max)
            L(d, "With more caster levels: up to %d missiles.", s30.missiles_max);
    }
    if (s.undead_die > 0) {
        std::snprintf(a, sizeof a, "1d%d", s.undead_die);
        L(d, "%s more damage against undead.", a);
    }
    // A distance of 0 means that the spell does not blind. a and b are both filled first, because
    // the two wordings use the same pair.
    if (s.blind_near > 0) {
        desc_distance(a, sizeof a, s.blind_near);
        desc_duration(b, sizeof b, s.blind_time, s.blind_time);
        if (Zol_fix_fireball_blind)
            L(d,
              "Blinds each creature within %s of the point that fails a save for up to %s, and deafens it unless "
              "it saves.",
              a, b);
        else
            L(d, "Blinds each creature within %s of the point for up to %s, and deafens it unless it saves.", a, b);
    }
}

// Writes what a spell does, with one case for each kind. The amount range a and the effect names e
// are prepared for the cases that need them. A kind without a case is said to have no effect.
static void spell_effects(desc_out *d, int id, const spell_facts &s)
{
    char a[64], e[512];
    desc_amounts(a, sizeof a, s.amount_min, s.amount_max);
    desc_effects(e, sizeof e, (uint32_t)s.effect);
    switch (s.kind) {
    case ZOL_SK_DAMAGE: damage_lines(d, id, s); break;
    case ZOL_SK_HEAL: L(d, "Heals %s hit points.", a); break;
    case ZOL_SK_GIVES:
        L(d, "Gives %s.", e);
        if (s.friends_only)
            L(d, "Only you and the creatures that are not hostile to you.");
        explain_bits(d, (uint32_t)s.effect, 0);
        break;
    case ZOL_SK_CAUSES:
        // A negative cap means that any level can be affected; 0 is a real cap.
        if (s.level_cap >= 0) {
            if (id == 44)
                L(d, "Causes %s on creatures of level %d or less. The target may drop its weapon.", e, s.level_cap);
            else
                L(d, "Causes %s on creatures of level %d or less.", e, s.level_cap);
        } else
            L(d, "Causes %s.", e);
        break;
    case ZOL_SK_AC:
        // Compares the whole word, so the two-value text is for a spell that gives this effect and
        // no other. The numbers come from the facts of this spell, where armor_lines works them
        // out from an effect mask.
        if ((uint32_t)s.effect == FX_ARMOR_BIT) {
            if (s.ac_melee == s.ac_missile)
                L(d, "Protects like worn armor of armor class %d.", s.ac_melee);
            else
                L(d, "Armor class %d against melee weapons and %d against missiles.", s.ac_melee, s.ac_missile);
            L(d, "No effect if your armor is better.");
            if (zol_spell_stopped_by_fx(FX_ARMOR_BIT) == 33)
                L(d, "Stops Magic Missile.");
        } else {
            L(d, "Protects like worn armor of armor class %d.", s.ac_melee);
            L(d, "No effect if your armor is better.");
        }
        break;
    case ZOL_SK_ARMOR:
        L(d, "Protects like worn armor of armor class %d.", s.ac_melee);
        L(d, "No effect if your armor is better.");
        L(d, "Ends after %s points of weapon damage.", a);
        break;
    case ZOL_SK_AID: L(d, "Adds %s hit points above the maximum, and Bless.", a); break;
    case ZOL_SK_DISPEL:
        if (Zol_fix_dispel_self)
            L(d, "Ends all spell effects in the area, not yours.");
        else
            L(d, "Ends all spell effects in the area, yours too.");
        break;
    case ZOL_SK_ABJURE: L(d, "An extraplanar creature may leave the level or die."); break;
    case ZOL_SK_SLOTS:
        L(d, "Gives more spell slots: three of level 1, one of level 1 and one of level 2, or one of level 3.");
        break;
    case ZOL_SK_KNOCK: L(d, "Opens a locked door."); break;
    case ZOL_SK_CURE_BLIND: L(d, "Cures blindness and deafness."); break;
    case ZOL_SK_FIRE_POOL: L(d, "Takes the first %s points of fire damage.", a); break;
    case ZOL_SK_STONESKIN: L(d, "Stops the next %s attacks.", a); break;
    case ZOL_SK_STRENGTH: L(d, "Adds %s to strength.", a); break;
    case ZOL_SK_LIGHT: L(d, "Makes a light where it lands. Blinds a creature that it hits."); break;
    case ZOL_SK_COLOR_SPRAY: L(d, "Puts to sleep, blinds or stuns, by the level of the target."); break;
    case ZOL_SK_HOLD_UNDEAD:
        // One field with two meanings: under levels_rule it limits the sum of the levels,
        // otherwise the level of each target.
        if (s.levels_rule)
            L(d, "Holds undead whose levels add up to %d or less.", s.level_cap);
        else
            L(d, "Holds undead of level %d or less.", s.level_cap);
        break;
    case ZOL_SK_FEAR: L(d, "Causes %s. The target may drop its weapon.", e); break;
    case ZOL_SK_ACID: {
        char dice[32];
        if (s.dice_count[SPELL_DICE_ACID] > 0)
            desc_dice(dice, sizeof dice, s.dice_count[SPELL_DICE_ACID], s.dice_sides[SPELL_DICE_ACID],
                      s.dice_bonus[SPELL_DICE_ACID]);
        else
            str_copy(dice, sizeof dice, "0");
        // For this kind amount_max is the number of further rounds in which the damage comes
        // again, not an amount of damage.
        if (s.amount_max > 0)
            L(d, "An attack roll; a hit deals %s acid damage, and again in each of the next %d rounds.", dice,
              s.amount_max);
        else
            L(d, "An attack roll; a hit deals %s acid damage.", dice);
        break;
    }
    case ZOL_SK_HOLD_HUMANOIDS: L(d, "Holds up to %s humanoids.", a); break;
    case ZOL_SK_MIRROR_IMAGE:
        L(d, "Makes %s images of you.", a);
        L(d, "An attack that would hit you, or a spell aimed at you alone, may take an image in your place. The "
             "image is gone then.");
        L(d, "A spell with an area is not fooled.");
        break;
    case ZOL_SK_MINOR_GLOBE:
        L(d, "No spell of level 1 to 3 has an effect on you, from any source.");
        L(d, "The spells that you cast on yourself work.");
        L(d, "Dispel Magic ends it.");
        break;
    case ZOL_SK_MIND_BLAST: L(d, "Stuns each creature in a cone in front of the caster."); break;
    case ZOL_SK_HAMMER: {
        char dice[32];
        L(d, "Puts a throwing hammer of force into your hand. Your attack throws it, and it is in your hand again.");
        // The damage bonus is one more than the bonus to hit: 1 gives "1d4+2". At -1 the sum is 0,
        // and the plain "1d4" avoids the text "1d4+0".
        if (s.hit_bonus != -1)
            std::snprintf(dice, sizeof dice, "1d4%+d", s.hit_bonus + 1);
        else
            str_copy(dice, sizeof dice, "1d4");
        L(d, "A hit deals %s damage. It is a magic weapon.", dice);
        if (s.hit_bonus)
            L(d, "%+d to hit.", s.hit_bonus);
        L(d, "It ends when you take another item or a spell into your hand.");
        // This part depends on the game at this moment: it appears while the player holds the
        // hammer. The pointer is tested first, since a text can be asked for when there is no
        // player object. 135 seconds read "2 minutes and 15 seconds".
        if (ConsoleObject && zol_spell_hammer_on(ConsoleObject)) {
            int left = zol_spell_hammer_seconds(ConsoleObject);
            if (left < 0)
                left = 0;
            L(d, "You hold it now: %d minutes and %d seconds are left.", left / 60, left % 60);
        }
        break;
    }
    case ZOL_SK_PROT_GOOD:
        L(d, "An attacker of good alignment has -2 to hit the caster, and the caster has +2 to its saves against "
             "it.");
        break;
    default: L(d, "It has no effect in this game."); break;
    }
}

// Writes the full text of a spell at a caster level and returns the number of lines; an unknown
// spell gives "?". The general facts come first in a fixed order, and spell_effects adds what the
// spell does.
int zol_desc_spell_text(int id, int level, char *out, int size)
{
    desc_out d;
    desc_begin(&d, out, size);
    spell_facts s;
    if (!zol_spell_get_facts(id, level, &s)) {
        desc_line(&d, "%s", "?");
        return d.lines;
    }
    char a[96], b[96];
    L(&d, "%s", spell_name(id));
    if (s.list == 1)
        L(&d, "Cleric spell, level %d", s.level);
    else if (s.list == 0)
        L(&d, "Mage spell, level %d", s.level);
    else
        L(&d, "Spell, level %d", s.level);
    // The same value for both bounds makes desc_duration print a single time.
    L(&d, "Cast time: %s", desc_duration(a, sizeof a, s.cast_time, s.cast_time));
    L(&d, "Range: %s", s.self_cast ? zol_tr("Self") : desc_distance(a, sizeof a, s.range));
    // The first match wins: an arc, then a radius, then a bouncing line, then the caster alone,
    // and one target for the rest.
    if (s.reach)
        L(&d, "Area: %s", zol_tr("An arc of 120 degrees in front of you"));
    else if (s.area) {
        // The distance goes into b because the finished phrase is built in a, and snprintf must
        // not read from the buffer that it writes.
        desc_distance(b, sizeof b, s.radius);
        if (s.self_cast)
            std::snprintf(a, sizeof a, zol_tr_fmt("%s around you"), b);
        else
            std::snprintf(a, sizeof a, zol_tr_fmt("%s where it lands"), b);
        L(&d, "Area: %s", a);
    } else if (s.bounces)
        L(&d, "Area: %s",
          Zol_fix_bolt_pass ? zol_tr("Each creature on its line") : zol_tr("The first creature it hits"));
    else if (s.self_cast)
        L(&d, "Area: %s", zol_tr("Only you"));
    else
        L(&d, "Area: %s", zol_tr("One target"));
    // Dispel is left out because spell_effects says for that kind whether the caster is hit.
    if (s.area && !s.self_cast && !(s.flags & ZOL_SR_SPARE_CASTER) && s.kind != ZOL_SK_DISPEL)
        L(&d, "Also hits you when you are in the area.");
    if (s.bounces)
        L(&d, "Bounces off walls. After a bounce it can hit you.");
    if (s.missiles_max > 1)
        L(&d, "Missiles: %s", desc_amounts(a, sizeof a, s.missiles_min, s.missiles_max));
    if (s.targets_max > 0)
        L(&d, "Most targets: %s", desc_amounts(a, sizeof a, s.targets_min, s.targets_max));
    const char *dur;
    // These three end when their pool or number of attacks is used up, so their time values are
    // not shown.
    if (s.kind == ZOL_SK_ARMOR || s.kind == ZOL_SK_FIRE_POOL || s.kind == ZOL_SK_STONESKIN)
        dur = zol_tr("Until used up");
    else if (s.kind == ZOL_SK_SLOTS)
        dur = Zol_fix_ulno_manual ? zol_tr("Until the next rest") : zol_tr("Until Dispel Magic");
    else if (s.time_max < 0)
        dur = (uint32_t)s.effect == 0x20000
                  ? (Zol_invis_rules ? zol_tr("Until a hostile action") : zol_tr("Until you attack"))
                  : zol_tr("No end");
    else if (s.time_max == 0)
        dur = zol_tr("Instant");
    else
        dur = desc_duration(a, sizeof a, s.time_min, s.time_max);
    L(&d, "Duration: %s", dur);
    const char *save = s.save == ZOL_SS_HALF      ? "Half damage"
                       : s.save == ZOL_SS_NEGATES ? "Negates"
                       : s.save == ZOL_SS_SOME    ? "Some targets"
                                                  : "None";
    L(&d, "Saving throw: %s", zol_tr(save));
    // Finds out whether the caster level matters by taking the facts at one level higher. The
    // level field is set equal first, since it would differ by itself. If anything else differs
    // the level is shown; a spell that the next level does not change gets no such line.
    spell_facts up;
    if (zol_spell_get_facts(id, s.caster_level + 1, &up)) {
        up.caster_level = s.caster_level;
        // Compares the records as a whole, so a field added to spell_facts takes part without a
        // change here.
        if (std::memcmp(&up, &s, sizeof s) != 0)
            L(&d, "Caster level: %d", s.caster_level);
    }
    spell_effects(&d, id, s);
    return d.lines;
}
