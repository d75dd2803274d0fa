// Item use: the misc-use switch, the potions' end, the fumble's drop, the
// hidden curse of the Magic Scroll.
#include "engine/character/itemuse.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/msgsink.h"
#include "engine/base/settings.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/invis.h"
#include "engine/character/character.h"
#include "engine/character/charhooks.h"
#include "engine/character/charstats.h"
#include "engine/character/derived.h"
#include "engine/character/equip.h"
#include "engine/character/firetrap.h"
#include "engine/character/itemfacts.h"
#include "engine/character/miscuse.h"
#include "engine/character/trighook.h"
#include "engine/character/turnundead.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/scriptask.h"
#include "engine/spells/casting.h"
#include "engine/spells/playerhold.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spellarea.h"
#include "engine/spells/spelleffects.h"
#include "engine/spells/spellframe.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"
#include "engine/world/segment.h"

// Carries out the use of an inventory entry and the aftermath of potions and curses. use_entry
// checks the player, the hold and the item's kind; misc items go on through zol_char_use_item to
// the switch in apply, whose result says whether one is used up. Timed potions leave an end time
// in a Potion slot, the character is recomputed after the use, and zol_char_potions_end clears the
// slot later. The curse of misc 106 stays hidden until a global flag marks it as known.
static int zol_char_hidden_curses_on(void);

// Below zero means that the command line has not been looked at yet; hidden_arg then stores 0 or
// 1.
int Hidden_curses_arg = -1;
// Chance in percent to withstand system shock, for constitution 1 to 19 at index 0 to 18:
// constitution 10 reads index 9, which is 70.
const uint8_t System_shock[19] = {25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 88, 90, 95, 97, 99, 99};

