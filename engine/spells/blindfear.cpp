// Fire-blast blindness and deafness, and the Fear view.
#include "engine/spells/blindfear.h"

#include "engine/base/msgsink.h"
#include "engine/base/translate.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/alert.h"
#include "engine/character/character.h"
#include "engine/character/charstats.h"
#include "engine/creatures/objlog.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/spelleffects.h"
#include "engine/spells/spellfix.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spellsave.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"

// Applies the blindness and deafness of a close fire blast, each with its own save, and moves the
// player's view onto a gated creature while Fear lasts. Starting the view records the creature,
// its signature and the player's render and movement types; ending it restores those types, puts
// the player where the creature stands and deletes it. Fear_viewer tells whether a view runs, so a
// second start or an end without a start does nothing.
int Fear_viewer = -1;
static int Fear_viewer_sig;

namespace {

constexpr int FB_BLIND = 2, FB_DEAF = 4, FB_FEAR = 8;
constexpr uint32_t MF_BLIND = 0x200;
constexpr fix BLAST_REACH = 6 * F1_0;

uint8_t Fear_render_type, Fear_movement_type;

uint32_t bit(int b)
{
    return 1u << b;
}

void blast_sound(object *o)
{
    int sound = -1;
    if (o->type == OBJ_PLAYER)
        sound = player_type_sound("hard_sound");
    else if (o->id < N_robot_types)
        sound = Monster_info[o->id].hit_sound;
    if (sound >= 0)
        digi_link_sound_to_pos(sound, o->segnum, 0, &o->pos, 0, 0x5555);
}

void white_flash(void)
{
    // Adds 254 and clamps to -30..30, so a channel at 0 goes straight to 30.
    auto raise = [](int &v) { v = v + 254 > 30 ? 30 : v + 254 < -30 ? -30 : v + 254; };
    raise(PaletteRedAdd);
    raise(PaletteGreenAdd);
    raise(PaletteBlueAdd);
}

void blind(object *o)
{
    // Lasts 1 to 1800 seconds. The effect bit is set even when there is no slot for an end time.
    if (int32_t *slot = zol_spell_end_slot(o, FB_BLIND))
        *slot = GameTime + (1 + zol_rand() % 1800) * F1_0;
    o->effects |= bit(FB_BLIND);
}

} // namespace

void zol_fireball_blind_deaf(object *o, fix distance)
{
    if (!o || (o->type != OBJ_ROBOT && o->type != OBJ_PLAYER) || distance > BLAST_REACH)
        return;
    const int player = o->type == OBJ_PLAYER;
    const int n = (int)(o - Objects);
    const int blind_type = !player && o->id < N_robot_types && (Monster_info[o->id].flags & MF_BLIND);
    // Someone already blind skips this save but can still go deaf below.
    if (!(o->effects & bit(FB_BLIND)) && !(Zol_fix_fireball_blind && blind_type)) {
        if (player)
            zol_char_save_cause(-1, "the blindness of the fire", nullptr);
        // With Zol_fix_fireball_blind off, a made save blinds as well, only without flash, message
        // and sound.
        if (!zol_spell_save(o, 4)) {
            if (player) {
                white_flash();
                zol_msg("%s", zol_tr("You lost your eyesight!"));
            }
            blast_sound(o);
            zol_char_log("fire trap: obj %d is blind", n);
            blind(o);
        } else if (!Zol_fix_fireball_blind)
            blind(o);
    }
    if (o->effects & bit(FB_DEAF))
        return;
    if (player)
        zol_char_save_cause(-1, "the deafness of the fire", nullptr);
    if (zol_spell_save(o, 2))
        return;
    if (player) {
        // The player's sound volume drops to a random value from 0 to 6143.
        digi_set_digi_volume(zol_rand() % 6144);
        zol_msg("%s", zol_tr("You lost your hearing!"));
    }
    blast_sound(o);
    o->effects |= bit(FB_DEAF);
    zol_char_log("fire trap: obj %d is deaf", n);
}

void zol_fear_view_start(object *o, fix duration)
{
    if (!o || o != ConsoleObject || Fear_viewer >= 0)
        return;
    const int n = zol_gate_in_creature(0, o->segnum);
    if (n < 1) {
        zol_spell_log("fear: no creature for the view");
        return;
    }
    object *c = &Objects[n];
    c->zol_flags = 0;
    Viewer = c;
    zol_spell_set_effect(c, bit(FB_FEAR), duration, 0, 0);
    // With Zol_fix_time_wrap on, a sum that comes out below the duration is taken as wrapped and
    // replaced by a small positive time.
    fix life = GameTime + duration;
    if (Zol_fix_time_wrap && life < duration)
        life = duration + F1_0;
    c->lifeleft = life;
    zol_creature_wake(c, 0);
    c->render_type = RT_NONE;
    Fear_viewer = n;
    Fear_viewer_sig = c->signature;
    // Saved before the player is hidden; the other order would bring back RT_NONE when the view
    // ends.
    Fear_render_type = o->render_type;
    o->render_type = RT_NONE;
    Fear_movement_type = o->movement_type;
    zol_spell_log("fear: the view moves to obj %d in segment %d for %.1f s", n, c->segnum, duration / 65536.0);
}

void zol_fear_view_end(object *o)
{
    if (!o || o != ConsoleObject || Fear_viewer < 0)
        return;
    const int n = Fear_viewer;
    // Cleared first, so a further call during the removal below would return at once.
    Fear_viewer = -1;
    Viewer = o;
    o->render_type = Fear_render_type;
    o->movement_type = Fear_movement_type;
    object *c = n <= Highest_object_index ? &Objects[n] : nullptr;
    // The slot may hold another object by now; the signature shows whether it is still the same
    // creature. If not, the player stays where he is.
    if (c && c->signature == Fear_viewer_sig && c->type == OBJ_ROBOT && c->segnum >= 0 &&
        c->segnum <= Highest_segment_index) {
        // Kept in a local because the segment is still needed after obj_delete.
        const int seg = c->segnum;
        o->orientation = c->orientation;
        compute_segment_center(&o->pos, &Segments[seg]);
        obj_relink((int)(o - Objects), seg);
        zol_creature_remove_cause(c, "the end of the Fear view (0x903D4)");
        obj_delete(n);
        zol_spell_log("fear: the view ends, the player is in segment %d", seg);
        return;
    }
    zol_spell_log("fear: the view creature is gone, the player stays");
}
