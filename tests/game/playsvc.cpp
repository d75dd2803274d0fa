// Play services, the in-game keys and their cheat sequences, morphing and
// hostages.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

#include <SDL3/SDL.h>

#include "engine/2d/font.h"
#include "engine/2d/palette.h"
#include "engine/base/args.h"
#include "engine/base/error.h"
#include "engine/base/key.h"
#include "engine/base/shutdown.h"
#include "engine/base/timer.h"
#include "engine/base/datafiles.h"
#include "engine/base/eventlog.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/frontend/feentry.h"
#include "engine/frontend/femenu.h"
#include "engine/game/fixswitch.h"
#include "engine/game/game.h"
#include "engine/game/gameseq.h"
#include "engine/game/mission.h"
#include "engine/game/game_main.h"
#include "engine/game/endlevel.h"
#include "engine/game/gamecntl.h"
#include "engine/game/gamescreen.h"
#include "engine/game/player.h"
#include "engine/game/playsvc.h"
#include "engine/gameplay/hostage.h"
#include "engine/gameplay/laser.h"
#include "engine/gameplay/morph.h"
#include "engine/gameplay/weapon.h"
#include "engine/ui/gamefont.h"
#include "engine/base/settings.h"
#include "engine/ui/display.h"
#include "engine/ui/cheats.h"
#include "engine/world/object.h"
#include "engine/gameplay/objstep.h"
#include "platform/plat.h"
#include "platform/plat_gpu.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/guards/death.h"
#include "tests/support/guards/gr_canvas.h"
#include "tests/support/setups/gr_fake.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/setups/play_setup.h"
#include "tests/support/setups/run_log.h"

namespace fs = std::filesystem;

namespace {

constexpr fix F = 0x10000;

struct Services : ::testing::Test {
    void SetUp() override
    {
        ASSERT_EQ(play_load(lw_cube_row(2)), 0);
        play_player(0, play_v(0, 0, 10));
    }
};

} // namespace

TEST_F(Services, PaletteFlashDecaysTowardZero)
{
    struct Case {
        fix frame_time;
        int before, after;
    } cases[] = {{0x1000, 5, 4}, {0x1000, -5, -4}, {0x2000, 1, 0}, {0x8000, -20, -12}, {0, 7, 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frame_time);
        FrameTime = c.frame_time;
        PaletteRedAdd = PaletteGreenAdd = PaletteBlueAdd = c.before;
        diminish_palette_towards_normal();
        EXPECT_EQ(PaletteRedAdd, c.after);
        EXPECT_EQ(PaletteBlueAdd, c.after);
    }
    // Below 1/16 s the decay is 1 by chance: FrameTime x 8 / 32768.
    FrameTime = 1092;
    PaletteRedAdd = 30000;
    for (int i = 0; i < 3000; i++)
        diminish_palette_towards_normal();
    EXPECT_NEAR(30000 - PaletteRedAdd, 3000 * 1092 * 8 / 32768, 100);
}

TEST_F(Services, FireGates)
{
    GameTime = 10 * F;
    Next_flare_fire_time = 0;
    EXPECT_EQ(allowed_to_fire_flare(), 1);
    EXPECT_EQ(allowed_to_fire_flare(), 0) << "twice in one step";
    Next_laser_fire_time = GameTime + 0x1FFFF;
    EXPECT_EQ(allowed_to_fire_laser(), 0);
    Next_laser_fire_time = GameTime + 0x20000;
    EXPECT_EQ(allowed_to_fire_laser(), 1) << "a stale time after a level change";
    Player_is_dead = 1;
    Global_missile_firing_count = 3;
    EXPECT_EQ(allowed_to_fire_laser(), 0);
    EXPECT_EQ(Global_missile_firing_count, 0);
    Player_is_dead = 0;
    Next_missile_fire_time = GameTime + 0x4FFFF;
    EXPECT_EQ(allowed_to_fire_missile(), 0);
    Next_missile_fire_time = GameTime;
    EXPECT_EQ(allowed_to_fire_missile(), 1);
}

