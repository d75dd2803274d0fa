// SDL joystick and gamepad: the plain joystick for the engine's joystick
// module, the gamepad for the game and for menu key emulation.
#include "platform/plat_joy.h"

#include <SDL3/SDL.h>

#include "platform/plat.h"
#include "platform/plat_input.h"

// Keeps at most one joystick and one gamepad open through SDL and turns their events into handler
// calls, stored pad state and emulated key presses. plat_joy_init and plat_pad_init start the SDL
// subsystems; after that plat_joy_sdl_event opens, drops and replaces devices as they come and go,
// matching events by instance id. Joystick changes go straight to the registered handlers, while
// pad buttons and axes land in arrays that the plat_pad_ readers poll. Pad input also taps menu
// keys through plat_input_key; apart from Start, these hold back for 100 ms after a
// plat_pad_game_frame call.
static int Joy_started;
static SDL_Joystick *Joy;
static SDL_JoystickID Joy_id;
static plat_joy_button_fn Joy_button_handler;
static plat_joy_hat_fn Joy_hat_handler;

static int Pad_started;
static SDL_Gamepad *Pad;
static SDL_JoystickID Pad_id;
static uint8_t Pad_buttons[PLAT_PAD_BUTTONS];
static uint8_t Pad_presses[PLAT_PAD_BUTTONS];
static int Pad_axes[PLAT_PAD_AXES];
// 1 once the axis has been seen within PAD_REST of the centre. Until then an open pad's axis reads
// as 0 and taps no keys.
static uint8_t Pad_axis_rested[PLAT_PAD_AXES];
static int Pad_stick_dir[2];
static uint64_t Pad_game_ticks;
// Set when pad input arrives through the entry points with no pad open, so that plat_pad_present
// reports one for scripted input.
static int Pad_test;

constexpr int PAD_REST = 7999;
constexpr int PAD_STICK_STEP = 16384;
constexpr uint64_t PAD_HOLD_MS = 100;

void plat_set_joy_handlers(plat_joy_button_fn button_fn, plat_joy_hat_fn hat_fn)
{
    Joy_button_handler = button_fn;
    Joy_hat_handler = hat_fn;
}

// ---- Joystick ----

static void plat_open_joystick(void)
{
    if (Joy || !Joy_started)
        return;
    int n = 0;
    SDL_JoystickID *ids = SDL_GetJoysticks(&n);
    for (int i = 0; ids && i < n; i++) {
        // Gamepads are left to the pad code, but only once its subsystem runs; before that a
        // gamepad may be opened here as a plain joystick.
        if (Pad_started && SDL_IsGamepad(ids[i]))
            continue;
        SDL_Joystick *j = SDL_OpenJoystick(ids[i]);
        if (!j)
            continue;
        Joy = j;
        Joy_id = ids[i];
        const char *name = SDL_GetJoystickName(j);
        plat_log("Input: joystick '%s' (vendor %04x product %04x), %d axes", name ? name : "?",
                 SDL_GetJoystickVendor(j), SDL_GetJoystickProduct(j), SDL_GetNumJoystickAxes(j));
        break;
    }
    SDL_free(ids);
}

// Closes the open joystick and releases its buttons and hat.
static void drop_joystick(void)
{
    if (!Joy)
        return;
    SDL_CloseJoystick(Joy);
    Joy = nullptr;
    Joy_id = 0;
    // The device can send no more releases, so each button and the hat are let go here; otherwise
    // a button held at removal would stay down in the engine.
    if (Joy_button_handler)
        for (int i = 0; i < 32; i++)
            Joy_button_handler(i, 0);
    if (Joy_hat_handler)
        Joy_hat_handler(0);
}

int plat_joy_init(void)
{
    if (!Joy_started) {
        if (!SDL_InitSubSystem(SDL_INIT_JOYSTICK))
            return 0;
        Joy_started = 1;
    }
    // Also runs when the subsystem was already up, so a later call can find a new device. A return
    // of 0 may only mean that none is connected yet.
    plat_open_joystick();
    return Joy != nullptr;
}

void plat_joy_close(void)
{
    if (Joy) {
        SDL_CloseJoystick(Joy);
        Joy = nullptr;
        Joy_id = 0;
    }
    if (Joy_started) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        Joy_started = 0;
    }
}

int plat_joy_read_axes(int out[4])
{
    for (int i = 0; i < 4; i++)
        out[i] = 0;
    if (!Joy)
        return 0;
    SDL_UpdateJoysticks();
    int n = SDL_GetNumJoystickAxes(Joy);
    if (n <= 0)
        return 0;
    if (n > 4)
        n = 4;
    for (int i = 0; i < n; i++)
        out[i] = SDL_GetJoystickAxis(Joy, i);
    // One bit per axis read: two axes give (1 << 2) - 1 = 3, four or more give 15.
    return (1 << n) - 1;
}

uint32_t plat_joy_read_buttons(void)
{
    if (!Joy)
        return 0;
    SDL_UpdateJoysticks();
    int n = SDL_GetNumJoystickButtons(Joy);
    if (n > 32)
        n = 32;
    uint32_t bits = 0;
    for (int i = 0; i < n; i++)
        if (SDL_GetJoystickButton(Joy, i))
            bits |= 1u << i;
    return bits;
}

