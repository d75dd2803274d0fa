#pragma once
// The display layer on the fixture's pictures in a test program: the
// hidden window with input, palette, fonts and texts of the menu tests, the
// game screen of either resolution, and one frame of the layer after the
// platform's events were pumped.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/character/character.h"
#include "engine/character/hotkeys.h"
#include "engine/creatures/inventory.h"
#include "engine/game/gamescreen.h"
#include "engine/spells/spellbook.h"
#include "engine/ui/automap.h"
#include "engine/ui/dispinput.h"
#include "engine/ui/display.h"
#include "engine/ui/febgnd.h"
#include "engine/ui/msgwin.h"
#include "engine/ui/pages.h"
#include "tests/support/guards/screen_scope.h"
#include "tests/support/setups/gr_fake.h"
#include "tests/support/setups/menu_script.h"

namespace display_setup {

// The screen from start() to stop(): later tests find none.
inline std::optional<ScreenScope> Screen;

// Starts the layer at the resolution; 1 when it is active.
inline int start(int hires)
{
    if (!Screen)
        Screen.emplace();
    menu_script::open_screen();
    Zol_hires = hires;
    gr_fake_screen(hires ? SM_640x480 : SM_320x200);
    if (hires)
        game_init_render_buffers(SM_640x480, 640, 480, 0, 0, 0);
    else
        game_init_render_buffers(SM_320x200, 320, 200, 0, 0, 1);
    set_screen_mode(SCREEN_GAME);
    N_febgnd = 0;
    Zol_immersive = 0;
    Saved_mode = 0;
    Immersive_held = 0;
    std::memset(&Zol_char, 0, sizeof Zol_char);
    for (auto &k : Zol_char.hot_key)
        k.index = -1;
    for (auto &w : Zol_char.worn)
        w.index = -1;
    Zol_char.hand.index = -1;
    zol_inventory_clear();
    Zol_spell_current = -1;
    Zol_spell_book_n[0] = Zol_spell_book_n[1] = 0;
    zol_char_forget_hot_key();
    return zol_display_init();
}

inline void stop(void)
{
    zol_display_close();
    gamescreen_close();
    Zol_hires = 1;
    Zol_immersive = 0;
    Zol_interface_mode = 0;
    Screen.reset();
}

// Pumps the queued events and runs one frame of the layer.
inline void frame(void)
{
    plat_pump();
    zol_display_frame();
}

inline void key(int code)
{
    menu_script::push_key(code, true);
    frame();
    menu_script::push_key(code, false);
    frame();
}

inline void mouse_at(int x, int y)
{
    float wx, wy;
    menu_script::window_pos(x, y, &wx, &wy);
    plat_inject_window_mouse(wx, wy, -1, 0);
    frame();
}

// A left (or other) button pressed at (x, y) with a frame, then released
// at (rx, ry) with a frame.
inline void click(int x, int y, int button = 0, int rx = -1, int ry = -1)
{
    float wx, wy;
    menu_script::window_pos(x, y, &wx, &wy);
    plat_inject_window_mouse(wx, wy, -1, 0);
    plat_inject_window_mouse(wx, wy, button, 1);
    frame();
    if (rx >= 0)
        menu_script::window_pos(rx, ry, &wx, &wy);
    plat_inject_window_mouse(wx, wy, -1, 0);
    plat_inject_window_mouse(wx, wy, button, 0);
    frame();
}

} // namespace display_setup
