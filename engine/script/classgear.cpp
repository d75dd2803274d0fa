// The class gear of the traders' shop scripts: byte code built in memory,
// appended to the decoded bodies of scripts 2, 4 and 5, with a few of their
// jumps turned towards it.
#include "engine/script/classgear.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/base/datafiles.h"
#include "engine/character/character.h"
#include "engine/creatures/gear.h"
#include "engine/mem/mem.h"

// Builds extra shop dialogue as script byte code and hooks it into three traders' scripts. Small
// emitters append codes, hex numbers and texts to a growing buffer, and the three trader functions
// string these into labelled blocks. Each trader function first checks that the body has the
// expected jumps, then builds, lets attach put the blocks behind the body, and turns the old jumps
// only if the size grew. A failure on the way leaves the script unchanged. Global script flags
// carry the shop state: some mark goods as sold, others are worked out again on the way in.
int zol_class_gear_key(void)
{
    // Bit 0 tells whether the class gear is on, bit 1 whether its lines are loaded, so the key is
    // 0..3 and changes whenever either one does.
    return (zol_class_gear_on() ? 1 : 0) | (Zol_class_gear_loaded ? 2 : 0);
}

int zol_class_gear_resale_cap(int kind, int id)
{
    // Caps apply only to a character whose sole class is 1, and only to weapons; anything else
    // gets 0, no cap.
    if (!zol_class_gear_on() || Zol_char.class1 != 1 || Zol_char.class2 != -1 || kind != ITEM_WEAPON)
        return 0;
    // The ids are the wands of Selvine's blocks 0x40..0x42 (0x37, 0x3d and 0x3a in hex), and each
    // cap equals her price there. Change a price and its cap together.
    switch (id) {
    case 55: return 750;
    case 61: return 1000;
    case 58: return 1500;
    default: return 0;
    }
}

// ---- The buffer and its emitters ----

struct gear_script_buffer {
    // Owned by the buffer until attach, which frees it whether or not the blocks could be added.
    uint8_t *data;
    // depth counts the IF blocks still open. error is sticky: once set, no more bytes are written
    // and attach refuses the buffer.
    int len, cap, depth, error;
};

// Callers never check for failure after each byte; they keep emitting, and the sticky error is
// looked at once, in attach.
static void gear_script_byte(gear_script_buffer *b, int c)
{
    if (b->error)
        return;
    // Room starts at 4096 bytes and doubles, so byte 4097 moves the code to a block of 8192. The
    // new block is obtained before the old one is freed, so a failed allocation leaves data valid
    // for attach to free.
    if (b->len >= b->cap) {
        int cap = b->cap ? b->cap * 2 : 4096;
        uint8_t *d = (uint8_t *)d_malloc((uint32_t)cap);
        if (!d) {
            b->error = 1;
            return;
        }
        if (b->data) {
            std::memcpy(d, b->data, (size_t)b->len);
            mem_free(b->data);
        }
        b->data = d;
        b->cap = cap;
    }
    b->data[b->len++] = (uint8_t)c;
}

// Numbers are stored as lower-case hex text with a closing zero, cut to 16 bits: 750 becomes
// "2ee", 0 becomes "0". Prices, flags, ids and labels all go through here, so each must fit in
// 0..65535.
static void gear_script_number(gear_script_buffer *b, unsigned n)
{
    char s[16];
    std::snprintf(s, sizeof s, "%x", n & 0xFFFFu);
    for (const char *p = s; *p; p++)
        gear_script_byte(b, (uint8_t)*p);
    gear_script_byte(b, 0);
}

static void gear_script_text(gear_script_buffer *b, const char *t)
{
    // A text must start with a byte below 122. Setting the error here also stops the bytes below
    // from being written.
    if ((uint8_t)t[0] >= 122)
        b->error = 1;
    for (const char *p = t; *p; p++)
        gear_script_byte(b, (uint8_t)*p);
    gear_script_byte(b, 0);
}

// A label block: the one before must have closed its blocks.
static void g_label(gear_script_buffer *b, unsigned label)
{
    // A label inside an open IF marks the build as bad, which catches a forgotten g_endif at the
    // next label.
    if (b->depth != 0)
        b->error = 1;
    b->depth = 0;
    gear_script_byte(b, 203);
    gear_script_number(b, label);
}

static void g_then(gear_script_buffer *b)
{
    gear_script_byte(b, 243);
    b->depth++;
}

// The closing code depends on the nesting: the outermost IF closes with 249, one inside it with
// 250. So the code must be written before depth goes down.
static void g_endif(gear_script_buffer *b)
{
    if (b->depth < 1) {
        b->error = 1;
        return;
    }
    gear_script_byte(b, 248 + b->depth);
    b->depth--;
}

