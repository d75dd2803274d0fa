// The window and the event pump: opening on the SDL renderer, the log lines,
// Alt+Enter with its swallowed Enter, quit, injected mouse events in frame
// pixels, and the window icon's parser.
#include "platform/plat.h"
#include "platform/plat_input.h"
#include "tests/support/writers/ico_writer.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/setups/run_log.h"

// Opens the window on SDL's offscreen driver and checks size, log lines, keys, mouse and clock,
// then decodes icons built in memory, which needs no window. Environment variables and start flags
// have to be set before plat_init; the fixture sets defaults and undoes them after the shutdown.
// Input tests push or inject events, run plat_pump and compare what the recording handlers stored
// in file-level variables, so the lists are cleared before use. has_line looks for a whole log
// line, leaving out the prefix in front of its text.
static bool has_line(const std::string &log, const std::string &text)
{
    std::stringstream ss(log);
    // The first 12 characters of a line are its prefix. Shorter lines are skipped, because
    // substr(12) would throw on them.
    std::string line;
    while (std::getline(ss, line))
        if (line.size() >= 12 && line.substr(12) == text)
            return true;
    return false;
}

class PlatWindow : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("TARVEN_WINDOW_SIZE", "800x600", 1);
        plat_set_start_hidden(1);
        plat_set_start_windowed(0);
    }
    void TearDown() override
    {
        plat_shutdown();
        plat_set_key_handler(nullptr);
        plat_set_mouse_handlers(nullptr, nullptr);
        plat_set_start_hidden(0);
        plat_set_start_windowed(0);
        unsetenv("TARVEN_WINDOW_SIZE");
        // Single tests set this one; left in place, it would carry over to the next window opened
        // in this process.
        unsetenv("TARVEN_NO_GL");
    }
};

TEST_F(PlatWindow, OpensOnTheSdlRendererAndLogsIt)
{
    std::string dir = make_temp_dir("win");
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(plat_log_open(dir.c_str(), 20), 1);
    // Taken while the log is open, since the file is read and removed after the close.
    std::string path = plat_log_path();
    // Forces the SDL renderer, so the expected lines do not depend on the machine's OpenGL.
    setenv("TARVEN_NO_GL", "1", 1);
    ASSERT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
    EXPECT_EQ(plat_gpu_available(), 0);
    EXPECT_EQ(plat_is_fullscreen(), 0);
    plat_log_video();
    plat_log_close(nullptr);
    std::string log = read_text(path);
    // The "] " and the line end pin the message at both sides. Lines that name a renderer or
    // display are matched only in their fixed parts.
    EXPECT_NE(log.find("] OpenGL 3.3 window not available (TARVEN_NO_GL is set): the SDL renderer is used\n"),
              std::string::npos);
    EXPECT_TRUE(has_line(log, "Video driver: offscreen"));
    EXPECT_TRUE(has_line(log, "Window: 800x600 (800x600 pixels), hidden"));
    EXPECT_NE(log.find("] Renderer: SDL renderer "), std::string::npos);
    EXPECT_NE(log.find(" (no OpenGL 3.3: the GPU renderer is off)\n"), std::string::npos);
    EXPECT_NE(log.find("] Display 1: "), std::string::npos);
    remove(path.c_str());
    // rmdir removes only an empty directory, so the log file has to go first.
    rmdir(dir.c_str());
}

// An environment value with the window size it must lead to; frame size and scale decide the size
// when the value is refused.
struct SizeCase {
    const char *env;
    int w, h, frame_w, frame_h, scale;
};

TEST_F(PlatWindow, HiddenWindowTakesOnlyValidSizeFromTheEnvironment)
{
    // Each side may be 64 to 8192. One bad side refuses the whole value: 64x8193 gives 640 x 2 by
    // 480 x 2, not a width of 64. The 320 x 200 frame at scale 3 opens as 960 x 720, a 4:3 shape,
    // rather than 600 high.
    const SizeCase cases[] = {
        {"800x600", 800, 600, 640, 480, 2}, {"63x600", 1280, 960, 640, 480, 2}, {"64x8193", 1280, 960, 640, 480, 2},
        {"wide", 1280, 960, 640, 480, 2},   {"64x8192", 64, 8192, 640, 480, 2}, {"junk", 960, 720, 320, 200, 3},
    };
    setenv("TARVEN_NO_GL", "1", 1);
    for (const SizeCase &c : cases) {
        setenv("TARVEN_WINDOW_SIZE", c.env, 1);
        ASSERT_EQ(plat_init("TARVEN-ZOL", c.frame_w, c.frame_h, c.scale), 0);
        float x, y, rw, rh;
        int fw, fh, ww, wh;
        plat_get_present_rect(&x, &y, &rw, &rh, &fw, &fh, &ww, &wh);
        EXPECT_EQ(ww, c.w) << c.env;
        EXPECT_EQ(wh, c.h) << c.env;
        EXPECT_EQ(fw, c.frame_w);
        // The next round needs a new window, opened under the next value.
        plat_shutdown();
    }
}

