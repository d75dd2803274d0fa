// The level sequence: games, levels, lives and their ends.
#include "engine/game/gamecntl.h"
#include "engine/game/gameseq.h"

#include <cstdio>
#include <cstring>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/2d/pcx.h"
#include "engine/2d/rle.h"
#include "engine/base/error.h"
#include "engine/base/eventlog.h"
#include "engine/base/findfile.h"
#include "engine/base/fix.h"
#include "engine/base/mono.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/timer.h"
#include "engine/base/translate.h"
#include "engine/base/vecmat.h"
#include "engine/behaviour/triglevel.h"
#include "engine/character/charframe.h"
#include "engine/character/charlog.h"
#include "engine/character/thieflock.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objinit.h"
#include "engine/data/bmread.h"
#include "engine/data/piggy.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/data/texmerge.h"
#include "engine/game/config.h"
#include "engine/game/endlevel.h"
#include "engine/game/game.h"
#include "engine/game/gamescreen.h"
#include "engine/game/mission.h"
#include "engine/game/newdemo.h"
#include "engine/game/player.h"
#include "engine/game/playsave.h"
#include "engine/game/playsvc.h"
#include "engine/game/scores.h"
#include "engine/game/state.h"
#include "engine/game/titles.h"
#include "engine/gameplay/ai.h"
#include "engine/gameplay/aiinit.h"
#include "engine/gameplay/aipath.h"
#include "engine/gameplay/boss.h"
#include "engine/gameplay/cntrlcen.h"
#include "engine/gameplay/effects.h"
#include "engine/gameplay/fireball.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/gameplay/laser.h"
#include "engine/gameplay/morph.h"
#include "engine/gameplay/objstep.h"
#include "engine/gameplay/wall.h"
#include "engine/saves/levelstore.h"
#include "engine/sound/digi.h"
#include "engine/sound/songs.h"
#include "engine/sound/music.h"
#include "engine/ui/automap.h"
#include "engine/ui/controls.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/gauges.h"
#include "engine/ui/hud.h"
#include "engine/ui/kconfig.h"
#include "engine/ui/msgbox.h"
#include "engine/ui/newmenu.h"
#include "engine/world/gamemine.h"
#include "engine/world/gamesave.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "platform/plat.h"

// Runs once the segments, sides and walls of a level are in memory, because it walks them to build
// the merged textures.
static void paging_touch_all(void);
static void set_sound_sources(void);
static void StartLevel(int random_pick);
static void died_in_mine_message(void);

// Declared as never returning, so DoPlayerDead can call it on the last life without guarding the
// code that follows.
[[noreturn]] static void DoGameOver(void);

static const char *const SEQ_SRC = "engine/main/gameseq";

// Chosen by AdvanceLevel: positive for a mission level, negative for a secret one. Starting or
// resuming a game sets it back to 0, which is no level.
int Next_level_num;
// Raised to 1 by StartLevel each time the player is placed, both on a fresh level and for a new
// life.
int Do_appearance_effect;
fix time_out_value;

// The score and game-over boxes close by themselves after 300 s.
constexpr fix SCORE_BOX_TIME = 0x12C0000;
// How far before a viewer's eye its appearance flash shows (about 0.9).
constexpr fix FLASH_DIST = 0xE666;
constexpr int SONG_ENDGAME = 3;

// An engine text, "" when the table holds none.
static const char *etext(int n)
{
    // The range test comes before the table read, and a null entry also yields "", so callers can
    // hand the result straight to a %s format.
    return n >= 0 && n < N_TEXT_STRINGS && Text_string[n] ? Text_string[n] : "";
}

static player *local_player(void)
{
    return &Players[Player_num];
}

// Briefings only on the engine's menu path of a single-player game with
// briefing texts.
static void maybe_briefing(int level)
{
    if (!Zol_direct_start && !(Game_mode & GM_MULTI) && Briefing_text_filename[0])
        do_briefing_screens(level);
}

// ---- games ----

