// The level-state store and save slots.
#include "engine/saves/levelstore.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/base/args.h"
#include "engine/base/calltrace.h"
#include "engine/base/datafiles.h"
#include "engine/base/fileset.h"
#include "engine/base/lebytes.h"
#include "engine/base/safewrite.h"
#include "engine/base/shutdown.h"
#include "engine/behaviour/warp.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/objbody.h"
#include "engine/data/bmread.h"
#include "engine/data/tblengine.h"
#include "engine/frontend/feentry.h"
#include "engine/frontend/femenu.h"
#include "engine/gameplay/wall.h"
#include "engine/mem/mem.h"
#include "engine/saves/levelfile.h"
#include "engine/spells/casting.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/world/walls.h"
#include "platform/plat.h"

// The lists block of a save game, held from zolstate_set_save_lists until zolstate_game_started
// applies and frees it. The copy belongs to this file (mem_malloc, mem_free); a null pointer goes
// with a size of 0.
static uint8_t *Save_lists;
static int Save_lists_size;
// What zolfe_loading_picture returned last. Nonzero means a picture is up and zolstate_loading_end
// still has to end it; that call sets it back to 0, so a picture is ended once.
static int Picture_shown;
static int Cleanup_registered;

// The order matters: index 0 is the level state, the one kind zolstate_slot_whole checks for form.
// slot_of reads an extension as at most three capitals, so a new entry has to fit that too.
static const char *const Ext[3] = {"LVL", "TIG", "TAP"};

// ---- files ----

static char *save_path(char *buf, size_t size, const char *file)
{
    char rel[80];
    snprintf(rel, sizeof rel, "%s/%s", "SAVE", file);
    return zol_user_path(buf, size, rel);
}

static void make_save_dir(void)
{
    char dir[600];
    plat_make_dir(zol_user_path(dir, sizeof dir, "SAVE"));
}

static int save_exists(const char *file)
{
    char path[600];
    return plat_is_regular_file(save_path(path, sizeof path, file));
}

// The names in SAVE, listed once for the loops over every level's files
// (one listing instead of a look-up of each of 300 names).
struct save_names {
    // A snapshot taken when the object is built: a file made later is not in it, so build it after
    // any step that may add files. A file removed since then is still caught, because has() looks
    // at the disk again.
    std::unordered_set<std::string> names;
    save_names()
    {
        char dir[600];
        // A folder that cannot be opened gives an empty set, and the loops over it then find
        // nothing to do.
        if (plat_dir *d = plat_dir_open(zol_user_path(dir, sizeof dir, "SAVE"))) {
            while (const char *e = plat_dir_next(d))
                names.insert(e);
            plat_dir_close(d);
        }
    }
    // A regular file of that name (the listing names folders too).
    bool has(const char *file) const { return names.count(file) && save_exists(file); }
};

static void save_remove(const char *file)
{
    // Does nothing when the name is absent or is a folder. A failed removal is not reported to the
    // caller.
    char path[600];
    save_path(path, sizeof path, file);
    if (plat_is_regular_file(path))
        std::remove(path);
}

static void temp_name(char *buf, size_t size, int n, int ext)
{
    // n is the level index from 0, not the level number: the state of level 1 is TEMP0.LVL, with
    // TEMP0.TIG and TEMP0.TAP beside it.
    snprintf(buf, size, "TEMP%d.%s", n, Ext[ext]);
}
static void slot_name(char *buf, size_t size, int s, int n, int ext)
{
    // s is the store slot and n the level index from 0, so slot 2 and level index 4 give
    // SG2_4.LVL. slot_of reads this pattern back; change both together.
    snprintf(buf, size, "SG%d_%d.%s", s, n, Ext[ext]);
}

// The working files of the levels.
static void delete_level_temps(void)
{
    const save_names there;
    char f[40];
    for (int n = 0; n < LS_LEVELS; n++)
        for (int e = 0; e < 3; e++) {
            temp_name(f, sizeof f, n, e);
            if (there.has(f))
                save_remove(f);
        }
}

static void delete_temp(void)
{
    // The table goes last. zolstate_exit_cleanup takes its presence as the sign that working files
    // may exist, so a deletion cut short here is still taken up at the next cleanup.
    delete_level_temps();
    save_remove("CSUF.LS");
}

int zol_user_find(const char *name, char *path, size_t size)
{
    // The path is filled in whether or not the file exists; the result alone tells the caller if a
    // regular file is there.
    zol_user_path(path, size, name);
    return plat_is_regular_file(path);
}

FILE *zol_user_fopen(const char *name, const char *mode)
{
    char path[600];
    return fopen(zol_user_path(path, sizeof path, name), mode);
}

int zol_user_remove(const char *name)
{
    char path[600];
    zol_user_path(path, sizeof path, name);
    // Three results: -1 when nothing has that name, 0 when it was removed, 1 when it is there but
    // could not be removed.
    if (!plat_path_exists(path))
        return -1;
    return std::remove(path) == 0 ? 0 : 1;
}

// ---- tables ----

static int zolstate_parse_table(const uint8_t *data, size_t size, level_table_entry *out)
{
    // A longer file is accepted and its extra bytes are ignored; a shorter one is refused before
    // any entry is written.
    if (!data || size < LS_TABLE_BYTES)
        return 0;
    for (int i = 0; i < LS_LEVELS; i++) {
        // Six bytes a level: two flag bytes, then the slot as a little-endian 32-bit number. Level
        // index 3 starts at byte 18, with flags at 18 and 19 and the slot at 20 to 23.
        // zolstate_format_table must keep the same layout.
        const uint8_t *p = data + 6 * i;
        out[i].has_temp = p[0];
        out[i].in_slot = p[1];
        out[i].slot = read_i32le(p + 2);
    }
    return 1;
}

