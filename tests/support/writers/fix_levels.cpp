// Small levels of the per-level repairs and the non-player-character set-up.
#include "tests/support/writers/fix_levels.h"

#include "tests/support/writers/bytes.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/writers/table_writer.h"

#include "engine/creatures/ailrec.h"
#include "engine/world/object.h"

// Builds small one-cube levels whose objects sit at fixed slot numbers, and the text tables their
// ids index. Each builder starts from a cube with the player as object 0, then places its objects
// through a helper that pads the gaps with misc items, so slots have to be requested in ascending
// order. The last function writes the levels to disk, each with a copy of the same tables under
// the level's name.
std::string fix_levels_tables(const std::string &creature_model, const std::string &scenery_model)
{
    std::string t;
    // Rows are addressed by position, so the counts must cover the ids the levels use: weapon 55
    // and 13 here, misc 126 as the last of 127 rows.
    for (int i = 0; i < 90; i++)
        t += "$WEAPON name=Weapon" + std::to_string(i) + "\n";
    for (int i = 0; i < 40; i++)
        t += "$ARMOR name=Armor" + std::to_string(i) + "\n";
    for (int i = 0; i < 127; i++)
        t += "$OBJECT name=Misc" + std::to_string(i) + "\n";
    t += fixture_spell_lines();
    std::string m = " model=" + creature_model + "\n";
    // The row order has to match the FIXL_ enum: shmfb1 is the fourth row and so FIXL_GUILD, 3.
    // The newline inside m ends each row.
    t += "$MONSTER name=kobold" + m + "$MONSTER name=flayer" + m + "$MONSTER name=drow5 max_hit_points=30" + m +
         "$MONSTER name=shmfb1" + m + "$MONSTER name=innkeep" + m + "$MONSTER name=guard" + m;
    t += "$DRESSING name=Stone pof=" + scenery_model + "\n";
    return t;
}

static fix_vector at(fix_vector c, double dx, double dz)
{
    // Offsets are in whole units and become 16.16 fixed point, so 0.5 adds 32768; y is kept.
    return fix_vector{c.x + (fix)(dx * 65536), c.y, c.z + (fix)(dz * 65536)};
}

// One cube around c with the player at its centre.
static lw_level cube_level(fix_vector c)
{
    lw_level L;
    lw_add_cube(L, c, 10 << 16);
    lw_compute_sides(L);
    lw_add_player(L, 0, c);
    return L;
}

// Plain misc items up to slot n - 1, in a corner of the player's cube.
static void fill_to(lw_level &L, int n)
{
    fix_vector c = L.objects[0].pos;
    // Adds nothing when the list already holds n objects or more.
    while ((int)L.objects.size() < n)
        lw_add_object(L, OBJ_MISC, 0, 0, at(c, -8, -8), F1_0, CT_NONE, MT_NONE, RT_NONE);
}

// Object n of the type; its record.
static lw_object &put(lw_level &L, int n, uint8_t type, uint8_t id, fix_vector pos)
{
    // A slot lower than the current count cannot be reached: with 20 objects present, asking for 6
    // would append at 20.
    fill_to(L, n);
    uint8_t control = type == OBJ_ROBOT ? CT_AI : CT_NONE;
    uint8_t movement = type == OBJ_ROBOT ? MT_PHYSICS : MT_NONE;
    uint8_t render = type == OBJ_ROBOT || type == OBJ_DRESSING ? RT_POLYOBJ : RT_ITEM;
    lw_add_object(L, type, id, 0, pos, F1_0, control, movement, render);
    lw_object &o = L.objects.back();
    if (type == OBJ_ROBOT) {
        o.control_data[0] = AIB_NORMAL;
        o.shields = 10 << 16;
    }
    // Use the reference before the next object is added, since growing the list may move its
    // elements.
    return o;
}