TEST_F(Services, HostageSlotsAndRescue)
{
    object *h = play_object(OBJ_HOSTAGE, 0, 0, play_v(0, 0, 5), F, CT_NONE, MT_NONE, RT_HOSTAGE);
    int n = (int)(h - Objects);
    EXPECT_EQ(hostage_get_next_slot(), 0);
    hostage_init_info(n);
    EXPECT_EQ(hostage_is_valid(0), 1);
    EXPECT_EQ(hostage_object_is_valid(n), 1);
    EXPECT_EQ(hostage_get_next_slot(), 1);
    h->signature += 1;
    EXPECT_EQ(hostage_is_valid(0), 0) << "a reused slot has another signature";
    EXPECT_EQ(hostage_is_valid(10), 0);
    PaletteBlueAdd = 0;
    for (int i = 0; i < 3; i++)
        hostage_rescue(0);
    EXPECT_EQ(PaletteBlueAdd, 30);
    EXPECT_EQ(Players[0].hostages_carried, 3);
    EXPECT_EQ(play_sound_count(91), 3);
    hostage_rescue(10);
    EXPECT_EQ(Players[0].hostages_carried, 3) << "a slot beyond the table does nothing";
}

// ---- Morphing ----

namespace {

// A model of a root with one point at (2, 0, 0) and a child with one point
// at (6, 0, 0).
struct MorphModel {
    std::vector<uint8_t> data;
    MorphModel()
    {
        auto i16 = [&](int v) { data.push_back((uint8_t)v), data.push_back((uint8_t)(v >> 8)); };
        auto vec = [&](fix x) {
            for (fix c : {x, 0, 0})
                for (int b = 0; b < 4; b++)
                    data.push_back((uint8_t)(c >> (8 * b)));
        };
        i16(1), i16(1), vec(2 * F);
        i16(7), i16(1), i16(1), i16(0), vec(6 * F);
        polymodel &pm = Polygon_models[0];
        pm = polymodel{};
        pm.n_models = 2;
        pm.model_data = data.data();
        pm.data_size = (int32_t)data.size();
        pm.sm_data[0] = 0;
        pm.sm_data[1] = 16;
        pm.sm_parent[0] = 0xFF;
        pm.sm_parent[1] = 0;
        N_polygon_models = 1;
    }
    ~MorphModel()
    {
        Polygon_models[0] = polymodel{};
        N_polygon_models = 0;
    }
};

object *robot(void)
{
    object *o = play_object(OBJ_ROBOT, 0, 0, play_v(0, 0, 5), F, CT_AI, MT_PHYSICS, RT_POLYOBJ);
    o->rtype.pobj_info.model_num = 0;
    o->mtype.phys_info.drag = 1234;
    return o;
}

} // namespace

TEST_F(Services, MorphGrowsSubModelByStepAndGivesThePhysicsBack)
{
    MorphModel model;
    object *o = robot();
    morph_start(o);
    EXPECT_EQ(o->control_type, CT_MORPH);
    EXPECT_EQ(o->render_type, RT_MORPH);
    EXPECT_EQ(o->mtype.phys_info.rotvel.x, F / 4);
    morph_data *md = find_morph_data(o);
    ASSERT_NE(md, nullptr);
    EXPECT_EQ(md->point_pos[0].x, F) << "shrunk into half the model's box";
    FrameTime = 1092;
    int frames = 0;
    while (md->submodel_state[1] == 0 && frames < 100) {
        do_morph_frame(o);
        frames++;
    }
    EXPECT_EQ(frames, 21) << "the root's point travels 1.0 at 3.0 a second";
    EXPECT_EQ(md->submodel_state[0], 2);
    EXPECT_EQ(md->point_time[1], 2 * F - 1092) << "the child starts in that frame and moves in it";
    EXPECT_EQ(md->point_pos[0].x, 2 * F);
    int child_frames = 1;
    while (o->control_type == CT_MORPH && child_frames < 500) {
        do_morph_frame(o);
        child_frames++;
    }
    EXPECT_EQ(child_frames, 121) << "6.0 away arrives after 2.0 s";
    EXPECT_EQ(o->control_type, CT_AI);
    EXPECT_EQ(o->render_type, RT_POLYOBJ);
    EXPECT_EQ(o->mtype.phys_info.drag, 1234);
    EXPECT_EQ(find_morph_data(o), nullptr);
}

