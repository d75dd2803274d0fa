#pragma once
// Stand-in for the spell module's table hook (replaced by the spell tables).

// Resets the spell module's caches of table values; called after every
// table load.
void zol_spell_table_read(void);