void StartNewGame(int level)
{
    // Game_mode and Function_mode must be set before StartNewLevelSub: maybe_briefing tests the
    // first, and the level start asserts that the second is FMODE_GAME. The player's statistics
    // are reset here, before the load, because LoadLevel carries the player record across it.
    zollog_event("Game start at level %d", level);
    Next_level_num = 0;
    Game_mode = GM_NORMAL;
    Function_mode = FMODE_GAME;
    InitPlayerObject();
    init_player_stats_game();
    N_players = 1;
    maybe_briefing(level);
    StartNewLevelSub(level, 1);
    zolstate_game_started(level);
    local_player()->first_level = (int8_t)level;
    game_disable_cheats();
}

// Follows the same path as StartNewGame but leaves out init_player_stats_game, the first_level
// record and the game-started notice, so what the player record already holds is not reset here.
void ResumeSavedGame(int level)
{
    N_players = 1;
    Next_level_num = 0;
    Game_mode = GM_NORMAL;
    Function_mode = FMODE_GAME;
    InitPlayerObject();
    maybe_briefing(level);
    StartNewLevelSub(level, 1);
    game_disable_cheats();
}

// Changes level inside a game that is already set up: no mode, player object or game statistics
// are initialised here, so Function_mode must already be FMODE_GAME.
void StartNewLevel(int level)
{
    maybe_briefing(level);
    StartNewLevelSub(level, 1);
}

// ---- levels ----

void LoadLevel(int level)
{
    // The local player's record is copied before the load and put back after it, so anything the
    // steps between write into that slot is discarded. A step that must change the player belongs
    // after the restore.
    player keep = *local_player();
    ASSERT(level <= Last_level && level >= Last_secret_level && level != 0,
           "level_num <= Last_level && level_num >= Last_secret_level && level_num != 0", SEQ_SRC);
    // Both name tables count from 0: level 1 reads Level_names[0], and secret level -2 reads
    // Secret_level_names[1]. Level 0 would index -1 in the secret table, which is why the
    // assertion above excludes it.
    const char *name = level > 0 ? Level_names[level - 1] : Secret_level_names[-level - 1];
    zollog_event("Level load: %s (level %d)", name, level);
    uint64_t start_us = plat_time_us();
    zolstate_level_loading(name);
    // The box needs its font loaded, and it stays away when a loading picture is already on the
    // screen.
    if (Gamefonts[1] && !zolstate_loading_picture_shown())
        show_boxed_message(etext(425));
    // A level that does not load ends in Error; the steps below all rely on its segments and
    // objects being present.
    if (load_level(name) != 0)
        Error(zol_tr_fmt("Cannot load the level %s"), name);
    Current_level_num = level;
    zol_load_level_data(name);
    level_translate_textures(1);
    level_resolve_models(1);
    level_check_robot_ids();
    level_check_for_play();
    level_prepare_objects();
    // Comes after the texture translation, since the merged bitmaps are looked up by the texture
    // numbers stored in the sides.
    paging_touch_all();
    zol_objects_level_setup();
    level_fit_submodel_flags();
    // The trigger and music modules receive the level number less one, so level 1 is passed as 0.
    zol_trig_load_level(name, level - 1);
    zol_thief_level_loaded();
    load_endlevel_data(level);
    if (Gamefonts[1])
        clear_boxed_message();
    *local_player() = keep;
    set_sound_sources();
    zolmusic_level_start(Current_level_num - 1);
    // The clock counts microseconds, so dividing by 1e6 gives the seconds for the log.
    double seconds = (double)(plat_time_us() - start_us) / 1e6;
    zollog_event("Level loaded: %s in %.2f s, %d segments, %d objects", name, seconds, Highest_segment_index + 1,
                 Highest_object_index + 1);
    zollog_character("level start");
}

