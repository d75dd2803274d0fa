// The extra effects of the added spells, one record per object slot.
#include "engine/spells/extrafx.h"

#include <cstring>

#include "engine/base/msgsink.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/creatures/objlog.h"
#include "engine/data/tblengine.h"
#include "engine/gameplay/fireball.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spelltable.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

// Tracks the added effects of each object, answers questions about them and ends them. The records
// are reached through record(), which turns the pointer into a slot and compares signatures, so
// even a query can clear the record of a reused slot. No function here compares an end time with
// the clock to end an effect: a non-zero end time counts as on until zol_spell_extra_end or
// zol_spell_hammer_end writes 0. An attack on an object with images should pass through
// zol_spell_mirror_takes, which uses up one image at a time and ends the effect with the last.
extra_effect Xfx[XFX_RECORDS];
int Test_hold_rules = 1, Test_limits = 1;

// The slot number of an object is used directly as the index into Xfx, so the two sizes must stay
// equal.
static_assert(XFX_RECORDS == MAX_OBJECTS, "one record per object slot");

// Spell numbers, used to fetch the names for messages and the table line of Mirror Image.
enum { MIRROR_IMAGE = 56, MINOR_GLOBE = 57, SPIRITUAL_HAMMER = 58 };

int zol_spell_extra_of(const object *obj)
{
    // A null pointer, or the address of an object copy outside the array, gives -1 here, before
    // the subtraction that is only meaningful inside the array.
    if (!obj || obj < Objects || obj >= Objects + MAX_OBJECTS)
        return -1;
    return (int)(obj - Objects);
}

// The object's record, cleared first when it belonged to another object.
static extra_effect *record(const object *obj)
{
    const int i = zol_spell_extra_of(obj);
    if (i < 0)
        return nullptr;
    extra_effect *x = &Xfx[i];
    // Without this test a new object in slot 7 would inherit the images of the old one. The
    // signature is stored after the clearing because the clearing wipes that field too.
    if (x->signature != obj->signature) {
        std::memset(x, 0, sizeof *x);
        x->signature = obj->signature;
    }
    return x;
}

// obj must not be null; the callers here use it only after record() has accepted the object.
static const char *who(const object *obj)
{
    return obj->type == OBJ_PLAYER ? "you" : zol_object_name(obj);
}

int zol_spell_images(const object *obj)
{
    const extra_effect *x = record(obj);
    return x && x->images > 0 ? x->images : 0;
}

int zol_spell_globe(const object *obj)
{
    const extra_effect *x = record(obj);
    return x && x->globe_end != 0;
}

int zol_spell_minor_globe(const object *obj)
{
    return zol_spell_globe(obj);
}

int zol_spell_prot_good(const object *obj)
{
    const extra_effect *x = record(obj);
    return x && x->prot_good_end != 0;
}

int zol_spell_prot_good_vs(const object *target, const object *attacker)
{
    if (!attacker || attacker->type != OBJ_PLAYER || !target || target->type != OBJ_ROBOT ||
        !zol_spell_prot_good(target))
        return 0;
    const int al = Zol_char.alignment;
    return al == 0 || al == 1 || al == 4;
}

int zol_spell_hammer_on(const object *obj)
{
    const extra_effect *x = record(obj);
    return x && x->hammer_end != 0;
}

int zol_spell_hammer_seconds(const object *obj)
{
    const extra_effect *x = record(obj);
    if (!x || !x->hammer_end)
        return 0;
    // The unsigned subtraction stays correct when the clock wraps around, and the shift drops the
    // fraction of the 16.16 time: 2.5 s left is 163840, which gives 2.
    return (int32_t)((uint32_t)x->hammer_end - (uint32_t)GameTime) >> 16;
}

int zol_spell_hammer_held(void)
{
    return ConsoleObject && ConsoleObject->type == OBJ_PLAYER && Zol_spell_current < 0 &&
           zol_spell_hammer_weapon() >= 0 && zol_spell_hammer_on(ConsoleObject);
}

int zol_spell_hammer_bonus(const object *obj, int weapon)
{
    // A negative weapon is turned away first, since it could otherwise equal the negative number
    // that stands for no hammer weapon.
    if (weapon < 0 || weapon != zol_spell_hammer_weapon())
        return 0;
    const extra_effect *x = record(obj);
    if (!x || !x->hammer_end)
        return 0;
    // Level 5 gives 0, level 13 gives 2 and level 23 gives 3; level 24 would give 4, so the cap
    // starts there.
    return x->hammer_level > 23 ? 3 : x->hammer_level / 6;
}

int zol_spell_hammer_object(const object *obj)
{
    if (!obj || obj->type != OBJ_WEAPON)
        return 0;
    const int w = zol_spell_hammer_weapon();
    return w >= 0 && obj->id == w;
}

static void hammer_log(const object *obj)
{
    zol_spell_log("spell: Spiritual Hammer of obj %d %s ends%s", (int)(obj - Objects), who(obj),
                  obj->type == OBJ_PLAYER ? ": the item of the inventory is in the hand again" : "");
}

void zol_spell_hammer_end(void)
{
    object *p = ConsoleObject;
    extra_effect *x = p && p->type == OBJ_PLAYER ? record(p) : nullptr;
    // A hammer that has already ended returns here, so the log line and the message come once per
    // hammer.
    if (!x || !x->hammer_end)
        return;
    x->hammer_end = 0;
    hammer_log(p);
    zol_msg("%s expired.", zol_spell_name(SPIRITUAL_HAMMER));
}

