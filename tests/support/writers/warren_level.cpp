// The fixture's large level WARREN.
#include "tests/support/writers/warren_level.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

#include "engine/world/object.h"
#include "engine/world/walls.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/writers/table_writer.h"

namespace {

constexpr fix U = 0x10000;
enum { STONE, BRICK, FLOOR, ROCK, DOOR, GRATE, SIGN };
const lw_warren_layout &W = LW_WARREN;

bool pillar_room(int rx, int rz)
{
    static const int rooms[][2] = {{2, 2}, {6, 2}, {2, 6}, {6, 6}, {3, 7}, {7, 3}};
    for (const auto &r : rooms)
        if (r[0] == rx && r[1] == rz)
            return true;
    return false;
}

bool upper_room(int rx, int rz)
{
    return (rx == 1 && rz == 7) || (rx == 5 && rz == 1) || (rx == 8 && rz == 8);
}

// Joins every two sides with the same corners, as lw_join_shared_sides
// does, through a table of the sides' corners (that one compares every
// pair of sides, too slow for 900 segments).
void join_shared_sides(lw_level &L)
{
    std::map<std::array<int, 4>, std::vector<std::pair<int, int>>> sides;
    for (int s = 0; s < (int)L.segments.size(); s++)
        for (int k = 0; k < 6; k++) {
            std::array<int, 4> c;
            for (int i = 0; i < 4; i++)
                c[(size_t)i] = lw_side_vertex(L, s, k, i);
            std::sort(c.begin(), c.end());
            sides[c].push_back({s, k});
        }
    for (const auto &e : sides) {
        const std::vector<std::pair<int, int>> &v = e.second;
        for (size_t i = 0; i < v.size(); i++)
            for (size_t j = i + 1; j < v.size(); j++)
                if (v[i].first != v[j].first) {
                    L.segments[(size_t)v[i].first].children[v[i].second] = (int16_t)v[j].first;
                    L.segments[(size_t)v[j].first].children[v[j].second] = (int16_t)v[i].first;
                }
    }
}

int add_cell(lw_level &L, fix x0, fix y0, fix z0)
{
    const fix c = W.cell * U;
    return lw_add_box(L, fix_vector{x0, y0, z0}, fix_vector{x0 + c, y0 + c, z0 + c});
}

// Wall texture and light level of a room.
int room_texture(int rx, int rz)
{
    static const int t[3] = {STONE, BRICK, ROCK};
    return t[(rx + 2 * rz) % 3];
}

int32_t room_light(int rx, int rz)
{
    return 0x7000 + ((rx * 5 + rz * 3) % 5) * 0x2000;
}

void dress_sides(lw_level &L, int seg, int wall, int32_t light)
{
    lw_segment &s = L.segments[(size_t)seg];
    s.static_light = light;
    for (int k = 0; k < 6; k++) {
        s.sides[k].tmap = (int16_t)(k == 3 ? FLOOR : k == 1 ? STONE : wall);
        for (int c = 0; c < 4; c++)
            s.sides[k].uvl[c][2] = light + (int32_t)((seg + k + c) % 3) * 0x800;
    }
}

// Adds an object standing on the floor of its cell, (dx, dz) from the
// cell's centre, its centre dy above the floor.
int put(lw_level &L, uint8_t type, uint8_t id, int seg, int rx, int rz, int cx, int cz, fix dx, fix dy, fix dz,
        fix size, uint8_t control, uint8_t movement, uint8_t render)
{
    fix_vector c = lw_warren_cell_centre(rx, rz, cx, cz);
    return lw_add_object(L, type, id, seg, fix_vector{c.x + dx, -10 * U + dy, c.z + dz}, size, control, movement,
                         render);
}

} // namespace

fix_vector lw_warren_cell_centre(int rx, int rz, int cx, int cz)
{
    return fix_vector{(W.pitch * rx + W.cell * cx + W.cell / 2) * U, 0, (W.pitch * rz + W.cell * cz + W.cell / 2) * U};
}

