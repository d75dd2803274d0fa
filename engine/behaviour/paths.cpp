// Door permission, person models and the path search.
#include "engine/behaviour/paths.h"

#include <cstring>

#include "engine/base/strutil.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/alert.h"
#include "engine/behaviour/behaviour_standin.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/walls.h"

static const char *const Person_prefixes[] = {
    "hum_", "haf",    "dwf_", "drw",  "dlf_", "elf_",   "orc_",   "gob_",     "kob",  "ogr",  "ognew", "armogr", "troll",
    "armtroll", "lic_", "min_", "ban_", "ghu_", "gha_", "mum_", "gar_", "belrod", "merrow", "quelmira", "mur.", "orve"};

int zol_model_is_person(const char *name)
{
    if (!name)
        return 0;
    for (const char *p : Person_prefixes) {
        size_t n = std::strlen(p);
        size_t i = 0;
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

static int on_script_walk(const object *o) { return Ail[zol_objnum(o)].script_walk == 1; }

int opens_doors(const object *o)
{
    if (!o)
        return 0;
    if (Script_walk_doors || on_script_walk(o))
        return 1;
    if (o->id >= N_robot_types)
        return 0;
    const monster_ext &e = Monster_ext[o->id];
    if (!improved_ai())
        return e.door_opening != 0;
    return (e.door_opening || e.person) && (o->zol_flags & (ZF_HOSTILE | ZF_FLEEING)) && creature_in_combat(o);
}

static int wall_locked(int w) { return Walls[w].keys != KEY_NONE || (Walls[w].flags & WALL_DOOR_LOCKED); }

int zol_creature_door_unlocked(const object *o, int segnum, int side)
{
    if (segnum < 0 || segnum > Highest_segment_index || side < 0 || side >= MAX_SIDES_PER_SEGMENT)
        return 0;
    int w = Segments[segnum].sides[side].wall_num;
    if (w < 0 || w >= Num_walls || wall_locked(w))
        return 0;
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

static uint8_t Visited[MAX_SEGMENTS];
static uint8_t Depth[MAX_SEGMENTS];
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
        if (Ail[zol_objnum(obj)].mode == AIM_RUN_FROM) {
            random_sides = 1;
            avoid = ConsoleObject ? ConsoleObject->segnum : -1;
        }
    }
    std::memset(Visited, 0, (size_t)n_seg);
    if (avoid >= 0 && avoid < n_seg && avoid != start && avoid != end)
        Visited[avoid] = 1;
    int lenient = may_open || (creature && improved && (obj->zol_flags & ZF_HOSTILE));
    for (int s = 0; s < n_seg; s++) {
        if (s == start || s == end)
            continue;
        uint8_t sp = Segments[s].special;
        if (sp == 1 || sp == 2 || (!lenient && has_wall(s)))
            Visited[s] = 1;
    }
    int walking = creature && improved && !is_flying(obj);
    int head = 0, tail = 0, found = -1;
    Queue[tail++] = (int16_t)start;
    Visited[start] = 1;
    Depth[start] = 0;
    Parent[start] = -1;
    while (head < tail) {
        int s = Queue[head++];
        if (s == end) {
            found = s;
            break;
        }
        if (Depth[s] >= max_depth) {
            found = Queue[tail - 1];
            break;
        }
        int first = random_sides ? zol_rand() % 6 : 0;
        for (int k = 0; k < MAX_SIDES_PER_SEGMENT; k++) {
            int side = (first + k) % MAX_SIDES_PER_SEGMENT;
            int c = Segments[s].children[side];
            if (c < 0 || c >= n_seg || Visited[c])
                continue;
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
        }
    }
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
    for (int i = 0; i < keep; i++)
        out[i] = chain[len - 1 - i];
    return keep;
}

static void set_path(object *o, const int16_t *path, int n, int dir, int kind)
{
    creature_ai &ai = Ail[zol_objnum(o)];
    for (int i = 0; i < n; i++)
        ai.path[i] = path[i];
    ai.path_count = (int16_t)n;
    ai.path_index = 0;
    ai.path_dir = (int8_t)dir;
    ai.path_kind = (int8_t)kind;
    ai.follow_point = 0;
    ai.watch_point = -1;
    ai.path_blocked = 0;
    ai.path_aux = -1;
}

static int random_search(object *o, int depth, int avoid)
{
    int16_t path[AI_PATH_MAX];
    int n = 0;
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

int zol_ai_path_random(object *o, int n, int avoid) { return random_search(o, n, avoid); }

void zol_obj_test_ai_path(int objnum, int segnum)
{
    if (objnum < 0 || objnum > Highest_object_index || !live_ai_creature(&Objects[objnum]))
        return;
    object *o = &Objects[objnum];
    Ail[objnum].walk_goal = (int16_t)segnum;
    random_search(o, 8, -1);
    zol_obj_log("test: obj %d %s: mode %d, goal seg %d", objnum, zol_object_name(o), Ail[objnum].mode, segnum);
}
