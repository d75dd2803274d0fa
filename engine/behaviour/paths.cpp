// Door permission, person models and the path search.
#include "engine/behaviour/paths.h"

#include <cstring>

#include "engine/base/fix.h"
#include "engine/base/strutil.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/aimove.h"
#include "engine/behaviour/aiscript.h"
#include "engine/behaviour/alert.h"
#include "engine/behaviour/morale.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objframe.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/walls.h"

// ---- Person models ----

static const char *const Person_prefixes[] = {"hum_",   "haf",    "dwf_",     "drw",   "dlf_",   "elf_",  "orc_",
                                              "gob_",   "kob",    "ogr",      "ognew", "armogr", "troll", "armtroll",
                                              "lic_",   "min_",   "ban_",     "ghu_",  "gha_",   "mum_",  "gar_",
                                              "belrod", "merrow", "quelmira", "mur.",  "orve"};

int zol_model_is_person(const char *name)
{
    if (!name)
        return 0;
    for (const char *p : Person_prefixes) {
        size_t n = std::strlen(p);
        size_t i = 0;
        // Capitals in the name are lowered; the prefixes are lower case already. "HUM_01" matches
        // "hum_", while "human" fails at the underscore.
        for (; i < n; i++) {
            char c = name[i];
            if (!c)
                break;
            if (c >= 'A' && c <= 'Z')
                c = (char)(c - 'A' + 'a');
            if (c != p[i])
                break;
        }
        if (i == n)
            return 1;
    }
    return 0;
}

// ---- Doors ----

static int on_script_walk(const object *o)
{
    return Ail[zol_objnum(o)].script_walk == 1;
}

int opens_doors(const object *o)
{
    if (!o)
        return 0;
    // A script's walk overrides the table and the combat test: the global switch, or this
    // creature's own walk while script_walk is 1.
    if (Script_walk_doors || on_script_walk(o))
        return 1;
    if (o->id >= N_robot_types)
        return 0;
    const monster_ext &e = Monster_ext[o->id];
    if (!improved_ai())
        return e.door_opening != 0;
    // With the improved AI a creature needs both ability and cause: door_opening or person in its
    // record, hostility or flight, and a fight going on.
    return (e.door_opening || e.person) && (o->zol_flags & (ZF_HOSTILE | ZF_FLEEING)) && creature_in_combat(o);
}

static int wall_locked(int w)
{
    return Walls[w].keys != KEY_NONE || (Walls[w].flags & WALL_DOOR_LOCKED);
}

int zol_creature_door_unlocked(const object *o, int segnum, int side)
{
    if (segnum < 0 || segnum > Highest_segment_index || side < 0 || side >= MAX_SIDES_PER_SEGMENT)
        return 0;
    int w = Segments[segnum].sides[side].wall_num;
    if (w < 0 || w >= Num_walls || wall_locked(w))
        return 0;
    // The near side is not locked. Without the pair repair, or on a script's walk, that is enough;
    // otherwise a wall on the other side of the door must be unlocked too.
    if (!Zol_fix_door_pair || Script_walk_doors || (o && on_script_walk(o)))
        return 1;
    int c = Segments[segnum].children[side];
    if (c < 0 || c > Highest_segment_index)
        return 1;
    int cs = find_connect_side(&Segments[segnum], &Segments[c]);
    if (cs < 0)
        return 1;
    int w2 = Segments[c].sides[cs].wall_num;
    if (w2 < 0 || w2 >= Num_walls)
        return 1;
    return !wall_locked(w2);
}

// ---- The path search ----

static uint8_t Visited[MAX_SEGMENTS];
static uint8_t Depth[MAX_SEGMENTS];
// The segment from which each one was reached; -1 at the start ends the walk back.
static int16_t Parent[MAX_SEGMENTS];
static int16_t Queue[MAX_SEGMENTS];

static int segment_height(int s)
{
    fix_vector top, bottom;
    compute_center_point_on_side(&top, &Segments[s], 1);
    compute_center_point_on_side(&bottom, &Segments[s], 3);
    return top.y - bottom.y;
}

static int has_wall(int s)
{
    for (int side = 0; side < MAX_SIDES_PER_SEGMENT; side++)
        if (Segments[s].sides[side].wall_num >= 0)
            return 1;
    return 0;
}

