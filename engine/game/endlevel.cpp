// The level's exit sequence.
#include "engine/game/endlevel.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/error.h"
#include "engine/base/mono.h"
#include "engine/base/shutdown.h"
#include "engine/base/strutil.h"
#include "engine/base/zrand.h"
#include "engine/base/text.h"
#include "engine/base/datafiles.h"
#include "engine/base/translate.h"
#include "engine/data/polydraw.h"
#include "engine/data/polyobj.h"
#include "engine/g3/g3.h"
#include "engine/game/game.h"
#include "engine/game/gamescreen.h"
#include "engine/game/gameseq.h"
#include "engine/game/mission.h"
#include "engine/game/newdemo.h"
#include "engine/game/player.h"
#include "engine/game/terrain.h"
#include "engine/game/titles.h"
#include "engine/gameplay/fireball.h"
#include "engine/iff/iff.h"
#include "engine/mem/mem.h"
#include "engine/render/render.h"
#include "engine/sound/digi.h"
#include "engine/sound/songs.h"
#include "engine/texmap/ntmap.h"
#include "engine/ui/hud.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/gameplay/objdraw.h"
#include "engine/gameplay/objstep.h"
#include "engine/world/segment.h"

// Runs the end-of-level cutscene as a state machine held in file statics. load_endlevel_data reads
// the exit data and works out where the exit, station and satellite lie. start_endlevel_sequence
// then measures the tunnel and takes the player's object out of normal control. After that,
// do_endlevel_frame moves ship and camera through EL_FLYTHROUGH, EL_LOOKBACK, EL_OUTSIDE and
// EL_STOPPED, and render_endlevel_frame draws whichever state is current. endlevel_data_loaded
// must be set before a start, otherwise the level ends without the scene.
int endlevel_data_loaded;
static int transition_segnum;
// -1 stands for a model that was not found; render_external_scene then draws no exit structure.
static int exit_modelnum = -1, destroyed_exit_modelnum = -1;
fix_vector mine_exit_point;
// The ground point lies 20 units below the exit segment's centre and anchors the terrain. The side
// point is the centre of the opening, where the big blast goes off.
static fix_vector mine_ground_exit_point, mine_side_exit_point;
static fix_matrix mine_exit_orient;
fix_vector station_pos, satellite_pos;
// Runs from the satellite's base to its top, so its length is the drawn height and not 1.
static fix_vector satellite_upvec;
fix satellite_size = 400 * F1_0;
int exit_point_bmx, exit_point_bmy;
static fix_vector stars[N_STARS];
// The number of segments the last tunnel walk counted (-1 a wall or a
// cycle ended it).
static int Endlevel_tunnel_length;

constexpr int VCLIP_BIG_EXPLOSION = 58;
constexpr fix FLY_SPEED = 50 * F1_0;
constexpr fix FLY_ACCEL = 5 * F1_0;
// Angle units per second, where 65536 is a full turn, so turning is held to a quarter turn per
// second.
constexpr fix MAX_RATE = 16384;
constexpr fix EXIT_PITCH = -2560;
// The satellite's height, 9/4 of its size, is a fix number.
constexpr fix SATELLITE_HEIGHT = 9 * F1_0 / 4;
// 14563 * 147456 is 2147401728, which still fits 32 bits; 14564 would give 2147549184 and
// overflow.
constexpr int SATELLITE_SIZE_MAX = 0x7FFFFFFF / SATELLITE_HEIGHT;

// The course of one flying object through its present segment. step and angstep are rates per
// second that stay fixed until the object enters another segment, when do_endlevel_flythrough
// works them out again.
struct flythrough_data {
    object *obj;
    fix_angles angles;
    fix_vector step;
    fix_vector angstep; // pitch, heading, bank rates
    fix speed;
    fix_vector headvec;
    int first_time;
    // Share of the tunnel's width by which the object flies beside the centre line; 0 keeps it in
    // the middle.
    fix offset_frac;
    // Sideways distance used in the last segment, kept so that the next one can grow by at most
    // one unit.
    fix offset_dist;
};

// Entry 0 is the player's ship and entry 1 the camera, which is filled in when EL_LOOKBACK begins.
static flythrough_data fly_objects[2];
static fix cur_fly_speed, desired_fly_speed;
static int el_cockpit_save;
static int outside_mine, mine_destroyed, ext_expl_playing;
// A copy of the blast at the exit, kept outside the object list, so this code has to age and draw
// it itself.
static object external_explosion;
static fix ext_expl_halflife;
static object *endlevel_camera;
static fix_angles player_angles, player_dest_angles;
// Shared by the states: each one that needs a countdown sets it on entry, so it has no meaning
// across a change of state.
static fix timer;
static fix bank_rate;
static fix explosion_wait1, explosion_wait2;
static int sound_count;
static fix flash_scale;
static fix_angles exit_angles;
static int exit_side;
static bitmap satellite_bitmap, terrain_bitmap;
static int Stars_made;

// ---- data file ----

// Reads the eight lines of an exit data text (after comments and blanks);
// 0 when it has fewer than eight.
static int endlevel_parse_lines(char *text, char lines[8][80])
{
    int n = 0;
    char *p = text;
    while (*p && n < 8) {
        char line[80];
        int k = 0;
        while (*p && *p != '\n') {
            // Characters past the 79th are dropped, but the loop still reads on to the line's end
            // so that the rest is not taken for a new line.
            if (k < 79)
                line[k++] = *p;
            p++;
        }
        if (*p)
            p++;
        line[k] = 0;
        // The comment is cut before trimming, so "  12,34 ; exit" becomes "12,34" and a line
        // holding just a comment becomes empty and is not counted.
        if (char *c = std::strchr(line, ';'))
            *c = 0;
        char *s = line;
        while (*s == ' ' || *s == '\t' || *s == '\r')
            s++;
        size_t len = std::strlen(s);
        while (len && (s[len - 1] == ' ' || s[len - 1] == '\t' || s[len - 1] == '\r'))
            s[--len] = 0;
        if (!len)
            continue;
        str_copy(lines[n++], 80, s);
    }
    return n == 8;
}

