// Fixed-step interpolation of the drawn positions.
#include "engine/world/stepinterp.h"

#include <cstring>

#include "engine/world/walkinput.h"
#include "engine/world/walkphys.h"

// Swaps blended poses into the live object array for drawing and takes them out again afterwards.
// The Prev arrays hold the state at the last zol_step_store and the Save arrays hold the true
// state while a view is active. The order is store, simulate, view begin, draw, view end; storing
// or simulating while a view is active would take drawn positions for real ones. Both sets are
// indexed by object number, with signatures guarding against reused slots.
fix Zol_step_alpha = F1_0;

static uint8_t Prev_ok[MAX_OBJECTS];
static fix_vector Prev_pos[MAX_OBJECTS];
static fix_matrix Prev_orient[MAX_OBJECTS];
static int32_t Prev_sig[MAX_OBJECTS];
static int Prev_view_ok;
static fixang Prev_pitch;
// The previous step's state, by object number.
static int Prev_bob;
int Save_active;

// Marks the slots whose pose was replaced, so that only those are restored.
static uint8_t Save_used[MAX_OBJECTS];
static fix_vector Save_pos[MAX_OBJECTS];
static fix_matrix Save_orient[MAX_OBJECTS];
static fixang Save_pitch;
static int Save_bob;

// Blending nearly opposite axes almost cancels them: halfway through a half turn the result is
// near zero and gives no usable direction.
constexpr fix BLEND_MIN_MAG = 0x4000; // 0.25

void zol_step_reset(void)
{
    // The Save data is left alone, so a view that is active can still be ended.
    std::memset(Prev_ok, 0, sizeof Prev_ok);
    Prev_view_ok = 0;
    Zol_step_alpha = F1_0;
}

// The highest slot to visit, within the array.
static int last_slot(void)
{
    return Highest_object_index < MAX_OBJECTS ? Highest_object_index : MAX_OBJECTS - 1;
}

void zol_step_store(void)
{
    int last = last_slot();
    for (int i = 0; i <= last; i++) {
        const object *obj = &Objects[i];
        if (obj->type == OBJ_NONE) {
            Prev_ok[i] = 0;
            continue;
        }
        Prev_ok[i] = 1;
        Prev_pos[i] = obj->pos;
        Prev_orient[i] = obj->orientation;
        Prev_sig[i] = obj->signature;
    }
    // Slots past the end may be filled before the next store and must not blend from an old state.
    for (int i = last + 1; i < MAX_OBJECTS; i++)
        Prev_ok[i] = 0;
    Prev_view_ok = 1;
    Prev_pitch = Zol_look_pitch;
    Prev_bob = Zol_bob_phase;
}

// prev + (cur - prev) * a, the difference in 32 bits and the product in 64.
static fix blend(fix prev, fix cur, fix a)
{
    // Unsigned arithmetic wraps where signed overflow would be undefined. From 0x10000 to 0x30000
    // at a = 0x8000, d is 0x20000 and the result 0x20000.
    fix d = (fix)((uint32_t)cur - (uint32_t)prev);
    return (fix)((uint32_t)prev + (uint32_t)(fix)(((int64_t)d * a) >> 16));
}

static void blend_vector(fix_vector *out, const fix_vector *prev, const fix_vector *cur, fix a)
{
    out->x = blend(prev->x, cur->x, a);
    out->y = blend(prev->y, cur->y, a);
    out->z = blend(prev->z, cur->z, a);
}

static int same_matrix(const fix_matrix *a, const fix_matrix *b)
{
    return std::memcmp(a, b, sizeof *a) == 0;
}

// |d| above the jump limit; the difference is taken in 64 bits so that no
// pair of positions overflows it.
static int is_jump(fix cur, fix prev)
{
    int64_t d = (int64_t)cur - prev;
    return (d < 0 ? -d : d) > STEP_JUMP_LIMIT;
}