static int closed(int s, int lenient)
{
    uint8_t sp = Segments[s].special;
    return sp == 1 || sp == 2 || (!lenient && has_wall(s));
}

// Breadth-first search that writes the segments from start onwards to out, which needs room for
// AI_PATH_MAX, and returns their number. Reaching end is not guaranteed: with end out of reach or
// beyond max_depth the path leads to the last segment queued, so a caller that needs the goal
// compares the last entry with it. An end of -2 matches no segment and so asks for a walk to
// anywhere. A start equal to end gives a path of one.
int zol_ai_find_path(const object *obj, int start, int end, int16_t *out, int max_depth, int random_sides, int avoid)
{
    int n_seg = Highest_segment_index + 1;
    if (n_seg > MAX_SEGMENTS)
        n_seg = MAX_SEGMENTS;
    if (start < 0 || start >= n_seg)
        return 0;
    if (max_depth < 0)
        max_depth = AI_PATH_DEPTH;
    int creature = obj && obj->type == OBJ_ROBOT;
    int improved = improved_ai();
    int may_open = 1, opener = 0;
    if (creature) {
        opener = opens_doors(obj);
        may_open = improved ? opener
                            : (obj->id < N_robot_types && Monster_ext[obj->id].door_opening) || Script_walk_doors;
        // A running creature overrides its caller: it picks sides at random and keeps out of the
        // player's segment.
        if (Ail[zol_objnum(obj)].mode == AIM_RUN_FROM) {
            random_sides = 1;
            avoid = ConsoleObject ? ConsoleObject->segnum : -1;
        }
    }
    std::memset(Visited, 0, (size_t)n_seg);
    // Marking it visited is enough to keep the search out. The goal is exempt, since a marked
    // segment is not queued any more.
    if (avoid >= 0 && avoid < n_seg && avoid != start && avoid != end)
        Visited[avoid] = 1;
    // Fuel and repair segments (and, for the strict, those with a wall) are
    // closed to the search but its two ends: tested as they are reached.
    int lenient = may_open || (creature && improved && (obj->zol_flags & ZF_HOSTILE));
    int walking = creature && improved && !is_flying(obj);
    int head = 0, tail = 0, found = -1;
    Queue[tail++] = (int16_t)start;
    Visited[start] = 1;
    Depth[start] = 0;
    Parent[start] = -1;
    while (head < tail && found < 0) {
        int s = Queue[head++];
        if (s == end) {
            found = s;
            break;
        }
        // The queue is ordered by depth, so the first segment at the limit means that the nearer
        // ones were expanded. The last one queued is then as deep: with max_depth 3 the path has 4
        // segments.
        if (Depth[s] >= max_depth) {
            found = Queue[tail - 1];
            break;
        }
        int first = random_sides ? zol_rand() % 6 : 0;
        for (int k = 0; k < MAX_SIDES_PER_SEGMENT; k++) {
            int side = first + k < MAX_SIDES_PER_SEGMENT ? first + k : first + k - MAX_SIDES_PER_SEGMENT;
            int c = Segments[s].children[side];
            if (c < 0 || c >= n_seg || Visited[c])
                continue;
            if (c != end && closed(c, lenient)) {
                Visited[c] = 1;
                continue;
            }
            // The neighbour stays unmarked, so a segment above that is too high to climb to from
            // here can still be reached another way.
            if (walking && side == 1 && segment_height(s) > AI_CLIMB_LIMIT)
                continue;
            int w = Segments[s].sides[side].wall_num;
            int pass = w < 0 || (wall_is_doorway(&Segments[s], side) & WID_FLY_FLAG);
            if (!pass && creature && opener && w < Num_walls && Walls[w].type == WALL_DOOR &&
                zol_creature_door_unlocked(obj, s, side))
                pass = 1;
            if (!pass)
                continue;
            Visited[c] = 1;
            Depth[c] = (uint8_t)(Depth[s] + 1);
            Parent[c] = (int16_t)s;
            Queue[tail++] = (int16_t)c;
            // The goal reached short of the depth is the goal when it leaves
            // the queue; with random sides every segment before it still
            // draws its side.
            if (c == end && !random_sides && Depth[c] < max_depth) {
                found = end;
                break;
            }
        }
    }
    // The queue ran dry. With nothing queued but the start there is no path at all; otherwise the
    // last segment reached stands in for the goal.
    if (found < 0) {
        if (tail <= 1)
            return 0;
        found = Queue[tail - 1];
    }
    int16_t chain[MAX_SEGMENTS];
    int len = 0;
    for (int s = found; s >= 0 && len < MAX_SEGMENTS; s = Parent[s])
        chain[len++] = (int16_t)s;
    // chain runs from the goal back to the start; keep the 32 nearest the start.
    int keep = len > AI_PATH_MAX ? AI_PATH_MAX : len;
    // chain is read backwards. With 40 segments out[0] is chain[39], the start, and out[31] is
    // chain[8]; the path then stops 8 segments short of the goal.
    for (int i = 0; i < keep; i++)
        out[i] = chain[len - 1 - i];
    return keep;
}

