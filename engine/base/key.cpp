// Keyboard state, held times and the key ring.
#include "engine/base/key.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/shutdown.h"
#include "engine/base/timer.h"
#include "platform/plat.h"
#include "platform/plat_input.h"

// Turns the platform's key and character events into per-code state, press counts, held times and
// a ring of strokes. key_handler and key_text_handler write that shared state, and the reading
// functions pump the platform before they look at the ring. key_init hooks both handlers and
// key_close unhooks them. Text mode decides whether typed characters enter the ring and which kind
// of entry key_typed_char accepts.
volatile uint8_t keyd_pressed[256];
volatile fix keyd_time_when_last_pressed;
volatile uint8_t keyd_repeat;

static struct {
    uint16_t keybuffer[KEY_BUFFER_SIZE];
    fix time_pressed[KEY_BUFFER_SIZE];
    // keyhead is the oldest entry and keytail the next free slot; equal values mean an empty ring.
    int keyhead, keytail;
    fix TimeKeyWentDown[256];
    // Grows on each release by the length of that press; a press still going on is not yet in it.
    fix TimeKeyHeldDown[256];
    int NumDowns[256];
    int NumUps[256];
} key_data;

static int Installed;
static int Text_mode;

// US layout characters of the main keys, 255 = none.
// Sixteen entries a row: row and column are the scan code's two hex digits.
// clang-format off
static const uint8_t ascii_table[128] = {
    255, 255, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '=', 255, 255,
    'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p', '[', ']', 255, 255, 'a', 's',
    'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', '\'', '`', 255, '\\', 'z', 'x', 'c', 'v',
    'b', 'n', 'm', ',', '.', '/', 255, '*', 255, ' ', 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
};
static const uint8_t shifted_ascii_table[128] = {
    255, 255, '!', '@', '#', '$', '%', '^', '&', '*', '(', ')', '_', '+', 255, 255,
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', '{', '}', 255, 255, 'A', 'S',
    'D', 'F', 'G', 'H', 'J', 'K', 'L', ':', '"', '~', 255, '|', 'Z', 'X', 'C', 'V',
    'B', 'N', 'M', '<', '>', '?', 255, 255, 255, ' ', 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
};
// clang-format on

static int next_index(int i)
{
    return (i + 1) % KEY_BUFFER_SIZE;
}

static void buffer_put(int entry, fix time)
{
    // One slot stays free so that a full ring differs from an empty one: with head 0 and tail 15
    // the next index is 0, and the stroke is refused.
    int t = next_index(key_data.keytail);
    if (t == key_data.keyhead)
        return; // full: the stroke is dropped
    key_data.keybuffer[key_data.keytail] = (uint16_t)entry;
    key_data.time_pressed[key_data.keytail] = time;
    key_data.keytail = t;
}

static void clear_states(void)
{
    // Press times start at now, so a key held across the clear adds only the time since the clear
    // when it is released.
    fix now = timer_get_fixed_seconds();
    key_data.keyhead = key_data.keytail = 0;
    for (int i = 0; i < KEY_BUFFER_SIZE; i++) {
        key_data.keybuffer[i] = 0;
        key_data.time_pressed[i] = 0;
    }
    for (int i = 0; i < 256; i++) {
        keyd_pressed[i] = 0;
        key_data.TimeKeyWentDown[i] = now;
        key_data.TimeKeyHeldDown[i] = 0;
        key_data.NumDowns[i] = 0;
        key_data.NumUps[i] = 0;
    }
}

static void key_text_handler(uint32_t c)
{
    if (!Text_mode)
        return;
    // Control codes and anything beyond Latin-1 are dropped, since an entry has one byte for the
    // character: 0xE9 is stored as 0x10E9.
    if (c < 32 || (c >= 127 && c <= 159) || c >= 256)
        return;
    buffer_put(KEY_TYPED | (int)c, timer_get_fixed_secondsX());
}

void key_handler(int code, int down)
{
    if (code < 1 || code > 255)
        return;
    fix now = timer_get_fixed_secondsX();
    if (!down) {
        keyd_pressed[code] = 0;
        key_data.NumUps[code]++;
        key_data.TimeKeyHeldDown[code] += now - key_data.TimeKeyWentDown[code];
        return;
    }
    keyd_time_when_last_pressed = now;
    // A down event for a key already down is a repeat: it changes neither the count nor the start
    // time, and reaches the ring only while keyd_repeat is set.
    if (keyd_pressed[code]) {
        if (!keyd_repeat)
            return;
    } else {
        key_data.NumDowns[code]++;
        key_data.TimeKeyWentDown[code] = now;
        keyd_pressed[code] = 1;
    }
    // This code updates state and counts but leaves no stroke in the ring.
    if (code == 0xAA)
        return;
    // Modifiers are those held at this moment: code 0x1E with a Shift down becomes 0x11E. A Shift
    // stroke carries its own flag, as its state was set above.
    int entry = code;
    if (keyd_pressed[KEY_LSHIFT] || keyd_pressed[KEY_RSHIFT])
        entry |= KEY_SHIFTED;
    if (keyd_pressed[KEY_LALT] || keyd_pressed[KEY_RALT])
        entry |= KEY_ALTED;
    if (keyd_pressed[KEY_LCTRL] || keyd_pressed[KEY_RCTRL])
        entry |= KEY_CTRLED;
    if (keyd_pressed[KEY_DELETE])
        entry |= KEY_DEBUGGED;
    buffer_put(entry, keyd_time_when_last_pressed);
}

