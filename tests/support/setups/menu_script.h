#pragma once
// Menus driven as a player would: a hidden 640 x 480 window on the fixture
// data (palette, game fonts, engine texts), and a script of SDL events
// pushed into the platform's queue after given presented frames (a menu
// reads them in its next frame). Frames can be kept as PPM pictures.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/datafiles.h"
#include "engine/base/findfile.h"
#include "engine/base/joy.h"
#include "engine/base/key.h"
#include "engine/base/mouse.h"
#include "engine/base/text.h"
#include "engine/base/timer.h"
#include "engine/game/startup.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/screenshot.h"
#include "platform/plat.h"
#include "platform/plat_input.h"
#include "platform/plat_joy.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"

namespace menu_script {

inline std::map<int, std::vector<std::function<void()>>> Steps;
inline int Frame;
// The last presented frame (its pixels stay in the frame memory until the
// next frame is drawn).
struct last_frame {
    const uint8_t *frame;
    int w, h, pitch;
    uint8_t pal[768];
};
inline last_frame Last;
inline uint64_t Fake_us = 1000000;

// The frame as a binary PPM through its 6-bit palette.
inline std::vector<uint8_t> frame_ppm(const uint8_t *frame, int w, int h, int pitch, const uint8_t *pal)
{
    std::string head = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    std::vector<uint8_t> out(head.begin(), head.end());
    out.reserve(out.size() + (size_t)w * h * 3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const uint8_t *c = pal + frame[(size_t)y * pitch + x] * 3;
            for (int k = 0; k < 3; k++)
                out.push_back((uint8_t)((c[k] & 63) * 4 + (c[k] & 63) / 16));
        }
    return out;
}

inline void push_escape(void);

inline void present(const uint8_t *frame, int w, int h, int pitch, const uint8_t *pal)
{
    plat_present(frame, w, h, pitch, pal);
    Last.frame = frame;
    Last.w = w;
    Last.h = h;
    Last.pitch = pitch;
    std::memcpy(Last.pal, pal, sizeof Last.pal);
    Frame++;
    if (Frame > 1500) {
        // A menu that should have ended long ago: Escape until it does.
        if (Frame == 1501)
            ADD_FAILURE() << "the menu still runs after 1500 frames";
        push_escape();
    }
    auto it = Steps.find(Frame);
    if (it == Steps.end())
        return;
    std::vector<std::function<void()>> acts = it->second;
    Steps.erase(it);
    for (auto &a : acts)
        a();
}

// The menus pace themselves by this clock: it moves only while they sleep.
inline uint64_t fake_time(void)
{
    return Fake_us;
}
inline void fake_sleep(uint32_t ms)
{
    Fake_us += (uint64_t)ms * 1000 + 1;
}

// The window, input, palette, fonts and texts: the texts once per test
// program, the rest again when a test took it down or replaced it (a GPU
// window test shuts the platform down, a mouse test closes the mouse, a
// fake screen replaces the platform calls, a ScreenScope closes the
// screen).
inline SDL_WindowID Window_id;
inline void open_screen(void)
{
    static bool texts;
    if (!texts) {
        texts = true;
        Zol_num_dirs = 0;
        set_args({"-datadir", TARVEN_FIXTURE_DIR "/data"});
        zol_read_datadir_args();
        load_text();
    } else {
        // The fixture's folder again, whatever folders a test used since.
        Zol_num_dirs = 1;
        std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", TARVEN_FIXTURE_DIR "/data");
        findfile_invalidate(nullptr);
    }
    if (!Window_id || !SDL_GetWindowFromID(Window_id)) {
        plat_set_start_hidden(1);
        // The window without OpenGL; the variable only while it opens, so
        // that a game the tests start later has the OpenGL path.
        const char *no_gl = std::getenv("TARVEN_NO_GL");
        std::string kept = no_gl ? no_gl : "";
        setenv("TARVEN_NO_GL", "1", 1);
        int opened = plat_init("TARVEN-ZOL", 640, 480, 1);
        if (no_gl)
            setenv("TARVEN_NO_GL", kept.c_str(), 1);
        else
            unsetenv("TARVEN_NO_GL");
        ASSERT_EQ(opened, 0);
        int n = 0;
        SDL_Window **windows = SDL_GetWindows(&n);
        Window_id = windows && n > 0 ? SDL_GetWindowID(windows[n - 1]) : 0;
        SDL_free(windows);
        timer_init();
        key_close();
        key_init();
        mouse_close();
    }
    mouse_init(0); // nothing when it is still installed
    if (!gr_installed || grd_curscreen->sc_mode != 14) {
        if (!gr_installed)
            zol_start_2d(14);
        else
            gr_set_mode(14);
        zol_load_palette();
        gr_palette_load(gr_palette);
    }
    if (!Gamefont_installed || !Gamefont_hires) {
        gamefont_close();
        Gamefont_hires = 1;
        gamefont_init();
    }
    Gr_platform = {present, fake_time, fake_sleep, plat_pump};
}

// Starts a script: the frames count from 0 again.
inline void begin(void)
{
    Steps.clear();
    Frame = 0;
}

inline void at(int frame, std::function<void()> act)
{
    Steps[frame].push_back(std::move(act));
}

// The SDL scancode of a key code.
inline SDL_Scancode scancode(int code)
{
    for (int s = 1; s < SDL_SCANCODE_COUNT; s++)
        if (plat_scancode_to_key(s) == code)
            return (SDL_Scancode)s;
    ADD_FAILURE() << "no scancode for key " << code;
    return SDL_SCANCODE_UNKNOWN;
}

inline void push_key(int code, bool down)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    e.key.scancode = scancode(code);
    e.key.down = down;
    SDL_PushEvent(&e);
}

