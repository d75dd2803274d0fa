#pragma once
// The HUD messages of the play folders as a test sees them: while an
// instance lives, every message posted through the message sink is kept
// formatted (untranslated); the HUD's own sink comes back at the end.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/msgsink.h"
#include "engine/ui/hud.h"

struct HudCapture {
    std::vector<std::string> messages;
    HudCapture()
    {
        current() = this;
        static const msg_sink sink = {post, post, clear, window};
        zol_msg_set_sink(&sink);
    }
    ~HudCapture()
    {
        current() = nullptr;
        HUD_bind_sink();
    }
    HudCapture(const HudCapture &) = delete;
    HudCapture &operator=(const HudCapture &) = delete;

private:
    static HudCapture *&current()
    {
        static HudCapture *c;
        return c;
    }
    static void post(const char *format, va_list ap)
    {
        char text[400];
        std::vsnprintf(text, sizeof text, format, ap);
        if (current())
            current()->messages.push_back(text);
    }
    static void clear(void) {}
    static void window(const char *text)
    {
        if (current())
            current()->messages.push_back(std::string("window: ") + text);
    }
};
