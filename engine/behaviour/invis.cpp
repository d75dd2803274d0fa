// The minute of exposure after hostile acts, its messages and its save,
// and the believed positions.
#include "engine/behaviour/invis.h"

#include "engine/base/args.h"
#include "engine/base/msgsink.h"
#include "engine/base/settings.h"
#include "engine/base/translate.h"
#include "engine/character/character.h"
#include "engine/character/derived.h"
#include "engine/character/thief.h"
#include "engine/creatures/objlog.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/sound/digi.h"

// Runs the minute in which a hostile act weakens or suspends the player's invisibility. Hostile
// acts start or restart it, the frame step ends it, and the queries combine the Exposed flag, its
// deadline and the player's effect bits. A save carries the remaining whole seconds, which wait in
// Exposed_pending until the level start turns them into a new deadline. The believed positions
// kept for the creatures are separate from this and are only filled in here.
ai_cloak_slot Ai_cloak[8];

// -1 means the command line has not been looked at yet; after that 0 is off and 1 is on.
static int Rules_arg = -1;
// Stays 1 after the deadline until the next frame step clears it, so readers must test
// Exposed_until as well.
static int Exposed;
static fix Exposed_until;
static int Exposed_pending;

constexpr int FXB_IMPROVED_INVIS = 16, FXB_INVIS = 17;
constexpr uint32_t FX_IMPROVED_INVIS = 1u << FXB_IMPROVED_INVIS, FX_INVIS = 1u << FXB_INVIS;
constexpr int SPELL_IMPROVED_INVIS = 24, SPELL_INVIS = 26;

int zol_invis_rules(void)
{
    if (Rules_arg < 0)
        Rules_arg = FindArg("-originvis") || FindArg("-origcombat") || FindArg("-noimprovements") ? 0 : 1;
    // The arguments are cached, but the setting is read on each call, so switching it during play
    // takes effect at once.
    return Rules_arg == 1 && Zol_invis_rules != 0;
}

void zol_invis_rules_reset(void)
{
    Rules_arg = -1;
}

static uint32_t player_invis_bits(void)
{
    if (!ConsoleObject || ConsoleObject->type != OBJ_PLAYER)
        return 0;
    return ConsoleObject->effects & (FX_IMPROVED_INVIS | FX_INVIS);
}

int zol_invis_exposed(void)
{
    return Exposed;
}
fix zol_invis_exposed_until(void)
{
    return Exposed_until;
}

// With a deadline at 100 seconds the player is not hidden at 99 and is hidden again at 101, even
// if the frame step has not cleared the flag yet.
int zol_invis_player_hidden(void)
{
    if (!player_invis_bits())
        return 0;
    if (zol_invis_rules() && Exposed)
        return zol_time_past(Exposed_until) ? 1 : 0;
    return 1;
}

// Only the improved effect leaves weak invisibility during the minute. With the plain effect alone
// the player is then neither hidden nor weak.
int zol_invis_player_weak(void)
{
    zol_invis_rules();
    return (player_invis_bits() & FX_IMPROVED_INVIS) && zol_invis_rules() && Exposed && !zol_time_past(Exposed_until);
}

int zol_invis_weak_vs(const object *creature)
{
    return creature && creature->type == OBJ_ROBOT && zol_invis_player_weak() && !zol_thief_sees_invisible(creature);
}

static const char *armor_name(int id)
{
    if (id < 0 || id >= N_armor_types)
        return "?";
    return zol_tr_name(zol_item_shown_name(OBJ_ARMOR, id, Armor_info[id].name));
}

static const char *weak_name(void)
{
    return zol_char_cloak_id() == ARMOR_CLOAK_IMPROVED ? armor_name(ARMOR_CLOAK_IMPROVED)
                                                       : zol_spell_name(SPELL_IMPROVED_INVIS);
}

// The outcome depends on the source. The improved effect drops to weak invisibility, a worn cloak
// of plain invisibility is suspended for the minute, and the plain spell ends for good.
void zol_invis_hostile(const char *what)
{
    uint32_t bits = player_invis_bits();
    if (!bits || !zol_invis_rules())
        return;
    // A running minute that has not passed only restarts, with its log line.
    int quiet = Exposed && !zol_time_past(Exposed_until);
    const char *again = quiet ? " (again)" : "";
    auto start = [] {
        Exposed = 1;
        // The minute is replaced, not added to: a second act 40 seconds in ends it 100 seconds
        // after the first.
        Exposed_until = GameTime + INVIS_EXPOSED_TIME;
    };
    auto weak = [&] {
        start();
        if (!quiet)
            zol_msg("%s: hostile action! Weak invisibility (-4 AC, +4 to saves) for one minute.", weak_name());
        zol_char_log("invisibility rules: %s, %s for %d seconds%s", what, "weak invisibility", 60, again);
    };
    // bits is not zero here, so without the plain effect the improved one must be present.
    if (!(bits & FX_INVIS)) {
        weak();
        return;
    }
    if (zol_char_cloak_id() == ARMOR_CLOAK_INVIS) {
        if (bits & FX_IMPROVED_INVIS) {
            weak();
            return;
        }
        start();
        if (!quiet)
            zol_msg("%s: hostile action! Invisibility lost for one minute.", armor_name(ARMOR_CLOAK_INVIS));
        zol_char_log("invisibility rules: %s, %s for %d seconds%s", what, "visible", 60, again);
        return;
    }
    // No cloak of plain invisibility is worn, so the plain effect itself is removed. If the
    // improved one is also active, it carries on as weak.
    ConsoleObject->effects &= ~FX_INVIS;
    digi_play_sample(161, F1_0);
    if (bits & FX_IMPROVED_INVIS) {
        weak();
        return;
    }
    // Nothing is left to come back after a minute, so none runs, and the spell's end time is
    // cleared along with its effect.
    Exposed = 0;
    if (int32_t *slot = zol_spell_end_slot(ConsoleObject, FXB_INVIS))
        *slot = 0;
    zol_msg("%s: hostile action! Invisibility lost.", zol_spell_name(SPELL_INVIS));
    zol_char_log("invisibility rules: %s ends Invisibility", what);
    zol_char_update();
}