// ---- Gamepad ----

static void plat_open_gamepad(void)
{
    if (Pad || !Pad_started)
        return;
    int n = 0;
    SDL_JoystickID *ids = SDL_GetGamepads(&n);
    for (int i = 0; ids && i < n; i++) {
        SDL_Gamepad *g = SDL_OpenGamepad(ids[i]);
        if (!g)
            continue;
        Pad = g;
        Pad_id = ids[i];
        for (int a = 0; a < PLAT_PAD_AXES; a++) {
            int v = SDL_GetGamepadAxis(g, (SDL_GamepadAxis)a);
            Pad_axes[a] = v;
            // An axis that starts off centre, say at 12000, is marked as not rested and stays
            // muted until a value within 7999 of 0 arrives.
            Pad_axis_rested[a] = (v >= -PAD_REST && v <= PAD_REST) ? 1 : 0;
        }
        const char *name = SDL_GetGamepadName(g);
        plat_log("Input: gamepad '%s' (vendor %04x product %04x), axes %d %d %d %d %d %d", name ? name : "?",
                 SDL_GetGamepadVendor(g), SDL_GetGamepadProduct(g), Pad_axes[0], Pad_axes[1], Pad_axes[2], Pad_axes[3],
                 Pad_axes[4], Pad_axes[5]);
        break;
    }
    SDL_free(ids);
}

int plat_pad_init(void)
{
    if (!Pad_started) {
        if (!SDL_InitSubSystem(SDL_INIT_GAMEPAD))
            return 0;
        Pad_started = 1;
    }
    // The joystick was opened before gamepads were told apart. Letting it go and searching again,
    // now with Pad_started set, skips gamepads and frees this one for the pad side.
    if (Joy && SDL_IsGamepad(Joy_id)) {
        drop_joystick();
        plat_open_joystick();
    }
    plat_open_gamepad();
    return Pad != nullptr;
}

int plat_pad_present(void)
{
    return Pad != nullptr || Pad_test;
}

int plat_pad_button(int i)
{
    if (i < 0 || i >= PLAT_PAD_BUTTONS)
        return 0;
    return Pad_buttons[i];
}

int plat_pad_axis(int i)
{
    if (i < 0 || i >= PLAT_PAD_AXES)
        return 0;
    if (Pad && !Pad_axis_rested[i])
        return 0;
    return Pad_axes[i];
}

int plat_pad_button_presses(int i)
{
    if (i < 0 || i >= PLAT_PAD_BUTTONS)
        return 0;
    // Reading clears the count, so each press is handed out once; a second reader of the same
    // button would see 0.
    int n = Pad_presses[i];
    Pad_presses[i] = 0;
    return n;
}

void plat_pad_game_frame(void)
{
    uint64_t t = SDL_GetTicks();
    // 0 means that the game has never read the pad, so a tick count of 0 is stored as 1.
    Pad_game_ticks = t ? t : 1;
}

// The game read the pad within the last 100 ms: menu keys hold back.
static int pad_held_back(void)
{
    if (!Pad_game_ticks)
        return 0;
    uint64_t now = SDL_GetTicks();
    // A read at tick 1000 holds the keys back up to and including 1100. The first test covers a
    // stored 1 while the clock still says 0, where the unsigned difference would wrap.
    return now < Pad_game_ticks || now - Pad_game_ticks <= PAD_HOLD_MS;
}

static void tap_key(int code)
{
    plat_input_key(code, 1);
    plat_input_key(code, 0);
}

static void pad_button(int b, int down, int from_device)
{
    if (b < 0 || b >= PLAT_PAD_BUTTONS)
        return;
    if (!Pad && !from_device)
        Pad_test = 1;
    if (!down) {
        Pad_buttons[b] = 0;
        return;
    }
    // Only a change from up to down counts, and the count stops at 255 because a uint8_t would
    // wrap to 0 and lose the presses.
    if (!Pad_buttons[b] && Pad_presses[b] < 255)
        Pad_presses[b]++;
    Pad_buttons[b] = 1;
    // Start sends Escape ahead of the hold-back test, so it works while the game reads the pad.
    if (b == SDL_GAMEPAD_BUTTON_START) {
        tap_key(0x01);
        return;
    }
    if (pad_held_back())
        return;
    switch (b) {
    case SDL_GAMEPAD_BUTTON_SOUTH: tap_key(0x1C); break;
    case SDL_GAMEPAD_BUTTON_EAST: tap_key(0x01); break;
    case SDL_GAMEPAD_BUTTON_DPAD_UP: tap_key(0xC8); break;
    case SDL_GAMEPAD_BUTTON_DPAD_DOWN: tap_key(0xD0); break;
    case SDL_GAMEPAD_BUTTON_DPAD_LEFT: tap_key(0xCB); break;
    case SDL_GAMEPAD_BUTTON_DPAD_RIGHT: tap_key(0xCD); break;
    default: break;
    }
}

