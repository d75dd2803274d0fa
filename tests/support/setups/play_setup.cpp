// The gameplay's test set-up and its simulation step.
#include "engine/character/charframe.h"
#include "tests/support/setups/play_setup.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "engine/base/datafiles.h"
#include "engine/base/findfile.h"
#include "engine/base/fix.h"
#include "engine/base/vecmat.h"
#include "engine/behaviour/triglevel.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/objinit.h"
#include "engine/data/bmread.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/game/endlevel.h"
#include "engine/game/game.h"
#include "engine/game/gamecntl.h"
#include "engine/game/gameseq.h"
#include "engine/game/menu.h"
#include "engine/game/newdemo.h"
#include "engine/game/player.h"
#include "engine/game/playsvc.h"
#include "engine/gameplay/ai.h"
#include "engine/gameplay/aiinit.h"
#include "engine/gameplay/aipath.h"
#include "engine/gameplay/boss.h"
#include "engine/gameplay/cntrlcen.h"
#include "engine/gameplay/collide.h"
#include "engine/gameplay/fireball.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/gameplay/hostage.h"
#include "engine/gameplay/laser.h"
#include "engine/gameplay/morph.h"
#include "engine/gameplay/objstep.h"
#include "engine/gameplay/switch.h"
#include "engine/gameplay/wall.h"
#include "engine/gameplay/weapon.h"
#include "engine/render/render.h"
#include "engine/render/segwalk.h"
#include "engine/ui/display.h"
#include "engine/ui/hud.h"
#include "engine/ui/msgwin.h"
#include "engine/world/gamemine.h"
#include "engine/world/gamesave.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/physics.h"
#include "engine/world/segment.h"
#include "engine/world/walkphys.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/writers/level_writer.h"

// Sets up a small world in the engine's globals, advances it frame by frame and answers questions
// about the calls it made. play_load resets the state and loads a level built by the test, while
// play_load_data_level reads tables and a level from a folder without resetting. Objects are then
// added with play_object and the helpers built on it, and play_step runs one frame. Recorder is
// null unless the last play_reset asked for recording; the query functions then give an empty
// list, a count of 0 or a volume of -1.
static CallRecord *Recorder;

