// Robot AI set-up, the saved AI image, lunacy, the robot AI's cheats and
// the dump hooks.
#include "engine/gameplay/aiinit.h"

#include <cstdio>
#include <cstring>

#include "engine/base/error.h"
#include "engine/base/lebytes.h"
#include "engine/base/text.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gamestate.h"
#include "engine/gameplay/ai.h"
#include "engine/gameplay/aipath.h"
#include "engine/gameplay/boss.h"
#include "engine/gameplay/cntrlcen.h"
#include "engine/gameplay/laser.h"
#include "engine/gameplay/weapon.h"
#include "engine/sound/digi.h"
#include "engine/base/msgsink.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"

// Prepares robots for play, turns the AI's global state into a fixed-size byte image and back, and
// runs cheats that alter robot data. Level set-up goes through init_ai_objects, which resets each
// AI object with init_ai_object and then the boss state. Saving and restoring use the same offsets
// and share one table of boss values, so a change on one side needs its match on the other.
// Restoring expects Objects to be in place already, because the free end of the path points is
// worked out from them. The cheats take one key per call and keep their progress between calls.
int Lunacy;
// The difficulty that do_lunacy_off returns to; do_lunacy_on sets it anew each time lunacy starts.
static int Diff_save = 1;
// Holds each robot type's own firing_wait[4] while lunacy has another value in that slot.
static fix Firing_wait_copy[MAX_ROBOT_TYPES];
static uint8_t Rapidfire_count_copy[MAX_ROBOT_TYPES];
static int Ai_initialized;
static int Ai_dump_enable;
static FILE *Ai_dump_file;
static char Ai_error_message[128];
int Ugly_robot_cheat, Ugly_robot_texture;

void init_ai_system(void) {}

// Two values of behavior are special: 0 gives normal behaviour with a chasing mode, and -1 keeps
// the behaviour already in the object and only makes the robot still. Other values are stored, and
// ai_behavior_to_mode picks the mode. objnum must index both Objects and Ai_local_info, as the two
// records of a robot share that number.
void init_ai_object(int objnum, int behavior, int shelter_segment)
{
    object *objp = &Objects[objnum];
    ai_static *aip = &objp->ctype.ai_info;
    ai_local *ailp = &Ai_local_info[objnum];
    if (behavior == 0) {
        aip->behavior = AIB_NORMAL;
        ailp->mode = AIM_CHASE_OBJECT;
    } else if (behavior == -1) {
        // The kept behaviour may be out of range, so anything outside AIB_STILL to AIB_STATION
        // falls back to normal.
        if (aip->behavior < AIB_STILL || aip->behavior > AIB_STATION)
            aip->behavior = AIB_NORMAL;
        ailp->mode = AIM_STILL;
    } else {
        aip->behavior = (uint8_t)behavior;
        ailp->mode = (uint8_t)ai_behavior_to_mode(behavior);
        // Only these four behaviours take the shelter segment as their target. Their path is
        // marked as not yet made with path_first at -1, so no old path points are followed.
        if (behavior == AIB_HIDE || behavior == AIB_RUN_FROM || behavior == AIB_FOLLOW_PATH ||
            behavior == AIB_STATION) {
            aip->shelter_segment = (int16_t)shelter_segment;
            ailp->target_segment = (int16_t)shelter_segment;
            aip->path_first = -1;
            aip->path_cursor = 0;
        }
    }
    ailp->prior_visibility = 0;
    objp->mtype.phys_info.velocity = fix_vector{0, 0, 0};
    ailp->player_awareness_type = 0;
    ailp->awareness_left = 0;
    aip->flags[AI_CURRENT_STATE] = AIS_REST;
    aip->flags[AI_GOAL_STATE] = AIS_SRCH;
    // The three clocks start at the present game time, so time spent before this set-up does not
    // count as elapsed.
    ailp->player_seen_time = ailp->attack_sound_time = ailp->idle_sound_at = GameTime;
    // The id is tested first because it indexes Robot_info; an id past the table simply gives an
    // uncloaked robot.
    aip->flags[AI_CLOAK_STATE] = objp->id < MAX_ROBOT_TYPES && Robot_info[objp->id].cloak_kind == 1 ? 1 : 0;
    objp->mtype.phys_info.flags |= PF_TURNROLL | PF_BOUNCE;
    aip->flags[AI_SKIP_FRAMES] = 0;
    aip->flags[AI_REMOTE_OWNER] = 255;
}

