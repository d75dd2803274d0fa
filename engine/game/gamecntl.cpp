// The in-game key dispatch and the engine's typed cheat sequences.
#include "engine/game/gamecntl.h"

#include <cstdio>
#include <cstring>

#include "engine/base/datafiles.h"
#include "engine/base/error.h"
#include "engine/base/joy.h"
#include "engine/base/key.h"
#include "engine/base/mouse.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/character/combatframe.h"
#include "engine/creatures/objinit.h"
#include "engine/data/tblrpg.h"
#include "engine/frontend/feentry.h"
#include "engine/game/endlevel.h"
#include "engine/game/game.h"
#include "engine/game/gamescreen.h"
#include "engine/game/gameseq.h"
#include "engine/game/mission.h"
#include "engine/game/newdemo.h"
#include "engine/game/player.h"
#include "engine/game/playsvc.h"
#include "engine/game/slew.h"
#include "engine/game/state.h"
#include "engine/gameplay/ai.h"
#include "engine/gameplay/aiinit.h"
#include "engine/gameplay/cntrlcen.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/gameplay/laser.h"
#include "engine/gameplay/objstep.h"
#include "engine/gameplay/weapon.h"
#include "engine/mem/mem.h"
#include "engine/render/faces.h"
#include "engine/render/lighting.h"
#include "engine/render/render.h"
#include "engine/sound/digi.h"
#include "engine/texmap/ntmap.h"
#include "engine/ui/automap.h"
#include "engine/ui/cheats.h"
#include "engine/ui/controls.h"
#include "engine/ui/dispinput.h"
#include "engine/ui/display.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/gauges.h"
#include "engine/ui/hud.h"
#include "engine/ui/joydefs.h"
#include "engine/ui/newmenu.h"
#include "engine/world/object.h"
#include "platform/plat.h"

// Two paths meet here. At start-up the typed sequences are read from a text file into Cheat_codes,
// and Cheats_read stays 0 unless the whole file parsed. In play, ReadControls runs the steering
// and fire controls first, then the death and demo keys, then empties the key queue. A queued key
// passes the cheat readers, the display layer and the automap before the handler of the current
// state (exit sequence, death, demo playback or play) gets it. Many handlers just set a flag or
// Function_mode and leave the work to the frame loop.
static int Toggle_var;
static int Debug_spew;

constexpr const char *GAME_SRC = "engine/main/game";
constexpr int TXT_CHEATS_ENABLED = 185, TXT_WOWIE_ZOWIE = 413, TXT_ALL_KEYS = 414, TXT_CLOAKED = 415;
constexpr int TXT_FULL_SHIELDS = 416, TXT_ON = 417, TXT_OFF = 418, TXT_INVULNERABILITY = 30, TXT_WARP_TO_LEVEL = 511;
// 0x3E8 is 1000, so this is 1000 s in 16.16. The cheat adds it to GameTime, which puts the start
// of the invulnerability in the future.
constexpr fix INVULN_CHEAT_START = 0x3E80000;
// The gates and the wait are 16.16 seconds: 1 s for the flare gate, 0.25 s for the flare wait, 5 s
// for the missile gate.
constexpr fix FLARE_GATE_AHEAD = 0x10000;
constexpr fix FLARE_WAIT = 0x4000;
constexpr fix MISSILE_GATE_AHEAD = 0x50000;

// ---- sequences ----

const int Cheat_lengths[N_CHEAT_SEQUENCES] = {13, 7, 5, 6, 5, 8, 9, 6, 6, 6, 5, 5, 6};
// The position of a name is the index of its sequence, so the order must match the CHEAT_
// constants. Sequences from CHEAT_ALL_WEAPONS on have no name and come together in the one
// "scrambled" line of the file.
static const char *const Cheat_names[CHEAT_ALL_WEAPONS] = {"enable", "weapons", "keys", "invulnerability",
                                                           "cloak",  "shields", "warp", "ghost"};
// The width of a row of Cheat_codes, equal to the largest entry of Cheat_lengths. A longer
// sequence needs a larger value here, or parsing writes past its row.
constexpr int MAX_CHEAT_LENGTH = 13;
constexpr int N_SCRAMBLED = N_CHEAT_SEQUENCES - CHEAT_ALL_WEAPONS;

