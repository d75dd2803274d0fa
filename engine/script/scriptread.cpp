// The readers of script statements.
#include "engine/script/scriptread.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/base/fix.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/dragon.h"
#include "engine/behaviour/lich.h"
#include "engine/behaviour/trigfile.h"
#include "engine/character/character.h"
#include "engine/character/equip.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/inventory.h"
#include "engine/data/tblrpg.h"
#include "engine/script/scriptexec.h"
#include "engine/script/scriptfile.h"
#include "engine/script/scripttrig.h"
#include "engine/spells/spellbook.h"
#include "engine/ui/hud.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"
#include "engine/world/segment.h"

// Reads the parts of script statements: numbers, operands, conditions, IF lists and texts. The
// active runs form a stack, Run with N_run entries, and each reader works on one run, taking bytes
// at its position and moving the position past what it used. Conditions are built from the number
// and operand readers, and an IF list joins conditions until another code ends it. Texts take a
// separate path, from a random alternative through replacement or translation to the substitution
// of words about the player. Since the next reader starts where the last one stopped, each must
// consume its whole statement part even when the result is already settled.
script_run Run[SCRIPT_MAX_RUNS];
int N_run;
uint32_t Cur_mode;

// ---- The speaker, numbers and operands ----

object *zol_script_speaker(const script_run *r)
{
    if (!r || r->obj < 0 || r->obj > Highest_object_index || r->obj >= MAX_OBJECTS)
        return nullptr;
    object *o = &Objects[r->obj];
    return o->signature == (int32_t)r->sig && o->type != OBJ_NONE ? o : nullptr;
}

// The speaker, else the player's object (may be null).
static object *zol_script_speaker_or_player(const script_run *r)
{
    object *o = zol_script_speaker(r);
    return o ? o : ConsoleObject;
}

static int at_end(const script_run *r)
{
    return r->pos < 0 || r->pos >= r->size;
}
// -1 lies outside the byte range 0..255, so the end of the body cannot be confused with a code;
// next() does not move the position there.
static int peek(const script_run *r)
{
    return at_end(r) ? -1 : r->body[r->pos];
}
static int next(script_run *r)
{
    return at_end(r) ? -1 : r->body[r->pos++];
}

// Numbers are hexadecimal text ended by a zero: "1ae" gives 430. At the first character that is no
// hex digit the value stands still, so "12x4" gives 18, yet reading goes on to the zero to leave
// the position at the next part. Only the first 15 characters can count, and the result keeps the
// low 16 bits.
uint16_t zol_script_number(script_run *r)
{
    uint32_t v = 0;
    int used = 0, digits = 1;
    while (!at_end(r)) {
        int c = r->body[r->pos++];
        if (c == 0)
            break;
        if (used++ >= 15)
            continue;
        int d = str_hex_digit(c);
        if (d < 0)
            digits = 0;
        if (digits)
            v = (v << 4) | (uint32_t)d;
    }
    return (uint16_t)v;
}

static uint32_t counter_of(const object *o)
{
    return o ? (o->zol_flags & SW_COUNTER) >> SW_COUNTER_SHIFT : 0;
}

uint16_t zol_script_operand(script_run *r)
{
    int c = peek(r);
    if (c < 0)
        return 0;
    if (c == SB_RANDOM) {
        r->pos++;
        int missing = 0;
        uint16_t lo = zol_script_number(r);
        if (at_end(r))
            missing = 1;
        uint16_t hi = missing ? 0 : zol_script_number(r);
        int a = lo, b = hi;
        // With an upper bound of zero the single number is the maximum: 6 and 0 mean 1..6.
        if (hi == 0) {
            a = 1;
            b = lo;
        }
        // A reversed range is taken between its two ends.
        if (b < a) {
            int t = a;
            a = b;
            b = t;
        }
        if (a == b)
            return (uint16_t)a;
        // Both ends are included: for 4 and 10 the remainder is taken by 7 and added to 4.
        return (uint16_t)(a + zol_rand() % (b - a + 1));
    }
    if (c == SB_COUNTER) {
        r->pos++;
        // The counter of a named object if an object code follows, otherwise that of the speaker
        // or the player.
        if (peek(r) == SB_OBJECT)
            return (uint16_t)counter_of(zol_script_object_operand(r));
        return (uint16_t)counter_of(zol_script_speaker_or_player(r));
    }
    return zol_script_number(r);
}