lw_level lw_warren_level(void)
{
    lw_level L;
    L.textures = {"stone01", "brick01", "floor01", "wall01", "door01#0", "grate", "sign01"};
    L.level_name = "The Warren";
    L.pof_names = {"hmc.pof", "kobold.pof", "barrel.pof"};
    const int R = W.rooms, N = W.room_cells;
    const fix cell = W.cell * U, floor = -10 * U;
    std::vector<int> cells((size_t)(R * R * N * N), -1);
    auto cell_at = [&](int rx, int rz, int cx, int cz) -> int & {
        return cells[(size_t)(((rz * R + rx) * N + cz) * N + cx)];
    };

    // The rooms.
    for (int rz = 0; rz < R; rz++)
        for (int rx = 0; rx < R; rx++) {
            for (int cz = 0; cz < N; cz++)
                for (int cx = 0; cx < N; cx++) {
                    if (pillar_room(rx, rz) && cx == 1 && cz == 1)
                        continue;
                    fix x0 = (W.pitch * rx + W.cell * cx) * U, z0 = (W.pitch * rz + W.cell * cz) * U;
                    int s = add_cell(L, x0, floor, z0);
                    cell_at(rx, rz, cx, cz) = s;
                    dress_sides(L, s, room_texture(rx, rz), room_light(rx, rz));
                    if (upper_room(rx, rz))
                        dress_sides(L, add_cell(L, x0, floor + cell, z0), room_texture(rx, rz), room_light(rx, rz));
                }
            // A sign on the west wall of the first corner cell of some rooms.
            if ((rx + rz) % 3 == 0)
                L.segments[(size_t)cell_at(rx, rz, 0, 0)].sides[0].tmap2 = (uint16_t)(0x4000 * ((rx + rz) % 4) | SIGN);
        }

    // The corridors: along x from room (rx, rz) to (rx + 1, rz), along z
    // from (rx, rz) to (rx, rz + 1); each remembers its first room's cell
    // and the side of that cell towards it.
    struct corridor {
        int seg, from, side;
        bool open;
    };
    std::vector<corridor> corridors;
    for (int rz = 0; rz < R; rz++)
        for (int rx = 0; rx < R; rx++) {
            if (rx + 1 < R) {
                int s = add_cell(L, (W.pitch * rx + W.cell * N) * U, floor, (W.pitch * rz + W.cell) * U);
                dress_sides(L, s, ROCK, 0x8000);
                corridors.push_back({s, cell_at(rx, rz, N - 1, 1), 2, rz == W.open_row});
            }
            if (rz + 1 < R) {
                int s = add_cell(L, (W.pitch * rx + W.cell) * U, floor, (W.pitch * rz + W.cell * N) * U);
                dress_sides(L, s, ROCK, 0x8000);
                corridors.push_back({s, cell_at(rx, rz, 1, N - 1), 4, rx == W.open_row});
            }
        }
    join_shared_sides(L);

    // Doors and gratings at the corridors' first ends.
    for (size_t k = 0; k < corridors.size(); k++) {
        const corridor &c = corridors[k];
        if (c.open)
            continue;
        if (k % 7 == 3) {
            lw_add_grating(L, c.from, c.side, GRATE);
        } else if (k % 3 == 0) {
            int door = lw_add_door(L, c.from, c.side);
            lw_set_wall_pair(L, door, 0, KEY_NONE, 0, DOOR);
        }
    }

    // The player in the middle of the first room.
    lw_add_player(
        L, cell_at(0, 0, 1, 1),
        fix_vector{lw_warren_cell_centre(0, 0, 1, 1).x, floor + 0x78000, lw_warren_cell_centre(0, 0, 1, 1).z});

    // What stands in the rooms: a creature in every other room, two items
    // and a barrel in each, a light in every third.
    const fix STAND = U; // the creatures' model is a cube of half size 1
    static const fix creature_size[5] = {5 * U, 5 * U, U, 4 * U, 4 * U};
    int n = 0;
    for (int rz = 0; rz < R; rz++)
        for (int rx = 0; rx < R; rx++, n++) {
            if (rx == 0 && rz == 0)
                continue;
            const int centre_x = 1, centre_z = pillar_room(rx, rz) ? 0 : 1; // beside a pillar
            if (n % 2 == 1) {
                uint8_t type = (uint8_t)(n % 5);
                int o = put(L, OBJ_ROBOT, type, cell_at(rx, rz, centre_x, centre_z), rx, rz, centre_x, centre_z, 0,
                            STAND, 0, creature_size[type], CT_AI, MT_PHYSICS, RT_POLYOBJ);
                L.objects[(size_t)o].render_data[0] = 1; // kobold.pof
                L.objects[(size_t)o].shields = 10 * U;
            }
            for (int i = 0; i < 2; i++) {
                int cx = i ? 0 : 2, cz = 2;
                int o;
                switch ((n + i) % 4) {
                case 0:
                    put(L, OBJ_WEAPON, 1, cell_at(rx, rz, cx, cz), rx, rz, cx, cz, 3 * U, U, 0, U, CT_NONE, MT_NONE,
                        RT_ITEM);
                    break;
                case 1:
                    o = put(L, OBJ_MISC, 1, cell_at(rx, rz, cx, cz), rx, rz, cx, cz, -3 * U, U, 2 * U, 2 * U, CT_NONE,
                            MT_NONE, RT_ITEM);
                    L.objects[(size_t)o].shields = 25 * U; // gold
                    break;
                case 2:
                    o = put(L, OBJ_MISC, 3, cell_at(rx, rz, cx, cz), rx, rz, cx, cz, 0, U, -3 * U, 2 * U, CT_NONE,
                            MT_NONE, RT_ITEM);
                    L.objects[(size_t)o].rp_values[8] = 3; // sling stones
                    break;
                default:
                    put(L, OBJ_SPELL, 3, cell_at(rx, rz, cx, cz), rx, rz, cx, cz, 4 * U, U, 4 * U, 2 * U, CT_NONE,
                        MT_NONE, RT_ITEM);
                    break;
                }
            }
            int barrel = put(L, OBJ_DRESSING, 0, cell_at(rx, rz, 2, 0), rx, rz, 2, 0, 4 * U, 3 * U, -4 * U, 3 * U,
                             CT_NONE, MT_NONE, RT_POLYOBJ);
            L.objects[(size_t)barrel].render_data[0] = 2; // barrel.pof
            if (n % 3 == 0) {
                int light = put(L, OBJ_LIGHT, 0, cell_at(rx, rz, 0, 2), rx, rz, 0, 2, 0, 15 * U, 0, U, CT_LIGHT,
                                MT_NONE, RT_NONE);
                ByteWriter c;
                c.i32(2 * U).i16(0);
                L.objects[(size_t)light].control_data = c.b;
            }
        }
    lw_compute_sides(L);
    return L;
}

void write_fixture_warren(const std::string &data_dir)
{
    write_file(data_dir + "/WARREN.LVL", lw_build(lw_warren_level()));
    write_file(data_dir + "/WARREN.BIN",
               table_file_bytes(FIXTURE_EGG, fixture_gsinn_table_text(), FIXTURE_TABLE_ROT, FIXTURE_TABLE_XOR));
}