// Loads the level first, then resets the state that belongs to one level, then places the player
// through StartLevel. The order matters: the steps after LoadLevel work on the new Objects and
// Segments, and StartLevel asserts that the player is not dead.
void StartNewLevelSub(int level, int)
{
    // Marks the cockpit as not yet drawn, so that it is drawn again after the loading screens.
    if (!(Game_mode & GM_MULTI))
        last_drawn_cockpit[0] = -1;
    // A paused demo goes back to recording before the test below, so the change of level is
    // written into it as well.
    if (Newdemo_state == ND_STATE_PAUSED)
        Newdemo_state = ND_STATE_RECORDING;
    if (Newdemo_state == ND_STATE_RECORDING) {
        newdemo_set_new_level(level);
        newdemo_record_start_frame(FrameCount, FrameTime);
    }
    if (Game_mode & GM_MULTI)
        Function_mode = FMODE_MENU;
    LoadLevel(level);
    ASSERT(Current_level_num == level, "Current_level_num == level_num", SEQ_SRC);
    gameseq_init_network_players();
    ASSERT(Function_mode == FMODE_GAME, "Function_mode == FMODE_GAME", SEQ_SRC);
    HUD_clear_messages();
    automap_clear_visited();
    dead_player_forget();
    init_player_stats_level();
    zol_char_level_start();
    // The load has refilled the object table, so the viewer is pointed again at the local player's
    // object.
    Viewer = &Objects[local_player()->objnum];
    gameseq_remove_unused_players();
    Game_suspended = 0;
    Fuelcen_control_center_destroyed = 0;
    init_cockpit();
    init_robots_for_level();
    init_morphs();
    init_all_matcens();
    reset_palette_add();
    // The highest level is recorded on the game's own path too.
    if (!Cheats_enabled && !(Game_mode & GM_MULTI))
        set_highest_level(Current_level_num);
    reset_special_effects();
    StartLevel(0);
    init_controlcen_for_level();
    Last_level_path_created = -1;
}

// Puts the player at the start position with the index Player_num in single-player and cooperative
// games. Other multiplayer games skip the placing, and only the object and cruise resets run.
static void InitPlayerPosition(int)
{
    if (!(Game_mode & GM_MULTI) || (Game_mode & GM_MULTI_COOP)) {
        ASSERT(Player_num >= 0, "NewPlayer >= 0", SEQ_SRC);
        ASSERT(Player_num < NumNetPlayerPositions, "NewPlayer < NumNetPlayerPositions", SEQ_SRC);
        object *obj = &Objects[local_player()->objnum];
        const player_init_pos *start = &Player_init[Player_num];
        obj->pos = start->pos;
        obj->orientation = start->orient;
        // Position and segment must agree: pos was written directly, so the object is relinked
        // into the segment that holds the start point.
        obj_relink(local_player()->objnum, start->segnum);
    }
    reset_player_object();
    reset_cruise();
}

// Shared by a new level and a new life. After a death DoPlayerDead calls it without LoadLevel, so
// the player returns to the level as it is in memory, with the matcens disabled and transient
// objects cleared.
static void StartLevel(int random_pick)
{
    ASSERT(!Player_is_dead, "!Player_is_dead", SEQ_SRC);
    InitPlayerPosition(random_pick);
    verify_console_object();
    ConsoleObject->control_type = CT_FLYING;
    ConsoleObject->movement_type = MT_PHYSICS;
    disable_matcens();
    clear_transient_objects(0);
    Do_appearance_effect = 1;
    ai_reset_all_paths();
    ai_init_boss_for_ship();
    reset_time();
    reset_rear_view();
    // A fusion shot that was charging at the moment of death must not carry over into the new
    // life.
    Auto_fire_fusion_cannon_time = 0;
    Fusion_charge = 0;
    Robot_firing_enabled = 1;
    if (VR_screen_mode == SM_320x200)
        vr_reset_display();
}

// ---- level ends ----

