// Noise events and their spread, the walking-distance maps and the
// creature's sense test.
#include "engine/behaviour/noise.h"

#include <cstring>

#include "engine/behaviour/morale.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/sight.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/walls.h"

// Turns noises into raised awareness and answers whether a creature notices the player. Events
// wait in a queue until the frame call floods each one through the segments, keeps the highest
// level per segment in Seg_level and alerts the hostile creatures standing there. Apart from that,
// zol_noise_distances measures walking distances; its result for the player's segment is cached
// and serves creature_senses_player when no free ray exists. The work arrays are static, so a
// spread or a distance search must not start inside another of its kind.
static aware_event Aware_events[AWARE_EVENTS_MAX];
int N_aware_events;
static int32_t Hear_map[MAX_SEGMENTS];
int32_t Alarm_map[MAX_SEGMENTS];

static uint8_t Seg_level[MAX_SEGMENTS];
static uint8_t Seg_depth[MAX_SEGMENTS];
static int16_t Spread_queue[MAX_SEGMENTS];

static fix Hear_time;
// Neither a segment nor a missing player (-1) equals -2, so the first question builds the map.
static int Hear_seg = -2;

void zol_noise_queue(int segnum, int level)
{
    if (N_aware_events >= AWARE_EVENTS_MAX || segnum < 0 || segnum > Highest_segment_index)
        return;
    Aware_events[N_aware_events].segnum = (int16_t)segnum;
    Aware_events[N_aware_events].level = (int16_t)level;
    N_aware_events++;
}

// Noise passes a side without a wall, or whose wall lets objects fly or
// the view pass; without the repair every side with a neighbour.
static int noise_passes(int seg, int side)
{
    if (!Zol_fix_noise_walls)
        return 1;
    return (wall_is_doorway(&Segments[seg], side) & (WID_FLY_FLAG | WID_RENDPAST_FLAG)) != 0;
}

static void spread_event(const aware_event &ev)
{
    int n_seg = Highest_segment_index + 1;
    if (n_seg > MAX_SEGMENTS)
        n_seg = MAX_SEGMENTS;
    std::memset(Seg_depth, 255, (size_t)n_seg);
    int head = 0, tail = 0;
    Spread_queue[tail++] = ev.segnum;
    Seg_depth[ev.segnum] = 1;
    // A level 5 event counts as 5 in its own segment and as 4 beyond it; the lower levels keep
    // their value over the whole reach.
    int spread = ev.level == 5 ? 4 : ev.level;
    while (head < tail) {
        int s = Spread_queue[head++];
        int lvl = Seg_depth[s] == 1 ? ev.level : spread;
        // Where events overlap the loudest one wins, whatever their order in the queue.
        if (lvl > Seg_level[s])
            Seg_level[s] = (uint8_t)lvl;
        // The source has depth 1, so depth 6 is five steps away and is not expanded.
        if (Seg_depth[s] >= NOISE_SPREAD_DEPTH)
            continue;
        for (int side = 0; side < MAX_SIDES_PER_SEGMENT; side++) {
            int c = Segments[s].children[side];
            if (c < 0 || c >= n_seg || Seg_depth[c] != 255)
                continue;
            if (!noise_passes(s, side))
                continue;
            // Marked when queued, so a segment enters the queue at most once and Spread_queue
            // cannot overflow.
            Seg_depth[c] = (uint8_t)(Seg_depth[s] + 1);
            Spread_queue[tail++] = (int16_t)c;
        }
    }
    zol_obj_log("noise: type %d at seg %d reaches %d segments", ev.level, ev.segnum, tail);
}

void awareness_events_frame(void)
{
    if (N_aware_events <= 0)
        return;
    int n_seg = Highest_segment_index + 1;
    if (n_seg > MAX_SEGMENTS)
        n_seg = MAX_SEGMENTS;
    if (n_seg <= 0) {
        N_aware_events = 0;
        return;
    }
    std::memset(Seg_level, 0, (size_t)n_seg);
    for (int i = 0; i < N_aware_events && i < AWARE_EVENTS_MAX; i++)
        if (Aware_events[i].segnum >= 0 && Aware_events[i].segnum < n_seg)
            spread_event(Aware_events[i]);
    N_aware_events = 0;
    for (int i = 0; i <= Highest_object_index; i++) {
        object *o = &Objects[i];
        if (o->type != OBJ_ROBOT || o->control_type != CT_AI || o->id >= N_robot_types)
            continue;
        if (!(o->zol_flags & ZF_HOSTILE) || o->segnum < 0 || o->segnum >= n_seg)
            continue;
        creature_ai &ai = Ail[i];
        int lvl = Seg_level[o->segnum];
        // Awareness only rises here; an equal or lower level neither renews the alert time nor
        // rolls morale.
        if (lvl <= ai.awareness)
            continue;
        zol_obj_log("awareness: obj %d %s %d -> %d", i, zol_object_name(o), ai.awareness, lvl);
        ai.alert_time = 3 * F1_0;
        ai.awareness = (uint8_t)lvl;
        // Rolled after the new awareness is stored, because morale_number counts it.
        morale_check(o);
    }
}

