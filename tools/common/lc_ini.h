#pragma once
// INI-style files ("[section]", "key = value", '#' and ';' comments), as
// content.ini of the content manager.
#include <cstddef>

// Reads one value: leading blanks and tabs of a line are skipped; lines
// before the first header belong to the section ""; the key matches with
// the blanks before its '=' removed; the value without its leading blanks
// (and without a line end) is copied, cut to the buffer. 1 when found.
// Lines of any length are read whole.
int lc_ini_get(const char *path, const char *section, const char *key, char *out, size_t size);
// The same over a text held in memory (zero-terminated).
int lc_ini_get_text(const char *text, const char *section, const char *key, char *out, size_t size);