int AdvanceLevel(int secret_flag)
{
    // Cleared on every way out of a level. DoPlayerDead has therefore read the flag before it gets
    // here.
    Fuelcen_control_center_destroyed = 0;
    // After the last level nothing is loaded and Current_level_num stays as it is, so the score
    // screen shown afterwards still describes the finished level. The secret flag plays no part
    // here.
    if (Current_level_num == Last_level) {
        Function_mode = FMODE_MENU;
        if (Newdemo_state == ND_STATE_RECORDING || Newdemo_state == ND_STATE_PAUSED)
            newdemo_stop_recording();
        songs_play_song(SONG_ENDGAME, 0);
        do_end_game();
        return 1;
    }
    Next_level_num = Current_level_num + 1;
    // Secret_level_table holds, for each secret level, the mission level that leads to it. With a
    // table of 4 and 8, leaving level 8 by the secret exit stops at i = 1 and gives level -2. A
    // level that is not in the table fails the assertion.
    if (secret_flag) {
        int i = 0;
        for (; i < -Last_secret_level && i < MAX_SECRET_LEVELS_PER_MISSION; i++)
            if (Secret_level_table[i] == Current_level_num)
                break;
        ASSERT(i < -Last_secret_level, "i<-Last_secret_level", SEQ_SRC);
        Next_level_num = -(i + 1);
    }
    if (Current_level_num < 0) {
        ASSERT(!secret_flag, "!secret_flag", SEQ_SRC);
        ASSERT(Current_level_num <= -1 && Current_level_num >= Last_secret_level,
               "Current_level_num<=-1 && Current_level_num>=Last_secret_level", SEQ_SRC);
        // Coming back from a secret level leads to the one after its entrance: with 8 stored for
        // level -2, index 1 is read and play goes on at level 9. This replaces the plain increment
        // made above.
        Next_level_num = Secret_level_table[-Current_level_num - 1] + 1;
    }
    maybe_briefing(Next_level_num);
    StartNewLevelSub(Next_level_num, 1);
    return 0;
}

// The score screen and AdvanceLevel in their order: on the last level the
// end of the game comes first. 1 when the game is over.
static int score_and_advance(int secret_flag)
{
    // On other levels the score must come first, because AdvanceLevel loads the next level, which
    // changes Current_level_num and resets the player's level statistics that the score is
    // computed from.
    if (Current_level_num == Last_level) {
        int over = AdvanceLevel(secret_flag);
        DoEndLevelScoreGlitz();
        return over;
    }
    DoEndLevelScoreGlitz();
    return AdvanceLevel(secret_flag);
}

// The end of the game after its last level: the high scores of the
// built-in mission, then out of the frame loop.
[[noreturn]] static void game_finished(void)
{
    if (Current_mission_num == 0)
        scores_maybe_add_player(0);
    game_leave();
}

// Closes a level that was left alive: shows the secret-exit box in single-player games, then the
// score and the next level. When the last level was finished it does not return, because
// game_finished leaves the frame loop.
void PlayerFinishedLevel(int secret_flag)
{
    zollog_event("Level finished: level %d%s", Current_level_num, secret_flag ? " (secret exit)" : "");
    if (secret_flag && !(Game_mode & GM_MULTI)) {
        char blank[] = " ";
        nm_item m = {};
        m.type = NM_TYPE_TEXT;
        m.text = blank;
        newmenu_do2(etext(547), nullptr, 1, &m, nullptr, 0, "MENU.PCX");
    }
    if (Game_mode & 4)
        local_player()->connected = (int8_t)(secret_flag ? 4 : 2);
    last_drawn_cockpit[0] = -1;
    if (score_and_advance(secret_flag))
        game_finished();
}

// Takes a life and picks one of three ways on: game over on the last life, the next level when the
// reactor was destroyed, or a new life in the same level.
void DoPlayerDead(void)
{
    reset_palette_add();
    gr_palette_load(gr_palette);
    dead_player_end();
    player *p = local_player();
    int lives = p->lives;
    p->lives = (uint8_t)(lives - 1);
    // Tests the count from before the decrement: 1 means that the life just lost was the last.
    if (lives == 1)
        DoGameOver();
    if (Fuelcen_control_center_destroyed) {
        // Dying in the explosion still finishes the level, but with hostages, energy and shields
        // at zero their bonuses come to 0. The skill bonus, and on the last level the bonus for
        // remaining lives, can still be earned.
        p->hostages_carried = 0;
        p->energy = 0;
        p->shields = 0;
        p->connected = 3;
        if (!(Game_mode & GM_MULTI))
            died_in_mine_message();
        int over = score_and_advance(0);
        // The new ship is handed out only after the score screen, which must see the zeroed
        // values.
        init_player_stats_new_ship();
        last_drawn_cockpit[0] = -1;
        if (over)
            game_finished();
        return;
    }
    init_player_stats_new_ship();
    StartLevel(1);
}