// Row k holds Cheat_lengths[k] key codes and zeros after them. The rows count only while
// Cheats_read is 1.
static uint8_t Cheat_codes[N_CHEAT_SEQUENCES][MAX_CHEAT_LENGTH];
static int Cheats_read;
// How many keys of each sequence have matched so far. It stays below the sequence's length,
// because completion and mismatch both set it to 0; cheat_advance relies on that when it indexes
// Cheat_codes.
static int Cheat_progress[N_CHEAT_SEQUENCES];

// Hex bytes of one line into out; the count read, -1 on a bad word.
static int hex_bytes(const char *p, const char *end, uint8_t *out, int max)
{
    // Words of one or two hex digits are separated by blanks, tabs or carriage returns, so "4A 7"
    // gives 0x4A and 0x07 and a count of 2. A third digit, a character that is no hex digit or
    // more than max words gives -1. A line without words gives 0.
    int n = 0;
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r'))
            p++;
        if (p >= end)
            break;
        int v = 0, digits = 0;
        for (; p < end && *p != ' ' && *p != '\t' && *p != '\r'; p++, digits++) {
            int d = str_hex_digit(*p);
            if (d < 0 || digits >= 2)
                return -1;
            v = v * 16 + d;
        }
        if (n >= max)
            return -1;
        out[n++] = (uint8_t)v;
    }
    return n;
}

// Parses into local arrays and copies them to Cheat_codes only when every sequence was found, so a
// partly good file never leaves a mixture. Any unknown name, bad byte or wrong count rejects the
// whole text and switches the typed cheats off. A sequence given twice takes its last line.
int cheat_parse_sequences(const char *text, size_t len)
{
    uint8_t codes[N_CHEAT_SEQUENCES][MAX_CHEAT_LENGTH] = {};
    int found[N_CHEAT_SEQUENCES] = {};
    int scrambled_len = 0;
    // With eight named sequences the remaining lengths are 6, 6, 5, 5 and 6, so the scrambled line
    // must hold exactly 28 bytes.
    for (int k = CHEAT_ALL_WEAPONS; k < N_CHEAT_SEQUENCES; k++)
        scrambled_len += Cheat_lengths[k];
    const char *p = text, *end = text + len;
    while (p < end) {
        const char *eol = static_cast<const char *>(std::memchr(p, '\n', (size_t)(end - p)));
        // The last line needs no newline; it ends with the text.
        if (!eol)
            eol = end;
        const char *word_end = p;
        while (word_end < eol && *word_end != ' ' && *word_end != '\t')
            word_end++;
        size_t wl = (size_t)(word_end - p);
        // Lines that start with # or with a blank are passed over, as are lines of no length.
        if (wl && *p != '#') {
            uint8_t bytes[64];
            int n = hex_bytes(word_end, eol, bytes, (int)sizeof bytes);
            int which = -1;
            for (int k = 0; k < CHEAT_ALL_WEAPONS; k++)
                if (std::strlen(Cheat_names[k]) == wl && std::memcmp(Cheat_names[k], p, wl) == 0)
                    which = k;
            // Since hex_bytes reports a bad line as -1, comparing the count with the expected
            // length rejects it too.
            if (which >= 0 && n == Cheat_lengths[which]) {
                std::memcpy(codes[which], bytes, (size_t)n);
                found[which] = 1;
            } else if (wl == 9 && std::memcmp(p, "scrambled", 9) == 0 && n == scrambled_len) {
                // Position by position, each sequence that is that long.
                int at = 0;
                // The bytes are interleaved: first the opening key of all five sequences, then
                // their second keys, and so on. Positions 0 to 4 take 5 bytes each, position 5
                // takes 3 because two sequences have ended, and later positions take none: 25 + 3
                // = 28, which is why at cannot pass the count checked above.
                for (int pos = 0; pos < MAX_CHEAT_LENGTH; pos++)
                    for (int k = CHEAT_ALL_WEAPONS; k < N_CHEAT_SEQUENCES; k++)
                        if (pos < Cheat_lengths[k])
                            codes[k][pos] = bytes[at++] ^ CHEAT_SCRAMBLE;
                for (int k = CHEAT_ALL_WEAPONS; k < N_CHEAT_SEQUENCES; k++)
                    found[k] = 1;
            } else {
                Cheats_read = 0;
                return 0;
            }
        }
        p = eol + 1;
    }
    for (int k = 0; k < N_CHEAT_SEQUENCES; k++)
        if (!found[k]) {
            Cheats_read = 0;
            return 0;
        }
    std::memcpy(Cheat_codes, codes, sizeof codes);
    Cheats_read = 1;
    // Progress counted against an earlier set of codes means nothing for the new one.
    std::memset(Cheat_progress, 0, sizeof Cheat_progress);
    return 1;
}

