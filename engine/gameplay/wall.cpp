// Walls and doors: the doorway classification of wall sides, doors over
// time, blastable walls, illusions and the weapons stuck in doors.
#include "engine/gameplay/wall.h"

#include "engine/base/calltrace.h"

#include "engine/base/datafiles.h"
#include "engine/base/error.h"
#include "engine/base/fix.h"
#include "engine/base/mono.h"
#include "engine/base/msgsink.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/behaviour/alert.h"
#include "engine/behaviour/trigfire.h"
#include "engine/data/piggy.h"
#include "engine/data/tblengine.h"
#include "engine/gameplay/fireball.h"
#include "engine/world/gamehooks.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"

// Moves doors, wears down blastable walls, switches illusions and tracks weapons stuck in walls. A
// door starts in wall_open_door, which puts an entry in ActiveDoors; wall_frame_process then steps
// the entries by the state of their first front wall, through opening, waiting and closing, until
// an entry is removed. A doorway can have a wall record on each face, so state and flag changes go
// through doorway_of and are written to both. Shots come in by wall_hit_process, triggers by
// wall_toggle and the illusion calls, and the use key by zol_wall_use_door.
static void kill_stuck_objects(int wallnum);

static const char *const WALL_SRC = "engine/main/wall";

stuck_object Stuck_objects[MAX_STUCK_OBJECTS];
int Num_stuck_objects;

// Engine texts of the keys and the locks.
constexpr int TXT_BLUE = 12, TXT_RED = 13, TXT_YELLOW = 14, TXT_ACCESS_DENIED = 15;
constexpr int TXT_CANT_OPEN_DOOR = 132, TXT_DOOR_NOTICE = 949;
// The one door a multiplayer game opens though it is locked.
constexpr int BOSS_DOOR_LEVEL = 7, BOSS_DOOR_SEGMENT = 595, BOSS_DOOR_SIDE = 5;

// ---- records ----

// The time one frame of the animation shows; a clip shorter than its frame
// count would give 0, taken as 1.
static fix frame_span(const wclip *anim)
{
    // This is an integer division and the door steps divide by its result, so the floor of 1 keeps
    // a very short clip from causing a division by zero. The clip must have at least one frame.
    fix span = anim->play_time / anim->num_frames;
    return span > 0 ? span : 1;
}

// The wall record of a number, null for none or one outside the table.
static wall *wall_at(int wallnum)
{
    return wallnum >= 0 && wallnum < MAX_WALLS ? &Walls[wallnum] : nullptr;
}

// Where a wall's doorway leads: the segment across it, the side of that
// segment back, and the wall on that side (-1 none).
struct doorway {
    segment *seg;
    int side;
    segment *cseg;
    int cside;
    int back_wall;
};

static doorway doorway_of(segment *seg, int side, const char *assert_text)
{
    // cseg stays null and cside -1 when no segment lies across the side, so callers need a side
    // that opens on a real segment. back_wall may still be -1, which set_state and set_flags
    // ignore through wall_at.
    doorway d{seg, side, nullptr, -1, -1};
    int child = seg->children[side];
    if (child >= 0 && child <= Highest_segment_index) {
        d.cseg = &Segments[child];
        d.cside = find_connect_side(seg, d.cseg);
    }
    ASSERT(d.cside != -1, assert_text, WALL_SRC);
    d.back_wall = d.cseg->sides[d.cside].wall_num;
    return d;
}

static doorway doorway_of_wall(int wallnum, const char *assert_text)
{
    const wall *w = &Walls[wallnum];
    return doorway_of(&Segments[w->segnum], w->sidenum, assert_text);
}

static void set_state(int wallnum, uint8_t state)
{
    if (wall *w = wall_at(wallnum))
        w->state = state;
}

static void set_flags(int wallnum, uint8_t set, uint8_t clear)
{
    // Clearing comes before setting, so a bit named in both masks ends up set.
    if (wall *w = wall_at(wallnum))
        w->flags = (uint8_t)((w->flags & ~clear) | set);
}

