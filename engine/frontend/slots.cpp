// The load and save screens.
#include "engine/frontend/slots.h"

#include <cstdio>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/lebytes.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/base/datafiles.h"
#include "engine/character/character.h"
#include "engine/character/charsave.h"
#include "engine/character/combatframe.h"
#include "engine/character/itemuse.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/inventory.h"
#include "engine/data/bmread.h"
#include "engine/frontend/feentry.h"
#include "engine/frontend/femenu.h"
#include "engine/frontend/marketstock.h"
#include "engine/frontend/saverec.h"
#include "engine/frontend/script.h"
#include "engine/frontend/town.h"
#include "engine/base/fileset.h"
#include "engine/base/safewrite.h"
#include "engine/mem/mem.h"
#include "engine/frontend/descwin.h"
#include "engine/frontend/dialogue.h"
#include "engine/saves/levelstore.h"
#include "engine/saves/missions.h"
#include "engine/frontend/scroll.h"
#include "engine/spells/spellbook.h"
#include "engine/ui/display.h"
#include "engine/ui/msgbox.h"
#include "engine/ui/msgwin.h"
#include "engine/ui/newmenu.h"
#include "engine/world/gamestate.h"
#include "engine/world/plotflags.h"

// Shows the ten save slots, writes the running game into one of them and reads one back. Both save
// screens edit the slot lines in place and pass the chosen one to fe_save_slot, which gathers the
// level state, market stock and record in one file_set and commits them together. The load screen,
// in either form, ends in fe_load_slot, which refuses a bad slot through a run of checks before it
// fills the character, market, mission and Fe_load globals. Slots count from 0 here, while the
// level store and the market take n + 1.
constexpr int SLOTS = 10;
// Bytes of a slot line with its closing zero. The save screens use the same buffer for the typed
// description, so it must stay longer than their text_len of 19.
constexpr int LINE = 48;

// ---- The slot lines ----

// Whether slot n's record and the files it names are whole for a load: a
// missing or short record is the record reader's to refuse. A record from
// the user folder needs its level table; one of a data folder may come
// without level states. why gets the reason.
static int slot_whole(int n, char *why, size_t size)
{
    char name[16], path[600];
    snprintf(name, sizeof name, "SG%d.SG", n);
    int user = zol_user_find(name, path, sizeof path);
    if (!user && !zol_find_file(name, path, sizeof path))
        return 1;
    // The last field needed is the four-byte level at offset 41, so 41 + 4 = 45 bytes are enough.
    uint8_t head[45];
    FILE *f = fopen(path, "rb");
    if (!f)
        return 1;
    size_t got = fread(head, 1, sizeof head, f);
    fclose(f);
    if (got != sizeof head)
        return 1;
    int level = read_i32le(head + 41);
    // The number at offset 28 is 0 for a game saved in a level; fe_load_slot reads the same field
    // to tell the town.
    int in_level = read_i32le(head + 28) == 0;
    // A town save passes level 0. A level save passes at least 1: a stored 0 becomes 1, a stored 5
    // stays 5.
    return zolstate_slot_whole(n + 1, in_level ? (level < 1 ? 1 : level) : 0, user, why, size);
}

// The slot lines; for a load screen a slot whose files are not whole says
// so.
static void slot_lines(char lines[SLOTS][LINE], int *readable, int for_load)
{
    int r = 0;
    for (int n = 0; n < SLOTS; n++) {
        char why[200];
        if (!zolfe_read_save_head(n, lines[n]))
            str_copy(lines[n], LINE, engine_text(67));
        else {
            // A damaged slot still counts as readable, so the front-end load screen opens even
            // when it is the sole one; fe_load_slot refuses it if chosen.
            r++;
            if (for_load && !slot_whole(n, why, sizeof why)) {
                char desc[24];
                // The line is copied out first because snprintf may not read from the buffer it
                // writes. At most 23 characters are kept, which leaves room for the added word.
                str_copy(desc, sizeof desc, lines[n]);
                snprintf(lines[n], LINE, zol_tr_fmt("%s (damaged)"), desc);
            }
        }
    }
    if (readable)
        *readable = r;
}

// ---- Saving and the save screens ----

