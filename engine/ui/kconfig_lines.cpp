// The control lines of the options files, "-keyconfig" and the control log.
#include "engine/ui/kconfig_lines.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/settings.h"
#include "engine/base/key.h"
#include "engine/base/strutil.h"
#include "engine/base/eventlog.h"
#include "engine/base/translate.h"
#include "engine/ui/actions.h"
#include "engine/ui/kconfig.h"
#include "engine/ui/display.h"
#include "platform/plat_joy.h"

// Reads control settings from name and value pairs, writes them back as text, applies key bindings
// from the command line and logs the result. All of these work on shared tables: keyboard row 0
// and the other rows of Zol_kc_settings, the hot keys and the pad settings. The order of lines
// matters when reading, because the two read flags decide whether a later KeyConfig0 or
// KeyConfigHot line may still take keys away from crouch and climb. Command line bindings need the
// action labels, so they wait until Text_ready is set and are then retried from zol_pad_frame.
static int Kc_crouch_read;
// 1 once a KeyConfigCrouch or KeyConfigClimb line was read (for the run).
static int Kc_climb_read;
// Set while "-keyconfig" waits for the texts; zol_pad_frame calls zol_kconfig_args again as long
// as it is 1.
int Kc_args_pending;

// Keyboard items of the crouch and climb slots.
constexpr int CROUCH_ITEM = 62;
constexpr int CLIMB_ITEM = 20;
// Each of these three numbers is the first of two neighbouring items, the second slot being the
// number plus 1.
constexpr int ATTACK_ITEM = 18;

// n bytes of two hex digits each from the value; 0 when a pair fails to
// scan (nothing is then applied).
static int cfg_hex(const char *value, uint8_t *out, int n)
{
    // On failure out may already hold the earlier pairs, so callers pass a local buffer and copy
    // it to the settings only after a 1. The value must hold at least 2 * n characters, which
    // callers check beforehand.
    for (int i = 0; i < n; i++) {
        char pair[3] = {value[2 * i], value[2 * i + 1], 0};
        unsigned v;
        if (std::sscanf(pair, "%2x", &v) != 1)
            return 0;
        out[i] = (uint8_t)v;
    }
    return 1;
}

// Each step writes two digits and a terminator, and the next step overwrites that terminator. The
// buffer therefore needs 2 * n + 1 characters.
static void hex_text(char *out, const uint8_t *bytes, int n)
{
    for (int i = 0; i < n; i++)
        std::snprintf(out + 2 * i, 3, "%02x", bytes[i]);
}

static void clear_code(uint8_t *slot, int code)
{
    if (code != ZOL_KEY_NONE && *slot == code)
        *slot = ZOL_KEY_NONE;
}

// KeyConfig0: the row with the crouch migration; climb and crouch slots stay.
static void cfg_row0(const uint8_t *bytes)
{
    uint8_t *row = Zol_kc_settings[0];
    uint8_t scratch[ZOL_KC_ROW_ITEMS];
    // The work happens on a copy, where the crouch and climb items of the line are replaced by
    // those now in the table. These two pairs are taken only from their own lines, KeyConfigCrouch
    // and KeyConfigClimb.
    std::memcpy(scratch, bytes, sizeof scratch);
    uint8_t crouch[2] = {row[CROUCH_ITEM], row[CROUCH_ITEM + 1]};
    scratch[CLIMB_ITEM] = row[CLIMB_ITEM];
    scratch[CLIMB_ITEM + 1] = row[CLIMB_ITEM + 1];
    scratch[CROUCH_ITEM] = crouch[0];
    scratch[CROUCH_ITEM + 1] = crouch[1];
    // Without a crouch line before it, the row may use a key that crouch holds too. Attack gives
    // such a key up to crouch, while any other item keeps it and crouch loses it. Once crouch has
    // lost a key, later items no longer collide with it.
    if (!Kc_crouch_read) {
        for (int i = 0; i < CROUCH_ITEM; i++) {
            int code = scratch[i];
            if (code == ZOL_KEY_NONE || (code != crouch[0] && code != crouch[1]))
                continue;
            if (i == ATTACK_ITEM || i == ATTACK_ITEM + 1) {
                scratch[i] = ZOL_KEY_NONE;
            } else {
                clear_code(&crouch[0], code);
                clear_code(&crouch[1], code);
            }
        }
        // Keeps attack's first slot filled: with crouch on 0x1d and attack read as 0x1d, 0x38, the
        // loop empties the first slot, and 0x38 then moves from item 19 to item 18.
        if (scratch[ATTACK_ITEM] == ZOL_KEY_NONE && scratch[ATTACK_ITEM + 1] != ZOL_KEY_NONE) {
            scratch[ATTACK_ITEM] = scratch[ATTACK_ITEM + 1];
            scratch[ATTACK_ITEM + 1] = ZOL_KEY_NONE;
        }
    }
    std::memcpy(row, scratch, sizeof scratch);
    // The loop cleared codes only in the local crouch pair, while scratch still held the old ones.
    // Without these two stores the keys crouch lost would come back.
    row[CROUCH_ITEM] = crouch[0];
    row[CROUCH_ITEM + 1] = crouch[1];
    // Until a climb line was read, climb yields to the whole row, crouch included, so it keeps
    // only keys that nothing else in the row uses.
    if (!Kc_climb_read)
        for (int i = 0; i < ZOL_KC_ROW_ITEMS; i++)
            if (i != CLIMB_ITEM && i != CLIMB_ITEM + 1 && row[i] != ZOL_KEY_NONE) {
                clear_code(&row[CLIMB_ITEM], row[i]);
                clear_code(&row[CLIMB_ITEM + 1], row[i]);
            }
}

