// The roll record, the experience and death lines and the experience text.
#include "engine/character/xpmsg.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/eventlog.h"
#include "engine/base/msgsink.h"
#include "engine/base/settings.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/character/character.h"
#include "engine/character/charhooks.h"
#include "engine/character/levelup.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/sight.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"

// Gathers one attack exchange in a single shared record and turns it into text for the message
// window and the logs. The hit, save and damage calls fill Roll step by step, and roll_text
// renders the sections that are active. Printing or taking the text then clears the record, so
// each exchange has to be reported before the next begins. The death report reads the same record,
// logs it together with the cause, and then prints it and the kill message. The remaining
// functions write removal, stop, award and level lines, and build the experience text from the
// character's class slots.
xp_roll Roll;
int Zol_xp_stopped_lines;
// A one-shot request that the next zol_xp_roll_clear keep the hit section. Starting a new hit,
// taking the text or saying it cancels the request first.
static int Keep_hit;
// Set only while zol_xp_roll_say_spell runs; null means the roll is printed without a label.
static const char *Say_label;
// The caller's pointer, not a copy: the text must stay valid until the next creature death has
// used it.
static const char *Pending_cause;
// Two buffers, so text returned by zol_xp_roll_text survives a call of zol_xp_roll_take and the
// other way round. Each function overwrites its own buffer at its next call.
static char Line1[256], Line2[256];

// Appends while the text has room (an append stops within one byte of the
// size).
static void append(char *text, size_t size, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
static void append(char *text, size_t size, const char *fmt, ...)
{
    size_t n = std::strlen(text);
    // Past this test size - n is at least 2, so the subtraction cannot wrap and one character fits
    // beside the terminator. Longer text is cut and the result stays terminated.
    if (n + 1 >= size)
        return;
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text + n, size - n, fmt, ap);
    va_end(ap);
}

// ---- The roll record ----

void zol_xp_roll_clear(void)
{
    if (Keep_hit) {
        xp_roll keep = Roll;
        std::memset(&Roll, 0, sizeof Roll);
        // Copies back everything up to the end of hit_text: six 32-bit fields and 96 characters,
        // 120 bytes. Damage and save stay zero. This relies on the hit fields standing first in
        // xp_roll, so a field moved or added there changes what is kept.
        std::memcpy(&Roll, &keep, offsetof(xp_roll, hit_text) + sizeof keep.hit_text);
    } else {
        std::memset(&Roll, 0, sizeof Roll);
    }
    Keep_hit = 0;
}

void zol_xp_hit_start(int d20)
{
    // Dropped before the clear, or an earlier keep request would carry the old modifiers into the
    // new roll's text.
    Keep_hit = 0;
    zol_xp_roll_clear();
    Roll.hit_active = 1;
    Roll.natural = d20;
    // Pending: roll_text prints no hit sentence until zol_xp_hit_end stores a real result.
    Roll.result = -2;
}

// Adds only text, such as " +2" and the translated reason. The sum is not kept here; the caller
// gives the finished total to zol_xp_hit_end. Zero modifiers leave no trace.
void zol_xp_hit_mod(int value, const char *reason)
{
    if (!Roll.hit_active || !value)
        return;
    append(Roll.hit_text, sizeof Roll.hit_text, " %+d", value);
    if (reason)
        append(Roll.hit_text, sizeof Roll.hit_text, " %s", zol_tr(reason));
}

void zol_xp_hit_end(int total, int target, int result)
{
    if (!Roll.hit_active)
        return;
    Roll.total = total, Roll.target = target, Roll.result = result;
}

// Marks an open roll as decided by the die alone, so a hit is printed without total and target.
// Returns 0 and changes nothing visible when no hit roll is open.
int zol_xp_hit_natural(void)
{
    Roll.natural_only = Roll.hit_active;
    return Roll.natural_only;
}

void zol_xp_hit_keep(void)
{
    // Takes the value of hit_active, so with no open roll there is nothing to keep and the next
    // clear is a full one.
    Keep_hit = Roll.hit_active;
}