// Resets the path point pool before the robots, then the boss tables and flags. Each robot is set
// up again from the behaviour and shelter segment it already carries.
void init_ai_objects(void)
{
    Point_segs_free_ptr = Point_segs;
    for (int i = 0; i < MAX_OBJECTS; i++)
        if (Objects[i].control_type == CT_AI)
            init_ai_object(i, Objects[i].ctype.ai_info.behavior, Objects[i].ctype.ai_info.shelter_segment);
    init_boss_segments(Boss_teleport_segs, &Num_boss_teleport_segs, 1);
    init_boss_segments(Boss_gate_segs, &Num_boss_gate_segs, 0);
    Boss_dying_sound_playing = 0;
    Boss_dying = 0;
    Boss_been_hit = 0;
    Ai_initialized = 1;
    // The interval shrinks by half a unit per difficulty step: difficulty 0 gives 5.0 and
    // difficulty 4 gives 5.0 - 2.0 = 3.0.
    Gate_interval = 5 * F1_0 - Difficulty_level * F1_0 / 2;
}

void init_robots_for_level(void)
{
    Overall_agitation = 0;
}

// ---- The saved image ----

static void put_ai_local(uint8_t *p, const ai_local &a)
{
    // The record is written field by field at fixed little-endian offsets, so the image does not
    // depend on the host's byte order. Six bytes and the segment fill 0 to 7, nine times fill 8 to
    // 43, the two angle tables start at 44 and 104, and the two state tables start at 164 and 174,
    // ending at 184.
    p[0] = a.player_awareness_type;
    p[1] = a.retry_tally;
    p[2] = a.retry_streak;
    p[3] = a.mode;
    p[4] = a.prior_visibility;
    p[5] = a.burst_shots;
    write_u16le(p + 6, (uint16_t)a.target_segment);
    const fix times[9] = {a.sighting_time,    a.last_attack_time,  a.wait_time,     a.fire_ready_at, a.awareness_left,
                          a.player_seen_time, a.attack_sound_time, a.idle_sound_at, a.since_update};
    for (int i = 0; i < 9; i++)
        write_i32le(p + 8 + 4 * i, times[i]);
    for (int i = 0; i < MAX_SUBMODELS_ANIM; i++) {
        const fix_angles &w = a.wanted_angles[i], &r = a.angle_rates[i];
        // Each joint takes six bytes, so the wanted angles of joint 2 start at 44 + 12 = 56 and
        // its rates at 104 + 12 = 116.
        write_u16le(p + 44 + 6 * i, (uint16_t)w.p);
        write_u16le(p + 46 + 6 * i, (uint16_t)w.b);
        write_u16le(p + 48 + 6 * i, (uint16_t)w.h);
        write_u16le(p + 104 + 6 * i, (uint16_t)r.p);
        write_u16le(p + 106 + 6 * i, (uint16_t)r.b);
        write_u16le(p + 108 + 6 * i, (uint16_t)r.h);
    }
    std::memcpy(p + 164, a.wanted_state, MAX_SUBMODELS_ANIM);
    std::memcpy(p + 174, a.reached_state, MAX_SUBMODELS_ANIM);
}

// Mirrors put_ai_local offset for offset. The segment is read as signed, so a target of -1, stored
// as FFFF, comes back as -1.
static void get_ai_local(const uint8_t *p, ai_local &a)
{
    a.player_awareness_type = p[0];
    a.retry_tally = p[1];
    a.retry_streak = p[2];
    a.mode = p[3];
    a.prior_visibility = p[4];
    a.burst_shots = p[5];
    a.target_segment = read_i16le(p + 6);
    // The pointers must stand in the same order as the values in put_ai_local, since only the
    // position in the list ties a time to its field.
    fix *const times[9] = {&a.sighting_time,     &a.last_attack_time, &a.wait_time,
                           &a.fire_ready_at,     &a.awareness_left,   &a.player_seen_time,
                           &a.attack_sound_time, &a.idle_sound_at,    &a.since_update};
    for (int i = 0; i < 9; i++)
        *times[i] = read_i32le(p + 8 + 4 * i);
    for (int i = 0; i < MAX_SUBMODELS_ANIM; i++) {
        a.wanted_angles[i] = fix_angles{read_i16le(p + 44 + 6 * i), read_i16le(p + 46 + 6 * i),
                                        read_i16le(p + 48 + 6 * i)};
        a.angle_rates[i] = fix_angles{read_i16le(p + 104 + 6 * i), read_i16le(p + 106 + 6 * i),
                                      read_i16le(p + 108 + 6 * i)};
    }
    std::memcpy(a.wanted_state, p + 164, MAX_SUBMODELS_ANIM);
    std::memcpy(a.reached_state, p + 174, MAX_SUBMODELS_ANIM);
}

