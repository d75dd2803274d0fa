// The engine's player file and the in-memory classic saved games.
#include "engine/game/playsave.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/calltrace.h"
#include "engine/base/error.h"
#include "engine/base/lebytes.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/datafiles.h"
#include "engine/base/translate.h"
#include "engine/game/config.h"
#include "engine/base/fileset.h"
#include "engine/game/game.h"
#include "engine/game/gameseq.h"
#include "engine/game/gamescreen.h"
#include "engine/game/mission.h"
#include "engine/base/safewrite.h"
#include "engine/game/state.h"
#include "engine/ui/joydefs.h"
#include "engine/ui/kconfig.h"
#include "engine/ui/msgbox.h"
#include "engine/ui/newmenu.h"
#include "platform/plat.h"

// Loads and stores the pilot's binary player file: highest levels, default difficulty, message
// macros and control settings. A read parses the whole file into a scratch image and copies it to
// the globals only when all of it is good; a write builds the bytes from those globals. Functions
// that change an entry read the file first, then alter the globals, then write. A version 4 file
// is converted after its load, its saved games and new player file committed as one set, and each
// later read first settles a conversion that was cut short.
hli highest_levels[MAX_MISSIONS_HL];
int n_highest_levels;
// An empty name marks a free slot. Files newer than version 6 carry no games, so reading one
// leaves this table as it was.
static saved_game saved_games[N_SAVE_SLOTS];
char plr_message_macro[4][MACRO_LEN + 1];
int Player_default_difficulty = 1;
int Default_leveling_on = 1;

static const char SIGNATURE[4] = {'R', 'L', 'P', 'Q'};
constexpr int OLD_GAME_SIZE = 174;
constexpr int KCONFIG_SIZE = CONTROL_MAX_TYPES * MAX_CONTROLS;

// ---- Names and the disk form of a player ----

int plr_name_is_device(const char *name)
{
    static const char *const devices[] = {"CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "COM1",
                                          "COM2", "COM3", "COM4", "LPT1", "LPT2",   "LPT3"};
    for (const char *d : devices) {
        size_t n = std::strlen(d);
        // The name must end or continue with a space after the device word, so "con" and "CON 1"
        // match but "CONAN" does not.
        if (str_ncasecmp(name, d, n) == 0 && (name[n] == 0 || name[n] == ' '))
            return 1;
    }
    return 0;
}

// A device name gets a "$" in front and loses its eighth character, which keeps the stem within 8:
// "CON" gives "$CON.plr". With the extension and the zero, 13 bytes are enough.
void player_file_name(char *out, int size)
{
    const char *pilot = Players[Player_num].pilot_name;
    if (plr_name_is_device(pilot))
        std::snprintf(out, (size_t)size, "$%.7s.plr", pilot);
    else
        std::snprintf(out, (size_t)size, "%.8s.plr", pilot);
}

// The order and widths of these writes are the file format, and player_from_disk must mirror them
// exactly. The caller provides PLAYER_DISK_SIZE bytes, as nothing here checks the room.
void player_to_disk(const player *p, uint8_t *out)
{
    uint8_t *q = out;
    // Only the low byte is kept, so a signed -1 is stored as 0xFF; the reader casts such fields
    // back to int8_t to recover the sign.
    auto u8 = [&](int v) { *q++ = (uint8_t)v; };
    auto u16 = [&](int v) {
        write_u16le(q, (uint32_t)v);
        q += 2;
    };
    auto u32 = [&](int32_t v) {
        write_i32le(q, v);
        q += 4;
    };
    std::memcpy(q, p->pilot_name, CALLSIGN_LEN + 1);
    q += CALLSIGN_LEN + 1;
    std::memcpy(q, p->node_address, 6);
    q += 6;
    u8(p->connected);
    u32(p->objnum);
    u32(p->packets_received);
    u32(p->packets_sent);
    u32((int32_t)p->flags);
    u32(p->energy);
    u32(p->shields);
    u8(p->lives);
    u8(p->level);
    u8(p->laser_grade);
    u8(p->first_level);
    u16(p->killer_object);
    u8(p->guns_owned);
    u8(p->missiles_owned);
    for (uint16_t a : p->gun_ammo)
        u16(a);
    for (uint16_t a : p->missile_ammo)
        u16(a);
    u32(p->score_before_level);
    u32(p->score);
    u32(p->level_time);
    u32(p->total_time);
    u32(p->cloak_start);
    u32(p->invuln_start);
    for (int16_t c : {p->net_deaths, p->net_kills, p->level_kills, p->total_kills, p->level_robots, p->total_robots})
        u16(c);
    u16(p->hostages_saved);
    u16(p->hostages_all);
    u8(p->hostages_carried);
    u8(p->hostages_here);
    u32(p->homing_distance);
    u8(p->level_hours);
    u8(p->total_hours);
}