void zol_invis_renew(void)
{
    if (zol_invis_rules() && Exposed)
        zol_char_log("invisibility rules: a new invisibility ends the minute");
    Exposed = 0;
    Exposed_pending = 0;
}

void zol_invis_cloak_on(int cloak)
{
    if (cloak != ARMOR_CLOAK_IMPROVED && cloak != ARMOR_CLOAK_INVIS)
        return;
    if (!zol_invis_rules())
        return;
    // Putting on a cloak does not shorten a running minute. The message is left to the frame step,
    // which gives it when the player really is invisible again.
    if (Exposed && !zol_time_past(Exposed_until))
        return;
    zol_msg("%s: invisible.", armor_name(cloak));
    zol_char_log("invisibility rules: armor %d put on, invisible", cloak);
}

void zol_invis_frame(void)
{
    if (!Exposed || !zol_time_past(Exposed_until))
        return;
    // Cleared before the other checks, so a passed minute is dealt with once even if the rules are
    // off or the effect has gone.
    Exposed = 0;
    uint32_t bits = player_invis_bits();
    if (!zol_invis_rules() || !bits)
        return;
    const char *name;
    int cloak = zol_char_cloak_id();
    if (!(bits & FX_IMPROVED_INVIS))
        name = cloak == ARMOR_CLOAK_INVIS ? armor_name(ARMOR_CLOAK_INVIS) : zol_spell_name(SPELL_INVIS);
    else
        name = cloak == ARMOR_CLOAK_IMPROVED ? armor_name(ARMOR_CLOAK_IMPROVED) : zol_spell_name(SPELL_IMPROVED_INVIS);
    zol_msg("%s: invisible.", name);
    zol_char_log("invisibility rules: the minute ends, invisible again");
}

int zol_invis_record_seconds(void)
{
    // Seconds still waiting for the level start come first, so a save made before then keeps them.
    if (Exposed_pending)
        return Exposed_pending;
    if (Exposed && !zol_time_past(Exposed_until)) {
        fix left = zol_time_left(Exposed_until);
        // Rounds up, so half a second left is saved as 1 and not lost as 0: (32768 + 65535) >> 16
        // is 1. The 64-bit sum cannot overflow.
        return (int)(((int64_t)left + F1_0 - 1) >> 16);
    }
    return 0;
}

void zol_invis_from_record(int seconds)
{
    Exposed = 0;
    // Values outside 1 to 60 are dropped, not clamped: 75 gives 0, no minute at all.
    Exposed_pending = seconds >= 1 && seconds <= 60 ? seconds : 0;
}

void zol_invis_level_start(void)
{
    if (!Exposed_pending)
        return;
    Exposed = 1;
    // The deadline counts from the present game time: 42 saved seconds at game time 100 end at
    // 142.
    Exposed_until = GameTime + i2f(Exposed_pending);
    zol_char_log("level start: invisibility rules, %d seconds left from the save", Exposed_pending);
    Exposed_pending = 0;
}

void zol_invis_reset(void)
{
    // Exposed_until keeps its old value, which the hidden and weak tests ignore while Exposed is
    // 0.
    Exposed = 0;
    Exposed_pending = 0;
}

void zol_invis_log_state(void)
{
    zol_char_log("invisibility rules: %s, exposed %d until %.1f, pending %d, hidden %d, weak %d",
                 zol_invis_rules() ? "on" : "off", Exposed, Exposed_until / 65536.0, Exposed_pending,
                 zol_invis_player_hidden(), zol_invis_player_weak());
}

void cloak_reset(void)
{
    if (!ConsoleObject)
        return;
    // Each slot gets the player's true position and the present time, so no belief from before the
    // reset remains.
    for (ai_cloak_slot &s : Ai_cloak) {
        s.pos = ConsoleObject->pos;
        s.time = GameTime;
    }
    zol_obj_log("believed position: at the player %.1f %.1f %.1f (0x15FBC)", ConsoleObject->pos.x / 65536.0,
                ConsoleObject->pos.y / 65536.0, ConsoleObject->pos.z / 65536.0);
}
