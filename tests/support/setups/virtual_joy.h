#pragma once
// SDL's virtual joysticks and gamepads for the input tests.
#include <SDL3/SDL.h>

// Attaches a virtual device; 0 when SDL refuses (SDL_GetError says why).
inline SDL_JoystickID attach_virtual(SDL_JoystickType type, int axes, int buttons, int hats, const char *name)
{
    SDL_VirtualJoystickDesc d;
    SDL_INIT_INTERFACE(&d);
    d.type = (Uint16)type;
    d.naxes = (Uint16)axes;
    d.nbuttons = (Uint16)buttons;
    d.nhats = (Uint16)hats;
    d.name = name;
    return SDL_AttachVirtualJoystick(&d);
}
