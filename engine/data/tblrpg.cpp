// The role-playing sections of the tables: player bodies, weapons, items,
// armour, spells, creatures with their AI lines, and scenery; the models
// and bitmaps a line names.
#include "engine/data/tblrpg.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/2d/gr.h"
#include "engine/base/datafiles.h"
#include "engine/base/strutil.h"
#include "engine/data/archive_seam.h"
#include "engine/data/bmread.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblstore.h"

// Fills the role-playing tables from '$' lines: bm_rpg_section picks a reader by word, and the
// reader stores the line, sets defaults and walks the shared Tokens array. Model words queue in
// Line_models while bitmap words append to the object bitmap table, so word order on a line
// decides which textures belong to which model. The queued models load after the walk, when the
// bitmap counts are final. Rows keep their stored line's number in text_row, through which tbl_int
// finds further keys. bm_rpg_reset has to run before the first line, and bm_caster_models after
// the last $MONSTER line.
robot_info Robot_info[MAX_ROBOT_TYPES];
monster_info Monster_info[MAX_ROBOT_TYPES];
char Robot_names[MAX_ROBOT_TYPES][40];
int N_robot_types, Num_robot_ais;
weapon_info Weapon_info[MAX_WEAPON_TYPES];
item_row Weapon_item_info[MAX_WEAPON_TYPES];
int N_weapon_types, N_powerup_types;
item_row Misc_info[MAX_MISC_TYPES];
int N_misc_types;
item_row Armor_info[MAX_ARMOR_TYPES];
int N_armor_types;
item_row Spell_info[MAX_SPELL_TYPES];
int N_spell_types;
scenery_row Dressing_info[MAX_DRESSING_TYPES];
int N_dressing_types;
player_type Player_type_info[MAX_PLAYER_TYPES];
int N_player_types;
player_ship Player_ship = {-1, -1, 0, 0, 0, 0, 0, 0, 0, -1, {}};
// Parallel arrays giving the kind and table row of an object type. The kinds added here are 1
// creature, 8 weapon, 9 armour, 10 misc item, 11 spell and 12 scenery. Entry 0 comes from
// bm_rpg_reset with kind 5, so the first line read afterwards gets entry 1.
uint8_t ObjType[MAX_OBJTYPE], ObjId[MAX_OBJTYPE];
static int32_t ObjStrength[MAX_OBJTYPE];
int Num_total_object_types;
// Switch for bm_fix_model_slots; at 0 the texture slots stay as load_model set them.
int Zol_fix_model_slots = 1;

// The position of a word is its bit number in monster_info::flags, so the order must not change:
// "pass_thru" at index 13 sets 1 << 13, the bit zol_monster_pass_through tests. The loop in
// bm_read_monster repeats the size 17.
static const char *const Monster_flag_names[17] = {
    "undead",          "humanoid",           "flying",           "no_scare",    "no_sleep",
    "fire_immune",     "electricity_immune", "weapon_resistant", "extraplanar", "blind",
    "light_sensitive", "dark_lover",         "light_lover",      "pass_thru",   "noattack",
    "magic_resistant", "fire_resistant",
};

// Bare words accepted on a $MONSTER line without setting anything in the row; listing them keeps
// bm_read_bare_word from reporting them as unknown.
static const char *const Monster_other_words[5] = {
    "jumping_jack", "patient", "impatient", "pain_flee", "prison_boy",
};

// ---- The models of a line ----

struct line_model {
    char name[64];
    int first; // N_ObjBitmapPtrs when the model word was read
};
// Scratch state for one line, valid up to N_line_models. A reader sets the count to 0 before its
// token walk, or models of the previous line would load again.
static line_model Line_models[MAX_LINE_MODELS];
static int N_line_models;
// Whether the model at the same index was registered before this line loaded it; written by
// bm_load_line_models and read by bm_fix_model_slots.
static int Line_model_had_slots[MAX_LINE_MODELS];

// Queues a model instead of loading it, because its texture count is unknown until the next model
// word or the end of the line. A null value queues an empty name.
static void model_word(const char *value)
{
    // A model past the limit is dropped, but the bitmaps after it still append to the table and so
    // count towards the last model accepted.
    if (N_line_models >= MAX_LINE_MODELS) {
        bm_report("too many models on the line");
        return;
    }
    str_copy(Line_models[N_line_models].name, sizeof Line_models[0].name, value ? value : "");
    Line_models[N_line_models].first = N_ObjBitmapPtrs;
    N_line_models++;
}

// Loads the queued models, giving each the object bitmaps appended between its own word and the
// next model word. With N_ObjBitmapPtrs at 100, a model, two bitmaps, a second model and one
// bitmap give the first model 2 textures from 100 and the second 1 texture from 102. Must run
// before anything else appends a bitmap, since the last range ends at the current count. Entries
// of results past the returned count are left unset.
static int bm_load_line_models(int *results, robot_info *robot)
{
    for (int i = 0; i < N_line_models; i++) {
        int first = Line_models[i].first;
        int next = i + 1 < N_line_models ? Line_models[i + 1].first : N_ObjBitmapPtrs;
        int m = Bm_archive->find_model(Line_models[i].name);
        // Has to be read before load_model, which may register the model and so hide whether it
        // was there already.
        Line_model_had_slots[i] = m >= 0 && Bm_archive->model_registered(m);
        // The robot row goes to the first model alone; further models on a $MONSTER line load
        // without it.
        results[i] = Bm_archive->load_model(Line_models[i].name, next - first, first, i == 0 ? robot : nullptr);
        if (results[i] < 0)
            bm_report("model '%s' is not in the EGG archive", Line_models[i].name);
    }
    return N_line_models;
}