// ---- Setting a path ----

static void set_path(object *o, const int16_t *path, int n, int dir, int kind)
{
    creature_ai &ai = Ail[zol_objnum(o)];
    for (int i = 0; i < n; i++)
        ai.path[i] = path[i];
    ai.path_count = (int16_t)n;
    ai.path_index = 0;
    ai.path_dir = (int8_t)dir;
    ai.path_kind = (int8_t)kind;
    // The state of following starts afresh: -1 as watch_point equals no point, so the next call
    // starts a new watch for blocking.
    ai.follow_point = 0;
    ai.watch_point = -1;
    ai.path_blocked = 0;
    ai.path_aux = -1;
}

static int random_search(object *o, int depth, int avoid)
{
    int16_t path[AI_PATH_MAX];
    int n = 0;
    // A search gives 0 when nothing beyond the start can be entered. Each retry is one step
    // shallower and no longer passes avoid, so a creature whose only way out was the avoided
    // segment gets through, unless its mode is AIM_RUN_FROM, for which the search itself puts in
    // the player's segment.
    for (int d = depth; d >= 1 && !n; d--) {
        n = zol_ai_find_path(o, o->segnum, -2, path, d, 1, avoid);
        avoid = -1;
    }
    set_path(o, path, n, 1, -1);
    Ail[zol_objnum(o)].mode = AIM_FOL_PATH;
    return n;
}

int zol_ai_path_to_goal(object *o)
{
    creature_ai &ai = Ail[zol_objnum(o)];
    if (ai.walk_goal < 0)
        return random_search(o, 3, -1);
    int16_t path[AI_PATH_MAX];
    int n = zol_ai_find_path(o, o->segnum, ai.walk_goal, path, AI_PATH_DEPTH, 0, -1);
    set_path(o, path, n, 1, 1);
    return n;
}

int zol_ai_path_random(object *o, int n, int avoid)
{
    return random_search(o, n, avoid);
}

int zol_ai_path_flee(object *o, int avoid)
{
    return random_search(o, 7, avoid);
}
int zol_ai_path_away(object *o)
{
    return random_search(o, 5, -1);
}

// A path to a segment from the creature's (random sides); mode FOL_PATH,
// alert level 0.
static int path_to_seg(object *o, int seg, int depth, int kind)
{
    creature_ai &ai = Ail[zol_objnum(o)];
    ai.walk_goal = (int16_t)seg;
    ai.contact_time = GameTime;
    int16_t path[AI_PATH_MAX];
    int n = zol_ai_find_path(o, o->segnum, seg, path, depth, 1, -1);
    set_path(o, path, n, 1, kind);
    ai.mode = AIM_FOL_PATH;
    ai.awareness = 0;
    return n;
}

int zol_ai_path_to_player(object *o)
{
    return path_to_seg(o, ConsoleObject->segnum, 10, 0);
}

int zol_ai_path_home(object *o)
{
    // With no valid shelter segment the old path and mode stay, and the caller gets 0.
    int home = o->ctype.ai_info.shelter_segment;
    if (home < 0 || home > Highest_segment_index)
        return 0;
    return path_to_seg(o, home, 15, Ail[zol_objnum(o)].path_kind);
}

// ---- The points of a path ----