object *zol_script_object_operand(script_run *r)
{
    if (peek(r) == SB_OBJECT) {
        r->pos++;
        uint16_t n = zol_script_number(r);
        // An index outside the object table gives null, so callers have to check. Without an
        // object code nothing is consumed and the speaker or player stands in.
        return n <= Highest_object_index && n < MAX_OBJECTS ? &Objects[n] : nullptr;
    }
    return zol_script_speaker_or_player(r);
}

// ---- Arithmetic and comparisons ----

uint16_t zol_script_apply(int op, uint16_t old, uint16_t value)
{
    switch (op) {
    case SB_ADD: return (uint16_t)(old + value);
    case SB_SUB: return (uint16_t)(old - value);
    case SB_MUL: return (uint16_t)(old * value);
    case SB_DIV: return (uint16_t)(old / (value ? value : 1));
    case SB_SET: return value;
    default: return old;
    }
}

// Both sides are unsigned, so a negative value cast on its way here compares as a large one: -1
// counts as 65535. An unknown comparison code is false.
static bool zol_script_compare_values(int op, uint16_t left, uint16_t right)
{
    switch (op) {
    case SB_LESS: return left < right;
    case SB_LESS_EQ: return left <= right;
    case SB_EQUAL: return left == right;
    case SB_NOT_EQUAL: return left != right;
    case SB_GREATER: return left > right;
    case SB_GREATER_EQ: return left >= right;
    default: return false;
    }
}

static bool zol_script_compare(script_run *r, uint16_t left)
{
    int op = next(r);
    uint16_t right;
    // The player's maximum hit points have a code of their own, valid only on the right side of a
    // comparison.
    if (peek(r) == SB_MAX_HP) {
        r->pos++;
        right = (uint16_t)Zol_char.max_hp;
    } else {
        right = zol_script_operand(r);
    }
    return zol_script_compare_values(op, left, right);
}

// ---- Kinds, conditions and IF lists ----

static const char *Script_kind_names[SCRIPT_KINDS];

int zol_script_creature_type(int kind)
{
    if (kind < 0 || kind >= SCRIPT_KINDS || N_robot_types <= 0 || !Script_kind_names[kind])
        return -1;
    const char *row = Script_kind_names[kind];
    if (!row[0])
        return 0;
    size_t n = std::strlen(row);
    for (int t = 0; t < N_robot_types; t++)
        if (!strncasecmp(Robot_names[t], row, n))
            return t;
    return -1;
}

static int char_race(void)
{
    // Bit 0 of the flags overrides the stored race with 5.
    return (Zol_char.flags & 1) ? 5 : Zol_char.race;
}

// Without an object the word is 0, which could pass a comparison with zero; found lets the caller
// reject that case.
static uint32_t word_of_operand(script_run *r, int *found)
{
    object *o = zol_script_object_operand(r);
    *found = o != nullptr;
    return o ? o->zol_flags : 0;
}

int zol_script_item_kind(int class_byte)
{
    // 168 is gold and maps to 0, which is why callers test for 0 apart from the positive item
    // kinds; -1 marks an unknown class.
    switch (class_byte) {
    case 164: return 5;
    case 165: return 15;
    case 166: return 16;
    case 167: return 17;
    case 168: return 0;
    default: return -1;
    }
}

// Object n is gone for good (not a fallen creature that rises again).
static bool gone_for_good(int n)
{
    // An index beyond the table counts as gone.
    if (n > Highest_object_index || n >= MAX_OBJECTS)
        return true;
    const object *o = &Objects[n];
    bool gone = o->type == OBJ_NONE || o->shields < F1_0 || (o->flags & (OF_SHOULD_BE_DEAD | OF_EXPLODING)) ||
                (o->type == OBJ_ROBOT && o->anim_state == 7);
    return gone && !(o->type == OBJ_ROBOT && zol_creature_down(o));
}