static void play_side_sound(int sound, segment *seg, int side)
{
    fix_vector centre;
    compute_center_point_on_side(&centre, seg, side);
    digi_link_sound_to_pos(sound, (int16_t)(seg - Segments), (int16_t)side, &centre, 0, F1_0);
}

// The door's entry leaves the list; the later ones move down.
static void remove_active_door(int door_num)
{
    // Shifting moves the following entry into door_num, so a pointer or index taken before the
    // call no longer names the same door.
    for (int i = door_num; i + 1 < Num_open_doors; i++)
        ActiveDoors[i] = ActiveDoors[i + 1];
    Num_open_doors--;
}

// The entry of the door with this wall among its walls, or -1.
static int find_active_door(int wallnum)
{
    for (int i = 0; i < Num_open_doors; i++) {
        const active_door *d = &ActiveDoors[i];
        for (int p = 0; p < d->part_count && p < 2; p++)
            if (d->front_walls[p] == wallnum || d->back_walls[p] == wallnum)
                return i;
    }
    return -1;
}

// ---- textures ----

void wall_set_tmap_num(segment *seg, int side, segment *csegp, int cside, int anim, int frame)
{
    if (Newdemo_state == ND_STATE_PLAYBACK)
        return;
    const wclip *wa = &WallAnims[anim];
    int16_t tmap = wa->frames[frame];
    // WCF_TMAP1 clips replace tmap_num; the others replace tmap_num2, where the assertion refuses
    // 0 for both the new value and the present one.
    if (wa->flags & WCF_TMAP1) {
        seg->sides[side].tmap_num = csegp->sides[cside].tmap_num = tmap;
        if (Newdemo_state == ND_STATE_RECORDING)
            Demo_rec.wall_set_tmap_num1((int)(seg - Segments), side, (int)(csegp - Segments), cside, tmap);
    } else {
        ASSERT(tmap != 0 && seg->sides[side].tmap_num2 != 0, "tmap!=0 && seg->sides[side].tmap_num2!=0", WALL_SRC);
        seg->sides[side].tmap_num2 = csegp->sides[cside].tmap_num2 = (uint16_t)tmap;
        if (Newdemo_state == ND_STATE_RECORDING)
            Demo_rec.wall_set_tmap_num2((int)(seg - Segments), side, (int)(csegp - Segments), cside, tmap);
    }
}

// A frame of the wall's own animation on both sides of its doorway; nothing
// for a wall without a usable animation.
static void show_frame(const doorway &d, int clip_num, int frame)
{
    if (wall_anim_valid(clip_num))
        wall_set_tmap_num(d.seg, d.side, d.cseg, d.cside, clip_num, frame);
}

// ---- doors ----