// The exit data file's name of a level name ("" when it has no dot within
// its first 9 characters).
static void end_name(const char *level_name, char *out, size_t size)
{
    const char *dot = std::strchr(level_name, '.');
    // Up to eight characters may stand before the dot: "level01.rdl" gives "level01.END".
    if (!dot || dot - level_name > 8) {
        out[0] = 0;
        return;
    }
    std::snprintf(out, size, "%.*s.END", (int)(dot - level_name), level_name);
}

// The level's exit data text, else the first level's; the name of the one
// read into file.
static char *load_exit_text(int level, char *file, size_t size)
{
    // Secret levels count downwards from -1, so level -1 is index 0 and level -2 index 1. Level 0
    // would index wrongly and must be ruled out by the caller.
    const char *name = level > 0 ? Level_names[level - 1] : Secret_level_names[-level - 1];
    end_name(name, file, size);
    // The caller owns the returned text and releases it with mem_free; null means that neither
    // name could be loaded.
    char *text = file[0] ? load_screen_text_or_null(file, nullptr) : nullptr;
    if (!text) {
        end_name(Level_names[0], file, size);
        text = file[0] ? load_screen_text_or_null(file, nullptr) : nullptr;
    }
    return text;
}

// Exit data that no level can use: the program ends with the file's name
// and the fault, as a damaged level does.
[[noreturn]] static void exit_data_damaged(const char *file, const char *fault_format, ...)
    __attribute__((format(printf, 2, 3)));
static void exit_data_damaged(const char *file, const char *fault_format, ...)
{
    // A longer fault text is cut to fit by vsnprintf.
    char fault[200];
    va_list ap;
    va_start(ap, fault_format);
    std::vsnprintf(fault, sizeof fault, fault_format, ap);
    va_end(ap);
    Error(zol_tr_fmt("The exit data file %s is damaged: %s"), file, fault);
}

// A number of a line, as atoi reads it (0 without digits) but in 64 bits
// and bounded by strtoll; *end after it.
static long long exit_number(const char *s, const char **end)
{
    char *e;
    // Without digits strtoll leaves e at s, which is how exit_pair tells a missing number from a
    // real 0.
    long long v = std::strtoll(s, &e, 10);
    if (end)
        *end = e;
    return v;
}

// "a,b" as sscanf's "%d,%d" reads it; a missing number stays 0.
static void exit_pair(const char *line, long long *a, long long *b)
{
    // The comma must follow the first number directly: "12,5" gives 12 and 5, "12 ,5" gives 12 and
    // 0, and ",5" gives 0 and 0.
    const char *p;
    *a = exit_number(line, &p);
    *b = p != line && *p == ',' ? exit_number(p + 1, nullptr) : 0;
}

// Degrees as the 16.16 turn fraction of a fixang: whole turns are dropped
// first, so any number is a direction and the product stays small.
static int32_t degrees_to_angle(long long degrees)
{
    // 450 leaves 90, and 90 * 65536 / 360 is 16384, a quarter turn. The remainder keeps its sign,
    // so -90 gives -16384.
    return (int32_t)(degrees % 360 * 65536 / 360);
}

void free_endlevel_data(void)
{
    bitmap *pictures[] = {&terrain_bitmap, &satellite_bitmap};
    for (bitmap *bm : pictures)
        if (bm->bm_data)
            mem_free(bm->bm_data);
    // Clearing the structs drops the freed pointers, so a second call, such as the one at
    // shutdown, does not free them again.
    terrain_bitmap = satellite_bitmap = bitmap{};
    // terrain_bm is shared with the terrain code and is reset just when it points at the picture
    // freed here.
    if (terrain_bm == &terrain_bitmap)
        terrain_bm = nullptr;
    if (height_array)
        free_height_array();
    if (light_array)
        free_light_table();
    endlevel_data_loaded = 0;
}

static void load_picture(const char *name, bitmap *bm)
{
    // The shutdown handler is registered at the first load and not again for later levels.
    static int registered;
    if (!registered) {
        shutdown_register(free_endlevel_data);
        registered = 1;
    }
    // A picture from an earlier level is released first, since clearing the struct below would
    // lose its memory.
    if (bm->bm_data)
        mem_free(bm->bm_data);
    *bm = bitmap{};
    palette pal;
    char path[600];
    int err = iff_read_bitmap(zol_data_path(name, path, sizeof path), bm, BM_LINEAR, &pal);
    if (err != IFF_NO_ERROR)
        Error("File %s - IFF error: %s", name, iff_errormsg(err));
    // The picture comes with its own palette, so its pixels are remapped before it can be drawn
    // with the game's colours.
    gr_remap_bitmap_good(bm, pal, -1, -1);
}

// The forward vector of "heading,pitch" in degrees.
static fix_vector direction_of(const char *line)
{
    long long heading, pitch;
    exit_pair(line, &heading, &pitch);
    // The members are in the order pitch, bank, heading. Pitch is negated because the data file
    // counts it in the opposite sense to the engine's angles.
    fix_angles a{(fixang)-degrees_to_angle(pitch), 0, (fixang)degrees_to_angle(heading)};
    fix_matrix m;
    vm_angles_2_matrix(&m, &a);
    return m.fvec;
}

