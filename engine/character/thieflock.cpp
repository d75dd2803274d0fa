// Open Locks, the racial search for secret doors and the level's texture
// classes.
#include "engine/character/thieflock.h"

#include <cstdio>
#include <cstring>

#include "engine/base/calltrace.h"
#include "engine/base/datafiles.h"
#include "engine/base/fix.h"
#include "engine/base/strutil.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/trigfile.h"
#include "engine/behaviour/trigfire.h"
#include "engine/character/character.h"
#include "engine/character/climb.h"
#include "engine/character/thief.h"
#include "engine/character/thiefsearch.h"
#include "engine/data/tblengine.h"
#include "engine/gameplay/wall.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"
#include "engine/world/walls.h"

// The game texture number of each name (0 or -1 when missing, see below).
static int Level_textures[TEX_NAMES];
static int zol_thief_texture_is(int cls, int texture);

int Zol_fix_lava_sides = 1;
// One second before time 0, so that a press at game time 0 is accepted.
fix Lock_time = -0x10000;

namespace {

const char *const Water_names[] = {"water", "water1", "water2", "wfal01", "wfal02", "wfal04"};
const char *const Lava_names[] = {"lava02", "lava", "lavaflo", "magma"};
const char *const Wood_names[] = {"wood1",  "wood2",  "wood3",  "wood4",  "wood5",  "wood6",  "wood7",  "wood8",
                                  "wood9",  "wood11", "wood12", "wood13", "wood14", "wood15", "wood16", "wood21",
                                  "wood22", "wood91", "wood92", "wood93", "wood94", "wood95"};
// The "#0" is part of the string compared with the texture's filename, so an entry without it
// would not match.
const char *const Door_names[] = {"wald1#0",    "wald2#0",    "wald3#0",    "wald4#0",    "gdown111#0", "dleft11#0",
                                  "dleft31#0",  "dorsk11#0",  "down111#0",  "drght11#0",  "dup1t11#0",  "gdown11#0",
                                  "shelfup1#0", "stadnup1#0", "stadn2p1#0", "stadn3p1#0", "trapdor1#0", "up1pdor1#0",
                                  "wald1or1#0", "wald2or1#0", "wald3or1#0", "wald4or1#0", "dleft111#0", "dleft311#0",
                                  "door2511#0", "dor1l511#0", "dorsk111#0", "drght111#0", "dup1t111#0"};
constexpr int N_WATER = (int)(sizeof Water_names / sizeof *Water_names);
constexpr int N_LAVA = (int)(sizeof Lava_names / sizeof *Lava_names);
constexpr int N_WOOD = (int)(sizeof Wood_names / sizeof *Wood_names);
constexpr int N_DOOR = (int)(sizeof Door_names / sizeof *Door_names);
// Level_textures is one flat array shared by the four classes, so a name added to a table must be
// matched in TEX_NAMES or the build stops.
static_assert(N_WATER + N_LAVA + N_WOOD + N_DOOR == TEX_NAMES, "61 texture names");

const char *const Class_word[TEX_CLASSES] = {"water", "lava", "wood", "secret doors"};
// Start of each class in Level_textures, in the order of the TEX_ enum: 0, 6, 10 and 32. The SIDE_
// class values follow another order (wood 2, lava 3), so the two must not be mixed.
constexpr int Class_start[TEX_CLASSES] = {0, N_WATER, N_WATER + N_LAVA, N_WATER + N_LAVA + N_WOOD};

constexpr int SOUND_LOCKED = 2500;
constexpr int SOUND_SECRET = 3104;
// Used with strict comparisons, so differences up to 0x7FFF are ignored and exactly half a second
// passes.
constexpr fix KEY_WAIT = 0x8000;
constexpr fix LOCK_REACH = 20 * F1_0;
constexpr fix SEARCH_REACH = 40 * F1_0;
constexpr int TRIGGER_FIRE_THIEF = 255;

// The racial d6 target: human, dwarf, elf, drow, halfling, half-elf.
constexpr int Secret_d6[6] = {3, 6, 5, 5, 3, 5};

int valid_side(int segnum, int sidenum)
{
    // The side must be in the level in use and within the array as well; callers index Segments
    // directly after this test.
    return segnum >= 0 && segnum <= Highest_segment_index && segnum < MAX_SEGMENTS && sidenum >= 0 &&
           sidenum < MAX_SIDES_PER_SEGMENT;
}

wall *wall_of(int segnum, int sidenum)
{
    if (!valid_side(segnum, sidenum))
        return nullptr;
    int w = Segments[segnum].sides[sidenum].wall_num;
    // Null stands for a bad side, a side without a wall and a wall number out of range alike.
    return w >= 0 && w < Num_walls && w < MAX_WALLS ? &Walls[w] : nullptr;
}

int is_dwarf(void)
{
    // Bit 0 of the character's flags overrides race: it lifts the dwarf's limit to stone sides
    // here and sets the target to 5 in secret_target.
    return Zol_char.race == 1 && !(Zol_char.flags & 1);
}

int secret_target(void)
{
    if (Zol_char.flags & 1)
        return 5;
    return Zol_char.race >= 0 && Zol_char.race < 6 ? Secret_d6[(int)Zol_char.race] : 3;
}

int class_of(int segnum, int sidenum)
{
    return Segments[segnum].sides[sidenum].surface_kind & SIDE_CLASS_MASK;
}

int within(const fix_vector &a, const fix_vector &b, fix reach)
{
    return vm_vec_dist(&a, &b) <= reach;
}

// The textures found for each class; the missing ones logged and counted.
int lookup_names(void)
{
    int n_missing = 0;
    for (int c = 0; c < TEX_CLASSES; c++) {
        char missing[512] = "";
        size_t at = 0;
        for (int k = 0; k < Level_texture_counts[c]; k++) {
            const char *name = Level_texture_names[c][k];
            int found = -1;
            // The first texture with the name wins, because the loop stops as soon as found is
            // set.
            for (int t = 0; t < NumTextures && t < MAX_TEXTURES && found < 0; t++)
                if (str_caseeq(TmapInfo[t].filename, name))
                    found = t;
            if (found < 0) {
                // No masked overlay number can equal -1, so the missing name marks no overlay.
                // With the switch off it stands for texture 0, and sides using texture 0 then
                // match the class.
                found = Zol_fix_secret_door_names ? -1 : 0;
                n_missing++;
                int n = std::snprintf(missing + at, sizeof missing - at, " %s", name);
                // snprintf returns the length it wanted, so at moves on only when the whole name
                // fitted. That keeps at below 512 and the remaining size above 0.
                if (n > 0 && at + (size_t)n < sizeof missing)
                    at += (size_t)n;
            }
            Level_textures[Class_start[c] + k] = found;
        }
        if (at)
            zol_log("Level textures: not found (%s):%s%s\n", Class_word[c], missing,
                    Zol_fix_secret_door_names ? "" : " (texture 0)");
    }
    return n_missing;
}

int side_has(int cls, const side &s)
{
    // The overlay's top two bits are not part of its texture number: 0x4005 is texture 5. Either
    // layer is enough to put the side in the class.
    return zol_thief_texture_is(cls, s.tmap_num) || zol_thief_texture_is(cls, s.tmap_num2 & 0x3FFF);
}

} // namespace

