// The table reader: lines and their words, the section dispatch, and the
// load of a level's tables with the corrections and the added lines.
#include "engine/data/bmread.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/datafiles.h"
#include "engine/base/error.h"
#include "engine/base/shutdown.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/data/addedspells.h"
#include "engine/data/archive_seam.h"
#include "engine/data/itemfix.h"
#include "engine/data/tbledit.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblfile.h"
#include "engine/data/tblhooks.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/mem/mem.h"

// Turns the text tables of a level and a player character into the game's data tables.
// bm_load_level_tables loads both texts and their archives, feeds the text through bm_read_text
// line by line to bm_parse_line, then applies corrections and extra lines and checks the effects.
// Each word goes to the section or keyword handlers, with bm_flag carrying the current section
// from line to line. The player text waits in Player_tbl_text until a $PLAYER line calls for it or
// the level text ends. The io_ functions at the end give the correction code access to the
// finished rows.
int linenum;
int In_player_text;
int Bm_tbl_warnings;

char Bm_level_name[16], Bm_player_name[16], Bm_egg_name[16];
int Bm_level_first_model;
// Set only between the loading of the player text and its reading; whoever reads it clears the
// pointer first and frees the text afterwards.
static char *Player_tbl_text;
char Zol_player_archive[4] = "hmc";
static int Installed;

static int Bm_set_up; // a table load has happened and bm_close has work
static int Bm_init_done;
static int Reading_player_text;
static tbl_hooks Tbl_hooks;

void tbl_set_hooks(const tbl_hooks *hooks)
{
    Tbl_hooks = hooks ? *hooks : tbl_hooks{};
}

// ---- numbers ----

// A real number as 16.16, truncated and saturated.
fix bm_to_fix(double v)
{
    v *= 65536.0;
    // Only a NaN differs from itself; it becomes 0. The range tests below come before the cast
    // because converting an out-of-range double to an integer is undefined. 1.5 gives 98304.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return FIX_MAX;
    if (v <= -2147483648.0)
        return FIX_MIN;
    return (fix)v;
}

fix bm_atof_fix(const char *s)
{
    return s ? bm_to_fix(std::atof(s)) : 0;
}

int bm_atoi(const char *s)
{
    if (!s)
        return 0;
    // A long may be wider than an int, so the value is clamped rather than cut.
    long v = std::strtol(s, nullptr, 10);
    if (v > 0x7FFFFFFF)
        return 0x7FFFFFFF;
    if (v < -0x7FFFFFFF - 1)
        return -0x7FFFFFFF - 1;
    return (int)v;
}

static inline int is_blank(int c)
{
    return c == ' ' || c == '\t';
}

// Looks at the characters only: an optional sign, then digits and points. "-5" and ".5" pass;
// "1e3", "-" and an empty string do not.
int bm_is_number(const char *s)
{
    if (!s)
        return 0;
    if (*s == '+' || *s == '-')
        s++;
    if (!*s)
        return 0;
    for (; *s; s++)
        if (!((*s >= '0' && *s <= '9') || *s == '.'))
            return 0;
    return 1;
}

// ---- the reader ----

void bm_report(const char *fmt, ...)
{
    char msg[300];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(msg, sizeof msg, fmt, ap);
    va_end(ap);
    Bm_tbl_warnings++;
    zol_log("Table line %d%s: %s\n", linenum, In_player_text ? " (player table)" : "", msg);
}

void bm_read_text(const char *text)
{
    if (!text)
        return;
    char *buf = (char *)mem_malloc(BM_LINE_BUFFER, "table line", __FILE__, __LINE__, 0);
    linenum = 0;
    const char *p = text;
    while (*p) {
        const char *nl = std::strchr(p, '\n');
        size_t len = nl ? (size_t)(nl - p) : std::strlen(p);
        // Counted before parsing, and for skipped lines too, so that reports name the line's true
        // place in the text.
        linenum++;
        if (len <= BM_LINE_BUFFER - 2) {
            // The parser writes into its line, so it works on this copy and the source text stays
            // whole.
            std::memcpy(buf, p, len);
            buf[len] = 0;
            bm_parse_line(buf);
        } else {
            bm_report("line too long (%d characters), skipped", (int)len);
        }
        p += len;
        if (*p == '\n')
            p++;
    }
    mem_free(buf);
}

// ---- the parser ----

static void read_player_text_here(void)
{
    // The pointer is cleared before the reading starts, so the text is taken once only. The line
    // number is saved because bm_read_text starts again from 0, and the level's text goes on
    // counting after this.
    char *text = Player_tbl_text;
    int saved = linenum;
    Player_tbl_text = nullptr;
    In_player_text = 1;
    Reading_player_text = 1;
    bm_read_text(text);
    Reading_player_text = 0;
    linenum = saved;
    In_player_text = 0;
    mem_free(text);
    bm_flag = 255;
}