void zolstate_format_table(const level_table_entry *in, uint8_t *out)
{
    for (int i = 0; i < LS_LEVELS; i++) {
        uint8_t *p = out + 6 * i;
        p[0] = (uint8_t)in[i].has_temp;
        p[1] = (uint8_t)in[i].in_slot;
        write_i32le(p + 2, in[i].slot);
    }
}

int zolstate_read_table(const char *name, level_table_entry *out)
{
    char path[600];
    file_bytes data;
    if (read_whole_file(save_path(path, sizeof path, name), data) != 0)
        return 0;
    // Parsed into a local table first, so out keeps its old contents on every failure.
    level_table_entry t[LS_LEVELS];
    if (!zolstate_parse_table(data.data(), data.size(), t))
        return 0;
    memcpy(out, t, sizeof t);
    return 1;
}

// Writes a table whole: 0, or the system error number.
static int write_table(const char *name, const level_table_entry *in)
{
    uint8_t img[LS_TABLE_BYTES];
    zolstate_format_table(in, img);
    // Made before each table write, since the folder may not exist yet in a new user folder.
    make_save_dir();
    char path[600];
    return safe_write_file(save_path(path, sizeof path, name), img, sizeof img);
}

int zolstate_write_table(const char *name, const level_table_entry *in)
{
    return write_table(name, in) == 0;
}

static void fresh_table(level_table_entry *t, int slot)
{
    // No level has a state here, so the slot number names no file yet. Callers pass -1 for a game
    // that belongs to no slot, and the slot's own number for a slot without a readable table.
    for (int i = 0; i < LS_LEVELS; i++)
        t[i] = level_table_entry{0, 0, slot};
}

// ---- games ----

void zolstate_exit_cleanup(void)
{
    // Without the running game's table no game was begun or loaded, and nothing is deleted.
    if (save_exists("CSUF.LS"))
        delete_temp();
}

static void register_cleanup(void)
{
    // Both a new game and a load come through here; the flag keeps the cleanup from being
    // registered twice.
    if (!Cleanup_registered) {
        Cleanup_registered = 1;
        shutdown_register(zolstate_exit_cleanup);
    }
}

void zolstate_new_game(void)
{
    register_cleanup();
    // The old game's working files go before the fresh table is written, so a TEMP file of the
    // last game can't be taken for a state of this one.
    delete_temp();
    memset(Zol_level_has_state, 0, sizeof Zol_level_has_state);
    level_table_entry t[LS_LEVELS];
    fresh_table(t, -1);
    // A failure is only reported and the game goes on. With no table to read, zolstate_save_level
    // and zolstate_restore_level then return 0.
    if (!zolstate_write_table("CSUF.LS", t)) {
        zol_log("State: cannot write %s/CSUF.LS\n", "SAVE");
        printf("State: cannot write %s/CSUF.LS\n", "SAVE");
    }
}

int zolstate_save_level(int n)
{
    level_table_entry t[LS_LEVELS];
    // n is tested first, so the table is not read for a bad index. Past this line n can index both
    // t and Zol_level_has_state.
    if (n < 0 || n >= LS_LEVELS || !zolstate_read_table("CSUF.LS", t)) {
        printf("State: no level table %s/CSUF.LS\n", "SAVE");
        return 0;
    }
    // The level is marked saved once its files are written, never before.
    if (!zolstate_write_level_files(n))
        return 0;
    // in_slot and slot stay as they were: the entry may still name an older copy in a slot, but
    // zolstate_restore_level looks at has_temp first.
    t[n].has_temp = 1;
    if (!zolstate_write_table("CSUF.LS", t)) {
        zol_log("State: cannot write %s/CSUF.LS\n", "SAVE");
        return 0;
    }
    // Set only after files and table are both on disk, so memory never claims a state that the
    // table does not name.
    Zol_level_has_state[n] = 1;
    return 1;
}

int zolstate_restore_level(int n)
{
    level_table_entry t[LS_LEVELS];
    if (n < 0 || n >= LS_LEVELS || !zolstate_read_table("CSUF.LS", t))
        return 0;
    char base[32];
    // The working copy is newer than the slot's and wins. With has_temp 1, in_slot 1, slot 3 and n
    // 4 the base is TEMP4; with has_temp 0 it is SG3_4. With neither, the level stays as it was
    // loaded.
    if (t[n].has_temp)
        snprintf(base, sizeof base, "TEMP%d", n);
    else if (t[n].in_slot && t[n].slot >= 0)
        snprintf(base, sizeof base, "SG%d_%d", t[n].slot, n);
    else
        return 0;
    return zolstate_read_level_files(base, n);
}