// ---- The texture names and the wall marks ----

const char *const *const Level_texture_names[TEX_CLASSES] = {Water_names, Lava_names, Wood_names, Door_names};
const int Level_texture_counts[TEX_CLASSES] = {N_WATER, N_LAVA, N_WOOD, N_DOOR};

uint8_t zol_thief_wall_searched(const wall *w)
{
    // The pad word holds two bytes: 0x0701 means searched 1 and lock serial 7. The cast to
    // unsigned comes first so that a negative pad doesn't bring sign bits into the shift or the
    // masks, and each setter keeps the other byte.
    return (uint8_t)((uint16_t)w->pad & 0xFF);
}
uint8_t zol_thief_wall_lock_serial(const wall *w)
{
    return (uint8_t)((uint16_t)w->pad >> 8);
}
void zol_thief_set_wall_searched(wall *w, uint8_t v)
{
    w->pad = (int16_t)(((uint16_t)w->pad & 0xFF00) | v);
}
void zol_thief_set_wall_lock_serial(wall *w, uint8_t v)
{
    w->pad = (int16_t)(((uint16_t)w->pad & 0x00FF) | (uint16_t)(v << 8));
}

// 1 when the game texture number (low 14 bits of an overlay) is one of the
// class's names.
static int zol_thief_texture_is(int cls, int texture)
{
    if (cls < 0 || cls >= TEX_CLASSES)
        return 0;
    for (int k = 0; k < Level_texture_counts[cls]; k++)
        if (Level_textures[Class_start[cls] + k] == texture)
            return 1;
    return 0;
}

// ---- Open Locks ----

