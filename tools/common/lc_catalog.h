#pragma once
// The tools' language catalog: pairs of an English text (the lookup key)
// and its Spanish text, read from catalog text ("id:", "en:", "tr:" lines),
// and the built-in Spanish catalog of the program's own strings.
#include <cstddef>

// The built-in catalog text (UTF-8), the same text as the game's; written
// by the build from lang/builtin_es.catalog.
extern const char Lang_port_es[];
extern const size_t Lang_port_es_size;

struct lc_entry {
    const char *en;
    const char *tr;
};

// Replaces the catalog by the pairs of the text (nullptr: an empty catalog).
// The text is copied. Returns the number of pairs stored.
int lc_catalog_load(const char *text);
// As lc_catalog_load for a text of a given length (it may hold zeros).
int lc_catalog_load_n(const char *text, size_t size);
// The Spanish text of the first pair for the English text, when lang is 1
// and the text is not empty; otherwise the text itself. Never fails.
const char *lc_tr(int lang, const char *en);
// 1 when the catalog holds a pair for the English text.
int lc_has_tr(const char *en);
// Pairs stored now.
int lc_catalog_count(void);