void wall_open_door(segment *seg, int side)
{
    int wn = seg->sides[side].wall_num;
    ASSERT(wn != -1, "seg->sides[side].wall_num != -1", WALL_SRC);
    wall *w = &Walls[wn];
    if (!wall_anim_valid(w->clip_num))
        return;
    // A door already opening or waiting is left alone, so repeated hits neither add a second entry
    // nor prolong the wait.
    if (w->state == WALL_DOOR_OPENING || w->state == WALL_DOOR_WAITING)
        return;

    active_door *d;
    if (w->state == WALL_DOOR_CLOSING) {
        int i = find_active_door(wn);
        ASSERT(i != -1, "i<Num_open_doors", WALL_SRC);
        d = &ActiveDoors[i];
        // Reversing a closing door mirrors its clock so the picture carries on from about where it
        // was: a 1.0 second clip that has closed for 0.25 resumes opening at 0.75. The clamp
        // covers a clock that ran past the clip's length.
        fix left = WallAnims[w->clip_num].play_time - d->time;
        d->time = left > 0 ? left : 0;
    } else {
        // The table holds 199 moving doors; a further one stays shut.
        if (Num_open_doors >= MAX_DOORS - 1) {
            zol_log("Doors: %d doors move already; the door of segment %d side %d stays closed\n", Num_open_doors,
                    (int)(seg - Segments), side);
            return;
        }
        d = &ActiveDoors[Num_open_doors];
        d->time = 0;
        Num_open_doors++;
        ASSERT(Num_open_doors < MAX_DOORS, "Num_open_doors < MAX_DOORS", WALL_SRC);
    }

    w->state = WALL_DOOR_OPENING;
    doorway dw = doorway_of(seg, side, "Connectside != -1");
    set_state(dw.back_wall, WALL_DOOR_OPENING);
    // The side given in this call becomes the front, even in a reused entry, so front and back can
    // swap when a closing door is reopened from its other face.
    d->front_walls[0] = (int16_t)wn;
    d->back_walls[0] = (int16_t)dw.back_wall;
    if (Newdemo_state == ND_STATE_RECORDING)
        Demo_rec.door_opening((int)(seg - Segments), side);

    d->part_count = 1;
    d->front_walls[1] = d->back_walls[1] = -1;
    // A linked wall moves together with this one and must link back to it; it becomes part 1 of
    // the same entry and shares its clock.
    if (w->linked_wall != -1 && wall_at(w->linked_wall)) {
        wall *w2 = &Walls[w->linked_wall];
        ASSERT(w2->linked_wall == wn, "w2->linked_wall == seg->sides[side].wall_num", WALL_SRC);
        w2->state = WALL_DOOR_OPENING;
        doorway dw2 = doorway_of_wall(w->linked_wall, "Connectside != -1");
        set_state(dw2.back_wall, WALL_DOOR_OPENING);
        d->part_count = 2;
        d->front_walls[1] = (int16_t)w->linked_wall;
        d->back_walls[1] = (int16_t)dw2.back_wall;
    }

    if (Newdemo_state != ND_STATE_PLAYBACK && WallAnims[w->clip_num].open_sound > -1)
        play_side_sound(WallAnims[w->clip_num].open_sound, seg, side);
    zol_creature_alert(ConsoleObject, 1);
    zol_trig_door_opened((int)(seg - Segments), side);
}

static void do_door_open(int door_num)
{
    ASSERT(door_num != -1, "door_num != -1", WALL_SRC);
    active_door *d = &ActiveDoors[door_num];
    int done = 0;
    for (int p = 0; p < d->part_count; p++) {
        if (Num_stuck_objects) {
            kill_stuck_objects(d->front_walls[p]);
            kill_stuck_objects(d->back_walls[p]);
        }
        wall *w = &Walls[d->front_walls[p]];
        doorway dw = doorway_of_wall(d->front_walls[p], "Connectside != -1");
        const wclip *anim = &WallAnims[w->clip_num];
        int n = anim->num_frames;
        d->time += FrameTime;
        int frame = d->time / frame_span(anim);
        if (frame < n)
            wall_set_tmap_num(dw.seg, dw.side, dw.cseg, dw.cside, w->clip_num, frame);
        // The opened flag follows the picture: with 8 frames it goes on at frame 5 here, and
        // do_door_close takes it off again at frame 3.
        if (frame > n / 2) {
            w->flags |= WALL_DOOR_OPENED;
            set_flags(dw.back_wall, WALL_DOOR_OPENED, 0);
        }
        // A long FrameTime can step past the last frame, so the final picture is set explicitly.
        // An automatic door then keeps its entry and waits, while any other gives it up with its
        // state still WALL_DOOR_OPENING, so wall_open_door ignores it until zol_wall_start_close
        // shuts it.
        if (frame >= n - 1) {
            wall_set_tmap_num(dw.seg, dw.side, dw.cseg, dw.cside, w->clip_num, n - 1);
            if (w->flags & WALL_DOOR_AUTO) {
                w->state = WALL_DOOR_WAITING;
                set_state(dw.back_wall, WALL_DOOR_WAITING);
            } else {
                done = 1;
            }
        }
    }
    // Removed once all its parts are stepped, so no part steps another entry.
    if (done)
        remove_active_door(door_num);
}

