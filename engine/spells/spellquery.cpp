// The spells' time helpers and small queries.
#include "engine/spells/spellquery.h"

#include "engine/base/strutil.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

int zol_time_cmp(fix a, fix b)
{
    return (int32_t)((uint32_t)a - (uint32_t)b);
}

int zol_time_due(fix end, fix span)
{
    return (uint32_t)end - (uint32_t)GameTime > (uint32_t)span;
}

// The timer slot of each effect bit, -1 none.
static const int8_t Fx_timer_slot[32] = {-1, 0,  1,  2,  -1, 3,  4,  5,  6,  -1, 7,  8,  9,  10, 11, 12,
                                         13, 13, 14, 15, 16, 17, -1, 19, -1, 20, 21, 22, 23, -1, 24, 25};

int32_t *zol_spell_end_slot(object *obj, int bit)
{
    if (!obj || bit < 0 || bit > 31 || Fx_timer_slot[bit] < 0)
        return nullptr;
    int s = Fx_timer_slot[bit];
    // The effect word itself is the role-playing value 20.
    return &obj->rp_values[s < 20 ? s : s + 1];
}

int zol_spell_is_area(int spell)
{
    const item_row *r = item_table_entry(OBJ_SPELL, spell);
    char v[16];
    return r && r->text_row >= 0 && bm_tbl_get(r->text_row, "type", v, sizeof v) && str_caseeq(v, "AREA");
}

int zol_spell_object_level(object *obj, int)
{
    if (obj && obj->type == OBJ_ROBOT && obj->id < N_robot_types && obj->id < MAX_ROBOT_TYPES &&
        Monster_ext[obj->id].spell_level > 0)
        return Monster_ext[obj->id].spell_level;
    return 1;
}