void play_reset(int record_calls)
{
    // The old recorder is destroyed before the new one is made, so two never exist at once.
    // Deleting null on the first call does nothing.
    delete Recorder;
    Recorder = record_calls ? new CallRecord : nullptr;
    // As 16.16 fixed point this is about 1/60 (65536 / 60 = 1092.27). play_step adds FrameTime to
    // GameTime, so sixty steps bring the clock to 65520.
    FrameTime = RealFrameTime = 1092;
    GameTime = 0;
    FrameCount = 0;
    Zol_step_running = 1;
    Zol_objects_enabled = 0;
    Game_mode = 0;
    Game_suspended = 0;
    Newdemo_state = 0;
    Endlevel_sequence = 0;
    Difficulty_level = 0;
    Current_level_num = 1;
    Physics_cheat_flag = 0;
    PaletteRedAdd = PaletteGreenAdd = PaletteBlueAdd = 0;
    Player_is_dead = 0;
    // The weapons, morphs and hostages as at a level start.
    Primary_weapon = Secondary_weapon = 0;
    Next_laser_fire_time = Last_laser_fired_time = Next_missile_fire_time = Next_flare_fire_time = 0;
    Global_laser_firing_count = Global_missile_firing_count = 0;
    Spreadfire_toggle = Missile_gun = 0;
    Fusion_charge = Auto_fire_fusion_cannon_time = 0;
    Laser_rapid_fire = 0;
    Laser_offset = 0;
    std::memset(Powerup_info, 0, sizeof Powerup_info);
    std::memset(&Player_ship.gun_points, 0, sizeof Player_ship.gun_points);
    init_morphs();
    hostage_init_all();
    Num_rendered_objects = 0;
    Player_num = 0;
    std::memset(Players, 0, sizeof Players);
    Players[0].shields = Players[0].energy = INITIAL_SHIELDS;
    Players[0].killer_object = -1;
    Max_debris_objects = 15;

    // The tables from here on are zeroed first and their reference fields set to -1 afterwards.
    // Zero would name the first sound, clip or texture, so the order matters: a memset after the
    // loop would bring those references back.
    std::memset(TmapInfo, 0, sizeof TmapInfo);
    for (tmap_info &t : TmapInfo)
        t.eclip_num = -1;
    std::memset(Vclip, 0, sizeof Vclip);
    for (vclip &v : Vclip)
        v.sound_num = -1;
    std::memset(Effects, 0, sizeof Effects);
    for (eclip &e : Effects) {
        e.vc.sound_num = -1;
        e.changing_wall_texture = e.changing_object_texture = -1;
        e.dest_bm_num = e.dest_vclip = e.dest_eclip = e.crit_clip = e.sound_num = e.segnum = -1;
    }
    std::memset(WallAnims, 0, sizeof WallAnims);
    for (wclip &w : WallAnims) {
        w.num_frames = -1;
        w.open_sound = w.close_sound = -1;
    }
    Num_wall_anims = 0;
    std::memset(Weapon_info, 0, sizeof Weapon_info);
    for (weapon_info &w : Weapon_info) {
        w.flash_vclip = w.flash_sound = w.robot_hit_vclip = w.robot_hit_sound = w.wall_hit_vclip = w.wall_hit_sound =
            -1;
        w.render_type = 255; // drawn as nothing, as the table reader leaves a row
        w.fire_count = 1;
        w.model_num = w.model_num_inner = -1;
    }
    // All rows count as defined, so a test can fill in the row of any weapon id without raising
    // the count. The robots below are handled the same way.
    N_weapon_types = MAX_WEAPON_TYPES;
    std::memset(Robot_info, 0, sizeof Robot_info);
    for (robot_info &r : Robot_info) {
        r.model_num = -1;
        r.exp1_vclip_num = r.exp1_sound_num = r.exp2_vclip_num = r.exp2_sound_num = -1;
        r.see_sound = r.attack_sound = r.claw_sound = -1;
        r.always_0xabcd = 0xABCD;
    }
    N_robot_types = MAX_ROBOT_TYPES;
    std::memset(Ai_local_info, 0, sizeof Ai_local_info);
    std::memset(Ai_cloak_info, 0, sizeof Ai_cloak_info);
    Overall_agitation = 0;
    Num_awareness_events = 0;
    // Puts the free pointer back at the start of the array, so new paths overwrite those of an
    // earlier test.
    Point_segs_free_ptr = Point_segs;
    Last_frame_garbage_collected = 0;
    Boss_dying = Boss_dying_sound_playing = 0;
    Num_boss_teleport_segs = Num_boss_gate_segs = 0;
    Lunacy = 0;
    for (int i = 0; i < 256; i++)
        Dead_modelnums[i] = Dying_modelnums[i] = -1;
    Player_ship.expl_vclip_num = -1;

    Num_stuck_objects = 0;
    for (stuck_object &s : Stuck_objects)
        s.wallnum = -1;
    Num_open_doors = 0;
    init_exploding_walls();
    Fuelcen_control_center_destroyed = 0;
    Fuelcen_seconds_left = 0;
    PlayerSegment = nullptr;
    Control_center_present = Control_center_been_hit = Control_center_player_been_seen = 0;
    Dead_controlcen_object_num = -1;
    N_render_segs = 0;
    for (warp_entry &w : Warps)
        w.to_level = -1;
    Warps_enabled = 0;
    std::memset(Rest_time, 0, sizeof Rest_time);
    Last_volatile_scrape_sound_time = 0;
    Boss_been_hit = Boss_hit_this_frame = 0;

    HUD_nmessages = hud_first = hud_last = 0;
    Zol_display_active = 0;
    Zol_display_messages = 0;
    zol_display_add_message("");
    // Zeroed again so that adding the empty message leaves no trace in this value.
    Zol_display_messages = 0;
    Zol_xp_stopped_lines = 0;
}