void wall_close_door(int door_num)
{
    active_door *d = &ActiveDoors[door_num];
    for (int p = 0; p < d->part_count; p++) {
        wall *w = &Walls[d->front_walls[p]];
        segment *seg = &Segments[w->segnum];
        ASSERT(seg->sides[w->sidenum].wall_num != -1, "seg->sides[side].wall_num != -1", WALL_SRC);
        doorway dw = doorway_of(seg, w->sidenum, "Connectside != -1");
        w->state = WALL_DOOR_CLOSED;
        set_state(dw.back_wall, WALL_DOOR_CLOSED);
        show_frame(dw, w->clip_num, 0);
    }
    remove_active_door(door_num);
    zol_creature_alert(ConsoleObject, 1);
}

// 1 when an object with a size sticks through the side of the segment.
static int object_in_doorway(int segnum, int side)
{
    int steps = 0;
    // The step count bounds the walk at MAX_OBJECTS should the segment's object list ever loop.
    for (int o = Segments[segnum].objects; o != -1 && ++steps <= MAX_OBJECTS; o = Objects[o].next) {
        const object *obj = &Objects[o];
        // Bits 16 to 23 of the mask word stand for the sides that the object's sphere crosses, so
        // side 2 is tested at bit 18.
        if (obj->size > 0 && ((get_seg_masks(&obj->pos, segnum, obj->size) >> 16) & 0xFF & (1u << side)))
            return 1;
    }
    return 0;
}

static void do_door_close(int door_num)
{
    ASSERT(door_num != -1, "door_num != -1", WALL_SRC);
    active_door *d = &ActiveDoors[door_num];
    // An automatic door waits for the doorway to clear.
    for (int p = 0; p < d->part_count; p++) {
        // The parts are checked on both faces before anything moves, so one blocked half holds the
        // entire door, and the clock stands still meanwhile.
        const wall *w = &Walls[d->front_walls[p]];
        doorway dw = doorway_of_wall(d->front_walls[p], "Connectside != -1");
        if (object_in_doorway(w->segnum, w->sidenum) || object_in_doorway((int)(dw.cseg - Segments), dw.cside))
            return;
    }
    for (int p = 0; p < d->part_count; p++) {
        wall *w = &Walls[d->front_walls[p]];
        segment *seg = &Segments[w->segnum];
        int side = w->sidenum;
        if (seg->sides[side].wall_num == -1) {
            _mprintf(0, "Trying to do_door_close on Illegal wall\n");
            return;
        }
        ASSERT(w->flags & WALL_DOOR_AUTO, "Walls[seg->sides[side].wall_num].flags & WALL_DOOR_AUTO", WALL_SRC);
        doorway dw = doorway_of(seg, side, "Connectside != -1");
        const wclip *anim = &WallAnims[w->clip_num];
        // The clock is 0 until the first unblocked step has added FrameTime, so the sound plays at
        // the start of closing, and once for both parts.
        if (d->time == 0 && p == 0 && Newdemo_state != ND_STATE_PLAYBACK && anim->close_sound > -1)
            play_side_sound(anim->close_sound, seg, side);
        int n = anim->num_frames;
        d->time += FrameTime;
        // Frames run backwards: with 8 frames, a clock short of one span gives frame 7, three
        // spans give 4 and seven give 0, which shuts the door.
        int frame = n - d->time / frame_span(anim) - 1;
        if (frame < n / 2) {
            w->flags &= (uint8_t)~WALL_DOOR_OPENED;
            set_flags(dw.back_wall, 0, WALL_DOOR_OPENED);
        }
        if (frame > 0) {
            wall_set_tmap_num(seg, side, dw.cseg, dw.cside, w->clip_num, frame);
            w->state = WALL_DOOR_CLOSING;
            set_state(dw.back_wall, WALL_DOOR_CLOSING);
        } else {
            // wall_close_door shuts every part and drops the entry, so d must not be used after it
            // and the loop has to end here.
            wall_close_door(door_num);
            return;
        }
    }
}

