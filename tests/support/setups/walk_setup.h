#pragma once
// The walking player in a test: every switch and state of the walking
// controls and physics at its default, a level of the walk levels loaded
// in memory, the player's object standing in it, and steps run as the
// object step runs them (controls, then the physics), with the game clock.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/fix.h"
#include "engine/base/settings.h"
#include "engine/base/vecmat.h"
#include "engine/character/character.h"
#include "engine/character/climb.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/game/player.h"
#include "engine/game/walkctrl.h"
#include "engine/gameplay/collide.h"
#include "engine/ui/display.h"
#include "engine/world/floorprobe.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/physics.h"
#include "engine/world/playerbody.h"
#include "engine/world/walkphys.h"
#include "tests/support/writers/polymodel_writer.h"
#include "tests/support/writers/walk_levels.h"

constexpr fix WU = F1_0;
constexpr fix WALK_DRAG = 6553; // 0.1, the fixture player's
constexpr fix WALK_MASS = 4 * WU;

inline fix wfix(double v)
{
    return (fix)std::lround(v * 65536.0);
}

inline double wunits(fix v)
{
    return v / 65536.0;
}

// Every repair on, the settings at their defaults, the state at its start.
inline void walk_defaults(void)
{
    int *const repairs[] = {
        &Zol_fix_physics_steps, &Zol_fix_frame_drag,  &Zol_fix_stop_decay,   &Zol_fix_floor_push,
        &Zol_fix_fly_bob,       &Zol_fix_jump_path,   &Zol_fix_jump_spell,   &Zol_fix_jump_exit,
        &Zol_fix_ladder,        &Zol_fix_climb_floor, &Zol_fix_feather_fall, &Zol_fix_fall_land_player,
        &Zol_fix_fall_sound,    &Zol_fix_wall_slide,  &Zol_fix_wall_overlap, &Zol_fix_body_radius,
        &Zol_fix_turn_ramp,     &Zol_fix_look_return, &Zol_fix_face_edge,    &Zol_fix_climb_messages,
        &Zol_fix_climb_weapon,
    };
    for (int *r : repairs)
        *r = 1;
    Zol_improved_physics = Zol_improved_jump = Zol_crouch = 1;
    Zol_player_walk = 1;
    Zol_fixed_step = 1;
    Zol_objects_enabled = 0;
    Zol_thief_bits = 0;
    Zol_jump_skill = 0;
    zol_thief_ladder_reset();
    Zol_display_active = 0;
    Zol_char = zol_char{};
    zol_walk_reset();
    zol_controls_reset();
    Player_ship = player_ship{};
    Player_ship.mass = WALK_MASS;
    Player_ship.drag = WALK_DRAG;
    Player_ship.max_thrust = 0x7CCCC;
    Player_ship.max_rotthrust = 0x23D7;
    N_player_types = 0;
    N_polygon_models = 0;
    FrameTime = 1092;
    GameTime = 100 * WU;
    Player_is_dead = 0;
    collide_init();
}

class WalkWorld : public testing::Test {
protected:
    object *player = nullptr;

    void SetUp() override { walk_defaults(); }
    void TearDown() override { walk_defaults(); }

    // Loads the level (with a player's object 0 when it has none) and puts
    // that object standing
    // with its feet at `feet` at (x, z), facing +z.
    void load(lw_level L, double x, double feet, double z)
    {
        if (L.objects.empty() || L.objects[0].type != OBJ_PLAYER)
            L.objects.insert(L.objects.begin(), lw_object{});
        L.objects[0].type = OBJ_PLAYER;
        L.objects[0].control = CT_FLYING;
        ASSERT_EQ(lw_load(L), 0);
        player = &Objects[0];
        ConsoleObject = player;
        ASSERT_EQ(player->type, OBJ_PLAYER);
        player->control_type = CT_FLYING;
        player->movement_type = MT_PHYSICS;
        player->effects = 0;
        physics_info &pi = player->mtype.phys_info;
        pi = physics_info{};
        pi.mass = WALK_MASS;
        pi.drag = WALK_DRAG;
        pi.flags = PF_USES_THRUST | PF_LEVELLING;
        place(x, feet, z);
    }

    void place(double x, double feet, double z)
    {
        player->pos = fix_vector{wfix(x), wfix(feet) + WALK_STAND, wfix(z)};
        player->orientation = fix_matrix{{WU, 0, 0}, {0, WU, 0}, {0, 0, WU}};
        int seg = find_point_seg(&player->pos, 0);
        ASSERT_GE(seg, 0) << "the body's position lies in the mine";
        obj_relink(0, seg);
    }

    // A step of the physics alone with this thrust (units of the
    // forward and right vectors per step, as the controls give them).
    void physics(fix_vector thrust = {0, 0, 0})
    {
        player->mtype.phys_info.thrust = thrust;
        zol_player_physics_sim(player);
        GameTime += FrameTime;
    }

    // Steps as the object step runs them: the controls with these test
    // moves, then the physics.
    void controls_and_physics(int steps)
    {
        for (int i = 0; i < steps; i++) {
            read_flying_controls(player);
            zol_player_physics_sim(player);
            GameTime += FrameTime;
        }
    }

    double feet(void) const { return wunits(player->pos.y - WALK_STAND); }
};

// Scenery crates of one type (id 0) that needs this strength to push,
// with the objects layer on.
inline void walk_crate_types(int pushable)
{
    N_dressing_types = 1;
    Dressing_info[0].pass_thru = 0;
    Dressing_info[0].pushable = pushable;
    Zol_objects_enabled = 1;
}

inline void walk_crate_clear(void)
{
    Polygon_models[0] = polymodel{};
    N_dressing_types = 0;
}

// A crate: a cube model of side 4 (its points from -2 to 2) standing
// upright on the floor 0 at (x, z), its top at 4; its object number.
inline int walk_test_crate(double x, double z)
{
    static std::vector<uint8_t> code = pm_cube_model(2 * F1_0, 0);
    polymodel &pm = Polygon_models[0];
    pm = polymodel{};
    pm.model_data = code.data();
    pm.data_size = (int32_t)code.size();
    pm.n_models = 1;
    pm.mins = {-2 * F1_0, -2 * F1_0, -2 * F1_0};
    pm.maxs = {2 * F1_0, 2 * F1_0, 2 * F1_0};
    if (N_polygon_models < 1)
        N_polygon_models = 1;
    body_caches_reset();
    fix_vector p{wfix(x), 2 * F1_0, wfix(z)};
    int seg = find_point_seg(&p, 0);
    const fix_matrix upright{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    int n = obj_create(OBJ_DRESSING, 0, seg, &p, &upright, 3 * F1_0, CT_NONE, MT_NONE, RT_POLYOBJ);
    Objects[n].rtype.pobj_info.model_num = 0;
    return n;
}