// The first eight bytes hold Ai_initialized and Overall_agitation; each later section starts where
// the one before it ends.
constexpr int IMG_LOCAL = 8;
constexpr int IMG_POINTS = IMG_LOCAL + MAX_OBJECTS * 184;
constexpr int IMG_CLOAK = IMG_POINTS + MAX_POINT_SEGS * 16;
constexpr int IMG_BOSS = IMG_CLOAK + MAX_AI_CLOAK_INFO * 16;
static_assert(IMG_BOSS + 13 * 4 == AI_SAVE_IMAGE_SIZE, "the saved AI image");

// The boss values of the image, in their order.
static fix *const Boss_image_values[13] = {
    &Boss_cloak_start_time,    &Boss_cloak_end_time, &Last_teleport_time, &Boss_teleport_interval, &Boss_cloak_interval,
    &Boss_cloak_duration,      &Last_gate_time,      &Gate_interval,      &Boss_dying_start_time,  &Boss_dying,
    &Boss_dying_sound_playing, &Boss_hit_this_frame, &Boss_been_hit};

// Fills exactly AI_SAVE_IMAGE_SIZE bytes at out. Unused object slots and path points are written
// too, which keeps every section at a constant offset.
void ai_save_image(uint8_t *out)
{
    write_i32le(out, Ai_initialized);
    write_i32le(out + 4, Overall_agitation);
    for (int i = 0; i < MAX_OBJECTS; i++)
        put_ai_local(out + IMG_LOCAL + 184 * i, Ai_local_info[i]);
    for (int i = 0; i < MAX_POINT_SEGS; i++) {
        uint8_t *p = out + IMG_POINTS + 16 * i;
        write_u16le(p, (uint16_t)Point_segs[i].segnum);
        write_u16le(p + 2, (uint16_t)Point_segs[i].pad);
        write_i32le(p + 4, Point_segs[i].point.x);
        write_i32le(p + 8, Point_segs[i].point.y);
        write_i32le(p + 12, Point_segs[i].point.z);
    }
    for (int i = 0; i < MAX_AI_CLOAK_INFO; i++) {
        uint8_t *p = out + IMG_CLOAK + 16 * i;
        write_i32le(p, Ai_cloak_info[i].last_time);
        write_i32le(p + 4, Ai_cloak_info[i].last_position.x);
        write_i32le(p + 8, Ai_cloak_info[i].last_position.y);
        write_i32le(p + 12, Ai_cloak_info[i].last_position.z);
    }
    for (int i = 0; i < 13; i++)
        write_i32le(out + IMG_BOSS + 4 * i, *Boss_image_values[i]);
}

// Reads target segments and path points from the image but path fields from objs, the objects that
// belong to it. Because no global state is touched, a caller can refuse an image before anything
// has been replaced.
int ai_image_check(const uint8_t *in, const object *objs, int n_objs, int highest_segment)
{
    for (int i = 0; i < n_objs && i < MAX_OBJECTS; i++) {
        const object &o = objs[i];
        if (o.type == OBJ_NONE || o.control_type != CT_AI)
            continue;
        int target = read_i16le(in + IMG_LOCAL + 184 * i + 6);
        // A target of -1 is allowed and stands for no segment.
        if (target < -1 || target > highest_segment)
            return 0;
        const ai_static &ai = o.ctype.ai_info;
        // Without a path the first index is never used to reach a point, so its value does not
        // matter.
        if (ai.path_length == 0)
            continue;
        // These limits must hold before the loop below, which uses the fields to index the image.
        // A path with first 10 and length 3 then has points 10, 11 and 12 checked.
        if (ai.path_length < 0 || ai.path_first < 0 || ai.path_first + ai.path_length > MAX_POINT_SEGS)
            return 0;
        for (int k = ai.path_first; k < ai.path_first + ai.path_length; k++) {
            int seg = read_i16le(in + IMG_POINTS + 16 * k);
            if (seg < 0 || seg > highest_segment)
                return 0;
        }
    }
    return 1;
}