// Returns -1 when the level does not load; the reset has already happened by then, so the previous
// test state is gone. On success object 0 is taken as the console object, which a later
// play_player replaces with its own.
int play_load(const lw_level &level, int record_calls)
{
    play_reset(record_calls);
    if (lw_load(level) != 0)
        return -1;
    collide_init();
    ConsoleObject = &Objects[0];
    return 0;
}

// Does not call play_reset, so the clock, the recorder and the other globals keep their values
// unless the caller resets them first. After a -1 the folder list and the tables have already been
// replaced.
int play_load_data_level(const char *data_dir, const char *level)
{
    std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", data_dir);
    Zol_num_dirs = 1;
    // The folder list was just replaced, so remembered file lookups are dropped before the tables
    // are searched for.
    findfile_invalidate(nullptr);
    zol_load_tables();
    zol_load_level_data(level);
    if (load_level(level) != 0)
        return -1;
    // These steps work on the level now in memory, so they come after load_level has succeeded.
    level_translate_textures(0);
    level_resolve_models(0);
    collide_init();
    init_exploding_walls();
    init_controlcen_for_level();
    init_all_matcens();
    ConsoleObject = &Objects[0];
    // The level's object 0 is taken to be the player's, in agreement with ConsoleObject above.
    Players[Player_num].objnum = 0;
    Players[Player_num].shields = Players[Player_num].energy = INITIAL_SHIELDS;
    // play_reset sets this to 0, so levels from play_load start with it off and data levels with
    // it on.
    Zol_objects_enabled = 1;
    Zol_player_walk = 0; // the player flies under the engine physics
    Zol_step_running = 1;
    return 0;
}

// The caller names the segment, which must be the one that holds pos, since it is passed on as
// given. Returns null when obj_create yields no object.
object *play_object(uint8_t type, uint8_t id, int segnum, fix_vector pos, fix size, uint8_t ctype, uint8_t mtype,
                    uint8_t rtype)
{
    int n = obj_create(type, id, segnum, &pos, nullptr, size, ctype, mtype, rtype);
    if (n < 0)
        return nullptr;
    object *obj = &Objects[n];
    // The identity matrix: the object's own axes line up with those of the world.
    obj->orientation = fix_matrix{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    // Written for physics movement only, the case in which phys_info is the part of mtype in use.
    if (mtype == MT_PHYSICS)
        obj->mtype.phys_info.mass = F1_0;
    return obj;
}

// Needs Player_num and Players set up beforehand, because the new object takes its shields from
// there: INITIAL_SHIELDS straight after play_reset. When no object can be made, the console object
// stays as it was.
object *play_player(int segnum, fix_vector pos, fix size)
{
    object *p = play_object(OBJ_PLAYER, 0, segnum, pos, size, CT_FLYING, MT_PHYSICS, RT_POLYOBJ);
    if (!p)
        return nullptr;
    ConsoleObject = p;
    Players[Player_num].objnum = (int)(p - Objects);
    p->shields = Players[Player_num].shields;
    return p;
}

// parent is an object index, or negative for a weapon that nobody fired. The parent has to exist
// before this call, since its type and signature are copied here; the signature lets a reused slot
// be told from the object that fired.
object *play_weapon(uint8_t id, int segnum, fix_vector pos, fix_vector velocity, int parent)
{
    object *w = play_object(OBJ_WEAPON, id, segnum, pos, F1_0 / 4, CT_WEAPON, MT_PHYSICS, RT_LASER);
    if (!w)
        return nullptr;
    w->mtype.phys_info.velocity = velocity;
    w->shields = 10 * F1_0;
    laser_info_t &li = w->ctype.laser_info;
    li.parent_objnum = (int16_t)parent;
    li.parent_type = parent >= 0 ? Objects[parent].type : OBJ_NONE;
    li.parent_sig = parent >= 0 ? Objects[parent].signature : -1;
    return w;
}

// With clip 2, 3 frames and first texture 10, the clip shows textures 10, 11 and 12. The number of
// frames must fit the clip's frames array.
void play_wall_anim(int clip, int frames, int first_texture)
{
    wclip &a = WallAnims[clip];
    a.play_time = F1_0;
    a.num_frames = (int16_t)frames;
    for (int i = 0; i < frames; i++)
        a.frames[i] = (int16_t)(first_texture + i);
    // The count only grows, so clips may be filled in any order: clip 2 makes it 3, and clip 0
    // afterwards leaves it at 3.
    if (Num_wall_anims < clip + 1)
        Num_wall_anims = clip + 1;
}

// A negative id counts the objects of the type whatever their id. Flags are not looked at, so an
// object marked OF_SHOULD_BE_DEAD still counts while it keeps its slot.
int play_count(uint8_t type, int id)
{
    int n = 0;
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type == type && (id < 0 || Objects[i].id == id))
            n++;
    return n;
}