TEST_F(Services, ASixthMorphChangesNothingAndAnOrphanIsRemoved)
{
    MorphModel model;
    for (int i = 0; i < 5; i++)
        morph_start(robot());
    object *sixth = robot();
    morph_start(sixth);
    EXPECT_EQ(sixth->control_type, CT_AI);
    EXPECT_EQ(sixth->render_type, RT_POLYOBJ);
    sixth->control_type = CT_MORPH;
    do_morph_frame(sixth);
    EXPECT_TRUE(sixth->flags & OF_SHOULD_BE_DEAD);
}

// ---- The cheat sequences and the key dispatch ----

namespace {

// Invented codes: sequence k is k+1 repeated, except the last key of each
// (0x60 + k); the scrambled line interleaves the last five.
std::string cheat_text(void)
{
    const char *names[8] = {"enable", "weapons", "keys", "invulnerability", "cloak", "shields", "warp", "ghost"};
    std::string t = "# test codes\n";
    char b[8];
    auto code = [](int k, int i) { return i + 1 == Cheat_lengths[k] ? 0x60 + k : 0x10 + k; };
    for (int k = 0; k < 8; k++) {
        t += names[k];
        for (int i = 0; i < Cheat_lengths[k]; i++)
            std::snprintf(b, sizeof b, " %02x", code(k, i)), t += b;
        t += "\n";
    }
    t += "scrambled";
    for (int pos = 0; pos < 6; pos++)
        for (int k = CHEAT_ALL_WEAPONS; k < N_CHEAT_SEQUENCES; k++)
            if (pos < Cheat_lengths[k])
                std::snprintf(b, sizeof b, " %02x", code(k, pos) ^ CHEAT_SCRAMBLE), t += b;
    return t + "\n";
}

void type_sequence(int k)
{
    const uint8_t *s = cheat_sequence(k);
    for (int i = 0; i < Cheat_lengths[k]; i++) {
        key_handler(s[i], 1);
        key_handler(s[i], 0);
    }
}

void press(int code)
{
    if (code & KEY_SHIFTED)
        key_handler(KEY_LSHIFT, 1);
    key_handler(code & 0xFF, 1);
    key_handler(code & 0xFF, 0);
    if (code & KEY_SHIFTED)
        key_handler(KEY_LSHIFT, 0);
}

struct Keys : Services {
    // The cockpit set up again at the end of an exit sequence sets its font
    // on the current canvas: a test before may have closed the screen.
    TestCanvas canvas{320, 200};
    font *small = nullptr;
    font *kept_font = nullptr; // the slot's font before the test
    std::string font_path;
    void SetUp() override
    {
        Services::SetUp();
        font_path = "/tmp/tarven-keys-font-" + std::to_string(::getpid()) + ".fnt";
        write_file(font_path, gr_font_file(gr_font_make(GR_FONT_MONO)));
        small = gr_init_font(font_path.c_str());
        kept_font = Gamefonts[4];
        Gamefonts[4] = small;
        key_flush();
        Zol_display_active = 0;
        Cheats_enabled = 0;
        std::string t = cheat_text();
        ASSERT_EQ(cheat_parse_sequences(t.data(), t.size()), 1);
    }
    void TearDown() override
    {
        Gamefonts[4] = kept_font;
        gr_close_font(small);
        std::remove(font_path.c_str());
        Zol_display_active = 0;
        Endlevel_sequence = 0;
        Player_is_dead = Player_exploded = 0;
        Death_sequence_aborted = 0;
        Cheats_enabled = 0; // the cheats typed here go with the test
        Physics_cheat_flag = 0;
    }
};

} // namespace