void key_init(void)
{
    keyd_time_when_last_pressed = timer_get_fixed_seconds();
    keyd_repeat = 1;
    // Pumping before the clear lets waiting events be wiped with the rest.
    if (Installed)
        plat_pump();
    clear_states();
    if (!Installed) {
        Installed = 1;
        plat_set_key_handler(key_handler);
        plat_set_text_handler(key_text_handler);
        shutdown_register(key_close);
    }
}

void key_close(void)
{
    if (!Installed)
        return;
    plat_set_key_handler(nullptr);
    plat_set_text_handler(nullptr);
    // Leaving through key_text_mode also switches the platform's text input off and drops typed
    // entries.
    if (Text_mode)
        key_text_mode(0);
    Installed = 0;
}

void key_flush(void)
{
    if (Installed)
        plat_pump();
    clear_states();
}

// Returns 0 for an empty ring; no real entry is 0, because codes start at 1 and typed characters
// carry KEY_TYPED.
static int take_entry(fix *time)
{
    if (key_data.keytail == key_data.keyhead)
        return 0;
    int h = key_data.keyhead;
    if (time)
        *time = key_data.time_pressed[h];
    key_data.keyhead = next_index(h);
    return key_data.keybuffer[h];
}

int key_inkey(void)
{
    if (Installed)
        plat_pump();
    return take_entry(nullptr);
}

int key_inkey_time(fix *time)
{
    if (Installed)
        plat_pump();
    return take_entry(time);
}

int key_peekkey(void)
{
    if (Installed)
        plat_pump();
    if (key_data.keytail == key_data.keyhead)
        return 0;
    return key_data.keybuffer[key_data.keyhead];
}

int key_getch(void)
{
    // Without the handlers this reads standard input, so the result is a plain character or EOF,
    // not a ring entry.
    if (!Installed)
        return getchar();
    if (!plat_pump())
        return KEY_ESC;
    while (key_data.keytail == key_data.keyhead) {
        plat_sleep_ms(1);
        if (!plat_pump())
            return KEY_ESC;
    }
    return take_entry(nullptr);
}

fix key_down_time(int code)
{
    if (code < 0 || code > 255)
        return 0;
    return timer_held_time(keyd_pressed[code], &key_data.TimeKeyWentDown[code], &key_data.TimeKeyHeldDown[code]);
}

int key_down_count(int code)
{
    if (code < 0 || code > 255)
        return 0;
    // Reading resets the count, so each press is reported once.
    int n = key_data.NumDowns[code];
    key_data.NumDowns[code] = 0;
    return n;
}

void key_text_mode(int on)
{
    // Reduced to 0 or 1 so that the comparison with Text_mode holds for any nonzero argument.
    on = on != 0;
    if (on == Text_mode)
        return;
    Text_mode = on;
    plat_text_input(on);
    if (on)
        return;
    // Remove the typed characters, keeping the strokes in order.
    uint16_t keep[KEY_BUFFER_SIZE];
    fix keep_time[KEY_BUFFER_SIZE];
    int n = 0;
    // With head 14, tail 2 and one typed entry among the four, n ends at 3, and the ring is
    // rebuilt with head 0 and tail 3.
    for (int i = key_data.keyhead; i != key_data.keytail; i = next_index(i)) {
        if (key_data.keybuffer[i] & KEY_TYPED)
            continue;
        keep[n] = key_data.keybuffer[i];
        keep_time[n] = key_data.time_pressed[i];
        n++;
    }
    key_data.keyhead = 0;
    key_data.keytail = n;
    for (int i = 0; i < n; i++) {
        key_data.keybuffer[i] = keep[i];
        key_data.time_pressed[i] = keep_time[i];
    }
}

int key_text_active(void)
{
    return Text_mode;
}

int key_typed_char(int entry)
{
    // One key press can leave both a stroke and a typed character, for example 0x1E and 0x1061 for
    // 'a'. Accepting only one kind per mode keeps it from counting twice.
    if (Text_mode)
        return (entry & KEY_TYPED) ? (entry & 0xFF) : 0;
    if (entry & KEY_TYPED)
        return 0;
    int code = entry & 0xFF;
    if (code > 126)
        return 0;
    int c = (entry & KEY_SHIFTED) ? shifted_ascii_table[code] : ascii_table[code];
    return c == 255 ? 0 : c;
}

// Unlike key_typed_char, passes the table's 255 through for a key without a character: Escape
// gives 255, while the up arrow, outside the tables, gives -1.
int key_to_ascii(int entry)
{
    if (entry & KEY_TYPED)
        return -1;
    int code = entry & 0xFF;
    if (code > 126)
        return -1;
    return (entry & KEY_SHIFTED) ? shifted_ascii_table[code] : ascii_table[code];
}