static void g_goto(gear_script_buffer *b, unsigned label)
{
    gear_script_byte(b, 199);
    gear_script_number(b, label);
}

static void g_end(gear_script_buffer *b)
{
    gear_script_byte(b, 204);
}

// Only valid between say and say_end in the way the blocks here use it; label is where the talk
// goes on when the player picks text.
static void gear_script_reply(gear_script_buffer *b, unsigned label, const char *text)
{
    gear_script_byte(b, 207);
    gear_script_number(b, label);
    gear_script_text(b, text);
}

static void gear_script_set_flag(gear_script_buffer *b, int n)
{
    gear_script_byte(b, 197);
    gear_script_byte(b, 241);
    gear_script_number(b, (unsigned)n);
}

static void g_clear_flag(gear_script_buffer *b, int n)
{
    gear_script_byte(b, 198);
    gear_script_byte(b, 241);
    gear_script_number(b, (unsigned)n);
}

// One call hands over one item. Quantities are made by calling it repeatedly, as the scroll and
// arrow blocks do.
static void gear_script_give(gear_script_buffer *b, int class_byte, int id)
{
    gear_script_byte(b, 191);
    gear_script_byte(b, class_byte);
    gear_script_number(b, (unsigned)id);
    gear_script_byte(b, 228);
    gear_script_number(b, 0xFFFF);
}

static void g_take_gold(gear_script_buffer *b, int price)
{
    gear_script_byte(b, 192);
    gear_script_byte(b, 168);
    gear_script_number(b, (unsigned)price);
}

// Writes class c, then AND NOT for each of the other classes 0..3. For c = 1 that is 140, then 225
// 233 139, 225 233 141 and 225 233 142. A multi-class character therefore fails the test.
static void gear_script_single_class(gear_script_buffer *b, int c)
{
    gear_script_byte(b, 139 + c);
    for (int k = 0; k < 4; k++) {
        if (k == c)
            continue;
        gear_script_byte(b, 225);
        gear_script_byte(b, 233);
        gear_script_byte(b, 139 + k);
    }
}

// Conditions.
static void c_step_above(gear_script_buffer *b, int stage)
{
    gear_script_byte(b, 161);
    gear_script_byte(b, 131);
    gear_script_number(b, (unsigned)stage);
}
static void c_flag(gear_script_buffer *b, int n)
{
    gear_script_byte(b, 241);
    gear_script_number(b, (unsigned)n);
}
static void c_not_flag(gear_script_buffer *b, int n)
{
    gear_script_byte(b, 233);
    c_flag(b, n);
}
static void c_spell(gear_script_buffer *b, int n)
{
    gear_script_byte(b, 254);
    gear_script_number(b, (unsigned)n);
}
static void c_talks_zero(gear_script_buffer *b)
{
    gear_script_byte(b, 151);
    gear_script_byte(b, 129);
    gear_script_number(b, 0);
}
static void g_if(gear_script_buffer *b)
{
    gear_script_byte(b, 242);
}
static void g_and(gear_script_buffer *b)
{
    gear_script_byte(b, 225);
}

// Sets flag_c when the step is past stage and flag_b, the sold mark, is unset. It never clears
// flag_c, so several calls with the same flag_c act as an OR, provided the flag was cleared first.
static void gear_script_offer_flag(gear_script_buffer *b, int stage, int flag_b, int flag_c)
{
    g_if(b);
    c_step_above(b, stage);
    g_and(b);
    c_not_flag(b, flag_b);
    g_then(b);
    gear_script_set_flag(b, flag_c);
    g_endif(b);
}

// Tests the same condition as gear_script_offer_flag but shows a reply. Keep stage and flag_b
// equal in both, or a menu may open without the goods that opened it.
static void gear_script_offer_reply(gear_script_buffer *b, int stage, int flag_b, unsigned label, const char *text)
{
    g_if(b);
    c_step_above(b, stage);
    g_and(b);
    c_not_flag(b, flag_b);
    g_then(b);
    gear_script_reply(b, label, text);
    g_endif(b);
}

// IF the flag THEN reply END.
static void flag_reply(gear_script_buffer *b, int flag, unsigned label, const char *text)
{
    g_if(b);
    c_flag(b, flag);
    g_then(b);
    gear_script_reply(b, label, text);
    g_endif(b);
}

// Copies one flag into another, but only when it is set; an unset flag leaves the target alone.
static void if_flag_set(gear_script_buffer *b, int flag, int set)
{
    g_if(b);
    c_flag(b, flag);
    g_then(b);
    gear_script_set_flag(b, set);
    g_endif(b);
}