static void zolstate_close_doors(void)
{
    // The count is taken once, so the loop makes at most that many calls and ends even if a call
    // leaves Num_open_doors unchanged.
    int open = Num_open_doors;
    for (int k = 0; k < open && Num_open_doors > 0; k++)
        wall_close_door(0);
    // The second pass catches doors that stand open without being in the list of moving doors: a
    // nonzero state or the opened flag is enough.
    for (int w = 0; w < Num_walls && w < MAX_WALLS; w++) {
        wall &wl = Walls[w];
        if (wl.type != WALL_DOOR || !(wl.state || (wl.flags & WALL_DOOR_OPENED)))
            continue;
        // Both numbers index arrays below (Segments and the six sides), so a wall with either out
        // of range is passed over.
        if (wl.segnum < 0 || wl.segnum > Highest_segment_index || wl.sidenum < 0 || wl.sidenum > 5)
            continue;
        wl.state = WALL_DOOR_CLOSED;
        segment *seg = &Segments[wl.segnum];
        // The segment behind the door. A negative or too large child means there is none; cseg
        // then stays null, and only this wall's own state is closed.
        int child = seg->children[wl.sidenum];
        segment *cseg = nullptr;
        int cside = -1;
        if (child >= 0 && child <= Highest_segment_index) {
            cseg = &Segments[child];
            // The side of the neighbour that faces back to this one. A door is a wall on each side
            // of the opening, so the partner wall there is closed as well.
            cside = find_connect_side(seg, cseg);
            if (cside >= 0) {
                int cw = cseg->sides[cside].wall_num;
                if (cw >= 0 && cw < MAX_WALLS)
                    Walls[cw].state = WALL_DOOR_CLOSED;
            }
        }
        // Frame 0 of the door's clip goes on both faces. It needs a valid clip and a known partner
        // side; without them the textures stay as they are.
        if (wall_anim_valid(wl.clip_num) && cseg && cside >= 0)
            wall_set_tmap_num(seg, wl.sidenum, cseg, cside, wl.clip_num, 0);
    }
    // Clears just the opened bit, and on all walls, so walls skipped above lose it too. It runs
    // after the loop because the loop tests that bit.
    for (int w = 0; w < Num_walls && w < MAX_WALLS; w++)
        Walls[w].flags &= (uint8_t)~WALL_DOOR_OPENED;
}

// The names of a slot's files relative to the user folder.
static void slot_file(char *buf, size_t size, int s, int n, int ext)
{
    char f[40];
    slot_name(f, sizeof f, s, n, ext);
    snprintf(buf, size, "%s/%s", "SAVE", f);
}

// The set removes a file of a slot's level when it is there.
static void drop_if_there(file_set &set, const save_names &there, int s, int n, int ext)
{
    char f[40], rel[64];
    slot_name(f, sizeof f, s, n, ext);
    if (!there.has(f))
        return;
    snprintf(rel, sizeof rel, "%s/%s", "SAVE", f);
    fileset_drop(set, rel);
}

static int slot_owns(const char *name, const void *user);

int zolstate_stage_slot(file_set &set, int s, level_table_entry *next)
{
    // prev is what the slot holds on disk now. next starts as the running game's table and is
    // turned into the table the slot will have.
    level_table_entry prev[LS_LEVELS];
    if (set.err)
        return 0;
    // A committed save of the slot whose files could not all be put in
    // place yet is finished first; the new one waits for it.
    int had = 0;
    // Only a result of 0, a record that cannot be finished now, stops the new save. slot_owns
    // limits the names in the record to files of this slot.
    if (fileset_finish(set.base.c_str(), set.record.c_str(), &had, nullptr, slot_owns, &s) == 0) {
        set.err = EBUSY;
        set.failed = "an earlier save of the slot cannot be finished (" + set.record + ")";
        return 0;
    }
    if (!zolstate_read_table("CSUF.LS", next)) {
        if (!set.err) {
            set.err = ENOENT;
            set.failed = "no level table SAVE/CSUF.LS";
        }
        return 0;
    }
    char slot_table[24];
    snprintf(slot_table, sizeof slot_table, "SG%d.LS", s);
    // A slot without a readable table counts as holding no states.
    if (!zolstate_read_table(slot_table, prev))
        fresh_table(prev, s);
    make_save_dir();
    // Listed after fileset_finish, so files that step has just put in place are seen as well.
    const save_names there;
    char from[64], to[64];
    for (int i = 0; i < LS_LEVELS && !set.err; i++) {
        level_table_entry &e = next[i];
        // Example for a save into slot 2: a level with a working copy is taken from TEMP, one kept
        // in slot 5 is copied from SG5, and one already in slot 2 needs no copy, because its files
        // are in place.
        if (e.has_temp || (e.in_slot && e.slot != s)) {
            // The working files, or another slot's: the three files of
            // the level become the slot's.
            for (int x = 0; x < 3; x++) {
                if (e.has_temp) {
                    char temp[40];
                    temp_name(temp, sizeof temp, i, x);
                    snprintf(from, sizeof from, "%s/%s", "SAVE", temp);
                } else
                    slot_file(from, sizeof from, e.slot, i, x);
                slot_file(to, sizeof to, s, i, x);
                fileset_copy(set, to, from);
            }
            // Only after the three names are built, because slot_file above still needs the old
            // e.slot.
            e = level_table_entry{0, 1, s};
        } else if (!e.in_slot) {
            for (int x = 0; x < 3; x++) {
                // A level the running game has no state for must not keep this slot's files from
                // an older save.
                drop_if_there(set, there, s, i, x);
                if (prev[i].in_slot && e.slot != s && e.slot >= 0)
                    drop_if_there(set, there, e.slot, i, x);
            }
        }
        e.slot = s;
    }
    uint8_t img[LS_TABLE_BYTES];
    // Formatted after the loop, so the staged table already has has_temp cleared and the slot set
    // to s. The running game's own table is not touched here; zolstate_slot_committed writes it
    // after the commit.
    zolstate_format_table(next, img);
    snprintf(to, sizeof to, "%s/%s", "SAVE", slot_table);
    return fileset_write(set, to, img, sizeof img);
}

