// Robot paths: search, side points, path makers, following, far jumps
// and the pool's compaction.
#include "engine/gameplay/aipath.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/error.h"
#include "engine/base/zrand.h"
#include "engine/world/gamestate.h"
#include "engine/gameplay/ai.h"
#include "engine/gameplay/aiinit.h"
#include "engine/gameplay/aimove.h"
#include "engine/gameplay/wall.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"

// Finds routes for robots through the level's segments and steers the robots along them. Each
// robot's route is a contiguous run in one shared array, Point_segs, described by path_first,
// path_length and path_cursor in its AI data. Makers search from the robot's segment, write at the
// free pointer, advance it and then let the pool be compacted or reset. ai_follow_path reads the
// point at the cursor, moves the cursor on as points are reached, and asks for a new route when
// one ends or is lost. Because making a route can move or drop the runs of all robots, path_first
// and path_length must be read again after any maker returns.
static const char *const AIPATH_FILE = "engine/main/aipath";

point_seg Point_segs[MAX_POINT_SEGS];
// First unused point. Makers only move it up; compaction sets it to the end of the packed paths,
// so a pointer saved before a compaction is stale.
point_seg *Point_segs_free_ptr = Point_segs;
// FrameCount at the latest compaction; maybe_ai_path_garbage_collect spaces its work by it.
int Last_frame_garbage_collected;

// Set by a search that ran out of pool and reset every path.
static int Path_overflowed;

// Valid only for an object inside the Objects array, since the number is a pointer difference.
static int objnum_of(const object *obj)
{
    return (int)(obj - Objects);
}
static int free_index(void)
{
    return (int)(Point_segs_free_ptr - Point_segs);
}

// ---- The search and its side points ----

static void create_random_xlate(uint8_t *xt)
{
    // Starting from the identity and only swapping keeps the table a permutation, so a search in
    // this order still tries each side exactly once.
    for (int i = 0; i < MAX_SIDES_PER_SEGMENT; i++)
        xt[i] = (uint8_t)i;
    for (int i = 0; i < MAX_SIDES_PER_SEGMENT; i++) {
        // Scales a 15-bit random number to a side index: a draw of 16384 gives half the side
        // count.
        int j = (zol_rand() * MAX_SIDES_PER_SEGMENT) >> 15;
        ASSERT((j >= 0) && (j < MAX_SIDES_PER_SEGMENT), "(j >= 0) && (j < MAX_SIDES_PER_SEGMENT)", AIPATH_FILE);
        uint8_t t = xt[j];
        xt[j] = xt[i];
        xt[i] = t;
    }
}

// Widens a path in place from n points to 2n - 1 by putting one point just beyond each side
// crossed. Three centres at 0, 1, 2 end up at 0, 2, 4, with side points at 1 and 3. The caller
// must have made sure of the extra room.
static void insert_center_points(point_seg *psegs, int16_t *num_points)
{
    int count = *num_points;
    if (count < 2)
        return;
    // Runs from the back because point i moves up to 2i; going forward would overwrite centres not
    // yet moved.
    for (int i = count - 1; i > 0; i--) {
        psegs[2 * i] = psegs[i];
        int connect_side = find_connect_side(&Segments[psegs[i].segnum], &Segments[psegs[i - 1].segnum]);
        ASSERT(connect_side != -1, "connect_side != -1", AIPATH_FILE);
        // Keeps the side index valid for the call below if execution goes on past the assertion.
        if (connect_side == -1)
            connect_side = 0;
        fix_vector center;
        compute_center_point_on_side(&center, &Segments[psegs[i - 1].segnum], connect_side);
        fix_vector offset;
        // A sixteenth of the way from the side back to the previous centre. Subtracting it from
        // the side's centre puts the point past the side, within the segment being entered: with
        // the centre 160 units away, 10 units beyond.
        vm_vec_sub(&offset, &psegs[i - 1].point, &center);
        offset.x /= 16;
        offset.y /= 16;
        offset.z /= 16;
        psegs[2 * i - 1].segnum = psegs[2 * i].segnum;
        psegs[2 * i - 1].pad = 0;
        vm_vec_sub(&psegs[2 * i - 1].point, &center, &offset);
    }
    *num_points = (int16_t)(2 * count - 1);
}

