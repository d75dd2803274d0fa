#pragma once
// The built-in catalog: the Spanish texts of the program's own strings
// ("port." ids, keyed by the exact English text passed to zol_tr) and the
// corrected item names ("tbl.fix." ids, with gender and plural), as UTF-8
// catalog text. Plain data, shared with the tools: the build writes it from
// lang/builtin_es.catalog, where the entries are edited.
#include <cstddef>

extern const char Zol_builtin_catalog[];
// Bytes of the text, without the terminator.
extern const size_t Zol_builtin_catalog_size;