void plat_input_pad_button(int button, int down)
{
    pad_button(button, down, 0);
}

void plat_input_pad_axis(int axis, int value)
{
    if (axis < 0 || axis >= PLAT_PAD_AXES)
        return;
    if (!Pad)
        Pad_test = 1;
    if (value < -32768)
        value = -32768;
    if (value > 32767)
        value = 32767;
    // The first value near the centre unlocks the axis for good, until another pad is opened and
    // its axes are judged anew.
    if (!Pad_axis_rested[axis] && value >= -PAD_REST && value <= PAD_REST) {
        Pad_axis_rested[axis] = 1;
        if (Pad)
            plat_log("Input: gamepad axis %d at rest (%d): it counts from now on", axis, value);
    }
    Pad_axes[axis] = value;
    if (axis > 1 || (Pad && !Pad_axis_rested[axis]))
        return;
    // Past half deflection the stick counts as a direction: 16385 gives 1, 16384 still gives 0.
    int dir = value > PAD_STICK_STEP ? 1 : value < -PAD_STICK_STEP ? -1 : 0;
    int was = Pad_stick_dir[axis];
    // Stored before the hold-back test, so a stick pushed during play and kept there taps nothing
    // when the menu returns; it must change direction first. Going from 0 to 20000 to 25000 taps
    // once.
    Pad_stick_dir[axis] = dir;
    if (dir == 0 || dir == was || pad_held_back())
        return;
    if (axis == 0)
        tap_key(dir > 0 ? 0xCD : 0xCB);
    else
        tap_key(dir > 0 ? 0xD0 : 0xC8);
}

static void drop_gamepad(void)
{
    SDL_CloseGamepad(Pad);
    Pad = nullptr;
    Pad_id = 0;
    for (int b = 0; b < PLAT_PAD_BUTTONS; b++) {
        if (Pad_buttons[b])
            Pad_test = 1;
        Pad_buttons[b] = 0;
    }
    // Going through the entry point also sets the stick directions back to 0, which sends no key
    // and lets the next push count as a new one.
    for (int a = 0; a < PLAT_PAD_AXES; a++)
        plat_input_pad_axis(a, 0);
}

void plat_pad_close(void)
{
    if (Pad)
        drop_gamepad();
    if (Pad_started) {
        SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
        Pad_started = 0;
    }
    // SDL's ticks start again with SDL: the game's last read is forgotten.
    Pad_game_ticks = 0;
}

// ---- Events ----

int plat_joy_sdl_event(const SDL_Event *ev)
{
    switch (ev->type) {
    case SDL_EVENT_JOYSTICK_HAT_MOTION:
        if (Joy && ev->jhat.which == Joy_id && ev->jhat.hat == 0 && Joy_hat_handler)
            Joy_hat_handler(ev->jhat.value & 15);
        // Returns 1 even for a device that is not the open one: the event was a controller event,
        // whoever sent it.
        return 1;
    case SDL_EVENT_JOYSTICK_BUTTON_DOWN:
    case SDL_EVENT_JOYSTICK_BUTTON_UP:
        if (Joy && ev->jbutton.which == Joy_id && ev->jbutton.button < 32 && Joy_button_handler)
            Joy_button_handler(ev->jbutton.button, ev->jbutton.down ? 1 : 0);
        return 1;
    case SDL_EVENT_JOYSTICK_ADDED: plat_open_joystick(); return 1;
    case SDL_EVENT_JOYSTICK_REMOVED:
        if (Joy && ev->jdevice.which == Joy_id) {
            drop_joystick();
            plat_open_joystick();
        }
        return 1;
    case SDL_EVENT_JOYSTICK_AXIS_MOTION:
    case SDL_EVENT_JOYSTICK_BALL_MOTION:
    case SDL_EVENT_JOYSTICK_BATTERY_UPDATED:
    case SDL_EVENT_JOYSTICK_UPDATE_COMPLETE: return 1;
    case SDL_EVENT_GAMEPAD_AXIS_MOTION:
        if (Pad && ev->gaxis.which == Pad_id)
            plat_input_pad_axis(ev->gaxis.axis, ev->gaxis.value);
        return 1;
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
    case SDL_EVENT_GAMEPAD_BUTTON_UP:
        if (Pad && ev->gbutton.which == Pad_id)
            pad_button(ev->gbutton.button, ev->gbutton.down ? 1 : 0, 1);
        return 1;
    case SDL_EVENT_GAMEPAD_ADDED: plat_open_gamepad(); return 1;
    case SDL_EVENT_GAMEPAD_REMOVED:
        if (Pad && ev->gdevice.which == Pad_id) {
            drop_gamepad();
            plat_open_gamepad();
        }
        return 1;
    default:
        // The remaining gamepad event types are reported as handled too, although nothing here
        // uses them.
        if (ev->type >= SDL_EVENT_GAMEPAD_AXIS_MOTION && ev->type <= SDL_EVENT_GAMEPAD_STEAM_HANDLE_UPDATED)
            return 1;
        return 0;
    }
}