// The side is a way for the search: a neighbour, and no wall, a wall to fly
// through or a door the object may open.
static int path_side_passable(object *objp, int segnum, int side)
{
    segment *seg = &Segments[segnum];
    // Tested first because the caller uses the child's number as an index into its visited table.
    if (seg->children[side] < 0)
        return 0;
    return seg->sides[side].wall_num == -1 || (wall_is_doorway(seg, side) & WID_FLY_FLAG) ||
           ai_door_is_openable(objp, segnum, side);
}

static void write_point(point_seg *p, int segnum)
{
    p->segnum = (int16_t)segnum;
    p->pad = 0;
    compute_segment_center(&p->point, &Segments[segnum]);
}

// Breadth-first search from start_seg; returns 0 with the points in travel order, or -1. An
// end_seg that matches no segment, such as -2, makes it run until max_depth or until no segments
// are left. Without side points a path that reaches depth 3 has 4 points, the start included; with
// them it has 7.
int create_path_points(object *objp, int start_seg, int end_seg, point_seg *psegs, int16_t *num_points, int max_depth,
                       int random_flag, int safety_flag, int avoid_seg)
{
    struct seg_seg {
        int16_t start, end;
    };
    // Each entry is a step from one segment to a neighbour. Entries stay after being taken from
    // the queue, so they also serve as the parent links for tracing back. A segment is queued at
    // most once, which bounds the queue by MAX_SEGMENTS. The depth table is indexed by queue
    // entry, not by segment.
    static seg_seg seg_queue[MAX_SEGMENTS];
    static int8_t visited[MAX_SEGMENTS];
    static int16_t depth[MAX_SEGMENTS];

    Path_overflowed = 0;
    // Robots with this behavior override the caller's choices: the side order is random and the
    // player's segment is kept out of the route.
    if (objp->type == OBJ_ROBOT && objp->ctype.ai_info.behavior == AIB_RUN_FROM) {
        random_flag = 1;
        avoid_seg = ConsoleObject->segnum;
    }
    *num_points = 0;
    int nsegs = Highest_segment_index + 1;
    std::memset(visited, 0, (size_t)nsegs);
    std::memset(depth, 0, sizeof(int16_t) * (size_t)nsegs);
    if (max_depth == -1)
        max_depth = MAX_PATH_LENGTH;
    if (avoid_seg != -1) {
        ASSERT(avoid_seg <= Highest_segment_index, "avoid_seg <= Highest_segment_index", AIPATH_FILE);
        // Marking the segment as visited keeps the search from entering it. The start and the goal
        // are exempt, as a route must contain them.
        if (avoid_seg != start_seg && avoid_seg != end_seg && avoid_seg >= 0)
            visited[avoid_seg] = 1;
    }
    uint8_t xlate[MAX_SIDES_PER_SEGMENT];
    if (random_flag)
        create_random_xlate(xlate);
    else
        for (int i = 0; i < MAX_SIDES_PER_SEGMENT; i++)
            xlate[i] = (uint8_t)i;
    // Leaves num_points at 0, so a robot already at its goal gets an empty path.
    if (start_seg == end_seg)
        return -1;

    visited[start_seg] = 1;
    int cur_seg = start_seg, cur_depth = 0;
    int qhead = 0, qtail = 0;
    while (cur_seg != end_seg) {
        for (int s = 0; s < MAX_SIDES_PER_SEGMENT; s++) {
            int snum = xlate[s];
            if (!path_side_passable(objp, cur_seg, snum))
                continue;
            int child = Segments[cur_seg].children[snum];
            if (visited[child])
                continue;
            seg_queue[qtail].start = (int16_t)cur_seg;
            seg_queue[qtail].end = (int16_t)child;
            visited[child] = 1;
            depth[qtail] = (int16_t)(cur_depth + 1);
            qtail++;
            // At the depth limit the segment just queued becomes the goal, and later entries of
            // the same depth replace it in turn. The rescan adds no segment twice, since visited
            // ones are skipped.
            if (depth[qtail - 1] == max_depth) {
                end_seg = child;
                s = -1; // scan this segment's sides again
            }
        }
        if (qhead >= qtail) {
            if (qtail == 0)
                break;
            // The goal was not reached. Breadth-first order puts the deepest entries last, so the
            // last one is as far from the start as the search came.
            end_seg = seg_queue[qtail - 1].end;
            break;
        }
        cur_seg = seg_queue[qhead].end;
        cur_depth = depth[qhead];
        qhead++;
    }

    // The pool's room from psegs on.
    int room = MAX_POINT_SEGS;
    if (psegs >= Point_segs && psegs < Point_segs + MAX_POINT_SEGS)
        room = MAX_POINT_SEGS - (int)(psegs - Point_segs);
    int count = 0;
    // No side of the start could be passed: the path is the start's centre alone and counts as
    // success.
    if (qtail == 0) {
        write_point(&psegs[count++], start_seg);
    } else {
        int l = qtail - 1;
        while (l >= 0 && seg_queue[l].end != end_seg)
            l--;
        if (l < 0)
            return -1;
        // Walks back from the goal by parent. With steps 5 to 8, 5 to 9 and 8 to 12 queued and
        // goal 12, it writes 12, 8 and then 5, which the swap below turns into 5, 8, 12.
        for (;;) {
            // Keeps one slot for the start point, which is written after the loop.
            if (count + 1 >= room)
                return -1;
            write_point(&psegs[count++], seg_queue[l].end);
            int parent = seg_queue[l].start;
            if (parent == start_seg)
                break;
            // A parent is always queued before its children, so the scan only needs to go on
            // downward.
            while (--l >= 0 && seg_queue[l].end != parent) {
            }
            ASSERT(l >= 0, "qtail >= 0", AIPATH_FILE);
        }
        write_point(&psegs[count++], start_seg);
        for (int i = 0; i < count / 2; i++) {
            point_seg t = psegs[i];
            psegs[i] = psegs[count - 1 - i];
            psegs[count - 1 - i] = t;
        }
    }
    if (safety_flag) {
        int first = (int)(psegs - Point_segs);
        // Side points need 2 * count - 1 places, and the test asks for three more: 10 points
        // become 19 but need 22 free. When they don't fit, all paths are dropped and the flag
        // tells append_path not to advance the free pointer.
        if (first + 2 * count + 2 > MAX_POINT_SEGS) {
            *num_points = (int16_t)count;
            ai_reset_all_paths();
            Path_overflowed = 1;
            return -1;
        }
        *num_points = (int16_t)count;
        insert_center_points(psegs, num_points);
    } else {
        *num_points = (int16_t)count;
    }
    return 0;
}