namespace {

// Indices into Potion. P_INT to P_LUCK hold end times, with 0 for a potion that is not running,
// and loops run over them in this order. The others hold a rolled value, a percentage, a use count
// and collected frame time.
enum { P_INT, P_HILL, P_DRAGON, P_AGILITY, P_LUCK, P_INT_VALUE, P_DRAGON_PCT, P_GEM_USES, P_INT_TIME = 10 };
constexpr int CURSED_FLAG = 252, LUCK_FLAG = 77;
constexpr uint32_t FXM_BLIND = 1u << 2, FXM_DEAF = 1u << 4;

object *use_player(void)
{
    object *p = ConsoleObject;
    return p && p->type == OBJ_PLAYER ? p : nullptr;
}

// Whole hit points: a remainder below one counts as 0, and so does a negative value.
int hp_now(void)
{
    fix s = Players[Player_num].shields;
    return s > 0 ? s >> 16 : 0;
}

// Hit points live in three places, the player record, the player object and the character, and all
// must agree. The fraction is dropped.
void set_hp(int v)
{
    Players[Player_num].shields = v << 16;
    if (object *p = use_player())
        p->shields = v << 16;
    Zol_char.hp = (int16_t)v;
}

// Seconds in fixed point. Base 5, spread 4 and unit 60 give 5 to 8 minutes, so 300 to 480 seconds
// in whole minutes. A spread of 1 or less skips the roll, which also avoids a remainder by zero.
fix duration(const misc_use &r)
{
    int secs = r.spread > 1 ? (r.base + zol_rand() % r.spread) * r.unit : r.base * r.unit;
    return (fix)((uint32_t)secs << 16);
}

// Sets a new end counted from now; a second potion of the kind does not add to the time left. The
// unsigned sum avoids signed overflow.
void start_slot(int slot, fix d)
{
    Potion[slot] = (int32_t)((uint32_t)GameTime + (uint32_t)d);
}

void cast_vclip(int spell)
{
    if (object *p = use_player())
        zol_spell_cast_vclip(spell, p);
}

// The player is both caster and target.
void cast_self(int spell)
{
    if (object *p = use_player())
        zol_spell_cast_on(spell, p, p);
}

void area_self(int spell)
{
    if (object *p = use_player())
        zol_spell_area(spell, &p->pos, p->segnum, p, zol_spell_player_level(spell));
}

void forget_map(void)
{
    for (int s = 0; s <= Highest_segment_index && s < MAX_SEGMENTS; s++)
        Automap_visited[s] = 0;
}

int hidden_arg(void)
{
    // Any one of the three switches turns hidden curses off; the answer is kept for later calls.
    if (Hidden_curses_arg < 0)
        Hidden_curses_arg = (FindArg("-nohiddencurses") || FindArg("-noimprovements") || FindArg("-origitems")) ? 0 : 1;
    return Hidden_curses_arg;
}

int first_class_fighter(void)
{
    // Class 2 in either of the two class fields is enough.
    return Zol_char.class1 == 2 || Zol_char.class2 == 2;
}

// ---- The Cursed Scroll ----

// The Cursed Scroll: spells, map, abilities, hit points.
void cursed_scroll(const misc_use &r)
{
    // Decides about the messages alone: the curse works the same way when the player is told
    // nothing.
    int told = zol_char_hidden_curses_on();
    if (told && !zol_script_gflag(CURSED_FLAG)) {
        // The flag goes up before the names are rebuilt, so zol_char_curse_hidden already answers
        // 0 at that time.
        zol_script_set_gflag(CURSED_FLAG, 1);
        zol_char_curse_names();
        zol_msg("The scroll is cursed!");
        zol_char_log("use: the Magic Scroll is a Cursed Scroll, global flag %d (Zol_hidden_curses)", CURSED_FLAG);
    }
    char names[256] = "", ids[128] = "";
    for (int i = 0; i < r.spell_count && i < 9; i++) {
        // Each of at most nine spells has an even chance.
        if (!(zol_rand() & 1))
            continue;
        int s = r.spell_ids[i];
        cast_self(s);
        size_t n = std::strlen(names);
        // Appends at the current end with the room that is left, so a long list is cut short and
        // not written past the buffer.
        std::snprintf(names + n, sizeof names - n, "%s%s", n ? ", " : "", zol_spell_name(s));
        n = std::strlen(ids);
        std::snprintf(ids + n, sizeof ids - n, " %d", s);
    }
    if (told && names[0])
        zol_msg("The curse casts on you: %s.", names);
    zol_char_log("use: Cursed Scroll: spells%s", ids[0] ? ids : " none");
    if (zol_rand() & 1) {
        forget_map();
        if (told)
            zol_msg("The curse wipes the map of this level from your memory.");
        zol_char_log("use: Cursed Scroll: the map is forgotten");
    }
    // The loss goes into the base abilities, so it stays after the recompute.
    zol_char *b = char_base();
    int16_t *ab[6] = {&b->str, &b->dex, &b->con, &b->intel, &b->wis, &b->cha};
    for (int i = 0; i < 6; i++) {
        // A zero ability is passed over, as the roll below takes a remainder by it.
        if (!(zol_rand() & 1) || *ab[i] == 0)
            continue;
        int v = *ab[i];
        // Rolls 1 to v, so the ability never rises. From 15, a roll of 15 changes nothing and
        // gives no message.
        int n = zol_rand() % v + 1;
        *ab[i] = (int16_t)n;
        if (n < v && told) {
            const char *name = engine_text(683 + i);
            zol_msg("The curse lowers your %s from %d to %d.", name && *name ? name : "?", v, n);
        }
        zol_char_log("use: Cursed Scroll: ability %d from %d to %d", i, v, n);
    }
    Zol_char.wis = b->wis, Zol_char.intel = b->intel, Zol_char.cha = b->cha;
    zol_char_recompute();
    // Read after the recompute, so the roll works with the current hit points.
    int H = hp_now(), lost = 0;
    if (H > 0) {
        object *p = use_player();
        if (Zol_fix_cursed_scroll) {
            // At most H - 1 whole points, so with 20 points the loss is 0 to 19.
            lost = zol_rand() % H;
            if (p)
                zol_damage_player(p, nullptr, (fix)((uint32_t)lost << 16));
        } else {
            // With a 15-bit random number the result stays below 32768, which is less than half a
            // hit point, and the log shows 0 lost.
            fix f = (fix)((uint32_t)zol_rand() % ((uint32_t)H << 16));
            lost = f >> 16;
            if (p)
                zol_damage_player(p, nullptr, f);
        }
    }
    zol_char_log("use: Cursed Scroll: %d of %d hit points lost", lost, H);
    zol_msg("You no longer think that reading the scroll was such a good idea...");
}

// ---- The misc-use switch ----

int charged(int id)
{
    // For these ids the entry's count is the number of charges. The list must match the cases in
    // apply that return 0 and leave the count to zol_char_use_item.
    return id == 18 || id == 19 || id == 20 || id == 22 || id == 23 || id == 24 || id == 25 || id == 26;
}

// The effect of a misc id; 1 to use the item up.
int apply(inventory_entry *e, const misc_use &r)
{
    object *p = use_player();
    int H = hp_now(), M = zol_char_max_hit_points();
    int id = e->id;
    switch (id) {
    case 2:
        // One more use than the mission number is allowed: at mission 0 the first use passes and
        // the second is refused.
        if (Potion[P_GEM_USES] > Fe_olbrisk_mission) {
            zol_msg("You cannot use the Gem Of Curing at this time.");
            zol_char_log("use: Gem of Curing refused, %d uses, mission %d", Potion[P_GEM_USES], Fe_olbrisk_mission);
            return 0;
        }
        // One use does one thing: blindness is cured first, and healing needs another use.
        if (p && (p->effects & FXM_BLIND)) {
            zol_spell_clear_effect(p, FXM_BLIND);
            zol_msg("...And now you can see!");
        } else if (H < M) {
            cast_self(r.low);
        }
        // Counts the use even when there was neither blindness nor a wound.
        Potion[P_GEM_USES]++;
        zol_char_log("use: Gem of Curing, use %d", Potion[P_GEM_USES]);
        return 0;
    case 18: {
        int8_t cls = Zol_char.class1;
        int16_t lvl = Zol_char.level1;
        Zol_char.class1 = 0;
        // Turning reads the character's class and level, so both are replaced for the call and put
        // back after it. With level1 4 the turning works at 10.
        Zol_char.level1 = (int16_t)(lvl * 2 + 2);
        zol_combat_turn_undead(0);
        Zol_char.class1 = cls, Zol_char.level1 = lvl;
        return 0;
    }
    case 19:
        for (int s = 0; s <= Highest_segment_index && s < MAX_SEGMENTS; s++)
            Automap_visited[s] = 1;
        // Shows one less than the count because the charge is taken after apply returns.
        zol_char_log("use: Spider Piece 0x13, the map is known, %d charges", e->count - 1);
        return 0;
    case 20:
    // The item ids 20 and 23 are the power numbers 0x14 and 0x17 themselves.
    case 23: zol_spider_tour_start(id); return 0;
    case 22:
        area_self(r.low);
        for (int i = 0; i < r.spell_count && i < 9; i++)
            cast_self(r.spell_ids[i]);
        return 0;
    case 24: zol_ask_script_run_id(508); return 0;
    case 25: {
        // Paired with the spell ids by position, so a change of order in the row would test the
        // wrong effect.
        static const int Bits[4] = {28, 12, 13, 15};
        for (int i = 0; i < r.spell_count && i < 4; i++) {
            cast_self(r.spell_ids[i]);
            // The duration is replaced only where the cast has really set its effect.
            if (p && (p->effects & (1u << Bits[i])))
                zol_spell_set_effect(p, 1u << Bits[i], FX_NO_END, 0, 0);
        }
        return 0;
    }
    case 26:
        if (H < M)
            set_hp(M);
        for (int i = 0; i < r.spell_count && i < 9; i++)
            cast_self(r.spell_ids[i]);
        // Tested after the spells above, so spell 42 is cast only for blindness or deafness that
        // is still there.
        if (p && (p->effects & (FXM_BLIND | FXM_DEAF)))
            cast_self(42);
        return 0;
    case 72:
        // Too high an ability makes the potion useless, but it is drunk and used up all the same.
        if (Zol_char.dex >= r.low)
            return 1;
        start_slot(P_AGILITY, duration(r));
        zol_msg("You have increased agility for %d minutes.", r.base * r.unit / 60);
        cast_vclip(21);
        return 1;
    case 73: {
        int running = p && p->effects;
        for (int s = 0; s <= P_LUCK; s++)
            running |= Potion[s] != 0;
        if (running) {
            // Spell effects and potion slots are kept apart, so both have to be ended.
            if (p)
                zol_spell_dispel(p);
            zol_char_potions_end(1);
        }
        cast_vclip(13);
        return 1;
    }
    case 74: {
        if (Zol_char.str >= r.low)
            return 1;
        // One to level1 + 1 minutes: with level1 4 the roll gives 1 to 5.
        int m = zol_rand() % (Zol_char.level1 + 1) + 1;
        start_slot(P_DRAGON, (fix)((uint32_t)(m * 60) << 16));
        // Rolled once when the potion is drunk and kept in its slot; without class 2 it is 0.
        Potion[P_DRAGON_PCT] = first_class_fighter() ? zol_rand() % 100 : 0;
        zol_msg("You have increased strength for %d minutes.", m);
        cast_vclip(50);
        return 1;
    }
    case 75:
    case 79:
        if (H < M) {
            // Both ends of the range can occur: low 4 and high 10 give 7 possible values. The sum
            // is then held to the maximum.
            int a = r.low + zol_rand() % (r.high - r.low + 1);
            int v = H + a < M ? H + a : M;
            set_hp(v);
            zol_msg(id == 75 ? "You feel much better." : "You feel better.");
            zol_char_log("use: '%s', %d hit points, %d -> %d of %d", e->name, a, H, v, M);
        }
        cast_vclip(id == 75 ? 11 : 10);
        return 1;
    case 76:
        if (p)
            zol_spell_set_effect(p, r.effects, duration(r), 1, 0);
        cast_vclip(43);
        zol_msg("You have Fire Resistance for %d minutes.", r.base * r.unit / 60);
        return 1;
    case 77:
    case 85: cast_self(r.spell_ids[0]); return 1;
    case 78:
        if (p)
            zol_spell_set_effect(p, r.effects, duration(r), 1, 0);
        // The effect covers what comes later; a hold that is already on the player has to be
        // lifted separately.
        zol_hold_free_player();
        zol_msg("You are immune to paralysis for awhile.");
        return 1;
    case 80:
        if (Zol_char.str >= r.low)
            return 1;
        start_slot(P_HILL, duration(r));
        zol_msg("You have Hill Giant strength for awhile.");
        cast_vclip(50);
        return 1;
    case 81:
        // The rolled value lies beside the end time, ready for the recompute that use_entry makes
        // after apply.
        Potion[P_INT_VALUE] = r.low + zol_rand() % (r.high - r.low + 1);
        start_slot(P_INT, duration(r));
        zol_msg("%s", engine_text_or(977, zol_tr("Yooz fielz mor smartr.")));
        cast_vclip(7);
        return 1;
    case 82:
    case 83:
    case 84:
    case 87: {
        static const struct {
            int id, spell, text;
            const char *fallback;
        } T[4] = {{82, 25, 968, "You have infravision for some time."},
                  {83, 26, 969, "You are invisible for now."},
                  {84, 28, 970, "You presently feel invincible."},
                  {87, 21, 972, "You feel faster."}};
        int k = id == 82 ? 0 : id == 83 ? 1 : id == 84 ? 2 : 3;
        // Under the invisibility rules, a player who already has this effect bit is not given it
        // again; zol_invis_renew is still called.
        int skip = id == 83 && zol_invis_rules() && p && (p->effects & (1u << 16));
        if (p && !skip)
            zol_spell_set_effect(p, r.effects, duration(r), 1, 0);
        if (id == 83)
            zol_invis_renew();
        cast_vclip(T[k].spell);
        zol_msg("%s", engine_text_or(T[k].text, zol_tr(T[k].fallback)));
        return 1;
    }
    case 86:
        start_slot(P_LUCK, duration(r));
        cast_vclip(1), cast_vclip(3), cast_vclip(38);
        // Scripts see the luck through this flag, so zol_char_potions_end must clear it together
        // with the slot.
        zol_script_set_gflag(LUCK_FLAG, 1);
        zol_msg("You feel lucky today.");
        return 1;
    case 88:
        // The first drink may lift the hit points above the maximum. Being above it is then what
        // marks the next drink as one too many.
        if (H <= M) {
            int a = r.low + zol_rand() % (r.high - r.low + 1);
            if (p)
                zol_spell_set_effect(p, 2, duration(r), 0, 0);
            set_hp(H + a);
            zol_msg("You feel tougher.");
            zol_char_log("use: Potion of Toughening: %d hit points, %d of %d", a, H + a, M);
        } else {
            int con = Zol_char.con < 1 ? 1 : Zol_char.con > 19 ? 19 : Zol_char.con;
            int v = System_shock[con - 1];
            int d = zol_rand() % 100 + 1;
            zol_msg("You don't feel so good.");
            zol_char_log("use: Potion of Toughening again: system shock d100 %d against %d", d, v);
            // At constitution 10 the rolls 71 to 100 fail. The damage is one point more than the
            // whole hit points, so a fraction cannot keep the player alive.
            if (v < d && p)
                zol_damage_player(p, nullptr, (fix)((uint32_t)(H + 1) << 16));
        }
        return 1;
    case 101:
        zol_char_log("use: Orb of Insight, script event 0x1FE");
        zol_hook_script_event(510);
        return 0;
    case 102:
    case 127: {
        int text = 1;
        if (id == 102) {
            int count = e->count;
            // A saved entry carries its count in bytes 8 and 9 of the record, low byte first, as a
            // signed 16-bit number.
            if (e->saved)
                count = (int16_t)(e->saved_record[8] | (e->saved_record[9] << 8));
            // Count 1 selects text 0; other counts are the text number themselves.
            text = count == 1 ? 0 : count;
        }
        zol_char_log("use: '%s' shows the scroll text %d", e->name, text);
        if (Char_ui.scroll_show)
            Char_ui.scroll_show(text);
        return 0;
    }
    // Returning 0 keeps the scroll in the inventory after it has been read.
    case 106: cursed_scroll(r); return 0;
    default: return 0;
    }
}

} // namespace

