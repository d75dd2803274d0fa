// Set-ups of the role-playing object layer's tests.
#include "tests/support/setups/objlayer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/base/args.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objframe.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/sight.h"
#include "engine/base/strutil.h"
#include "engine/data/bmread.h"
#include "engine/data/polyobj.h"
#include "engine/game/fixswitch.h"
#include "engine/game/game.h"
#include "engine/game/gameseq.h"
#include "engine/game/player.h"
#include "engine/world/gamestate.h"
#include "engine/world/gameseg.h"
#include "engine/gameplay/collide.h"
#include "engine/world/object.h"
#include "engine/spells/spellframe.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/writers/polymodel_writer.h"
#include "tests/support/writers/table_writer.h"

namespace fs = std::filesystem;

// Keeps one temporary folder for the whole test program and, for each test, sets the object
// layer's global state afresh on top of it. objlayer_root has to run first, since objlayer_begin
// makes the data folder and the log path from Root. The model and mine helpers then fill the
// engine's global arrays, with Models owning the memory that Polygon_models points into. The
// objlog functions read back from disk what the layer wrote through Obj_log.
static std::string Root;
static std::string Log_path;
static std::vector<objlayer_model_data> Models;

namespace {
// Remover is declared after Root and so destroyed before it: the string is still valid when the
// folder is removed at exit. An empty Root means that no folder was made.
struct root_remover {
    ~root_remover()
    {
        if (!Root.empty())
            table_test_root_remove(Root);
    }
} Remover;
} // namespace

void objlayer_root(const std::string &prefix)
{
    // Only the first call makes a folder; later calls keep it even with a different prefix.
    if (Root.empty())
        Root = table_test_root_make(prefix);
}

void objlayer_begin(void)
{
    table_test_begin(Root + "/data");
    zol_fix_switches_apply();
    Zol_objects_enabled = 1;
    // The small tables of the tests leave the spell rule check failing.
    Spell_rule_checked = 1;
    Orig_obj = 0;
    Obj_log_frames = Obj_log_pos = Test_kill = Test_kill_wall = 0;
    ail_keep_bits = 0;
    std::memset(Ail, 0, sizeof Ail);
    Level_setup_restore = Level_setup_pass = 0;
    GameTime = FrameTime = 0;
    FrameCount = 0;
    Current_level_num = 1;
    Difficulty_level = 2;
    for (player &p : Players)
        p = player{};                                               // no kills or counts of a test before
    Player_is_dead = Zol_player_dead = Player_death_stage = 0;      // a player killed before lives again
    str_copy(Zol_player_archive, sizeof Zol_player_archive, "hmc"); // the default arm models
    objects_frame_reset();
    zol_creature_remove_causes_reset();
    body_caches_reset();
    seg_sight_clear();
    brain_free();
    zol_inventory_clear();
    Models.clear();
    // objlayer_model returns a reference into Models, so up to 16 models a test can be added
    // without the vector moving its elements and ending earlier references.
    Models.reserve(16);
    polyobj_free_all_models();
    N_polygon_models = 0;
    Log_path = Root + "/objlog.txt";
    zol_objects_close_log();
    // Opening with "w" empties the file, so objlog_count does not see the lines of an earlier
    // test.
    Obj_log = std::fopen(Log_path.c_str(), "w");
}

void objlayer_end(void)
{
    zol_objects_close_log();
    brain_free();
    // The slots hold pointers into the vectors of Models, so they are blanked before
    // Models.clear() frees those arrays.
    for (int i = 0; i < MAX_POLYGON_MODELS; i++)
        Polygon_models[i] = polymodel{};
    N_polygon_models = 0;
    Models.clear();
    table_test_end();
}

void objlayer_tables(const std::string &text)
{
    bm_read_text(text.c_str());
}