// ---- Path makers ----

// The end of every path maker: the pool reset when nearly full, then the
// usual compaction.
static void after_new_path(void)
{
    if (free_index() > MAX_POINT_SEGS - 60)
        ai_reset_all_paths();
    maybe_ai_path_garbage_collect();
}

// A path from the free pointer on; 1 when it was made (not lost to a reset).
static int append_path(object *objp, int end_seg, int max_depth, int random_flag, int safety_flag, int avoid_seg)
{
    ai_static *aip = &objp->ctype.ai_info;
    point_seg *pseg0 = Point_segs_free_ptr;
    aip->path_first = (int16_t)free_index();
    create_path_points(objp, objp->segnum, end_seg, pseg0, &aip->path_length, max_depth, random_flag, safety_flag,
                       avoid_seg);
    if (Path_overflowed)
        return 0;
    ASSERT(Point_segs_free_ptr == pseg0, "Point_segs_free_ptr == pseg0", AIPATH_FILE);
    Point_segs_free_ptr += aip->path_length;
    aip->path_cursor = 0;
    return 1;
}

// A max_length of -1 means 10. The player's segment is stored as the target, and sides are tried
// in random order, so repeated calls can give different routes of equal length.
void create_path_to_player(object *objp, int max_length, int safety_flag)
{
    ai_static *aip = &objp->ctype.ai_info;
    ai_local *ailp = &Ai_local_info[objnum_of(objp)];
    if (max_length == -1)
        max_length = 10;
    ailp->player_seen_time = GameTime;
    ailp->target_segment = ConsoleObject->segnum;
    if (ailp->target_segment == -1)
        return;
    if (!append_path(objp, ailp->target_segment, max_length, 1, safety_flag, -1))
        return;
    aip->flags[AI_PATH_DIR] = 1;
    aip->flags[AI_MODE_DETAIL] = 0;
    ailp->mode = AIM_FOLLOW_PATH;
    ailp->player_awareness_type = 0;
    after_new_path();
}