// ---- Using an entry ----

// -1 no use for the id, 1 to be used up, 0 not (charges handled inside).
static int zol_char_use_item(inventory_entry *e)
{
    if (!e || e->id > 127)
        return -1;
    const misc_use *r = zol_char_misc_use(e->id);
    if (!r)
        return -1;
    int ch = charged(e->id);
    // An empty charged item stays in the inventory and does nothing.
    if (ch && e->count <= 0) {
        zol_msg("Nothing happens...");
        return 0;
    }
    int res = apply(e, *r);
    if (ch) {
        // The charge goes after the effect, whatever apply did, and the item itself is not taken.
        e->count--;
        if (e->id == 24) {
            cast_vclip(41);
            zol_char_log("use: Spider Piece 0x18, script 0x1FC, %d charges", e->count);
        }
        return 0;
    }
    return res;
}

// Returns 1 only when a misc item was used up; uses that keep the item also give 0, like a
// refusal.
static int use_entry(int entry, int in_hand)
{
    if (entry < 0 || entry >= Zol_n_inventory || !use_player() || Zol_player_dead)
        return 0;
    inventory_entry &e = Zol_inventory[entry];
    if (zol_hold_refuse_item(e.kind, e.id))
        return 0;
    zol_char_log("use: entry %d type %d id %d '%s' count %d", entry, e.kind, e.id, e.name, e.count);
    object *p = use_player();
    if (e.kind == ITEM_WEAPON) {
        const zol_item_ref &h = Zol_char.hand;
        // Of the weapons just id 13 has a use, and it must be in the hand.
        if (e.id != 13 || !(in_hand || (h.list == 0 && h.index == entry)))
            return 0;
        // The flags are set before the event so that the scripts it runs can read them.
        zol_script_set_gflag(134, (p->effects & 0xc004124u) ? 1 : 0);
        zol_script_set_gflag(145, 1);
        zol_hook_script_event(509);
        // Asked after the event, so a script may set flag 160 to hold back the spells below.
        if (!zol_script_gflag(160) && Zol_char.alignment == 0) {
            area_self(8);
            cast_self(20);
            cast_self(53);
        }
        return 0;
    }
    if (e.kind == ITEM_ARMOR) {
        if (e.id == 45)
            area_self(8);
        return 0;
    }
    if (e.kind != ITEM_MISC)
        return 0;
    if (Zol_fix_potion_class && (e.id == 80 || e.id == 84) && !zol_char_item_usable(entry)) {
        zol_msg("%s", engine_text_or(825, zol_tr("You cannot use this object.")));
        return 0;
    }
    // Pearls are handled by the gear module and never get to the misc-use table.
    if (zol_gear_pearl_use(e.id)) {
        zol_char_recompute();
        return 0;
    }
    int r = zol_char_use_item(&e);
    if (r < 0) {
        zol_char_log("use: '%s' (misc %d) has no use", e.name, e.id);
        return 0;
    }
    zol_char_recompute();
    if (r == 0)
        return 0;
    zol_char_stack_repair();
    // Repairing the stacks can change the inventory, so the entry is checked against the count
    // once more.
    if (entry < Zol_n_inventory)
        zol_char_take_entry(entry, 1);
    return 1;
}