void zolstate_slot_committed(const level_table_entry *next)
{
    // The running game's table names the slot's files before its working
    // files go; a table that cannot be written keeps them.
    int ok = zolstate_write_table("CSUF.LS", next);
    fileset_step("update SAVE/CSUF.LS");
    if (!ok) {
        zol_log("State: cannot write %s/CSUF.LS; the working files stay\n", "SAVE");
        return;
    }
    const save_names there;
    char f[40];
    for (int i = 0; i < LS_LEVELS; i++)
        for (int x = 0; x < 3; x++) {
            temp_name(f, sizeof f, i, x);
            if (there.has(f)) {
                save_remove(f);
                fileset_step((std::string("remove SAVE/") + f).c_str());
            }
        }
}

void zolstate_set_begin(file_set &set, int s)
{
    char record[32];
    // The record's name has to match what zolstate_settle_slots searches for and
    // zolstate_slot_pending tests, SAVE/SG<s>.SET.
    snprintf(record, sizeof record, "%s/SG%d.SET", "SAVE", s);
    fileset_begin(set, Zol_user_dir, record);
}

int zolstate_save_slot(int s)
{
    // Earlier saves are settled and their .tmp files cleared before this one stages its own.
    zolstate_settle_slots("at a save");
    file_set set;
    zolstate_set_begin(set, s);
    level_table_entry next[LS_LEVELS];
    // The result is not tested here: an error met while staging is kept in set, which goes on to
    // fileset_commit.
    zolstate_stage_slot(set, s, next);
    if (fileset_commit(set) != 0) {
        zol_log("State: the level states of slot %d are not saved: %s\n", s - 1, set.failed.c_str());
        return 0;
    }
    // A committed save counts as saved even when its files are not all in place yet. In that case
    // the running table and the working files stay as they are.
    if (set.finished)
        zolstate_slot_committed(next);
    return 1;
}

// ---- settling ----

// The store slot a file of a save belongs to (its name without ".tmp"):
// SAVE's SG<s>.LS, SG<s>_<n>.<ext> and SG<s>.SET, the user folder's
// SG<s-1>.SG and THESTORE.<s>; -1 for any other name.
static int slot_of(const char *name, int in_save)
{
    int s = -1, n = -1, len = 0;
    char ext[4] = {};
    if (in_save) {
        // %n is stored only if the whole pattern matched, and name[len] == 0 then demands that
        // nothing follows. For SG3_7.LVL this sscanf still returns 1, but len stays 0 and name[0]
        // is 'S', so the name falls through to the third pattern, which gives slot 3.
        if (sscanf(name, "SG%d.LS%n", &s, &len) == 1 && name[len] == 0)
            return s;
        len = 0;
        if (sscanf(name, "SG%d.SET%n", &s, &len) == 1 && name[len] == 0)
            return s;
        len = 0;
        // The %3 limit keeps ext within its four bytes. A longer extension leaves a rest after len
        // and is refused.
        if (sscanf(name, "SG%d_%d.%3[A-Z]%n", &s, &n, ext, &len) == 3 && name[len] == 0)
            for (const char *e : Ext)
                if (strcmp(ext, e) == 0)
                    return s;
        return -1;
    }
    // The number in this name is one below the store slot: SG2.SG belongs to store slot 3, as do
    // SAVE/SG3.LS and THESTORE.3.
    if (sscanf(name, "SG%d.SG%n", &s, &len) == 1 && name[len] == 0)
        return s + 1;
    len = 0;
    if (sscanf(name, "THESTORE.%d%n", &s, &len) == 1 && name[len] == 0)
        return s;
    return -1;
}

// Whether a name of a commit record (relative to the user folder) is a
// file of store slot *user's save: in SAVE its table and level states, in
// the user folder its record and stock copy.
static int slot_owns(const char *name, const void *user)
{
    int s = *(const int *)user;
    if (std::strncmp(name, "SAVE/", 5) == 0) {
        const char *f = name + 5;
        size_t n = strlen(f);
        // The commit record has the slot's number as well, but it is not one of the files a save
        // puts in place, so a record that names it is refused.
        return slot_of(f, 1) == s && !(n > 4 && strcmp(f + n - 4, ".SET") == 0);
    }
    // A slash means some other folder, and such a name is never the slot's.
    return !strchr(name, '/') && slot_of(name, 0) == s;
}

// The names in a folder that end with ".tmp" and belong to a save.
static void leftovers(const char *dir_rel, int in_save, std::vector<std::pair<std::string, int>> &out)
{
    char dir[600];
    zol_user_path(dir, sizeof dir, dir_rel);
    plat_dir *d = plat_dir_open(dir);
    if (!d)
        return;
    while (const char *e = plat_dir_next(d)) {
        size_t n = strlen(e);
        // The length test keeps e + n - 4 inside the name and leaves out a file called just
        // ".tmp".
        if (n <= 4 || strcmp(e + n - 4, ".tmp") != 0)
            continue;
        // SG3.LS.tmp is looked up as SG3.LS and gives slot 3; the list then gets SAVE/SG3.LS.tmp.
        // Temporary files with any other stem are not listed, so they are never removed.
        std::string stem(e, n - 4);
        int s = slot_of(stem.c_str(), in_save);
        if (s >= 0)
            out.push_back({dir_rel[0] ? std::string(dir_rel) + "/" + e : std::string(e), s});
    }
    plat_dir_close(d);
}