int fe_save_slot(int n, const char *description, int in_town)
{
    zolstate_settle_slots("at a save");
    int s = n + 1;
    file_set set;
    zolstate_set_begin(set, s);
    // Levels count from 1 and the level store from 0, hence the - 1. A failure is noted in the set
    // and the staging goes on; its text is what the log prints if the commit returns an error.
    if (!in_town && !zolstate_save_level(Current_level_num - 1)) {
        set.err = EIO;
        set.failed = "the state of level " + std::to_string(Current_level_num) + " cannot be written";
    }
    // Filled while staging and handed to the level store after a finished commit. Until then it is
    // just a proposal for the new level table.
    level_table_entry next[LS_LEVELS];
    zolstate_stage_slot(set, s, next);
    fe_market_stage(set, s);
    int length = zolfe_stage_save(set, n, description, in_town);
    int err = fileset_commit(set);
    const char *what = err == 0 ? "wrote" : "cannot write";
    zol_log("Front end: %s SG%d.SG: '%s', %d bytes\n", what, n, Zol_char.name, length);
    printf("Front end: %s SG%d.SG: '%s', %d bytes\n", what, n, Zol_char.name, length);
    if (err) {
        // The slot's older save is whole: nothing of it was touched.
        zol_log("Front end: the game could not be saved into slot %d: %s\n", n, set.failed.c_str());
        return 0;
    }
    // Until every file of the save is in place the running game keeps its
    // working files.
    if (set.finished)
        zolstate_slot_committed(next);
    else
        zol_log("Front end: the save into slot %d is committed; its files are put in place at the next start\n", n);
    return 1;
}

void fe_save_game(void)
{
    char lines[SLOTS][LINE];
    slot_lines(lines, nullptr, 0);
    fe_menu_item items[SLOTS] = {};
    for (int n = 0; n < SLOTS; n++) {
        items[n].type = 5;
        items[n].label = "";
        // The menu edits lines[n] itself, so after the menu lines[choice] is the description to
        // save, whether it was retyped or left as it stood.
        items[n].text = lines[n];
        items[n].text_len = 19;
    }
    // Any choice outside 0 to 9 leaves without saving, as does a quit during the menu.
    int choice = fe_menu(nullptr, engine_text(796), items, SLOTS, 0, 1);
    if (choice < 0 || choice >= SLOTS || Fe_quit)
        return;
    if (fe_save_slot(choice, lines[choice], 1))
        return;
    // With Zol_fix_save_open_text off, a save that failed with Sg_open_failed set ends without a
    // message; other failures show text 800.
    if (!Zol_fix_save_open_text && Sg_open_failed)
        return;
    fe_message_box(nullptr, engine_text(800), 1, engine_text(34), nullptr);
}

void zolfe_game_save(void)
{
    char lines[SLOTS][LINE];
    slot_lines(lines, nullptr, 0);
    int choice;
    if (Fe_test_slot >= 0 && Fe_test_slot < SLOTS) {
        choice = Fe_test_slot;
        // The test slot serves one save. Setting it to -1 brings the menu back for the next call.
        Fe_test_slot = -1;
        str_copy(lines[choice], LINE, "QUEST TEST");
    } else {
        nm_item items[SLOTS];
        for (int n = 0; n < SLOTS; n++) {
            nm_item_set(&items[n], NM_TYPE_INPUT, lines[n]);
            items[n].text_len = 19;
        }
        choice = newmenu_do(nullptr, engine_text(796), SLOTS, items, nullptr);
        if (choice < 0 || choice >= SLOTS)
            return;
    }
    // Tested after both branches, so a quit stops the test save as well as the chosen one.
    if (Fe_quit)
        return;
    if (fe_save_slot(choice, lines[choice], 0))
        return;
    if (!Zol_fix_save_open_text && Sg_open_failed)
        return;
    nm_messagebox(nullptr, 1, engine_text(34), "%s", engine_text(800));
}

// ---- Loading a slot ----