void player_from_disk(player *p, const uint8_t *in)
{
    le_cursor c = le_cursor_at(in, PLAYER_DISK_SIZE);
    le_bytes(c, p->pilot_name, CALLSIGN_LEN + 1);
    // The name comes from the file and may lack its zero, so one is forced.
    p->pilot_name[CALLSIGN_LEN] = 0;
    le_bytes(c, p->node_address, 6);
    p->connected = (int8_t)le_u8(c);
    p->objnum = le_i32(c);
    p->packets_received = le_i32(c);
    p->packets_sent = le_i32(c);
    p->flags = le_u32(c);
    p->energy = le_i32(c);
    p->shields = le_i32(c);
    p->lives = le_u8(c);
    p->level = (int8_t)le_u8(c);
    p->laser_grade = le_u8(c);
    p->first_level = (int8_t)le_u8(c);
    p->killer_object = le_i16(c);
    p->guns_owned = le_u8(c);
    p->missiles_owned = le_u8(c);
    for (uint16_t &a : p->gun_ammo)
        a = le_u16(c);
    for (uint16_t &a : p->missile_ammo)
        a = le_u16(c);
    p->score_before_level = le_i32(c);
    p->score = le_i32(c);
    p->level_time = le_i32(c);
    p->total_time = le_i32(c);
    p->cloak_start = le_i32(c);
    p->invuln_start = le_i32(c);
    // The six counters must stay in the order player_to_disk writes them, or kills and deaths
    // would trade places.
    for (int16_t *v :
         {&p->net_deaths, &p->net_kills, &p->level_kills, &p->total_kills, &p->level_robots, &p->total_robots})
        *v = le_i16(c);
    p->hostages_saved = le_u16(c);
    p->hostages_all = le_u16(c);
    p->hostages_carried = le_u8(c);
    p->hostages_here = le_u8(c);
    p->homing_distance = le_i32(c);
    p->level_hours = (int8_t)le_u8(c);
    p->total_hours = (int8_t)le_u8(c);
}

// ---- Parsing a player file ----

static void invalid_file_box(const char *text)
{
    nm_messagebox(engine_text(179), 1, engine_text(34), "%s", text);
}

// Everything a player file sets, read in full before the state changes.
struct plr_image {
    int version;
    hli levels[MAX_MISSIONS_HL];
    int n_levels;
    int difficulty, leveling;
    // When this is 0 the games below hold nothing from the file and must not be copied out.
    int has_games;
    saved_game games[N_SAVE_SLOTS];
    char macros[4][MACRO_LEN + 1];
    uint8_t kconfig[KCONFIG_SIZE];
    uint8_t control_type, sensitivity;
};

static void read_old_game(le_cursor &c, saved_game &g)
{
    le_bytes(c, g.name, sizeof g.name);
    g.name[sizeof g.name - 1] = 0;
    const uint8_t *p = le_take(c, PLAYER_DISK_SIZE);
    // The record is cleared first so that a file ending here leaves zeros and not the remains of
    // another game; parse_image turns the short read into EIO at its end.
    std::memset(&g.plr, 0, sizeof g.plr);
    if (p)
        player_from_disk(&g.plr, p);
    g.difficulty_level = le_i32(c);
    g.primary_weapon = le_i32(c);
    g.secondary_weapon = le_i32(c);
    g.cockpit_mode = le_i32(c);
    g.window_w = le_i32(c);
    g.window_h = le_i32(c);
    g.next_level_num = le_i32(c);
    g.auto_leveling_on = le_i32(c);
}