// The score boxes' frames polled since the box opened.
static int Score_box_frames;

// The score boxes' clock: the game's, or their frames under a fixed frame
// rate (a scripted run's box stays as long on a busy machine).
static fix score_box_now(void)
{
    return timer_fixed_fps() ? timer_fixed_frames_time(Score_box_frames) : timer_get_fixed_seconds();
}

// The frame count is reset first, because under a fixed frame rate score_box_now derives the time
// from it. Call this just before the box opens, so that the whole 300 seconds belong to the box.
static void score_box_open(void)
{
    Score_box_frames = 0;
    time_out_value = score_box_now() + SCORE_BOX_TIME;
}

// Shows the timed game-over box, offers the score to the high-score table for the built-in mission
// only, and leaves the frame loop through game_leave.
static void DoGameOver(void)
{
    score_box_open();
    nm_messagebox1(etext(420), DoEndLevelScoreGlitzPoll, 1, etext(34), "");
    if (Current_mission_num == 0)
        scores_maybe_add_player(0);
    Function_mode = FMODE_MENU;
    Game_mode = GM_GAME_OVER;
    game_leave();
}

static void died_in_mine_message(void)
{
    if (Game_mode & GM_MULTI)
        return;
    gr_palette_fade_out(gr_palette, 32, 0);
    // The canvas must be selected before the picture is read, since the picture goes straight into
    // the current canvas's bitmap.
    gr_set_current_canvas(nullptr);
    int pcx_error = pcx_read_bitmap("STARS.PCX", &grd_curcanv->cv_bitmap, grd_curcanv->cv_bitmap.bm_type, nullptr);
    ASSERT(pcx_error == PCX_ERROR_NONE, "pcx_error == PCX_ERROR_NONE", SEQ_SRC);
    int keep = Function_mode;
    // The box runs in menu mode. The old mode has to come back afterwards, because DoPlayerDead
    // goes on to start the next level, which asserts FMODE_GAME.
    Function_mode = FMODE_MENU;
    nm_messagebox(nullptr, 1, etext(34), "%s", etext(495));
    Function_mode = keep;
}

void DoEndLevelScoreGlitzPoll(int, nm_item *, int *last_key, int)
{
    // Counted on each poll, whether or not the frame rate is fixed; under a fixed rate this count
    // is what moves the box's clock forward.
    Score_box_frames++;
    // The key value -2 tells the menu to close as if it had been left.
    if (time_out_value < score_box_now())
        *last_key = -2;
}

void DoEndlevelMenu(void) {}

// Room for the fullest screen: five fixed rows, the optional row for remaining lives, the total
// and the score make eight. A further row needs a larger value here.
constexpr int SCORE_LINES = 8;
constexpr int SCORE_LINE_LEN = 128;