// Rewrites the first texture slot of the models this line has just brought in, from the texture
// range in the model's own record. Expects results and Line_model_had_slots as the
// bm_load_line_models call for the same line left them.
static void bm_fix_model_slots(const int *results)
{
    if (!Zol_fix_model_slots)
        return;
    int first = Bm_archive->last_egg_first_model();
    for (int i = 0; i < N_line_models; i++) {
        int m = results[i];
        // A model that failed to load has no record to read, and one registered earlier keeps the
        // slots it already has.
        if (m < 0 || Line_model_had_slots[i])
            continue;
        int own_first, own_count;
        Bm_archive->model_record_textures(m, &own_first, &own_count);
        // Models numbered from last_egg_first_model() upwards move one slot on: with a recorded
        // first slot of 40 and 3 textures, such a model gets 41 to 43, while a lower-numbered one
        // gets 40 to 42.
        int n = own_first + (m >= first ? 1 : 0);
        // The whole range must lie inside the object bitmap table; a record with a negative start
        // or with 50 or more textures is left alone.
        if (n >= 0 && own_count + n <= MAX_OBJ_BITMAPS && own_count < 50)
            Bm_archive->model_set_textures(m, n, own_count);
    }
}

// ---- Number lists, bare words and names ----

// The words of a number list for the key at word: its own value when not
// empty, then the bare numbers that follow; at most n.
static int list_words(int word, const char **out, int n)
{
    int k = 0;
    // For the tokens speeds=10, 20, 30, name=x the result is "10", "20", "30": the walk stops at
    // the first token that has a value or is not a number. The key's own value is taken without a
    // number check. The pointers refer to the text of Tokens, so they are good only while the line
    // is current.
    const char *v = Tokens[word].value;
    if (v && *v && k < n)
        out[k++] = v;
    for (int j = word + 1; j < N_tokens && k < n; j++) {
        if (Tokens[j].value || !bm_is_number(Tokens[j].name))
            break;
        out[k++] = Tokens[j].name;
    }
    return k;
}

// Returns how many numbers were read; entries of out beyond that are untouched, so defaults set
// earlier survive a short list.
static int bm_get_fix_list(int word, fix *out, int n)
{
    const char *w[MAX_TOKENS];
    // The smaller of the two limits keeps list_words inside the local array whatever n the caller
    // passes.
    int k = list_words(word, w, n < MAX_TOKENS ? n : MAX_TOKENS);
    for (int i = 0; i < k; i++)
        out[i] = bm_atof_fix(w[i]);
    return k;
}

// Reads at most four numbers, so out needs room for four; fewer leave the remaining entries as
// they were.
static int bm_get_short_list(int word, int16_t *out)
{
    const char *w[4];
    int k = list_words(word, w, 4);
    for (int i = 0; i < k; i++)
        out[i] = (int16_t)bm_atoi(w[i]);
    return k;
}

// The models of the line being read and the words that follow its keys.
static void bm_read_bare_word(const char *word)
{
    // Numbers are skipped silently because the list keys, such as speeds, have already picked them
    // up by looking ahead from their own token.
    if (word[0] == '#' || bm_is_number(word))
        return;
    // A '%' in front or a dot anywhere marks a bitmap name. A plain word of up to 8 characters
    // passes too if the archive knows a bitmap by that name, index 0 counting as not found.
    int object = word[0] == '%' || std::strchr(word, '.') != nullptr;
    if (!object && std::strlen(word) <= 8 && Bm_archive->find_bitmap(word) != 0)
        object = 1;
    if (!object) {
        bm_report("unknown word '%s'", word);
        return;
    }
    // Loaded even when no model has been named yet. Such a bitmap lies before the first model's
    // start index, so it belongs to no model's range, hence the warning below.
    load_polymodel_bitmap(word);
    if (N_line_models == 0)
        bm_report("bitmap '%s' stands before the model of the line", word);
}

// A name from a word's value: quotes dropped, masked spaces restored.
static void copy_name(char *dst, const char *value)
{
    // Stops at 39 characters to leave room for the terminator, so dst must hold 40 bytes. Dropped
    // quotes do not count towards the 39.
    int n = 0;
    for (const char *p = value ? value : ""; *p && n < 39; p++) {
        if (*p == '"')
            continue;
        // The cast matters where char is signed: 0x84 would then compare as a negative number and
        // never match.
        dst[n++] = (uint8_t)*p == 0x84 ? ' ' : *p;
    }
    dst[n] = 0;
}

// ---- Rows and their common keys ----

// Stores the line of a section's next row (the row number is *count) and
// counts the row; -1 past the limit, with its warning ("too many %s lines",
// with the limit when with_limit is set).
static int begin_row(const char *keyword, int *count, int limit, int with_limit, int *rec)
{
    // The line is stored before the limit is checked, so a surplus line still reaches the line
    // store, but it gets no table row and leaves the count as it was.
    int row = *count;
    *rec = bm_store_line(keyword, row);
    if (row >= limit) {
        if (with_limit)
            bm_report("too many %s lines (%d)", keyword, limit);
        else
            bm_report("too many %s lines", keyword);
        return -1;
    }
    (*count)++;
    return row;
}

// Appends a kind and row pair to the object type list. Once the list is full the call does nothing
// and gives no message, although the row itself stays in its table.
static void add_object_kind(uint8_t kind, int row)
{
    if (Num_total_object_types >= MAX_OBJTYPE)
        return;
    ObjType[Num_total_object_types] = kind;
    ObjId[Num_total_object_types] = (uint8_t)row;
    ObjStrength[Num_total_object_types] = 0;
    Num_total_object_types++;
}