int zol_char_use(int entry)
{
    return use_entry(entry, 0);
}

// Works for a misc item in the hand; other kinds and an empty hand give 0.
int zol_char_use_current(void)
{
    const zol_item_ref &h = Zol_char.hand;
    if (h.list != 0 || h.index < 0 || h.index >= Zol_n_inventory || Zol_inventory[h.index].kind != ITEM_MISC)
        return 0;
    return use_entry(h.index, 1);
}

// ---- The potions' end ----

void zol_char_potions_end(int force)
{
    int ended = 0;
    if (Potion[P_INT]) {
        if (force || zol_time_past(Potion[P_INT])) {
            // The other potions need no such step here; the recompute below follows their cleared
            // slots.
            Zol_char.intel = char_base()->intel;
            Potion[P_INT] = 0;
            zol_msg("Potion of Hill Giant Intelligence expired.");
            ended = 1;
        } else {
            int checks = 1;
            if (Zol_fix_potion_frame) {
                // Collects frame time and makes one check per 3072 units, about 0.047 seconds, so
                // the rate does not hang on the frame rate. A frame of 6553 units gives 2 checks
                // and leaves 409. Without the setting there is one check per call.
                Potion[P_INT_TIME] += FrameTime;
                checks = Potion[P_INT_TIME] / 3072;
                Potion[P_INT_TIME] %= 3072;
            }
            for (int c = 0; c < checks; c++) {
                if (zol_rand() % 63 != 0)
                    continue;
                int a = zol_rand(), b = zol_rand();
                // Clears every 16th to 32nd segment from a start of 0 to 48, which leaves gaps in
                // the map and does not wipe it whole.
                int step = a % 17 + 16;
                for (int s = b % 49; s <= Highest_segment_index && s < MAX_SEGMENTS; s += step)
                    Automap_visited[s] = 0;
                zol_char_log("potion: the intelligence potion makes the player forget parts of the map");
            }
        }
    }
    // Indexed by slot minus P_HILL, so the texts must keep the order of the enum.
    static const char *const Ends[4] = {"Potion of Hill Giant Strength expired.", "Potion of Dragon's Blood expired.",
                                        "Potion of Agility expired.", "Your luck just ran out."};
    for (int s = P_HILL; s <= P_LUCK; s++) {
        if (!Potion[s] || !(force || zol_time_past(Potion[s])))
            continue;
        Potion[s] = 0;
        if (s == P_LUCK)
            zol_script_set_gflag(LUCK_FLAG, 0);
        zol_msg("%s", zol_tr(Ends[s - P_HILL]));
        ended = 1;
    }
    if (ended) {
        zol_char_log("potion: a potion effect ends%s", force ? " (force)" : "");
        if (Zol_char.valid)
            zol_char_recompute();
    }
}