// The clock moves first, so everything in the step sees the new time. Dead objects are deleted
// before the moves: one that is marked during the moves stays marked in its slot until the next
// step, where a test can still inspect it.
void play_step(void)
{
    FrameCount++;
    GameTime += FrameTime;
    remove_obsolete_stuck_objects();
    do_exploding_wall_frame();
    wall_frame_process();
    triggers_frame_process();
    obj_delete_all_that_should_be_dead();
    // The upper bound is read again on each round, so an object created by a move is moved in this
    // same step if it lands at a later index within the bound. The flag test passes over objects
    // that an earlier move in this loop has killed.
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type != OBJ_NONE && !(Objects[i].flags & OF_SHOULD_BE_DEAD))
            object_move_one(&Objects[i]);
    fuelcen_update_all();
}

void play_reset_calls(void)
{
    // Empties the list but keeps recording, so a test can count only the calls made after its own
    // set-up.
    if (Recorder)
        Recorder->clear();
}

std::vector<std::string> play_calls(const char *name)
{
    return Recorder ? Recorder->of(name) : std::vector<std::string>{};
}

// The sound calls and where their volume stands among their details.
static const struct {
    const char *name;
    // Counted from 0 after the name, where word 0 is the sound number. In "digi_play_sample 7
    // 65536" the words are 7 and 65536, so index 1 gives the volume 65536.
    int volume_word;
} Sound_calls[] = {
    {"digi_link_sound_to_pos", 4},
    {"digi_link_sound_to_object", 3},
    {"digi_play_sample", 1},
    {"digi_play_sample_once", 1},
};

// Visits every recorded play of the sound with its volume, in order.
template <typename F> static void each_play(int sound, F f)
{
    if (!Recorder)
        return;
    for (const std::string &c : Recorder->calls) {
        std::istringstream in(c);
        std::string name;
        in >> name;
        for (const auto &k : Sound_calls) {
            // The whole name is compared, since digi_play_sample is also the beginning of
            // digi_play_sample_once.
            if (name != k.name)
                continue;
            std::vector<long> words;
            // Reading ends at the first detail that is not a whole number; what follows it is not
            // seen.
            for (long w; in >> w;)
                words.push_back(w);
            // A record too short to hold a volume is skipped, which also keeps it out of
            // play_sound_count.
            if (!words.empty() && words[0] == sound && (int)words.size() > k.volume_word)
                f((fix)words[(size_t)k.volume_word]);
        }
    }
}

int play_sound_count(int sound)
{
    int n = 0;
    each_play(sound, [&](fix) { n++; });
    return n;
}

fix play_sound_volume(int sound)
{
    // Each play overwrites the value, so the last one recorded wins. The -1 remains when the sound
    // was not played, which keeps that case apart from a play at volume 0.
    fix volume = -1;
    each_play(sound, [&](fix v) { volume = v; });
    return volume;
}