void zol_thief_open_locks(void)
{
    call_trace("zol_thief_open_locks"); // the controls' tests count the presses
    object *p = zol_thief_player();
    if (!p || !Zol_char.valid)
        return;
    zol_thief_level_check();
    fvi_info hit{};
    // The ray only reports what lies ahead within 20 units; its result is read after the wait and
    // skill tests.
    zol_thief_ray(p, LOCK_REACH, &hit);
    fix dt = GameTime - Lock_time;
    if (dt > -KEY_WAIT && dt < KEY_WAIT)
        return;
    // Stamped before the remaining tests, so a press that finds no door also starts the wait.
    Lock_time = GameTime;
    if (zol_thief_skill(THIEF_ROLL_LOCKS) == 0) {
        zol_thief_message(931, "You cannot perform this action.");
        return;
    }
    // The segment that owns the struck side is preferred, because hit_sidenum has to be paired
    // with it to find the wall; hit_segnum is the fallback when it is negative.
    int seg = hit.hit_side_segnum >= 0 ? hit.hit_side_segnum : hit.hit_segnum;
    if (hit.hit_type != HIT_WALL)
        return;
    wall *w = wall_of(seg, hit.hit_sidenum);
    if (!w || w->type != WALL_DOOR)
        return;
    int wn = (int)(w - Walls);
    // A door already opening is treated as unlocked, even if its locked flag is still set.
    if (!(w->flags & WALL_DOOR_LOCKED) || w->state == WALL_DOOR_OPENING) {
        zol_thief_message(936, "This door is not locked.");
        return;
    }
    digi_link_sound_to_pos(SOUND_LOCKED, (int16_t)seg, (int16_t)hit.hit_sidenum, &hit.hit_pnt, 0, F1_0);
    // Bit 2 of keys must be set for a lock to be pickable. The test comes before the roll, so a
    // refusal here costs no attempt.
    if (!(w->keys & 2)) {
        zol_thief_message(932, "Strong magic prevents you from picking this lock.");
        return;
    }
    int serial = zol_thief_serial();
    // The wall remembers the serial of the last failure. A thief of level 5 fails with 7 and is
    // turned away while his serial is 7; at level 6 it is 8 and he may try again.
    if (zol_thief_wall_lock_serial(w) == serial) {
        zol_thief_message(933, "You are not yet ready to pick this lock.");
        return;
    }
    zol_char_log("thief: pick the lock of wall %d (seg %d side %d)", wn, seg, hit.hit_sidenum);
    if (!zol_thief_roll(THIEF_ROLL_LOCKS, nullptr)) {
        zol_thief_set_wall_lock_serial(w, (uint8_t)serial);
        zol_thief_message(934, "This lock is currently too difficult for you to pick.");
        return;
    }
    // The lock flag goes before the door is told to open, and the remembered failure is cleared
    // with it.
    w->flags &= (uint8_t)~WALL_DOOR_LOCKED;
    zol_thief_set_wall_lock_serial(w, 0);
    wall_open_door(&Segments[seg], hit.hit_sidenum);
    zol_thief_message(935, "You have successfully picked this lock!");
}

// ---- The racial search for secret doors ----

// A secret door found on a side (and the neighbour's matching side).
static void zol_thief_secret_found(int segnum, int sidenum)
{
    if (!valid_side(segnum, sidenum))
        return;
    segment *sp = &Segments[segnum];
    sp->sides[sidenum].surface_kind |= SIDE_SECRET_FOUND;
    int child = sp->children[sidenum];
    if (child >= 0 && child <= Highest_segment_index) {
        // A side has a twin in the neighbouring segment, so the mark is set on both and the door
        // counts as found from either direction. A negative child has no neighbour to mark.
        int cside = find_connect_side(sp, &Segments[child]);
        if (cside >= 0)
            Segments[child].sides[cside].surface_kind |= SIDE_SECRET_FOUND;
    }
    digi_play_sample(SOUND_SECRET, F1_0);
    zol_thief_message(949, "You found a secret door!");
    zol_char_log("thief: secret wall found at seg %d side %d", segnum, sidenum);
}