// May be called several times for one exchange; each later part is joined with a plus. Parts (2,
// 6, 7) and (0, 0, 3) give " 2d6 7 + 3". The parts are not summed: the final number comes from
// zol_xp_dmg_end.
void zol_xp_dmg_start(int dice, int sides, int value)
{
    if (Roll.damage_active)
        append(Roll.damage_text, sizeof Roll.damage_text, " +");
    Roll.damage_active = 1;
    // A part without dice is a fixed amount, so only its value is shown.
    if (dice <= 0 || sides <= 0)
        append(Roll.damage_text, sizeof Roll.damage_text, " %d", value);
    else
        append(Roll.damage_text, sizeof Roll.damage_text, " %dd%d %d", dice, sides, value);
}

void zol_xp_dmg_mod(int value, const char *reason)
{
    if (!Roll.damage_active || !value)
        return;
    append(Roll.damage_text, sizeof Roll.damage_text, " %+d", value);
    if (reason)
        append(Roll.damage_text, sizeof Roll.damage_text, " %s", zol_tr(reason));
}

// A negative factor means division: -2 prints " /2", while 2 prints " x2". Factor 1 is left out.
// Only the text changes, not Roll.damage.
void zol_xp_dmg_mult(int factor, const char *reason)
{
    if (!Roll.damage_active || factor == 1)
        return;
    if (factor < 0)
        append(Roll.damage_text, sizeof Roll.damage_text, " /%d", -factor);
    else
        append(Roll.damage_text, sizeof Roll.damage_text, " x%d", factor);
    if (reason)
        append(Roll.damage_text, sizeof Roll.damage_text, " %s", zol_tr(reason));
}

void zol_xp_dmg_end(int value)
{
    if (Roll.damage_active)
        Roll.damage = value;
}

// Resets only the save fields, so a save can join the hit and damage of the same exchange. A
// second save replaces the first. Modifiers must come after this call, since it empties their text
// and sum.
void zol_xp_save(int roll, int target, int made)
{
    Roll.save_text[0] = 0;
    Roll.save_total = 0;
    Roll.save_active = 1;
    Roll.save_roll = roll, Roll.save_target = target, Roll.save_made = made;
}

void zol_xp_save_mod(int value, const char *reason)
{
    if (!Roll.save_active || !value)
        return;
    // Unlike the hit modifiers these are summed, because roll_text needs the sum to print the
    // total.
    Roll.save_total += value;
    append(Roll.save_text, sizeof Roll.save_text, " %+d", value);
    if (reason)
        append(Roll.save_text, sizeof Roll.save_text, " %s", zol_tr(reason));
}

// ---- The text of a roll ----

static void roll_text(char *out, size_t size)
{
    out[0] = 0;
    const xp_roll &r = Roll;
    if (r.hit_active) {
        // Critical and fumble are tested first, so they use the short sentence whether or not
        // natural_only is set. A pending result, or a miss with natural_only set, matches no
        // branch and leaves the hit part empty.
        if (r.result == 2)
            std::snprintf(out, size, zol_tr_fmt("Roll d20 %d: critical hit."), r.natural);
        else if (r.result == -1)
            std::snprintf(out, size, zol_tr_fmt("Roll d20 %d: fumble."), r.natural);
        else if (r.natural_only && r.result == 1)
            std::snprintf(out, size, zol_tr_fmt("Roll d20 %d: natural 20, hit."), r.natural);
        else if (r.natural_only && r.result == 3)
            std::snprintf(out, size, zol_tr_fmt("Roll d20 %d: natural 20, hit, Stoneskin takes it."), r.natural);
        else if (!r.natural_only && r.result == 1)
            std::snprintf(out, size, zol_tr_fmt("Roll d20 %d%s = %d vs %d: hit."), r.natural, r.hit_text, r.total,
                          r.target);
        else if (!r.natural_only && r.result == 3)
            std::snprintf(out, size, zol_tr_fmt("Roll d20 %d%s = %d vs %d: hit, Stoneskin takes it."), r.natural,
                          r.hit_text, r.total, r.target);
        else if (!r.natural_only && r.result == 0)
            std::snprintf(out, size, zol_tr_fmt("Roll d20 %d%s = %d vs %d: miss."), r.natural, r.hit_text, r.total,
                          r.target);
    }
    if (r.save_active) {
        if (out[0])
            append(out, size, " ");
        char part[160];
        // The modifier sum is added to both the roll and the target, so the comparison stays the
        // same. Roll 9, target 12 and modifiers +2 print "9 +2 = 11 vs 14". The test looks at the
        // text rather than the sum, so +1 and -1 are still shown though they cancel out.
        if (r.save_text[0])
            std::snprintf(part, sizeof part,
                          r.save_made ? zol_tr_fmt("Save d20 %d%s = %d vs %d: made.")
                                      : zol_tr_fmt("Save d20 %d%s = %d vs %d: failed."),
                          r.save_roll, r.save_text, r.save_roll + r.save_total, r.save_target + r.save_total);
        else
            std::snprintf(part, sizeof part,
                          r.save_made ? zol_tr_fmt("Save d20 %d vs %d: made.")
                                      : zol_tr_fmt("Save d20 %d vs %d: failed."),
                          r.save_roll, r.save_target);
        append(out, size, "%s", part);
    }
    if (r.damage_active) {
        if (out[0])
            append(out, size, " ");
        char part[200];
        std::snprintf(part, sizeof part, zol_tr_fmt("Damage%s = %d."), r.damage_text, r.damage);
        append(out, size, "%s", part);
    }
}