// Keys that every item row reads; 1 when k is one of them.
static int item_key(item_row *it, const char *k, const char *v)
{
    // Keys match without regard to case. A return of 1 tells the caller to skip its own key tests,
    // so these names cannot be given a second meaning in a section's own list.
    if (str_caseeq(k, "name"))
        copy_name(it->name, v);
    else if (str_caseeq(k, "icon"))
        it->icon = bm_atoi(v);
    else if (str_caseeq(k, "inv_icon"))
        it->inv_icon = bm_atoi(v);
    else if (str_caseeq(k, "value"))
        it->value = bm_atoi(v);
    else if (str_caseeq(k, "stack_limit"))
        it->stack_limit = bm_atoi(v);
    else
        return 0;
    return 1;
}

// Keys that player bodies and creatures read alike (word i holds the key);
// 1 when k is one of them.
template <class T> static int body_key(T *b, int i, const char *k, const char *v)
{
    // Works for player_type and monster_info because both have these fields under the same names.
    // The index i is needed as well as v, since the list keys read on into the tokens that follow.
    // The limits 19 and 9, and the four entries of bm_get_short_list, must fit the arrays of both
    // types.
    if (str_caseeq(k, "model"))
        model_word(v);
    else if (str_caseeq(k, "name"))
        copy_name(b->name, v);
    else if (str_caseeq(k, "picture"))
        b->picture = (int16_t)bm_load_sub(v);
    else if (str_caseeq(k, "gravity"))
        b->gravity = bm_atof_fix(v);
    else if (str_caseeq(k, "state_times"))
        bm_get_fix_list(i, b->state_times, 19);
    else if (str_caseeq(k, "speeds"))
        bm_get_fix_list(i, b->speeds, 9);
    else if (str_caseeq(k, "fire_frames"))
        bm_get_short_list(i, b->fire_frames);
    else
        return 0;
    return 1;
}

static void item_defaults(item_row *it, int record)
{
    // Zero is a usable index, so the fields that hold a picture, icon, model or vclip start at -1
    // for "none". The record number makes the row count as present.
    std::memset(it, 0, sizeof *it);
    it->picture = it->icon = it->inv_icon = it->model = it->weapon_vclip = -1;
    it->text_row = record;
}

// The first "picture" key: loaded as an object bitmap before the others.
// Appends an object bitmap and gives its ObjBitmapPtrs index, or -1 when
// the table is full (no index past the table goes into a row).
static int object_bitmap_slot(const char *word)
{
    // Growth of the table is the test for success: the slot is the old count, valid only if the
    // load moved the count on. The return value of load_polymodel_bitmap is no substitute, as it
    // is not a slot number.
    int slot = N_ObjBitmapPtrs;
    load_polymodel_bitmap(word);
    return N_ObjBitmapPtrs > slot ? slot : -1;
}

// Runs before the token walk so that the picture's slot comes before the start index of every
// model on the line. Were it appended after a model word, it would be counted among that model's
// textures.
static void first_picture(item_row *it)
{
    for (int i = 0; i < N_tokens; i++)
        if (Tokens[i].value && str_caseeq(Tokens[i].name, "picture")) {
            it->picture = object_bitmap_slot(Tokens[i].value);
            return;
        }
    it->picture = -1;
}

// ---- Weapons ----

// A $WEAPON line being read.
struct weapon_line {
    weapon_info *wi;
    item_row *it;
    // Set by bm_read_weapon before a setter is called; weapon_speed needs it to find the numbers
    // after its key.
    int word;    // the word that holds the key
    // Applies to one bitmap; bm_read_weapon puts it back to 1 after the next bitmap word, whether
    // or not that bitmap loaded.
    int lighted; // 0: the next bitmap of the line is drawn without lighting
};

typedef void (*weapon_setter)(weapon_line &w, const char *v);

static void weapon_model(weapon_line &, const char *v)
{
    model_word(v);
}
static void weapon_hit_vclip(weapon_line &w, const char *v)
{
    w.wi->robot_hit_vclip = (int16_t)bm_atoi(v);
}
static void weapon_hit_sound(weapon_line &w, const char *v)
{
    w.wi->robot_hit_sound = (int16_t)bm_atoi(v);
}

// Fills all five speeds from a shorter list by repeating the last number: 20 30 becomes 20, 30,
// 30, 30, 30. With no number at all the defaults from bm_read_weapon stay.
static void weapon_speed(weapon_line &w, const char *)
{
    fix *speed = w.wi->speed;
    int n = bm_get_fix_list(w.word, speed, 5);
    for (int j = n; n > 0 && j < 5; j++)
        speed[j] = speed[n - 1];
    // Clears the 16 fraction bits, leaving whole units: 12.5 (0x000C8000) becomes 12 (0x000C0000).
    // Negative values go down, so -1.5 becomes -2. The unsigned cast keeps the mask a plain bit
    // operation.
    for (int j = 0; j < 5; j++)
        speed[j] = (fix)((uint32_t)speed[j] & 0xFFFF0000u);
}