static void cfg_hot(const uint8_t *bytes)
{
    // The hot keys are taken as they are. Where one collides with climb or crouch, the hot key
    // wins, unless that pair came from its own line.
    std::memcpy(Zol_kc_hot_settings, bytes, ZOL_KC_HOT_ITEMS);
    uint8_t *row = Zol_kc_settings[0];
    for (int i = 0; i < ZOL_KC_HOT_ITEMS; i++) {
        int code = bytes[i];
        for (int s = 0; s < 2; s++) {
            if (!Kc_climb_read)
                clear_code(&row[CLIMB_ITEM + s], code);
            if (!Kc_crouch_read)
                clear_code(&row[CROUCH_ITEM + s], code);
        }
    }
}

// 0 when the line is refused.
static int cfg_pad(const char *value)
{
    constexpr int ALL = ZOL_NUM_ACTIONS * 2;
    constexpr int OLD = 84; // the version with 42 actions
    // An action takes four hex digits, that is two bytes, and an incomplete action at the end is
    // dropped: 170 characters give 42 actions and n = 84. Text beyond the known actions is cut
    // off. A line with fewer than 84 bytes is refused, and one between 84 and ALL leaves the
    // remaining actions as they were.
    int n = (int)(std::strlen(value) / 4) * 2;
    if (n > ALL)
        n = ALL;
    if (n < OLD)
        return 0;
    uint8_t bytes[ALL];
    if (!cfg_hex(value, bytes, n))
        return 0;
    std::memcpy(&Zol_pad_settings[0][0], bytes, (size_t)n);
    // Only a line of exactly the old length goes through the conversion below, which takes the
    // value 8 from quick down and offers it to climb.
    if (n != OLD)
        return 1;
    constexpr uint8_t RS = 8;
    for (uint8_t &b : Zol_pad_settings[ZOL_ACT_QUICK_DOWN])
        if (b == RS)
            b = ZOL_KEY_NONE;
    // The scan runs after quick down gave up the value, so that its former binding does not count
    // as taken. If another of the 84 old slots holds 8, climb stays empty instead of sharing it.
    int taken = 0;
    for (int i = 0; i < OLD; i++)
        taken |= (&Zol_pad_settings[0][0])[i] == RS;
    Zol_pad_settings[ZOL_ACT_CLIMB][0] = taken ? ZOL_KEY_NONE : RS;
    Zol_pad_settings[ZOL_ACT_CLIMB][1] = ZOL_KEY_NONE;
    return 1;
}

// A decimal as far as it reads, within min..max: 0 when it is no number or
// outside (the line is then ignored).
static int cfg_number(const char *value, int min, int max, int *out)
{
    // Text after the digits is ignored, so "5abc" reads as 5. The range is checked in long long
    // before narrowing to int, and errno is cleared first because strtoll sets it on overflow but
    // never resets it.
    char *end;
    errno = 0;
    long long v = std::strtoll(value, &end, 10);
    if (end == value || errno == ERANGE || v < min || v > max)
        return 0;
    *out = (int)v;
    return 1;
}

// Two slots of a keyboard item pair from 4 hex digits.
static int cfg_pair(const char *value, int item)
{
    uint8_t b[2];
    if (std::strlen(value) < 4 || !cfg_hex(value, b, 2))
        return 0;
    Zol_kc_settings[0][item] = b[0];
    Zol_kc_settings[0][item + 1] = b[1];
    return 1;
}

