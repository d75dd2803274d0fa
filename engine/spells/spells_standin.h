#pragma once
// Stand-in for the spell module's table hook (replaced by the spell tables).

// Resets the spell module's caches of table values; called after every
// table load.
void zol_spell_table_read(void);

// The one message that sums up the spell missiles that hit during the step
// (the spell missiles replace it).
void zol_spell_volley_flush(void);