// The keys of a $WEAPON line besides those of every item row, with the
// misspellings of the release's tables.
static const struct {
    const char *key;
    weapon_setter set;
} Weapon_keys[] = {
    {"weapon_vclip",
     [](weapon_line &w, const char *v) {
         w.wi->render_type = 3;
         w.wi->bitmap = 0;
         w.wi->weapon_vclip = (int16_t)bm_atoi(v);
         w.it->weapon_vclip = bm_atoi(v);
     }},
    {"weapon_pof", weapon_model},
    {"embedded_model", weapon_model},
    {"picture",
     [](weapon_line &w, const char *v) {
         if (v[0] != '%' && w.it->picture >= 0)
             w.wi->picture = ObjBitmaps[ObjBitmapPtrs[w.it->picture]];
     }},
    {"weapon_name", [](weapon_line &w, const char *v) { copy_name(w.it->name, v); }},
    {"speed", weapon_speed},
    {"mass", [](weapon_line &w, const char *v) { w.wi->mass = w.it->mass = bm_atof_fix(v); }},
    {"drag", [](weapon_line &w, const char *v) { w.wi->drag = bm_atof_fix(v); }},
    {"thrust", [](weapon_line &w, const char *v) { w.wi->thrust = bm_atof_fix(v); }},
    {"lw_ratio", [](weapon_line &w, const char *v) { w.wi->lw_ratio = bm_atof_fix(v); }},
    {"lightcast", [](weapon_line &w, const char *v) { w.wi->light = bm_atof_fix(v); }},
    {"lifetime", [](weapon_line &w, const char *v) { w.wi->lifetime = bm_atof_fix(v); }},
    {"damage_radius", [](weapon_line &w, const char *v) { w.wi->damage_radius = bm_atof_fix(v); }},
    {"fire_wait", [](weapon_line &w, const char *v) { w.wi->fire_wait = bm_atof_fix(v); }},
    {"flash_size", [](weapon_line &w, const char *v) { w.wi->flash_size = bm_atof_fix(v); }},
    {"blob_size", [](weapon_line &w, const char *v) { w.wi->blob_size = bm_atof_fix(v); }},
    {"impact_size", [](weapon_line &w, const char *v) { w.wi->impact_size = bm_atof_fix(v); }},
    {"matter", [](weapon_line &w, const char *v) { w.wi->matter = (uint8_t)bm_atoi(v); }},
    {"bounce", [](weapon_line &w, const char *v) { w.wi->bounce = (uint8_t)bm_atoi(v); }},
    {"persistent", [](weapon_line &w, const char *v) { w.wi->persistent = (uint8_t)bm_atoi(v); }},
    {"ammo_usage", [](weapon_line &w, const char *v) { w.wi->ammo_usage = (uint8_t)bm_atoi(v); }},
    {"fire_count", [](weapon_line &w, const char *v) { w.wi->fire_count = (uint8_t)bm_atoi(v); }},
    {"destroyable", [](weapon_line &w, const char *v) { w.wi->destroyable = (uint8_t)bm_atoi(v); }},
    {"homing", [](weapon_line &w, const char *v) { w.wi->homing = bm_atoi(v) != 0; }},
    {"flash_vclip", [](weapon_line &w, const char *v) { w.wi->flash_vclip = (int16_t)bm_atoi(v); }},
    {"flash_sound", [](weapon_line &w, const char *v) { w.wi->flash_sound = (int16_t)bm_atoi(v); }},
    {"wall_hit_vclip", [](weapon_line &w, const char *v) { w.wi->wall_hit_vclip = (int16_t)bm_atoi(v); }},
    {"wall_hit_sound", [](weapon_line &w, const char *v) { w.wi->wall_hit_sound = (int16_t)bm_atoi(v); }},
    {"monster_hit_vclip", weapon_hit_vclip},
    {"monster_hit_vcilp", weapon_hit_vclip},
    {"monster_hitvclip", weapon_hit_vclip},
    {"monsster_hit_vclip", weapon_hit_vclip},
    {"robot_hit_vclip", weapon_hit_vclip},
    {"monster_hit_sound", weapon_hit_sound},
    {"robot_hit_sound", weapon_hit_sound},
    {"lighted", [](weapon_line &w, const char *v) { w.lighted = bm_atoi(v); }},
};

// Sets defaults first, so a key missing from the line keeps a usable value, then applies the keys
// in line order. For a repeated key the later one generally wins, but the picture slot always
// comes from the first picture key.
static void bm_read_weapon(void)
{
    int rec;
    int w = begin_row("$WEAPON", &N_weapon_types, MAX_WEAPON_TYPES, 1, &rec);
    if (w < 0)
        return;
    weapon_info *wi = &Weapon_info[w];
    item_row *it = &Weapon_item_info[w];
    std::memset(wi, 0, sizeof *wi);
    // Stays 255 if the line gives neither vclip nor model. The weapon_vclip key sets 3, and a
    // loaded model sets 2 after the walk, so a model wins wherever the two keys stand.
    wi->render_type = 255;
    wi->model_num = wi->model_num_inner = -1;
    wi->flash_vclip = -1;
    wi->flash_sound = 10;
    wi->robot_hit_vclip = wi->robot_hit_sound = wi->wall_hit_vclip = wi->wall_hit_sound = -1;
    wi->fire_count = 1;
    wi->destroyable = 1;
    wi->fire_wait = F1_0 / 4;
    wi->blob_size = F1_0 / 16;
    for (int i = 0; i < 5; i++) {
        wi->strength[i] = F1_0;
        wi->speed[i] = i2f(10);
    }
    wi->mass = F1_0;
    wi->lw_ratio = i2f(10);
    wi->lifetime = i2f(12);
    item_defaults(it, rec);
    N_line_models = 0;
    // Must come before the walk: the picture setter reads the slot stored here and looks up the
    // bitmap behind it through ObjBitmapPtrs.
    first_picture(it);
    weapon_line line = {wi, it, 0, 1};
    for (int i = 0; i < N_tokens; i++) {
        const tbl_token &t = Tokens[i];
        const char *v = t.value;
        if (!v) {
            // Bare words before the first model are ignored here without a message, unlike in
            // bm_read_bare_word.
            if (N_line_models == 0 || t.name[0] == '#')
                continue;
            if (t.name[0] == '%' || std::strchr(t.name, '.')) {
                int bm = load_polymodel_bitmap(t.name);
                // A word sequence of lighted=0, a.bbm, b.bbm flags a.bbm alone. A negative index
                // means the load gave no bitmap to flag.
                if (bm >= 0 && !line.lighted)
                    Bm_archive->bitmap_flag(bm, BM_FLAG_NO_LIGHTING, 1);
                line.lighted = 1;
            }
            continue;
        }
        // The shared item keys are tried first; a key that neither they nor Weapon_keys know is
        // passed over silently, and its text is still in the stored line.
        if (item_key(it, t.name, v))
            continue;
        line.word = i;
        for (const auto &key : Weapon_keys)
            if (str_caseeq(t.name, key.key)) {
                key.set(line, v);
                break;
            }
    }
    int results[MAX_LINE_MODELS];
    bm_load_line_models(results, nullptr);
    bm_fix_model_slots(results);
    // The count is tested first because results holds nothing when the line names no model. If the
    // first model fails, the second is not used either.
    if (N_line_models > 0 && results[0] >= 0) {
        wi->render_type = 2;
        wi->model_num = (int16_t)results[0];
        it->model = results[0];
        if (N_line_models >= 2)
            wi->model_num_inner = (int16_t)results[1];
    }
    add_object_kind(8, w);
}