TEST_F(PlatWindow, QuitEndsThePumpForGood)
{
    ASSERT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
    EXPECT_EQ(plat_pump(), 1);
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = SDL_EVENT_QUIT;
    ASSERT_TRUE(SDL_PushEvent(&ev));
    EXPECT_EQ(plat_pump(), 0);
    // The queue holds no second quit event, so this 0 shows that the pump remembers the first.
    EXPECT_EQ(plat_pump(), 0);
}

// The key handler gets no user pointer, so its (code, down) pairs are collected here.
static std::vector<std::pair<int, int>> Keys;

static void record_key(int code, int down)
{
    Keys.push_back({code, down});
}

// The caller passes the modifiers, because pushing an event does not change SDL's own keyboard
// state.
static void push_key(SDL_Scancode sc, bool down, SDL_Keymod mod, bool repeat = false)
{
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    ev.key.scancode = sc;
    ev.key.mod = mod;
    ev.key.down = down;
    ev.key.repeat = repeat;
    SDL_PushEvent(&ev);
}

TEST_F(PlatWindow, AltEnterTogglesFullScreenAndSwallowsEnter)
{
    setenv("TARVEN_NO_GL", "1", 1);
    // Shown and windowed, the window ignores the 800x600 the fixture put in the environment and
    // opens at 640 x 480 times 2.
    plat_set_start_hidden(0);
    plat_set_start_windowed(1);
    ASSERT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
    plat_set_key_handler(record_key);
    Keys.clear();
    SDL_Window **wins = SDL_GetWindows(nullptr);
    ASSERT_NE(wins, nullptr);
    SDL_Window *win = wins[0];
    // Only the array belongs to the caller; the window stays valid.
    SDL_free(wins);
    int w, h;
    SDL_GetWindowSize(win, &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 960);

    push_key(SDL_SCANCODE_LALT, true, SDL_KMOD_LALT);
    push_key(SDL_SCANCODE_RETURN, true, SDL_KMOD_LALT);
    push_key(SDL_SCANCODE_RETURN, true, SDL_KMOD_LALT, true); // repeats toggle nothing
    push_key(SDL_SCANCODE_RETURN, true, SDL_KMOD_LALT, true);
    push_key(SDL_SCANCODE_RETURN, false, SDL_KMOD_LALT);
    EXPECT_EQ(plat_pump(), 1);
    EXPECT_EQ(plat_is_fullscreen(), 1);
    SDL_Rect b;
    ASSERT_TRUE(SDL_GetDisplayBounds(SDL_GetPrimaryDisplay(), &b));
    // Size changes may be carried out later, so wait for them before reading the size.
    SDL_SyncWindow(win);
    SDL_GetWindowSize(win, &w, &h);
    EXPECT_EQ(w, b.w);
    // The full-screen window is one row taller than the display.
    EXPECT_EQ(h, b.h + 1);

    // Keypad Enter with the right Alt toggles too. Its release arrives without Alt and must still
    // be swallowed, or the game would see a release with no press.
    push_key(SDL_SCANCODE_KP_ENTER, true, SDL_KMOD_RALT);
    push_key(SDL_SCANCODE_KP_ENTER, false, SDL_KMOD_NONE);
    push_key(SDL_SCANCODE_LALT, false, SDL_KMOD_NONE);
    // A plain Enter afterwards reaches the keyboard.
    push_key(SDL_SCANCODE_RETURN, true, SDL_KMOD_NONE);
    push_key(SDL_SCANCODE_RETURN, false, SDL_KMOD_NONE);
    EXPECT_EQ(plat_pump(), 1);
    EXPECT_EQ(plat_is_fullscreen(), 0);
    SDL_SyncWindow(win);
    SDL_GetWindowSize(win, &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 960);

    // Left Alt and the final plain Enter get through. The six Enter events of the two toggles,
    // repeats and releases included, do not.
    const std::vector<std::pair<int, int>> expected = {{0x38, 1}, {0x38, 0}, {0x1C, 1}, {0x1C, 0}};
    EXPECT_EQ(Keys, expected);
}