// 0, -1 invalid, -2 too old, EIO short.
static int parse_image(const uint8_t *data, int64_t size, plr_image &img)
{
    le_cursor c = le_cursor_at(data, size);
    const uint8_t *sig = le_take(c, 4);
    if (!sig)
        return EIO;
    if (std::memcmp(sig, SIGNATURE, 4) != 0)
        return -1;
    int version = le_u16(c);
    int game_version = le_u16(c);
    // From version 6 on this is the number of highest-level entries; in versions 4 and 5 it is the
    // highest level itself.
    int n = le_i32(c);
    img.difficulty = le_i32(c);
    img.leveling = le_i32(c);
    // Shortness is judged before the versions and the count, so a truncated header is reported as
    // short and not as too old or invalid.
    if (c.short_read)
        return EIO;
    if (version <= 3 || game_version <= 15)
        return -2;
    // The upper bound protects the loop below, which writes n entries into a table of
    // MAX_MISSIONS_HL. In older versions n is no count, so only negative values are refused.
    if (n < 0 || (version >= 6 && n > MAX_MISSIONS_HL))
        return -1;
    img.version = version;
    if (version >= 6) {
        img.n_levels = n;
        for (int i = 0; i < n; i++) {
            le_bytes(c, img.levels[i].shortname, 9);
            img.levels[i].shortname[8] = 0;
            img.levels[i].level_num = le_u8(c);
        }
    } else {
        // An older file yields a single entry with an empty mission name. A stored level of 7
        // becomes 8, and any other value is kept as its low byte.
        img.n_levels = 1;
        img.levels[0].shortname[0] = 0;
        img.levels[0].level_num = (uint8_t)(n == 7 ? 8 : n);
    }
    img.has_games = version <= 6;
    if (img.has_games)
        for (saved_game &g : img.games)
            read_old_game(c, g);
    // Version 4 macros take 25 bytes in the file. Reading the wrong length would shift the control
    // settings that follow, and clearing each macro first keeps the rest of its buffer zero.
    int macro_len = version == 4 ? 25 : MACRO_LEN;
    for (auto &m : img.macros) {
        std::memset(m, 0, sizeof m);
        le_bytes(c, m, (size_t)macro_len);
        m[MACRO_LEN] = 0;
    }
    le_bytes(c, img.kconfig, KCONFIG_SIZE);
    img.control_type = le_u8(c);
    img.sensitivity = le_u8(c);
    // Reads in the body are not checked one by one; a shortage anywhere since the header shows up
    // here.
    return c.short_read ? EIO : 0;
}

int player_file_parse(const uint8_t *data, int64_t size, int *version_out)
{
    // The image is static and shared between calls, so it is cleared each time and the function
    // must not be entered twice at once.
    static plr_image img;
    std::memset(&img, 0, sizeof img);
    int r = parse_image(data, size, img);
    // Up to here no global has changed, so a refused file leaves the player's present settings
    // intact. The codes are those of parse_image.
    if (r)
        return r;
    std::memcpy(highest_levels, img.levels, sizeof highest_levels);
    n_highest_levels = img.n_levels;
    Player_default_difficulty = img.difficulty;
    Default_leveling_on = img.leveling;
    if (img.has_games)
        std::memcpy(saved_games, img.games, sizeof saved_games);
    std::memcpy(plr_message_macro, img.macros, sizeof plr_message_macro);
    std::memcpy(kconfig_settings, img.kconfig, KCONFIG_SIZE);
    Config_control_type = img.control_type;
    Config_joystick_sensitivity = img.sensitivity;
    if (version_out)
        *version_out = img.version;
    return 0;
}

// ---- Converting the old saved games ----

static void write_failed_box(int err)
{
    nm_messagebox(engine_text(179), 1, engine_text(34), "%s\n\n%s", engine_text(501), std::strerror(err));
}

// The commit record of a player file's conversion.
static std::string conversion_record(const char *name)
{
    // The record lies beside the player file: "ANNA.plr" has "ANNA.plr.set".
    return std::string(name) + ".set";
}

// Nothing is logged when the file is absent or cannot be removed.
static void remove_leftover(const std::string &temp)
{
    if (plat_is_regular_file(temp.c_str()) && std::remove(temp.c_str()) == 0)
        zol_log("Player file: removed %s, left by a write that did not finish\n", temp.c_str());
}