// ---- Items and player bodies ----

static void bm_read_item(uint8_t kind, const char *keyword)
{
    // Serves three sections that differ in table and limit; any kind other than 10 or 9 is handled
    // as a spell.
    item_row *table;
    int *count, limit;
    if (kind == 10) {
        table = Misc_info, count = &N_misc_types, limit = MAX_MISC_TYPES;
    } else if (kind == 9) {
        table = Armor_info, count = &N_armor_types, limit = MAX_ARMOR_TYPES;
    } else {
        table = Spell_info, count = &N_spell_types, limit = MAX_SPELL_TYPES;
    }
    int row = *count;
    int rec = bm_store_line(keyword, row);
    int first_word = 0;
    // A spell line may open with its row number. For "$SPELL 12 ..." the row is 12, and the stored
    // record is corrected to match, since it was filed under the running count. Without a number
    // the row follows the highest one used so far.
    if (kind == 11 && N_tokens > 0 && !Tokens[0].value && bm_is_number(Tokens[0].name)) {
        row = bm_atoi(Tokens[0].name);
        if (rec >= 0)
            Tbl_records[rec].row = row;
        first_word = 1;
    }
    if (row >= limit || row < 0) {
        bm_report("too many %s lines (%d)", keyword, limit);
        return;
    }
    // The count is one past the highest row, not the number of lines: row 12 as the first spell
    // makes it 13. Rows 0 to 11 then keep the text_row of -1 from bm_rpg_reset and read as absent.
    if (*count < row + 1)
        *count = row + 1;
    item_row *it = &table[row];
    item_defaults(it, rec);
    N_line_models = 0;
    first_picture(it);
    for (int i = first_word; i < N_tokens; i++) {
        const tbl_token &t = Tokens[i];
        const char *v = t.value;
        if (!v) {
            if (N_line_models > 0 && (t.name[0] == '%' || std::strchr(t.name, '.')))
                load_polymodel_bitmap(t.name);
            continue;
        }
        const char *k = t.name;
        if (item_key(it, k, v))
            continue;
        if (str_caseeq(k, "weapon_vclip"))
            it->weapon_vclip = bm_atoi(v);
        else if (str_caseeq(k, "mass") || str_caseeq(k, "weight"))
            it->mass = bm_atof_fix(v);
        else if (str_caseeq(k, "weapon_pof"))
            model_word(v);
    }
    int results[MAX_LINE_MODELS];
    bm_load_line_models(results, nullptr);
    // Slot fixing is done for spells here and for weapons in bm_read_weapon; misc items and armour
    // keep the slots from load_model.
    if (kind == 11)
        bm_fix_model_slots(results);
    if (N_line_models > 0)
        it->model = results[0];
    add_object_kind(kind, row);
}

static void bm_read_player(void)
{
    int rec;
    int r = begin_row("$PLAYER", &N_player_types, MAX_PLAYER_TYPES, 0, &rec);
    if (r < 0)
        return;
    player_type *pt = &Player_type_info[r];
    std::memset(pt, 0, sizeof *pt);
    pt->text_row = rec;
    // The first $PLAYER line also describes Player_ship; later lines fill just their own row, and
    // their mass, drag and thrust keys have no effect here.
    if (r == 0) {
        Player_ship.next = -1;
        Player_ship.mass = Player_ship.drag = 0;
    }
    N_line_models = 0;
    for (int i = 0; i < N_tokens; i++) {
        const tbl_token &t = Tokens[i];
        const char *v = t.value;
        if (!v) {
            bm_read_bare_word(t.name);
            continue;
        }
        const char *k = t.name;
        if (body_key(pt, i, k, v))
            continue;
        if (str_caseeq(k, "eye_offset"))
            pt->eye_offset = bm_atof_fix(v);
        else if (r == 0 && str_caseeq(k, "mass"))
            Player_ship.mass = bm_atof_fix(v);
        else if (r == 0 && str_caseeq(k, "drag"))
            Player_ship.drag = bm_atof_fix(v);
        else if (r == 0 && str_caseeq(k, "max_thrust"))
            Player_ship.max_thrust = bm_atof_fix(v);
        else if (r == 0 && str_caseeq(k, "max_rotthrust"))
            Player_ship.max_rotthrust = bm_atof_fix(v);
    }
    int results[MAX_LINE_MODELS];
    int n = bm_load_line_models(results, nullptr);
    pt->n_models = n;
    // Copies negative results too, so a user of models must check the entries. The array has to
    // hold MAX_LINE_MODELS of them.
    for (int i = 0; i < n; i++)
        pt->models[i] = results[i];
    if (r == 0 && n > 0)
        Player_ship.model = results[0];
}

// ---- Creatures and scenery ----