void zolstate_settle_slots(const char *when)
{
    // The records are gathered and the folder closed before any is worked on, because finishing a
    // save changes the files in that folder.
    std::vector<int> pending, records;
    char dir[600];
    plat_dir *d = plat_dir_open(zol_user_path(dir, sizeof dir, "SAVE"));
    if (d) {
        while (const char *e = plat_dir_next(d)) {
            int s = -1, len = 0;
            // %d also takes a minus sign, so a negative slot has to be ruled out here.
            if (sscanf(e, "SG%d.SET%n", &s, &len) == 1 && e[len] == 0 && s >= 0)
                records.push_back(s);
        }
        plat_dir_close(d);
    }
    for (int s : records) {
        file_set set;
        zolstate_set_begin(set, s);
        int had = 0;
        std::string why;
        int r = fileset_finish(set.base.c_str(), set.record.c_str(), &had, &why, slot_owns, &s);
        // had is 0 when there was no record to deal with after all; nothing is logged and the slot
        // does not become pending.
        if (!had)
            continue;
        // The player's slot, as the screens number it, and the record.
        if (r == 1) {
            zol_log("State: the save into slot %d that was cut short after its commit is finished (%s, %s)\n", s - 1,
                    set.record.c_str(), when);
            continue;
        }
        // Reached when the record could not be finished (0) or was refused (any other result but
        // 1). Either way the slot's .tmp files are kept below, since its save is still open.
        pending.push_back(s);
        if (r == 0)
            zol_log("State: the save into slot %d that was cut short after its commit cannot be finished (%s, %s): "
                    "%s\n",
                    s - 1, set.record.c_str(), when, why.c_str());
        else
            zol_log("State: the save into slot %d is refused, nothing of it or of the older save changes (%s, %s): "
                    "%s\n",
                    s - 1, set.record.c_str(), when, why.c_str());
    }
    std::vector<std::pair<std::string, int>> files;
    leftovers("SAVE", 1, files);
    leftovers("", 0, files);
    int total = 0;
    for (const auto &f : files) {
        bool keep = false;
        // With slot 3 pending, SG3_0.LVL.tmp stays while SG2.LS.tmp is removed.
        for (int p : pending)
            keep = keep || p == f.second;
        char path[600];
        zol_user_path(path, sizeof path, f.first.c_str());
        // Only files really removed are counted and logged; one that can't be removed is passed
        // over in silence.
        if (keep || !plat_is_regular_file(path) || std::remove(path) != 0)
            continue;
        total++;
        zol_log("State: removed %s, left by a save that did not finish (%s)\n", f.first.c_str(), when);
    }
    if (total)
        printf("State: removed %d files left by a save that did not finish (%s)\n", total, when);
}

// 1 when store slot s has a commit record that could not be finished.
static int zolstate_slot_pending(int s)
{
    char name[24];
    snprintf(name, sizeof name, "SG%d.SET", s);
    return save_exists(name);
}

int zolstate_slot_whole(int s, int level, int need_table, char *why, size_t size)
{
    if (zolstate_slot_pending(s)) {
        snprintf(why, size, "its save did not finish (SAVE/SG%d.SET)", s);
        return 0;
    }
    char name[40], path[600];
    snprintf(name, sizeof name, "SG%d.LS", s);
    level_table_entry t[LS_LEVELS];
    if (!zolstate_read_table(name, t)) {
        snprintf(why, size, "SAVE/%s is missing or does not read", name);
        // why is filled even when need_table is 0 and the answer is 1, so callers should go by the
        // result, not by the text.
        return !need_table;
    }
    // level counts from 1. Any value outside 1 to LS_LEVELS, such as 0, skips this test, and only
    // the files are checked.
    if (level >= 1 && level <= LS_LEVELS && !t[level - 1].in_slot) {
        snprintf(why, size, "SAVE/%s keeps no state of its level %d", name, level);
        return 0;
    }
    for (int i = 0; i < LS_LEVELS; i++) {
        if (!t[i].in_slot)
            continue;
        for (int x = 0; x < 3; x++) {
            // The slot comes from the entry, not from s, so the files checked are the ones the
            // table names.
            slot_name(name, sizeof name, t[i].slot, i, x);
            file_bytes data;
            int err = read_whole_file(save_path(path, sizeof path, name), data);
            if (err) {
                snprintf(why, size, "SAVE/%s: %s", name, strerror(err));
                return 0;
            }
            // Only the .LVL file is checked for form; the two companions just have to be readable.
            if (x == 0 && !zolstate_level_file_form(data.data(), data.size())) {
                snprintf(why, size, "SAVE/%s is not a level state", name);
                return 0;
            }
        }
    }
    return 1;
}

int zolstate_load_slot(int s, std::string *why)
{
    register_cleanup();
    char slot_table[24];
    snprintf(slot_table, sizeof slot_table, "SG%d.LS", s);
    level_table_entry t[LS_LEVELS];
    int have = zolstate_read_table(slot_table, t);
    // Without a table in the slot the load still goes on with an empty one, and the function
    // returns 0 at the end. Only a failed write fills why, which lets a caller tell the two cases
    // apart.
    if (!have)
        fresh_table(t, -1);
    // The TEMP files belong to the game being left and are deleted below. A flag left set would
    // send zolstate_restore_level to a file that is gone.
    for (level_table_entry &e : t)
        e.has_temp = 0;
    // The running game's table is replaced whole before its working files
    // go: a table that cannot be written leaves the game as it was.
    if (int err = write_table("CSUF.LS", t)) {
        zol_log("State: cannot write %s/CSUF.LS: %s\n", "SAVE", strerror(err));
        if (why)
            *why = std::string("SAVE/CSUF.LS cannot be written: ") + strerror(err);
        return 0;
    }
    delete_level_temps();
    for (int i = 0; i < LS_LEVELS; i++)
        Zol_level_has_state[i] = have && t[i].in_slot ? 1 : 0;
    return have;
}