// A '$' word: sets the section mode; 1 when the rest of the line is done.
static int section_word(const char *arg, int first)
{
    // The player text stands in for the rest of this line. Without a waiting text, or while that
    // text is itself being read, $PLAYER goes through the ordinary dispatch below.
    if (first && !std::strcmp(arg, "$PLAYER") && Player_tbl_text && !Reading_player_text) {
        read_player_text_here();
        return 1;
    }
    bm_flag = 255;
    int engine = bm_engine_section(arg);
    // A negative answer means the engine does not know the section; 0 lets the parser go on with
    // the line's words, and another value ends the line.
    if (engine >= 0)
        return engine;
    if (!bm_rpg_section(arg))
        bm_report("unknown section %s, skipped", arg);
    return 1;
}

void bm_parse_line(char *line)
{
    char *p;
    if ((p = std::strchr(line, '\n')))
        *p = 0;
    if ((p = std::strchr(line, '\r')))
        *p = 0;
    // Cut before quotes are looked at, so a semicolon inside a quoted name ends the line as well.
    if ((p = std::strchr(line, ';')))
        *p = 0;
    // Spaces inside quotes become the byte 0x84, so that name="Mirror Image" is not split between
    // its two words. An unclosed quote runs to the end of the line.
    int quote = 0;
    for (p = line; *p; p++) {
        if (*p == '"')
            quote = !quote;
        else if (*p == ' ' && quote)
            *p = (char)0x84;
    }
    bm_words_start(line);
    char *arg = bm_next_word(" \t");
    if (!arg)
        return;
    if (arg[0] == '@')
        arg++;
    int first = 1;
    while (arg) {
        if (arg[0] == '$') {
            // A section may appear in the middle of a line; when section_word returns 0, the words
            // after it are read in the new mode.
            if (section_word(arg, first))
                return;
        } else if (arg[0] != '!' && !bm_engine_keyword(arg)) {
            while (is_blank(*arg))
                arg++;
            if (*arg)
                bm_engine_word(arg);
        }
        first = 0;
        // From the second word on, '=' separates words too, whereas the first is split at blanks
        // only.
        arg = bm_next_word(" \t=");
    }
}

// ---- the table load ----

int bm_init(void)
{
    if (!Bm_init_done) {
        Bm_init_done = 1;
        Bm_archive->init();
    }
    return 0;
}

int zol_load_tables(void)
{
    bm_init();
    return 1;
}

void bm_forget_loaded(void)
{
    // An empty name can't match a later request, since bm_load_level_tables turns down an empty
    // level before it compares; the next load therefore runs in full.
    Bm_level_name[0] = Bm_player_name[0] = Bm_egg_name[0] = 0;
}

void bm_reset_tables(void)
{
    bm_tbl_free_records();
    bm_engine_reset();
    bm_rpg_reset();
    Bm_tbl_warnings = 0;
    Bm_level_name[0] = Bm_player_name[0] = Bm_egg_name[0] = 0;
}

// Parses a copy of a constant line.
static void parse_copy(const char *line)
{
    char buf[1024];
    str_copy(buf, sizeof buf, line);
    bm_parse_line(buf);
}