// The centre of the side of segment a that leads to b, or a's centre.
static void opening_of(int a, int b, fix_vector *out, int *side_out)
{
    int side = -1;
    if (b >= 0)
        for (int s = 0; s < MAX_SIDES_PER_SEGMENT; s++)
            if (Segments[a].children[s] == b) {
                side = s;
                break;
            }
    if (side_out)
        *side_out = side;
    if (side < 0)
        compute_segment_center(out, &Segments[a]);
    else
        compute_center_point_on_side(out, &Segments[a], side);
}

static fix flat_dist(const fix_vector *a, const fix_vector *b)
{
    fix_vector d;
    vm_vec_sub(&d, a, b);
    d.y = 0;
    return vm_vec_mag(&d);
}

// Point p (0 .. 2n - 2) of the creature's path: even points in front of an
// opening, odd ones just past it, the last segment's centre at the end.
static void zol_ai_path_point(const object *o, int p, fix_vector *out)
{
    const creature_ai &ai = Ail[zol_objnum(o)];
    int n = ai.path_count;
    // Each opening has two points. A path of 3 segments has points 0 to 4: 0 and 1 around the
    // first opening, 2 and 3 around the second, 4 in the last segment.
    int k = p / 2;
    if (n <= 0) {
        *out = o->pos;
        return;
    }
    if (k >= n - 1) {
        compute_segment_center(out, &Segments[ai.path[n - 1]]);
        return;
    }
    int a = ai.path[k], b = ai.path[k + 1], side;
    fix_vector opening, ca, cb;
    opening_of(a, b, &opening, &side);
    if (side < 0) {
        *out = opening;
        return;
    }
    compute_segment_center(&ca, &Segments[a]);
    compute_segment_center(&cb, &Segments[b]);
    fix_vector along;
    vm_vec_sub(&along, &cb, &ca);
    along.y = 0;
    *out = opening;
    // Centres that lie practically above each other give no direction along the ground, so the
    // point is the opening itself.
    if (vm_vec_normalize(&along) < 256)
        return;
    fix_vector c;
    fix r, hh;
    zol_get_body_cylinder(o, &c, &r, &hh);
    // The distance from the opening grows with the body: a radius below 1 gives 1.5, a radius of 3
    // gives 3.5, and from 6 on it stays at 6.5.
    fix m = r < F1_0 ? 0x18000 : (r < 6 * F1_0 ? r : 6 * F1_0) + F1_0 / 2;
    // 0x6666 is about 0.4, so the point goes at most 40 percent of the way to the segment's
    // centre: with 5 units to it the limit is 2.
    fix room = fix_mul(0x6666, flat_dist(&opening, p & 1 ? &cb : &ca));
    if (room < m)
        m = room;
    vm_vec_scale_add2(out, &along, p & 1 ? m : -m);
}

static int walks_own_path(const object *o)
{
    const creature_ai &ai = Ail[zol_objnum(o)];
    return ai.script_walk == 1 || (o->zol_flags & ZF_HOSTILE) || ai.mode == AIM_RUN_FROM ||
           o->ctype.ai_info.behavior == AIB_RUN_FROM;
}

static fix point_dist(const object *o, const fix_vector *p)
{
    return is_flying(o) ? vm_vec_dist(&o->pos, p) : flat_dist(&o->pos, p);
}

static int release_next_point(object *o, fix_vector *out, fix speed)
{
    creature_ai &ai = Ail[zol_objnum(o)];
    // On a forward path the index jumps to the latest entry for the segment the creature stands
    // in, so it does not turn back to openings it has passed.
    if (ai.path_dir > 0)
        for (int i = ai.path_count - 1; i > ai.path_index; i--)
            if (ai.path[i] == o->segnum) {
                ai.path_index = (int16_t)i;
                break;
            }
    // Two frames of travel plus 2 units: at speed 20 and a frame of 0.05 seconds that is 4. The
    // part from the speed keeps a fast creature from stepping over the point.
    fix near = 2 * fix_mul(speed, FrameTime) + 2 * F1_0;
    for (int tries = 0; tries < 33; tries++) {
        int i = ai.path_index;
        // The index is left just outside the path, at -1 or path_count; the turn at the end of
        // zol_ai_follow_path counts from there.
        if (i < 0 || i >= ai.path_count)
            return 0;
        opening_of(ai.path[i], i + 1 < ai.path_count ? ai.path[i + 1] : -1, out, nullptr);
        if (point_dist(o, out) >= near)
            return 1;
        ai.path_index = (int16_t)(i + ai.path_dir);
    }
    return 0;
}