void wall_frame_process(void)
{
    call_trace("wall_frame_process");
    for (int i = 0; i < Num_open_doors;) {
        active_door *d = &ActiveDoors[i];
        wall *w = &Walls[d->front_walls[0]];
        int before = Num_open_doors;
        if (wall_anim_valid(w->clip_num)) {
            if (w->state == WALL_DOOR_OPENING) {
                do_door_open(i);
            } else if (w->state == WALL_DOOR_CLOSING) {
                do_door_close(i);
            } else if (w->state == WALL_DOOR_WAITING) {
                // The clock still holds what the opening put in it, so DOOR_WAIT_TIME covers
                // opening and waiting together.
                d->time += FrameTime;
                if (d->time > DOOR_WAIT_TIME) {
                    // Changing the first front wall is enough, since this loop reads that one;
                    // do_door_close writes the other walls as it steps them.
                    w->state = WALL_DOOR_CLOSING;
                    d->time = 0;
                }
            }
        }
        // A door that left the list leaves its place to the next one.
        if (Num_open_doors == before)
            i++;
    }
}

// ---- blastable walls ----

static void blast_blastable_wall(segment *seg, int side)
{
    int wn = seg->sides[side].wall_num;
    ASSERT(wn != -1, "seg->sides[side].wall_num != -1", WALL_SRC);
    doorway dw = doorway_of(seg, side, "Connectside != -1");
    kill_stuck_objects(wn);
    kill_stuck_objects(dw.back_wall);
    wall *w = &Walls[wn];
    int valid = wall_anim_valid(w->clip_num);
    // An exploding clip is left to explode_wall, with its textures untouched here; another valid
    // clip jumps straight to its last frame.
    int explodes = valid && (WallAnims[w->clip_num].flags & WCF_EXPLODES);
    if (valid && !explodes)
        show_frame(dw, w->clip_num, WallAnims[w->clip_num].num_frames - 1);
    // WALL_BLASTED on both faces makes wall_damage ignore later hits from either side, and it is
    // in place before explode_wall runs.
    w->flags |= WALL_BLASTED;
    set_flags(dw.back_wall, WALL_BLASTED, 0);
    if (explodes)
        explode_wall((int)(seg - Segments), side);
}

void wall_destroy(segment *seg, int side)
{
    ASSERT(seg->sides[side].wall_num != -1, "seg->sides[side].wall_num != -1", WALL_SRC);
    ASSERT(seg - Segments != 0, "seg-Segments != 0", WALL_SRC);
    // wall_toggle checks the type itself before coming here, so a trigger linked to another kind
    // of wall does not reach this error.
    if (Walls[seg->sides[side].wall_num].type != WALL_BLASTABLE)
        Error("%s", zol_tr("Hey bub, you are trying to destroy an indestructable wall."));
    blast_blastable_wall(seg, side);
}

void wall_damage(segment *seg, int side, fix damage)
{
    int wn = seg->sides[side].wall_num;
    if (wn == -1) {
        _mprintf(0, "Damaging illegal wall\n");
        return;
    }
    wall *w = &Walls[wn];
    if (w->type != WALL_BLASTABLE || (w->flags & WALL_BLASTED))
        return;
    doorway dw = doorway_of(seg, side, "Connectside != -1");
    // Each face carries its own hit points and loses the same amount, so shots from the two sides
    // add up.
    w->wall_hp -= damage;
    if (wall *back = wall_at(dw.back_wall))
        back->wall_hp -= damage;
    if (!wall_anim_valid(w->clip_num)) {
        // No animation to follow the hit points: blasted once they are gone.
        if (w->wall_hp <= 0)
            blast_blastable_wall(seg, side);
        return;
    }
    int n = WallAnims[w->clip_num].num_frames;
    // The last share of the hit points already counts as destroyed: with 4 frames the wall goes
    // once it falls under a quarter of WALL_HPS.
    if (w->wall_hp < WALL_HPS / n) {
        blast_blastable_wall(seg, side);
        return;
    }
    // Each further limit passed overwrites frame: with 4 frames and 60 percent left, the limits of
    // 100 and 75 percent are passed but not 50, giving frame 1. At full hit points frame stays -1
    // and the texture is kept. The product is taken in 64 bits so that it cannot overflow.
    int frame = -1;
    for (int i = 0; i < n; i++)
        if (w->wall_hp < WALL_HPS * (int64_t)(n - i) / n)
            frame = i;
    if (frame >= 0)
        wall_set_tmap_num(seg, side, dw.cseg, dw.cside, w->clip_num, frame);
}

