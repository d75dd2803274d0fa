// Mission files, and the fixture's missions and their levels.
#include "tests/support/writers/mission_writer.h"

#include <filesystem>

#include "engine/world/object.h"
#include "engine/world/walls.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/writers/table_writer.h"
#include "tests/support/writers/trig_writer.h"
#include "tests/support/writers/walk_levels.h"

const char *const Fixture_levels[2] = {"GSINN.LVL", "CELLAR.LVL"};

constexpr fix U = F1_0;

// The small level that fills the slots without a level of their own: two
// columns of 20 x 20 x 20 with the player in the first, facing +z.
static lw_level fixture_small_level(void)
{
    std::vector<std::vector<int>> segs;
    lw_level L = walk_corridor({0, 0}, 20 * U, &segs);
    L.level_name = "Small level";
    lw_add_player(L, segs[0][0], fix_vector{0, WALK_STAND, 10 * U});
    lw_compute_sides(L);
    return L;
}

static lw_level fixture_dungeon_level(void)
{
    std::vector<std::vector<int>> segs;
    lw_level L = walk_corridor({0, 0, 0, 0, 0, 0}, 20 * U, &segs);
    L.level_name = "The first cellars";
    L.pof_names = {"kobold.pof"};
    lw_add_player(L, segs[FIXTURE_DUNGEON_SEG][0], fix_vector{0, WALK_STAND, 10 * U});
    lw_add_object(L, OBJ_ROBOT, 0, segs[FIXTURE_DUNGEON_KOBOLD_SEG][0],
                  fix_vector{0, 5 * U, (20 * FIXTURE_DUNGEON_KOBOLD_SEG + 10) * U}, 2 * U, CT_AI, MT_PHYSICS,
                  RT_POLYOBJ);
    // A plain door (it does not close by itself) and the passage the
    // trigger's trap opens.
    for (int seg : {FIXTURE_DUNGEON_DOOR_SEG, FIXTURE_DUNGEON_PASSAGE_SEG}) {
        int door = lw_add_door(L, segs[(size_t)seg][0], 4);
        lw_set_wall_pair(L, door, 0, KEY_NONE, 0, 0);
    }
    lw_compute_sides(L);
    return L;
}

// The first dungeon level's kobold is a young one, in reach of a new
// character's sword.
static std::string fixture_dungeon_tables(void)
{
    std::string t = fixture_level_table_text();
    const std::string kobold = "name=\"Kobold\" model=kobold.pof thac0=19 max_hit_points=8";
    size_t at = t.find(kobold);
    if (at != std::string::npos)
        t.replace(at, kobold.size(), "name=\"Kobold\" model=kobold.pof thac0=19 max_hit_points=4 armor_class=10");
    return t;
}

static lw_level fixture_sword_level(void)
{
    std::vector<std::vector<int>> segs;
    lw_level L = walk_corridor({0, 0, 0}, 30 * U, &segs);
    L.level_name = "The sword";
    L.pof_names = {"barrel.pof"};
    lw_add_player(L, segs[0][0], fix_vector{0, WALK_STAND, 10 * U});
    walk_add_crate(L, segs[1][0], -6 * U, 0, 30 * U);
    walk_add_crate(L, segs[1][0], 6 * U, 0, 30 * U);
    int sword = lw_add_object(L, OBJ_DRESSING, 2, segs[2][0], fix_vector{0, 5 * U, 50 * U}, 2 * U, CT_NONE, MT_SPINNING,
                              RT_POLYOBJ);
    ByteWriter spin;
    spin.i32(0).i32(0x2000).i32(0);
    L.objects[(size_t)sword].movement_data = spin.b;
    lw_compute_sides(L);
    return L;
}

// Level 33: a room of three columns along +z, the player in the first;
// objects 1 and 2 barrels, object 3 the sword (scenery row "Sword",
// which cannot break) spinning at 0x2000 about y, 5 units above the floor
// in the last column. The level start's repairs of level 33 spin it at
// 0x147, make objects 2 and 3 untouchable and their rows unbreakable.
// L04.LVL, the first dungeon level (its layout in trig_writer.h).
static std::string fixture_sword_tables(void)
{
    return fixture_level_table_text() +
           "$DRESSING name=\"Sword\" pof=barrel.pof size=1 cant_break explode_sound=12 barrel01.bbm\n";
}

static lw_level fixture_clan3_level(void)
{
    std::vector<std::vector<int>> segs;
    lw_level L = walk_corridor({0, 0}, 20 * U, &segs);
    L.level_name = "The crypts";
    lw_add_player(L, segs[0][0], fix_vector{0, WALK_STAND, 10 * U});
    lw_add_box(L, fix_vector{280 * U, 0, 290 * U}, fix_vector{310 * U, 20 * U, 320 * U});
    int lich = lw_add_object(L, OBJ_ROBOT, 0, segs[1][0], fix_vector{0, 3 * U, 30 * U}, 3 * U, CT_AI, MT_PHYSICS,
                             RT_POLYOBJ);
    L.objects[(size_t)lich].shields = 8 * U;
    L.objects[(size_t)lich].zol_flags = 190 | 0x200; // script 190, peaceful
    lw_compute_sides(L);
    return L;
}

