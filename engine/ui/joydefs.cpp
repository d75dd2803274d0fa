// The engine's control-type menu and the joystick calibration dialogue.
#include "engine/ui/joydefs.h"

#include <cstdio>

#include "engine/base/joy.h"
#include "engine/base/text.h"
#include "engine/base/timer.h"
#include "engine/ui/kconfig.h"
#include "engine/ui/msgbox.h"
#include "engine/ui/newmenu.h"
#include "engine/ui/uihooks.h"

// Runs the menu that picks a control type and measures the joystick afterwards when the choice
// needs it. While the menu is open its callback switches Config_control_type and loads the
// matching page, and both the callback and the axis comparison in joydefs_config raise
// joydefs_calibrate_flag. The flag is acted on after the menu closes, so several changes lead to
// one calibration. The measured minima, maxima and centres stay in local arrays until the last
// step is done, and the old values are put back when a step is cancelled.
int joydefs_calibrate_flag;

static const char *text_of(int n)
{
    return n >= 0 && n < N_TEXT_STRINGS && Text_string[n] ? Text_string[n] : "";
}

// Stops the clock, waits 14403/65536 s, clears the joystick's buttons.
static void joy_delay(void)
{
    Ui_game.stop_time();
    timer_delay(0x3843);
    joy_flush();
    Ui_game.start_time();
}

static void joydef_menuset_1(int, nm_item *items, int *, int)
{
    int type = 0;
    // Items 5 and 6 win over 1 to 4, and 6 over 5. When none of these is set the type stays 0, the
    // first radio item.
    if (items[5].value || items[6].value) {
        type = items[6].value ? 6 : 5;
    } else {
        for (int i = 1; i <= 4; i++)
            if (items[i].value)
                type = i;
    }
    // Without a change nothing below may run, or the message box and the calibration request would
    // come again for the same type.
    if (type == Config_control_type)
        return;
    Config_control_type = (uint8_t)type;
    if (type == CONTROL_THRUSTMASTER_FCS)
        nm_messagebox(text_of(442), 1, text_of(34), "%s", text_of(443));
    if (type >= CONTROL_JOYSTICK && type <= CONTROL_GRAVIS_GAMEPAD)
        joydefs_calibrate_flag = 1;
    // Must follow the new Config_control_type, which selects the row that is loaded.
    kc_set_controls();
}

void joydefs_config(void)
{
    int choice = 9;
    char external[80];
    do {
        nm_item m[11];
        // The radio item's index is the control type itself, and text 142 + type names it here and
        // as the title of its page.
        for (int i = 0; i < 7; i++)
            nm_item_set(&m[i], NM_TYPE_RADIO, text_of(142 + i), i == Config_control_type);
        nm_item_set(&m[7], NM_TYPE_MENU, text_of(149));
        nm_item_set(&m[8], NM_TYPE_TEXT, "");
        nm_item_set(&m[9], NM_TYPE_MENU, text_of(150));
        int n = 10;
        if (kc_use_external_control) {
            std::snprintf(external, sizeof external, "Enable %s", kc_external_name);
            nm_item_set(&m[10], NM_TYPE_CHECK, external, kc_enable_external_control);
            n = 11;
        }
        choice = newmenu_do1(nullptr, text_of(151), n, m, joydef_menuset_1, choice);
        if (choice == 7) {
            int used[4];
            // Taken before the page is edited: if axis 2 was unused and is bound afterwards, it
            // has no measured range yet and a calibration is requested.
            for (int a = 0; a < 4; a++)
                used[a] = kconfig_is_axes_used(a);
            int type = Config_control_type;
            if (type != CONTROL_NONE)
                kconfig(type <= CONTROL_GRAVIS_GAMEPAD ? 1 : 2, text_of(142 + type));
            if (type >= CONTROL_JOYSTICK && type <= CONTROL_THRUSTMASTER_FCS)
                for (int a = 0; a < 4; a++)
                    if (!used[a] && kconfig_is_axes_used(a))
                        joydefs_calibrate_flag = 1;
        } else if (choice == 9) {
            kconfig(0, text_of(152));
        }
        if (kc_use_external_control)
            kc_enable_external_control = m[10].value;
    } while (choice > -1);
    if (Config_control_type >= CONTROL_JOYSTICK && Config_control_type <= CONTROL_GRAVIS_GAMEPAD &&
        joydefs_calibrate_flag)
        joydefs_calibrate();
}