// IF past the stage AND the spell known THEN (the caller ends it).
static void if_step_and_spell(gear_script_buffer *b, int stage, int spell)
{
    g_if(b);
    c_step_above(b, stage);
    g_and(b);
    c_spell(b, spell);
    g_then(b);
}

// IF the first talk THEN GOTO label END.
static void first_talk_goto(gear_script_buffer *b, unsigned label)
{
    g_if(b);
    c_talks_zero(b);
    g_then(b);
    g_goto(b, label);
    g_endif(b);
}

// IF NOT enough gold THEN GOTO poor. It has to come before g_take_gold, which has no test of its
// own.
static void poor_check(gear_script_buffer *b, int price, unsigned poor)
{
    g_if(b);
    gear_script_byte(b, 233);
    gear_script_byte(b, 209);
    gear_script_byte(b, 168);
    gear_script_number(b, (unsigned)price);
    g_then(b);
    g_goto(b, poor);
    g_endif(b);
}

// A whole sale in one block: the purse is tested first, so a poor player jumps away before gold,
// item or flag changes. flag is the sold mark that the matching offer tests; -1 leaves it out, so
// the item would stay on sale.
static void gear_script_purchase(gear_script_buffer *b, unsigned label, int price, unsigned poor, int class_byte,
                                 int id, int flag, unsigned done)
{
    g_label(b, label);
    poor_check(b, price, poor);
    g_take_gold(b, price);
    gear_script_give(b, class_byte, id);
    if (flag != -1)
        gear_script_set_flag(b, flag);
    g_goto(b, done);
    g_end(b);
}

static void say(gear_script_buffer *b, const char *text)
{
    gear_script_byte(b, 205);
    gear_script_text(b, text);
}
static void say_end(gear_script_buffer *b)
{
    gear_script_byte(b, 206);
}

// Appends the block; the body stays when the build failed.
static void attach(gear_script_buffer *b, int script, uint8_t **body, int32_t *size, const char *what)
{
    // An IF left open in the last block shows up only here, since no further label follows to
    // catch it.
    if (b->error || b->depth != 0 || !b->data) {
        zol_log("Class gear: the blocks of script %d are bad; the script stays as it is\n", script);
        mem_free(b->data);
        *b = gear_script_buffer{};
        return;
    }
    // size leaves out the closing zero, hence the extra byte in the allocation. The old body is
    // copied to the front, so every place in it keeps its offset and the callers can still turn
    // jumps by their old positions.
    int32_t n = *size + b->len;
    uint8_t *nb = (uint8_t *)d_malloc((uint32_t)n + 1);
    if (!nb) {
        zol_log("Class gear: the blocks of script %d are bad; the script stays as it is\n", script);
        mem_free(b->data);
        *b = gear_script_buffer{};
        return;
    }
    std::memcpy(nb, *body, (size_t)*size);
    std::memcpy(nb + *size, b->data, (size_t)b->len);
    nb[n] = 0;
    mem_free(*body);
    *body = nb;
    *size = n;
    zol_log("Class gear: script %d: %s\n", script, what);
    mem_free(b->data);
    *b = gear_script_buffer{};
}

// A jump or reply (code, then the label text and its zero) at a place.
static int holds(const uint8_t *body, int32_t size, int at, int code, const char *label)
{
    int n = (int)std::strlen(label);
    return at >= 0 && at + n + 2 <= size && body[at] == code && !std::memcmp(body + at + 1, label, (size_t)n) &&
           body[at + 1 + n] == 0;
}

// Turns the label text of the jump at a place into another of the same
// length or shorter (the rest of the old text becomes zeros).
static void turn(uint8_t *body, int at, const char *from, const char *to)
{
    int n = (int)std::strlen(from);
    std::memset(body + at + 1, 0, (size_t)n);
    std::memcpy(body + at + 1, to, std::strlen(to));
}

// ---- Selvine (script 4) ----

static const int Mm_stage[9] = {0, 3, 7, 10, 11, 14, 16, 20, 29};