// ---- The fumble's drop and used-up entries ----

void zol_char_drop_weapon(void)
{
    // A copy, because taking the entry out below may change the character's hand.
    const zol_item_ref h = Zol_char.hand;
    object *p = use_player();
    if (h.list != 0 || h.index < 0 || h.index >= Zol_n_inventory || !p)
        return;
    inventory_entry &e = Zol_inventory[h.index];
    int kind = e.kind, id = e.id;
    fix_vector c;
    compute_segment_center(&c, &Segments[p->segnum]);
    int o = zol_create_item(kind, id, 1, p->segnum, &c);
    // Without a free object the weapon is still taken away; just the message differs.
    if (o < 0) {
        zol_msg("You were disarmed!");
        zol_char_log("drop weapon: no object, disarmed");
    } else {
        zol_msg("You dropped your weapon!");
        zol_char_log("drop weapon: type %d id %d '%s' is object %d in segment %d", kind, id, e.name, o, p->segnum);
    }
    // Takes one from the first entry of the same kind and id, which need not be the one in the
    // hand. The loop must stop there, as the inventory may have shifted.
    for (int i = 0; i < Zol_n_inventory; i++)
        if (Zol_inventory[i].kind == kind && Zol_inventory[i].id == id) {
            zol_char_log("take: %d of entry %d '%s'", 1, i, Zol_inventory[i].name);
            zol_char_take_entry(i, 1);
            break;
        }
}