// Leads back to shelter_segment, always with side points. The path is empty when the robot is
// already there and can stop short when the shelter lies deeper than max_length.
void create_path_to_station(object *objp, int max_length)
{
    ai_static *aip = &objp->ctype.ai_info;
    ai_local *ailp = &Ai_local_info[objnum_of(objp)];
    if (max_length == -1)
        max_length = 10;
    ailp->player_seen_time = GameTime;
    int goal = aip->shelter_segment;
    if (goal == -1)
        return;
    if (!append_path(objp, goal, max_length, 1, 1, -1))
        return;
    aip->flags[AI_PATH_DIR] = 1;
    ailp->mode = AIM_FOLLOW_PATH;
    ailp->player_awareness_type = 0;
    after_new_path();
}

void create_n_segment_path(object *objp, int path_length, int avoid_seg)
{
    ai_static *aip = &objp->ctype.ai_info;
    ai_local *ailp = &Ai_local_info[objnum_of(objp)];
    for (;;) {
        aip->path_first = (int16_t)free_index();
        // A failed try is repeated one step shorter and without the avoided segment, so a cramped
        // level or a crowded pool still yields some path.
        if (create_path_points(objp, objp->segnum, -2, Point_segs_free_ptr, &aip->path_length, path_length, 1, 0,
                               avoid_seg) != -1)
            break;
        Point_segs_free_ptr += aip->path_length;
        path_length--;
        avoid_seg = -1;
        ASSERT(path_length, "path_length", AIPATH_FILE);
    }
    Point_segs_free_ptr += aip->path_length;
    aip->path_cursor = 0;
    aip->flags[AI_PATH_DIR] = 1;
    aip->flags[AI_MODE_DETAIL] = 255;
    ailp->mode = AIM_FOLLOW_PATH;
    after_new_path();
}

void create_n_segment_path_to_door(object *objp, int path_length, int avoid_seg)
{
    create_n_segment_path(objp, path_length, avoid_seg);
}

// Heads for the stored target at full depth, with sides in fixed order and no side points, or
// takes a random path of 3 steps when there is no target. The detail flag of 1 makes
// ai_follow_path leave robots with hide behavior in place.
static void create_path(object *objp)
{
    ai_static *aip = &objp->ctype.ai_info;
    ai_local *ailp = &Ai_local_info[objnum_of(objp)];
    if (ailp->target_segment == -1) {
        create_n_segment_path(objp, 3, -1);
        return;
    }
    if (append_path(objp, ailp->target_segment, MAX_PATH_LENGTH, 0, 0, -1)) {
        aip->flags[AI_PATH_DIR] = 1;
        aip->flags[AI_MODE_DETAIL] = 1;
    }
    after_new_path();
}

// ---- Following a path ----

