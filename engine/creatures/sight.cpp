// Sight: rays, the segment-pair cache and the level's brain file.
#include "engine/creatures/sight.h"

#include <cstring>

#include "engine/base/datafiles.h"
#include "engine/base/shutdown.h"
#include "engine/base/vecmat.h"
#include "engine/character/thief.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/mem/mem.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"

// Decides whether a creature sees the player, or whether a wall blocks an attack, by casting rays
// through the level's segments or by reading one bit from a table loaded for the level. In
// zol_brain_sees_player, Zol_fix_brain picks between the two; player_is_visible asks the thief
// test first and then hands on to it. Seg_sight fills up pair by pair as seg_sight_cast runs, so
// seg_sight_clear has to run whenever the segments change. Brain holds at most one block, which
// stays owned here until brain_free or the next load.
static uint8_t *Brain;
static int Brain_close_registered;

int brain_loaded(void)
{
    return Brain != nullptr;
}

void brain_free(void)
{
    if (Brain)
        mem_free(Brain);
    Brain = nullptr;
}

void brain_file_name(const char *level_file, char *out, int size)
{
    int n = 0;
    // The limit of size - 5 keeps room for the four letters of the extension and the closing zero,
    // so size must be at least 5.
    for (const char *p = level_file ? level_file : ""; *p && *p != '.' && n < 27 && n < size - 5; p++)
        out[n++] = *p;
    std::memcpy(out + n, ".BRN", 5);
}

// Takes over data in either outcome: the block becomes the table or is freed here, so the caller
// must not free it.
static int brain_take(uint8_t *data, int32_t size)
{
    brain_free();
    if (!data)
        return 0;
    if (size < BRAIN_FILE_SIZE) {
        mem_free(data);
        return 0;
    }
    Brain = data;
    // Registered once per run, however many levels load; brain_free does nothing when no table is
    // held.
    if (!Brain_close_registered) {
        Brain_close_registered = 1;
        shutdown_register(brain_free);
    }
    return 1;
}

int brain_load(const char *level_file)
{
    brain_free();
    char name[40];
    brain_file_name(level_file, name, sizeof name);
    int32_t size = 0;
    uint8_t *data = zol_load_file(name, &size);
    return brain_take(data, size);
}

int brain_table_bit(int a, int b)
{
    if (!Brain || a < 0 || b < 0 || a >= BRAIN_SEGMENTS || b >= BRAIN_SEGMENTS)
        return 0;
    // For a = 2 and b = 13 this reads byte 2 * 100 + 1 = 201 and shifts it by 5.
    return (Brain[a * BRAIN_ROW_BYTES + b / 8] >> (b & 7)) & 1;
}

uint8_t Seg_sight[(MAX_SEGMENTS * MAX_SEGMENTS * 2 + 7) / 8];

void seg_sight_clear(void)
{
    std::memset(Seg_sight, 0, sizeof Seg_sight);
}

int ray_is_free(const fix_vector *start, int start_seg, const fix_vector *end, const object *ignore)
{
    fvi_query q{};
    q.p0 = start;
    q.p1 = end;
    q.startseg = start_seg;
    // The index comes from pointer subtraction, so ignore must point into Objects; -1 leaves no
    // object out.
    q.self_objnum = ignore ? (int16_t)(ignore - Objects) : (int16_t)-1;
    fvi_info hit{};
    return find_vector_intersection(&q, &hit) == HIT_NONE;
}

constexpr fix SEG_SIGHT_RADIUS = 0x4000; // 0.25

int seg_sight_cast(int a, int b)
{
    fix_vector from, to;
    compute_segment_center(&from, &Segments[b]);
    compute_segment_center(&to, &Segments[a]);
    fvi_query q{};
    q.p0 = &from;
    q.p1 = &to;
    q.startseg = b;
    q.radius = SEG_SIGHT_RADIUS;
    q.self_objnum = -1;
    fvi_info hit{};
    fvi_zol_mode mode;
    mode.open_walls = 1;
    int free = find_vector_intersection_mode(&q, &hit, mode) == HIT_NONE;
    uint32_t bit = ((uint32_t)a * MAX_SEGMENTS + (uint32_t)b) * 2;
    // Bit is even, so a pair's two bits never straddle a byte. With 900 segments, a = 1 and b = 2
    // give bit 1804, byte 225, shift 4: a free pair sets 0x30, a blocked one 0x10.
    Seg_sight[bit >> 3] |= (uint8_t)((1 | (free ? 2 : 0)) << (bit & 7));
    return free;
}

constexpr fix EYE_HEIGHT = 5 << 16;
constexpr fix CLOSE_MELEE_DIST = 100 << 16;

int creature_ray_to_player(const object *creature)
{
    const object *player = ConsoleObject;
    if (!player)
        return 0;
    fix_vector eye = creature->pos;
    int eye_seg = creature->segnum;
    if (!is_flying(creature)) {
        eye.y += EYE_HEIGHT;
        eye_seg = find_point_seg(&eye, creature->segnum);
        // The raised eye can land outside the level, as under a low ceiling; the ray then starts
        // at the creature's own position.
        if (eye_seg < 0) {
            eye = creature->pos;
            eye_seg = creature->segnum;
        }
    }
    if (ray_is_free(&eye, eye_seg, &player->pos, creature))
        return 1;
    int id = creature->id;
    // The id is checked before it indexes the tables. Only a type with attack_type 1 and no spell
    // level, within 100 units, gets past this line.
    if (id >= N_robot_types || id >= MAX_ROBOT_TYPES || Robot_info[id].attack_type != 1 ||
        Monster_ext[id].spell_level != 0 || vm_vec_dist(&creature->pos, &player->pos) > CLOSE_MELEE_DIST)
        return 0;
    return !Zol_fix_brain || seg_sight_cached(creature->segnum, player->segnum);
}

int zol_brain_sees_player(const object *creature)
{
    const object *player = ConsoleObject;
    if (!player)
        return 0;
    if (Zol_fix_brain)
        return ray_is_free(&creature->pos, creature->segnum, &player->pos, creature);
    return brain_table_bit(creature->segnum, player->segnum);
}

int player_is_visible(const object *creature)
{
    if (zol_thief_hidden_from(creature))
        return 0;
    return zol_brain_sees_player(creature);
}

int brain_bit(int a, int b)
{
    return Zol_fix_brain ? 1 : brain_table_bit(a, b);
}

int attack_wall_between(const fix_vector *point, int seg, const object *target, int attacker)
{
    if (!improved_ai() || seg < 0 || seg > Highest_segment_index || !target)
        return 0;
    // Aim into the target's body at the height nearest the attacker's.
    fix radius, half;
    zol_get_body_size(target, &radius, &half);
    // A body with half height 3 gives a reach of 2.75: a point 5 above its centre aims 2.75 above
    // it, a point 1 above aims level. Very low bodies get reach 0, the centre itself.
    fix reach = half - F1_0 / 4 > 0 ? half - F1_0 / 4 : 0;
    fix_vector aim = target->pos;
    if (point->y > target->pos.y + reach)
        aim.y = target->pos.y + reach;
    else if (point->y < target->pos.y - reach)
        aim.y = target->pos.y - reach;
    else
        aim.y = point->y;
    const object *self = attacker >= 0 && attacker < MAX_OBJECTS ? &Objects[attacker] : nullptr;
    return !ray_is_free(point, seg, &aim, self);
}
