// The spells' time helpers and small queries.
#include "engine/spells/spellquery.h"

#include "engine/base/strutil.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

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