// Start values no mapped position here can equal, so a motion that never arrives is noticed.
static int Mouse_x = -9999, Mouse_y = -9999;
static std::vector<std::pair<int, int>> Buttons;

static void record_motion(int, int, int x, int y)
{
    Mouse_x = x;
    Mouse_y = y;
}

static void record_button(int button, int down)
{
    Buttons.push_back({button, down});
}

TEST_F(PlatWindow, InjectedMouseArrivesInFramePixels)
{
    // Wider than 4:3: the frame is scaled by 600 / 480 = 1.25 to 800 wide, leaving a bar of (1000
    // - 800) / 2 = 100 on each side.
    setenv("TARVEN_WINDOW_SIZE", "1000x600", 1);
    ASSERT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
    std::vector<uint8_t> frame(640 * 480, 0);
    uint8_t pal[768] = {};
    plat_present(frame.data(), 640, 480, 640, pal);
    plat_set_mouse_handlers(record_button, record_motion);
    Buttons.clear();
    // The frame is 800 x 600 at x = 100.
    EXPECT_TRUE(plat_inject_window_mouse(500, 300, -1, 0));
    EXPECT_EQ(plat_pump(), 1);
    // (500 - 100) / 1.25 = 320 and 300 / 1.25 = 240.
    EXPECT_EQ(Mouse_x, 320);
    EXPECT_EQ(Mouse_y, 240);
    EXPECT_TRUE(plat_inject_window_mouse(50, 0, -1, 0));
    EXPECT_EQ(plat_pump(), 1);
    // A point in the left bar is not clamped: (50 - 100) / 1.25 = -40.
    EXPECT_EQ(Mouse_x, -40);
    EXPECT_EQ(Mouse_y, 0);
    EXPECT_TRUE(plat_inject_window_mouse(500, 300, 0, 1));
    EXPECT_TRUE(plat_inject_window_mouse(500, 300, 1, 1));
    EXPECT_TRUE(plat_inject_window_mouse(500, 300, 2, 1));
    EXPECT_TRUE(plat_inject_window_mouse(500, 300, 1, 0));
    // Button 3 is refused and must leave no entry in the list.
    EXPECT_FALSE(plat_inject_window_mouse(500, 300, 3, 1));
    EXPECT_EQ(plat_pump(), 1);
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {1, 1}, {2, 1}, {1, 0}};
    EXPECT_EQ(Buttons, expected);
}

TEST_F(PlatWindow, ClockCountsMicroseconds)
{
    ASSERT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
    uint64_t t0 = plat_time_us();
    plat_sleep_ms(20);
    uint64_t t1 = plat_time_us();
    // One millisecond of slack below the 20 asked for, and no upper limit, since a busy machine
    // may oversleep.
    EXPECT_GE(t1 - t0, 19000u);
}

// ---- Window icon ----

TEST(PlatIcon, DeepestBitmapEntryIsDecodedWithItsMask)
{
    // The 8-bit image (index 1) wins over the 4-bit and 1-bit ones.
    std::vector<uint8_t> ico = ico_make({{16, 16, 4, 0}, {5, 3, 8, 0}, {32, 32, 1, 0}, {7, 7, 8, 0}});
    // Room for 256 x 256 pixels; the decoded rows are packed at the image's own width.
    std::vector<uint32_t> argb(256 * 256);
    int w, h;
    ASSERT_EQ(plat_icon_decode(ico.data(), ico.size(), argb.data(), &w, &h), 1);
    // Depth counts before size, so the 32 x 32 image loses; the 7 x 7 one of equal depth comes
    // later and does not replace the first.
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(argb[0], 0u); // masked
    // The palette index grows by one per column and row. It starts at 1 for this second image and
    // at 0 in the single-image tests below.
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++)
            if (x || y) {
                EXPECT_EQ(argb[y * 5 + x], ico_palette_argb((x + y + 1) % 256)) << x << "," << y;
            }
}