// Condition 195: some creature or scripted object of the kind near the
// centre within the radius whose anger compares true.
static bool near_kind(script_run *r)
{
    // All four parts are read before the first return, so the position is right for the next
    // condition even when this one fails early. Code 202 stands for any kind, and in the radius
    // place for no distance limit.
    int kind = next(r);
    uint16_t radius = peek(r) == 202 ? (r->pos++, (uint16_t)0xFFFF) : zol_script_number(r);
    int cmp = next(r);
    uint16_t value = zol_script_number(r);
    int type = kind == 202 ? -1 : zol_script_creature_type(kind);
    if (kind != 202 && type < 0)
        return false;
    const object *centre = zol_script_speaker_or_player(r);
    if (!centre)
        return false;
    for (int i = 0; i <= Highest_object_index; i++) {
        const object *o = &Objects[i];
        // Things other than creatures take part only if they carry a script number, and then only
        // when no particular kind is asked for.
        if (o->type == OBJ_NONE || (o->type != OBJ_ROBOT && !(o->zol_flags & SW_SCRIPT)))
            continue;
        if (type >= 0 && (o->type != OBJ_ROBOT || o->id != type))
            continue;
        if (radius != 0xFFFF && vm_vec_dist_quick(&o->pos, &centre->pos) > (fix)radius * F1_0)
            continue;
        if (zol_script_compare_values(cmp, (uint16_t)zol_script_anger_level(o), value))
            return true;
    }
    return false;
}

static bool zol_script_cond(script_run *r)
{
    bool invert = false;
    if (peek(r) == SB_NOT) {
        r->pos++;
        invert = true;
    }
    bool v = false;
    int c = peek(r);
    // At the end of the body there is no condition to read, so flag 0 of the speaker or player
    // decides.
    if (c < 0) {
        object *o = zol_script_speaker_or_player(r);
        v = o && (o->zol_flags & (1u << SW_FLAG_SHIFT));
        return invert ? !v : v;
    }
    int found = 1;
    // Codes 0..7 test one flag bit each. Numbers cannot collide with them, since their digits are
    // characters from 48 upwards.
    if (c <= 7) {
        r->pos++;
        uint32_t w = word_of_operand(r, &found);
        v = found && (w & (1u << (SW_FLAG_SHIFT + c)));
    } else if (c >= 133 && c <= 138) {
        r->pos++;
        v = Zol_char.alignment == c - 133;
    } else if (c >= 139 && c <= 142) {
        r->pos++;
        v = Zol_char.class1 == c - 139 || Zol_char.class2 == c - 139;
    } else if (c >= 143 && c <= 148) {
        r->pos++;
        v = char_race() == c - 143;
    } else if (c == 149 || c == 150) {
        r->pos++;
        v = (c == 150) == (Zol_char.sex != 0);
    } else if (c == 151 || c == 223 || c == 224) {
        r->pos++;
        uint32_t w = word_of_operand(r, &found);
        uint16_t left = (uint16_t)(c == 151   ? w >> SW_TALKS_SHIFT
                                   : c == 223 ? (w & SW_RESUME) >> SW_RESUME_SHIFT
                                              : (w & SW_COUNTER) >> SW_COUNTER_SHIFT);
        // The comparison stands before found on purpose: && would otherwise skip it and leave its
        // operand unread.
        v = zol_script_compare(r, left) && found;
    } else if (c >= 152 && c <= 163) {
        r->pos++;
        object *sp = zol_script_speaker(r);
        // Indexed by the code minus 152, so the order of the entries is part of the script format:
        // 159 picks entry 7, the first level plus one, and 160 the player's shields in whole
        // points. New entries need a wider range in the test above.
        int16_t values[] = {500,
                            Zol_char.str,
                            Zol_char.dex,
                            Zol_char.con,
                            Zol_char.intel,
                            Zol_char.wis,
                            Zol_char.cha,
                            (int16_t)(Zol_char.level1 + 1),
                            (int16_t)(ConsoleObject ? ConsoleObject->shields >> 16 : 0),
                            (int16_t)(Fe_olbrisk_mission + 1),
                            (int16_t)(sp ? sp - Objects : 0),
                            (int16_t)Cur_mode};
        v = zol_script_compare(r, (uint16_t)values[c - 152]);
    } else if (c == 231) {
        r->pos++;
        object *sp = zol_script_speaker(r);
        v = zol_script_compare(r, (uint16_t)(sp ? sp->segnum : 0));
    } else if (c == 194) {
        r->pos++;
        v = zol_script_compare(r, (uint16_t)zol_script_anger_level(zol_script_speaker(r)));
    } else if (c == 195) {
        r->pos++;
        v = near_kind(r);
    } else if (c == 201) {
        r->pos++;
        v = gone_for_good(zol_script_number(r));
    } else if (c == 208 || c == 209) {
        r->pos++;
        // The class byte and the id are read first for both codes. 208 asks what the speaker
        // carries, 209 what the player has.
        int cls = next(r);
        uint16_t id = zol_script_number(r);
        int kind = zol_script_item_kind(cls);
        if (kind == 0) {
            // For gold, 208 is true whatever the amount, while 209 requires at least that much.
            v = c == 208 || Zol_gold >= id;
        } else if (kind > 0 && c == 209) {
            v = zol_char_has(kind, id) != 0;
        } else if (kind > 0) {
            object *sp = zol_script_speaker(r);
            v = sp && (uint8_t)sp->drop_type == kind && (uint8_t)sp->drop_id == id && sp->drop_count > 0;
        }
    } else if (c == 196 || c == 232) {
        r->pos++;
        uint16_t seg = zol_script_number(r);
        // Sides are coded from 173 upwards, so 175 means side 2.
        int side = next(r) - 173;
        int t = zol_script_find_trigger(seg, side);
        found = t >= 0;
        if (c == 196)
            v = found && Zol_triggers[t].on;
        else
            v = zol_script_compare(r, (uint16_t)zol_script_trigger_mask6(t)) && found;
    } else if (c == 240) {
        r->pos++;
        uint16_t n = zol_script_number(r);
        v = n <= Highest_segment_index && Automap_visited[n];
    } else if (c == 241) {
        r->pos++;
        int n = zol_script_number(r);
        // Global flags 1..19 mirror the mission flags when tested.
        if (n >= 1 && n <= 19)
            zol_script_set_gflag(n, zol_mission_flag(n));
        v = zol_script_gflag(n) != 0;
    } else if (c == 254) {
        r->pos++;
        // The lookup has to return a list and a place, but only whether the spell was found
        // matters here.
        int list = 0, at = 0;
        v = zol_spell_book_ref(zol_script_number(r), &list, &at) != 0;
    } else {
        // A number compared with the operand after the comparison code.
        uint16_t left = zol_script_number(r);
        v = zol_script_compare(r, left);
    }
    return invert ? !v : v;
}