static void make_stars(void)
{
    // The stars are made once per run, so later levels keep the same sky.
    if (Stars_made)
        return;
    Stars_made = 1;
    for (fix_vector &s : stars) {
        s = fix_vector{(zol_rand() - 16384) * 2, (zol_rand() - 16384) * 2, (zol_rand() - 16384) * 2};
        // A draw of three zeros has no direction and would stay at the origin, so it is replaced
        // by a star straight up. Afterwards the stars all lie about 1000 units out.
        if (vm_vec_normalize_quick(&s) == 0)
            s = fix_vector{0, F1_0, 0};
        vm_vec_scale(&s, 1000 * F1_0);
    }
}

static int model_named(const char *name)
{
    for (int i = 0; i < N_polygon_models; i++)
        if (!str_casecmp(Pof_names[i], name))
            return i;
    return -1;
}

void load_endlevel_data(int level)
{
    // Cleared first, so that each early return below leaves the level without a sequence; it is
    // set again at the very end, once all values are in place.
    endlevel_data_loaded = 0;
    if (level == 0 || level > Last_level || level < Last_secret_level)
        return;
    char file[32];
    char *text = load_exit_text(level, file, sizeof file);
    if (!text)
        return;
    char lines[8][80];
    int ok = endlevel_parse_lines(text, lines);
    // The lines are copies, so the text can be released before the result is tested.
    mem_free(text);
    if (!ok)
        return;
    // The eight lines are, in order: terrain picture, height map, exit point, exit heading,
    // satellite picture, satellite direction, satellite size and station direction.
    load_picture(lines[0], &terrain_bitmap);
    terrain_bm = &terrain_bitmap;
    load_terrain(lines[1]);
    // The exit is a point of the height map; the satellite's size is whole
    // units whose 9/4 is a fix.
    long long col, row;
    // The range test uses the grid's dimensions, so it has to follow load_terrain. The numbers
    // stay 64 bits wide until they have passed it, so a huge value cannot wrap into range.
    exit_pair(lines[2], &col, &row);
    if (col < 0 || col >= grid_w || row < 0 || row >= grid_h)
        exit_data_damaged(file, zol_tr_fmt("the exit point %lld,%lld lies outside the %d x %d height map"), col, row,
                          grid_w, grid_h);
    exit_point_bmx = (int)col;
    exit_point_bmy = (int)row;
    exit_angles = fix_angles{(fixang)EXIT_PITCH, 0, (fixang)degrees_to_angle(exit_number(lines[3], nullptr))};
    load_picture(lines[4], &satellite_bitmap);
    fix_vector satellite_dir = direction_of(lines[5]);
    long long size = exit_number(lines[6], nullptr);
    if (size < 0 || size > SATELLITE_SIZE_MAX)
        exit_data_damaged(file, zol_tr_fmt("the satellite size %lld is not between 0 and %d"), size,
                          SATELLITE_SIZE_MAX);
    satellite_size = (fix)size * F1_0;
    fix_vector station_dir = direction_of(lines[7]);

    exit_segnum = -1;
    // A child of -2 marks the opening to the outside. The break leaves just the inner loop; the
    // outer one ends because exit_segnum is no longer -1. With several openings the
    // lowest-numbered segment wins.
    for (int s = 0; s <= Highest_segment_index && exit_segnum == -1; s++)
        for (int side = 0; side < MAX_SIDES_PER_SEGMENT; side++)
            if (Segments[s].children[side] == -2) {
                exit_segnum = s;
                exit_side = side;
                break;
            }
    if (exit_segnum == -1)
        return;
    compute_segment_center(&mine_exit_point, &Segments[exit_segnum]);
    extract_orient_from_segment(&mine_exit_orient, &Segments[exit_segnum]);
    compute_center_point_on_side(&mine_side_exit_point, &Segments[exit_segnum], exit_side);
    vm_vec_scale_add(&mine_ground_exit_point, &mine_exit_point, &mine_exit_orient.uvec, -20 * F1_0);

    // A rotation's transpose is its inverse, so this takes the exit's pitch and heading back out
    // of the exit segment's orientation. What remains is the orientation of the ground outside.
    fix_matrix exit_m, exit_t;
    vm_angles_2_matrix(&exit_m, &exit_angles);
    vm_copy_transpose_matrix(&exit_t, &exit_m);
    vm_matrix_x_matrix(&surface_orient, &mine_exit_orient, &exit_t);

    // The station and satellite directions are given relative to the ground. Rotating by the
    // transpose of surface_orient turns them into the mine's coordinates.
    fix_matrix ground_t;
    vm_copy_transpose_matrix(&ground_t, &surface_orient);
    fix_vector tv;
    vm_vec_rotate(&tv, &station_dir, &ground_t);
    // The data file gives a direction without a distance, so station and satellite are both placed
    // 1024 units from the exit.
    vm_vec_scale_add(&station_pos, &mine_exit_point, &tv, 1024 * F1_0);
    vm_vec_rotate(&tv, &satellite_dir, &ground_t);
    vm_vec_scale_add(&satellite_pos, &mine_exit_point, &tv, 1024 * F1_0);
    fix_matrix sm;
    // Builds an up vector at right angles to the line from exit to satellite, so the picture faces
    // the exit upright. A size of 400 gives a height of 900 units.
    vm_vector_2_matrix(&sm, &tv, &surface_orient.uvec, nullptr);
    vm_vec_copy_scale(&satellite_upvec, &sm.uvec, fix_mul(satellite_size, SATELLITE_HEIGHT));

    make_stars();
    exit_modelnum = model_named("exit01.pof");
    destroyed_exit_modelnum = model_named("exit01d.pof");
    endlevel_data_loaded = 1;
}

// ---- start, stop ----

