// Hold Person and Sleep on the player.
#include "engine/spells/playerhold.h"

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/eventlog.h"
#include "engine/base/msgsink.h"
#include "engine/base/timer.h"
#include "engine/base/translate.h"
#include "engine/base/zrand.h"
#include "engine/creatures/levelstart.h"
#include "engine/spells/casting.h"
#include "engine/spells/spelleffects.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

// Decides whether the player may act while held or asleep and drives what he sees meanwhile. Input
// code asks zol_hold_refuse or zol_hold_refuse_item, both of which go through
// zol_hold_blocks_player, so the first refusal also interrupts a cast. The state itself is read
// from the player's effect bits on each call; the variables kept here only remember the last
// answer, the last message and the fading strength of the view. Hold and sleep each have their own
// switches, and a switch set to 0 takes its rule out.
int Zol_fix_player_hold = 1, Zol_fix_sleep_wake = 1, Zol_hold_view = 1, Zol_sleep_view = 1;
font *const *Zol_sleep_fonts;

namespace {

// HOLD_BIT is 1 shifted by FB_HOLD; the mask tests the effect word and the number finds the end
// time, so they must change together.
constexpr uint32_t HOLD_BIT = 1u << 14, SLEEP_BIT = 1u << 26, FEAR_BIT = 1u << 8;
constexpr int FB_HOLD = 14;
constexpr int POTION_KIND = 16, FREEDOM_ID = 78;

int Was_blocked;
int Refused_once;
fix Refused_at;
int View_called;
fix View_at;
fix View_strength;

int player_has(uint32_t bit)
{
    // A dead player has no effect as far as this code is concerned, whatever bits are still set.
    const object *p = ConsoleObject;
    return p && p->type == OBJ_PLAYER && !Player_is_dead && !Zol_player_dead && (p->effects & bit);
}

int held(void)
{
    return player_has(HOLD_BIT);
}
int asleep(void)
{
    return player_has(SLEEP_BIT);
}

int blocked_now(void)
{
    // Sleep blocks through the switch of its view, not through Zol_fix_sleep_wake: with the view
    // off a sleeping player is not blocked here.
    return (Zol_fix_player_hold && held()) || (Zol_sleep_view && asleep());
}

// The refusal text, at most once per second of real time (a clock that
// went back shows it at once).
void refusal_message(void)
{
    const fix now = timer_get_fixed_seconds();
    // Refused_once lets the first message out even when the clock is still below one second, where
    // a Refused_at of 0 would look recent.
    if (Refused_once && now >= Refused_at && now - Refused_at <= F1_0)
        return;
    Refused_once = 1;
    Refused_at = now;
    // A player both held and asleep gets the sleep text.
    if (Zol_sleep_view && asleep())
        zol_msg("%s", zol_tr("You are asleep and cannot act."));
    else
        zol_msg("%s", zol_tr("You are held and cannot act."));
}

// Where the held screen effect heads: full while at least half a second
// of the hold is left, then down with the time left.
fix view_target(void)
{
    // A hold that comes with Fear shows no held effect.
    if (!Zol_hold_view || !Zol_fix_player_hold || !held() || (ConsoleObject->effects & FEAR_BIT))
        return 0;
    const int32_t *slot = zol_spell_end_slot(ConsoleObject, FB_HOLD);
    if (!slot || *slot >= FX_NO_END)
        return F1_0;
    const fix left = zol_time_left(*slot);
    if (left >= F1_0 / 2)
        return F1_0;
    // Doubling makes the fall meet the full value without a jump: 0.5 s left gives 1.0, 0.25 s
    // gives 0.5.
    return left > 0 ? 2 * left : 0;
}

} // namespace

int zol_hold_fix_on(void)
{
    return Zol_fix_player_hold;
}

fix zol_hold_player_time(void)
{
    // The remainder runs from 0 to 12, which gives the 6 to 18 seconds.
    const int seconds = 6 + zol_rand() % 13;
    zollog_event("hold: the player is held for %d seconds (Zol_fix_player_hold)", seconds);
    return seconds * F1_0;
}