// Overwrites the whole AI state from the image without checking it. Objects and
// Highest_object_index must already be those of the saved game when this runs.
void ai_restore_image(const uint8_t *in)
{
    Ai_initialized = read_i32le(in);
    Overall_agitation = read_i32le(in + 4);
    for (int i = 0; i < MAX_OBJECTS; i++)
        get_ai_local(in + IMG_LOCAL + 184 * i, Ai_local_info[i]);
    for (int i = 0; i < MAX_POINT_SEGS; i++) {
        const uint8_t *p = in + IMG_POINTS + 16 * i;
        Point_segs[i].segnum = read_i16le(p);
        Point_segs[i].pad = read_i16le(p + 2);
        Point_segs[i].point = read_vecle(p + 4);
    }
    for (int i = 0; i < MAX_AI_CLOAK_INFO; i++) {
        const uint8_t *p = in + IMG_CLOAK + 16 * i;
        Ai_cloak_info[i].last_time = read_i32le(p);
        Ai_cloak_info[i].last_position = read_vecle(p + 4);
    }
    for (int i = 0; i < 13; i++)
        *Boss_image_values[i] = read_i32le(in + IMG_BOSS + 4 * i);
    // New paths go after the last point a restored robot uses.
    int free_index = 0;
    for (int i = 0; i <= Highest_object_index; i++) {
        const object &o = Objects[i];
        if (o.type != OBJ_NONE && o.control_type == CT_AI && o.ctype.ai_info.path_length > 0) {
            int end = o.ctype.ai_info.path_first + o.ctype.ai_info.path_length;
            // The highest end wins, whatever the robots' order: paths at 0 with length 5 and at 20
            // with length 8 give 28. Gaps below that stay unused, and an end past the pool is
            // ignored.
            if (end > free_index && end <= MAX_POINT_SEGS)
                free_index = end;
        }
    }
    Point_segs_free_ptr = Point_segs + free_index;
}

int ai_save_state(FILE *f)
{
    // Static storage keeps this large buffer off the stack.
    static uint8_t image[AI_SAVE_IMAGE_SIZE];
    ai_save_image(image);
    return std::fwrite(image, 1, sizeof image, f) == sizeof image;
}

int ai_restore_state(FILE *f)
{
    static uint8_t image[AI_SAVE_IMAGE_SIZE];
    // A short read returns before ai_restore_image, so the running AI state stays as it was.
    if (std::fread(image, 1, sizeof image, f) != sizeof image)
        return 0;
    ai_restore_image(image);
    return 1;
}

// ---- Lunacy ----

void do_lunacy_on(void)
{
    // A second call must not get further, or it would save the already changed values as the
    // originals.
    if (Lunacy)
        return;
    Lunacy = 1;
    Diff_save = Difficulty_level;
    Difficulty_level = 4;
    for (int i = 0; i < MAX_ROBOT_TYPES; i++) {
        robot_info &r = Robot_info[i];
        Firing_wait_copy[i] = r.firing_wait[4];
        Rapidfire_count_copy[i] = r.rapidfire_count[4];
        // The game now runs at difficulty 4, but robots take their firing wait and rapid fire
        // count from difficulty 1. Both slots were copied just above, so do_lunacy_off can put
        // them back.
        r.firing_wait[4] = r.firing_wait[1];
        r.rapidfire_count[4] = r.rapidfire_count[1];
    }
}

void do_lunacy_off(void)
{
    if (!Lunacy)
        return;
    Lunacy = 0;
    for (int i = 0; i < MAX_ROBOT_TYPES; i++) {
        Robot_info[i].firing_wait[4] = Firing_wait_copy[i];
        Robot_info[i].rapidfire_count[4] = Rapidfire_count_copy[i];
    }
    // Any change of difficulty made during lunacy is lost here. Started at 2, the game plays at 4
    // and returns to 2.
    Difficulty_level = Diff_save;
}

// ---- Cheats ----

static uint8_t Kesh_keys[3][6];
// Entries 0 to 2 count the matched keys of the six-key cheats; entry 3 belongs to
// kesh_cheat_func_4 and runs on through its three digits.
static int Kesh_index[4];