int wall_hit_process(segment *seg, int side, fix damage, int playernum, object *obj)
{
    int wn = seg->sides[side].wall_num;
    if (wn == -1)
        return WHP_NOT_SPECIAL;
    if (Newdemo_state == ND_STATE_RECORDING)
        Demo_rec.wall_hit_process((int)(seg - Segments), side, damage, playernum);
    wall *w = &Walls[wn];
    // Blastable walls take damage whatever the player number; the key and door handling below is
    // for the local player alone.
    if (w->type == WALL_BLASTABLE) {
        wall_damage(seg, side, damage);
        return WHP_BLASTABLE;
    }
    if (playernum != Player_num)
        return WHP_NOT_SPECIAL;
    ASSERT(playernum > -1, "playernum > -1", WALL_SRC);

    // A player object gets the refusal text only while it moves towards where it faces, so backing
    // into a door stays silent; other object types get it regardless.
    int show_message = 1;
    if (obj->type == OBJ_PLAYER)
        show_message = vm_vec_dot(&obj->orientation.fvec, &obj->mtype.phys_info.velocity) > 0;
    static const struct {
        uint8_t key;
        uint32_t flag;
        int text;
    } keys[] = {
        {KEY_BLUE, PLAYER_FLAGS_BLUE_KEY, TXT_BLUE},
        {KEY_RED, PLAYER_FLAGS_RED_KEY, TXT_RED},
        {KEY_GOLD, PLAYER_FLAGS_GOLD_KEY, TXT_YELLOW},
    };
    // The key test comes before the type test, so a keyed wall that is no door refuses too, and a
    // keyed door must pass both this and the lock below.
    for (const auto &k : keys)
        if (w->keys == k.key && !(Players[playernum].flags & k.flag)) {
            if (show_message)
                zol_msg_engine("%s %s", engine_text(k.text), engine_text(TXT_ACCESS_DENIED));
            return WHP_NO_KEY;
        }

    if (w->type != WALL_DOOR)
        return WHP_NOT_SPECIAL;
    int boss_door = (Game_mode & GM_MULTI) && Current_level_num == BOSS_DOOR_LEVEL &&
                    seg - Segments == BOSS_DOOR_SEGMENT && side == BOSS_DOOR_SIDE;
    if (!(w->flags & WALL_DOOR_LOCKED) || boss_door) {
        if (w->state != WALL_DOOR_OPENING)
            wall_open_door(seg, side);
        return WHP_DOOR;
    }
    if (show_message)
        zol_msg("%s", engine_text(TXT_CANT_OPEN_DOOR));
    return WHP_NO_KEY;
}

void wall_toggle(segment *seg, int side)
{
    ASSERT(seg - Segments <= Highest_segment_index, "seg-Segments <= Highest_segment_index", WALL_SRC);
    ASSERT(side < MAX_SIDES_PER_SEGMENT, "side < MAX_SIDES_PER_SEGMENT", WALL_SRC);
    int wn = seg->sides[side].wall_num;
    if (wn == -1) {
        _mprintf(0, "Illegal wall_toggle\n");
        return;
    }
    if (Newdemo_state == ND_STATE_RECORDING)
        Demo_rec.wall_toggle((int)(seg - Segments), side);
    wall *w = &Walls[wn];
    if (w->type == WALL_BLASTABLE)
        wall_destroy(seg, side);
    // Toggling opens a closed door but does not shut an open one; doors in other states are left
    // as they are.
    if (w->type == WALL_DOOR && w->state == WALL_DOOR_CLOSED)
        wall_open_door(seg, side);
}