// The files a conversion's record may name: the player's saved games and
// the player file (*user).
static int conversion_owns(const char *name, const void *user)
{
    // The comparison is exact, so a record naming any path other than these is not accepted as
    // this player's.
    if (!std::strcmp(name, (const char *)user))
        return 1;
    char path[32];
    for (int i = 0; i < N_SAVE_SLOTS; i++) {
        state_file_name(path, sizeof path, i);
        if (!std::strcmp(name, path))
            return 1;
    }
    return 0;
}

// A conversion that a stop cut short is finished from its record when it
// was committed; the files of one that was not are removed. 1 while a
// committed conversion is there that cannot be finished (it is not run
// again: its games may have been saved over since).
static int settle_conversion(const char *name)
{
    std::string record = conversion_record(name), why;
    int had = 0;
    int r = fileset_finish("", record.c_str(), &had, &why, conversion_owns, name);
    if (had && r == 1)
        zol_log("Player file: the conversion of %s that a stop cut short is finished\n", name);
    else if (had)
        zol_log("Player file: the committed conversion of %s cannot be finished (%s); it is not run again\n", name,
                why.c_str());
    // This return comes before the clean-up because a committed set that is still unfinished needs
    // its temporary files for the next try.
    if (had && r != 1)
        return 1;
    char path[32];
    for (int i = 0; i < N_SAVE_SLOTS; i++) {
        state_file_name(path, sizeof path, i);
        remove_leftover(std::string(path) + ".tmp");
    }
    remove_leftover(std::string(name) + ".tmp");
    remove_leftover(record + ".tmp");
    return 0;
}

// A new player file in place ends a conversion that could not put its own
// in place: its record and that file go.
static void drop_conversion(const char *name)
{
    // A record left behind would be found by settle_conversion at the next read, which could then
    // put the older converted file over the one just written.
    std::string record = conversion_record(name);
    if (!plat_is_regular_file(record.c_str()))
        return;
    remove_leftover(std::string(name) + ".tmp");
    if (std::remove(record.c_str()) == 0)
        zol_log("Player file: %s is written, the conversion's record %s is removed\n", name, record.c_str());
}

// The old saved games of a version 4 file become engine saved games, and
// the file is written in the new format, all as one set: a failure or a
// stop leaves the old file to convert again.
static void convert_old_games(const char *name)
{
    ASSERT(N_SAVE_SLOTS == 10, "N_SAVE_SLOTS == 10", "engine/main/playsave");
    std::string record = conversion_record(name);
    file_set set;
    // Files added to the set are not final until fileset_commit, so every early way out below
    // leaves the old player file as it is.
    fileset_begin(set, "", record.c_str());
    // A game whose levels are not the mission's is not converted; the
    // first such one is shown.
    State_error[0] = 0;
    for (int i = 0; i < N_SAVE_SLOTS; i++) {
        saved_game &g = saved_games[i];
        if (!g.name[0])
            continue;
        if (const char *fault = state_old_game_fault(&g.plr, g.difficulty_level, g.primary_weapon, g.secondary_weapon,
                                                     g.next_level_num)) {
            char sentence[STATE_ERROR_LEN];
            std::snprintf(sentence, sizeof sentence,
                          zol_tr_fmt("The player file %s is damaged: its saved game %d (%.25s) is not converted "
                                     "because %s"),
                          name, i, g.name, fault);
            zol_log("%s\n", sentence);
            // State_error doubles as the mark that a fault was already shown. Only the first
            // damaged game opens a box, while later ones go to the log.
            if (!State_error[0]) {
                // The copy is taken before the wrapping, so State_error keeps the sentence without
                // the line breaks meant for the box.
                str_copy(State_error, sizeof State_error, sentence);
                nm_wrap_lines(sentence, MESSAGEBOX_COLUMNS);
                invalid_file_box(sentence);
            }
            continue;
        }
        char path[32];
        state_file_name(path, sizeof path, i);
        // A saved game in the slot is the player's, newer than the old
        // file's (an earlier conversion, or one that could not finish).
        if (plat_is_regular_file(path)) {
            zol_log("Player file: the saved game %d of %s is not converted: %s is there\n", i, name, path);
            continue;
        }
        std::vector<uint8_t> game = state_old_game_bytes(g.name, &g.plr, g.difficulty_level, g.primary_weapon,
                                                         g.secondary_weapon, g.next_level_num);
        fileset_write(set, path, game.data(), game.size());
    }
    WriteConfigFile();
    // On a direct start the player file is not part of the set and stays at version 4. The next
    // read converts it again, but slots that already have a saved game are passed over.
    if (!Zol_direct_start) {
        std::vector<uint8_t> bytes((size_t)player_file_bytes(nullptr, 0));
        player_file_bytes(bytes.data(), (int)bytes.size());
        fileset_write(set, name, bytes.data(), bytes.size());
    }
    // Reached with nothing to write when no game was converted on a direct start.
    if (set.put.empty())
        return;
    if (int err = fileset_commit(set)) {
        zol_log("Player file: %s is not converted: %s\n", name, set.failed.c_str());
        write_failed_box(err);
        return;
    }
    if (set.finished)
        return;
    // Committed, but a file could not take its name: the record stays for
    // the next start and the conversion is not run again. When the old
    // player file may not be replaced, the player hears of it this once.
    zol_log("Player file: the conversion of %s is committed but not finished: %s\n", name, set.failed.c_str());
    // A temporary player file that is still there means the player file itself was not replaced.
    // When only a saved game is pending, the log line is enough.
    if (!plat_is_regular_file((std::string(name) + ".tmp").c_str()))
        return;
    char text[STATE_ERROR_LEN];
    std::snprintf(text, sizeof text,
                  zol_tr_fmt("The player file %s cannot be updated (%s).\n\nIts saved games are kept and are not "
                             "converted again."),
                  name, set.failed.c_str());
    nm_messagebox(nullptr, 1, engine_text(34), "%s", text);
}

