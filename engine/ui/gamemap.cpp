// The game's map in interface mode 4: following the player or taking the
// controls, the map keys, the reveal switch, the player arrow and the
// "Mapstate" test line.
#include <cstdio>
#include <cstring>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/args.h"
#include "engine/g3/g3.h"
#include "engine/render/segwalk.h"
#include "engine/ui/actions.h"
#include "engine/ui/automap.h"
#include "engine/ui/controls.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"

// Gathers map controls in one pass and spends them in another. zol_automap_read_controls adds
// time-scaled amounts to Zol_map_controls, and zol_automap_frame turns them into angles, distance
// and target, clears them and draws. While Zol_automap_active is 0 the frame pass instead resets
// the view to the player and rebuilds the edges, and the control and key handlers leave the map
// alone.
int Zol_automap_active;
int Zol_fix_automap_reveal = 1;
// Pitch, bank and heading relative to the player's orientation, at 65536 to a full turn; 9000 is
// about 49 degrees.
static fixang Zol_tangles[3] = {9000, 0, 0};

// The control amounts gathered since the last map frame.
static struct {
    fix pitch, lift, heading, slide, bank, zoom;
    uint8_t reset;
} Zol_map_controls;
static int Attack_was;

static void reveal_switch(void)
{
    static int looked;
    if (!looked) {
        looked = 1;
        if (FindArg("-origui"))
            Zol_fix_automap_reveal = 0;
    }
}

int zol_automap_read_controls(void)
{
    int attack = zol_action_down(ZOL_ACT_ATTACK) != 0;
    if (!Zol_automap_active) {
        // The button is tracked while the map is inactive too, so one already held when the map
        // takes over does not count as a new press.
        Attack_was = attack;
        return 0;
    }
    // Moves grow with the whole frame time and turns with an eighth of it, which keeps the speed
    // independent of the frame rate.
    fix d = FrameTime, e = FrameTime / 8;
    auto &c = Zol_map_controls;
    if (zol_action_down(ZOL_ACT_FORWARD))
        c.zoom += d;
    if (zol_action_down(ZOL_ACT_BACK))
        c.zoom -= d;
    if (zol_action_down(ZOL_ACT_TURN_LEFT))
        c.heading -= e;
    if (zol_action_down(ZOL_ACT_TURN_RIGHT))
        c.heading += e;
    if (zol_action_down(ZOL_ACT_SLIDE_LEFT))
        c.slide -= d;
    if (zol_action_down(ZOL_ACT_SLIDE_RIGHT))
        c.slide += d;
    if (zol_action_down(ZOL_ACT_RISE))
        c.lift += d;
    if (zol_action_down(ZOL_ACT_SINK))
        c.lift -= d;
    if (zol_action_down(ZOL_ACT_LOOK_UP))
        c.pitch -= e;
    if (zol_action_down(ZOL_ACT_LOOK_DOWN))
        c.pitch += e;
    // Pad amounts are 16.16 fractions, so 0x8000 adds half of what a held key does. The product is
    // formed in 64 bits to avoid overflow.
    c.zoom += (fix)(((int64_t)(zol_pad_amount(ZOL_ACT_FORWARD) - zol_pad_amount(ZOL_ACT_BACK)) * d) >> 16);
    c.heading += (fix)(((int64_t)(zol_pad_amount(ZOL_ACT_TURN_RIGHT) - zol_pad_amount(ZOL_ACT_TURN_LEFT)) * e) >> 16);
    c.slide += (fix)(((int64_t)(zol_pad_amount(ZOL_ACT_SLIDE_RIGHT) - zol_pad_amount(ZOL_ACT_SLIDE_LEFT)) * d) >> 16);
    c.pitch += (fix)(((int64_t)(zol_pad_amount(ZOL_ACT_LOOK_DOWN) - zol_pad_amount(ZOL_ACT_LOOK_UP)) * e) >> 16);
    // Only the press itself asks for a reset; the request stays set until the next map frame takes
    // it.
    if (attack && !Attack_was)
        c.reset = 1;
    Attack_was = attack;
    // Input is wiped after the map has had its share, so that code reading Controls afterwards
    // does not move the player as well.
    std::memset(&Controls, 0, sizeof Controls);
    return 1;
}

static void depths_from_player(void)
{
    int depth = set_segment_depths(ConsoleObject->segnum, Automap_visited);
    // Both values start at the full depth, so the limit can first be lowered and then raised again
    // up to Max_segments_away.
    SegmentLimit = Max_segments_away = depth;
    automap_apply_limit();
}

static fix_matrix view_of_angles(void)
{
    fix_angles a{Zol_tangles[0], Zol_tangles[1], Zol_tangles[2]};
    fix_matrix tm, out;
    vm_angles_2_matrix(&tm, &a);
    vm_matrix_x_matrix(&out, &ConsoleObject->orientation, &tm);
    return out;
}

static fixang turn(fixang a, fix amount, int div)
{
    // The sum wraps like an angle. A key held for one frame of 2184 gathers 273, and 273 / 11500
    // in fixed point is 1555 units, about 8.5 degrees.
    return (fixang)(a + (int16_t)fix_div(amount, div));
}