// Returns 1 when the line was applied, 2 when the name is known but the value is refused, and 0
// when the name is not a control line. A refused value leaves the settings and the read flags
// unchanged.
int zol_kconfig_cfg_line(const char *name, const char *value)
{
    zol_kconfig_init();
    int v;
    if (!std::strcmp(name, "ControlType")) {
        if (!cfg_number(value, 1, 5, &v))
            return 2;
        Zol_control_type = v;
        return 1;
    }
    if (!std::strcmp(name, "Sensitivity")) {
        if (!cfg_number(value, 0, 8, &v))
            return 2;
        // 0 is accepted but stored as 1, so a file line cannot set a sensitivity of 0.
        Config_joystick_sensitivity = (uint8_t)(v ? v : 1);
        return 1;
    }
    if (!std::strcmp(name, "KeyConfigCrouch")) {
        if (!cfg_pair(value, CROUCH_ITEM))
            return 2;
        Kc_crouch_read = 1;
        return 1;
    }
    if (!std::strcmp(name, "KeyConfigClimb")) {
        if (!cfg_pair(value, CLIMB_ITEM))
            return 2;
        Kc_climb_read = 1;
        return 1;
    }
    if (!std::strcmp(name, "KeyConfigHot")) {
        uint8_t b[ZOL_KC_HOT_ITEMS];
        if (std::strlen(value) < 2 * ZOL_KC_HOT_ITEMS || !cfg_hex(value, b, ZOL_KC_HOT_ITEMS))
            return 2;
        cfg_hot(b);
        return 1;
    }
    // Exactly one digit may follow the name; the test of name[10] keeps a longer name such as
    // "KeyConfig12" out. Row 0 needs the collision handling of cfg_row0, while rows 1 to 5 are
    // copied as they are.
    if (!std::strncmp(name, "KeyConfig", 9) && name[9] >= '0' && name[9] <= '5' && !name[10]) {
        int row = name[9] - '0';
        uint8_t b[ZOL_KC_ROW_ITEMS];
        if (std::strlen(value) < 2 * ZOL_KC_ROW_ITEMS || !cfg_hex(value, b, ZOL_KC_ROW_ITEMS))
            return 2;
        if (row == 0)
            cfg_row0(b);
        else
            std::memcpy(Zol_kc_settings[row], b, sizeof b);
        return 1;
    }
    if (!std::strcmp(name, "PadConfig"))
        return cfg_pad(value) ? 1 : 2;
    if (!std::strcmp(name, "PadDeadZone")) {
        if (!cfg_number(value, 0, 8, &v))
            return 2;
        Zol_pad_dead_zone = v;
        return 1;
    }
    if (!std::strcmp(name, "PadSpeed")) {
        if (!cfg_number(value, 1, 16, &v))
            return 2;
        Zol_pad_speed = v;
        return 1;
    }
    if (!std::strcmp(name, "PadInvertLook")) {
        if (!cfg_number(value, INT32_MIN, INT32_MAX, &v))
            return 2;
        Zol_pad_invert_look = v != 0;
        return 1;
    }
    return 0;
}