static void ai_path_set_orient_and_vel(object *objp, fix_vector *goal_point)
{
    ai_local *ailp = &Ai_local_info[objnum_of(objp)];
    const robot_info *robptr = ai_robot_info(objp);
    fix max_speed = robptr->top_speed[Difficulty_level];
    if (ailp->mode == AIM_RUN_FROM_OBJECT)
        max_speed = max_speed * 3 / 2;
    fix_vector to_goal, cur_vel = objp->mtype.phys_info.velocity, fvec = objp->orientation.fvec;
    vm_vec_normalized_dir_quick(&to_goal, goal_point, &objp->pos);
    vm_vec_normalize_quick(&cur_vel);
    vm_vec_normalize_quick(&fvec);
    fix dot = vm_vec_dot(&to_goal, &fvec);
    // Facing almost directly away, the robot takes the goal's direction at once; otherwise half of
    // it is blended into the present course each call, which rounds off corners.
    if (dot < -15 * F1_0 / 16) {
        cur_vel = to_goal;
    } else {
        cur_vel.x += to_goal.x / 2;
        cur_vel.y += to_goal.y / 2;
        cur_vel.z += to_goal.z / 2;
    }
    vm_vec_normalize_quick(&cur_vel);
    if (dot < 0)
        dot = dot / -4;
    vm_vec_copy_scale(&objp->mtype.phys_info.velocity, &cur_vel, fix_mul(max_speed, dot));
    // Fleeing robots use entry 4 at any difficulty, halved.
    fix rate = ailp->mode == AIM_RUN_FROM_OBJECT ? robptr->turn_time[4] / 2 : robptr->turn_time[Difficulty_level];
    ai_turn_towards_vector(&to_goal, objp, rate);
}

// Places a distant robot straight on its path point, without physics. The cursor moves on first;
// at either end a station robot gets a new path and doesn't jump this time, while others turn
// round. With 5 points, stepping from 4 to 5 gives cursor 4 and direction -1.
static void move_object_to_goal(object *objp, fix_vector *goal_point, int)
{
    ai_static *aip = &objp->ctype.ai_info;
    ASSERT(objp->segnum != -1, "objp->segnum != -1", AIPATH_FILE);
    // The flag is unsigned, so backward is stored as 255; without the signed cast the cursor would
    // jump ahead by 255.
    aip->path_cursor = (int16_t)(aip->path_cursor + (int8_t)aip->flags[AI_PATH_DIR]);
    if (aip->path_cursor <= 0 || aip->path_cursor >= aip->path_length) {
        if (aip->behavior == AIB_STATION) {
            create_path_to_station(objp, 15);
            return;
        }
        aip->path_cursor = aip->path_cursor <= 0 ? 0 : (int16_t)(aip->path_length - 1);
        aip->flags[AI_PATH_DIR] = (uint8_t) - (int8_t)aip->flags[AI_PATH_DIR];
    }
    objp->pos = *goal_point;
    int segnum = find_object_seg(objp);
    if (segnum == -1) {
        Int3();
        compute_segment_center(&objp->pos, &Segments[objp->segnum]);
    } else {
        // The segment's object list must follow the new position. In the failing case above, the
        // robot goes to the centre of the segment it is still linked to.
        obj_relink(objnum_of(objp), segnum);
    }
}

static int path_in_pool(const ai_static *aip)
{
    return aip->path_first >= 0 && aip->path_length > 0 && aip->path_first + aip->path_length <= MAX_POINT_SEGS;
}