static void loaded_character(void)
{
    static const char races[] = "hdekf";
    static const char classes[] = "cmft";
    int race = Zol_char.race;
    int cls = Zol_char.class1;
    // Builds three letters from race, sex and class: race 2, sex 0, class 1 gives "emm". A race
    // outside 0 to 4 falls back to h and a class outside 0 to 3 to f, so the tables are not read
    // past their ends.
    Zol_player_archive[0] = race >= 0 && race <= 4 ? races[race] : 'h';
    Zol_player_archive[1] = Zol_char.sex ? 'f' : 'm';
    Zol_player_archive[2] = cls >= 0 && cls <= 3 ? classes[cls] : 'f';
    Zol_player_archive[3] = 0;
    player &pl = Players[Player_num];
    memset(pl.pilot_name, 0, sizeof pl.pilot_name);
    memcpy(pl.pilot_name, Zol_char.name, CALLSIGN_LEN);
    // The copy takes exactly CALLSIGN_LEN bytes and may bring no zero, so the closing one is set
    // here; pilot_name must hold one byte more than CALLSIGN_LEN.
    pl.pilot_name[CALLSIGN_LEN] = 0;
    Zol_player_portrait = Zol_char.portrait;
    Fe_have_character = 1;
}

// Works in two halves: up to zolstate_load_slot it can refuse and return 0, after it the load runs
// through to the end. A new check belongs in the first half, and must free buf. *error starts as
// 802, so the early returns need not set it.
int fe_load_slot(int n, int *error)
{
    zolstate_settle_slots("at a load");
    char name[16], path[600];
    snprintf(name, sizeof name, "SG%d.SG", n);
    *error = 802;
    // Same search order as slot_whole, user folder first, so both look at the same file.
    if (!zol_user_find(name, path, sizeof path) && !zol_find_file(name, path, sizeof path))
        return 0;
    FILE *f = fopen(path, "rb");
    if (!f)
        return 0;
    uint8_t *buf = (uint8_t *)mem_malloc(SG_MAX, "save record", __FILE__, __LINE__, 1);
    if (!buf) {
        fclose(f);
        return 0;
    }
    int got = (int)fread(buf, 1, SG_MAX, f);
    fclose(f);
    // The first SG_RECORD bytes are the fixed record; what follows them is the save lists of a
    // game saved in a level.
    if (got < SG_RECORD) {
        mem_free(buf);
        return 0;
    }
    // A slot whose level states are not all there is refused before
    // anything changes: never a fresh level under the saved character.
    char why[200];
    if (!slot_whole(n, why, sizeof why)) {
        zol_log("Front end: slot %d is damaged: %s\n", n, why);
        printf("Front end: slot %d is damaged: %s\n", n, why);
        mem_free(buf);
        return 0;
    }
    if (!zol_char_save_readable(buf, (size_t)got)) {
        // A record with this mark that is still not readable gets its own text, 804. This refusal,
        // unlike the others, also drops the current character and resets the town.
        if (memcmp(buf, "QGSS", 4) == 0) {
            Fe_have_character = 0;
            fe_town_reset();
            Fe_full_list = 0;
            *error = 804;
        }
        mem_free(buf);
        return 0;
    }
    // The slot's level table becomes the running game's before anything
    // else of the game changes: a load that cannot set it up leaves the
    // game (or the menu) as it was, and never a saved character over a
    // level that was not restored.
    std::string cannot;
    zolstate_load_slot(n + 1, &cannot);
    if (!cannot.empty()) {
        zol_log("Front end: cannot load slot %d: %s\n", n, cannot.c_str());
        printf("Front end: cannot load slot %d: %s\n", n, cannot.c_str());
        mem_free(buf);
        return 0;
    }
    zol_char_load_save_bytes(buf, (size_t)got, path);
    if (Fe_save_record)
        mem_free(Fe_save_record);
    zol_spell_fill_at_start(0);
    // Ownership of buf passes to Fe_save_record, which the next load frees. The code below still
    // reads buf, so it must not be freed from here on.
    Fe_save_record = buf;
    Fe_save_record_size = got;
    int town = read_i32le(buf + 28) != 0;
    fe_market_store(n + 1, 0);
    // A stored time of 0 leaves GameTime as it was.
    if (read_i32le(buf + 49))
        GameTime = read_i32le(buf + 49);
    Difficulty_level = 2;
    zol_dlg_reset_view();
    zol_scroll_reset();
    zol_desc_reset();
    zol_combat_reset_view();
    zol_msg_forget();
    Fe_olbrisk_mission = read_i32le(buf + 133);
    Fe_olbrisk_blurb = read_i32le(buf + 137);
    zol_mission_read_save(buf, got);
    zol_char_curse_names();
    int result;
    if (town) {
        fe_market_check_rewards();
        // A town save has no lists; passing null replaces those set by an earlier load.
        zolstate_set_save_lists(nullptr, 0);
        result = 4;
    } else {
        zol_gear_pearl_keep();
        fe_market_check_rewards();
        // Points into buf behind the fixed record; buf stays allocated as Fe_save_record.
        zolstate_set_save_lists(buf + SG_RECORD, got - SG_RECORD);
        result = 2;
    }
    // Either 1 or 2 after a load, so 0 is left to mean that no load has set it.
    Fe_load_cheats = read_i32le(buf + 7366) ? 2 : 1;
    int level = read_i32le(buf + 41);
    Fe_load_level = level < 1 ? 1 : level;
    loaded_character();
    const char *where = town ? "in Harbrimor" : "in a level";
    zol_log("Front end: loaded %s: '%s', %s, level %d, %d items, %d bytes\n", path, Zol_char.name, where, Fe_load_level,
            Zol_n_inventory, got);
    printf("Front end: loaded %s: '%s', %s, level %d, %d items\n", path, Zol_char.name, where, Fe_load_level,
           Zol_n_inventory);
    *error = 0;
    return result;
}