// Without a screen the box is not drawn, whatever canvas is current.
TEST(BoxedMessage, WithoutAScreenTheCurrentCanvasIsLeftAlone)
{
    screen *kept = grd_curscreen;
    grd_curscreen = nullptr;
    {
        TestCanvas cv(40, 20, 7);
        show_boxed_message("Saving");
        EXPECT_EQ(grd_curcanv, cv.cv);
        EXPECT_EQ(cv.count(), 40 * 20);
        clear_boxed_message();
        EXPECT_EQ(cv.count(), 40 * 20);
    }
    grd_curscreen = kept;
}

TEST(CheatFile, ParsesTheTextAndRefusesDamage)
{
    std::string t = cheat_text();
    ASSERT_EQ(cheat_parse_sequences(t.data(), t.size()), 1);
    EXPECT_EQ(cheat_sequence(CHEAT_ENABLE)[12], 0x60);
    EXPECT_EQ(cheat_sequence(CHEAT_ROBOT_FIRING)[0], 0x10 + CHEAT_ROBOT_FIRING) << "unscrambled";
    EXPECT_EQ(cheat_sequence(CHEAT_EXIT_PATH)[4], 0x60 + CHEAT_EXIT_PATH);
    for (const std::string &bad : {t.substr(0, t.size() - 4), t + "ghost 1 2\n", std::string("keys zz\n")}) {
        EXPECT_EQ(cheat_parse_sequences(bad.data(), bad.size()), 0);
        EXPECT_EQ(cheat_sequence(CHEAT_ENABLE), nullptr);
    }
    // The installed file reads.
    std::vector<uint8_t> file = read_file(TARVEN_SOURCE_DIR "/engine/game/cheatkeys.txt");
    EXPECT_EQ(cheat_parse_sequences((const char *)file.data(), file.size()), 1);
}

TEST_F(Keys, CheatsNeedTheEnablingSequenceAndAreInertWithTheDisplayLayer)
{
    player *p = &Players[0];
    type_sequence(CHEAT_SHIELDS);
    p->shields = 5 * F;
    ReadControls();
    EXPECT_EQ(p->shields, 5 * F) << "not enabled yet";
    type_sequence(CHEAT_ENABLE);
    ReadControls();
    EXPECT_EQ(Cheats_enabled, 1);
    p->lives = 3;
    for (int k : {CHEAT_SHIELDS, CHEAT_EXTRA_LIFE, CHEAT_GHOST}) {
        type_sequence(k); // the key buffer holds 15 keys
        ReadControls();
    }
    EXPECT_EQ(p->shields, 100 * F);
    EXPECT_EQ(p->lives, 4);
    EXPECT_EQ(Physics_cheat_flag, CHEAT_ON_VALUE);
    // With the display layer the engine's sequences see nothing.
    Zol_display_active = 1;
    p->shields = 5 * F;
    type_sequence(CHEAT_SHIELDS);
    ReadControls();
    EXPECT_EQ(p->shields, 5 * F);
    // The role-playing layer's reader sees the keys instead: "quov".
    Cheats_enabled = 0;
    zol_cheat_reset();
    for (int code : {0x10, 0x16, 0x18, 0x2F})
        press(code);
    ReadControls();
    EXPECT_EQ(Cheats_enabled, 1);
}