void cheat_load_sequences(void)
{
    // Cleared first, so a file that cannot be read leaves cheat_advance answering 0 to every key.
    Cheats_read = 0;
    // Beside the program (whatever -datadir and the working folder are),
    // then in the working folder.
    char dir[ZOL_DIR_LEN] = "";
    char path[ZOL_DIR_LEN + 32];
    int32_t len = 0;
    uint8_t *data = nullptr;
    if (plat_base_dir(dir, (int)sizeof dir)) {
        std::snprintf(path, sizeof path, "%s/%s", dir, CHEAT_FILE_NAME);
        data = zol_read_whole_file(path, &len);
    }
    // The working folder is tried only when nothing could be read beside the program. A damaged
    // file there is reported and not replaced by the other one.
    if (!data) {
        std::snprintf(path, sizeof path, "./%s", CHEAT_FILE_NAME);
        data = zol_read_whole_file(path, &len);
    }
    if (!data) {
        zol_log("Cheats: %s not found beside the program (%s) nor in the working folder, the typed cheats are off\n",
                CHEAT_FILE_NAME, dir[0] ? dir : "unknown");
        return;
    }
    // path still names the file that was read, whichever of the two places it came from.
    if (!cheat_parse_sequences(reinterpret_cast<const char *>(data), (size_t)len))
        zol_log("Cheats: %s is damaged, the typed cheats are off\n", path);
    mem_free(data);
}

const uint8_t *cheat_sequence(int which)
{
    // The result points into Cheat_codes and has no terminator: its length is
    // Cheat_lengths[which]. It is null for an index out of range or while no file has been read.
    return Cheats_read && which >= 0 && which < N_CHEAT_SEQUENCES ? Cheat_codes[which] : nullptr;
}

void reset_cheat_sequences(void)
{
    // Extra life, exit path and robot firing keep their progress through this reset.
    for (int k = 0; k < N_CHEAT_SEQUENCES; k++)
        if (k != CHEAT_EXTRA_LIFE && k != CHEAT_EXIT_PATH && k != CHEAT_ROBOT_FIRING)
            Cheat_progress[k] = 0;
}

// 1 when the key completes the sequence.
static int cheat_advance(int which, int key)
{
    if (!Cheats_read)
        return 0;
    // The codes are single bytes, so a key value above 255, as one with modifier bits, breaks the
    // sequence. The breaking key is not tried as a new first key: for a sequence A B C, typing A A
    // B C does not complete it.
    if (key == Cheat_codes[which][Cheat_progress[which]]) {
        if (++Cheat_progress[which] == Cheat_lengths[which]) {
            Cheat_progress[which] = 0;
            return 1;
        }
        return 0;
    }
    Cheat_progress[which] = 0;
    return 0;
}

static const char *on_off(int on)
{
    return engine_text(on ? TXT_ON : TXT_OFF);
}

static void cheat_message(const char *format, const char *a, const char *b)
{
    // Both strings are always passed on. Callers whose format has a single %s give an empty b.
    digi_play_sample(SOUND_CHEATER, F1_0);
    HUD_k1_message(format, a, b);
}

static void cheat_weapons(player *p, uint8_t bits, int kinds)
{
    // Owned weapons are added and never taken away. With 0xE7 bits 3 and 4 stay as they were, and
    // kinds = 3 fills the ammunition of entries 0 to 2; with 0xFF all eight bits are set.
    p->guns_owned |= bits;
    p->missiles_owned |= bits;
    for (int i = 0; i < kinds; i++) {
        p->gun_ammo[i] = Primary_ammo_max[i];
        p->missile_ammo[i] = Secondary_ammo_max[i];
    }
    p->flags |= PLAYER_FLAGS_QUAD_LASERS;
    p->energy = 100 * F1_0;
    // The demo records the old and the new level, so this must come before laser_grade is
    // overwritten.
    if (Newdemo_state == ND_STATE_RECORDING)
        newdemo_record_laser_level(p->laser_grade, MAX_LASER_LEVEL);
    p->laser_grade = MAX_LASER_LEVEL;
    update_laser_weapon_info();
}

