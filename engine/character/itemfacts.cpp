// The facts of an item.
#include "engine/character/itemfacts.h"

#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"

int zol_item_get(int kind, int id, item_facts *out)
{
    const item_row *row = item_table_entry(kind, id);
    if (!row || !out)
        return 0;
    out->stackable = row->text_row >= 0 && bm_tbl_has_flag(row->text_row, "stackable");
    out->uses = row->text_row >= 0 ? tbl_int(row->text_row, "uses", 1) : 1;
    return 1;
}