TEST_F(Keys, TheDispatchCases)
{
    // F3 is inert with the display layer.
    Zol_display_active = 1;
    Cockpit_mode = CM_FULL_COCKPIT;
    press(KEY_F3);
    ReadControls();
    EXPECT_EQ(Cockpit_mode, CM_FULL_COCKPIT);
    Zol_display_active = 0;

    // Weapon keys.
    Players[0].guns_owned = 0x1F;
    Players[0].gun_ammo[VULCAN_INDEX] = 10;
    Weapon_info[WEAPON_VULCAN].ammo_usage = 1;
    press(KEY_1 + 1);
    ReadControls();
    EXPECT_EQ(Primary_weapon, VULCAN_INDEX);

    // Esc goes to the front end first (whose stand-in leaves it); then the
    // game ends to the menu.
    Game_aborted = 0;
    press(KEY_ESC);
    ReadControls();
    EXPECT_EQ(Game_aborted, 1);
    EXPECT_EQ(Function_mode, FMODE_MENU);
    Game_aborted = 0;
    Function_mode = FMODE_GAME;

    // Any key skips the death sequence.
    Player_exploded = 1;
    Player_is_dead = 1;
    ReadControls();
    EXPECT_EQ(Death_sequence_aborted, 0) << "the first step flushes";
    press(0x20);
    ReadControls();
    EXPECT_EQ(Death_sequence_aborted, 1);
    Player_exploded = Player_is_dead = 0;
    Death_sequence_aborted = 0;

    // Delete A: the megawow.
    key_handler(KEY_DELETE, 1);
    press(0x1E);
    key_handler(KEY_DELETE, 0);
    ReadControls();
    EXPECT_EQ(Players[0].missile_ammo[0], 200);

    // Esc ends the exit sequence at once and finishes the level: on the
    // mission's last level the game ends, out of the key dispatch.
    Endlevel_sequence = 1;
    int keep_level = Current_level_num, keep_last = Last_level;
    Current_level_num = Last_level = 1;
    press(KEY_ESC);
    EXPECT_EQ(game_catch_leave([] { ReadControls(); }), 1);
    EXPECT_EQ(Endlevel_sequence, 0);
    Current_level_num = keep_level;
    Last_level = keep_last;
}

