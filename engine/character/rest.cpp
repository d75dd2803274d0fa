// Rest: full hit points, effects and potions ended, slots filled, the rest
// fire put out, the creatures around alerted.
#include "engine/character/rest.h"

#include <cstdint>

#include "engine/base/msgsink.h"
#include "engine/behaviour/alert.h"
#include "engine/character/character.h"
#include "engine/character/charframe.h"
#include "engine/character/derived.h"
#include "engine/character/itemuse.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/levelstart.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/spells/cspell.h"
#include "engine/spells/spelleffects.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"

namespace {
// Lets the player recover in a segment marked as a rest place. Every refusal returns before any
// character state changes; after that, effects and potions end first, then hit points are filled,
// the segment's wait starts, fires are deleted, and spells and gear are renewed. Rest_time holds
// one entry per segment, read by the ready test and written by a successful rest.
constexpr fix REST_WAIT = 0x12c0000; // 300 s
constexpr int SOUND_REST = 62;
constexpr int CHILL_SLOT = 15;

int rest_place(int seg)
{
    return Segments[seg].special == 2 || Segments[seg].special == 6;
}
} // namespace

int zol_char_rest_ready(int segnum)
{
    if (segnum < 0 || segnum >= CHAR_REST_SEGMENTS)
        return 0;
    return !zol_time_waits(Rest_time[segnum], REST_WAIT);
}

int zol_char_rest(void)
{
    object *p = ConsoleObject;
    if (!Zol_char.valid || !p || p->type != OBJ_PLAYER || Zol_player_dead)
        return 0;
    int seg = p->segnum;
    // The range tests must come before rest_place, which indexes Segments unchecked. A rest place
    // numbered CHAR_REST_SEGMENTS or higher is refused too, as it has no Rest_time entry.
    if (seg < 0 || seg > Highest_segment_index || !rest_place(seg) || !zol_char_rest_ready(seg)) {
        int special = seg >= 0 && seg < MAX_SEGMENTS ? Segments[seg].special : 0;
        zol_msg("You can not rest here");
        zol_char_log("rest: not here (segment %d, special %d)", seg, special);
        return 0;
    }
    fix s = Players[Player_num].shields;
    zol_char_log("rest: segment %d, hit points %d -> %d", seg, s > 0 ? s >> 16 : 0, (int)Zol_char.max_hp);
    if (Zol_fix_rest_effects) {
        // Builds a mask of the effects that worn items supply, for example 0x20 when a worn item
        // has effect 5, and hands it on with the call that ends effects.
        uint32_t keep = 0;
        for (int b = 0; b < 16; b++)
            if ((Worn_bits & (1u << b)) && Worn_fx[b] >= 0)
                keep |= 1u << Worn_fx[b];
        zol_spell_rest_effects(p, keep);
        zol_char_potions_end(1);
    }
    if (Potion[CHILL_SLOT] > 0) {
        Potion[CHILL_SLOT] = 0;
        zol_msg("Your strength returns.");
        zol_char_log("Chill Touch: a point of strength returns, %d lost", Potion[CHILL_SLOT]);
        zol_char_recompute();
    }
    // Read only now, so that a maximum changed by the steps above is the one filled up to.
    int max = Zol_char.max_hp;
    // Hit points live in three places that must agree: two in 16.16 fixed point and one whole
    // number, so 45 is stored as 0x2d0000 twice and as 45.
    Players[Player_num].shields = max << 16;
    p->shields = max << 16;
    Zol_char.hp = (int16_t)max;
    // Added as unsigned because a signed sum could overflow late in a long game.
    Rest_time[seg] = (int32_t)((uint32_t)GameTime + (uint32_t)REST_WAIT);
    zol_msg("You feel refreshed");
    digi_play_sample(SOUND_REST, 0x8000);
    // Each pass asks again after a deletion, until no fire is left; the guard bounds the loop.
    for (int guard = 0; guard < MAX_OBJECTS; guard++) {
        int f = fuelcen_rest_fire(seg);
        if (f < 0)
            break;
        zol_char_log("rest: killing fireball %d", f);
        Objects[f].lifeleft = 0;
        obj_delete(f);
    }
    zol_spell_restore_slots();
    zol_gear_pearl_recharge("rest");
    zol_gear_rod_rest();
    zol_creature_alert(p, 5);
    zol_spell_rest_shuffle();
    return 1;
}