void ai_follow_path(object *objp, int player_visibility)
{
    ai_static *aip = &objp->ctype.ai_info;
    ai_local *ailp = &Ai_local_info[objnum_of(objp)];
    const robot_info *robptr = ai_robot_info(objp);
    int player_seg = ConsoleObject->segnum;

    if (aip->path_first == -1 || aip->path_length == 0) {
        if (ailp->mode == AIM_RUN_FROM_OBJECT) {
            create_n_segment_path(objp, 5, -1);
            // create_n_segment_path sets the follow mode, so each call made while fleeing must put
            // the fleeing mode back.
            ailp->mode = AIM_RUN_FROM_OBJECT;
        } else {
            create_path(objp);
        }
    }
    // A run past the free pointer may hold points of no path. The reset sets the length to 0,
    // which the next test then handles.
    if (aip->path_length > 0 && (aip->path_first < 0 || aip->path_first + aip->path_length > free_index()))
        ai_reset_all_paths();
    if (aip->path_length < 2) {
        if (ailp->mode == AIM_RUN_FROM_OBJECT) {
            create_n_segment_path(objp, 7, objp->segnum == player_seg ? -1 : player_seg);
            ailp->mode = AIM_RUN_FROM_OBJECT;
        } else {
            ailp->mode = AIM_STILL;
        }
        return;
    }
    ASSERT((aip->flags[AI_PATH_DIR] == (uint8_t)-1) || (aip->flags[AI_PATH_DIR] == 1),
           "(aip->PATH_DIR == -1) || (aip->PATH_DIR == 1)", AIPATH_FILE);
    if (aip->flags[AI_MODE_DETAIL] == 1 && aip->behavior == AIB_HIDE)
        return;
    if (aip->path_cursor < 0)
        aip->path_cursor = 0;
    else if (aip->path_cursor >= aip->path_length)
        aip->path_cursor = (int16_t)(aip->path_length - 1);

    fix_vector goal_point = Point_segs[aip->path_first + aip->path_cursor].point;
    int goal_seg = Point_segs[aip->path_first + aip->path_cursor].segnum;
    fix dist_to_goal = vm_vec_dist_quick(&goal_point, &objp->pos);
    // Once the player is dead, distance is measured from the viewer instead.
    const object *from = Player_is_dead ? Viewer : ConsoleObject;
    fix player_dist = vm_vec_dist_quick(&from->pos, &objp->pos);

    // Beyond 200 units, outside multiplayer, the robot jumps from point to point instead of
    // flying.
    if (player_dist > 200 * F1_0 && !(Game_mode & GM_MULTI)) {
        if (dist_to_goal < 2 * F1_0) {
            move_object_to_goal(objp, &goal_point, goal_seg);
        } else {
            fix travel = fix_mul(robptr->top_speed[Difficulty_level] / 2, FrameTime);
            if (travel >= dist_to_goal)
                move_object_to_goal(objp, &goal_point, goal_seg);
            else if ((zol_rand() >> 1) < fix_div(travel, dist_to_goal))
                move_object_to_goal(objp, &goal_point, goal_seg);
        }
        if (ailp->mode == AIM_HIDE)
            ailp->mode = AIM_STILL;
        return;
    }

    if (ailp->mode == AIM_RUN_FROM_OBJECT) {
        if (!player_visibility && ailp->player_awareness_type == 0) {
            // Unseen and unaware, a fleeing robot coasts down: a frame of 0.1 seconds keeps 95
            // percent of its velocity, and no frame takes more than half.
            fix vel_scale = F1_0 - FrameTime / 2;
            if (vel_scale < F1_0 / 2)
                vel_scale = F1_0 / 2;
            vm_vec_scale(&objp->mtype.phys_info.velocity, vel_scale);
            return;
        }
        // If the rest of the path leads through the player's segment, a new one is made. The loop
        // must stop there, as the old run no longer applies.
        for (int i = aip->path_cursor; i < aip->path_length; i++)
            if (Point_segs[aip->path_first + i].segnum == player_seg) {
                create_n_segment_path(objp, 7, player_seg == objp->segnum ? -1 : player_seg);
                ailp->mode = AIM_RUN_FROM_OBJECT;
                break;
            }
        if (player_visibility) {
            ailp->player_awareness_type = 1;
            ailp->awareness_left = F1_0;
        }
    }

    if (aip->path_cursor < 0) {
        aip->path_cursor = 0;
    } else if (aip->path_cursor >= aip->path_length) {
        if (ailp->mode == AIM_RUN_FROM_OBJECT) {
            create_n_segment_path(objp, 7, player_seg);
            ailp->mode = AIM_RUN_FROM_OBJECT;
        } else {
            aip->path_cursor = (int16_t)(aip->path_length - 1);
        }
    }
    // A path made above may have been dropped by a reset, so the bounds are checked again before
    // indexing the pool.
    if (!path_in_pool(aip) || aip->path_cursor >= aip->path_length)
        return;

    goal_point = Point_segs[aip->path_first + aip->path_cursor].point;
    int original_dir = (int8_t)aip->flags[AI_PATH_DIR];
    int original_index = aip->path_cursor;
    fix speed = vm_vec_mag_quick(&objp->mtype.phys_info.velocity);
    // Two frames of travel plus 2 units, so that a fast robot doesn't overshoot a point and turn
    // back. At 40 units a second and 20 frames a second this is 6 units.
    fix threshold_distance = 2 * fix_mul(speed, FrameTime) + 2 * F1_0;
    dist_to_goal = vm_vec_dist_quick(&goal_point, &objp->pos);

    while (dist_to_goal < threshold_distance) {
        aip->path_cursor = (int16_t)(aip->path_cursor + (int8_t)aip->flags[AI_PATH_DIR]);
        if (aip->path_cursor < 0 || aip->path_cursor >= aip->path_length) {
            if (ailp->mode == AIM_HIDE) {
                ailp->mode = AIM_STILL;
                return;
            }
            if (aip->behavior == AIB_STATION) {
                create_path_to_station(objp, 15);
                // Covers both an empty path and one that ends short of the shelter; either way the
                // robot stays where it is.
                if (!path_in_pool(aip) ||
                    Point_segs[aip->path_first + aip->path_length - 1].segnum != aip->shelter_segment)
                    ailp->mode = AIM_STILL;
                return;
            }
            if (ailp->mode == AIM_FOLLOW_PATH && aip->behavior != AIB_FOLLOW_PATH) {
                create_path_to_player(objp, 10, 1);
            } else if (ailp->mode == AIM_RUN_FROM_OBJECT) {
                create_n_segment_path(objp, 7, player_seg);
                ailp->mode = AIM_RUN_FROM_OBJECT;
            } else {
                int index = aip->path_cursor;
                // Picks the end opposite to the one just passed: with 5 points, an index of 5
                // gives 0 and an index of -1 gives 4.
                int opposite = std::abs(index - aip->path_length) < index ? 0 : aip->path_length - 1;
                fvi_query fq{};
                fq.p0 = &objp->pos;
                fq.startseg = objp->segnum;
                fq.p1 = &Point_segs[aip->path_first + opposite].point;
                fq.radius = objp->size;
                fq.self_objnum = (int16_t)objnum_of(objp);
                fq.ignore_obj_list = nullptr;
                fq.flags = 0;
                fvi_info hit{};
                // With a wall in between, the robot goes back along its path; otherwise it cuts
                // across to the other end and repeats the path as a loop. On reversal the cursor
                // stays one step out of range until the next call clamps it.
                if (find_vector_intersection(&fq, &hit) == HIT_WALL)
                    aip->flags[AI_PATH_DIR] = (uint8_t) - (int8_t)aip->flags[AI_PATH_DIR];
                else
                    aip->path_cursor = (int16_t)opposite;
            }
            // goal_point is a copy, so steering this frame still aims at the last point, whatever
            // happened to the pool.
            break;
        }
        goal_point = Point_segs[aip->path_first + aip->path_cursor].point;
        dist_to_goal = vm_vec_dist_quick(&goal_point, &objp->pos);
        if (aip->path_cursor == original_index && (int8_t)aip->flags[AI_PATH_DIR] == original_dir) {
            create_path_to_player(objp, 3, 1);
            break;
        }
    }
    ai_path_set_orient_and_vel(objp, &goal_point);
}

