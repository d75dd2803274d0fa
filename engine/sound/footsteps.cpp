// Footsteps and miss sounds on top of the sound effects.
#include "engine/sound/footsteps.h"

#include "engine/base/args.h"
#include "engine/base/calltrace.h"
#include "engine/base/settings.h"
#include "engine/base/zrand.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/sound/digi.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/rphooks.h"
#include "engine/world/segment.h"
#include "engine/world/walkinput.h"
#include "engine/world/walkphys.h"

// Turns movement and missed swings into sample numbers and hands them to the digi calls. Player
// steps are paced by game time, creature steps by a change of animation frame, and both pick one
// of four samples from the floor under the walker. Foot_play has to be filled before the step
// functions run, since they call through its pointers unchecked. The miss sounds keep one voice
// handle for the player and one shared by the creatures; a new player sound cuts the old one,
// while a creature's waits its turn by being dropped.
fix Next_step_time = 0;
static fix Side_step = 512; // the step sound's offset, negated every step
int Zol_fix_creature_steps = 1, Zol_fix_foot_pan = 1;
int Miss_handle = -1, Miss_handle_creature = -1;
foot_hooks Foot_play;

namespace {

constexpr fix STEP_TIME = 0xA000;      // 0.625 s
constexpr fix STEP_TIME_FAST = 0x5000; // 0.3125 s in mode 2
constexpr int SOUND_MISS = 2400;
constexpr int SOUND_SWING = 2435, SOUND_SWING_ALT = 2436;

// What a creature slot showed at its last check. The signature is part of it so that a new object
// in a reused slot counts as changed.
struct seen_frame {
    int32_t signature;
    int16_t state;
    int32_t frame;
};
seen_frame Creature_last[MAX_OBJECTS];

int Miss_off = -1; // -1 not looked up yet

const int Step_base[4] = {2232, 2224, 2228, 2220};

// Bits 0-1 of the bottom side's surface byte, of the segment below when
// there is one.
int floor_kind(int segnum)
{
    // A segment number out of range counts as kind 0, so the result is a valid index into
    // Step_base in each case.
    if (segnum < 0 || segnum > Highest_segment_index)
        return 0;
    int below = Segments[segnum].children[3];
    const segment &s = Segments[below >= 0 && below <= Highest_segment_index ? below : segnum];
    return s.sides[3].surface_kind & 3;
}

bool miss_allowed(void)
{
    // The command line is searched once and the answer kept; Zol_miss_sound is read on each call,
    // so the setting can change during play.
    if (Miss_off < 0)
        Miss_off = FindArg("-origsound") || FindArg("-nomisssound");
    return !Miss_off && Zol_miss_sound;
}

} // namespace

void zolfoot_reset(void)
{
    Next_step_time = 0;
    Side_step = 512;
    for (seen_frame &c : Creature_last)
        c = seen_frame{0, 0, 0};
}

void zolfoot_frame(fix thrust)
{
    call_trace("zolfoot_frame");
    object *pl = ConsoleObject;
    if (!Zol_player_walk || !pl || pl->type != OBJ_PLAYER || (pl->effects & (EFFECT_FLYING | EFFECT_LEVITATE)) ||
        (Zol_player_state & 0xE0))
        return;
    // A next step more than 0.625 s ahead cannot come from this function, so the stored time is
    // stale, for example after the game time went back. Without the reset the player would walk
    // silently until that time came.
    if (Foot_play.time_cmp(Next_step_time, GameTime + STEP_TIME) > 0)
        Next_step_time = *Foot_play.fix_time_wrap ? GameTime : 0;
    if (Foot_play.time_cmp(GameTime, Next_step_time) < 0)
        return;
    if (thrust) {
        Next_step_time = GameTime + STEP_TIME;
        int r = zol_rand() % 4;
        fix_vector point = pl->pos;
        // The point uses the old sign and the splash the new one: with Side_step at 512 the point
        // moves by -512 in x and z, and water_splash then gets -512.
        point.x -= Side_step;
        point.z -= Side_step;
        Side_step = -Side_step;
        int kind = floor_kind(pl->segnum);
        if (kind == 1)
            Foot_play.water_splash(pl, Side_step);
        // Kind 3 keeps the first draw and the other kinds draw again, so a step advances zol_rand
        // by one or two calls. Kind 1 with r 2 gives sample 2224 + 2 = 2226.
        if (kind != 3)
            r = zol_rand() % 4;
        int sound = Step_base[kind] + r;
        if (Zol_fix_foot_pan)
            digi_play_sample(sound, 0x8000);
        else
            digi_link_sound_to_pos(sound, pl->segnum, 3, &point, 0, 0x8000);
    }
    // Mode 2 replaces the time set above and also moves it on without thrust. In the other modes
    // the time stays in the past while the player stands, so the first thrust steps at once.
    if (Zol_move_mode == 2)
        Next_step_time = GameTime + STEP_TIME_FAST;
}

