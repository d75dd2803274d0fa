#pragma once
// The extra effects of the program's added spells, kept beside the effect
// word in one record per object slot: Mirror Image, Minor Globe of
// Invulnerability, Spiritual Hammer and Protection From Good. A record
// belongs to the object whose signature it holds; touched for another
// object it is first cleared, so a reused slot carries nothing over. Only
// objects inside the object array have a record: for any other pointer
// every query answers 0 and every change does nothing.
#include <cstdint>

struct object;

struct extra_effect {
    int32_t signature;
    int32_t images; // Mirror Image images left
    int32_t images_end;
    int32_t globe_end;     // 0 none
    int32_t hammer_end;    // 0 none
    int32_t hammer_level;  // the Spiritual Hammer's caster level
    int32_t prot_good_end; // 0 none
};
static_assert(sizeof(extra_effect) == 28, "seven int32");

constexpr int XFX_RECORDS = 800;
extern extra_effect Xfx[XFX_RECORDS];

// Masks of zol_spell_extra_end.
enum { XFX_MIRROR = 1, XFX_GLOBE = 2, XFX_HAMMER = 4, XFX_PROT_GOOD = 8, XFX_ALL = 15 };

// The hold rules of the spell effects and casters, and the lich caster's
// level cap (1; the test command "holdrules" sets both).
extern int Test_hold_rules, Test_limits;

// The record of the object (its number), -1 outside the array.
int zol_spell_extra_of(const object *obj);
int zol_spell_images(const object *obj);
int zol_spell_globe(const object *obj);
int zol_spell_minor_globe(const object *obj);
int zol_spell_prot_good(const object *obj);
// Protection From Good of a creature against the player while the
// character is good (alignment 0, 1 or 4).
int zol_spell_prot_good_vs(const object *target, const object *attacker);
int zol_spell_hammer_on(const object *obj);
// Whole seconds left of the hammer, 0 without one.
int zol_spell_hammer_seconds(const object *obj);
// 1 while the player holds the hammer (no spell in the hand, the weapon line
// exists and the player's record has one).
int zol_spell_hammer_held(void);
// 0..3: the hammer's level / 6 (3 above 23) for the hammer weapon of an
// object with a hammer, else 0.
int zol_spell_hammer_bonus(const object *obj, int weapon);
// 1 for a weapon object of the hammer weapon.
int zol_spell_hammer_object(const object *obj);
// The player's thrown hammer is spent.
void zol_spell_hammer_end(void);
// 1 when one of the target's images takes the attack.
int zol_spell_mirror_takes(object *target, object *attacker);
// Ends the effects of the mask (XFX_ bits); messages: the player is told.
void zol_spell_extra_end(object *obj, int mask, int messages);
// All four end, with messages.
void zol_spell_extra_end_all(object *obj);
// 1 when a Minor Globe stops the spell (damage_only: only damage spells).
int zol_spell_globe_stops(int spell, int damage_only);
void zol_caster_test_hold_rules(int on);