const char *zol_xp_roll_text(void)
{
    roll_text(Line1, sizeof Line1);
    return Line1;
}

const char *zol_xp_roll_take(void)
{
    // The text has to be rendered before the clear empties the record.
    roll_text(Line2, sizeof Line2);
    Keep_hit = 0;
    zol_xp_roll_clear();
    return Line2;
}

const char *zol_xp_ability_tag(int text_number)
{
    // One buffer for each ability, so tags of different abilities can be used together in one
    // line.
    static char tags[6][16];
    static const char *const defaults[6] = {"STR:", "DEX:", "CON:", "INT:", "WIS:", "CHA:"};
    if (text_number < 655 || text_number > 660)
        return nullptr;
    int i = text_number - 655;
    const char *t = engine_text(text_number);
    if (!t[0])
        t = defaults[i];
    // Cuts at the colon, so "STR:" becomes "(STR)"; text without a colon is used whole. At most 10
    // characters plus two brackets and the terminator make 13 bytes, which fits the 16.
    int n = (int)std::strcspn(t, ":");
    if (n > 10)
        n = 10;
    std::snprintf(tags[i], sizeof tags[i], "(%.*s)", n, t);
    return tags[i];
}

// ---- Lines in the message window ----

static void name_of(const object *obj, char *out, size_t size)
{
    const char *n;
    // The player is tested before the object type. No object at all, or a light, is named as a
    // trap.
    if (obj && obj == ConsoleObject)
        n = Zol_char.valid && Zol_char.name[0] ? Zol_char.name : zol_tr("You");
    else if (!obj || obj->type == OBJ_LIGHT)
        n = zol_tr("a trap");
    else
        n = zol_object_display_name(obj);
    std::snprintf(out, size, "%.63s", n ? n : "");
}

// Writes the two prefixes and returns the side. The attacker is tested first, so a player who hits
// himself counts as attacking. ConsoleObject is checked for null as well, or a missing attacker
// would match a missing player.
static int zol_xp_line_prefix(const object *attacker, const object *target, char *buf, int size, char *buf2, int size2)
{
    char a[64], t[64];
    name_of(attacker, a, sizeof a);
    name_of(target, t, sizeof t);
    if (buf && size > 0)
        std::snprintf(buf, (size_t)size, "%s \x7f %s: ", a, t);
    if (buf2 && size2 > 0)
        std::snprintf(buf2, (size_t)size2, "%s -> %s: ", a, t);
    if (ConsoleObject && attacker == ConsoleObject)
        return 1;
    if (ConsoleObject && target == ConsoleObject)
        return 2;
    return 0;
}

void zol_xp_line_say(const object *attacker, const object *target, const char *text)
{
    if (!text || !text[0])
        return;
    char pre[160], pre2[160], line[800];
    int side = zol_xp_line_prefix(attacker, target, pre, sizeof pre, pre2, sizeof pre2);
    std::snprintf(line, sizeof line, "%s%s", pre, text);
    // The side only chooses the three numbers given to the hook. Without a hook the plain line
    // goes to zol_msg_window. Either way the log gets the prefix with the arrow.
    if (Char_ui.window_line) {
        if (side == 1)
            Char_ui.window_line(line, 16, 63, 16);
        else if (side == 2)
            Char_ui.window_line(line, 62, 8, 8);
        else
            Char_ui.window_line(line, -1, -1, -1);
    } else {
        zol_msg_window(line);
    }
    zol_char_log("message: %s%s", pre2, text);
}