// ---- save lists ----

int zolstate_write_save_lists(uint8_t *buffer, int length)
{
    // The three counts are clamped to their arrays, so a bad count can neither read past an array
    // nor make need negative.
    int t = Num_triggers < 0 ? 0 : (Num_triggers > MAX_TRIGGERS ? MAX_TRIGGERS : Num_triggers);
    int r = Num_robot_centers < 0 ? 0 : (Num_robot_centers > MAX_ROBOT_CENTERS ? MAX_ROBOT_CENTERS : Num_robot_centers);
    int st = Num_fuelcenters < 0 ? 0 : (Num_fuelcenters > MAX_NUM_FUELCENS ? MAX_NUM_FUELCENS : Num_fuelcenters);
    // Three 4-byte counts plus the records. For 2 triggers, 1 robot center and 3 stations: 12 +
    // 108 + 16 + 120 = 256 bytes. With all lists empty the result is 12, so a return of 0 always
    // means that nothing was written.
    int need = 12 + 54 * t + 16 * r + 40 * st;
    if (!buffer || length < need)
        return 0;
    // Gives the bytes no field fills a fixed value, such as byte 11 of each station record.
    memset(buffer, 0, (size_t)need);
    uint8_t *p = buffer;
    write_i32le(p, t);
    p += 4;
    for (int i = 0; i < t; i++, p += 54) {
        const trigger &g = Triggers[i];
        p[0] = g.type;
        write_u16le(p + 1, (uint16_t)g.flags);
        write_i32le(p + 3, g.value);
        write_i32le(p + 7, g.time);
        p[11] = g.link_index;
        write_u16le(p + 12, (uint16_t)g.link_count);
        for (int k = 0; k < MAX_WALLS_PER_LINK; k++) {
            // Stored as 16 bits and read back signed, so -1 goes out as 0xFFFF and comes back as
            // -1. Segments start at byte 14 and sides at byte 34 of the 54, which leaves room for
            // ten of each.
            write_u16le(p + 14 + 2 * k, (uint16_t)g.seg[k]);
            write_u16le(p + 34 + 2 * k, (uint16_t)g.side[k]);
        }
    }
    write_i32le(p, r);
    p += 4;
    for (int i = 0; i < r; i++, p += 16) {
        const robot_center &m = RobotCenters[i];
        write_i32le(p, m.robot_types_mask);
        write_i32le(p + 4, m.maker_strength);
        write_i32le(p + 8, m.interval);
        write_u16le(p + 12, (uint16_t)m.segnum);
        write_u16le(p + 14, (uint16_t)m.fuelcen_num);
    }
    write_i32le(p, st);
    p += 4;
    for (int i = 0; i < st; i++, p += 40) {
        const station &f = Station[i];
        write_i32le(p, f.Type);
        write_i32le(p + 4, f.segnum);
        p[8] = f.Stage;
        p[9] = f.Switched_on;
        p[10] = f.Uses_left;
        write_i32le(p + 12, f.Stock);
        write_i32le(p + 16, f.Stock_limit);
        write_i32le(p + 20, f.Clock);
        write_i32le(p + 24, f.Shutoff_time);
        write_vecle(p + 28, f.Centre_pos);
    }
    return need;
}

void zolstate_set_save_lists(const uint8_t *bytes, int length)
{
    // The old copy is freed before the new one is made, so bytes must not point into it. Passing
    // null and 0 just clears the lists.
    if (Save_lists)
        mem_free(Save_lists);
    Save_lists = nullptr;
    Save_lists_size = 0;
    // Twelve bytes, three counts, is the least that can be a block. Anything shorter, or a failed
    // allocation, leaves no lists stored.
    if (bytes && length > 11) {
        Save_lists = (uint8_t *)mem_malloc((uint32_t)length, "save lists", __FILE__, __LINE__, 0);
        if (Save_lists) {
            memcpy(Save_lists, bytes, (size_t)length);
            Save_lists_size = length;
        }
    }
}

int zolstate_save_lists_size(void)
{
    return Save_lists_size;
}

// A count at p: 0 <= count <= max and count records of rec bytes fit.
static int take_count(const uint8_t *d, int64_t size, int64_t &at, int max, int rec, int &count)
{
    if (at + 4 > size)
        return 0;
    int32_t c = read_i32le(d + at);
    at += 4;
    // The product is taken in 64 bits, so a large count can't wrap. With size 100, at 0 and
    // records of 54 bytes, a count of 1 ends at 58 and fits, while 2 would end at 112 and is
    // refused. count is set only on success.
    if (c < 0 || c > max || at + (int64_t)c * rec > size)
        return 0;
    count = c;
    return 1;
}