void attempt_to_resume_path(object *objp)
{
    ai_static *aip = &objp->ctype.ai_info;
    ai_local *ailp = &Ai_local_info[objnum_of(objp)];
    // About three times in four, a station robot adopts its present segment as its new shelter.
    if (aip->behavior == AIB_STATION && zol_rand() > 8192) {
        aip->shelter_segment = objp->segnum;
        ailp->mode = AIM_STILL;
    }
    // Steps back one point against the direction of travel, so the robot first returns to a point
    // it had already passed.
    int new_index = aip->path_cursor - (int8_t)aip->flags[AI_PATH_DIR];
    if (new_index >= 0 && new_index < aip->path_length) {
        aip->path_cursor = (int16_t)new_index;
        return;
    }
    move_towards_segment_center(objp);
    create_path_to_station(objp, 15);
    // Set here as well because create_path_to_station returns early, without setting them, when
    // there is no shelter or a reset took the path.
    aip->flags[AI_PATH_DIR] = 1;
    ailp->mode = AIM_FOLLOW_PATH;
    ailp->player_awareness_type = 0;
}

// ---- The pool's compaction ----

namespace {
// Sort record that ties a path's start in the pool to its owner.
struct obj_path {
    int16_t path_start;
    int16_t objnum;
};
} // namespace