void zol_xp_roll_say(const object *attacker, const object *target)
{
    int involved = ConsoleObject && (attacker == ConsoleObject || target == ConsoleObject);
    if (Zol_verbose_combat && involved) {
        const char *t = zol_xp_roll_text();
        if (t[0]) {
            char line[320];
            if (Say_label)
                std::snprintf(line, sizeof line, "%s: %s", Say_label, t);
            else
                std::snprintf(line, sizeof line, "%s", t);
            zol_xp_line_say(attacker, target, line);
        }
    }
    // Runs even when nothing was printed, so an exchange between two creatures cannot leave its
    // roll for the next line.
    Keep_hit = 0;
    zol_xp_roll_clear();
}

void zol_xp_roll_say_spell(const object *attacker, const object *target, const char *spell_name)
{
    Say_label = spell_name;
    zol_xp_roll_say(attacker, target);
    // Reset at once, so later plain rolls do not carry this spell's name.
    Say_label = nullptr;
}

void zol_xp_cause(const char *text)
{
    Pending_cause = text;
}

void zol_xp_message(const char *format, ...)
{
    char text[200];
    va_list ap;
    va_start(ap, format);
    // The translation replaces the whole format, so it must take the same arguments in the same
    // order. The text is cut at 199 characters.
    std::vsnprintf(text, sizeof text, zol_tr_fmt(format), ap);
    va_end(ap);
    zol_msg("%s", text);
    zol_char_log("message: %s", text);
}

// ---- The death, removal and experience lines ----

// The player sees the creature: within 200 units, by a free ray or the
// creature's sight test.
static int seen_by_player(const object *c)
{
    object *p = ConsoleObject;
    if (!p || p->type != OBJ_PLAYER || p->segnum < 0 || c->segnum < 0)
        return 0;
    if (vm_vec_dist(&p->pos, &c->pos) > 200 * F1_0)
        return 0;
    // When the player's position lies in no segment, no ray is cast and only an equal segment
    // number counts as seen.
    if (find_point_seg(&p->pos, p->segnum) < 0)
        return p->segnum == c->segnum;
    fvi_query q{&p->pos, &c->pos, p->segnum, 0, (int16_t)zol_objnum(p), nullptr, 0};
    fvi_info hit{};
    // The creature's own sight test runs only when the ray hits something.
    return find_vector_intersection(&q, &hit) == 0 || zol_brain_sees_player(c);
}

// A weapon of 0 or more is a weapon number and -1 a natural weapon. The experience also picks the
// message: 0 or more is reported as the player's kill, while a negative value means a death
// without one, shown only if seen and if kill messages carry experience.
void zol_xp_creature_death(object *creature, object *attacker, int weapon, int xp)
{
    if (!creature)
        return;
    char cause[48], by[64];
    // A cause named beforehand wins over one worked out from weapon and attacker.
    if (Pending_cause)
        std::snprintf(cause, sizeof cause, "%s", Pending_cause);
    else if (weapon >= 0)
        std::snprintf(cause, sizeof cause, "weapon %d", weapon);
    else if (attacker)
        std::snprintf(cause, sizeof cause, "%s", weapon == -1 ? "natural weapon" : "spell or direct damage");
    else
        std::snprintf(cause, sizeof cause, "no attacker (spell, trap or script)");
    if (!attacker)
        std::snprintf(by, sizeof by, "none");
    else if (attacker == ConsoleObject)
        std::snprintf(by, sizeof by, "player");
    else
        std::snprintf(by, sizeof by, "obj %d %s", zol_objnum(attacker), zol_object_name(attacker));
    // Read before zol_xp_roll_say below, which clears the record; otherwise the event line would
    // lose its roll.
    const char *roll = zol_xp_roll_text();
    zollog_event("Creature death: obj %d %s, cause %s, attacker %s, experience %d, segment %d%s%s",
                 zol_objnum(creature), zol_object_name(creature), cause, by, xp > 0 ? xp : 0, creature->segnum,
                 roll[0] ? ", " : "", roll);
    // Used once, so the next death does not inherit this cause.
    Pending_cause = nullptr;
    int seen = seen_by_player(creature);
    zol_char_log("death: obj %d, attacker %s, xp %d, seen by the player %d", zol_objnum(creature), by, xp, seen);
    zol_xp_roll_say(attacker, creature);
    const char *name = zol_object_display_name(creature);
    if (xp >= 0) {
        if (!Zol_kill_xp_message)
            zol_xp_message("You killed %s.", name);
        else if (xp > 0)
            zol_xp_message("You killed %s: %d Exp.", name, xp);
        else
            zol_xp_message("You killed %s: no experience.", name);
    } else if (Zol_kill_xp_message && seen) {
        // The killer is named only when it is a creature; for traps, scripts and other objects the
        // line just says that the victim died.
        if (attacker && attacker->type == OBJ_ROBOT)
            zol_xp_message("%s killed %s: no experience.", zol_object_display_name(attacker), name);
        else
            zol_xp_message("%s died: no experience.", name);
    }
}