// Works out the bonuses, adds them to the score and shows them in a box that times out. Each call
// pays the bonuses again, so it must run once per finished level.
void DoEndLevelScoreGlitz(void)
{
    player *p = local_player();
    int d = Difficulty_level;
    int skill = 0, shield = 0, energy = 0, hostage = 0, all_hostage = 0, endgame = 0;
    char lines[SCORE_LINES][SCORE_LINE_LEN] = {};
    int endgame_line = 0;
    // With cheats on, all bonuses stay 0, but the screen still appears.
    if (!Cheats_enabled) {
        // Paid from difficulty 2 upwards on the points made in this level. The integer division by
        // 200 comes before the multiplication, so the result is a multiple of 100: difficulty 3
        // with 1250 points gives 2500 / 200 = 12, hence 1200.
        if (d >= 2)
            skill = (d - 1) * (p->score - p->score_before_level) / 200 * 100;
        // At difficulty 2, 100 units of shields give 100 * 10 * 3 = 3000 and 100 of energy give
        // 1500. f2i drops the fraction, so 99.9 counts as 99.
        shield = f2i(p->shields) * 10 * (d + 1);
        energy = f2i(p->energy) * 5 * (d + 1);
        hostage = p->hostages_carried * 500 * (d + 1);
        // Bringing out every hostage pays on top of the bonus per head: two of two at difficulty 2
        // give 3000 above and 6000 here. Otherwise row 4 keeps its zero-filled text and shows as
        // an empty row.
        if (p->hostages_carried == p->hostages_here) {
            all_hostage = p->hostages_carried * 1000 * (d + 1);
            std::snprintf(lines[4], SCORE_LINE_LEN, "%s%i\n", etext(426), all_hostage);
        }
        // Each remaining life is worth 10000 after the last level, so three lives add 30000.
        if (!(Game_mode & GM_MULTI) && Current_level_num == Last_level && p->lives) {
            endgame = p->lives * 10000;
            endgame_line = 1;
        }
    }
    int total = skill + shield + energy + hostage + all_hostage + endgame;
    // The score must be raised before its row is formatted below, so that the figure shown
    // includes the bonuses. The skill bonus, in turn, was taken from the score before this
    // addition.
    add_bonus_points_to_score(total);
    std::snprintf(lines[0], SCORE_LINE_LEN, "%s%i", etext(427), shield);
    std::snprintf(lines[1], SCORE_LINE_LEN, "%s%i", etext(428), energy);
    std::snprintf(lines[2], SCORE_LINE_LEN, "%s%i", etext(429), hostage);
    std::snprintf(lines[3], SCORE_LINE_LEN, "%s%i", etext(430), skill);
    // Rows 0 to 4 have fixed places; from here on they are appended, so the total and the score
    // move down by one when the row for remaining lives is present.
    int n = 5;
    if (endgame_line)
        std::snprintf(lines[n++], SCORE_LINE_LEN, "%s%i\n", etext(496), endgame);
    std::snprintf(lines[n++], SCORE_LINE_LEN, "%s%i\n", etext(431), total);
    std::snprintf(lines[n++], SCORE_LINE_LEN, "%s%i", etext(432), p->score);
    nm_item items[SCORE_LINES] = {};
    for (int i = 0; i < n; i++) {
        items[i].type = NM_TYPE_TEXT;
        items[i].text = lines[i];
    }
    char title[256];
    const char *lead = endgame_line ? "\n\n\n" : "\n";
    // Secret level numbers are negative and are shown without the sign: level -2 reads as 2.
    if (Current_level_num < 0)
        std::snprintf(title, sizeof title, "%s%s %d %s\n %s %s", lead, etext(433), -Current_level_num, etext(434),
                      Current_level_name, etext(435));
    else
        std::snprintf(title, sizeof title, "%s%s %d %s\n%s %s", lead, etext(377), Current_level_num, etext(434),
                      Current_level_name, etext(435));
    gr_palette_fade_out(gr_palette, 32, 0);
    score_box_open();
    newmenu_do2(nullptr, title, n, items, DoEndLevelScoreGlitzPoll, 0, "MENU.PCX");
}

// ---- effects ----

// Every side whose overlay has an effect clip with a sound plays it there.
static void set_sound_sources(void)
{
    digi_init_sounds();
    for (int s = 0; s <= Highest_segment_index && s < MAX_SEGMENTS; s++) {
        segment *seg = &Segments[s];
        for (int side = 0; side < MAX_SIDES_PER_SEGMENT; side++) {
            // The mask drops the top two bits of the overlay value and leaves the texture number:
            // 0x4005 becomes 5. Zero means that the side has no overlay.
            int tm2 = seg->sides[side].tmap_num2 & 0x3FFF;
            if (!tm2 || tm2 >= MAX_TEXTURES)
                continue;
            int ec = TmapInfo[tm2].eclip_num;
            // All three tests are needed: the texture may have no effect clip, its index may lie
            // outside the table, and a clip may have no sound.
            if (ec < 0 || ec >= MAX_EFFECTS || Effects[ec].sound_num < 0)
                continue;
            fix_vector centre;
            compute_center_point_on_side(&centre, seg, side);
            digi_link_sound_to_pos(Effects[ec].sound_num, (int16_t)s, (int16_t)side, &centre, 1, F0_5);
        }
    }
}