int zolstate_apply_save_lists(const uint8_t *d, int length)
{
    if (!d || length < 12)
        return -1;
    // Three counts of zero mean the save brought no lists: the level keeps its own, and the result
    // is 0 rather than 1.
    if (read_i32le(d) == 0 && read_i32le(d + 4) == 0 && read_i32le(d + 8) == 0)
        return 0;
    int64_t at = 0, size = length;
    int t = 0, r = 0, s = 0;
    int ok = take_count(d, size, at, MAX_TRIGGERS, 54, t);
    if (ok) {
        Num_triggers = t;
        // at moves on with each record, so after the loop it stands on the next list's count. The
        // offsets in all three loops must match zolstate_write_save_lists.
        for (int i = 0; i < t; i++, at += 54) {
            const uint8_t *p = d + at;
            trigger &g = Triggers[i];
            g.type = p[0];
            g.flags = read_i16le(p + 1);
            g.value = read_i32le(p + 3);
            g.time = read_i32le(p + 7);
            g.link_index = p[11];
            g.link_count = read_i16le(p + 12);
            for (int k = 0; k < MAX_WALLS_PER_LINK; k++) {
                g.seg[k] = read_i16le(p + 14 + 2 * k);
                g.side[k] = read_i16le(p + 34 + 2 * k);
            }
        }
        ok = take_count(d, size, at, MAX_ROBOT_CENTERS, 16, r);
    }
    if (ok) {
        Num_robot_centers = r;
        for (int i = 0; i < r; i++, at += 16) {
            const uint8_t *p = d + at;
            robot_center &m = RobotCenters[i];
            m.robot_types_mask = read_i32le(p);
            m.maker_strength = read_i32le(p + 4);
            m.interval = read_i32le(p + 8);
            m.segnum = read_i16le(p + 12);
            m.fuelcen_num = read_i16le(p + 14);
        }
        ok = take_count(d, size, at, MAX_NUM_FUELCENS, 40, s);
    }
    if (ok) {
        Num_fuelcenters = s;
        for (int i = 0; i < s; i++, at += 40) {
            const uint8_t *p = d + at;
            station &f = Station[i];
            f.Type = read_i32le(p);
            f.segnum = read_i32le(p + 4);
            f.Stage = p[8];
            f.Switched_on = p[9];
            f.Uses_left = p[10];
            f.Stock = read_i32le(p + 12);
            f.Stock_limit = read_i32le(p + 16);
            f.Clock = read_i32le(p + 20);
            f.Shutoff_time = read_i32le(p + 24);
            f.Centre_pos = read_vecle(p + 28);
        }
        zol_log("State: the lists of the save game: %d triggers, %d matcens, %d fuel centers\n", t, r, s);
        printf("State: the lists of the save game: %d triggers, %d matcens, %d fuel centers\n", t, r, s);
        return 1;
    }
    zol_log("State: the lists of the save game are damaged\n");
    printf("State: the lists of the save game are damaged\n");
    return -1;
}

// ---- -statetest ----

static int St_looked, St_on, St_door_seg = -1, St_door_side = -1, St_obj = -1, St_warp_seg = -1, St_back_seg = -1,
                             St_damage = 1000;
// St_frame counts from the latest level start and St_level_starts counts those starts; together
// they choose the step in zolstate_test_frame.
static int St_frame, St_level_starts, St_back_done;

void zolstate_test_reset(void)
{
    // With St_looked cleared, the next level start reads the argument again.
    St_looked = St_on = 0;
    St_door_seg = St_door_side = St_obj = St_warp_seg = St_back_seg = -1;
    St_damage = 1000;
    St_frame = St_level_starts = St_back_done = 0;
}

static void st_dump(const char *text)
{
    printf("STATETEST %s: level %d frame %d", text, Current_level_num, St_frame);
    if (St_obj >= 0 && St_obj <= Highest_object_index && Objects[St_obj].type != OBJ_NONE) {
        const object &o = Objects[St_obj];
        // Shields and positions are 16.16 fixed point: 6553600 prints as 100.0.
        printf("; object %d type %d id %d shields %.1f flags 0x%x control %d", St_obj, o.type, o.id,
               o.shields / 65536.0, o.flags, o.control_type);
        if (o.type == OBJ_ROBOT)
            printf(" hostile %d", zol_creature_is_hostile(&o) ? 1 : 0);
    }
    if (ConsoleObject)
        printf("; player seg %d pos %.2f %.2f %.2f", ConsoleObject->segnum, ConsoleObject->pos.x / 65536.0,
               ConsoleObject->pos.y / 65536.0, ConsoleObject->pos.z / 65536.0);
    printf("\n");
    fflush(stdout);
}

static void st_level_start(void)
{
    // The argument is read at the first level start only; later starts use the values already
    // taken.
    if (!St_looked) {
        St_looked = 1;
        const char *v = zol_arg_value("-statetest");
        if (FindArg("-statetest") && v) {
            St_on = 1;
            // Numbers left out keep their defaults: "12,3" sets door segment 12 and side 3, while
            // the object and both warp segments stay -1 and the damage 1000.
            sscanf(v, "%d,%d,%d,%d,%d,%d", &St_door_seg, &St_door_side, &St_obj, &St_warp_seg, &St_back_seg,
                   &St_damage);
        }
    }
    if (!St_on)
        return;
    St_level_starts++;
    St_frame = 0;
    // With no door given, the level's doors and creatures are printed, which supplies the numbers
    // for the argument.
    if (St_door_seg < 0) {
        for (int w = 0; w < Num_walls && w < MAX_WALLS; w++)
            if (Walls[w].type == WALL_DOOR)
                printf("STATETEST door wall %d seg %d side %d flags 0x%x\n", w, Walls[w].segnum, Walls[w].sidenum,
                       Walls[w].flags);
        for (int i = 0; i <= Highest_object_index; i++)
            if (Objects[i].type == OBJ_ROBOT)
                printf("STATETEST creature %d id %d seg %d shields %.1f\n", i, Objects[i].id, Objects[i].segnum,
                       Objects[i].shields / 65536.0);
    }
    st_dump("level start");
}