static void bm_read_monster(void)
{
    int rec;
    int m = begin_row("$MONSTER", &N_robot_types, MAX_ROBOT_TYPES, 1, &rec);
    if (m < 0)
        return;
    robot_info *ri = &Robot_info[m];
    monster_info *mi = &Monster_info[m];
    // Wipes both halves of the row, including what a $MONSTER_AI line wrote, so a creature's
    // $MONSTER line has to be read before its $MONSTER_AI line.
    std::memset(ri, 0, sizeof *ri);
    ri->model_num = -1;
    ri->exp1_vclip_num = ri->exp1_sound_num = ri->exp2_vclip_num = ri->exp2_sound_num = -1;
    ri->contains_type = 7;
    ri->score_value = 1000;
    ri->lighting = F1_0 / 2;
    ri->strength = i2f(24);
    ri->mass = i2f(4);
    ri->drag = F1_0 / 2;
    ri->see_sound = 170;
    ri->attack_sound = 171;
    ri->claw_sound = 190;
    std::memset(mi, 0, sizeof *mi);
    mi->thac0 = 5;
    // Matches the default strength of i2f(24) above; the max_hit_points key keeps the two in step
    // by writing both.
    mi->max_hit_points = 24;
    mi->str = 10;
    mi->iq = 70;
    mi->die_sound = mi->hit_sound = -1;
    mi->ai_text_row = -1;
    mi->text_row = rec;
    N_line_models = 0;
    for (int i = 0; i < N_tokens; i++) {
        const tbl_token &t = Tokens[i];
        const char *v = t.value;
        if (!v) {
            // Bare words are tried as a flag, then as an accepted word without effect, and only
            // then as a bitmap, so a flag name never reaches the bitmap loader.
            int bit = -1;
            for (int b = 0; b < 17; b++)
                if (str_caseeq(t.name, Monster_flag_names[b]))
                    bit = b;
            if (bit >= 0) {
                mi->flags |= 1u << bit;
                continue;
            }
            int other = 0;
            for (const char *o : Monster_other_words)
                other |= str_caseeq(t.name, o);
            if (!other)
                bm_read_bare_word(t.name);
            continue;
        }
        const char *k = t.name;
        if (body_key(mi, i, k, v)) {
            // The name is kept twice, in monster_info and in Robot_names; copying from mi->name
            // carries over the quote and space handling of copy_name.
            if (str_caseeq(k, "name"))
                str_copy(Robot_names[m], 40, mi->name);
        } else if (str_caseeq(k, "lighting")) {
            ri->lighting = bm_atof_fix(v);
        } else if (str_caseeq(k, "mass")) {
            ri->mass = bm_atof_fix(v);
        } else if (str_caseeq(k, "drag")) {
            ri->drag = bm_atof_fix(v);
        } else if (str_caseeq(k, "weapon_type")) {
            ri->weapon_type = (int16_t)bm_atoi(v);
        } else if (str_caseeq(k, "score_value")) {
            ri->score_value = bm_atoi(v);
        } else if (str_caseeq(k, "see_sound")) {
            ri->see_sound = (int16_t)bm_atoi(v);
        } else if (str_caseeq(k, "attack_sound")) {
            ri->attack_sound = (int16_t)bm_atoi(v);
        } else if (str_caseeq(k, "claw_sound")) {
            ri->claw_sound = (int16_t)bm_atoi(v);
        } else if (str_caseeq(k, "attack_type")) {
            ri->attack_type = str_caseeq(v, "melee") ? 1 : (uint8_t)bm_atoi(v);
        } else if (str_caseeq(k, "bossiness")) {
            ri->boss_flag = (uint8_t)bm_atoi(v);
        } else if (str_caseeq(k, "max_hit_points")) {
            mi->max_hit_points = bm_atoi(v);
            ri->strength = i2f(mi->max_hit_points);
        } else if (str_caseeq(k, "thaco") || str_caseeq(k, "thac0")) {
            mi->thac0 = bm_atoi(v);
        } else if (str_caseeq(k, "armor_class")) {
            mi->armor_class = bm_atoi(v);
        } else if (str_caseeq(k, "str")) {
            mi->str = bm_atoi(v);
        } else if (str_caseeq(k, "iq")) {
            mi->iq = bm_atoi(v);
        } else if (str_caseeq(k, "moola")) {
            mi->moola = bm_atoi(v);
        } else if (str_caseeq(k, "die_sound")) {
            mi->die_sound = bm_atoi(v);
        } else if (str_caseeq(k, "hit_sound")) {
            mi->hit_sound = bm_atoi(v);
        } else if (str_caseeq(k, "pass_thru")) {
            // Can set the bit but not clear it: pass_thru=0 leaves a flag given earlier by the
            // bare word in place.
            if (bm_atoi(v) != 0)
                mi->flags |= MONSTER_PASS_THRU;
        } else if (str_caseeq(k, "rat")) {
            // The key's presence is enough; its value is not looked at.
            mi->flags |= MONSTER_RAT;
        }
    }
    int results[MAX_LINE_MODELS];
    // Passing ri lets the loader work on the robot row along with the first model, so the defaults
    // and keys must already be in it.
    bm_load_line_models(results, ri);
    if (N_line_models == 0)
        bm_report("$MONSTER line without a model");
    else
        ri->model_num = results[0];
    add_object_kind(1, m);
}