void zol_noise_distances(int segnum, fix limit, int32_t *map)
{
    static uint8_t queued[MAX_SEGMENTS], centred[MAX_SEGMENTS];
    static fix_vector centre[MAX_SEGMENTS];
    static int16_t ring[MAX_SEGMENTS];
    int n_seg = Highest_segment_index + 1;
    if (n_seg > MAX_SEGMENTS)
        n_seg = MAX_SEGMENTS;
    for (int i = 0; i < n_seg; i++)
        map[i] = -1;
    if (segnum < 0 || segnum >= n_seg)
        return;
    std::memset(queued, 0, (size_t)n_seg);
    std::memset(centred, 0, (size_t)n_seg);
    auto centre_of = [&](int s) -> const fix_vector & {
        if (!centred[s]) {
            compute_segment_center(&centre[s], &Segments[s]);
            centred[s] = 1;
        }
        return centre[s];
    };
    int head = 0, count = 0;
    map[segnum] = 0;
    ring[0] = (int16_t)segnum;
    queued[segnum] = 1;
    count = 1;
    // A segment comes back into the ring when a shorter way to it turns up, so the distances are
    // final only when the ring is empty. queued keeps a segment from being in it twice, which
    // bounds count by the number of segments.
    while (count > 0) {
        int s = ring[head];
        head = (head + 1) % MAX_SEGMENTS;
        count--;
        queued[s] = 0;
        for (int side = 0; side < MAX_SIDES_PER_SEGMENT; side++) {
            int c = Segments[s].children[side];
            if (c < 0 || c >= n_seg)
                continue;
            if (!(wall_is_doorway(&Segments[s], side) & WID_FLY_FLAG))
                continue;
            // Summed in 64 bits, so the comparison with limit sees the true sum.
            int64_t d = (int64_t)map[s] + vm_vec_dist(&centre_of(s), &centre_of(c));
            if (d > limit)
                continue;
            if (map[c] >= 0 && map[c] <= d)
                continue;
            map[c] = (int32_t)d;
            if (!queued[c] && count < MAX_SEGMENTS) {
                ring[(head + count) % MAX_SEGMENTS] = (int16_t)c;
                count++;
                queued[c] = 1;
            }
        }
    }
}

void zol_noise_reset(void)
{
    Hear_seg = -2;
    Hear_time = 0;
}

static const int32_t *zol_hear_map(void)
{
    int pseg = ConsoleObject ? ConsoleObject->segnum : -1;
    // Several creatures asking at one game time share one map; a new time or player segment
    // rebuilds it.
    if (Hear_seg != pseg || Hear_time != GameTime) {
        zol_noise_distances(pseg, HEAR_LIMIT, Hear_map);
        Hear_seg = pseg;
        Hear_time = GameTime;
    }
    return Hear_map;
}

int creature_senses_player(const object *creature)
{
    if (!creature || !ConsoleObject)
        return 0;
    fix_vector eye = creature->pos;
    int eye_seg = creature->segnum;
    if (!is_flying(creature)) {
        // Walkers look from 5 units above their position. If that point lies in no segment, the
        // position itself is used.
        eye.y += 5 * F1_0;
        eye_seg = find_point_seg(&eye, creature->segnum);
        if (eye_seg < 0) {
            eye = creature->pos;
            eye_seg = creature->segnum;
        }
    }
    if (eye_seg >= 0 && ray_is_free(&eye, eye_seg, &ConsoleObject->pos, creature))
        return 1;
    // Only types with attack_type 1 and no spell level can hear; for the others a blocked view
    // ends the test.
    if (creature->id >= N_robot_types || Robot_info[creature->id].attack_type != 1 ||
        Monster_ext[creature->id].spell_level != 0)
        return 0;
    if (creature->segnum < 0 || creature->segnum > Highest_segment_index)
        return 0;
    return zol_hear_map()[creature->segnum] >= 0 ? 2 : 0;
}