// One calibration step: a menu titled `title` with the line and the
// choice; 0 when cancelled.
static int calibrate_step(const char *title, const char *line)
{
    nm_item m[2];
    nm_item_set(&m[0], NM_TYPE_TEXT, line);
    nm_item_set(&m[1], NM_TYPE_MENU, text_of(34));
    return newmenu_do(title, nullptr, 2, m, nullptr) >= 0;
}

// The three steps of one stick (#1 or #2, 0 for a single stick); axes
// `first` and first + 1 take the minima, maxima and centres.
static int calibrate_stick(int stick, int first, int *mn, int *cen, int *mx)
{
    static const int Title[3] = {137, 139, 141}, Line[3] = {134, 138, 140};
    // Same order as the prompts: minima, maxima, centres.
    int *targets[3] = {mn, mx, cen};
    for (int s = 0; s < 3; s++) {
        char title[200], line[200];
        if (stick) {
            std::snprintf(title, sizeof title, "%s #%d\n%s", text_of(136), stick, text_of(Title[s]));
            std::snprintf(line, sizeof line, "%s #%d %s", text_of(133), stick, text_of(Line[s]));
        } else {
            std::snprintf(title, sizeof title, "%s\n%s", text_of(136), text_of(Title[s]));
            std::snprintf(line, sizeof line, "%s %s", text_of(133), text_of(Line[s]));
        }
        if (!calibrate_step(title, line))
            return 0;
        int raw[JOY_MAX_AXES] = {0};
        // Read after the step is confirmed, while the player still holds the stick in the position
        // asked for.
        joystick_read_raw_axis(JOY_ALL_AXIS, raw);
        targets[s][first] = raw[first];
        targets[s][first + 1] = raw[first + 1];
        joy_delay();
    }
    return 1;
}

void joydefs_calibrate(void)
{
    if (Config_control_type < CONTROL_JOYSTICK || Config_control_type > CONTROL_GRAVIS_GAMEPAD)
        return;
    joydefs_calibrate_flag = 0;
    int org_min[4], org_cen[4], org_max[4];
    // Read before anything is changed, so that a cancelled step can restore it.
    joy_get_cal_vals(org_min, org_cen, org_max);
    joy_set_cen();
    int raw[JOY_MAX_AXES] = {0};
    joystick_read_raw_axis(JOY_ALL_AXIS, raw);
    int mn[4] = {0}, cen[4] = {0}, mx[4] = {0};
    if (!joy_present) {
        nm_messagebox(nullptr, 1, text_of(34), "%s", text_of(4));
        return;
    }
    int mask = joy_get_present_mask();
    int two = mask == JOY_ALL_AXIS;
    int ok = calibrate_stick(two ? 1 : 0, 0, mn, cen, mx);
    if (ok) {
        if (Config_control_type == CONTROL_THRUSTMASTER_FCS) {
            joystick_read_raw_axis(JOY_ALL_AXIS, raw);
            // Axis 3 takes one reading without a prompt: the minimum is 0, the reading is the
            // maximum and half of it the centre, so 1400 gives 0, 700 and 1400.
            mn[3] = 0;
            mx[3] = raw[3];
            cen[3] = raw[3] / 2;
            joy_delay();
        } else if (two) {
            if (kconfig_is_axes_used(2) || kconfig_is_axes_used(3))
                ok = calibrate_stick(2, 2, mn, cen, mx);
        } else if ((mask & 8) && !(mask & 4) && kconfig_is_axes_used(3)) {
            // Bit 8 of the mask is axis 3 and bit 4 axis 2: this is a lone axis 3 that some
            // control uses, measured in three steps of its own.
            static const int Title[3] = {484, 394, 141}, Line[3] = {485, 486, 487};
            int *targets[3] = {mn, mx, cen};
            for (int s = 0; s < 3 && ok; s++) {
                char title[200];
                std::snprintf(title, sizeof title, "%s\n%s", text_of(404), text_of(Title[s]));
                ok = calibrate_step(title, text_of(Line[s]));
                if (ok) {
                    joystick_read_raw_axis(JOY_ALL_AXIS, raw);
                    targets[s][3] = raw[3];
                    joy_delay();
                }
            }
        }
    }
    if (!ok) {
        joy_set_cal_vals(org_min, org_cen, org_max);
        return;
    }
    // Reached only after all steps were confirmed; the result is then written to the configuration
    // as well.
    joy_set_cal_vals(mn, cen, mx);
    Ui_game.write_config();
}