void create_player_appearance_effect(object *obj)
{
    // The pointer must point into Objects; its offset there is the object number, and one outside
    // the used range is reported and ignored.
    int objnum = (int)(obj - Objects);
    if (objnum < 0 || objnum > Highest_object_index) {
        _Int3(SEQ_SRC, 782);
        return;
    }
    fix_vector pos = obj->pos;
    // When the player looks out of this very object, a flash at its centre would sit on the eye,
    // so it is moved forward: for a size of 5.0, by about 4.5 units.
    if (obj == Viewer)
        vm_vec_scale_add(&pos, &obj->pos, &obj->orientation.fvec, fix_mul(obj->size, FLASH_DIST));
    object *effect = object_create_explosion(obj->segnum, &pos, obj->size, VCLIP_PLAYER_APPEARANCE);
    // No explosion object could be made; the flash and its sound are then left out.
    if (!effect)
        return;
    effect->orientation = obj->orientation;
    int sound = Vclip[VCLIP_PLAYER_APPEARANCE].sound_num;
    if (sound > -1)
        digi_link_sound_to_object(sound, (int16_t)(effect - Objects), 0, F1_0);
}

// Sets only the shields, from the strength of the robot's type. The type number must be checked
// first, as it indexes Robot_info.
static void copy_defaults_to_robot(object *obj)
{
    ASSERT(obj->type == OBJ_ROBOT, "objp->type == OBJ_ROBOT", SEQ_SRC);
    ASSERT(obj->id < N_robot_types, "objid < N_robot_types", SEQ_SRC);
    obj->shields = Robot_info[obj->id].strength;
}

// Overwrites whatever shields the robots have, so a call in the middle of a level brings damaged
// ones back to full strength.
void copy_defaults_to_robot_all(void)
{
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type == OBJ_ROBOT)
            copy_defaults_to_robot(&Objects[i]);
}

// ---- pilots ----

static int MakeNewPlayerFile(int allow_abort)
{
    // Asks until a usable new name is given, then configures and writes the pilot. Returns 1 on
    // success, and 0 when the dialog is aborted where that is allowed, when the platform quits, or
    // when the configuration is cancelled.
    char name[CALLSIGN_LEN + 1];
    for (;;) {
        name[0] = 0;
        nm_item m = {};
        m.type = NM_TYPE_INPUT;
        m.text_len = CALLSIGN_LEN;
        m.text = name;
        // The filter is a global of the menu code, so it is taken off again right after the
        // dialog; otherwise later input fields would be limited too.
        Newmenu_allowed_chars = "azAZ09__--";
        int choice = newmenu_do(nullptr, etext(422), 1, &m, nullptr);
        Newmenu_allowed_chars = nullptr;
        if (choice < 0) {
            if (allow_abort)
                return 0;
            // Where aborting is not allowed the question is repeated, but a platform quit must
            // still be able to end the loop.
            if (!plat_pump())
                return 0;
            continue;
        }
        if (name[0] == 0)
            continue;
        char file[20];
        // A name reserved for a device cannot serve as a file name, so it gets a leading $ and is
        // cut to seven characters: CON becomes $CON.plr.
        if (plr_name_is_device(name))
            std::snprintf(file, sizeof file, "$%.7s.plr", name);
        else
            std::snprintf(file, sizeof file, "%s.plr", name);
        // Opening for reading serves as a test for existence, so an existing pilot is never
        // overwritten by a new one.
        if (FILE *f = findfile_fopen(file, "rb")) {
            std::fclose(f);
            nm_messagebox(nullptr, 1, etext(34), "%s '%s' %s", etext(423), name, etext(424));
            continue;
        }
        if (!new_player_config())
            return 0;
        // The name is stored only once the configuration is accepted, so cancelling leaves the
        // current pilot's name alone. It must be in place before the pilot file is written.
        str_copy(local_player()->pilot_name, sizeof local_player()->pilot_name, name);
        init_game_list();
        write_player_file();
        return 1;
    }
}