// Takes the next slot in order: the first model after objlayer_begin gets slot 0, the second slot
// 1. The engine's slot receives plain pointers to the vectors of d, so a test may change their
// values but must not resize them.
objlayer_model_data &objlayer_model(const std::string &name, fix rad, int frames, fix r, fix hh)
{
    Models.emplace_back();
    objlayer_model_data &d = Models.back();
    d.slot = (int)Models.size() - 1;
    d.code = pm_cube_model(F1_0, 0);
    // The arrays have one entry more than there are frames, so indices 0 to frames are all valid:
    // a model of 3 frames gets 4 entries, one of 0 frames still gets 1.
    d.body_radius.assign((size_t)frames + 1, r);
    d.body_height.assign((size_t)frames + 1, hh);
    d.body_center.assign((size_t)frames + 1, fix_vector{0, 0, 0});
    d.frame_mins.assign((size_t)frames + 1, fix_vector{-F1_0, -F1_0, -F1_0});
    d.frame_maxs.assign((size_t)frames + 1, fix_vector{F1_0, F1_0, F1_0});
    d.angles.assign((size_t)frames + 1, fix_angles{});
    polymodel &pm = Polygon_models[d.slot];
    pm = polymodel{};
    pm.n_models = 1;
    pm.model_data = d.code.data();
    pm.data_size = (int32_t)d.code.size();
    pm.rad = rad;
    pm.n_frames = frames;
    pm.flags = POF_BODY;
    pm.body_radius = d.body_radius.data();
    pm.body_height = d.body_height.data();
    pm.body_center = d.body_center.data();
    pm.frame_mins = d.frame_mins.data();
    pm.frame_maxs = d.frame_maxs.data();
    pm.frame_angles = d.angles.data();
    std::snprintf(Pof_names[d.slot], sizeof Pof_names[d.slot], "%s", name.c_str());
    N_polygon_models = d.slot + 1;
    fake_add_model(name);
    return d;
}

void objlayer_mine(int n)
{
    objlayer_mine_level(lw_cube_row(n));
}

void objlayer_mine_level(const lw_level &L)
{
    lw_load(L);
    Player_num = 0;
    Players[0].shields = 100 * F1_0;
    // A level that brings its own objects must have the player's as its first, because object 0
    // becomes both the console object and the viewer.
    if (!L.objects.empty()) {
        ConsoleObject = Viewer = &Objects[0];
        return;
    }
    // A fresh player object: no effects, timers or values of a test before.
    std::memset(&Objects[0], 0, sizeof Objects[0]);
    init_objects();
    object *p = ConsoleObject;
    p->type = OBJ_PLAYER;
    p->id = 0;
    p->pos = fix_vector{0, 0, 10 * F1_0};
    p->size = 3 * F1_0;
    p->render_type = RT_NONE;
    obj_relink(0, 0);
    Viewer = ConsoleObject;
}

// A point that lies in no segment is not refused: the object is linked to segment 0 instead. Null
// comes back only when obj_create returns a negative number.
object *objlayer_object(uint8_t type, uint8_t id, fix_vector pos, uint8_t control, uint8_t movement, uint8_t render)
{
    int seg = find_point_seg(&pos, -1);
    int n = obj_create(type, id, seg < 0 ? 0 : seg, &pos, nullptr, F1_0, control, movement, render);
    return n < 0 ? nullptr : &Objects[n];
}

std::vector<std::string> objlog_lines(void)
{
    // The log is still open for writing while it is read here, so buffered lines have to reach the
    // file first.
    if (Obj_log)
        std::fflush(Obj_log);
    std::vector<std::string> out;
    std::ifstream f(Log_path);
    for (std::string l; std::getline(f, l);)
        out.push_back(l);
    return out;
}

std::vector<std::string> objlog_messages(void)
{
    std::vector<std::string> out;
    // The prefix is taken as 17 characters: a line of 20 keeps its last 3. A line of 17 or fewer
    // gives an empty message instead of being dropped, so the indices match those of objlog_lines.
    for (const std::string &l : objlog_lines())
        out.push_back(l.size() > 17 ? l.substr(17) : std::string());
    return out;
}

int objlog_count(const std::string &prefix)
{
    int n = 0;
    // compare stops at the end of a short message, so one shorter than the prefix is no match; an
    // empty prefix counts every line.
    for (const std::string &m : objlog_messages())
        n += m.compare(0, prefix.size(), prefix) == 0;
    return n;
}

fix_vector objlayer_v(double x, double y, double z)
{
    // The values are 16.16 fixed point, rounded to the nearest step: 1.5 becomes 98304 and -0.5
    // becomes -32768.
    return fix_vector{(fix)std::lround(x * 65536), (fix)std::lround(y * 65536), (fix)std::lround(z * 65536)};
}