void zol_class_gear_selvine(uint8_t **body, int32_t *size)
{
    // All three places are tested before anything is built; if one differs, the body is left as it
    // was.
    if (!zol_class_gear_on() || !holds(*body, *size, 8384, 199, "1e") || !holds(*body, *size, 15304, 207, "1e") ||
        !holds(*body, *size, 15586, 207, "1e"))
        return;
    // The pearls need the class gear lines. A guards their flags, replies and purchase blocks
    // alike, so no reply leads to a label that was not built.
    const int A = Zol_class_gear_loaded;
    gear_script_buffer B{};
    gear_script_buffer *b = &B;
    // The turned jumps arrive here instead of at 0x1e. A single class mage goes on to the new
    // menu, and everyone else is sent to 0x1e as before.
    g_label(b, 0x30);
    g_if(b);
    gear_script_single_class(b, 1);
    g_then(b);
    g_goto(b, 0x31);
    g_endif(b);
    g_goto(b, 0x1e);
    g_end(b);

    g_label(b, 0x31);
    // These four only say what the menu may show now. They are cleared on each entry, since the
    // tests below can only set them, and a sold-out item would otherwise stay listed.
    for (int f : {229, 230, 172, 173})
        g_clear_flag(b, f);
    // 229 ends up set if at least one of the nine wands is past its stage and unsold. With 210 and
    // 211 set, for example, it takes a step past 7, the stage of flag 212.
    for (int k = 0; k < 9; k++)
        gear_script_offer_flag(b, Mm_stage[k], 210 + k, 229);
    // 172 opens the wand question when at least one of the three kinds can be sold.
    if_flag_set(b, 229, 172);
    gear_script_offer_flag(b, 7, 219, 172);
    gear_script_offer_flag(b, 10, 220, 172);
    // 173 opens the scroll question: spell 0x21 is enough by itself, while 0x20 also needs a step
    // past 10. Block 0x35 repeats both tests for its replies.
    g_if(b);
    c_spell(b, 0x21);
    g_then(b);
    gear_script_set_flag(b, 173);
    g_endif(b);
    if_step_and_spell(b, 10, 0x20);
    gear_script_set_flag(b, 173);
    g_endif(b);
    if (A) {
        gear_script_offer_flag(b, 3, 222, 230);
        gear_script_offer_flag(b, 10, 223, 230);
        gear_script_offer_flag(b, 16, 224, 230);
    }
    say(b, "\x09, my fellow of the Art. Besides my scrolls I keep a few things for those who walk the path "
           "alone, as you do.");
    // The old scroll shop at 0x1e stays within reach from the new menu.
    gear_script_reply(b, 0x1e, "I'd like to see your scrolls.");
    flag_reply(b, 172, 0x32, "Have you any wands to spare?");
    flag_reply(b, 173, 0x35, "Scrolls of spells I already know, perchance?");
    flag_reply(b, 230, 0x36, "What is that pearl you wear?");
    gear_script_offer_reply(b, 10, 221, 0x37, "Those bracers on your wrists...");
    gear_script_reply(b, 0x3de, "Nothing today.");
    say_end(b);
    g_end(b);

    // Flag 228 makes the speech at 0x33 play once; later visits go straight to the wands at 0x34.
    g_label(b, 0x32);
    g_if(b);
    c_not_flag(b, 228);
    g_then(b);
    gear_script_set_flag(b, 228);
    g_goto(b, 0x33);
    g_endif(b);
    g_goto(b, 0x34);
    g_end(b);
    g_label(b, 0x33);
    say(b, "A wizard should never sell a wand to a stranger. But you are no stranger to the Art, so for you, "
           "half of what the Marketplace would ask.");
    say_end(b);
    g_goto(b, 0x34);
    g_end(b);

    g_label(b, 0x34);
    say(b, "These are the wands I can spare. Each one is fully charged; I checked them myself.");
    // This wand can be sold up to nine times, so its reply hangs on the worked-out flag 229; the
    // other two have one sold flag each.
    flag_reply(b, 229, 0x40, "The Wand of Magic Missiles, for 750 gold.");
    gear_script_offer_reply(b, 7, 219, 0x41, "The Wand of Paralyzation, for 1000 gold.");
    gear_script_offer_reply(b, 10, 220, 0x42, "The Wand of Fireballs, for 1500 gold.");
    gear_script_reply(b, 0x31, "Something else.");
    say_end(b);
    g_end(b);

    g_label(b, 0x35);
    say(b, "I can copy a spell you already know onto scrolls. Casting from them leaves your memory as it was.");
    g_if(b);
    c_spell(b, 0x21);
    g_then(b);
    gear_script_reply(b, 0x43, "Five Magic Missile scrolls, for 250 gold.");
    g_endif(b);
    if_step_and_spell(b, 10, 0x20);
    gear_script_reply(b, 0x44, "Three Lightning Bolt scrolls, for 1500 gold.");
    g_endif(b);
    gear_script_reply(b, 0x31, "Something else.");
    say_end(b);
    g_end(b);

    g_label(b, 0x36);
    say(b, "A Pearl of Power. Touch it and one spell you have spent comes back to you. It does that once, and "
           "then it must rest until your next visit below.");
    if (A) {
        gear_script_offer_reply(b, 3, 222, 0x45, "A pearl of the first circle, for 2500 gold.");
        gear_script_offer_reply(b, 10, 223, 0x46, "A pearl of the second circle, for 6000 gold.");
        gear_script_offer_reply(b, 16, 224, 0x47, "A pearl of the third circle, for 12000 gold.");
    }
    gear_script_reply(b, 0x31, "Something else.");
    say_end(b);
    g_end(b);

    g_label(b, 0x37);
    say(b, "My Bracers of Defense. They turned more blades than I care to remember. Five thousand gold, and "
           "they are yours.");
    gear_script_reply(b, 0x48, "I'll take them.");
    gear_script_reply(b, 0x31, "Something else.");
    say_end(b);
    g_end(b);

    // Closing speeches, 0x3d for pearls and 0x3e for the rest. Both leave for 0x3b6, which is not
    // built here and so has to be in the old body, as 0x3de must be.
    g_label(b, 0x3d);
    say(b, "Keep it close. It grows warm when it is ready again.");
    say_end(b);
    g_goto(b, 0x3b6);
    g_end(b);
    g_label(b, 0x3e);
    say(b, "Use it well. I almost envy you, \x10.");
    say_end(b);
    g_goto(b, 0x3b6);
    g_end(b);
    g_label(b, 0x3f);
    say(b, "I'm afraid you don't have enough currency. I can't go any lower, not even for a fellow wizard.");
    gear_script_reply(b, 0x31, "What else do you have?");
    gear_script_reply(b, 0x3de, "I'll be back.");
    say_end(b);
    g_end(b);

    g_label(b, 0x40);
    poor_check(b, 750, 0x3f);
    g_take_gold(b, 750);
    gear_script_give(b, 164, 0x37);
    // Marks one sale by setting the first free flag of 210..218; the GOTO right after it keeps the
    // later tests from using up more flags. With 210 and 211 set, this sale sets 212, and the next
    // wand waits for a step past 10.
    for (int f = 210; f <= 218; f++) {
        g_if(b);
        c_not_flag(b, f);
        g_then(b);
        gear_script_set_flag(b, f);
        g_goto(b, 0x3e);
        g_endif(b);
    }
    g_goto(b, 0x3e);
    g_end(b);
    gear_script_purchase(b, 0x41, 1000, 0x3f, 164, 0x3d, 219, 0x3e);
    gear_script_purchase(b, 0x42, 1500, 0x3f, 164, 0x3a, 220, 0x3e);
    // The scroll copies: the item given several times.
    g_label(b, 0x43);
    // No sold flag is set for the scrolls, so they can be bought again as long as the gold lasts.
    poor_check(b, 250, 0x3f);
    g_take_gold(b, 250);
    for (int i = 0; i < 5; i++)
        gear_script_give(b, 167, 0x21);
    g_goto(b, 0x3e);
    g_end(b);
    g_label(b, 0x44);
    poor_check(b, 1500, 0x3f);
    g_take_gold(b, 1500);
    for (int i = 0; i < 3; i++)
        gear_script_give(b, 167, 0x20);
    g_goto(b, 0x3e);
    g_end(b);
    if (A) {
        gear_script_purchase(b, 0x45, 2500, 0x3f, 166, 0x83, 222, 0x3d);
        gear_script_purchase(b, 0x46, 6000, 0x3f, 166, 0x84, 223, 0x3d);
        gear_script_purchase(b, 0x47, 12000, 0x3f, 166, 0x85, 224, 0x3d);
    }
    gear_script_purchase(b, 0x48, 5000, 0x3f, 165, 0x2a, 221, 0x3e);

    // attach changes the size only when it succeeds, so comparing it tells whether label 0x30
    // exists. Turning the jumps after a failed build would send them to a missing label.
    int32_t old = *size;
    attach(b, 4, body, size,
           A ? "Selvine sells to a single class mage (Zol_class_gear)"
             : "Selvine sells to a single class mage, no pearls (Zol_class_gear, the class gear lines are not loaded)");
    if (*size != old)
        for (int at : {8384, 15304, 15586})
            turn(*body, at, "1e", "30");
}