inline void push_escape(void)
{
    push_key(0x01, true);
    push_key(0x01, false);
}

// A key pressed and released after frame n; with shift or ctrl held.
inline void tap(int frame, int code, int modifier = 0)
{
    at(frame, [code, modifier] {
        if (modifier)
            push_key(modifier, true);
        push_key(code, true);
        push_key(code, false);
        if (modifier)
            push_key(modifier, false);
    });
}

// One key a frame from frame n on; returns the frame after the last.
inline int taps(int frame, std::initializer_list<int> codes)
{
    for (int c : codes)
        tap(frame++, c);
    return frame;
}

inline void hold(int frame, int code)
{
    at(frame, [code] { push_key(code, true); });
}

inline void release(int frame, int code)
{
    at(frame, [code] { push_key(code, false); });
}

inline void type_text(int frame, const char *utf8)
{
    at(frame, [utf8] {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_EVENT_TEXT_INPUT;
        e.text.text = utf8;
        SDL_PushEvent(&e);
    });
}

// The window position of frame pixel (x, y).
inline void window_pos(int x, int y, float *wx, float *wy)
{
    float rx, ry, rw, rh;
    int fw, fh, ww, wh;
    plat_get_present_rect(&rx, &ry, &rw, &rh, &fw, &fh, &ww, &wh);
    if (rw > 0 && fw > 0) {
        *wx = rx + ((float)x + 0.5f) * rw / (float)fw;
        *wy = ry + ((float)y + 0.5f) * rh / (float)fh;
    } else {
        *wx = (float)x + 0.5f;
        *wy = (float)y + 0.5f;
    }
}

inline void mouse_to(int frame, int x, int y)
{
    at(frame, [x, y] {
        float wx, wy;
        window_pos(x, y, &wx, &wy);
        plat_inject_window_mouse(wx, wy, -1, 0);
    });
}

inline void click(int frame, int x, int y, int button = 0)
{
    at(frame, [x, y, button] {
        float wx, wy;
        window_pos(x, y, &wx, &wy);
        plat_inject_window_mouse(wx, wy, -1, 0);
        plat_inject_window_mouse(wx, wy, button, 1);
        plat_inject_window_mouse(wx, wy, button, 0);
    });
}

inline void wheel(int frame, int steps)
{
    at(frame, [steps] {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_EVENT_MOUSE_WHEEL;
        e.wheel.y = (float)steps;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&e);
    });
}

// Keeps the frame presented after frame n as a picture in memory.
inline void keep(int frame, std::vector<uint8_t> *out)
{
    at(frame, [out] { *out = frame_ppm(Last.frame, Last.w, Last.h, Last.pitch, Last.pal); });
}

} // namespace menu_script