int bm_load_level_tables(const char *level, const char *character)
{
    if (!level || !*level)
        return 0;
    if (!character)
        character = "";
    // The same level and character again, whatever the case of their letters, keep the tables
    // already in memory.
    if (str_caseeq(level, Bm_level_name) && str_caseeq(character, Bm_player_name))
        return 1;
    bm_init();
    char level_egg[14], player_egg[14];
    // The level text is read before anything is freed, so when it is missing the previous tables
    // and archives are still in place.
    char *level_text = bm_load_table_file(level, level_egg);
    if (!level_text || !level_egg[0]) {
        zol_log("Cannot load the table file of level '%s'\n", level);
        if (level_text)
            mem_free(level_text);
        return 0;
    }
    char *player_text = nullptr;
    if (*character) {
        player_text = bm_load_table_file(character, player_egg);
        if (!player_text || !player_egg[0]) {
            zol_log("Cannot load the table file of player character '%s'\n", character);
            if (player_text)
                d_free(player_text);
        }
    }
    Bm_archive->free_all();
    // This also empties the stored names, which are set again only at the end. A load that fails
    // from here on is thus not taken for a finished one by the next call.
    bm_reset_tables();
    if (!Installed) {
        shutdown_register(bm_close);
        Installed = 1;
    }
    Bm_set_up = 1;
    if (player_text && Bm_archive->load_egg(player_egg) < 0) {
        zol_log("Cannot load the archive of player character '%s'\n", character);
        d_free(player_text);
    }
    // Taken after the player's archive and before the level's, so it marks the first model that
    // the level's archive adds.
    Bm_level_first_model = Bm_archive->num_models();
    if (Bm_archive->load_egg(level_egg) < 0) {
        mem_free(level_text);
        if (player_text)
            mem_free(player_text);
        return 0;
    }

    Player_tbl_text = player_text;
    In_player_text = 0;
    bm_read_text(level_text);
    mem_free(level_text);
    // Still set only when the level text had no $PLAYER line that took it; the player's lines are
    // then read after the level's.
    if (Player_tbl_text) {
        char *text = Player_tbl_text;
        Player_tbl_text = nullptr;
        In_player_text = 1;
        bm_read_text(text);
        In_player_text = 0;
        mem_free(text);
    }

    if (FindArg("-rawtables")) {
        zol_log("Table fixup of 1.3 not applied (-rawtables)\n");
        if (Tbl_hooks.gear_skipped)
            Tbl_hooks.gear_skipped();
    } else {
        // Corrections run after both texts are parsed, because they work on the finished rows and
        // their stored lines.
        zol_tblfix_apply(&Tblfix_io);
        if (Tbl_hooks.gear_tables)
            Tbl_hooks.gear_tables(&Tblfix_io, bm_read_text);
    }

    for (int n = 0;; n++) {
        const char *line = zol_spell_port_line(n);
        if (!line)
            break;
        // Skips the seven characters of "$SPELL " to reach the number. A row that already has a
        // table line is left alone, so a level that defines spell 56 keeps its own version.
        int id = std::strlen(line) > 7 ? bm_atoi(line + 7) : -1;
        if (id < 0 || id >= N_spell_types || Spell_info[id].text_row < 0)
            parse_copy(line);
    }
    if (Tbl_hooks.lich_tables)
        Tbl_hooks.lich_tables(level, N_dressing_types, bm_parse_line);
    // Needs at least one weapon in the tables and a free row for the added one.
    if (N_weapon_types >= 1 && N_weapon_types <= MAX_WEAPON_TYPES - 1)
        parse_copy(zol_spell_port_weapon_line());
    if (Tbl_hooks.caster_ai && Tbl_hooks.caster_ai())
        bm_caster_models();
    if (Tbl_hooks.edrick_tables)
        Tbl_hooks.edrick_tables(level, Num_robot_ais, bm_parse_line);
    if (Tbl_hooks.spell_table)
        Tbl_hooks.spell_table();

    NumTextures = texture_count;
    if (N_robot_types != Num_robot_ais)
        zol_log("Table: %d $MONSTER lines and %d $MONSTER_AI lines\n", N_robot_types, Num_robot_ais);
    for (int i = 0; i < MAX_EFFECTS; i++) {
        eclip *e = &Effects[i];
        // An effect counts as referenced when a wall or an object texture is set; -1 means none.
        int referenced = e->changing_wall_texture != -1 ||
                         (e->changing_wall_texture == -1 && e->changing_object_texture != -1);
        // A frame count of -1 marks a clip that no line defined. Both references are cleared, so
        // an effect that names object texture 12 without frames ends with -1 in both fields and
        // adds one warning.
        if (referenced && e->vc.num_frames == -1) {
            zol_log("EClip %d referenced (by polygon object?), but not defined\n", i);
            Bm_tbl_warnings++;
            e->changing_wall_texture = e->changing_object_texture = -1;
        }
    }
    Bm_archive->flag_effect_textures();
    str_copy(Bm_level_name, sizeof Bm_level_name, level);
    str_copy(Bm_player_name, sizeof Bm_player_name, character);
    str_copy(Bm_egg_name, sizeof Bm_egg_name, level_egg);
    zol_log("Tables of '%s': %d textures, %d vclips, %d eclips, %d wall clips, %d monsters, "
            "%d weapons, %d warnings\n",
            level, NumTextures, Num_vclips, Num_effects, Num_wall_anims, N_robot_types, N_weapon_types,
            Bm_tbl_warnings);
    return 1;
}