void zol_automap_frame(canvas *cv, int x, int y, int w, int h)
{
    object *pl = ConsoleObject;
    if (!pl || pl->segnum < 0 || pl->segnum > Highest_segment_index)
        return;
    auto &c = Zol_map_controls;
    if (!Zol_automap_active) {
        automap_set_max_edges();
        automap_build_edge_list();
        ViewMatrix = pl->orientation;
        Zol_tangles[0] = 9000;
        Zol_tangles[1] = Zol_tangles[2] = 0;
        view_target = pl->pos;
        depths_from_player();
    } else {
        if (c.reset) {
            Zol_tangles[0] = 9000;
            Zol_tangles[1] = Zol_tangles[2] = 0;
            ViewDist = 0xC80000;
        }
        // Holding forward for one second brings the view 500 units closer, before the limits of
        // 100 and 2000 units below.
        ViewDist -= c.zoom * 500;
        Zol_tangles[0] = turn(Zol_tangles[0], c.pitch, 11500);
        Zol_tangles[2] = turn(Zol_tangles[2], c.heading, 11500);
        Zol_tangles[1] = turn(Zol_tangles[1], c.bank, 23000);
        if (c.slide || c.lift) {
            // The matrix is refreshed from the new angles first, so that the slide follows the
            // view's present right and up axes.
            ViewMatrix = view_of_angles();
            fix_vector moved = view_target;
            vm_vec_scale_add2(&moved, &ViewMatrix.uvec, c.lift * 350);
            vm_vec_scale_add2(&moved, &ViewMatrix.rvec, c.slide * 350);
            // A step that would take the target more than 1000 units from the player is dropped
            // and the old target kept.
            if (vm_vec_dist_quick(&moved, &pl->pos) <= 0x3E80000)
                view_target = moved;
        }
    }
    // The amounts are used up here; left standing, they would be applied again in the next frame.
    std::memset(&c, 0, sizeof c);
    ViewMatrix = view_of_angles();
    if (ViewDist < 0x640000)
        ViewDist = 0x640000;
    if (ViewDist > 0x7D00000)
        ViewDist = 0x7D00000;

    canvas *sub = gr_create_sub_canvas(cv, x, y, w, h);
    gr_set_current_canvas(sub);
    // The panel's colour-255 pixels let the map show; the map's own ground is
    // black, not the key colour drawn as a colour.
    gr_clear_canvas(gr_find_closest_color(0, 0, 0));
    automap_draw_view();
    const uint8_t *rgb = player_rgb[(Player_num + 1) % 8];
    gr_setcolor(gr_find_closest_color(rgb[0] * 2, rgb[1] * 2, rgb[2] * 2));
    // The arrow's tip lies three object sizes ahead of the player, its two rear corners two thirds
    // of a size ahead and as far to either side.
    fix s = pl->size, t = s * 2 / 3;
    fix_vector tip, a, b;
    vm_vec_scale_add(&tip, &pl->pos, &pl->orientation.fvec, 3 * s);
    vm_vec_scale_add(&a, &pl->pos, &pl->orientation.fvec, t);
    b = a;
    vm_vec_scale_add2(&a, &pl->orientation.rvec, t);
    vm_vec_scale_add2(&b, &pl->orientation.rvec, -t);
    g3_point pt, pa, pb;
    g3_rotate_point(&pt, &tip);
    g3_rotate_point(&pa, &a);
    g3_rotate_point(&pb, &b);
    // Lines are drawn from copies, so whatever the drawing does to its end points does not reach
    // the next line.
    g3_point l0 = pa, l1 = pt;
    g3_draw_line(&l0, &l1);
    l0 = pb;
    l1 = pt;
    g3_draw_line(&l0, &l1);
    l0 = pb;
    l1 = pa;
    g3_draw_line(&l0, &l1);
    g3_end_frame();
    gr_set_current_canvas(cv);
    gr_free_sub_canvas(sub);
}

int zol_automap_owns_key(int key)
{
    reveal_switch();
    if (!Zol_automap_active)
        return 0;
    if (key == 1 || key == 12 || key == 13 || key == 0x221)
        return 1;
    // This key is claimed only with the reveal switch off; otherwise it is left to others.
    return key == 0x20 && !Zol_fix_automap_reveal;
}

void zol_automap_key(int key)
{
    reveal_switch();
    if (!Zol_automap_active)
        return;
    if (key == 13 && SegmentLimit < Max_segments_away) {
        SegmentLimit++;
        automap_apply_limit();
    } else if (key == 12 && SegmentLimit > 1) {
        SegmentLimit--;
        automap_apply_limit();
    } else if (key == 1)
        Zol_automap_active = 0;
    else if (key == 0x20 && !Zol_fix_automap_reveal && ConsoleObject) {
        // The new marks count only after the edge list and the depths, both rebuilt below, have
        // taken them in.
        for (int g = 0; g <= Highest_segment_index && g < 900; g++)
            Automap_visited[g] = 1;
        automap_build_edge_list();
        depths_from_player();
    } else if (key == 0x221 && Cheats_enabled) {
        // The flag is raised just while the edge list is built and then put back, so the player
        // does not keep it.
        uint32_t f = Players[Player_num].flags;
        Players[Player_num].flags |= 0x200;
        automap_build_edge_list();
        Players[Player_num].flags = f;
        automap_apply_limit();
    }
}

void zol_automap_print_state(void)
{
    std::printf("Mapstate active=%d p=%d b=%d h=%d time=%.4f\n", Zol_automap_active, (int16_t)Zol_tangles[0],
                (int16_t)Zol_tangles[1], (int16_t)Zol_tangles[2], GameTime / 65536.0);
    std::fflush(stdout);
}