// ---- Reading and writing the player file ----

int read_player_file(void)
{
    ASSERT(Player_num >= 0 && Player_num < MAX_PLAYERS, "Player_num>=0 && Player_num<MAX_PLAYERS",
           "engine/main/playsave");
    char name[16];
    player_file_name(name, sizeof name);
    // Settling comes before the read because finishing an interrupted conversion may replace the
    // very file about to be read.
    int pending = settle_conversion(name);
    std::vector<uint8_t> bytes;
    // A missing file is returned without a box, so callers can test for ENOENT and treat the pilot
    // as new.
    if (int err = read_whole_file(name, bytes))
        return err;
    int version = 0;
    int r = player_file_parse(bytes.data(), (int64_t)bytes.size(), &version);
    if (r == -1) {
        invalid_file_box("Invalid player file");
        return -1;
    }
    if (r == -2) {
        invalid_file_box(engine_text(180));
        return -1;
    }
    if (r)
        return r;
    // The control settings have just been replaced by the parse, so they are applied only now.
    kc_set_controls();
    // With a committed conversion still pending, a second one is not started: its games may have
    // been played on since.
    if (version == 4 && !pending)
        convert_old_games(name);
    return 0;
}

int player_file_bytes(uint8_t *out, int size)
{
    // The header takes 20 bytes (signature 4, two versions 2 each, three numbers 4 each) and each
    // highest level 10, a 9-byte name and its level. Three entries thus add 30 bytes to the fixed
    // parts.
    int need = 20 + 10 * n_highest_levels + 4 * MACRO_LEN + KCONFIG_SIZE + 2;
    // A null buffer only asks for the size. Callers allocate that much and call again, and
    // n_highest_levels must not change between the two calls.
    if (!out)
        return need;
    if (size < need)
        return -1;
    uint8_t *q = out;
    std::memcpy(q, SIGNATURE, 4);
    write_u16le(q + 4, PLAYER_FILE_VERSION);
    write_u16le(q + 6, SAVED_GAME_VERSION);
    write_i32le(q + 8, n_highest_levels);
    write_i32le(q + 12, Player_default_difficulty);
    write_i32le(q + 16, Auto_leveling_on);
    q += 20;
    for (int i = 0; i < n_highest_levels; i++) {
        // At most 8 characters are copied over zeros, so the ninth byte always ends the name and
        // no stale memory reaches the file.
        std::memset(q, 0, 9);
        std::memcpy(q, highest_levels[i].shortname, strnlen(highest_levels[i].shortname, 8));
        q[9] = highest_levels[i].level_num;
        q += 10;
    }
    for (const auto &m : plr_message_macro) {
        // A macro that fills MACRO_LEN is stored without a zero; the parser adds one when it reads
        // the file back.
        std::memset(q, 0, MACRO_LEN);
        std::memcpy(q, m, strnlen(m, MACRO_LEN));
        q += MACRO_LEN;
    }
    std::memcpy(q, kconfig_settings, KCONFIG_SIZE);
    q += KCONFIG_SIZE;
    *q++ = Config_control_type;
    *q++ = Config_joystick_sensitivity;
    return need;
}