// The exit side of the object's segment in its direction of travel.
static int find_exit_side(const object *obj)
{
    // The direction of travel is taken from prev_pos to pos, so the result depends on prev_pos
    // still holding an earlier position.
    fix_vector prefvec, segcenter, sidevec;
    vm_vec_normalized_dir_quick(&prefvec, &obj->pos, &obj->prev_pos);
    const segment *seg = &Segments[obj->segnum];
    compute_segment_center(&segcenter, seg);
    // Lower than the dot product of two unit vectors can be, so the first open side is accepted
    // whatever its direction.
    fix best_val = -2 * F1_0;
    int best_side = 0;
    for (int i = MAX_SIDES_PER_SEGMENT - 1; i >= 0; i--) {
        // Walls are skipped, but the mine's opening (-2) counts as a way out. If all sides are
        // walls the result is 0.
        if (seg->children[i] == -1)
            continue;
        compute_center_point_on_side(&sidevec, seg, i);
        vm_vec_normalized_dir_quick(&sidevec, &sidevec, &segcenter);
        fix d = vm_vec_dot(&sidevec, &prefvec);
        // Sides nearly square to the direction of travel count as equal. As a later side must be
        // strictly better, the highest-numbered of them is kept, and tiny rounding differences do
        // not decide.
        if (d > -255 && d < 255)
            d = 0;
        if (d > best_val) {
            best_val = d;
            best_side = i;
        }
    }
    return best_side;
}

int endlevel_measure_tunnel(int *transition)
{
    static uint8_t seen[MAX_SEGMENTS];
    static int16_t path[MAX_SEGMENTS + 1];
    // The arrays are static to keep them off the stack, so marks from an earlier walk must be
    // cleared.
    std::memset(seen, 0, sizeof seen);
    int segnum = ConsoleObject->segnum;
    if (segnum < 0 || segnum > Highest_segment_index)
        return -1;
    int side = find_exit_side(ConsoleObject);
    int count = 0;
    for (int steps = 0; steps <= Highest_segment_index; steps++) {
        if (seen[segnum])
            return -1;
        seen[segnum] = 1;
        path[count] = (int16_t)segnum;
        int child = Segments[segnum].children[side];
        // The camera takes over a third of the way along. With count 9, path[9] is the exit
        // segment and path[3] the transition; with a count below 3 it is the segment the player
        // starts in.
        if (child == -2) {
            *transition = path[count / 3];
            return count;
        }
        if (child < 0 || child > Highest_segment_index)
            return -1;
        // entry is the child's side that touches the present segment. The walk leaves through the
        // side opposite, so it follows the tunnel straight on and ignores side branches.
        int entry = find_connect_side(&Segments[segnum], &Segments[child]);
        if (entry < 0)
            return -1;
        segnum = child;
        side = Side_opposite[entry];
        count++;
    }
    return -1;
}

void start_endlevel_sequence(void)
{
    // Recording is paused for the scene, while playback of a demo does not start it at all.
    if (Newdemo_state == ND_STATE_RECORDING)
        Newdemo_state = ND_STATE_PAUSED;
    else if (Newdemo_state == ND_STATE_PLAYBACK)
        return;
    if (Player_is_dead || (ConsoleObject->flags & OF_SHOULD_BE_DEAD))
        return;
    Players[Player_num].homing_distance = -F1_0;
    reset_rear_view();
    if (!endlevel_data_loaded) {
        gr_palette_fade_out(gr_palette, 32, 0);
        PlayerFinishedLevel(0);
        return;
    }
    // Measured before the cockpit, the song and the ship's control are changed, so a failed walk
    // can end the level with none of those to restore.
    Endlevel_tunnel_length = endlevel_measure_tunnel(&transition_segnum);
    if (Endlevel_tunnel_length < 0) {
        PlayerFinishedLevel(0);
        return;
    }
    // Kept for endlevel_finish, because EL_LOOKBACK switches to the letterbox view.
    el_cockpit_save = Cockpit_mode;
    songs_play_song(2, 0);
    Endlevel_sequence = EL_FLYTHROUGH;
    cur_fly_speed = desired_fly_speed = FLY_SPEED;
    std::memset(fly_objects, 0, sizeof fly_objects);
    fly_objects[0].obj = ConsoleObject;
    fly_objects[0].speed = FLY_SPEED;
    fly_objects[0].first_time = 1;
    // With control and movement off, the ship's motion comes from do_endlevel_flythrough and the
    // later states instead.
    ConsoleObject->control_type = CT_NONE;
    ConsoleObject->movement_type = MT_NONE;
    Game_suspended |= SUSP_ROBOTS;
    HUD_k1_message("%s", Text_string[43]);
    outside_mine = ext_expl_playing = mine_destroyed = 0;
    flash_scale = F1_0;
    // At zero, the first frame's countdown takes both waits below zero, so explosions start at
    // once.
    explosion_wait1 = explosion_wait2 = 0;
    endlevel_camera = nullptr;
}

// The common end of the scene, reached when EL_STOPPED runs out or through stop_endlevel_sequence.
// The state is set to EL_OFF before PlayerFinishedLevel, so a do_endlevel_frame call made from
// there on returns at once.
static void endlevel_finish(void)
{
    Interpolation_method = 0;
    gr_palette_fade_out(gr_palette, 32, 0);
    select_cockpit(el_cockpit_save);
    Endlevel_sequence = EL_OFF;
    PlayerFinishedLevel(0);
}

void stop_endlevel_sequence(void)
{
    endlevel_finish();
}

// ---- flying ----

static fix delta_ang(fixang from, fixang to)
{
    // The cast to 16 bits picks the shorter way round: from 65000 to 500 the difference is -64500,
    // which becomes 1036.
    return (fix)(int16_t)(to - from);
}