static int clip_ok(int clip)
{
    // The range tests must stand before the Vclip reads, as they guard the index. A clip without
    // frames or play time is refused too.
    return clip >= 0 && clip < 250 && clip < MAX_VCLIPS && Vclip[clip].num_frames > 0 && Vclip[clip].play_time > 0;
}

static int clamp_add(int v, int lo, int hi)
{
    // Only limits v to lo..hi; the callers do the adding before the call.
    return v < lo ? lo : v > hi ? hi : v;
}

int zol_spell_mirror_takes(object *target, object *attacker)
{
    extra_effect *x = record(target);
    if (!x || attacker == target || x->images <= 0)
        return 0;
    const int n = (int)(target - Objects);
    const int images = x->images;
    // The caster counts as one more target beside the images: with 3 images the roll is modulo 4,
    // so one attack in four finds the caster, and the images stay as they were.
    if (zol_rand() % (images + 1) == 0) {
        zol_spell_log("spell: Mirror Image of obj %d %s: the attack finds the caster among %d images", n, who(target),
                      images);
        return 0;
    }
    x->images = images - 1;
    zol_spell_log("spell: Mirror Image of obj %d %s: an image takes the attack, %d left", n, who(target), x->images);
    if (target->type == OBJ_PLAYER) {
        zol_msg("A mirror image takes the attack. Images left: %d.", x->images);
        // A flash already above 30 is cut to 30 and only blue is raised, by 12: a blue of 10
        // becomes 22, one of 25 stops at 30.
        PaletteRedAdd = clamp_add(PaletteRedAdd > 30 ? 30 : PaletteRedAdd, -30, 30);
        PaletteGreenAdd = clamp_add(PaletteGreenAdd > 30 ? 30 : PaletteGreenAdd, -30, 30);
        PaletteBlueAdd = clamp_add(PaletteBlueAdd + 12 > 30 ? 30 : PaletteBlueAdd + 12, -30, 30);
    } else if (target->type == OBJ_ROBOT && attacker && attacker->type == OBJ_PLAYER) {
        zol_msg("You hit a mirror image of %s. Images left: %d.", zol_object_display_name(target), x->images);
    }
    if (zol_spell_has_line(MIRROR_IMAGE)) {
        const int clip = zol_spell_key_int(MIRROR_IMAGE, "weapon_vclip", -1);
        if (clip_ok(clip) && target->segnum >= 0 && target->size > 0) {
            // The explosion is only for show and needs a table line, a usable clip and a target
            // with a segment and a size; the image is spent either way.
            fix_vector pos = target->pos;
            object_create_explosion(target->segnum, &pos, target->size, clip);
        }
    }
    // images still holds the count from before this attack, so 1 means the last image has just
    // gone. The call clears the end time as well, and its 0 keeps the expiry message from
    // following the one above.
    if (images == 1)
        zol_spell_extra_end(target, XFX_MIRROR, 0);
    return 1;
}

void zol_spell_extra_end(object *obj, int mask, int messages)
{
    extra_effect *x = record(obj);
    if (!x)
        return;
    const int n = (int)(obj - Objects);
    // The log lines are written whatever messages says; only the text to the player depends on it.
    // Each block below tests its own effect first, so ending an effect that is not on does
    // nothing.
    const int tell = messages && obj->type == OBJ_PLAYER;
    // The last image gone leaves the end time: Mirror Image still ends.
    if ((mask & XFX_MIRROR) && (x->images > 0 || x->images_end)) {
        x->images = x->images_end = 0;
        zol_spell_log("spell: Mirror Image of obj %d %s ends", n, who(obj));
        if (tell)
            zol_msg("%s expired.", zol_spell_name(MIRROR_IMAGE));
    }
    if ((mask & XFX_HAMMER) && x->hammer_end) {
        x->hammer_end = 0;
        hammer_log(obj);
        if (tell)
            zol_msg("%s expired.", zol_spell_name(SPIRITUAL_HAMMER));
    }
    if ((mask & XFX_GLOBE) && x->globe_end) {
        x->globe_end = 0;
        zol_spell_log("spell: Minor Globe of Invulnerability of obj %d %s ends", n, who(obj));
        if (tell)
            zol_msg("%s expired.", zol_spell_name(MINOR_GLOBE));
    }
    if ((mask & XFX_PROT_GOOD) && x->prot_good_end) {
        x->prot_good_end = 0;
        zol_spell_log("spell: Protection From Good of obj %d %s ends", n, who(obj));
    }
}

void zol_spell_extra_end_all(object *obj)
{
    zol_spell_extra_end(obj, XFX_ALL, 1);
}

int zol_spell_globe_stops(int spell, int damage_only)
{
    // Spells 13, 55 and 60 pass a globe whatever their level. The range test also protects the
    // Spell_rule index below.
    if (spell < 0 || spell >= ZOL_SPELLS || spell == 13 || spell == 55 || spell == 60)
        return 0;
    // A spell of level 3 is still stopped, one of level 4 passes.
    if (zol_spell_level(spell) > 3)
        return 0;
    if (!damage_only)
        return 1;
    return Spell_rule[spell].kind == ZOL_SK_DAMAGE;
}

void zol_caster_test_hold_rules(int on)
{
    Test_hold_rules = Test_limits = on;
}