static void cheat_warp(void)
{
    // Ten characters, as given in text_len, and the terminating zero.
    char text[11] = "";
    nm_item m;
    std::memset(&m, 0, sizeof m);
    m.type = NM_TYPE_INPUT;
    m.text_len = 10;
    m.text = text;
    if (newmenu_do(nullptr, engine_text(TXT_WARP_TO_LEVEL), 1, &m, nullptr) < 0)
        return;
    // Stays 0 when the entry does not start with a number, and 0 fails the range test. Numbers
    // below 1 or above Last_level are ignored without a message.
    int level = 0;
    if (std::sscanf(text, "%d", &level) == 1 && level >= 1 && level <= Last_level)
        StartNewLevel(level);
}

// The engine's cheat readers and sequences see the key.
static void engine_cheat_keys(int key)
{
    // The sequences are tested one after another and not as alternatives, so one key can advance
    // several at once. Each test must see each key, or its progress would miss a mismatch.
    player *p = &Players[Player_num];
    kesh_cheat_func_1(key);
    kesh_cheat_func_2(key);
    if (cheat_advance(CHEAT_ENABLE, key)) {
        Cheats_enabled = 1;
        p->score = 0;
        digi_play_sample(SOUND_CHEATER, F1_0);
        HUD_k1_message("%s", engine_text(TXT_CHEATS_ENABLED));
    }
    // In a multiplayer game the progress is thrown away at every key, that of the enabling
    // sequence included, so typing cannot build one up.
    if (Game_mode & GM_MULTI) {
        std::memset(Cheat_progress, 0, sizeof Cheat_progress);
    } else if (Cheats_enabled) {
        if (cheat_advance(CHEAT_WEAPONS, key)) {
            cheat_weapons(p, 0xE7, 3);
            cheat_message("%s", engine_text(TXT_WOWIE_ZOWIE), "");
        }
        if (cheat_advance(CHEAT_ALL_WEAPONS, key)) {
            cheat_weapons(p, 0xFF, MAX_PRIMARY_WEAPONS);
            cheat_message("SUPER %s", engine_text(TXT_WOWIE_ZOWIE), "");
        }
        if (cheat_advance(CHEAT_KEYS, key)) {
            p->flags |= PLAYER_FLAGS_BLUE_KEY | PLAYER_FLAGS_RED_KEY | PLAYER_FLAGS_GOLD_KEY;
            cheat_message("%s", engine_text(TXT_ALL_KEYS), "");
        }
        if (cheat_advance(CHEAT_INVULNERABILITY, key)) {
            // The cheat is a switch: a second entry turns it off. The start time is set only when
            // turning on.
            p->flags ^= PLAYER_FLAGS_INVULNERABLE;
            if (p->flags & PLAYER_FLAGS_INVULNERABLE)
                p->invuln_start = GameTime + INVULN_CHEAT_START;
            cheat_message("%s %s!", engine_text(TXT_INVULNERABILITY), on_off(p->flags & PLAYER_FLAGS_INVULNERABLE));
        }
        if (cheat_advance(CHEAT_CLOAK, key)) {
            p->flags ^= PLAYER_FLAGS_CLOAKED;
            if (p->flags & PLAYER_FLAGS_CLOAKED) {
                ai_do_cloak_stuff();
                p->cloak_start = GameTime;
            }
            cheat_message("%s %s!", engine_text(TXT_CLOAKED), on_off(p->flags & PLAYER_FLAGS_CLOAKED));
        }
        if (cheat_advance(CHEAT_SHIELDS, key)) {
            p->shields = 100 * F1_0;
            cheat_message("%s", engine_text(TXT_FULL_SHIELDS), "");
        }
        if (cheat_advance(CHEAT_WARP, key))
            cheat_warp();
        if (cheat_advance(CHEAT_GHOST, key)) {
            Physics_cheat_flag = Physics_cheat_flag == CHEAT_ON_VALUE ? 0 : CHEAT_ON_VALUE;
            cheat_message("%s %s!", zol_tr("Ghosty mode"), on_off(Physics_cheat_flag == CHEAT_ON_VALUE));
        }
        if (cheat_advance(CHEAT_TURBO, key)) {
            Game_turbo_mode = !Game_turbo_mode;
            cheat_message("%s %s!", zol_tr("Turbo mode"), on_off(Game_turbo_mode));
        }
        // cheat_advance stands first so that the progress follows the keys even at the limit. A
        // player with 49 lives gets the fiftieth; at 50 the sequence does nothing.
        if (cheat_advance(CHEAT_EXTRA_LIFE, key) && p->lives < 50) {
            p->lives++;
            cheat_message("%s", zol_tr("Extra life!"), "");
        }
        // The message appears only when create_special_path reports success.
        if (cheat_advance(CHEAT_EXIT_PATH, key) && create_special_path())
            cheat_message("%s", zol_tr("Exit path illuminated!"), "");
        if (cheat_advance(CHEAT_ROBOT_FIRING, key)) {
            Robot_firing_enabled = !Robot_firing_enabled;
            cheat_message("%s %s!", zol_tr("Robot firing"), on_off(Robot_firing_enabled));
        }
    }
    kesh_cheat_func_3(key);
    kesh_cheat_func_4(key);
}