int zol_load_level_data(const char *level_file)
{
    int a = FindArg("-archive");
    // Only a three-character value is accepted, which fills the buffer together with its closing
    // zero; otherwise the current archive name stays.
    if (a && a + 1 < Num_args && std::strlen(Args[a + 1]) == 3)
        str_copy(Zol_player_archive, sizeof Zol_player_archive, Args[a + 1]);
    char name[16];
    int n = 0;
    // Drops the extension and folds the case, keeping at most 15 characters: "GSINN.LVL" leaves
    // the five letters before the point.
    for (const char *p = level_file ? level_file : ""; *p && *p != '.' && n < 15; p++)
        name[n++] = (char)str_fold((uint8_t)*p);
    name[n] = 0;
    if (!bm_load_level_tables(name, Zol_player_archive))
        Error(zol_tr_fmt("Cannot load the tables of level '%s'"), name);
    return 1;
}

void bm_close(void)
{
    // Does nothing before the first table load, and nothing on a second call, as the flag is
    // cleared below.
    if (!Bm_set_up)
        return;
    bm_tbl_free_records();
    Bm_archive->close();
    Bm_set_up = 0;
}

// ---- correction hooks ----

static item_row *io_table(char letter, int *count, int *limit)
{
    switch (letter) {
    case 'A': *count = N_armor_types, *limit = MAX_ARMOR_TYPES; return Armor_info;
    case 'M': *count = N_misc_types, *limit = MAX_MISC_TYPES; return Misc_info;
    case 'S': *count = N_spell_types, *limit = MAX_SPELL_TYPES; return Spell_info;
    case 'W': *count = N_weapon_types, *limit = MAX_WEAPON_TYPES; return Weapon_item_info;
    // An unknown letter gives no table and a count of 0, which io_row and io_count pass on as no
    // row and no rows.
    default: *count = 0, *limit = 0; return nullptr;
    }
}

static item_row *io_row(char letter, int row)
{
    int count, limit;
    item_row *t = io_table(letter, &count, &limit);
    if (!t || row < 0 || row >= count || row >= limit)
        return nullptr;
    return &t[row];
}

static int io_count(char letter)
{
    int count, limit;
    io_table(letter, &count, &limit);
    return count;
}

static const char *io_line(char letter, int row)
{
    item_row *r = io_row(letter, row);
    // A row without a table line has a negative text_row, and so has no text to correct.
    if (!r || r->text_row < 0 || r->text_row >= N_tbl_records)
        return nullptr;
    return Tbl_records[r->text_row].text;
}

static void io_set_line(char letter, int row, char *text)
{
    item_row *r = io_row(letter, row);
    if (r && r->text_row >= 0 && r->text_row < N_tbl_records && text)
        bm_tbl_set_text(r->text_row, text);
    // The text is given up on each path, even when the row is refused, so the caller must not use
    // it after the call.
    zol_tblfix_free(text);
}

static void io_copy_row(char letter, int dst, int src)
{
    item_row *d = io_row(letter, dst), *s = io_row(letter, src);
    if (!d || !s || d == s)
        return;
    // The whole row is overwritten, so the name and line number are put back afterwards: the
    // target takes the source's values but stays tied to its own table line.
    char name[40];
    std::memcpy(name, d->name, sizeof name);
    int line = d->text_row;
    *d = *s;
    std::memcpy(d->name, name, sizeof name);
    d->text_row = line;
    // Weapons have a second row in Weapon_info, which has to follow the item row.
    if (letter == 'W')
        Weapon_info[dst] = Weapon_info[src];
}

// Brings a row back in step with its line after the text was changed. A value, icon or inv_icon
// missing from the line leaves the field as it was.
static void io_reread(char letter, int row)
{
    item_row *r = io_row(letter, row);
    const char *line = io_line(letter, row);
    if (!r || !line)
        return;
    char v[32];
    if (zol_tblfix_get(line, "value", v, sizeof v))
        r->value = bm_atoi(v);
    if (zol_tblfix_get(line, "icon", v, sizeof v))
        r->icon = bm_atoi(v);
    if (zol_tblfix_get(line, "inv_icon", v, sizeof v))
        r->inv_icon = bm_atoi(v);
    if (letter == 'S') {
        // For spells a missing key counts: without weapon_vclip the clip becomes -1, and without
        // weapon_pof the model does. A weapon_pof that is present leaves the model as it stands.
        r->weapon_vclip = zol_tblfix_get(line, "weapon_vclip", v, sizeof v) ? bm_atoi(v) : -1;
        if (!zol_tblfix_get(line, "weapon_pof", v, sizeof v))
            r->model = -1;
    }
}

static void io_log(const char *msg)
{
    zol_log("%s\n", msg);
}

// Filled by position, so the order must follow the members of tblfix_io.
const tblfix_io Tblfix_io = {
    io_count, io_line, io_set_line, io_row, 40, io_copy_row, io_reread, io_log,
};