// A blocked walker searches a new way to its old goal from where it stands;
// the number of its segments.
static int reroute(object *o, int w)
{
    int n = zol_objnum(o);
    creature_ai &ai = Ail[n];
    int len = ai.path_count;
    int goal = ai.path[len - 1];
    int next_i = w / 2 + 1 < len ? w / 2 + 1 : len - 1;
    // w lies at the opening into path[next_i], so the first search avoids that segment. When it is
    // the goal itself nothing is avoided.
    int avoid = ai.path[next_i] == goal ? -1 : ai.path[next_i];
    int16_t path[AI_PATH_MAX];
    int got = zol_ai_find_path(o, o->segnum, goal, path, AI_PATH_DEPTH, 0, avoid);
    if (!got || path[got - 1] != goal)
        got = zol_ai_find_path(o, o->segnum, goal, path, AI_PATH_DEPTH, 0, -1);
    for (int i = 0; i < got; i++)
        ai.path[i] = path[i];
    ai.path_count = (int16_t)got;
    ai.path_index = 0;
    ai.path_dir = 1;
    // 64 is above 62, the highest point of a path of 32 segments, so passing a point does not
    // clear path_blocked after a new search. set_path would clear it, which is why the fields are
    // set one by one here.
    ai.path_aux = 64;
    zol_obj_log("path: obj %d %s: blocked, new path of %d segments from %d to %d without %d", n, zol_object_name(o),
                got, o->segnum, goal, avoid);
    return got;
}

int zol_ai_path_next_point(object *o, fix_vector *out)
{
    int n = zol_objnum(o);
    creature_ai &ai = Ail[n];
    fix speed = vm_vec_mag(&o->mtype.phys_info.velocity);
    if (!improved_ai() || ai.path_dir < 1 || !Zol_fix_path_follow || !walks_own_path(o) || ai.path_count < 2)
        return release_next_point(o, out, speed);
    int len = ai.path_count, last = 2 * len - 2;
    int w = ai.follow_point > 0 ? ai.follow_point : 0;
    // Standing in path[3] moves w up to 5, the point just past the opening into that segment. The
    // bound 2 * k - 1 > w makes this a move forward only.
    for (int k = len - 1; k >= 1 && 2 * k - 1 > w; k--)
        if (ai.path[k] == o->segnum) {
            w = 2 * k - 1;
            break;
        }
    if (w > last)
        return 0;
    fix near = 2 * fix_mul(speed, FrameTime) + 0x18000;
    zol_ai_path_point(o, w, out);
    fix d = point_dist(o, out);
    while (d < near) {
        // Past the point where it was stuck, so the count of blocks starts again.
        if (w == ai.path_aux)
            ai.path_blocked = 0;
        if (++w > last)
            return 0;
        zol_ai_path_point(o, w, out);
        d = point_dist(o, out);
    }
    if (Ref_ticks_now) {
        int top = w + 3 < last ? w + 3 : last;
        // The farthest of the next three points that the body can reach straight replaces w, which
        // cuts corners.
        for (int j = top; j > w; j--) {
            fix_vector p;
            zol_ai_path_point(o, j, &p);
            if (zol_ai_body_way_free(o, &p)) {
                w = j;
                *out = p;
                d = point_dist(o, out);
                break;
            }
        }
    }
    // Being stuck is judged only while the same point is still the aim, the animation has a speed
    // and the creature is not attacking; standing to strike does not count.
    if (ai.watch_point == w && anim_speed(o, -1) != 0 && o->ctype.ai_info.flags[AI_CUR_STATE] != AIS_ATAK) {
        // A gain of more than one unit restarts the clock; more than 1.5 seconds (0x18000) without
        // one counts as a block.
        if (d < ai.watch_dist - F1_0) {
            ai.watch_time = GameTime;
            ai.watch_dist = d;
        } else if (GameTime - ai.watch_time > 0x18000) {
            ai.path_blocked++;
            // The answer grows with the count: a first block at an odd point goes back to the even
            // one before it, others search a new path, and the fourth gives up.
            if (ai.path_blocked == 1 && (w & 1)) {
                ai.path_aux = (int16_t)w;
                zol_obj_log("path: obj %d %s: blocked at the opening from %d to %d, goes back in front of it", n,
                            zol_object_name(o), ai.path[w / 2], ai.path[w / 2 + 1]);
                w--;
            } else if (ai.path_blocked > 3) {
                zol_obj_log("path: obj %d %s: blocked, gives up the path", n, zol_object_name(o));
                ai.path_blocked = 0;
                ai.path_aux = -1;
                ai.path_count = 0;
                ai.follow_point = 0;
                return 0;
            } else {
                w = 0;
                // w is already reset to 0 for the new path, so the old point comes from
                // watch_point, which equalled it until now.
                if (reroute(o, ai.watch_point) < 2) {
                    ai.follow_point = 0;
                    return 0;
                }
            }
            ai.watch_point = -1;
            zol_ai_path_point(o, w, out);
            d = point_dist(o, out);
        }
    }
    if (ai.watch_point != w) {
        ai.watch_point = (int16_t)w;
        ai.watch_time = GameTime;
        ai.watch_dist = d;
    }
    ai.follow_point = (int16_t)w;
    ai.path_index = (int16_t)(w / 2);
    return 1;
}