void zolfoot_creature(object *obj)
{
    call_tracef("zolfoot_creature", "%d", call_trace_obj(obj));
    if (!obj)
        return;
    int n = (int)(obj - Objects);
    if (n < 0 || n >= MAX_OBJECTS || obj->id >= N_robot_types)
        return;
    seen_frame &last = Creature_last[n];
    // Compared before the record is overwritten, and recorded before the exits below, so that
    // leaving the first frame is noticed and the next pass through it sounds again.
    bool changed = last.signature != obj->signature || last.state != obj->anim_state || last.frame != obj->anim_frame;
    last = seen_frame{obj->signature, obj->anim_state, obj->anim_frame};
    int state = obj->anim_state;
    if ((state != 2 && state != 5) || obj->anim_frame != Foot_play.anim_first[state])
        return;
    // An animation frame can last over several calls; without this test the step would sound on
    // each of them.
    if (Zol_fix_creature_steps && !changed)
        return;
    const monster_info &mi = Monster_info[obj->id];
    if ((mi.flags & MONSTER_FLYING) || (obj->effects & EFFECT_FLYING))
        return;
    char v[16];
    if (mi.text_row >= 0 && bm_tbl_get(mi.text_row, "rat", v, sizeof v))
        return;
    int sound = Step_base[floor_kind(obj->segnum)] + zol_rand() % 4;
    // Worked out in 64 bits so that a large str cannot overflow before the cap. A str of 10 gives
    // 10240, and from 32 on the volume stays at 0x8000.
    int64_t vol = (int64_t)mi.str * 1024;
    fix volume = vol > 0x8000 ? 0x8000 : (fix)vol;
    digi_link_sound_to_pos2(sound, obj->segnum, 3, &obj->pos, 0, volume, 0x1000000);
    Rpobj.log("foot: obj %d %s step, sound %d, frame %d, state %d", n, Foot_play.object_name(obj), sound,
              (int)obj->anim_frame, state);
}

int zol_miss_sound_choice(int weapon)
{
    if (weapon < 0 || weapon >= N_weapon_types)
        return SOUND_MISS;
    int s = Weapon_info[weapon].flash_sound;
    // The usual swing sound has its own substitute, tried before the general fallback to
    // SOUND_MISS for numbers out of range or without a sample.
    if (s == SOUND_SWING && digi_xlat_sound(s) < 0)
        s = SOUND_SWING_ALT;
    if (s < 0 || s > 5499 || digi_xlat_sound(s) < 0)
        return SOUND_MISS;
    return s;
}

int zol_miss_sound_ready(void)
{
    return miss_allowed() ? 1 : 0;
}

int zol_miss_sound_player(const char *name, int weapon)
{
    call_tracef("zol_miss_sound_player", "%d", weapon);
    if (!miss_allowed())
        return 0;
    if (Miss_handle >= 0)
        digi_stop_handle(Miss_handle);
    int sound = zol_miss_sound_choice(weapon);
    Miss_handle = digi_play_sample_handle(sound, 0x8000, nullptr, 0);
    Rpobj.log("combat: miss sound %d of the player (%s), handle %d, at %.3f", sound, name ? name : "", Miss_handle,
              GameTime / 65536.0);
    return Miss_handle >= 0;
}

void zol_miss_sound_player_stop(const char *reason)
{
    call_trace("zol_miss_sound_player_stop");
    // The handle is tested for -1 before it is passed on. A sound that already ran out leaves
    // Miss_handle as it was.
    if (!miss_allowed() || Miss_handle < 0 || !digi_handle_playing(Miss_handle))
        return;
    digi_stop_handle(Miss_handle);
    Rpobj.log("combat: miss sound of the player stopped (%s), handle %d, at %.3f", reason ? reason : "", Miss_handle,
              GameTime / 65536.0);
    Miss_handle = -1;
}

void zol_miss_sound_creature(object *obj, int weapon)
{
    call_tracef("zol_miss_sound_creature", "%d", weapon);
    if (!obj || !miss_allowed())
        return;
    int n = (int)(obj - Objects);
    // One handle serves the creatures together, so a group that misses at the same moment gives
    // one sound.
    if (Miss_handle_creature >= 0 && digi_handle_playing(Miss_handle_creature)) {
        Rpobj.log("combat: miss sound skipped (creature obj %d), the last one still plays", n);
        return;
    }
    int sound = zol_miss_sound_choice(weapon);
    Miss_handle_creature = digi_play_sample_handle(sound, 0x4000, obj, 0xC80000);
    Rpobj.log("combat: miss sound %d of creature obj %d %s, handle %d", sound, n, Foot_play.object_name(obj),
              Miss_handle_creature);
}
