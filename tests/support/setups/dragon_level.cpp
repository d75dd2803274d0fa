// The restored dragon's level on the object layer.
#include "tests/support/setups/dragon_level.h"

#include <string>

#include "engine/base/settings.h"
#include "engine/behaviour/dragon.h"
#include "engine/behaviour/dragonai.h"
#include "engine/behaviour/trigfile.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/data/polydraw.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/spellsave.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"
#include "engine/world/segment.h"
#include "engine/world/walls.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/level_writer.h"

// Builds a small level for the dragon's behaviour code, steps it at a fixed frame time and puts
// the engine's globals back. dragon_level_begin goes from models and tables to segments, doors and
// objects, since the later steps refer to the earlier ones by number; dragon_run then moves the
// clock, and dragon_level_end resets what was set. Everything lives in engine globals, so only one
// such level can exist at a time. Entry i of this table becomes wall i.
const dragon_door Dragon_doors[5] = {{481, 0}, {482, 5}, {398, 4}, {790, 5}, {449, 4}};

namespace {

constexpr fix U = F1_0;

fix_vector v(double x, double y, double z)
{
    return objlayer_v(x, y, z);
}

lw_level dragon_mine(void)
{
    lw_level L;
    lw_add_box(L, v(-40, -110, -140), v(40, -50, -60));
    lw_add_box(L, v(-180, -110, -130), v(-120, -60, -75));
    lw_add_box(L, v(125, -110, -125), v(175, -60, -80));
    lw_add_box(L, v(20, -110, -250), v(32, -60, -238));
    // A segment's number is its place in the order of adding, so the four rooms above are 0 to 3
    // and this loop must add exactly one box per pass.
    for (int s = 4; s < 791; s++) {
        if (s == 481) {
            lw_add_box(L, v(200, -110, 0), v(220, -90, 20));
            continue;
        }
        // Box 4 spans x 20 to 25 and box 5 spans 25 to 30; y from 1000 keeps the row away from the
        // rooms, which end at -50.
        double x = s * 5.0; // a row: neighbours share their corners
        lw_add_box(L, v(x, 1000, 0), v(x + 5, 1005, 5));
    }
    return L;
}

std::string dragon_tables(void)
{
    std::string t = "$MONSTER name=hatchlng model=hatch.pof max_hit_points=10\n"
                    "$MONSTER name=dragon model=dragon.pof max_hit_points=50 armor_class=2 thac0=12\n";
    for (int i = 0; i < 40; i++)
        t += "$ARMOR name=Armour" + std::to_string(i) + "\n";
    // The place in the table is what matters: row 1 is "Gold", row 43 "Dragon Key", and the others
    // are fillers such as "Thing2" that keep those two at their numbers.
    for (int i = 0; i < 80; i++)
        t += std::string("$OBJECT name=\"") +
             (i == 1    ? "Gold"
              : i == 43 ? "Dragon Key"
                        : "Thing" + std::to_string(i)) +
             "\"\n";
    return t;
}

} // namespace

void dragon_place_player(fix_vector p, int seg)
{
    ConsoleObject->pos = p;
    // The position is set first, then object 0 is moved to the segment's list; seg has to be the
    // segment that holds p.
    obj_relink(0, seg);
    ConsoleObject->shields = 100 * U;
    Players[0].shields = 100 * U;
}

void dragon_level_begin(void)
{
    objlayer_begin();
    objlayer_model("hatch.pof", 2 * U, 130, U, U);
    objlayer_model("dragon.pof", 30 * U, 130, 0, 20 * U);
    objlayer_tables(dragon_tables());
    monster_ext_build();
    objlayer_mine_level(dragon_mine());
    if (Object_next_signature == 0)
        Object_next_signature = 1;
    Zol_script_level = DRAGON_LEVEL;
    Zol_restored_dragon = 1;
    Zol_fix_ilvenastrix = 1;
    zol_script_clear_gflags();
    Zol_level_has_state[DRAGON_LEVEL] = 0;
    for (int i = 0; i < 5; i++) {
        Walls[i] = wall{};
        Walls[i].segnum = Dragon_doors[i].seg;
        Walls[i].sidenum = Dragon_doors[i].side;
        Walls[i].linked_wall = -1;
        Walls[i].type = WALL_DOOR;
        Walls[i].clip_num = -1;
        Walls[i].keys = KEY_NONE;
        Walls[i].flags = WALL_DOOR_AUTO;
        // The link runs both ways: wall 2 names segment 398, side 4, and that side holds wall
        // number 2.
        Segments[Dragon_doors[i].seg].sides[Dragon_doors[i].side].wall_num = (int16_t)i;
    }
    // This replaces the automatic flag set in the loop rather than adding to it.
    Walls[4].flags = WALL_DOOR_LOCKED;
    Num_walls = 5;
    Zol_num_triggers = 21;
    Zol_triggers[DRAGON_LEVER] = tig_record{};
    Zol_triggers[DRAGON_LEVER].trap = 5;
    zol_inventory_clear();
    // One frame is 1/20 s, which dragon_run relies on when it turns seconds into frames.
    FrameTime = U / 20;
    GameTime = 100 * U;
    dragon_place_player(v(0, -104, -70), 0);
    // Objects 1..63: hatchlings at 48, 49, 61 and 63, the rest removed.
    for (int i = 1; i <= 63; i++) {
        // row is the index in Dr_hatch of object number i, or -1 for a number that only needs a
        // placeholder.
        int row = -1;
        for (int r = 0; r < DRAGON_N_HATCH; r++)
            if (Dr_hatch[r] == i)
                row = r;
        object *o = objlayer_object(row >= 0 ? OBJ_ROBOT : OBJ_CLUTTER, 0, v(22, 1002, 2), CT_AI, MT_PHYSICS,
                                    row >= 0 ? RT_POLYOBJ : RT_NONE);
        if (row >= 0 && o) {
            o->shields = 10 * U;
            o->zol_flags = ZF_PEACEFUL;
        }
    }
    // The placeholders go only after all 63 objects exist. Deleting them while filling could hand
    // a freed number to the next object, and the hatchlings would miss their slots.
    for (int i = 1; i <= 63; i++)
        if (Objects[i].type == OBJ_CLUTTER)
            obj_delete(i);
    Vclip[11].num_frames = 1;
    Vclip[11].play_time = U;
    Vclip[11].frame_time = U;
}

void dragon_level_end(void)
{
    // These are fixed values, not ones saved by dragon_level_begin, so a setting changed before
    // the level is not brought back.
    Zol_restored_dragon = 1;
    Zol_fix_ilvenastrix = 1;
    Zol_creatures_attack = 1;
    Zol_script_level = 0;
    Zol_num_triggers = 0;
    Num_walls = 0;
    Polyobj_scale_model = -1;
    Polyobj_scale = F1_0;
    zol_script_clear_gflags();
    Vclip[11] = vclip{};
    Priest_force_save = -1;
    objlayer_end();
}

void dragon_run(double seconds)
{
    // Adding 0.5 rounds to the nearest frame: 1 s gives 20 frames, 0.05 s gives 1, and 0.02 s
    // gives none.
    for (int f = 0; f < (int)(seconds * 20 + 0.5); f++) {
        GameTime += FrameTime;
        zol_dragon_frame();
        // Starts at 1 because object 0 is the player. The level's events have already run for this
        // frame, so the robots act on their results.
        for (int i = 1; i <= Highest_object_index; i++)
            if (Objects[i].type == OBJ_ROBOT)
                zol_dragon_ai_frame(&Objects[i]);
    }
}