void zol_char_use_up(int entry)
{
    // Comes before the checks so that they see the repaired counts.
    zol_char_stack_repair();
    if (entry < 0 || entry >= Zol_n_inventory || Zol_inventory[entry].count < 0)
        return;
    zol_char_take_entry(entry, 1);
}

// The longest time that the dragon potion's roll in apply can give; change the two together.
int zol_char_dragon_minutes(void)
{
    return Zol_char.level1 + 1;
}
// The same sum that apply uses for case 18: level1 4 gives 10.
int zol_char_spider_turn_level(void)
{
    return Zol_char.level1 * 2 + 2;
}

// ---- The hidden curse ----

static int zol_char_hidden_curses_on(void)
{
    // Both the command line and the setting must allow it.
    return hidden_arg() && Zol_hidden_curses;
}

// True until cursed_scroll sets the flag on the first reading.
int zol_char_curse_hidden(int kind, int id)
{
    return kind == ITEM_MISC && id == 106 && zol_char_hidden_curses_on() && !zol_script_gflag(CURSED_FLAG);
}

void zol_char_curse_names(void)
{
    for (int i = 0; i < Zol_n_inventory; i++) {
        inventory_entry &e = Zol_inventory[i];
        if (e.kind != ITEM_MISC || e.id != 106)
            continue;
        item_facts f;
        // The result may be ignored: a failed lookup leaves a zeroed record, for which
        // zol_item_name gives an empty name.
        zol_item_get(e.kind, e.id, &f);
        const char *n = zol_item_shown_name(e.kind, e.id, zol_item_name(&f));
        // The whole field is cleared first, so no rest of a longer old name stays behind the new
        // one, which is cut at 39 characters.
        std::memset(e.name, 0, sizeof e.name);
        if (n)
            std::snprintf(e.name, sizeof e.name, "%.39s", n);
    }
}