// Moves one object to its in-between state, keeping the true one.
static void view_begin_object(int i, fix a)
{
    object *obj = &Objects[i];
    fix_vector d = {(fix)((uint32_t)obj->pos.x - (uint32_t)Prev_pos[i].x),
                    (fix)((uint32_t)obj->pos.y - (uint32_t)Prev_pos[i].y),
                    (fix)((uint32_t)obj->pos.z - (uint32_t)Prev_pos[i].z)};
    // A jump on one axis is enough to leave the whole object at its current pose, with nothing
    // saved. It also rules out a wrapped difference in d.
    if (is_jump(obj->pos.x, Prev_pos[i].x) || is_jump(obj->pos.y, Prev_pos[i].y) || is_jump(obj->pos.z, Prev_pos[i].z))
        return;
    int turned = !same_matrix(&obj->orientation, &Prev_orient[i]);
    if (d.x == 0 && d.y == 0 && d.z == 0 && !turned)
        return;
    Save_used[i] = 1;
    Save_pos[i] = obj->pos;
    Save_orient[i] = obj->orientation;
    vm_vec_scale_add(&obj->pos, &Prev_pos[i], &d, a);
    // An unturned object keeps its exact matrix instead of a rebuilt one with rounding.
    if (!turned)
        return;
    fix_vector f, u;
    blend_vector(&f, &Prev_orient[i].fvec, &obj->orientation.fvec, a);
    blend_vector(&u, &Prev_orient[i].uvec, &obj->orientation.uvec, a);
    // If either axis is too short, the current orientation stays while the position is still
    // blended.
    if (vm_vec_mag_quick(&f) > BLEND_MIN_MAG && vm_vec_mag_quick(&u) > BLEND_MIN_MAG)
        vm_vector_2_matrix(&obj->orientation, &f, &u, nullptr);
}

void zol_step_view_begin(void)
{
    fix a = Zol_step_alpha;
    // A second begin would save blended poses as the true ones. The unsigned cast rejects negative
    // shares together with 1.0 and above.
    if (Save_active || (uint32_t)a > 0xFFFF)
        return;
    Save_active = 1;
    int last = last_slot();
    for (int i = 0; i <= last; i++) {
        Save_used[i] = 0;
        const object *obj = &Objects[i];
        // A differing signature means that another object now holds the slot.
        if (obj->type == OBJ_NONE || !Prev_ok[i] || Prev_sig[i] != obj->signature)
            continue;
        view_begin_object(i, a);
    }
    for (int i = last + 1; i < MAX_OBJECTS; i++)
        Save_used[i] = 0;
    // Saved even without a previous view, because the end always puts both back.
    Save_pitch = Zol_look_pitch;
    Save_bob = Zol_bob_phase;
    if (Prev_view_ok) {
        // The 16-bit signed difference turns the short way round: from 0xFF00 to 0x0100 is +0x200,
        // and half of it lands on 0.
        int16_t d = (int16_t)(uint16_t)((uint16_t)Zol_look_pitch - (uint16_t)Prev_pitch);
        Zol_look_pitch = (fixang)(uint16_t)((uint16_t)Prev_pitch + (uint16_t)(((int64_t)d * a) >> 16));
        Zol_bob_phase = blend(Prev_bob, Zol_bob_phase, a);
    }
    if (ConsoleObject) {
        const object *p = ConsoleObject;
        zol_move_log_line("VIEW part %.4f pos %.4f %.4f %.4f fvec %.4f %.4f\n", (double)((float)a / 65536.0f),
                          (double)((float)p->pos.x / 65536.0f), (double)((float)p->pos.y / 65536.0f),
                          (double)((float)p->pos.z / 65536.0f), (double)((float)p->orientation.fvec.x / 65536.0f),
                          (double)((float)p->orientation.fvec.z / 65536.0f));
    }
}

void zol_step_view_end(void)
{
    if (!Save_active)
        return;
    Save_active = 0;
    // Covers the whole array, since the highest index may have changed since the begin. Pose
    // changes made to marked slots in between are lost.
    for (int i = 0; i < MAX_OBJECTS; i++) {
        if (!Save_used[i])
            continue;
        Objects[i].pos = Save_pos[i];
        Objects[i].orientation = Save_orient[i];
        Save_used[i] = 0;
    }
    Zol_look_pitch = Save_pitch;
    Zol_bob_phase = Save_bob;
}