static void bm_read_monster_ai(void)
{
    int rec;
    // AI lines have their own counter and pair with creatures by order alone: the third
    // $MONSTER_AI line belongs to the third $MONSTER line.
    int a = begin_row("$MONSTER_AI", &Num_robot_ais, MAX_ROBOT_TYPES, 0, &rec);
    if (a < 0)
        return;
    robot_info *ri = &Robot_info[a];
    monster_info *mi = &Monster_info[a];
    mi->ai_text_row = rec;
    // Zeroed so that a short line reads as 0 for the missing numbers. The layout is one AI number,
    // then six groups of five: view angle, firing wait, turn time, rapid-fire count, low morale,
    // high morale.
    fix num[31] = {};
    int n = 0;
    for (int i = 0; i < N_tokens && n < 31; i++)
        if (!Tokens[i].value && bm_is_number(Tokens[i].name))
            num[n++] = bm_atof_fix(Tokens[i].name);
    if (n < 31)
        bm_report("$MONSTER_AI line with %d numbers, 31 expected", n);
    mi->ai_number = f2i(num[0]);
    for (int i = 0; i < 5; i++) {
        fix deg = num[1 + i];
        // Angles below -179 degrees are replaced by 179, so -180 gives nearly the widest view;
        // -179 itself passes unchanged.
        if (deg < i2f(-179))
            deg = i2f(179);
        fix c;
        // Degrees become a fraction of a full turn and the row stores the cosine, so a wider view
        // is a smaller number. F1_0 / 360 truncates to 182, which makes 90 degrees 16380 rather
        // than 16384, with a cosine just above 0. A missing angle of 0 gives 1.0.
        fix_sincos(fix_mul(deg, F1_0 / 360), nullptr, &c);
        ri->field_of_view[i] = c;
        ri->firing_wait[i] = num[6 + i];
        ri->turn_time[i] = num[11 + i];
        ri->rapidfire_count[i] = (uint8_t)f2i(num[16 + i]);
        mi->morale_lo[i] = (int16_t)f2i(num[21 + i]);
        mi->morale_hi[i] = (int16_t)f2i(num[26 + i]);
    }
    ri->always_0xabcd = 0xABCD;
}

static void bm_read_dressing(void)
{
    int rec;
    int d = begin_row("$DRESSING", &N_dressing_types, MAX_DRESSING_TYPES, 1, &rec);
    if (d < 0)
        return;
    scenery_row *s = &Dressing_info[d];
    std::memset(s, 0, sizeof *s);
    // These are indexes, for which 0 would name a real entry.
    s->model = s->vclip = s->bitmap = s->explode_sound = s->break_vclip = -1;
    s->text_row = rec;
    N_line_models = 0;
    for (int i = 0; i < N_tokens; i++) {
        const tbl_token &t = Tokens[i];
        const char *v = t.value;
        if (!v) {
            // pass_thru and pushable work both as bare words and as keys with a value; the bare
            // form means 1. Words not known here may still be bitmap names.
            if (str_caseeq(t.name, "magic"))
                s->flags |= 1;
            else if (str_caseeq(t.name, "cant_break"))
                s->flags |= 2;
            else if (str_caseeq(t.name, "pass_thru"))
                s->pass_thru = 1;
            else if (str_caseeq(t.name, "pushable"))
                s->pushable = 1;
            else
                bm_read_bare_word(t.name);
            continue;
        }
        const char *k = t.name;
        if (str_caseeq(k, "pof")) {
            model_word(v);
        } else if (str_caseeq(k, "name")) {
            copy_name(s->name, v);
        } else if (str_caseeq(k, "vclip")) {
            s->vclip = bm_atoi(v);
        } else if (str_caseeq(k, "explode_sound")) {
            s->explode_sound = bm_atoi(v);
        } else if (str_caseeq(k, "break_vclip")) {
            s->break_vclip = bm_atoi(v);
        } else if (str_caseeq(k, "pushable")) {
            s->pushable = bm_atoi(v);
        } else if (str_caseeq(k, "pass_thru")) {
            s->pass_thru = bm_atoi(v);
        } else if (str_caseeq(k, "bitmap")) {
            // Takes a slot in the same table as the model's textures. Standing after the pof key,
            // it falls inside the range handed to that model; standing before it, it stays
            // outside.
            s->bitmap = object_bitmap_slot(v);
        } else if (str_caseeq(k, "size")) {
            s->size = bm_atof_fix(v);
        } else if (str_caseeq(k, "lightcast")) {
            s->lightcast = bm_atof_fix(v);
        } else {
            // Unlike the other readers, this one reports a key it does not know.
            bm_report("unknown $DRESSING keyword '%s'", k);
        }
    }
    int results[MAX_LINE_MODELS];
    int n = bm_load_line_models(results, nullptr);
    if (n > 0)
        s->model = results[0];
    add_object_kind(12, d);
}

// ---- The sections and the casters' model ----

int bm_rpg_section(const char *word)
{
    static const struct {
        const char *word;
        void (*read)(void);
    } sections[] = {
        {"$PLAYER", bm_read_player},
        {"$WEAPON", bm_read_weapon},
        {"$OBJECT", [] { bm_read_item(10, "$OBJECT"); }},
        {"$ARMOR", [] { bm_read_item(9, "$ARMOR"); }},
        {"$SPELL", [] { bm_read_item(11, "$SPELL"); }},
        {"$MONSTER", bm_read_monster},
        {"$MONSTER_AI", bm_read_monster_ai},
        {"$DRESSING", bm_read_dressing},
    };
    // Section words must match exactly, case included, unlike the keys. A return of 1 means the
    // word was recognised, even if the reader then dropped the line for want of room.
    for (const auto &s : sections)
        if (!std::strcmp(word, s.word)) {
            s.read();
            return 1;
        }
    return 0;
}

// Given to the model as its textures in this order. The repeats of dlf_ff02 and dlf_ff03 are
// needed, because position decides which texture is used and removing one would shift those after
// it.
static const char *const Caster_bitmaps[13] = {
    "dlf_ff01.bbm", "dlf_ff02.bbm", "dlf_ff03.bbm", "dlf_ff02.bbm", "dlf_ff03.bbm", "dlf_ff04.bbm", "dlf_ff05.bbm",
    "dlf_ff06.bbm", "dlf_ff07.bbm", "dlf_ff08.bbm", "m_a01.bbm",    "dlf_ff09.bbm", "dlf_ff10.bbm",
};