// Esc pressed while the pause waits, pushed into SDL's queue as a player's
// key press as long as the clock stands: during play it ends the game to
// the menu; during the death sequence it ends the pause and the death and
// leaves the menu alone. The clock runs again after each.
TEST_F(Keys, EscInAPauseDuringPlayAndDuringDeath)
{
    EXPECT_EXIT(
        {
            SDL_Init(SDL_INIT_EVENTS);
            key_init();
            gr_fake_screen(0);
            std::mutex pushing;
            volatile bool done = false;
            std::thread presser([&] {
                while (!done) {
                    {
                        std::lock_guard<std::mutex> hold(pushing);
                        for (bool down : {true, false})
                            if (*(volatile int *)&timer_paused > 0) {
                                SDL_Event ev{};
                                ev.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
                                ev.key.scancode = SDL_SCANCODE_ESCAPE;
                                ev.key.down = down;
                                SDL_PushEvent(&ev);
                            }
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            });
            auto settle = [&] {
                std::lock_guard<std::mutex> hold(pushing);
                SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
                key_flush();
            };
            int fails = 0;
            Function_mode = FMODE_GAME;
            press(KEY_PAUSE);
            ReadControls();
            settle();
            fails |= (Function_mode != FMODE_MENU) << 0;
            fails |= (timer_paused != 0) << 1;

            Function_mode = FMODE_GAME;
            Player_is_dead = Player_exploded = 1;
            ConsoleObject->flags |= OF_EXPLODING;
            ReadControls(); // the first step of the death flushes
            press(KEY_PAUSE);
            ReadControls();
            settle();
            fails |= (Death_sequence_aborted != 1) << 2;
            fails |= (Function_mode != FMODE_GAME) << 3;
            fails |= (timer_paused != 0) << 4;
            done = true;
            presser.join();
            std::_Exit(fails ? 40 + fails : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// ---- Screenshots of a game run in this process ----

namespace {

// Runs the fixture level GSINN in a child of the test from the folder,
// with a player's PrintScreen press pushed into SDL's queue after a few
// frames. The child exits 0 when the run ended.
void run_with_print_screen(const std::string &folder)
{
    // The child starts the platform itself. What tests before left open (a
    // window with a renderer whose driver threads a forked child lacks, so
    // that it hangs in their close) is closed first, as in a test run alone.
    plat_shutdown();
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            if (chdir(folder.c_str()) != 0)
                std::_Exit(3);
            setenv("TARVEN_NO_GL", "1", 1);
            set_args({"-datadir", TARVEN_FIXTURE_DIR "/data", "-level", "GSINN", "-frames", "200"});
            error_init(nullptr);
            zol_read_datadir_args();
            zollog_start();
            zol_opts_load();
            zol_fix_switches_apply();
            plat_gpu_bind_settings(&Zol_gpu_renderer, &Zol_shader);
            plat_bind_vga_aspect(&Zol_fix_lowres_aspect);
            std::thread presser([] {
                while (FrameCount < 20)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                for (bool down : {true, false}) {
                    SDL_Event ev{};
                    ev.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
                    ev.key.scancode = SDL_SCANCODE_PRINTSCREEN;
                    ev.key.down = down;
                    SDL_PushEvent(&ev);
                }
            });
            game_main("GSINN");
            presser.join();
            game_shutdown();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

std::string run_log_of(const std::string &folder)
{
    return read_text(find_log(folder + "/logs"));
}

std::string shell(const std::string &cmd)
{
    std::string out;
    if (FILE *p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

} // namespace

TEST(Screenshot, PrintScreenDuringPlayWritesTheFileItNames)
{
    std::string dir = make_temp_dir("shot");
    run_with_print_screen(dir);
    std::string log = run_log_of(dir);
    // Without the GPU the BMP writer writes nothing: the PCX of the screen.
    EXPECT_NE(log.find("Screenshot: screen00.pcx written"), std::string::npos) << log;
    ASSERT_TRUE(fs::exists(dir + "/screen00.pcx"));
    EXPECT_FALSE(fs::exists(dir + "/screen00.bmp"));
    // Outside truth: Python's struct reads the header, `file` names it.
    std::string fields = shell("python3 -c \"import struct,sys; d=open(sys.argv[1],'rb').read(); "
                               "m,v,e,b,x0,y0,x1,y1=struct.unpack('<BBBBHHHH',d[:12]); "
                               "print(m,v,e,b,x1-x0+1,y1-y0+1,d[-769])\" " +
                               dir + "/screen00.pcx");
    EXPECT_EQ(fields, "10 5 1 8 640 480 12\n");
    EXPECT_NE(shell("file -b " + dir + "/screen00.pcx").find("PCX"), std::string::npos);
    fs::remove_all(dir);
}

TEST(Screenshot, AFailedWriteIsLoggedAndShowsNoSuccess)
{
    std::string dir = make_temp_dir("shotfail");
    fs::create_directories(dir + "/screen00.pcx"); // no file can take this name
    run_with_print_screen(dir);
    std::string log = run_log_of(dir);
    EXPECT_NE(log.find("Screenshot: screen00.pcx could not be written"), std::string::npos) << log;
    EXPECT_EQ(log.find("pcx written"), std::string::npos) << "no success is reported";
    EXPECT_TRUE(fs::is_directory(dir + "/screen00.pcx"));
    fs::remove_all(dir);
}

TEST(Screenshot, The101stShotIsNumbered00Again)
{
    std::string dir = make_temp_dir("shotnum"), keep = fs::current_path().string();
    ASSERT_EQ(chdir(dir.c_str()), 0);
    gr_fake_screen(0);
    static uint64_t now_us = 0;
    timer_clock clock = {[] { return now_us; }, [](uint32_t ms) { now_us += ms * 1000ull; }, [] { return 1; }};
    timer_set_clock(&clock);
    savenum = 99;
    EXPECT_EQ(save_screen_shot(0), 1);
    EXPECT_TRUE(fs::exists("screen99.pcx"));
    EXPECT_EQ(save_screen_shot(0), 1);
    EXPECT_TRUE(fs::exists("screen00.pcx")) << "after 99 the numbers start again";
    EXPECT_EQ(savenum, 1);
    timer_set_clock(nullptr);
    gr_close();
    ASSERT_EQ(chdir(keep.c_str()), 0);
    fs::remove_all(dir);
}