// ---- The load screen ----

static int load_failed(int n, int error, int in_game)
{
    const char *text = engine_text(error);
    // A test load writes the failure to the logs instead of opening a box that would wait for an
    // answer.
    if (Fe_test_load) {
        zol_log("Front end: cannot load slot %d: %s\n", n, text);
        zol_char_log("test: cannot load slot %d: %s\n", n, text);
    } else if (in_game)
        nm_messagebox(nullptr, 1, engine_text(34), "%s", text);
    else
        fe_message_box(nullptr, text, 1, engine_text(34), nullptr);
    return 0;
}

int fe_load_game(int in_game)
{
    char lines[SLOTS][LINE];
    int readable = 0;
    slot_lines(lines, &readable, 1);
    int n;
    if (!in_game) {
        if (readable == 0) {
            fe_message_box(nullptr, engine_text(797), 1, engine_text(34), nullptr);
            return 0;
        }
        fe_menu_item items[SLOTS + 1] = {};
        // The blank heading takes item 0, so slot k is item k + 1 and a choice of 3 means slot 2.
        // The menu starts on item 1, the first slot.
        items[0].type = 4;
        items[0].label = "\n\n\n\n";
        char probe[24];
        for (int k = 0; k < SLOTS; k++) {
            // The head is read again because the line alone does not tell an empty slot from a
            // used one. Empty slots get the heading's type, 4.
            items[k + 1].type = zolfe_read_save_head(k, probe) ? 0 : 4;
            items[k + 1].label = lines[k];
        }
        Menu_width = 190;
        int choice = fe_menu(nullptr, engine_text(798), items, SLOTS + 1, 1, 1);
        if (choice < 1 || choice > SLOTS || Fe_quit)
            return 0;
        n = choice - 1;
    } else {
        if (Fe_test_slot >= 0 && Fe_test_slot < SLOTS) {
            n = Fe_test_slot;
            Fe_test_slot = -1;
        } else {
            nm_item items[SLOTS + 1];
            nm_item_set(&items[0], NM_TYPE_TEXT, "\n\n\n\n");
            int any = 0;
            for (int k = 0; k < SLOTS; k++) {
                // The in-game form tells an empty slot by its line: blank, or equal to the text
                // slot_lines puts there.
                int empty = !lines[k][0] || strcmp(lines[k], engine_text(67)) == 0;
                nm_item_set(&items[k + 1], empty ? NM_TYPE_TEXT : NM_TYPE_MENU, lines[k]);
                any |= !empty;
            }
            if (!any) {
                nm_messagebox(nullptr, 1, engine_text(34), "%s", engine_text(797));
                return 0;
            }
            int choice = newmenu_do3(nullptr, engine_text(798), SLOTS + 1, items, nullptr, 1, nullptr, 190, -1);
            if (choice < 1 || choice > SLOTS)
                return 0;
            n = choice - 1;
        }
        if (Fe_quit)
            return 0;
        // The running game is about to be replaced, so the player is asked; any answer but the
        // first button keeps it. A test load skips the question.
        if (!Fe_test_load && nm_messagebox(nullptr, 2, engine_text(32), engine_text(33), "%s", engine_text(801)) != 0)
            return 0;
    }
    int error = 0;
    int result = fe_load_slot(n, &error);
    if (!result)
        load_failed(n, error, in_game);
    // Cleared after load_failed, which still reads it.
    Fe_test_load = 0;
    return result;
}