// rates holds pitch, heading and bank in x, y and z. The casts let an angle wrap past a full turn.
static void angvec_add2_scale(fix_angles *a, const fix_vector &rates, fix s)
{
    a->p = (fixang)(a->p + fix_mul(rates.x, s));
    a->h = (fixang)(a->h + fix_mul(rates.y, s));
    a->b = (fixang)(a->b + fix_mul(rates.z, s));
}

static fix clamp_rate(fix r)
{
    return r > MAX_RATE ? MAX_RATE : r < -MAX_RATE ? -MAX_RATE : r;
}

// Moves one object along its stored course and plans a new course when it enters another segment.
// The plan aims at the centre of the exit side and spreads the turn over the time needed to get
// there.
static void do_endlevel_flythrough(int n)
{
    flythrough_data *f = &fly_objects[n];
    object *obj = f->obj;
    int old_seg = obj->segnum;
    // On the first call there is no course yet, so the object stays where it is and a course is
    // planned below.
    if (!f->first_time) {
        vm_vec_scale_add2(&obj->pos, &f->step, FrameTime);
        angvec_add2_scale(&f->angles, f->angstep, FrameTime);
        vm_angles_2_matrix(&obj->orientation, &f->angles);
    }
    int seg = find_point_seg(&obj->pos, obj->segnum);
    // If no segment contains the new position, the object keeps its old one and its old course.
    if (seg != -1 && seg != obj->segnum) {
        obj_relink((int)(obj - Objects), seg);
    }
    if (!f->first_time && obj->segnum == old_seg)
        return;
    const segment *pseg = &Segments[obj->segnum];
    // entry_side stays -1 on the first call, and also when the object has skipped over a segment
    // so that old and new do not touch. The exit is then chosen by the direction of travel.
    int entry_side = old_seg >= 0 && old_seg != obj->segnum ? find_connect_side(&Segments[old_seg], pseg) : -1;
    int exit = f->first_time || entry_side < 0 ? find_exit_side(obj) : Side_opposite[entry_side];
    // In a bend the opposite side can be a wall, so the open side nearest to the direction of
    // travel is used instead.
    if (pseg->children[exit] == -1)
        exit = find_exit_side(obj);
    // Finds the side whose normal is closest to the object's own up vector. That normal becomes
    // the up direction of the planned orientation, so the object rolls with the tunnel.
    int up_side = 0;
    fix best = -F1_0;
    for (int i = 0; i < MAX_SIDES_PER_SEGMENT; i++) {
        fix d = vm_vec_dot(&pseg->sides[i].normals[0], &obj->orientation.uvec);
        if (d > best) {
            best = d;
            up_side = i;
        }
    }
    fix_vector dest;
    compute_center_point_on_side(&dest, pseg, exit);
    if (f->offset_frac) {
        // With entry, exit and the up side with its opposite taken out, two of the six sides
        // remain: the left and right walls, whose distance is the tunnel's width.
        int s0 = -1, s1 = -1;
        for (int i = 0; i < MAX_SIDES_PER_SEGMENT; i++)
            if (i != entry_side && i != exit && i != up_side && i != Side_opposite[up_side]) {
                if (s0 == -1)
                    s0 = i;
                else
                    s1 = i;
            }
        if (s0 != -1 && s1 != -1) {
            fix_vector c0, c1;
            compute_center_point_on_side(&c0, pseg, s0);
            compute_center_point_on_side(&c1, pseg, s1);
            fix dist = fix_mul(vm_vec_dist(&c0, &c1), f->offset_frac);
            // Eases the object sideways instead of letting it jump. With a width of 20 and a
            // fraction of 1/4 the goal is 5, reached over five segments as 1, 2, 3, 4, 5. A
            // smaller offset is taken at once.
            if (dist - f->offset_dist > F1_0)
                dist = f->offset_dist + F1_0;
            f->offset_dist = dist;
            vm_vec_scale_add2(&dest, &obj->orientation.rvec, dist);
        }
    }
    fix_vector dir;
    fix dist_to_dest = vm_vec_normalized_dir_quick(&dir, &dest, &obj->pos);
    vm_vec_copy_scale(&f->step, &dir, f->speed);
    fix_vector here, next;
    compute_segment_center(&here, pseg);
    // The object looks from this segment's centre to the next one's. The last segment has no next
    // one, so the centre of its opening is used.
    int child = pseg->children[exit];
    if (child >= 0 && child <= Highest_segment_index)
        compute_segment_center(&next, &Segments[child]);
    else
        compute_center_point_on_side(&next, pseg, exit);
    vm_vec_sub(&f->headvec, &next, &here);
    fix_matrix dest_orient;
    vm_vector_2_matrix(&dest_orient, &f->headvec, &pseg->sides[up_side].normals[0], nullptr);
    fix_angles dest_angles;
    vm_extract_angles_matrix(&dest_angles, &dest_orient);
    if (f->first_time)
        vm_extract_angles_matrix(&f->angles, &obj->orientation);
    fix seg_time = f->speed ? fix_div(dist_to_dest, f->speed) : 0;
    // No time means no distance or no speed; the angles are then set directly, since the division
    // below would be by zero.
    if (seg_time == 0) {
        f->angles = dest_angles;
        f->angstep = fix_vector{0, 0, 0};
    } else {
        // 20 units at speed 50 take 0.4 seconds, so a turn of 4096 needs a rate of 10240. A turn
        // of 8192 would need 20480 and is held to 16384; the next segment's plan picks up what is
        // left.
        f->angstep.x = clamp_rate(fix_div(delta_ang(f->angles.p, dest_angles.p), seg_time));
        f->angstep.y = clamp_rate(fix_div(delta_ang(f->angles.h, dest_angles.h), seg_time));
        f->angstep.z = clamp_rate(fix_div(delta_ang(f->angles.b, dest_angles.b), seg_time));
    }
    f->first_time = 0;
}