// True for a creature that still has one of two given models and whose name starts with "rff" or
// is "drowfem". After the swap the model name no longer matches, so running bm_caster_models again
// changes nothing.
static int caster_needs_model(int t)
{
    int m = Robot_info[t].model_num;
    if (m < 0 || m >= Bm_archive->num_models())
        return 0;
    const char *mn = Bm_archive->model_name(m);
    if (!str_caseeq(mn, "dlf_ffk.pof") && !str_caseeq(mn, "dlf_ffk5.pof"))
        return 0;
    return str_caseprefix(Monster_info[t].name, "rff") || str_caseeq(Monster_info[t].name, "drowfem");
}

void bm_caster_models(void)
{
    int any = 0;
    // A first pass without side effects: if no creature qualifies, neither the model nor its 13
    // bitmaps take up table space.
    for (int t = 0; t < N_robot_types; t++)
        any |= caster_needs_model(t);
    if (!any)
        return;
    // The archive is asked first, and NETHER.EGG is tried only if the model is not there yet. If
    // both fail, the creatures keep what they have.
    if (Bm_archive->find_model("dlf_fft.pof") < 0 && Bm_archive->load_egg_model("NETHER.EGG", "dlf_fft.pof") < 0) {
        zol_log("The model dlf_fft.pof of NETHER.EGG is not there: the drow priestesses keep "
                "their model (Zol_caster_ai)\n");
        return;
    }
    // Borrows the per-line scratch state, as if a table line had named the model followed by its
    // bitmaps, so this must not run in the middle of reading a line.
    N_line_models = 0;
    model_word("dlf_fft.pof");
    for (const char *b : Caster_bitmaps)
        load_polymodel_bitmap(b);
    int results[MAX_LINE_MODELS];
    bm_load_line_models(results, nullptr);
    if (results[0] < 0)
        return;
    for (int t = 0; t < N_robot_types; t++) {
        if (!caster_needs_model(t))
            continue;
        // 16 bytes are enough, since caster_needs_model lets through just two names, the longer
        // being 12 characters. The name is taken before model_num changes, so the log shows the
        // old model.
        char old[16];
        str_copy(old, sizeof old, Bm_archive->model_name(Robot_info[t].model_num));
        zol_log("Monster '%s': the model dlf_fft.pof (a mace in the hand) in place of %s "
                "(Zol_caster_ai)\n",
                Monster_info[t].name, old);
        Robot_info[t].model_num = results[0];
    }
}

// ---- Reset and lookups ----

void bm_rpg_reset(void)
{
    std::memset(ObjType, 0, sizeof ObjType);
    std::memset(ObjId, 0, sizeof ObjId);
    std::memset(ObjStrength, 0, sizeof ObjStrength);
    // Entry 0 is occupied from the start, so the count begins at 1.
    ObjType[0] = 5;
    ObjId[0] = 0;
    Num_total_object_types = 1;
    N_robot_types = Num_robot_ais = 0;
    std::memset(Robot_info, 0, sizeof Robot_info);
    for (robot_info &r : Robot_info)
        r.model_num = -1;
    std::memset(Monster_info, 0, sizeof Monster_info);
    // Zero would be a valid line number, so clearing alone would tie unused rows to the first
    // stored line.
    for (monster_info &m : Monster_info)
        m.text_row = m.ai_text_row = -1;
    std::memset(Robot_names, 0, sizeof Robot_names);
    N_weapon_types = N_powerup_types = 0;
    std::memset(Weapon_info, 0, sizeof Weapon_info);
    N_player_types = 0;
    std::memset(Player_type_info, 0, sizeof Player_type_info);
    for (player_type &p : Player_type_info)
        p.text_row = -1;
    Player_ship.model = Player_ship.next = Player_ship.expl_vclip_num = -1;
    N_dressing_types = N_misc_types = N_armor_types = N_spell_types = 0;
    std::memset(Dressing_info, 0, sizeof Dressing_info);
    for (scenery_row &s : Dressing_info)
        s.text_row = -1;
    // Rows without a line read as absent: their table line is -1.
    for (item_row *t : {Weapon_item_info, Misc_info, Armor_info, Spell_info}) {
        // Inside the loop t is a plain pointer and sizeof cannot give the table's size, so the row
        // count is chosen by comparing addresses. A table added to the list needs its own case
        // here, or it would be cleared with the spell limit.
        int n = t == Weapon_item_info ? MAX_WEAPON_TYPES
                : t == Misc_info      ? MAX_MISC_TYPES
                : t == Armor_info     ? MAX_ARMOR_TYPES
                                      : MAX_SPELL_TYPES;
        std::memset(t, 0, sizeof(item_row) * (size_t)n);
        for (int i = 0; i < n; i++)
            t[i].text_row = -1;
    }
}

int tbl_int(int text_row, const char *key, int def)
{
    char v[64];
    // The negative row is caught before the lookup, so rows that were never filled give def. A
    // value of "0" is not empty and returns 0, not def.
    if (text_row < 0 || !bm_tbl_get(text_row, key, v, sizeof v) || !v[0])
        return def;
    return bm_atoi(v);
}

int player_type_sound(const char *key)
{
    // Without this check an empty table would still be asked through row 0.
    if (N_player_types <= 0)
        return -1;
    return tbl_int(Player_type_info[0].text_row, key, -1);
}

int zol_monster_pass_through(int id)
{
    // Checks against both the rows read and the table size, so ids from elsewhere cannot index
    // past the array.
    if (id < 0 || id >= N_robot_types || id >= MAX_ROBOT_TYPES)
        return 0;
    return (Monster_info[id].flags & MONSTER_PASS_THRU) ? 1 : 0;
}

int zol_dressing_pass_through(int id)
{
    if (id < 0 || id >= N_dressing_types || id >= MAX_DRESSING_TYPES)
        return 0;
    return Dressing_info[id].pass_thru != 0;
}
