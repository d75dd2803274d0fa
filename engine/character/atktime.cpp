// The timing rules of the player's attacks.
#include "engine/character/atktime.h"

// Works out attack lengths and waits from the arguments alone, in 16.16 seconds, and keeps no
// state. Where both apply, Slow doubles and Haste halves, so together they cancel out. Speed items
// act through the same Haste bit, which zol_atk_rate_effects adds.
fix zol_atk_state_time(int melee, fix fire_wait, fix model_time, uint32_t flags, int haste_applies)
{
    if (!melee)
        return (flags & ATK_SLOW) ? model_time * 2 : model_time;
    fix t = fire_wait > F1_0 ? fire_wait : F1_0;
    if (flags & ATK_SLOW)
        t *= 2;
    if (haste_applies && (flags & ATK_HASTE))
        t /= 2;
    return t;
}

fix zol_atk_melee_wait(fix swing_time, uint32_t flags, int haste_applies)
{
    if (!haste_applies && (flags & ATK_HASTE))
        return swing_time + swing_time / 2;
    return swing_time;
}

fix zol_atk_missile_wait(fix fire_wait, uint32_t flags, int rate_switch, int haste_applies)
{
    if (!rate_switch)
        return 0;
    fix t = fire_wait <= 0 ? F1_0 : fire_wait;
    if (flags & ATK_SLOW)
        t *= 2;
    if (haste_applies && (flags & ATK_HASTE))
        t /= 2;
    return t;
}

fix zol_atk_fire_lead(fix swing_time, int first, int next, int attack_frame)
{
    int c = next - first, d = 2 * (attack_frame - first) - 1;
    if (c <= 0 || swing_time <= 0 || d <= 0)
        return 0;
    // d counts half frames and is capped at the whole swing. With frames 10 to 26 and attack frame
    // 18, c is 16 and d is 15, so the lead is 15/32 of the swing.
    int m = d < 2 * c ? d : 2 * c;
    return (fix)((int64_t)swing_time * m / (2 * c));
}

int zol_atk_state_animates(fix state_time, int attack_state, int haste_applies)
{
    // The unsigned comparison lets a negative time pass as a long one.
    if ((uint32_t)state_time >= (uint32_t)F1_0)
        return 1;
    return state_time != 0 && attack_state && haste_applies;
}

int zol_atk_item_fast(int spell_power, int speed_switch)
{
    return spell_power == 21 && speed_switch;
}

uint32_t zol_atk_rate_effects(uint32_t flags, int fast)
{
    return fast ? flags | ATK_HASTE : flags;
}

int zol_atk_rate_fix_haste(uint32_t flags, int fast, int forced)
{
    if (forced)
        return 1;
    if (fast)
        return (flags & ATK_HASTE) ? 0 : 1;
    return 0;
}