int chase_angles(fix_angles *cur, const fix_angles *desired)
{
    fix_angles alt{(fixang)(cur->p + 0x7FFF), (fixang)(cur->b + 0x7FFF), (fixang)(cur->h + 0x7FFF)};
    auto total = [&](const fix_angles &a) {
        return std::abs(delta_ang(a.p, desired->p)) + std::abs(delta_ang(a.b, desired->b)) +
               std::abs(delta_ang(a.h, desired->h));
    };
    if (total(alt) < total(*cur))
        *cur = alt;
    // Adds up to 4096 units per second, a sixteenth of a turn.
    fix step = FrameTime / 16;
    int mask = 0;
    fixang *c[3] = {&cur->p, &cur->b, &cur->h};
    const fixang d[3] = {desired->p, desired->b, desired->h};
    for (int i = 0; i < 3; i++) {
        fix delta = delta_ang(*c[i], d[i]);
        // Within one step the angle is set exactly, so it does not swing back and forth around its
        // goal.
        if (std::abs(delta) <= step) {
            *c[i] = d[i];
            mask |= 1 << i;
        } else {
            *c[i] = (fixang)(*c[i] + (delta > 0 ? step : -step));
        }
    }
    return mask;
}

// ---- the frame ----

static void sound_at(const fix_vector *pos, int segnum, fix volume)
{
    digi_link_sound_to_pos(SOUND_EXPLOSION, (int16_t)segnum, 0, pos, 0, volume);
}

// Runs two independent countdowns: large explosions trailing the ship until it has left the mine,
// and small ones on the tunnel walls while it is still flying inside. It also sets off the single
// big blast at the exit.
static void frame_explosions(void)
{
    object *plr = ConsoleObject;
    if (!outside_mine) {
        if (Endlevel_sequence == EL_OUTSIDE) {
            fix_vector d;
            vm_vec_sub(&d, &plr->pos, &mine_side_exit_point);
            // A positive product means the ship has passed the plane of the opening in the exit's
            // forward direction.
            if (vm_vec_dot(&d, &mine_exit_orient.fvec) > 0) {
                // Set before the blast is created, so the blast is tried once, even if no object
                // could be made for it. In that case the intact exit model stays.
                outside_mine = 1;
                object *e = object_create_explosion(exit_segnum, &mine_side_exit_point, 50 * F1_0, VCLIP_BIG_EXPLOSION);
                if (e) {
                    // The copy carries on as the visible blast, while the original is marked dead
                    // so that it is not also run and drawn as an ordinary object.
                    external_explosion = *e;
                    e->flags |= OF_SHOULD_BE_DEAD;
                    flash_scale = 0;
                    ext_expl_playing = 1;
                    ext_expl_halflife = external_explosion.lifeleft / 2;
                    sound_at(&mine_side_exit_point, exit_segnum, 3 * F1_0 / 4);
                }
            }
        }
        explosion_wait1 -= FrameTime;
        if (explosion_wait1 < 0) {
            fix_vector tpnt;
            // Starts five ship radii behind the ship and scatters the point sideways and up or
            // down; a draw of 0 gives about -3.75 units.
            vm_vec_scale_add(&tpnt, &plr->pos, &plr->orientation.fvec, -plr->size * 5);
            vm_vec_scale_add2(&tpnt, &plr->orientation.rvec, (zol_rand() - 16383) * 15);
            vm_vec_scale_add2(&tpnt, &plr->orientation.uvec, (zol_rand() - 16383) * 15);
            int segnum = find_point_seg(&tpnt, plr->segnum);
            // A point outside the mine gets no explosion, but the wait below starts anew all the
            // same.
            if (segnum != -1) {
                object_create_explosion(segnum, &tpnt, 20 * F1_0, VCLIP_BIG_EXPLOSION);
                // sound_count goes up just when the random test fails, so at the latest every
                // seventh explosion is heard.
                if (zol_rand() < 10000 || ++sound_count == 7) {
                    sound_at(&tpnt, segnum, F1_0);
                    sound_count = 0;
                }
            }
            // At least an eighth of a second, plus a random part.
            explosion_wait1 = 8192 + zol_rand() / 4;
        }
    }
    if (Endlevel_sequence == EL_FLYTHROUGH || Endlevel_sequence == EL_LOOKBACK) {
        explosion_wait2 -= FrameTime;
        if (explosion_wait2 < 0) {
            fix_vector tpnt;
            vm_vec_scale_add(&tpnt, &plr->pos, &plr->orientation.rvec, (zol_rand() - 16383) * 100);
            vm_vec_scale_add2(&tpnt, &plr->orientation.uvec, (zol_rand() - 16383) * 100);
            // Looking forward, the ray reaches further ahead: a draw of 16384 gives 50 units in
            // EL_FLYTHROUGH but 15 in EL_LOOKBACK.
            vm_vec_scale_add2(&tpnt, &plr->orientation.fvec,
                              zol_rand() * (Endlevel_sequence == EL_FLYTHROUGH ? 200 : 60));
            fvi_query fq{};
            fvi_info hit{};
            fq.p0 = &plr->pos;
            fq.p1 = &tpnt;
            fq.startseg = plr->segnum;
            fq.radius = 0;
            fq.self_objnum = 0;
            fq.ignore_obj_list = nullptr;
            fq.flags = 0;
            // The explosion is put where the ray from the ship meets a wall; a ray that meets none
            // produces nothing.
            if (find_vector_intersection(&fq, &hit) == HIT_WALL && hit.hit_segnum != -1)
                object_create_explosion(hit.hit_segnum, &hit.hit_pnt, 3 * F1_0 + zol_rand() * 6, VCLIP_SMALL_EXPLOSION);
            // A draw of 16384 gives (2048 + 2560) / 2 = 2304, about 0.035 seconds.
            explosion_wait2 = (zol_rand() / 8 + 2560) / 2;
        }
    }
}