// ---- keys ----

static void end_exit_sequence(void)
{
    stop_endlevel_sequence();
    // Forgets the cockpit last drawn for both entries, as the exit sequence has replaced the
    // picture.
    last_drawn_cockpit[0] = last_drawn_cockpit[1] = -1;
}

static int player_object_exploding(void)
{
    return ConsoleObject && (ConsoleObject->flags & OF_EXPLODING);
}

static void cockpit_toggle(void)
{
    // The display layer has its own screen, and the rear view picks its own cockpit, so neither is
    // disturbed.
    if (Zol_display_active || Rear_view)
        return;
    // From the full cockpit the window height decides: up to max_window_h leads to the status bar,
    // above it to the full screen. Both of those lead back to the full cockpit.
    if (Cockpit_mode == CM_FULL_COCKPIT)
        select_cockpit(Game_window_h <= max_window_h ? CM_STATUS_BAR : CM_FULL_SCREEN);
    else if (Cockpit_mode == CM_STATUS_BAR || Cockpit_mode == CM_FULL_SCREEN)
        select_cockpit(CM_FULL_COCKPIT);
    init_cockpit();
    HUD_clear_messages();
}

static void slew_toggle(void)
{
    // Input gathered under one control type must not move the object under the other.
    game_flush_inputs();
    if (ConsoleObject->control_type == CT_FLYING) {
        slew_init(ConsoleObject);
        Game_suspended |= SUSP_ROBOTS;
    } else {
        Game_suspended &= ~SUSP_ROBOTS;
        fly_init(ConsoleObject);
    }
}

static void debug_key(int key)
{
    player *p = &Players[Player_num];
    // The debug bit is stripped but the shift bit is kept, so the shifted cases below are separate
    // commands.
    switch (key & ~KEY_DEBUGGED) {
    case KEY_1: create_special_path(); break;
    case KEY_0: show_weapon_status(); break;
    case 0x13: Robot_firing_enabled = !Robot_firing_enabled; break;
    case 0x14: Toggle_var = !Toggle_var; break;
    case 0x15: do_controlcen_destroyed_stuff(nullptr); break;
    case 0x18: toggle_outline_mode(); break;
    case 0x19: Game_suspended ^= SUSP_ROBOTS; break;
    case 0x1E: do_megawow_powerup(200); break;
    case 0x1F: digi_reset(); break;
    case 0x20:
        Game_double_buffer = !Game_double_buffer;
        if (Game_double_buffer)
            init_cockpit();
        break;
    case 0x21: framerate_on = !framerate_on; break;
    case 0x23:
        p->flags ^= PLAYER_FLAGS_CLOAKED;
        if (p->flags & PLAYER_FLAGS_CLOAKED) {
            ai_do_cloak_stuff();
            p->cloak_start = GameTime;
        }
        break;
    case 0x25: p->shields = 1; break;
    case 0x26: Lighting_on = Lighting_on == 0 ? 1 : 0; break;
    case KEY_LAPOSTRO:
        // 3.0 in 16.16.
        Show_view_text_timer = 0x30000;
        object_goto_next_viewer();
        break;
    case 0x2D: p->lives++; break;
    case 0x2E: do_cheat_menu(); break;
    case 0x32:
        Debug_spew = !Debug_spew;
        HUD_k1_message("%s", Debug_spew ? zol_tr("Debug Spew: ON") : zol_tr("Debug Spew: OFF"));
        break;
    // 0xF333 is about 0.95 and 0x10D79 about 1/0.95, so one key undoes the other apart from
    // rounding.
    case 0x33: Render_zoom = fix_mul(Render_zoom, 0xF333); break;
    case 0x34: Render_zoom = fix_mul(Render_zoom, 0x10D79); break;
    case KEY_SPACEBAR: slew_toggle(); break;
    case KEY_F8:
    case KEY_F9:
        speedtest_init();
        Speedtest_count = (key & ~KEY_DEBUGGED) == KEY_F8 ? 1 : 10;
        break;
    case KEY_F11: play_test_sound(); break;
    case KEY_SHIFTED | 0x19: Debug_pause = 1; break;
    case KEY_SHIFTED | 0x1E: do_megawow_powerup(10); break;
    case KEY_SHIFTED | 0x25: p->shields = -1; break;
    // Switches between two values that add up to 3.5: 1.5 becomes 2.0, and the next press gives
    // 1.5 again.
    case KEY_SHIFTED | 0x26: Beam_brightness = 0x38000 - Beam_brightness; break;
    case KEY_SHIFTED | KEY_LAPOSTRO: Viewer = ConsoleObject; break;
    case KEY_SHIFTED | KEY_F11:
        advance_sound();
        play_test_sound();
        break;
    default: break;
    }
}