// ---- Chasing and following a path ----

int zol_ai_chase_by_path(object *o)
{
    int n = zol_objnum(o);
    creature_ai &ai = Ail[n];
    int target = ConsoleObject->segnum;
    if (o->segnum == target) {
        ai.path_count = 0;
        return 0;
    }
    // A path stays good while it still ends in the player's segment, runs forward and contains the
    // creature's segment. Otherwise a new one is searched.
    int keep = ai.path_count >= 2 && ai.path[ai.path_count - 1] == target && ai.path_dir == 1;
    if (keep) {
        keep = 0;
        for (int i = 0; i < ai.path_count; i++)
            if (ai.path[i] == o->segnum)
                keep = 1;
    }
    if (!keep) {
        // After a failed search no other is made for a second. 0 means no failure, which is why a
        // failure at game time 0 is stored as 1.
        if (ai.path_time && zol_time_within(ai.path_time, F1_0))
            return 0;
        int16_t path[AI_PATH_MAX];
        int got = zol_ai_find_path(o, o->segnum, target, path, AI_PATH_DEPTH, 0, -1);
        if (!got || path[got - 1] != target) {
            zol_obj_log("path: obj %d %s: no way from %d to the player in %d", n, zol_object_name(o), o->segnum,
                        target);
            ai.path_count = 0;
            ai.path_time = GameTime ? GameTime : 1;
            return 0;
        }
        set_path(o, path, got, 1, 0);
        ai.path_time = 0;
        zol_obj_log("path: obj %d %s: %d segments from %d to the player in %d", n, zol_object_name(o), got, o->segnum,
                    target);
    }
    fix_vector p;
    if (!zol_ai_path_next_point(o, &p))
        return 0;
    zol_ai_walk_to_point(o, &p);
    ai.path_made_time = GameTime ? GameTime : 1;
    return 1;
}

static int fleeing(const object *o)
{
    return Ail[zol_objnum(o)].mode == AIM_RUN_FROM || Ail[zol_objnum(o)].morale <= morale_flee_of(o->id);
}

static void new_flight(object *o)
{
    int ps = ConsoleObject->segnum;
    zol_ai_path_flee(o, o->segnum == ps ? -1 : ps);
    // random_search has set AIM_FOL_PATH, so the flight has to be marked again.
    Ail[zol_objnum(o)].mode = AIM_RUN_FROM;
}

