#pragma once
// INI-style files ("[section]", "key = value", '#' and ';' comments), as
// content.ini of the content manager. Lines of any length are read whole.
#include <cstddef>

// One value of a file: in [section] (lines before the first header have the
// section ""), the line "key = value" whose key, without the blanks before
// its '=', is the wanted one; leading blanks of the value skipped, the rest
// (without its line end) copied, cut to the buffer. 1 when found.
int lc_ini_get(const char *path, const char *section, const char *key, char *out, size_t size);