void zol_xp_creature_removed(const object *obj)
{
    int n = obj ? zol_objnum(obj) : -1;
    if (n < 0 || n >= MAX_OBJECTS)
        return;
    const char *cause = zol_creature_removed_cause(obj);
    zollog_event("Creature removed: obj %d %s, cause %s, hit points %d, segment %d%s", n, zol_object_name(obj),
                 cause ? cause : "not named (the flag of Quendar code)", f2i(obj->shields), obj->segnum,
                 (obj->flags & OF_DESTROYED) ? ", a corpse" : "");
    // Cleared after the line is written, so the cause is not reported again for a later removal.
    zol_creature_remove_cause(obj, nullptr);
}

void zol_xp_creature_stopped(const object *obj, const char *what)
{
    // Caps these event lines at 100 while the counter runs, so a creature stopped again and again
    // cannot flood the log.
    if (Zol_xp_stopped_lines >= ZOL_XP_STOPPED_LINES)
        return;
    Zol_xp_stopped_lines++;
    zollog_event("Creature: stopped %s on obj %d %s, hit points %d, segment %d (not in 1.3)", what, zol_objnum(obj),
                 zol_object_name(obj), f2i(obj->shields), obj->segnum);
}

void zol_xp_log_award(int xp, int each, int xp1, int xp2)
{
    zollog_event("Experience: +%d, +%d for each class, now %d / %d", xp, each, xp1, xp2);
}

// The arguments come in pairs by class, but the line groups old and new: 3, 4, 2, 2 prints "3 / 2
// -> 4 / 2".
void zol_xp_log_level(int old1, int new1, int old2, int new2, int hp)
{
    zollog_event("Level gained: class levels %d / %d -> %d / %d, %d hit points%s", old1, old2, new1, new2, hp,
                 Zol_max_hp_level_up ? " (MaxHpOnLevelUp)" : "");
}

// ---- The experience text ----

int zol_xp_next_level_text(char *buf, int size)
{
    if (!buf || size <= 0)
        return 0;
    buf[0] = 0;
    int lines = 0;
    auto add = [&](const char *line) {
        // Leaves room for a line break, one character and the terminator: with size 10, a text of
        // 7 characters still takes a line and one of 8 does not. Skipped lines are not counted,
        // though a counted line may be cut.
        if ((int)std::strlen(buf) >= size - 2)
            return;
        if (lines)
            append(buf, (size_t)size, "\n");
        append(buf, (size_t)size, "%s", line);
        lines++;
    };
    add(zol_tr("Experience"));
    // Engine text numbers of the class names, indexed by the class, which therefore must be 0 to
    // 3.
    static const int texts[4] = {642, 643, 644, 647};
    int classes = 0;
    for (int slot = 0; slot < 2; slot++) {
        int cls, level, xp, next;
        if (!zol_char_class_xp(slot, &cls, &level, &xp, &next))
            continue;
        classes++;
        const char *name = engine_text_or(texts[cls], zol_tr(Char_class_name[cls]));
        char line[128];
        // A negative next value means there is no further level, so no goal is printed.
        if (next >= 0)
            std::snprintf(line, sizeof line, zol_tr_fmt("%s, level %d: %d of %d"), name, level, xp, next);
        else
            std::snprintf(line, sizeof line, zol_tr_fmt("%s, level %d: %d (the highest level)"), name, level, xp);
        add(line);
    }
    if (classes == 2)
        add(zol_tr("Each class gets one half of each award."));
    zol_lang_sex_text(buf);
    return lines;
}