// ---- illusions ----

static void set_illusion(segment *seg, int side, int off, const char *illegal)
{
    if (seg->sides[side].wall_num == -1) {
        _mprintf(0, "%s", illegal);
        return;
    }
    doorway dw = doorway_of(seg, side, "cside != -1");
    uint8_t bit = WALL_ILLUSION_OFF;
    // One routine serves both directions: the bit goes in the set mask to switch off and in the
    // clear mask to switch on, the same for both faces.
    set_flags(seg->sides[side].wall_num, off ? bit : 0, off ? 0 : bit);
    set_flags(dw.back_wall, off ? bit : 0, off ? 0 : bit);
}

void wall_illusion_off(segment *seg, int side)
{
    set_illusion(seg, side, 1, "Trying to shut off illusion illegal wall\n");
}

void wall_illusion_on(segment *seg, int side)
{
    set_illusion(seg, side, 0, "Trying to turn on illusion illegal wall\n");
}

// ---- stuck objects ----

void add_stuck_object(object *obj, int segnum, int sidenum)
{
    int wallnum = Segments[segnum].sides[sidenum].wall_num;
    if (wallnum == -1)
        return;
    // An object caught in a wall already blasted is marked for deletion yet still takes a slot;
    // remove_obsolete_stuck_objects frees that slot once the signature differs.
    if (Walls[wallnum].flags & WALL_BLASTED)
        obj->flags |= OF_SHOULD_BE_DEAD;
    // A wallnum of -1 marks a free slot. The signature is stored so that
    // remove_obsolete_stuck_objects can notice when the object's place has gone to another object.
    for (stuck_object &s : Stuck_objects)
        if (s.wallnum == -1) {
            s.objnum = (int16_t)(obj - Objects);
            s.wallnum = (int16_t)wallnum;
            s.signature = obj->signature;
            Num_stuck_objects++;
            return;
        }
    _mprintf(0, "Warning: Unable to add object %i which got stuck in wall %i to Stuck_objects\n", (int)(obj - Objects),
             wallnum);
}

static void kill_stuck_objects(int wallnum)
{
    if (wallnum < 0 || Num_stuck_objects == 0)
        return;
    // The count is rebuilt from the slots that stay in use instead of being reduced at each
    // removal.
    Num_stuck_objects = 0;
    for (stuck_object &s : Stuck_objects) {
        if (s.wallnum == wallnum) {
            object *obj = &Objects[s.objnum];
            if (obj->type == OBJ_WEAPON) {
                // A quarter second of life lets the weapon run out by itself instead of being
                // deleted here.
                obj->lifeleft = F1_0 / 4;
                _mprintf(0, "Removing object %i from wall %i\n", s.objnum, wallnum);
            } else {
                _mprintf(0, "Warning: Stuck object of type %i, expected to be of type %i, see wall\n", obj->type,
                         OBJ_WEAPON);
            }
            s.wallnum = -1;
        } else if (s.wallnum != -1) {
            Num_stuck_objects++;
        }
    }
}

void remove_obsolete_stuck_objects(void)
{
    call_trace("remove_obsolete_stuck_objects");
    // One slot is looked at per frame, so a stale entry can stay for up to MAX_STUCK_OBJECTS
    // frames.
    stuck_object &s = Stuck_objects[FrameCount % MAX_STUCK_OBJECTS];
    if (s.wallnum == -1)
        return;
    if (s.wallnum == 0 || Objects[s.objnum].signature != s.signature) {
        s.wallnum = -1;
        Num_stuck_objects--;
    }
}

// ---- use key ----