// ---- Dolk (script 2) and Tovrin (script 5) ----

static void dolk(uint8_t **body, int32_t *size)
{
    // The exact length, the closing 204 and the jump at 472 together identify the body these
    // blocks were written for; any other is left alone.
    if (*size != 10877 || (*body)[10876] != 204 || !holds(*body, *size, 472, 199, "6"))
        return;
    const int A = Zol_class_gear_loaded;
    // The dark arrows are offered only if the arrow weapon is id 95, the very id that block 0x53
    // hands out.
    const int V = A && zol_gear_poison_arrow_line() && Arrow_weapon == 95;
    gear_script_buffer B{};
    gear_script_buffer *b = &B;
    g_label(b, 0);
    // 171 means that Dolk has something to offer. It is cleared and worked out again each time
    // label 0 is reached, which includes the return after every sale.
    g_clear_flag(b, 171);
    gear_script_offer_flag(b, 3, 235, 171);
    gear_script_offer_flag(b, 3, 236, 171);
    if (A) {
        gear_script_offer_flag(b, 7, 237, 171);
        gear_script_offer_flag(b, 10, 238, 171);
    }
    gear_script_offer_flag(b, 14, 239, 171);
    gear_script_offer_flag(b, 14, 175, 171);
    // The arrows have no sold flag, so past step 3 they alone keep 171 set.
    if (V) {
        g_if(b);
        c_step_above(b, 3);
        g_then(b);
        gear_script_set_flag(b, 171);
        g_endif(b);
    }
    if (A)
        gear_script_offer_flag(b, 20, 176, 171);
    // Both must hold, a single class thief and something to offer; otherwise the talk goes to 6,
    // where the turned jump used to lead.
    g_if(b);
    gear_script_single_class(b, 3);
    g_and(b);
    c_flag(b, 171);
    g_then(b);
    g_goto(b, 0x40);
    g_endif(b);
    g_goto(b, 6);
    g_end(b);

    // Flag 170 lets the introduction at 0x41 play only once.
    g_label(b, 0x40);
    g_if(b);
    c_not_flag(b, 170);
    g_then(b);
    gear_script_set_flag(b, 170);
    g_goto(b, 0x41);
    g_endif(b);
    g_goto(b, 0x42);
    g_end(b);
    g_label(b, 0x41);
    say(b, "You work alone, \x0e. So did I, before the guild. I kept a few things from those days, and they "
           "would serve one like you better than they serve my shelf.");
    say_end(b);
    g_goto(b, 0x42);
    g_end(b);

    g_label(b, 0x42);
    say(b, "Here's what I kept. Have a look, and keep your voice down; Belrod has big ears.");
    gear_script_offer_reply(b, 3, 235, 0x43, "The leather armor.");
    gear_script_offer_reply(b, 3, 236, 0x44, "The lockpicks.");
    if (A) {
        gear_script_offer_reply(b, 7, 237, 0x45, "The boots.");
        gear_script_offer_reply(b, 10, 238, 0x46, "The bracers.");
    }
    gear_script_offer_reply(b, 14, 239, 0x47, "The short sword.");
    gear_script_offer_reply(b, 14, 175, 0x50, "The girdle.");
    if (V) {
        g_if(b);
        c_step_above(b, 3);
        g_then(b);
        gear_script_reply(b, 0x52, "The arrows with the dark tips.");
        g_endif(b);
    }
    if (A)
        gear_script_offer_reply(b, 20, 176, 0x54, "The bow that hums.");
    gear_script_reply(b, 6, "Any news, Dolk?");
    gear_script_reply(b, 0x1c, "Farewell, Dolk.");
    say_end(b);
    g_end(b);

    // One speech block per item: label is the reply's target in menu 0x42, buy the purchase block
    // below. needs_lines has to agree with the A tests around the matching replies and purchases.
    static const struct {
        unsigned label;
        const char *speech;
        unsigned buy;
        int needs_lines;
    } Offer[] = {
        {0x43, "Soft leather, dark and quiet. It never creaked once in twenty years. Two thousand gold.", 0x48, 0},
        {0x44, "My old lockpicks. They opened more doors than the keys of their owners. Six hundred gold.", 0x49, 0},
        {0x45, "Boots that make no sound on stone. Five thousand gold, and cheap at that.", 0x4a, 1},
        {0x46, "Bracers that turn a blade aside when you least expect it. Seven thousand five hundred gold.", 0x4b, 1},
        {0x47, "A short sword, light and true. It has tasted worse than kobolds. Four thousand five hundred gold.",
         0x4c, 0},
        {0x50, "A girdle that lends its wearer a giant's grip. Six thousand gold.", 0x51, 0},
    };
    for (const auto &o : Offer) {
        if (o.needs_lines && !A)
            continue;
        g_label(b, o.label);
        say(b, o.speech);
        gear_script_reply(b, o.buy, "I accept your bargain.");
        gear_script_reply(b, 0x42, "Let me see the rest.");
        say_end(b);
        g_end(b);
    }
    // Each sold flag here is the one tested at label 0 and in menu 0x42; a mismatch would leave a
    // bought item on offer.
    gear_script_purchase(b, 0x48, 2000, 0x4f, 165, 6, 235, 0x4e);
    gear_script_purchase(b, 0x49, 600, 0x4f, 166, 12, 236, 0x4e);
    if (A) {
        gear_script_purchase(b, 0x4a, 5000, 0x4f, 165, 62, 237, 0x4e);
        gear_script_purchase(b, 0x4b, 7500, 0x4f, 165, 63, 238, 0x4e);
    }
    gear_script_purchase(b, 0x4c, 4500, 0x4f, 164, 69, 239, 0x4e);
    gear_script_purchase(b, 0x51, 6000, 0x4f, 165, 38, 175, 0x4e);
    if (V) {
        g_label(b, 0x52);
        say(b, "Arrows dipped in venom. Twenty of them for four hundred gold. Do not ask where the venom came from.");
        gear_script_reply(b, 0x53, "I accept your bargain.");
        gear_script_reply(b, 0x42, "Let me see the rest.");
        say_end(b);
        g_end(b);
        g_label(b, 0x53);
        poor_check(b, 400, 0x4f);
        g_take_gold(b, 400);
        // Twenty single gifts for 400 gold, that is 20 gold an arrow.
        for (int i = 0; i < 20; i++)
            gear_script_give(b, 164, 95);
        g_goto(b, 0x4e);
        g_end(b);
    }
    if (A) {
        g_label(b, 0x54);
        say(b, "The storm bow from Ostrin. Its string hums before a storm. Fifteen thousand gold.");
        gear_script_reply(b, 0x55, "I accept your bargain.");
        gear_script_reply(b, 0x42, "Let me see the rest.");
        say_end(b);
        g_end(b);
        gear_script_purchase(b, 0x55, 15000, 0x4f, 166, 134, 176, 0x4e);
    }
    // Going back to 0 rather than to the menu works out 171 anew, so once nothing is left the talk
    // moves on to 6 instead of showing an empty list.
    g_label(b, 0x4e);
    say(b, "A fine choice. And if the archmage asks, you found it in the dungeon.");
    say_end(b);
    g_goto(b, 0);
    g_end(b);
    g_label(b, 0x4f);
    say(b, "Your purse is too light for that, \x0e.");
    gear_script_reply(b, 0x42, "Let me see the rest.");
    gear_script_reply(b, 0x1c, "Farewell, Dolk.");
    say_end(b);
    g_end(b);

    int32_t old = *size;
    attach(b, 2, body, size,
           A ? "Dolk sells to a single class thief (Zol_class_gear)"
             : "Dolk sells to a single class thief, no boots (Zol_class_gear, the class gear lines are not loaded)");
    // Label 0 now decides between the shop and the old block 6, so the old jump must not be turned
    // before the blocks are in place.
    if (*size != old)
        turn(*body, 472, "6", "0");
}