static int path_index_compare(const void *a, const void *b)
{
    int i1 = ((const obj_path *)a)->path_start, i2 = ((const obj_path *)b)->path_start;
    return i1 < i2 ? -1 : i1 > i2 ? 1 : 0;
}

// Packs the live paths to the front of the pool. Runs at 10 with 5 points and at 40 with 8 move to
// 0 and 5, leaving the free pointer at 13. Cursors count from path_first, so they remain valid.
static void ai_path_garbage_collect(void)
{
    static obj_path object_list[MAX_OBJECTS];
    Last_frame_garbage_collected = FrameCount;
    force_dump_ai_objects_all("***** Start ai_path_garbage_collect *****");
    int num = 0;
    for (int i = 0; i <= Highest_object_index; i++) {
        object &o = Objects[i];
        if (o.type != OBJ_ROBOT || o.control_type != CT_AI || o.ctype.ai_info.path_length == 0)
            continue;
        // A run outside the pool is dropped rather than copied, and its owner is left without a
        // path.
        if (!path_in_pool(&o.ctype.ai_info)) {
            o.ctype.ai_info.path_first = -1;
            o.ctype.ai_info.path_length = 0;
            continue;
        }
        object_list[num].path_start = o.ctype.ai_info.path_first;
        object_list[num].objnum = (int16_t)i;
        num++;
    }
    // In ascending order each run moves down or stays, so it can't overwrite a run still waiting
    // to be moved.
    std::qsort(object_list, (size_t)num, sizeof object_list[0], path_index_compare);
    int free_path_index = 0;
    for (int i = 0; i < num; i++) {
        ai_static &ai = Objects[object_list[i].objnum].ctype.ai_info;
        int old_index = ai.path_first;
        // Old and new places may overlap when the gap is shorter than the path, hence memmove.
        std::memmove(&Point_segs[free_path_index], &Point_segs[old_index], sizeof(point_seg) * (size_t)ai.path_length);
        ai.path_first = (int16_t)free_path_index;
        free_path_index += ai.path_length;
    }
    Point_segs_free_ptr = &Point_segs[free_path_index];
    for (int i = 0; i <= Highest_object_index; i++) {
        const object &o = Objects[i];
        if (o.type == OBJ_ROBOT && o.control_type == CT_AI && o.ctype.ai_info.path_length &&
            o.ctype.ai_info.path_first + o.ctype.ai_info.path_length > free_path_index)
            Int3();
    }
    force_dump_ai_objects_all("***** Finish ai_path_garbage_collect *****");
}

// The fuller the pool, the sooner it compacts: above 1250 points after more than 256 frames, above
// 1875 after more than 16, above 2470 at once.
void maybe_ai_path_garbage_collect(void)
{
    int used = free_index();
    if (used > MAX_POINT_SEGS - MAX_PATH_LENGTH) {
        // A compaction in this frame or the one before has already squeezed out the gaps, so only
        // dropping the paths can free room.
        if (Last_frame_garbage_collected + 1 >= FrameCount)
            ai_reset_all_paths();
        ai_path_garbage_collect();
    } else if (used > 3 * MAX_POINT_SEGS / 4) {
        if (Last_frame_garbage_collected + 16 < FrameCount)
            ai_path_garbage_collect();
    } else if (used > MAX_POINT_SEGS / 2) {
        if (Last_frame_garbage_collected + 256 < FrameCount)
            ai_path_garbage_collect();
    }
}

// With all lengths at 0 the compaction finds nothing to keep and returns the free pointer to the
// start of the pool.
void ai_reset_all_paths(void)
{
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].control_type == CT_AI) {
            Objects[i].ctype.ai_info.path_first = -1;
            Objects[i].ctype.ai_info.path_length = 0;
        }
    ai_path_garbage_collect();
}

int validate_path(int, point_seg *, int)
{
    return 1;
}

void validate_all_paths(void) {}