// Cheats are numbered from 1 here and from 0 in the tables; other numbers are ignored. New keys
// also clear the progress, which was counted against the old ones.
void kesh_cheat_set_keys(int cheat, const uint8_t keys[6])
{
    if (cheat >= 1 && cheat <= 3) {
        std::memcpy(Kesh_keys[cheat - 1], keys, 6);
        Kesh_index[cheat - 1] = 0;
    }
}

// Advances the position of a six-key cheat; 1 when the sequence completed.
static int kesh_step(int cheat, int key)
{
    if (!Cheats_enabled)
        return 0;
    const uint8_t *seq = Kesh_keys[cheat];
    static const uint8_t unset[6] = {};
    if (std::memcmp(seq, unset, 6) == 0)
        return 0;
    int &pos = Kesh_index[cheat];
    // A wrong key is used up by the reset and is not tried as a new first key, so the sequence has
    // to start again with the key after it.
    if (key != seq[pos]) {
        pos = 0;
        return 0;
    }
    if (++pos < 6)
        return 0;
    pos = 0;
    return 1;
}

void kesh_cheat_func_1(int key)
{
    if (!kesh_step(0, key))
        return;
    do_controlcen_destroyed_stuff(nullptr);
    digi_play_sample(SOUND_CHEATER, F1_0);
}

void kesh_cheat_func_2(int key)
{
    if (!kesh_step(1, key))
        return;
    Laser_rapid_fire = CHEAT_ON_VALUE;
    do_megawow_powerup(200);
    digi_play_sample(SOUND_CHEATER, F1_0);
}

void kesh_cheat_func_3(int key)
{
    if (!kesh_step(2, key))
        return;
    if (Lunacy) {
        do_lunacy_off();
        zol_msg("%s", engine_text(617));
    } else {
        do_lunacy_on();
        zol_msg("%s", engine_text(618));
        digi_play_sample(SOUND_CHEATER, F1_0);
    }
}

// Takes six fixed letters and then three digits that form a texture number. Entry 3 of Kesh_index
// is the state: 0 to 5 wait for a letter, 6 to 8 for a digit.
void kesh_cheat_func_4(int key)
{
    static const uint8_t letters[6] = {0x14, 0x18, 0x2F, 0x32, 0x16, 0x13}; // T O V M U R
    if (!Cheats_enabled)
        return;
    int &pos = Kesh_index[3];
    if (pos < 6) {
        pos = key == letters[pos] ? pos + 1 : 0;
        return;
    }
    if (key < 2 || key > 11) {
        pos = 0;
        return;
    }
    // Scan codes 2 to 10 are the digits 1 to 9 and code 11 is 0. Keys 2, 11 and 6 build 1, then
    // 10, then 105.
    int digit = key == 11 ? 0 : key - 1;
    if (pos == 6)
        Ugly_robot_texture = 0;
    Ugly_robot_texture = Ugly_robot_texture * 10 + digit;
    if (++pos < 9)
        return;
    pos = 0;
    // The number 999 is reserved for switching the cheat off.
    if (Ugly_robot_texture == 999) {
        Ugly_robot_cheat = 0;
        zol_msg("%s", engine_text(619));
    } else {
        // Text 620 holds the number's %d.
        char msg[160];
        const char *fmt = engine_text(620);
        const char *d = std::strstr(fmt, "%d");
        // The text is split around its %d and printed as plain strings, so it never serves as a
        // format itself. With no %d, or with another percent sign after it, the text is shown
        // unchanged.
        if (d && !std::strchr(d + 2, '%'))
            std::snprintf(msg, sizeof msg, "%.*s%d%s", (int)(d - fmt), fmt, Ugly_robot_texture, d + 2);
        else
            std::snprintf(msg, sizeof msg, "%s", fmt);
        zol_msg("%s", msg);
        Ugly_robot_cheat = CHEAT_ON_VALUE;
    }
}

// ---- Dump hooks ----

void dump_ai_objects_all(void) {}

void force_dump_ai_objects_all(const char *msg)
{
    int saved = Ai_dump_enable;
    Ai_dump_enable = 1;
    std::snprintf(Ai_error_message, sizeof Ai_error_message, "%s\n", msg);
    Ai_error_message[0] = 0;
    Ai_dump_enable = saved;
}

void turn_off_ai_dump(void)
{
    if (Ai_dump_file)
        std::fclose(Ai_dump_file);
    // Clearing the pointer keeps a second call from closing the same stream twice.
    Ai_dump_file = nullptr;
}