void zol_ai_follow_path(object *o, int visible, fix dist)
{
    int n = zol_objnum(o);
    creature_ai &ai = Ail[n];
    uint8_t b = o->ctype.ai_info.behavior;
    int flees = fleeing(o);
    if (ai.path_count == 0) {
        if (flees) {
            zol_ai_path_away(o);
            ai.mode = AIM_RUN_FROM;
        } else {
            zol_ai_path_to_goal(o);
        }
    }
    // A path of one segment has no opening to walk through: a runner looks for a new flight, the
    // others stand still.
    if (ai.path_count < 2) {
        if (ai.mode == AIM_RUN_FROM)
            new_flight(o);
        else
            ai.mode = AIM_STILL;
        return;
    }
    if (ai.path_kind == 1 && (b == AIB_STILL || b == AIB_HIDE || (b == AIB_FOLLOW_PATH && !visible)))
        return;
    // Far from the player the path is kept but not walked, unless a script leads the creature.
    if (dist > 200 * F1_0 && ai.script_walk != 1) {
        if (ai.mode == AIM_HOME)
            ai.mode = AIM_STILL;
        return;
    }
    if (ai.mode == AIM_RUN_FROM) {
        if (!visible && ai.awareness == 0) {
            // Unseen and unaware, it slows down: a frame of 0.1 seconds leaves 95 percent of the
            // speed, and no frame takes more than half.
            fix k = F1_0 - FrameTime / 2;
            vm_vec_scale(&o->mtype.phys_info.velocity, k > F1_0 / 2 ? k : F1_0 / 2);
            return;
        }
        for (int i = ai.path_index < 0 ? 0 : ai.path_index; i < ai.path_count; i++)
            if (ai.path[i] == ConsoleObject->segnum) {
                new_flight(o);
                break;
            }
        if (visible) {
            ai.awareness = 1;
            ai.alert_time = F1_0;
            morale_check(o);
        }
        if (ai.path_count < 2)
            return;
    }
    if (ai.path_index < 0)
        ai.path_index = 0;
    fix_vector p;
    if (zol_ai_path_next_point(o, &p)) {
        zol_ai_walk_to_point(o, &p);
        return;
    }
    if (ai.script_walk == 1) {
        // 2 ends the walk: the tests for 1 no longer hold, so doors and distance follow the normal
        // rules again.
        ai.script_walk = 2;
        ai.mode = AIM_STILL;
        o->ctype.ai_info.flags[AI_CUR_STATE] = AIS_NONE;
        o->ctype.ai_info.flags[AI_GOAL_STATE] = AIS_NONE;
        o->mtype.phys_info.velocity = {0, 0, 0};
        set_anim(o, ANIM_STAND);
        zol_obj_log("obj %d %s: at the end of the path of its script (seg %d)", n, zol_object_name(o), o->segnum);
    } else if (ai.mode == AIM_HOME) {
        ai.mode = AIM_STILL;
    } else if (b == AIB_STILL || b == AIB_HIDE || (b == AIB_FOLLOW_PATH && !visible)) {
        zol_ai_path_home(o);
        if (ai.path_count < 1 || ai.path[ai.path_count - 1] != o->ctype.ai_info.shelter_segment)
            ai.mode = AIM_STILL;
    } else if (ai.mode == AIM_FOL_PATH && b != AIB_RUN_FROM) {
        zol_ai_path_to_player(o);
    } else if (flees) {
        new_flight(o);
    } else {
        ai.path_dir = (int8_t)-ai.path_dir;
        // After release_next_point the index stands outside the path, so two steps lead to the
        // entry next to the end: with 5 segments 5 becomes 3, and -1 becomes 1.
        int i = ai.path_index + 2 * ai.path_dir;
        if (i < 0)
            i = 0;
        if (i >= ai.path_count)
            i = ai.path_count - 1;
        ai.path_index = (int16_t)i;
        int nx = i + ai.path_dir;
        opening_of(ai.path[i], nx >= 0 && nx < ai.path_count ? ai.path[nx] : -1, &p, nullptr);
        zol_ai_walk_to_point(o, &p);
    }
}

// ---- The test command ----

void zol_obj_test_ai_path(int objnum, int segnum)
{
    if (objnum < 0 || objnum > Highest_object_index || !live_ai_creature(&Objects[objnum]))
        return;
    object *o = &Objects[objnum];
    // The goal is only recorded, for a later zol_ai_path_to_goal; the path made here is a random
    // one of up to 8 steps.
    Ail[objnum].walk_goal = (int16_t)segnum;
    random_search(o, 8, -1);
    zol_obj_log("test: obj %d %s: mode %d, goal seg %d", objnum, zol_object_name(o), Ail[objnum].mode, segnum);
}