// The keys of both play and demo playback: - and = with or without shift
// shrink and grow the window, F2 the options menu after the frame, F3 the
// cockpit; 1 when taken.
static int window_key(int key)
{
    // Shift is ignored for the two size keys only; F2 and F3 must come without modifiers.
    if ((key & ~KEY_SHIFTED) == KEY_MINUS)
        shrink_window();
    else if ((key & ~KEY_SHIFTED) == KEY_EQUAL)
        grow_window();
    else if (key == KEY_F2)
        Config_menu_flag = 1;
    else if (key == KEY_F3)
        cockpit_toggle();
    else
        return 0;
    return 1;
}

// The key table of play.
static void play_key(int key)
{
    if (window_key(key))
        return;
    // Handled before the plain keys, and always final: a debug combination without a case does
    // nothing.
    if (key & KEY_DEBUGGED) {
        debug_key(key);
        return;
    }
    // The comparison is on the whole key value, so modifiers rule a digit out. Keys 1 to 5 choose
    // primary weapons 0 to 4.
    if (key >= KEY_1 && key <= KEY_1 + 4) {
        do_weapon_select(key - KEY_1, 0);
        return;
    }
    // The digit keys have consecutive codes with 0 after 9, so 6 chooses secondary weapon 0 and 0
    // chooses secondary weapon 4.
    if (key >= KEY_1 + 5 && key <= KEY_0) {
        do_weapon_select(key - KEY_1 - 5, 1);
        return;
    }
    if ((key & 0xFF) == KEY_BACKSP && !(key & ~0x7FF)) {
        _Int3(GAME_SRC, 3981);
        return;
    }
    switch (key) {
    case KEY_ESC:
        // The front end is asked first, here and for F5 and the save and load keys. The engine's
        // own action follows only when it answers 0.
        if (!zolfe_escape_key()) {
            Game_aborted = 1;
            Function_mode = FMODE_MENU;
        }
        break;
    case KEY_LAPOSTRO:
        if (Zol_display_active)
            save_screen_shot(0);
        break;
    case KEY_F1: show_help(); break;
    case KEY_F4:
        // The calibration screen may change the palette, so it is saved and restored around it.
        palette_save();
        joydefs_calibrate();
        palette_restore();
        break;
    case KEY_F5:
        if (!zolfe_graphics_key()) {
            if (Newdemo_state == ND_STATE_RECORDING)
                newdemo_stop_recording();
            else if (Newdemo_state == ND_STATE_NORMAL)
                newdemo_start_recording();
        }
        break;
    case KEY_PAD5: slew_stop(); break;
    case KEY_PAUSE: do_game_pause(1); break;
    case KEY_PRINT_SCREEN: save_screen_shot(0); break;
    case KEY_SHIFTED | KEY_ESC:
        Game_aborted = 1;
        Function_mode = FMODE_EXIT;
        break;
    case KEY_SHIFTED | KEY_ENTER:
        if (VR_render_mode)
            VR_show_hud = !VR_show_hud;
        break;
    case KEY_SHIFTED | 0x2C: kconfig_center_headset(); break;
    case KEY_ALTED | KEY_F2:
        if (!zolfe_save_key())
            state_save_all(0);
        break;
    case KEY_ALTED | KEY_F3:
        if (!zolfe_load_key())
            state_restore_all(1);
        break;
    default: break;
    }
}