static void st_place_player(int seg)
{
    if (seg < 0 || seg > Highest_segment_index || !ConsoleObject)
        return;
    // The position is set before the relink, so that the object's place and its segment agree.
    compute_segment_center(&ConsoleObject->pos, &Segments[seg]);
    obj_relink((int)(ConsoleObject - Objects), seg);
}

void zolstate_test_frame(void)
{
    if (!St_on)
        return;
    St_frame++;
    // The script: on the first level, frame 30 opens the door and hits the creature, and frame 150
    // moves the player to the warp segment. On the second level start, frame 60 moves the player
    // to the way back.
    if (St_level_starts == 1 && St_frame == 30 && St_door_seg >= 0) {
        // A door out of range ends this frame's work here, before the creature is hit.
        if (St_door_seg > Highest_segment_index || St_door_side < 0 || St_door_side > 5)
            return;
        segment *seg = &Segments[St_door_seg];
        if (seg->sides[St_door_side].wall_num >= 0)
            wall_open_door(seg, St_door_side);
        if (St_obj >= 0 && St_obj <= Highest_object_index && Objects[St_obj].type == OBJ_ROBOT)
            zol_damage_creature_direct(&Objects[St_obj], ConsoleObject, St_damage * 65536);
        st_dump("door opened, creature hit");
    }
    if (St_level_starts == 1 && St_frame == 149)
        st_dump("before the warp");
    if (St_level_starts == 1 && St_frame == 150)
        st_place_player(St_warp_seg);
    if (St_level_starts == 2 && St_frame == 60 && !St_back_done) {
        St_back_done = 1;
        st_place_player(St_back_seg);
    }
    if (St_frame % 100 == 0)
        st_dump("frame");
}

// ---- hooks ----

int zolstate_warp_leave(int n)
{
    // Before the save, so the level is written with its doors closed and not partway through a
    // movement.
    zolstate_close_doors();
    return zolstate_save_level(n);
}

static void zolstate_loading_end(void)
{
    if (Picture_shown)
        zolfe_loading_picture_end();
    Picture_shown = 0;
}

void zolstate_warp_enter(int n)
{
    zolstate_clear_images();
    // The result is not needed: a level without a state stays as it was freshly loaded.
    zolstate_restore_level(n);
    zolstate_loading_end();
    st_level_start();
}

void zolstate_game_started(int level)
{
    call_tracef("zolstate_game_started", "%d", level);
    zolstate_clear_images();
    // Noted now, because the lists are freed a few lines on while the spell step below still has
    // to know that there were some.
    int had_lists = Save_lists != nullptr;
    if (Save_lists) {
        zolstate_apply_save_lists(Save_lists, Save_lists_size);
        zolstate_set_save_lists(nullptr, 0);
    }
    // level counts from 1 and the store from 0, hence level - 1.
    if (zolstate_restore_level(level - 1)) {
        zol_trig_player_placed();
        // The running cast's time comes from the AI block of the restore just made.
        // zolstate_clear_images ran at the top, so the ok flag can't be left over from an earlier
        // level.
        if (had_lists && Zolstate_ai_block_ok)
            zol_spell_cast_load(read_i32le(Zolstate_ai_block + LS_AI_CAST_TIMER));
    }
    zolstate_loading_end();
    st_level_start();
}

int zolstate_level_loading(const char *level_file)
{
    call_tracef("zolstate_level_loading", "%s", level_file ? level_file : "");
    char name[16];
    int k = 0;
    // Takes the name up to the first dot, at most 15 characters to leave room for the closing
    // zero. A null level_file gives an empty name.
    for (; level_file && level_file[k] && level_file[k] != '.' && k < 15; k++)
        name[k] = level_file[k];
    name[k] = 0;
    int from = zolfe_loading_from_frontend();
    int picture = -1;
    if (from == 1)
        picture = 12;
    else {
        if (from == 0) {
            // The level already loaded needs no picture.
            if (strcasecmp(name, Bm_level_name) == 0)
                return 0;
            char table[24];
            snprintf(table, sizeof table, "%s.BIN", name);
            int32_t len = 0;
            uint8_t *data = zol_load_file(table, &len);
            if (!data)
                return 0;
            char egg[14] = {0};
            // 13 bytes are copied, so more than 12 must be there. egg has 14 zeroed bytes, so the
            // name is terminated whatever the file holds.
            int have_egg = len > 12;
            if (have_egg)
                memcpy(egg, data, 13);
            mem_free(data);
            // A level that uses the graphics file already loaded gets no picture, except when that
            // file is SHORT.EGG.
            if (have_egg && egg[0] && strcasecmp(egg, Bm_egg_name) == 0 && strcasecmp(egg, "SHORT.EGG") != 0)
                return 0;
        }
        static const int list[6] = {156, 157, 158, 159, 160, 155};
        // The low byte modulo 6 picks the entry: 200 gives index 2, picture 158. As 256 is not a
        // multiple of 6, the first four entries come up slightly more often (43 values against
        // 42).
        picture = list[(rand() & 0xFF) % 6];
    }
    // The result is kept, not just returned, so that zolstate_loading_end knows whether there is a
    // picture to end.
    Picture_shown = zolfe_loading_picture(picture);
    return Picture_shown;
}

int zolstate_loading_picture_shown(void)
{
    return Picture_shown;
}