// The wall of the side when it is one of the level's doors.
static wall *door_of_side(segment *seg, int side)
{
    int wn = seg->sides[side].wall_num;
    if (wn < 0 || wn >= Num_walls || Walls[wn].type != WALL_DOOR)
        return nullptr;
    return &Walls[wn];
}

int zol_wall_use_door(segment *seg, int side, object *, int can_unlock)
{
    wall *w = door_of_side(seg, side);
    if (!w)
        return WHP_NOT_SPECIAL;
    if (w->flags & WALL_DOOR_LOCKED) {
        play_side_sound(SOUND_DOOR_LOCKED, seg, side);
        if (!can_unlock) {
            zol_msg_window(engine_text(TXT_CANT_OPEN_DOOR));
            return WHP_NO_KEY;
        }
        // Even a user able to unlock is refused at blue and red doors; another locked door goes on
        // to open, with its lock flag left set.
        if (w->keys == KEY_BLUE || w->keys == KEY_RED) {
            zol_msg_window(zol_tr("Strong magic prevents you from unlocking this door."));
            return WHP_NO_KEY;
        }
    }
    if (w->state == WALL_DOOR_OPENING)
        return WHP_DOOR;
    int child = seg->children[side];
    // The notice is shown once per doorway: the shown bit goes on both faces, so using the door
    // from the other segment does not repeat it.
    if ((w->flags & WALL_DOOR_NOTICE) && !(seg->sides[side].surface_kind & SIDE_DOOR_NOTICE_SHOWN)) {
        seg->sides[side].surface_kind |= SIDE_DOOR_NOTICE_SHOWN;
        if (child >= 0 && child <= Highest_segment_index) {
            int cside = find_connect_side(seg, &Segments[child]);
            if (cside != -1)
                Segments[child].sides[cside].surface_kind |= SIDE_DOOR_NOTICE_SHOWN;
        }
        digi_play_sample(SOUND_DOOR_NOTICE, F1_0);
        zol_msg_window(engine_text(TXT_DOOR_NOTICE));
    }
    // wall_open_door needs a segment across the side, so a side without one skips it, though the
    // answer is still WHP_DOOR.
    if (child >= 0)
        wall_open_door(seg, side);
    return WHP_DOOR;
}

void zol_wall_start_close(segment *seg, int side)
{
    wall *w = door_of_side(seg, side);
    int child = seg->children[side];
    if (!w || child < 0 || child > Highest_segment_index)
        return;
    int cside = find_connect_side(seg, &Segments[child]);
    if (cside == -1 || Segments[child].sides[cside].wall_num == -1)
        return;
    int wn = seg->sides[side].wall_num;
    int back = Segments[child].sides[cside].wall_num;
    int door = find_active_door(wn);
    if (door == -1)
        door = find_active_door(back);
    if (door != -1) {
        // The door's step reads the state of its first wall.
        active_door *d = &ActiveDoors[door];
        if (Walls[d->front_walls[0]].state == WALL_DOOR_WAITING) {
            Walls[d->front_walls[0]].state = WALL_DOOR_CLOSING;
            // A zero clock starts the closing animation at its open end and lets do_door_close
            // play the sound.
            d->time = 0;
        }
        return;
    }
    // Without an entry, the opened flag marks a door standing open, such as one that opened
    // without WALL_DOOR_AUTO. It is shut at once, with no animation, and both faces end up closed
    // as wall_close_door would leave them.
    if (!(w->flags & WALL_DOOR_OPENED))
        return;
    w->flags &= (uint8_t)~WALL_DOOR_OPENED;
    w->state = WALL_DOOR_CLOSED;
    set_flags(back, 0, WALL_DOOR_OPENED);
    set_state(back, WALL_DOOR_CLOSED);
    if (wall_anim_valid(w->clip_num)) {
        wall_set_tmap_num(seg, side, &Segments[child], cside, w->clip_num, 0);
        if (WallAnims[w->clip_num].close_sound > -1)
            play_side_sound(WallAnims[w->clip_num].close_sound, seg, side);
    }
}