// One key of demo playback.
static void playback_key(int key)
{
    if (window_key(key))
        return;
    switch (key) {
    case KEY_ESC: Function_mode = FMODE_MENU; break;
    case KEY_PAUSE: do_game_pause(0); break;
    case KEY_BACKSP: _Int3(GAME_SRC, 3584); break;
    case KEY_DOWN: Newdemo_vcr_state = ND_STATE_VCR_PAUSED; break;
    case KEY_UP: Newdemo_vcr_state = ND_STATE_PLAYBACK; break;
    case KEY_PRINT_SCREEN: {
        // The picture is drawn again in a temporary state before it is saved; the old state must
        // return afterwards or playback would not go on as it was.
        int old = Newdemo_vcr_state;
        Newdemo_vcr_state = 8;
        game_render_frame_mono();
        save_screen_shot(0);
        Newdemo_vcr_state = old;
        break;
    }
    case KEY_CTRLED | KEY_LEFT: newdemo_goto_beginning(); break;
    case KEY_CTRLED | KEY_RIGHT: newdemo_goto_end(); break;
    case KEY_DEBUGGED | 0x17: Newdemo_do_interpolate = !Newdemo_do_interpolate; break;
    case KEY_DEBUGGED | KEY_K: newdemo_strip_dialog(); break;
    default: break;
    }
}

// The fire buttons of this step.
static void read_firing(void)
{
    // On the game's own path a step makes at most one attack, however many presses were counted.
    // The other fire inputs are cleared so that nothing later in the step acts on them.
    if (Zol_direct_start || !Zol_objects_enabled) {
        if (Controls.primary_presses)
            zol_combat_player_attack();
        Global_missile_firing_count = 0;
        Controls.flare_presses = 0;
        Controls.bomb_presses = 0;
        return;
    }
    if (Controls.flare_presses) {
        // A next time a second or more ahead cannot come from the 0.25 s wait, but can remain when
        // the clock was set back. It then counts as expired instead of blocking the flare for
        // long.
        if (Next_flare_fire_time <= GameTime || Next_flare_fire_time - GameTime >= FLARE_GATE_AHEAD)
            Flare_create(ConsoleObject);
        Next_flare_fire_time = GameTime + FLARE_WAIT;
    }
    if (Next_missile_fire_time <= GameTime || Next_missile_fire_time - GameTime >= MISSILE_GATE_AHEAD) {
        // Adds the weapon's fire_count, while the code below fires once a step. With a count of 2,
        // one press fires now and leaves 1, which is fired at a later step once the gate is open,
        // even with the button released.
        if (Controls.secondary_held || Controls.secondary_presses)
            Global_missile_firing_count += Weapon_info[Secondary_weapon_to_weapon_info[Secondary_weapon]].fire_count;
        if (Global_missile_firing_count) {
            do_missile_firing();
            if (--Global_missile_firing_count < 0)
                Global_missile_firing_count = 0;
        }
    }
    // Each press launches through the normal missile code with the proximity weapon selected for
    // the moment. The player's own choice is put back after each launch.
    for (int i = 0; i < Controls.bomb_presses; i++) {
        uint8_t keep = Secondary_weapon;
        Secondary_weapon = PROXIMITY_INDEX;
        do_missile_firing();
        Secondary_weapon = keep;
    }
}

static int any_press(void)
{
    for (int b = 0; b < 4; b++)
        if (joy_get_button_down_cnt(b))
            return 1;
    for (int b = 0; b < 3; b++)
        if (mouse_button_down_count(b))
            return 1;
    return 0;
}

// 1 until the first step after the player's ship has exploded, then 0; ReadControls sets it again
// once Player_exploded is clear.
static int Death_first_step = 1;