bool zol_script_if(script_run *r)
{
    // AND and OR have equal rank and apply strictly from left to right: true OR true AND false is
    // false.
    bool v = zol_script_cond(r);
    for (;;) {
        int c = next(r);
        if (c == SB_AND) {
            // Evaluated into a variable first, so that the condition's bytes are consumed even
            // when v is already false.
            bool b = zol_script_cond(r);
            v = v && b;
        } else if (c == SB_OR) {
            bool b = zol_script_cond(r);
            v = v || b;
        } else {
            // The code that ends the list is consumed too; only THEN opens a level of nesting, and
            // it does so whether the result is true or false.
            if (c == SB_THEN)
                r->depth++;
            return v;
        }
    }
}

// ---- Texts in the player's language ----

static const char Guard_key_text[] = "He's in his bath chamber, just beyond that door. Use the key I gave you";
static const char Guard_key_repair[] =
    "He's in his bath chamber, just beyond that door. And the key to that door stays with me.";

static void script_logf(const char *fmt, const char *arg)
{
    if (!Zol_script_log)
        return;
    std::printf("script: ");
    std::printf(fmt, arg);
    std::printf("\n");
}

// Appends a substituted word; capitalises it at a sentence start.
static void put_word(char *buf, int *n, const char *w, int *start, int always_capital)
{
    // An empty word still ends the sentence start, so the word after it is not capitalised.
    if (!w || !*w) {
        *start = 0;
        return;
    }
    // Only the letters a..z are raised, and the copy stops at SCRIPT_TEXT_MAX.
    for (int i = 0; w[i] && *n < SCRIPT_TEXT_MAX; i++) {
        char ch = w[i];
        if (i == 0 && (*start || always_capital) && ch >= 'a' && ch <= 'z')
            ch = (char)(ch - 'a' + 'A');
        buf[(*n)++] = ch;
    }
    *start = 0;
}

static int class_of_char(void)
{
    // Class values from 4 upwards borrow the wording of class 2, because the text tables have four
    // entries.
    return Zol_char.class1 >= 4 ? 2 : Zol_char.class1;
}