void zol_thief_racial_search(int segnum, int sidenum)
{
    call_tracef("zol_thief_racial_search", "%d %d", segnum, sidenum);
    object *p = zol_thief_player();
    wall *w = wall_of(segnum, sidenum);
    if (!p || !w || zol_thief_wall_searched(w))
        return;
    // The mark is set before the dwarf's test and the die, so a wall gets one chance whatever the
    // outcome, until zol_thief_level_loaded clears it.
    zol_thief_set_wall_searched(w, 1);
    // Stone is class 0, a side with none of the water, wood or lava textures; a dwarf finds
    // nothing on the others.
    if (is_dwarf() && class_of(segnum, sidenum) != SIDE_STONE)
        return;
    int target = secret_target();
    int d6 = zol_rand() % 6 + 1;
    zol_char_log("thief: racial search, wall %d (seg %d side %d type %d): d6 %d against %d", (int)(w - Walls), segnum,
                 sidenum, w->type, d6, target);
    if (d6 > target)
        return;
    // A closed wall is secret only through a trap that is on, lies on this very side and is within
    // 40 units of the player. Each such trap reports the door and then tries the triggers linked
    // to it by trap index.
    if (w->type == WALL_CLOSED) {
        int fired = 0;
        int on, tseg, tside;
        fix_vector pos;
        for (int t = 0; zol_trig_trap_info(t, &on, &tseg, &tside, &pos); t++) {
            if (!on || tseg != segnum || tside != sidenum || !within(p->pos, pos, SEARCH_REACH))
                continue;
            zol_thief_secret_found(segnum, sidenum);
            int gon, trap, gseg, gside;
            for (int g = 0; zol_trig_trigger_info(g, &gon, &trap, &gseg, &gside); g++) {
                if (!gon || trap != t)
                    continue;
                // A trigger on the searched side fires on the strength of the first die. One
                // placed elsewhere needs its own d6 against the same target, and failing it skips
                // that trigger only.
                if (gseg != segnum || gside != sidenum) {
                    int d = zol_rand() % 6 + 1;
                    zol_char_log("thief: racial search, trigger %d: d6 %d against %d", g, d, target);
                    if (d > target)
                        continue;
                }
                // The trigger's side may be invalid, in which case it is not marked but still
                // fires.
                if (valid_side(gseg, gside))
                    Segments[gseg].sides[gside].surface_kind |= SIDE_TRIGGER_FOUND;
                zol_trig_fire(g, TRIGGER_FIRE_THIEF, p);
                fired = 1;
            }
        }
        if (!fired)
            zol_thief_message(948, "");
    } else if (w->type == WALL_DOOR && (w->flags & WALL_SECRET_DOOR)) {
        fix_vector centre;
        compute_center_point_on_side(&centre, &Segments[segnum], sidenum);
        // Distance is measured to the middle of the side. Beyond 40 units nothing is reported,
        // though the wall has already been marked as searched.
        if (within(p->pos, centre, SEARCH_REACH))
            zol_thief_secret_found(segnum, sidenum);
    }
}

// ---- The level's texture classes ----

void zol_thief_level_loaded(void)
{
    // The whole array is cleared, not just the walls in use, so no byte from an earlier level is
    // left behind.
    for (int i = 0; i < MAX_WALLS; i++) {
        zol_thief_set_wall_searched(&Walls[i], 0);
        zol_thief_set_wall_lock_serial(&Walls[i], 0);
    }
}

void zol_thief_level_textures(void)
{
    zol_thief_ladder_reset();
    // Must come before the side loop, since side_has compares against the numbers it stores.
    int missing = lookup_names();
    int water = 0, lava = 0, wood = 0, secret = 0;
    for (int s = 0; s <= Highest_segment_index && s < MAX_SEGMENTS; s++) {
        segment *sp = &Segments[s];
        for (int k = 0; k < MAX_SIDES_PER_SEGMENT; k++) {
            side &sd = sp->sides[k];
            // Only the two class bits are cleared; marks such as a found secret door survive a new
            // classification.
            sd.surface_kind &= (uint8_t)~SIDE_CLASS_MASK;
            // The class values are ORed in, and water 1 with wood 2 makes 3, which is lava. A side
            // with "water1" under "wood3" thus leaves this loop as lava, and
            // zol_thief_side_flags_fix turns it back into water.
            if (side_has(TEX_WATER, sd)) {
                sd.surface_kind |= SIDE_WATER;
                water++;
            }
            // A side with a neighbour and a wall that can be both flown through and seen through
            // is not classed as lava, whatever its texture.
            int passable = sp->children[k] >= 0 && sd.wall_num >= 0 &&
                           (wall_is_doorway(sp, k) & (WID_FLY_FLAG | WID_RENDER_FLAG)) ==
                               (WID_FLY_FLAG | WID_RENDER_FLAG);
            if (!passable && side_has(TEX_LAVA, sd)) {
                sd.surface_kind |= SIDE_LAVA;
                lava++;
            }
            if (side_has(TEX_WOOD, sd)) {
                sd.surface_kind |= SIDE_WOOD;
                wood++;
            }
            wall *w = wall_of(s, k);
            // Doors that already carry the flag are left out of the count, so the log shows only
            // those marked by their texture.
            if (w && w->type == WALL_DOOR && side_has(TEX_DOOR, sd) && !(w->flags & WALL_SECRET_DOOR)) {
                w->flags |= WALL_SECRET_DOOR;
                secret++;
            }
        }
    }
    zol_log("Level textures (0xA6F89): %d of 61 names not found, sides: %d water, %d lava, %d wood; %d secret doors\n",
            missing, water, lava, wood, secret);
    // Has to follow the loop, because it corrects the finished class bits.
    zol_thief_side_flags_fix();
}