int write_player_file(void)
{
    // The configuration is written even on a direct start, where the player file is left alone and
    // 0 is returned.
    WriteConfigFile();
    if (Zol_direct_start)
        return 0;
    std::vector<uint8_t> bytes((size_t)player_file_bytes(nullptr, 0));
    player_file_bytes(bytes.data(), (int)bytes.size());
    char name[16];
    player_file_name(name, sizeof name);
    int err = safe_write_file_synced(name, bytes.data(), bytes.size());
    if (err)
        write_failed_box(err);
    else
        drop_conversion(name);
    return err;
}

// The read replaces the highest levels, macros and control settings in memory with the file's, so
// changes to them made before this call are lost. A missing file is no error and is created by the
// write.
int update_player_file(void)
{
    int r = read_player_file();
    if (r && r != ENOENT)
        return r;
    return write_player_file();
}

// ---- Highest levels and a new player ----

static int find_hli_entry(void)
{
    // No current mission counts as the empty name, which has an entry of its own.
    const char *mission = Current_mission_filename ? Current_mission_filename : "";
    for (int i = 0; i < n_highest_levels; i++)
        if (str_casecmp(highest_levels[i].shortname, mission) == 0)
            return i;
    // A mission without an entry gets one at level 0, so even a lookup can grow the table. When
    // the table is full the last entry is taken over and its old level is lost.
    int i = n_highest_levels;
    if (i >= MAX_MISSIONS_HL)
        i = MAX_MISSIONS_HL - 1;
    else
        n_highest_levels++;
    str_copy(highest_levels[i].shortname, sizeof highest_levels[i].shortname, mission);
    highest_levels[i].level_num = 0;
    return i;
}

void set_highest_level(int level)
{
    call_tracef("set_highest_level", "%d", level);
    int r = read_player_file();
    // Any failure other than a missing file stops here, so a damaged or unreadable player file is
    // not overwritten.
    if (r && r != ENOENT)
        return;
    int i = find_hli_entry();
    // The level only goes up: with 5 stored, finishing level 3 changes nothing.
    if (level > highest_levels[i].level_num)
        highest_levels[i].level_num = (uint8_t)level;
    write_player_file();
}

int get_highest_level(void)
{
    // The result is ignored on purpose of the fallback: if the read fails, the answer comes from
    // the entries already in memory.
    read_player_file();
    int i = find_hli_entry();
    int highest = highest_levels[i].level_num;
    const char *mission = Current_mission_filename ? Current_mission_filename : "";
    // With the empty mission name, a higher level under "KELDMAR" counts as well: 4 under the
    // empty name and 9 under the other give 9.
    if (mission[0] == 0)
        for (int k = 0; k < n_highest_levels; k++)
            if (str_casecmp(highest_levels[k].shortname, "KELDMAR") == 0 && highest_levels[k].level_num > highest)
                highest = highest_levels[k].level_num;
    return highest;
}