int RegisterPlayer(void)
{
    player *p = local_player();
    int allow_abort = 1;
    // With no pilot chosen yet, the controls start from their defaults and the last pilot's name
    // is taken from the configuration. Aborting the selection is allowed only if such a name
    // exists.
    if (p->pilot_name[0] == 0) {
        Config_joystick_sensitivity = 8;
        Config_control_type = 0;
        std::memcpy(kconfig_settings, default_kconfig_settings, sizeof kconfig_settings);
        kc_set_controls();
        str_copy(p->pilot_name, sizeof p->pilot_name, config_last_player);
        allow_abort = p->pilot_name[0] != 0;
    }
    for (;;) {
        if (!plat_pump())
            return 0;
        char filename[16];
        if (!newmenu_get_filename(etext(421), "*.plr", filename, allow_abort))
            return 0;
        // An entry starting with '<' is no pilot file but leads to the creation of a new one. If
        // that fails, the list is shown again.
        if (filename[0] == '<') {
            if (MakeNewPlayerFile(0))
                break;
            continue;
        }
        // The pilot's name is the file name without its extension: ANNA.plr gives ANNA.
        if (char *dot = std::strchr(filename, '.'))
            *dot = 0;
        str_copy(p->pilot_name, sizeof p->pilot_name, filename);
        break;
    }
    // Reached for a chosen and for a newly made pilot alike; the file is read after the defaults
    // above, so the pilot's own settings win.
    read_player_file();
    Auto_leveling_on = Default_leveling_on;
    WriteConfigFile();
    return 1;
}

// ---- paging ----

void piggy_load_level_data(void)
{
    // Both caches are emptied first, so that the paging builds fresh bitmaps instead of finding
    // old ones. LoadLevel calls the paging directly, without these flushes.
    texmerge_flush();
    rle_cache_flush();
    paging_touch_all();
}

static void paging_touch_all(void)
{
    // The game clock stands still until start_time at the end, so the paging does not count as
    // playing time. Every path through the function has to reach that call.
    stop_time();
    int faded = gr_palette_faded_out;
    // With the palette faded out the message would be invisible. The canvas is cleared before the
    // palette is loaded, so that old contents do not flash up, and the faded state is restored at
    // the end.
    if (faded) {
        if (grd_curcanv)
            gr_clear_canvas(0);
        gr_palette_load(gr_palette);
    }
    const char *text = Text_string[425] ? Text_string[425] : "";
    show_boxed_message(text);
    _mprintf(0, "Loading all textures in mine...");
    for (int s = 0; s <= Highest_segment_index && s < MAX_SEGMENTS; s++) {
        segment *seg = &Segments[s];
        for (int side = 0; side < MAX_SIDES_PER_SEGMENT; side++) {
            // The loop variable is also called side and hides the type, hence the leading colons.
            const ::side *sd = &seg->sides[side];
            int child = seg->children[side];
            // A side is drawn when nothing lies behind it (child -1), or when it leads to another
            // segment and has a wall with the render flag set. A child of -2 is left out, and so
            // is an open passage without a wall.
            bool drawn = child == -1 ||
                         (child != -2 && sd->wall_num != -1 && (wall_is_doorway(seg, side) & WID_RENDER_FLAG));
            // Only a side with an overlay needs a merged bitmap; the returned bitmap is ignored,
            // as the call is made to fill the cache.
            if (drawn && sd->tmap_num2 != 0)
                texmerge_get_cached_bitmap(sd->tmap_num, sd->tmap_num2);
        }
    }
    _mprintf(0, "done\n");
    clear_boxed_message();
    if (faded) {
        gr_palette_clear();
        if (grd_curcanv)
            gr_clear_canvas(0);
    }
    start_time();
    // The message was drawn over the screen, so the cockpit is reset as the last step.
    reset_cockpit();
}