TEST(PlatIcon, FourAndOneBitImagesDecode)
{
    for (int bits : {4, 1}) {
        // Nine pixels do not fill whole bytes at either depth, so this also checks partial bytes
        // and the padding of rows to four bytes.
        std::vector<uint8_t> ico = ico_make({{9, 4, bits, 0}});
        std::vector<uint32_t> argb(256 * 256);
        int w, h;
        ASSERT_EQ(plat_icon_decode(ico.data(), ico.size(), argb.data(), &w, &h), 1);
        EXPECT_EQ(w, 9);
        EXPECT_EQ(h, 4);
        EXPECT_EQ(argb[0], 0u);
        // Pixel (2, 1) has index 3, which is 3 at four bits and 3 % 2 = 1 at one bit.
        EXPECT_EQ(argb[1 * 9 + 2], ico_palette_argb((3) % (1 << bits)));
        EXPECT_EQ(argb[3 * 9 + 8], ico_palette_argb((11) % (1 << bits)));
    }
}

TEST(PlatIcon, IndexBeyondThePaletteTakesEntryZero)
{
    // 8 bits per pixel with a palette of 2 colours: indices 2 and up use entry 0.
    std::vector<uint8_t> ico = ico_make({{4, 2, 8, 2}});
    std::vector<uint32_t> argb(256 * 256);
    int w, h;
    ASSERT_EQ(plat_icon_decode(ico.data(), ico.size(), argb.data(), &w, &h), 1);
    EXPECT_EQ(argb[1], ico_palette_argb(1));
    EXPECT_EQ(argb[2], ico_palette_argb(0));
    EXPECT_EQ(argb[3], ico_palette_argb(0));
}

TEST(PlatIcon, BrokenOrUnsupportedFilesGiveNoIcon)
{
    std::vector<uint32_t> argb(256 * 256);
    // Not zero at first, so the check below shows that the decoder clears the width on failure.
    int w = 1, h = 1;
    std::vector<uint8_t> good = ico_make({{8, 8, 8, 0}});
    std::vector<std::vector<uint8_t>> bad;
    bad.push_back(std::vector<uint8_t>(good.begin(), good.end() - 1));   // mask cut short
    bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 5)); // no header
    std::vector<uint8_t> cursor = good;
    cursor[2] = 2; // a cursor file, not an icon
    bad.push_back(cursor);
    std::vector<uint8_t> none = good;
    none[4] = 0; // no entries
    bad.push_back(none);
    std::vector<uint8_t> many = good;
    // 200 entries of 16 bytes after the 6-byte header would need 3206 bytes.
    many[4] = 200; // more entries than the file holds
    bad.push_back(many);
    bad.push_back(ico_make({{8, 8, 8, 0, 40, 1}}));  // compressed
    bad.push_back(ico_make({{8, 8, 8, 0, 108, 0}})); // another header kind
    // 8-bit pixels can address 256 colours at most.
    bad.push_back(ico_make({{8, 8, 8, 300}}));       // palette too big
    std::vector<uint8_t> big = ico_make({{8, 8, 8, 0}});
    // The bitmap header follows the 6-byte file header and one 16-byte entry; its width is at
    // offset 4, low byte first: 1 + 256 = 257.
    big[6 + 16 + 4] = 1; // width 257 in the header
    big[6 + 16 + 5] = 1;
    bad.push_back(big);
    std::vector<uint8_t> png = good;
    // This is the first byte of the PNG signature, where a bitmap has its header size.
    png[6 + 16] = 0x89; // a PNG image instead of a bitmap
    bad.push_back(png);
    for (size_t i = 0; i < bad.size(); i++) {
        EXPECT_EQ(plat_icon_decode(bad[i].data(), bad[i].size(), argb.data(), &w, &h), 0) << i;
        EXPECT_EQ(w, 0);
    }
    EXPECT_EQ(plat_icon_decode(nullptr, 0, argb.data(), &w, &h), 0);
}

TEST_F(PlatWindow, WindowWithIconOpens)
{
    std::vector<uint8_t> ico = ico_make({{32, 32, 8, 0}});
    plat_set_window_icon(ico.data(), ico.size());
    EXPECT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
    // TearDown does not reset the icon, so it is taken back here, before ico goes out of scope.
    plat_set_window_icon(nullptr, 0);
}