// Returns 0 when the menu is cancelled, before any setting has changed, and 1 once all defaults
// are in place. Nothing is written to disk here.
int new_player_config(void)
{
    nm_item m[CONTROL_MAX_TYPES];
    for (;;) {
        for (int i = 0; i < CONTROL_MAX_TYPES; i++)
            nm_item_set(&m[i], NM_TYPE_MENU, engine_text(142 + i));
        int choice = newmenu_do1(nullptr, engine_text(178), CONTROL_MAX_TYPES, m, nullptr, Config_control_type);
        if (choice < 0)
            return 0;
        // Only answer 1 accepts this controller; any other goes back to the menu, whose items are
        // then set up afresh.
        if (choice == CONTROL_THRUSTMASTER_FCS &&
            nm_messagebox(engine_text(442), 2, "Choose another", engine_text(34), "%s", engine_text(443)) != 1)
            continue;
        std::memcpy(kconfig_settings, default_kconfig_settings, KCONFIG_SIZE);
        kc_set_controls();
        Config_control_type = (uint8_t)choice;
        if (choice >= CONTROL_JOYSTICK && choice <= CONTROL_GRAVIS_GAMEPAD)
            joydefs_calibrate();
        break;
    }
    // The new pilot starts with one entry for the empty mission name, the same form that
    // parse_image gives files older than version 6.
    n_highest_levels = 1;
    highest_levels[0].shortname[0] = 0;
    highest_levels[0].level_num = 1;
    Player_default_difficulty = 1;
    Default_leveling_on = Auto_leveling_on = 1;
    Config_joystick_sensitivity = 8;
    return 1;
}

// ---- The classic saved games ----

void init_game_list(void)
{
    // Clearing the first character frees a slot; the other fields stay and must not be read while
    // the name is empty.
    for (saved_game &g : saved_games)
        g.name[0] = 0;
}

int save_player_game(int slot_num, const char *text)
{
    ASSERT(slot_num < N_SAVE_SLOTS, "slot_num < N_SAVE_SLOTS", "engine/main/playsave");
    // The read must come before the slot is filled, because an old file that carries games
    // replaces the whole table. A missing file is accepted, as the write below creates it.
    int r = read_player_file();
    if (r && r != ENOENT)
        return r;
    saved_game &g = saved_games[slot_num];
    str_copy(g.name, sizeof g.name, text);
    g.plr = Players[Player_num];
    g.difficulty_level = Difficulty_level;
    g.primary_weapon = Primary_weapon;
    g.secondary_weapon = Secondary_weapon;
    g.cockpit_mode = Cockpit_mode;
    g.window_w = Game_window_w;
    g.window_h = Game_window_h;
    g.next_level_num = Next_level_num;
    g.auto_leveling_on = Auto_leveling_on;
    // The game itself stays in memory, since player_file_bytes writes no saved games; what reaches
    // the disk is the player file's other data.
    return write_player_file();
}

int load_player_game(int slot_num)
{
    int r = read_player_file();
    // Unlike saving, loading treats a missing player file as a failure.
    if (r)
        return r;
    ASSERT(slot_num < N_SAVE_SLOTS, "slot_num < N_SAVE_SLOTS", "engine/main/playsave");
    ASSERT(saved_games[slot_num].name[0] != 0, "saved_games[slot_num].name[0] != 0", "engine/main/playsave");
    const saved_game &g = saved_games[slot_num];
    // The current pilot's name is kept over the one in the save. This comes before the level is
    // set below, as it replaces the whole record, level included.
    player_restore(g.plr, Players[Player_num].pilot_name);
    Difficulty_level = g.difficulty_level;
    Auto_leveling_on = g.auto_leveling_on;
    Primary_weapon = (uint8_t)g.primary_weapon;
    Secondary_weapon = (uint8_t)g.secondary_weapon;
    Cockpit_mode = g.cockpit_mode;
    Game_window_w = g.window_w;
    Game_window_h = g.window_h;
    Players[Player_num].level = (int8_t)g.next_level_num;
    return 0;
}

// Returns the number of used slots, or -1 when the player file cannot be read, which includes a
// missing one. A null game_text only counts.
int get_game_list(char **game_text)
{
    if (read_player_file())
        return -1;
    int count = 0;
    for (int i = 0; i < N_SAVE_SLOTS; i++) {
        // Each of the N_SAVE_SLOTS buffers must hold a full name field. Free slots are copied too,
        // as empty strings, so positions in the list match slot numbers.
        if (game_text)
            str_copy(game_text[i], sizeof saved_games[i].name, saved_games[i].name);
        if (saved_games[i].name[0])
            count++;
    }
    return count;
}