void ReadControls(void)
{
    Player_fired_laser_this_frame = -1;
    if (Speedtest_on)
        speedtest_frame();
    // While the exit sequence runs or the player is dead, the controls are not read and nothing is
    // fired.
    if (!Endlevel_sequence && !Player_is_dead) {
        if (Newdemo_state == ND_STATE_PLAYBACK)
            std::memset(&Controls, 0, sizeof Controls);
        else
            controls_read_all();
        check_rear_view();
        // The map only raises a flag here. In multiplayer it is refused once the control centre is
        // destroyed and 9 seconds or fewer are left: at 10 it still opens, at 9 not.
        if (Controls.map_presses && Gamefonts[4]) {
            if (!(Game_mode & GM_MULTI) || !Fuelcen_control_center_destroyed || Fuelcen_seconds_left > 9)
                Automap_flag = 1;
        }
        read_firing();
    }

    if (Player_exploded) {
        // Drops what was pressed during the fight, so a held or queued fire press does not cut the
        // death sequence short at once.
        if (Death_first_step) {
            game_flush_inputs();
            Death_first_step = 0;
        }
        // The key is only looked at and stays in the queue; the flush below removes it when it
        // ends the sequence.
        int key = key_peekkey();
        if (key == KEY_BACKSP)
            _Int3(GAME_SRC, 3187);
        if (key == KEY_PRINT_SCREEN)
            save_screen_shot(0);
        if (any_press() || key) {
            Death_sequence_aborted = 1;
            game_flush_inputs();
        }
    } else {
        Death_first_step = 1;
    }

    if (Newdemo_state == ND_STATE_PLAYBACK) {
        int shift = keyd_pressed[KEY_LSHIFT] || keyd_pressed[KEY_RSHIFT];
        int ctrl = keyd_pressed[KEY_LCTRL] || keyd_pressed[KEY_RCTRL];
        // States 4 and 5 last as long as shift and the arrow are held. On release playback
        // resumes, unless a control key is down. A pause set by playback_key is left alone.
        if (shift && keyd_pressed[KEY_RIGHT])
            Newdemo_vcr_state = 5;
        else if (shift && keyd_pressed[KEY_LEFT])
            Newdemo_vcr_state = 4;
        else if ((Newdemo_vcr_state == 4 || Newdemo_vcr_state == 5) && !ctrl)
            Newdemo_vcr_state = ND_STATE_PLAYBACK;
    }

    fix time;
    for (int key; (key = key_inkey_time(&time)) != 0;) {
        // Without the game font, keys other than Escape are dropped.
        if (!Gamefonts[4] && key != KEY_ESC)
            continue;
        // The display's cheat reader sees the key even when the display layer or the automap takes
        // it afterwards.
        if (Zol_display_active)
            zol_cheat_key(key);
        if (zol_display_owns_key(key))
            continue;
        if (zol_automap_owns_key(key)) {
            zol_automap_key(key);
            continue;
        }
        // With the display layer active the engine's sequences get no keys, so a half-typed
        // enabling sequence must not be carried over.
        if (Zol_display_active)
            Cheat_progress[CHEAT_ENABLE] = 0;
        else
            engine_cheat_keys(key);
        // The exit sequence, death and playback handle one key a step and leave the loop; further
        // keys wait in the queue. Normal play goes on until the queue is empty.
        if (Endlevel_sequence) {
            if (key == KEY_PRINT_SCREEN)
                save_screen_shot(0);
            else if (key == KEY_PAUSE) {
                if (do_game_pause(0) == KEY_ESC)
                    end_exit_sequence();
            } else if (key == KEY_ESC)
                end_exit_sequence();
            else if (key == KEY_BACKSP)
                _Int3(GAME_SRC, 3504);
            break;
        }
        if (Player_is_dead) {
            if (key == KEY_PRINT_SCREEN) {
                save_screen_shot(0);
            } else if (key == KEY_PAUSE) {
                int ended = do_game_pause(0) == KEY_ESC;
                // Leaving the pause with Escape counts as Escape itself, but death can be cut
                // short only once the ship is exploding. Any other way out of the pause clears the
                // request.
                Death_sequence_aborted = ended && player_object_exploding() ? 1 : 0;
            } else if (key == KEY_ESC) {
                if (player_object_exploding())
                    Death_sequence_aborted = 1;
            } else if (key == KEY_BACKSP) {
                Death_sequence_aborted = 0;
                _Int3(GAME_SRC, 3529);
            }
            break;
        }
        if (Newdemo_state == ND_STATE_PLAYBACK) {
            playback_key(key);
            break;
        }
        play_key(key);
    }
}