void zol_thief_side_flags_fix(void)
{
    if (!Zol_fix_lava_sides)
        return;
    int to_water = 0, not_lava = 0;
    for (int s = 0; s <= Highest_segment_index && s < MAX_SEGMENTS; s++) {
        segment *sp = &Segments[s];
        for (int k = 0; k < MAX_SIDES_PER_SEGMENT; k++) {
            side &sd = sp->sides[k];
            if ((sd.surface_kind & SIDE_CLASS_MASK) != SIDE_LAVA)
                continue;
            if (side_has(TEX_LAVA, sd)) {
                int child = sp->children[k];
                // With no neighbour behind it the side is solid, so its lava texture stands.
                if (child == SEG_NONE)
                    continue; // a solid lava wall
                // A side with a neighbour keeps lava only if it has a wall that is rendered. The
                // outside is ruled out first, so wall_is_doorway is not asked about it.
                int drawn = child != SEG_OUTSIDE && sd.wall_num >= 0 && (wall_is_doorway(sp, k) & WID_RENDER_FLAG);
                if (drawn)
                    continue;
            }
            // The class is worked out afresh without lava, and water is tested before wood, so a
            // side with both ends as water.
            sd.surface_kind &= (uint8_t)~SIDE_CLASS_MASK;
            if (side_has(TEX_WATER, sd)) {
                sd.surface_kind |= SIDE_WATER;
                to_water++;
            } else {
                if (side_has(TEX_WOOD, sd))
                    sd.surface_kind |= SIDE_WOOD;
                not_lava++;
            }
        }
    }
    if (to_water || not_lava)
        zol_log("Level textures (Zol_fix_lava_sides): %d sides with water and wood are water, %d lava sides that are "
                "not drawn are not lava\n",
                to_water, not_lava);
}

// ---- Going to a secret door ----

// 1 when the side holds a secret door (a door wall flagged secret, or a
// closed wall whose side carries a trap that is on).
static int zol_thief_is_secret(int segnum, int sidenum)
{
    const wall *w = wall_of(segnum, sidenum);
    if (!w)
        return 0;
    if (w->type == WALL_DOOR && (w->flags & WALL_SECRET_DOOR))
        return 1;
    if (w->type != WALL_CLOSED)
        return 0;
    int on, tseg, tside;
    fix_vector pos;
    for (int t = 0; zol_trig_trap_info(t, &on, &tseg, &tside, &pos); t++)
        if (on && tseg == segnum && tside == sidenum)
            return 1;
    return 0;
}

int zol_thief_goto_secret(int n)
{
    object *p = ConsoleObject;
    int count = 0;
    for (int s = 0; p && s <= Highest_segment_index && s < MAX_SEGMENTS; s++)
        for (int k = 0; k < MAX_SIDES_PER_SEGMENT; k++) {
            // The count goes up only for secret sides, because the first test cuts the expression
            // short. n starts at 0 and runs by segment, then side; a negative n finds none.
            if (!zol_thief_is_secret(s, k) || count++ != n)
                continue;
            const wall *w = wall_of(s, k);
            fix_vector centre, door, dir;
            compute_segment_center(&centre, &Segments[s]);
            compute_center_point_on_side(&door, &Segments[s], k);
            p->pos = centre;
            // The player is turned only when the direction has a length; if the two centres
            // coincide, the old orientation stays.
            if (vm_vec_normalized_dir(&dir, &door, &centre) > 0)
                vm_vector_2_matrix(&p->orientation, &dir, nullptr, nullptr);
            // The object is relinked to segment s after its position was set there, so position
            // and segment agree.
            obj_relink((int)(p - Objects), s);
            zol_char_log("script: secret wall %d (type %d flags 0x%x) at seg %d side %d", (int)(w - Walls), w->type,
                         w->flags, s, k);
            return 1;
        }
    zol_char_log("script: no such secret wall");
    return 0;
}
