// The end sequence around the sword of level 33.
#include "engine/creatures/endseq.h"

#include <cstdio>

#include "engine/base/zrand.h"
#include "engine/creatures/objlog.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/gameplay/fireball.h"
#include "engine/sound/digi.h"
#include "engine/world/gamehooks.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/gameplay/objstep.h"

// Carries a timed finale through End_seq_step: end_sequence_start sets it to 1, and
// end_sequence_frame takes it on to 2 and 3. FrameTime collects in End_seq_acc and is spent in
// fixed ticks, so the spin-up, the light and the explosions keep their pace at any frame rate.
// End_seq_n counts spin ticks first and explosions after to_explosions has cleared it.
int End_seq_step;
static fix End_seq_acc;
static int End_seq_n;
static int End_seq_sounds;
int End_seq_light = -1;
static int End_seq_light_sig;

static constexpr int SWORD = 3;
static constexpr fix TICK = 0xC00;        // 3/64 s
// A sword starting at spin 0 passes this limit after 152 steps of 0x41 (9880 against 9830), about
// 7.1 seconds, with the light then at 456.
static constexpr fix SPIN_LIMIT = 0x2666; // 0.15
static constexpr fix SPIN_STEP = 0x41;
static constexpr fix PLAYER_SPEED = 9 * F1_0;
static constexpr int EXPLOSIONS = 50;
static constexpr int FIRST_BLAST_SOUND = 2701;
static constexpr fix SOUND_RANGE = 200 * F1_0;

void end_sequence_reset(void)
{
    End_seq_step = 0;
    End_seq_light = -1;
}

void end_sequence_start(void)
{
    object *sword = &Objects[SWORD];
    End_seq_step = 1;
    End_seq_sounds = End_seq_n = 0;
    End_seq_acc = 0;
    if (ConsoleObject) {
        ConsoleObject->mtype.phys_info.velocity = {0, 0, 0};
        fix_vector fwd = ConsoleObject->orientation.fvec;
        // Rebuilding the matrix from the forward vector alone takes out the player's roll while
        // keeping the view direction.
        vm_vector_2_matrix(&ConsoleObject->orientation, &fwd, nullptr, nullptr);
        check_and_fix_matrix(&ConsoleObject->orientation);
    }
    Game_flow.flush_inputs();
    End_seq_light = obj_create(OBJ_LIGHT, 0, sword->segnum, &sword->pos, nullptr, 0, CT_LIGHT, MT_NONE, RT_NONE);
    if (End_seq_light < 0)
        std::printf("end sequence: DLOG: couldn't make light!!!\n");
    else {
        object *light = &Objects[End_seq_light];
        light->flags |= OF_ZOL_MARK;
        light->lifeleft = IMMORTAL_TIME;
        light->ctype.light_intensity = 0;
        End_seq_light_sig = light->signature;
    }
    std::printf("end sequence: start (0xA6786), sword in seg %d, light obj %d, spin 0x%x\n", sword->segnum,
                End_seq_light, (unsigned)sword->mtype.spin_vel.y);
    std::fflush(stdout);
    zol_obj_log("end sequence (0xA6786): light obj %d", End_seq_light);
}

// The signature test gives null once the light's slot holds another object, so the growing
// intensity is not written into a stranger.
static object *sequence_light(void)
{
    if (End_seq_light < 0)
        return nullptr;
    object *light = &Objects[End_seq_light];
    return light->type == OBJ_LIGHT && light->signature == End_seq_light_sig ? light : nullptr;
}

// The sword is hidden, not deleted: the explosions still need its segment and position, and the
// sound linked here plays on its slot until one_explosion ends it.
static void to_explosions(object *sword, object *light)
{
    std::printf("end sequence: %d steps, light %.1f, spin 0x%x\n", End_seq_n,
                light ? light->ctype.light_intensity / 65536.0 : 0.0, (unsigned)sword->mtype.spin_vel.y);
    if (sword->id < N_dressing_types && sword->id < MAX_DRESSING_TYPES) {
        int sound = Dressing_info[sword->id].explode_sound;
        std::printf("end sequence: sound %d on the sword\n", sound);
        if (sound >= 0 && sound < MAX_SOUNDS)
            digi_link_sound_to_object2(sound, SWORD, 1, 0x8000, SOUND_RANGE);
    } else
        std::printf("end sequence: sound %d on the sword\n", -1);
    std::fflush(stdout);
    sword->flags |= OF_ZOL_MARK;
    sword->render_type = RT_NONE;
    End_seq_step = 2;
    End_seq_n = 0;
}

static void one_explosion(object *sword)
{
    int r = zol_rand();
    object *blast = nullptr;
    const vclip &clip = Vclip[0];
    if (clip.num_frames > 0 && clip.play_time > 0 && sword->segnum >= 0)
        blast = object_create_explosion(sword->segnum, &sword->pos, i2f(r % 10 + 1), 0);
    if (blast) {
        blast->flags |= OF_ZOL_MARK;
        blast->pos.x += zol_rand() % 0xB0000 - 0x30000;
        blast->pos.y += zol_rand() % 0xB000 - 0xB000;
        blast->pos.z += zol_rand() % 0xB0000 - 0x30000;
        int s = zol_rand(), c = zol_rand();
        int n = (int)(blast - Objects);
        if (n >= 0) {
            fix volume = s % 65536 < 0x8000 ? s % 65536 : 0x8000;
            digi_link_sound_to_object2(FIRST_BLAST_SOUND + c % 5, (int16_t)n, 0, volume, SOUND_RANGE);
            End_seq_sounds++;
        }
    } else {
        zol_rand();
        zol_rand();
    }
    // A blast that could not be made counts too, so the sequence always reaches its end. Fifty
    // ticks take about 2.3 seconds. Step 3 is set before the credits are called, so a later frame
    // does nothing.
    if (++End_seq_n > EXPLOSIONS - 1) {
        std::printf("end sequence: %d explosions, %d sounds\n", End_seq_n, End_seq_sounds);
        std::fflush(stdout);
        digi_kill_sound_linked_to_object(SWORD);
        End_seq_step = 3;
        if (Game_flow.end_credits)
            Game_flow.end_credits();
    }
}

void end_sequence_frame(void)
{
    object *light = sequence_light();
    if (End_seq_step == 0 || End_seq_step == 3)
        return;
    End_seq_acc += FrameTime;
    object *sword = &Objects[SWORD];
    if (End_seq_step == 1) {
        // Set again each frame, so that nothing slows the player during the spin-up.
        if (ConsoleObject)
            ConsoleObject->mtype.phys_info.velocity.z = PLAYER_SPEED;
        if (sword->movement_type == MT_SPINNING)
            spin_object(sword);
        while (End_seq_acc > TICK - 1) {
            End_seq_acc -= TICK;
            if (sword->mtype.spin_vel.y > SPIN_LIMIT) {
                to_explosions(sword, light);
                // The time left in End_seq_acc goes to the explosion loop below in the same frame.
                break;
            }
            sword->mtype.spin_vel.y += SPIN_STEP;
            End_seq_n++;
            if (light)
                light->ctype.light_intensity += 3 * F1_0;
        }
    }
    // The step is tested again each round because one_explosion may end the sequence.
    while (End_seq_step == 2 && End_seq_acc > TICK - 1) {
        End_seq_acc -= TICK;
        one_explosion(sword);
    }
}