static const char *substitution(int code)
{
    int race = char_race();
    // Race 5 is accepted only by way of the flag; other values outside 0..4 fall back to 0, which
    // keeps the table indexes below in range.
    if (race > 4 && !(Zol_char.flags & 1))
        race = 0;
    if (race < 0 || race > 5)
        race = 0;
    int cls = class_of_char();
    if (cls < 0)
        cls = 0;
    switch (code) {
    case 10: {
        static const int a[] = {642, 643, 644, 647}, b[] = {692, 910, 911, 912};
        // Two sets of words exist for the class, and a random draw picks one of them each time.
        return engine_text(zol_rand() % 2 ? b[cls & 3] : a[cls & 3]);
    }
    case 11: return engine_text(zol_rand() % 2 ? 913 + (cls & 3) : 906 + (cls & 3));
    case 12: {
        static const int t[] = {649, 650, 651, 957, 653, 917};
        if (race == 3 && !std::strcmp(zol_lang_text_en(957), "drow"))
            return zol_tr("drow");
        return engine_text(t[race]);
    }
    case 13: return engine_text(954 + race);
    // Codes 14..17 arrive here, each with a pair of texts by sex: 14 gives 918 or 919, and 17
    // gives 924 or 925.
    default: return engine_text(890 + 2 * code + (Zol_char.sex ? 1 : 0));
    }
}

void zol_script_text(script_run *r, char *buf)
{
    // The buffer must hold SCRIPT_TEXT_MAX + 1 bytes, as the closing zero may land at that index.
    buf[0] = 0;
    int32_t alts[20];
    int count = 0;
    // Consecutive texts are alternatives, recognised by a first byte of at most 121. The first 20
    // can be chosen, but all are skipped, so the run continues after the last one.
    while (!at_end(r) && r->body[r->pos] <= 121) {
        if (count < 20)
            alts[count++] = r->pos;
        while (!at_end(r) && r->body[r->pos] != 0)
            r->pos++;
        if (!at_end(r))
            r->pos++;
    }
    if (count == 0)
        return;
    int32_t off = alts[zol_rand() % count];
    // The body ends with a zero byte after it, so the text is terminated.
    const char *own = (const char *)r->body + off;
    char id[32];
    // Script number and offset name a text for the translation, for instance gab.255.3180. Moving
    // text within a body therefore changes its name.
    std::snprintf(id, sizeof id, "gab.%u.%d", (unsigned)r->script, (int)off);
    const char *port = zol_dragon_script_text((int)r->script, (int)off);
    if (!port)
        port = zol_lich_script_text((int)r->script, (int)off, own);
    object *sp = zol_script_speaker(r);
    // Applies to this one text, and only while the two lowest bits of the speaker's counter are
    // both clear: a counter of 4 qualifies, 1 does not. The first 70 characters are compared, so a
    // different text at that offset is left alone.
    if (!port && Zol_fix_script_guard_key && r->script == 255 && off == 3180 && sp &&
        !(sp->zol_flags & (3u << SW_COUNTER_SHIFT)) && !std::strncmp(own, Guard_key_text, 70))
        port = Guard_key_repair;
    const char *text;
    if (port) {
        text = zol_tr(port);
        script_logf("the text of the port for %s", id);
    } else {
        text = zol_tr_id(id, own);
        // The same pointer coming back means no translation under the name was found, so the
        // wording itself is looked up.
        if (text == own)
            text = zol_tr(own);
    }
    int n = 0, start = 1;
    for (const char *p = text; *p && n < SCRIPT_TEXT_MAX; p++) {
        // Read as unsigned, so that bytes above 127 do not turn negative and are copied unchanged.
        int c = (uint8_t)*p;
        if (c >= 9 && c <= 17) {
            if (c == 9) {
                // One byte longer than the name field, so the copy is terminated even if the field
                // is filled to its end.
                char name[sizeof Zol_char.name + 1];
                std::memcpy(name, Zol_char.name, sizeof Zol_char.name);
                name[sizeof Zol_char.name] = 0;
                put_word(buf, &n, name, &start, 1);
            } else
                put_word(buf, &n, substitution(c), &start, 0);
            continue;
        }
        buf[n++] = (char)c;
        // Spaces leave the state alone, so a substituted word after ". " gets its capital; any
        // other character ends the sentence start.
        if (c == '.' || c == '!' || c == '?')
            start = 1;
        else if (c != ' ')
            start = 0;
    }
    buf[n] = 0;
    zol_lang_sex_text(buf);
}

void zol_script_message(script_run *r)
{
    char buf[SCRIPT_TEXT_SIZE];
    zol_script_text(r, buf);
    if (buf[0]) {
        // Passed as an argument rather than as the format, so a percent sign in the text is shown
        // as it is.
        HUD_init_message("%s", buf);
        if (Zol_script_log)
            std::printf("script: message \"%s\"\n", buf);
    }
}