// Advances the scene by FrameTime: first the ordinary objects, then the exit blast, the flying
// speed and the explosions, and last the step of the current state, which may switch to the next.
void do_endlevel_frame(void)
{
    if (!Endlevel_sequence)
        return;
    // find_exit_side reads the direction of travel from prev_pos, so the value is kept over
    // object_move_all, whatever that does to it.
    fix_vector save_last_pos = ConsoleObject->prev_pos;
    object_move_all();
    ConsoleObject->prev_pos = save_last_pos;
    if (ext_expl_playing) {
        external_explosion.lifeleft -= FrameTime;
        do_explosion_sequence(&external_explosion);
        // Halfway through its life the blast hides the exit, and the destroyed model takes the
        // place of the intact one.
        if (external_explosion.lifeleft < ext_expl_halflife)
            mine_destroyed = 1;
        if (external_explosion.flags & OF_SHOULD_BE_DEAD || external_explosion.lifeleft < 0)
            ext_expl_playing = 0;
    }
    if (cur_fly_speed != desired_fly_speed) {
        fix delta = desired_fly_speed - cur_fly_speed;
        fix frame_accel = fix_mul(FrameTime, FLY_ACCEL);
        if (std::abs(delta) < frame_accel)
            cur_fly_speed = desired_fly_speed;
        else
            cur_fly_speed += delta > 0 ? frame_accel : -frame_accel;
    }
    frame_explosions();
    switch (Endlevel_sequence) {
    case EL_FLYTHROUGH:
        do_endlevel_flythrough(0);
        if (ConsoleObject->segnum == transition_segnum) {
            Endlevel_sequence = EL_LOOKBACK;
            int objnum = obj_create(OBJ_CAMERA, 0, ConsoleObject->segnum, &ConsoleObject->pos,
                                    &ConsoleObject->orientation, 0, CT_NONE, MT_NONE, RT_NONE);
            // Without a free object there can be no camera, so the scene ends and the level is
            // finished at once.
            if (objnum == -1) {
                _mprintf(0, "Can't get object for endlevel sequence.  Aborting endlevel sequence.\n");
                stop_endlevel_sequence();
                return;
            }
            endlevel_camera = &Objects[objnum];
            Viewer = endlevel_camera;
            select_cockpit(CM_LETTERBOX);
            // The camera inherits the ship's angles and current course. Its own speed and offset
            // below take effect when it enters its next segment, as step is not worked out before
            // then.
            fly_objects[1] = fly_objects[0];
            fly_objects[1].obj = endlevel_camera;
            // A quarter faster than the ship, so the camera draws ahead until the two seconds are
            // over.
            fly_objects[1].speed = (5 * cur_fly_speed) / 4;
            fly_objects[1].offset_frac = F1_0 / 4;
            vm_vec_scale_add2(&endlevel_camera->pos, &endlevel_camera->orientation.fvec, 7 * F1_0);
            timer = 2 * F1_0;
        }
        break;
    case EL_LOOKBACK:
        do_endlevel_flythrough(0);
        do_endlevel_flythrough(1);
        if (timer > 0) {
            timer -= FrameTime;
            if (timer < 0)
                fly_objects[1].speed = fly_objects[0].speed;
        }
        if (endlevel_camera->segnum == exit_segnum) {
            // Up to now the backward view was made by endlevel_render_mine. The outside view uses
            // the orientation as it is, so the camera itself is turned here; negating forward and
            // right is a half turn about its up vector.
            vm_vec_scale(&endlevel_camera->orientation.fvec, -F1_0);
            vm_vec_scale(&endlevel_camera->orientation.rvec, -F1_0);
            fix_angles cam_angles, exit_orient_angles;
            vm_extract_angles_matrix(&cam_angles, &endlevel_camera->orientation);
            vm_extract_angles_matrix(&exit_orient_angles, &mine_exit_orient);
            // Halved because the bank is to be changed over the two seconds that EL_OUTSIDE lasts.
            bank_rate = (-exit_orient_angles.b - cam_angles.b) / 2;
            ConsoleObject->control_type = endlevel_camera->control_type = CT_NONE;
            Endlevel_sequence = EL_OUTSIDE;
            timer = 2 * F1_0;
        }
        break;
    case EL_OUTSIDE: {
        vm_vec_scale_add2(&ConsoleObject->pos, &ConsoleObject->orientation.fvec, fix_mul(FrameTime, cur_fly_speed));
        // The camera now faces backwards, so a negative distance carries it on outwards, at twice
        // the ship's speed, while it sinks slowly.
        vm_vec_scale_add2(&endlevel_camera->pos, &endlevel_camera->orientation.fvec,
                          fix_mul(FrameTime, -2 * cur_fly_speed));
        vm_vec_scale_add2(&endlevel_camera->pos, &endlevel_camera->orientation.uvec,
                          fix_mul(FrameTime, -cur_fly_speed / 10));
        fix_angles cam_angles;
        vm_extract_angles_matrix(&cam_angles, &endlevel_camera->orientation);
        cam_angles.b = (fixang)(cam_angles.b + fix_mul(bank_rate, FrameTime));
        vm_angles_2_matrix(&endlevel_camera->orientation, &cam_angles);
        timer -= FrameTime;
        // From here on the camera stands still. The ship's angles are taken from its orientation
        // as the starting point for chase_angles.
        if (timer < 0) {
            Endlevel_sequence = EL_STOPPED;
            vm_extract_angles_matrix(&player_angles, &ConsoleObject->orientation);
            timer = 3 * F1_0;
        }
        break;
    }
    case EL_STOPPED: {
        fix_vector to_station;
        // Worked out anew each frame, because the ship keeps moving while it turns towards the
        // station.
        vm_vec_sub(&to_station, &station_pos, &ConsoleObject->pos);
        vm_extract_angles_vector(&player_dest_angles, &to_station);
        chase_angles(&player_angles, &player_dest_angles);
        vm_angles_2_matrix(&ConsoleObject->orientation, &player_angles);
        vm_vec_scale_add2(&ConsoleObject->pos, &ConsoleObject->orientation.fvec, fix_mul(FrameTime, cur_fly_speed));
        timer -= FrameTime;
        if (timer < 0)
            endlevel_finish();
        break;
    }
    default: break;
    }
}