static void tovrin(uint8_t **body, int32_t *size)
{
    // Four jumps are needed here: one to 4 and three to f. All must match along with the length
    // and the last byte, or nothing is changed.
    if (*size != 6055 || (*body)[6054] != 204 || !holds(*body, *size, 321, 199, "4") ||
        !holds(*body, *size, 596, 199, "f") || !holds(*body, *size, 945, 199, "f") ||
        !holds(*body, *size, 1403, 199, "f"))
        return;
    const int w = Arrow_weapon;
    // The bow and arrows also need a known arrow weapon, because its id w is written into the give
    // commands.
    const int W = Zol_class_gear_loaded && w >= 0;
    gear_script_buffer B{};
    gear_script_buffer *b = &B;
    const char *bow = "A little bow and sixteen arrows, dipped in something that makes a man sleep for good. Three "
                      "hundred gold for the lot.";
    // All four turned jumps meet here, so the block has to sort them again: a first talk goes to
    // 0xf or to the bow offer, a later one to the menu or to 4.
    g_label(b, 0);
    g_if(b);
    c_talks_zero(b);
    g_then(b);
    // The one nested IF of these scripts: its end is written as 250, that of the first-talk IF
    // around it as 249.
    if (W) {
        g_if(b);
        gear_script_single_class(b, 3);
        g_then(b);
        g_goto(b, 0x20);
        g_endif(b);
    }
    g_goto(b, 0xf);
    g_endif(b);
    // 174 means there is something to sell. With W it is set for each single class thief, since
    // arrows can be refilled; without W it depends on the potions.
    g_clear_flag(b, 174);
    if (W) {
        g_if(b);
        gear_script_single_class(b, 3);
        g_then(b);
        gear_script_set_flag(b, 174);
        g_endif(b);
    }
    gear_script_offer_flag(b, 7, 234, 174);
    g_if(b);
    gear_script_single_class(b, 3);
    g_and(b);
    c_flag(b, 174);
    g_then(b);
    g_goto(b, 0x21);
    g_endif(b);
    g_goto(b, 4);
    g_end(b);

    // Both blocks speak the same text and differ in the refusal: at the first meeting it leads to
    // 0xf, from the menu it leads back to 0x21.
    if (W) {
        g_label(b, 0x20);
        say(b, bow);
        gear_script_reply(b, 0x27, "I'll take the bow and the arrows.");
        gear_script_reply(b, 0xf, "No thanks.");
        say_end(b);
        g_end(b);
        g_label(b, 0x24);
        say(b, bow);
        gear_script_reply(b, 0x27, "I'll take the bow and the arrows.");
        gear_script_reply(b, 0x21, "Something else.");
        say_end(b);
        g_end(b);
    }
    g_label(b, 0x21);
    say(b, "Hullo, friend. I hope you are profiting from your adventures. Might a professional need anything from "
           "my little stock?");
    // Flag 231 records that the bow was bought and swaps the bow offer for the refill of eight
    // arrows.
    if (W) {
        g_if(b);
        c_not_flag(b, 231);
        g_then(b);
        gear_script_reply(b, 0x24, "About that bow and the arrows...");
        g_endif(b);
        flag_reply(b, 231, 0x25, "More of those arrows.");
    }
    gear_script_offer_reply(b, 7, 234, 0x26, "Have you any potions of invisibility?");
    gear_script_reply(b, 4, "Just saying hello.");
    say_end(b);
    g_end(b);

    if (W) {
        g_label(b, 0x25);
        say(b, "Eight more arrows, freshly dipped, for one hundred sixty gold.");
        gear_script_reply(b, 0x28, "Eight more, then.");
        gear_script_reply(b, 0x21, "Something else.");
        say_end(b);
        g_end(b);
        g_label(b, 0x27);
        poor_check(b, 300, 0x2f);
        g_take_gold(b, 300);
        gear_script_give(b, 166, 89);
        for (int i = 0; i < 16; i++)
            gear_script_give(b, 164, w);
        gear_script_set_flag(b, 231);
        say(b, "Done, then. And whatever you do, do not lick your fingers after you touch the tips.");
        say_end(b);
        // The bow can be bought at the first meeting, which then has to go on at 0xf; on later
        // talks the player returns to the menu.
        first_talk_goto(b, 0xf);
        g_goto(b, 0x21);
        g_end(b);
        g_label(b, 0x28);
        poor_check(b, 160, 0x2f);
        g_take_gold(b, 160);
        for (int i = 0; i < 8; i++)
            gear_script_give(b, 164, w);
        say(b, "Eight more, freshly dipped. Mind the tips.");
        say_end(b);
        g_goto(b, 0x21);
        g_end(b);
    }
    g_label(b, 0x26);
    say(b, "Potions of invisibility. Four hundred gold each, and I never saw you buy them.");
    gear_script_reply(b, 0x29, "One, please.");
    gear_script_reply(b, 0x21, "Something else.");
    say_end(b);
    g_end(b);

    g_label(b, 0x29);
    poor_check(b, 400, 0x2f);
    g_take_gold(b, 400);
    gear_script_give(b, 166, 83);
    // Three potions in all: the first sale sets 232, the second 233, and the third finds both set
    // and falls through to 234, the flag that hides the offer. The GOTO stops one sale from
    // setting two flags.
    for (int f : {232, 233}) {
        g_if(b);
        c_not_flag(b, f);
        g_then(b);
        gear_script_set_flag(b, f);
        g_goto(b, 0x2a);
        g_endif(b);
    }
    gear_script_set_flag(b, 234);
    g_goto(b, 0x2a);
    g_end(b);
    g_label(b, 0x2a);
    say(b, "One potion of invisibility. If anyone asks, you never saw me either.");
    say_end(b);
    g_goto(b, 0x21);
    g_end(b);
    // A poor player at the first meeting still goes on to 0xf; on later talks the block simply
    // ends after the speech.
    g_label(b, 0x2f);
    say(b, "Alas, your purse is lighter than your fingers, friend. Come back when it has caught up with them.");
    say_end(b);
    first_talk_goto(b, 0xf);
    g_end(b);

    int32_t old = *size;
    attach(b, 5, body, size,
           W ? "Tovrin sells to a single class thief (Zol_class_gear)"
             : "Tovrin sells potions to a single class thief, no bow (Zol_class_gear, the class gear lines are not "
               "loaded)");
    // The old targets 4 and f remain reachable through label 0, so the turned jumps lose none of
    // the old talk.
    if (*size != old) {
        turn(*body, 321, "4", "0");
        for (int at : {596, 945, 1403})
            turn(*body, at, "f", "0");
    }
}

// Handles scripts 2 and 5 only; script 4 has its own entry, zol_class_gear_selvine. On success
// *body points to a new block and the old one is freed, so the caller must not keep an earlier
// copy of the pointer.
void zol_class_gear_patch(int script, uint8_t **body, int32_t *size)
{
    if (!zol_class_gear_on() || !body || !*body)
        return;
    if (script == 2)
        dolk(body, size);
    else if (script == 5)
        tovrin(body, size);
}