// One formatted piece of the control block.
static void cfg_add(std::string &out, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
static void cfg_add(std::string &out, const char *fmt, ...)
{
    // A piece is cut at 63 characters, so long rows must go through cfg_add_hex, which adds one
    // byte at a time.
    char piece[64];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(piece, sizeof piece, fmt, ap);
    va_end(ap);
    out += piece;
}

static void cfg_add_hex(std::string &out, const uint8_t *bytes, int n)
{
    for (int i = 0; i < n; i++)
        cfg_add(out, "%02x", bytes[i]);
}

// KeyConfigCrouch has to come before KeyConfig0: read the other way round, cfg_row0 could strip a
// shared key from attack, and the later crouch line would not restore it. KeyConfigClimb may come
// last, because the lines before it can only clear climb's own slots, which it then sets again.
void zol_kconfig_cfg_text(std::string &out)
{
    zol_kconfig_init();
    const uint8_t *row = Zol_kc_settings[0];
    cfg_add(out, "ControlType=%d\n", Zol_control_type);
    cfg_add(out, "Sensitivity=%d\n", Config_joystick_sensitivity);
    cfg_add(out, "KeyConfigCrouch=%02x%02x\n", row[CROUCH_ITEM], row[CROUCH_ITEM + 1]);
    for (int n = 0; n < ZOL_KC_ROWS; n++) {
        cfg_add(out, "KeyConfig%d=", n);
        cfg_add_hex(out, Zol_kc_settings[n], ZOL_KC_ROW_ITEMS);
        out += '\n';
    }
    out += "KeyConfigHot=";
    cfg_add_hex(out, Zol_kc_hot_settings, ZOL_KC_HOT_ITEMS);
    out += '\n';
    cfg_add(out, "KeyConfigClimb=%02x%02x\n", row[CLIMB_ITEM], row[CLIMB_ITEM + 1]);
    out += "PadConfig=";
    cfg_add_hex(out, &Zol_pad_settings[0][0], ZOL_NUM_ACTIONS * 2);
    // The fixed text of this piece has 39 characters, which leaves 24 of the 63 for the three
    // numbers.
    cfg_add(out, "\nPadDeadZone=%d\nPadSpeed=%d\nPadInvertLook=%d\n", Zol_pad_dead_zone, Zol_pad_speed,
            Zol_pad_invert_look);
}

void zol_kconfig_cfg_write(FILE *f)
{
    std::string text;
    zol_kconfig_cfg_text(text);
    std::fputs(text.c_str(), f);
}

void zol_kconfig_bind_settings(void)
{
    // Static, so the pointer handed over stays valid after the return.
    static const opts_control_lines lines = {zol_kconfig_cfg_line, zol_kconfig_cfg_text, zol_kconfig_args};
    zol_opts_set_control_lines(&lines);
}

void zol_kconfig_reset(void)
{
    zol_kconfig_init();
    zol_kconfig_defaults();
    Config_joystick_sensitivity = 8;
    // With both flags cleared, the next KeyConfig0 line resolves collisions with crouch and climb
    // again. A waiting "-keyconfig" is dropped as well.
    Kc_crouch_read = Kc_climb_read = Kc_args_pending = 0;
}

// ---- -keyconfig ----

// The name of a key as the control log and "-keyconfig" use it: the four
// arrows by word, else the key-name table ("" for none).
static const char *zol_kconfig_key_word(int code)
{
    switch (code) {
    case KEY_UP: return "UP";
    case KEY_LEFT: return "LEFT";
    case KEY_RIGHT: return "RIGHT";
    case KEY_DOWN: return "DOWN";
    }
    return code >= 0 && code < 256 ? key_text[code] : "";
}

// The name (n characters) names the label: letters without case, the
// label's spaces skipped, every character of the name used, only spaces
// after it in the label.
static int names_label(const char *label, const char *name, size_t n)
{
    // For the label "TURN LEFT" the name "turnleft" matches with j reaching 8 at the end of the
    // label. The name "turn" fails, because j is 4 while the label still has an L. An empty name
    // matches only a blank label.
    size_t j = 0;
    for (const char *p = label;; p++) {
        while (*p == ' ')
            p++;
        if (j == n)
            return *p == 0;
        if (!*p || str_fold((unsigned char)*p) != str_fold((unsigned char)name[j]))
            return 0;
        j++;
    }
}

static int action_named(const char *name, size_t n)
{
    // If two labels match, the action with the lower number wins.
    for (int a = 0; a < ZOL_NUM_ACTIONS; a++)
        if (names_label(zol_action_label(a), name, n))
            return a;
    return -1;
}

static int key_named(const char *name, size_t n)
{
    // Code 0 is left out, so a result above 0 means a key was found. Codes without a name are
    // skipped, since an empty name would otherwise match the first of them.
    for (int code = 1; code < 256; code++) {
        const char *word = zol_kconfig_key_word(code);
        if (word[0] && names_label(word, name, n))
            return code;
    }
    return -1;
}

// A key leaves every key item of the keyboard row and the hot keys.
static void key_take(int code)
{
    for (uint8_t &c : Zol_kc_settings[0])
        clear_code(&c, code);
    for (uint8_t &c : Zol_kc_hot_settings)
        clear_code(&c, code);
}

// Both slots are emptied as soon as the action is known, so "action=" with no keys unbinds it. An
// unknown action is reported and changes nothing.
static void keyconfig_entry(const char *name, size_t name_len, const char *keys, size_t keys_len)
{
    int a = action_named(name, name_len);
    if (a < 0) {
        std::printf("-keyconfig: no action '%.*s'\n", (int)name_len, name);
        return;
    }
    uint8_t *slots[2] = {zol_action_slot(a, 0), zol_action_slot(a, 1)};
    for (uint8_t *s : slots)
        if (s)
            *s = ZOL_KEY_NONE;
    int next = 0;
    const char *p = keys, *end = keys + keys_len;
    // At most two keys are bound. An unknown key name uses up no slot, so with "bad,x" the key x
    // lands in the first one. A missing slot is not skipped, so the names after it bind nothing.
    while (p < end && next < 2) {
        const char *comma = static_cast<const char *>(std::memchr(p, ',', (size_t)(end - p)));
        const char *stop = comma ? comma : end;
        int code = key_named(p, (size_t)(stop - p));
        if (code > 0 && slots[next]) {
            // The key leaves its former items before it is stored; taking it afterwards could wipe
            // the new binding too.
            key_take(code);
            *slots[next++] = (uint8_t)code;
        }
        p = comma ? comma + 1 : end;
    }
}

void zol_kconfig_args(void)
{
    zol_kconfig_init();
    plat_pad_init();
    // Cleared on each attempt and set again only while the texts are missing, so the retries end
    // once the list has been applied or the argument is absent.
    Kc_args_pending = 0;
    int a = FindArg("-keyconfig");
    if (!a || a + 1 >= Num_args || !Args[a + 1])
        return;
    if (!Text_ready) {
        Kc_args_pending = 1;
        return;
    }
    const char *p = Args[a + 1];
    // Entries are applied from left to right, as in "action=key,key;action=key", so a later entry
    // can take a key from an earlier one. An entry without '=' ends the whole list, but what came
    // before it stays applied.
    while (*p) {
        const char *semi = std::strchr(p, ';');
        const char *end = semi ? semi : p + std::strlen(p);
        const char *eq = static_cast<const char *>(std::memchr(p, '=', (size_t)(end - p)));
        if (!eq)
            return;
        keyconfig_entry(p, (size_t)(eq - p), eq + 1, (size_t)(end - eq - 1));
        if (!semi)
            break;
        p = semi + 1;
    }
}

void zol_pad_frame(void)
{
    plat_pad_game_frame();
    if (Kc_args_pending)
        zol_kconfig_args();
}

// ---- The control log ----

void zol_kconfig_log(void)
{
    zol_kconfig_init();
    zollog_event("Controls: control type %d, sensitivity %d, immersive %d, gamepad present %d, dead zone %d, "
                 "speed %d, invert look %d",
                 Zol_control_type, Config_joystick_sensitivity, Zol_immersive, plat_pad_present(), Zol_pad_dead_zone,
                 Zol_pad_speed, Zol_pad_invert_look);
    // The numbers are action indices, used below for the keys and directly for Zol_pad_settings,
    // so a change in the numbering of actions has to be carried over here.
    static const struct {
        int action;
        const char *name;
    } Logged[] = {{14, "look up"},   {15, "look down"}, {16, "quick up"}, {17, "quick down"}, {2, "turn left"},
                  {3, "turn right"}, {10, "immersive"}, {4, "slide on"},  {18, "automap"}};
    for (const auto &l : Logged) {
        // An empty slot is logged with its own code, but its name is looked up as code 0 so that
        // the value for "none" is not taken as a key.
        int k0 = zol_action_key(l.action, 0), k1 = zol_action_key(l.action, 1);
        zollog_event("Controls: %s: keys 0x%02x '%s' and 0x%02x '%s', gamepad %d %d", l.name, k0,
                     zol_kconfig_key_word(k0 == ZOL_KEY_NONE ? 0 : k0), k1,
                     zol_kconfig_key_word(k1 == ZOL_KEY_NONE ? 0 : k1), Zol_pad_settings[l.action][0],
                     Zol_pad_settings[l.action][1]);
    }
    const uint8_t *m = Zol_kc_settings[ZOL_KC_MOUSE_ROW];
    zollog_event("Controls: mouse look axis %d invert %d, turn axis %d invert %d, slide axis %d invert %d, "
                 "up axis %d invert %d (0 x, 1 y, 255 none)",
                 m[13], m[14], m[15], m[16], m[17], m[18], m[19], m[20]);
    // Two digits per item and the terminator, as hex_text needs; the buffer serves both rows
    // because they have the same length.
    char hex[2 * ZOL_KC_ROW_ITEMS + 1];
    hex_text(hex, Zol_kc_settings[ZOL_KC_MOUSE_ROW], ZOL_KC_ROW_ITEMS);
    zollog_event("Controls: KeyConfig5=%s", hex);
    hex_text(hex, Zol_kc_settings[0], ZOL_KC_ROW_ITEMS);
    zollog_event("Controls: KeyConfig0=%s", hex);
}