// ---- drawing ----

static void endlevel_render_mine(fix eye_offset)
{
    fix_vector eye = Viewer->pos;
    // Seen from the ship, the eye sits three quarters of its radius in front of the centre.
    if (Viewer->type == OBJ_PLAYER)
        vm_vec_scale_add2(&eye, &Viewer->orientation.fvec, (Viewer->size * 3) / 4);
    if (eye_offset)
        vm_vec_scale_add2(&eye, &Viewer->orientation.rvec, eye_offset);
    fix_matrix view = Viewer->orientation;
    // The camera still flies facing forwards in this state, so the look back is a half turn of
    // heading applied to the view alone.
    if (Endlevel_sequence == EL_LOOKBACK) {
        fix_angles turn{0, 0, 0x7FFF};
        fix_matrix t;
        vm_angles_2_matrix(&t, &turn);
        vm_matrix_x_matrix(&view, &Viewer->orientation, &t);
    }
    g3_set_view_matrix(&eye, &view, Render_zoom);
    // The eye may lie in another segment than the viewer's centre, and drawing has to begin where
    // the eye is; if no segment contains it, the viewer's own is used.
    int start = Endlevel_sequence >= EL_OUTSIDE ? exit_segnum : find_point_seg(&eye, Viewer->segnum);
    if (start == -1)
        start = Viewer->segnum;
    render_mine(start, eye_offset);
}

static void draw_stars(void)
{
    // Centred on the viewer, so the stars come no nearer as it moves, but they turn with the
    // ground.
    g3_start_instance_matrix(&Viewer->pos, &surface_orient);
    int band = 0;
    for (int i = 0; i < N_STARS; i++) {
        // The colour changes after 64 stars: the first group has grey 62, the next 56, down to 20
        // for the last of the 500.
        if (i % 64 == 0) {
            int grey = 62 - 6 * band++;
            gr_setcolor(gr_find_closest_color(grey, grey, grey));
        }
        g3_point p;
        g3_rotate_delta_vec(&p.vec, &stars[i]);
        p.flags = 0;
        g3_code_point(&p);
        // Any code set means the star lies outside the view, so it is not projected.
        if (p.codes)
            continue;
        g3_project_point(&p);
        if (!(p.flags & PF_OVERFLOW))
            gr_pixel(f2i(p.sx), f2i(p.sy));
    }
    g3_done_instance();
}

// Draws from far to near, each layer over the one before: stars, satellite, terrain, exit
// structure, blast and ship. Changing the order would let distant things cover near ones.
static void render_external_scene(fix eye_offset)
{
    fix_vector eye = Viewer->pos;
    if (eye_offset)
        vm_vec_scale_add2(&eye, &Viewer->orientation.rvec, eye_offset);
    g3_set_view_matrix(&eye, &Viewer->orientation, Render_zoom);
    gr_clear_canvas(gr_find_closest_color(0, 0, 0));
    draw_stars();
    g3_point top, bottom;
    fix_vector top_pos;
    vm_vec_add(&top_pos, &satellite_pos, &satellite_upvec);
    g3_rotate_point(&bottom, &satellite_pos);
    g3_rotate_point(&top, &top_pos);
    // With its base behind the eye the satellite is left out.
    if (!(bottom.codes & CC_BEHIND) && satellite_bitmap.bm_data) {
        // The setting is global, so it is put back after the satellite for the drawing that
        // follows.
        int keep = Interpolation_method;
        Interpolation_method = 0;
        g3_draw_rod_tmap(&satellite_bitmap, &bottom, satellite_size, &top, satellite_size, F1_0);
        Interpolation_method = keep;
    }
    render_terrain(&mine_ground_exit_point, exit_point_bmx, exit_point_bmy);
    int model = mine_destroyed ? destroyed_exit_modelnum : exit_modelnum;
    if (model >= 0) {
        fix_vector at;
        vm_vec_scale_add(&at, &mine_exit_point, &mine_exit_orient.fvec, 15 * F1_0);
        draw_polygon_model(&at, &mine_exit_orient, nullptr, model, 0, F1_0, nullptr, nullptr);
    }
    if (ext_expl_playing)
        draw_fireball(&external_explosion);
    // The ship is drawn with lighting off; the global switch is restored for other drawing.
    int keep = Lighting_on;
    Lighting_on = 0;
    render_object(ConsoleObject);
    Lighting_on = keep;
}

void render_endlevel_frame(fix eye_offset)
{
    g3_start_frame();
    // Relies on the order of the state values: those below EL_OUTSIDE are seen from inside the
    // mine.
    if (Endlevel_sequence < EL_OUTSIDE)
        endlevel_render_mine(eye_offset);
    else
        render_external_scene(eye_offset);
    g3_end_frame();
}