int zol_hold_blocks_player(void)
{
    if (!blocked_now()) {
        Was_blocked = 0;
        return 0;
    }
    // Was_blocked marks the change from free to blocked, so the cast is interrupted once and not
    // on each call. It is cleared only by a call made while the player is free.
    if (!Was_blocked) {
        Was_blocked = 1;
        zol_spell_interrupt(ConsoleObject, 1);
    }
    return 1;
}

int zol_sleep_blocks_player(void)
{
    return Zol_sleep_view && asleep();
}

int zol_hold_refuse(void)
{
    if (!zol_hold_blocks_player())
        return 0;
    refusal_message();
    return 1;
}

int zol_hold_refuse_item(int kind, int id)
{
    if (!zol_hold_blocks_player())
        return 0;
    // The block test above has already run, so even an allowed potion comes after the interrupt of
    // a running cast.
    if (kind == POTION_KIND && id == FREEDOM_ID && !zol_sleep_blocks_player()) {
        zollog_event("hold: the Potion of Freedom is used while held");
        return 0;
    }
    refusal_message();
    return 1;
}

void zol_hold_free_player(void)
{
    // The mask compare asks for the hold bit set and the fear bit clear at once.
    if (!Zol_fix_player_hold || !held() || (ConsoleObject->effects & (HOLD_BIT | FEAR_BIT)) != HOLD_BIT)
        return;
    zol_spell_clear_effect(ConsoleObject, HOLD_BIT);
    zol_msg("%s expired.", zol_tr("Hold Person"));
    zollog_event("hold: the Potion of Freedom ends the hold of the player");
}

float zol_hold_view_amount(void)
{
    const fix now = timer_get_fixed_seconds();
    const fix dt = now - View_at;
    const fix target = view_target();
    // The first call, a gap of more than a quarter second or a clock that went back takes the
    // target at once; there is no recent strength to fade from.
    if (!View_called || dt > F1_0 / 4 || dt < 0)
        View_strength = target;
    else if (View_strength < target)
        View_strength = View_strength + 2 * dt > target ? target : View_strength + 2 * dt;
    else
        View_strength = View_strength - 2 * dt < target ? target : View_strength - 2 * dt;
    View_called = 1;
    View_at = now;
    return View_strength / 65536.0f;
}

int zol_sleep_view_on(void)
{
    return Zol_sleep_view && asleep() && Viewer == ConsoleObject;
}

void zol_sleep_view_draw(void)
{
    gr_clear_canvas(gr_find_closest_color(0, 0, 0));
    font *f = nullptr;
    if (Zol_sleep_fonts)
        f = Zol_sleep_fonts[1] ? Zol_sleep_fonts[1] : Zol_sleep_fonts[4];
    if (!f)
        return;
    static const char *const z[3] = {"z", "zz", "zzz"};
    // Each phase lasts half a second: at 1.2 s the division gives 2, so zzz is shown, and at 1.5 s
    // it starts again with z.
    const int phase = (int)((uint32_t)timer_get_fixed_seconds() / (F1_0 / 2) % 3);
    gr_set_curfont(f);
    gr_set_fontcolor(gr_find_closest_color(56, 56, 56), -1);
    int w = 0, h = 0, aw = 0;
    // The widest text is measured, so the left edge stays in place while letters are added.
    gr_get_string_size(z[2], &w, &h, &aw);
    const bitmap &b = grd_curcanv->cv_bitmap;
    gr_string((b.bm_w - w) / 2, (b.bm_h - h) / 2, z[phase]);
}

void zol_sleep_player_hurt(object *player)
{
    // asleep() ignores the view switch, so damage wakes the player with the sleep view off as
    // well.
    if (!Zol_fix_sleep_wake || !player || player != ConsoleObject || !asleep())
        return;
    zollog_event("sleep: damage wakes the player (Zol_fix_sleep_wake)");
    zol_spell_wake(player);
}

void zol_hold_reset(void)
{
    // Clearing View_called makes the next zol_hold_view_amount jump straight to its target.
    Was_blocked = Refused_once = View_called = 0;
    Refused_at = View_at = View_strength = 0;
}