static std::string fixture_clan3_tables(void)
{
    std::string t = fixture_level_table_text();
    int dressing = 0;
    for (size_t at = t.find("$DRESSING"); at != std::string::npos; at = t.find("$DRESSING", at + 1))
        dressing++;
    for (int i = dressing; i < FIXTURE_CLAN3_DRESSING; i++)
        t += "$DRESSING name=\"Urn " + std::to_string(i) + "\" pof=barrel.pof size=2 barrel01.bbm\n";
    return t;
}

// The macro of one small level's row, on one line as the rows it builds.
// clang-format off
#define SMALL(n) {"L" #n ".LVL", fixture_small_level, nullptr}
// clang-format on
const fixture_level_slot Fixture_mission_levels[FIXTURE_MISSION_LEVELS] = {
    {"GSINN.LVL", nullptr, nullptr}, // written by write_fixture_level
    {"CELLAR.LVL", nullptr, nullptr},
    {FIXTURE_DOORS_LEVEL, nullptr, nullptr},
    {"L04.LVL", fixture_dungeon_level, fixture_dungeon_tables},
    SMALL(05),
    SMALL(06),
    SMALL(07),
    SMALL(08),
    SMALL(09),
    {"FIXLAVA.LVL", nullptr, nullptr}, // the repaired levels: written by write_fix_levels
    SMALL(11),
    SMALL(12),
    SMALL(13),
    SMALL(14),
    SMALL(15),
    SMALL(16),
    SMALL(17),
    SMALL(18),
    SMALL(19),
    {"CLAN3.LVL", fixture_clan3_level, fixture_clan3_tables, FIXTURE_CLAN3_EGG},
    SMALL(21),
    {"FIXFLAME.LVL", nullptr, nullptr},
    {"FIXILLI.LVL", nullptr, nullptr},
    SMALL(24),
    SMALL(25),
    SMALL(26),
    SMALL(27),
    {"FIXDROW.LVL", nullptr, nullptr},
    SMALL(29),
    SMALL(30),
    SMALL(31),
    SMALL(32),
    {"SWORD.LVL", fixture_sword_level, fixture_sword_tables},
};
#undef SMALL

void write_fixture_mission_levels(const std::string &data_dir)
{
    const std::vector<uint8_t> tables = table_file_bytes(FIXTURE_EGG, fixture_level_table_text(), FIXTURE_TABLE_ROT,
                                                         FIXTURE_TABLE_XOR);
    const std::vector<uint8_t> small = lw_build(fixture_small_level());
    for (const fixture_level_slot &slot : Fixture_mission_levels) {
        if (!slot.build)
            continue;
        std::string name = slot.file;
        name = name.substr(0, name.find('.'));
        write_file(data_dir + "/" + slot.file, slot.build == fixture_small_level ? small : lw_build(slot.build()));
        const char *egg = slot.archive ? slot.archive : FIXTURE_EGG;
        write_file(data_dir + "/" + name + ".BIN",
                   slot.tables ? table_file_bytes(egg, slot.tables(), FIXTURE_TABLE_ROT, FIXTURE_TABLE_XOR) : tables);
    }
    // The crypts' archive: the town's with the altar's model and pictures.
    EggWriter crypt = egg_fixture_archive();
    crypt.model(egg_cube_spec("altar_a.pof", 2 * U));
    for (int i = 1; i <= 7; i++)
        crypt.bitmap("alt_0" + std::to_string(i), 8, 8, std::vector<uint8_t>(64, (uint8_t)(16 + i)));
    write_file(data_dir + "/" + FIXTURE_CLAN3_EGG, crypt.build());
}

std::string mission_text(const mission_spec &m)
{
    const std::string &e = m.eol;
    std::string t = "name = " + m.name + e + "type = " + m.type + e + m.extra;
    t += "num_levels = " + std::to_string(m.levels.size()) + e;
    for (const std::string &l : m.levels)
        t += l + e;
    if (!m.secrets.empty()) {
        t += "num_secrets = " + std::to_string(m.secrets.size()) + e;
        for (const mission_secret &s : m.secrets)
            t += s.name + "," + std::to_string(s.from) + e;
    }
    return t;
}

mission_spec fixture_mission(void)
{
    mission_spec m;
    m.name = "Hollowdarkmor";
    for (const fixture_level_slot &slot : Fixture_mission_levels)
        m.levels.push_back(slot.file);
    m.secrets = {{FIXTURE_SECRET_LEVEL, FIXTURE_SECRET_FROM}};
    return m;
}

void write_fixture_second_mission(const std::string &fixture_dir)
{
    mission_spec second;
    second.name = FIXTURE_SECOND_MISSION_NAME;
    second.levels = {Fixture_levels[1], Fixture_levels[0]};
    std::filesystem::create_directories(fixture_dir + "/" + FIXTURE_CWD);
    write_file(fixture_dir + "/" + FIXTURE_CWD + "/" + FIXTURE_SECOND_MISSION, mission_text(second));
}
