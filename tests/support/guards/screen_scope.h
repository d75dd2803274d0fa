#pragma once
// The 2D layer as it was before a scope, at its end: a screen opened in the
// scope (a fake one, or the menu tests' screen on their window) is closed
// with the game fonts loaded for it, and the platform calls it replaced are
// put back, so later tests find no screen for their menus to wait on and no
// font that draws into a canvas gone with it. Held by a fixture for each
// test, or for a whole suite by a fixture that opens its screen once
// (suite()).
#include <optional>

#include "engine/2d/gr.h"
#include "engine/ui/gamefont.h"

struct ScreenScope {
    int was_installed, fonts_were_installed;
    gr_platform_calls calls;
    ScreenScope() : was_installed(gr_installed), fonts_were_installed(Gamefont_installed), calls(Gr_platform) {}
    ~ScreenScope()
    {
        if (!fonts_were_installed && Gamefont_installed)
            gamefont_close();
        // Closed under the scope's own calls: a fake clock fades at once.
        if (!was_installed && gr_installed)
            gr_close();
        Gr_platform = calls;
    }
    ScreenScope(const ScreenScope &) = delete;
    ScreenScope &operator=(const ScreenScope &) = delete;

    // A scope for a suite: begun in SetUpTestSuite, ended in
    // TearDownTestSuite.
    static std::optional<ScreenScope> &suite()
    {
        static std::optional<ScreenScope> s;
        return s;
    }
};