lw_level lw_fix_inn(void)
{
    fix_vector c{0, 0, 10 << 16};
    lw_level L = cube_level(c);
    const int inn[] = {1, 2, 16, 17, 27, 28, 30, 32};
    for (int k = 0; k < 8; k++) {
        // Slot 3 must be taken before k = 2 asks for slot 16, which would pad 3 to 15 with misc
        // items.
        if (k == 2)
            put(L, 3, OBJ_ROBOT, FIXL_GUILD, at(c, 5, 0));
        lw_object &o = put(L, inn[k], OBJ_ROBOT, FIXL_INNKEEP, at(c, -6 + k, 4));
        o.zol_flags = (uint32_t)(k + 1);
    }
    return L;
}

lw_level lw_fix_kobold(bool kobold)
{
    fix_vector c{0, 0, 10 << 16};
    lw_level L = cube_level(c);
    put(L, 6, OBJ_ARMOR, 0, at(c, 2, 0));
    put(L, 19, kobold ? OBJ_ROBOT : OBJ_MISC, kobold ? FIXL_KOBOLD : 0, at(c, 4, 0));
    put(L, 69, OBJ_WEAPON, 55, at(c, 6, 0));
    return L;
}

lw_level lw_fix_lava(bool both_models)
{
    fix_vector c{0, 0, 10 << 16};
    lw_level L = cube_level(c);
    put(L, 26, OBJ_DRESSING, 0, at(c, 3, 3));
    lw_object &b = put(L, 27, OBJ_DRESSING, 0, at(c, -3, 3));
    if (!both_models) {
        b.render = RT_ITEM;
        b.render_data.assign(4, 0);
    }
    put(L, 53, OBJ_WEAPON, 13, at(c, 0, 5));
    return L;
}

lw_level lw_fix_flame_tongue(void)
{
    fix_vector c{(fix)(-172.5 * 65536), -60 << 16, 435 << 16};
    // The cube's centre, where the player stands, lies 4 units along x from the named place, so
    // the player is inside the same cube but not on the spot.
    lw_level L = cube_level(at(c, 4, 0));
    put(L, 42, OBJ_DRESSING, 0, at(c, 6, 6));
    put(L, 43, OBJ_ROBOT, FIXL_GUARD, at(c, 8, -6)).zol_flags = ZF_PEACEFUL;
    return L;
}

lw_level lw_fix_illithid(bool apart)
{
    fix_vector c{0, 0, 10 << 16};
    lw_level L = cube_level(c);
    if (apart) {
        lw_join_cube(L, 0, 4);
        lw_compute_sides(L);
    }
    put(L, 128, OBJ_ROBOT, FIXL_FLAYER, at(c, 2, 0));
    // 20 units along z is one cube width, hence segment 1 when apart.
    lw_object &s = put(L, 129, OBJ_MISC, 126, apart ? at(c, 0, 20) : at(c, 4, 0));
    s.segnum = apart ? 1 : 0;
    return L;
}

lw_level lw_fix_drow(void)
{
    fix_vector c{-90 << 16, 0, (fix)(347.5 * 65536)};
    lw_level L = cube_level(at(c, 4, 0));
    put(L, 13, OBJ_DRESSING, 0, at(c, 6, 6));
    put(L, 83, OBJ_ROBOT, FIXL_DROW, at(c, 8, -6));
    put(L, 84, OBJ_ROBOT, FIXL_GUARD, at(c, 8, 6));
    return L;
}

void write_fix_levels(const std::string &data_dir)
{
    // Paired by index with Fix_level_files, so both lists must keep the same order and length.
    const lw_level levels[] = {lw_fix_inn(),          lw_fix_kobold(true),    lw_fix_lava(true),
                               lw_fix_flame_tongue(), lw_fix_illithid(false), lw_fix_drow()};
    std::string tables = fix_levels_tables("kobold.pof", "barrel.pof");
    for (size_t k = 0; k < sizeof levels / sizeof levels[0]; k++) {
        std::string name = Fix_level_files[k].name;
        write_file(data_dir + "/" + name + ".LVL", lw_build(levels[k]));
        write_file(data_dir + "/" + name + ".BIN",
                   table_file_bytes(FIXTURE_EGG, tables, FIXTURE_TABLE_ROT, FIXTURE_TABLE_XOR));
    }
}
