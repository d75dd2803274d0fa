#pragma once
// The answer in the output of "tarven-content update-check", as the
// launcher reads it from its pipe.
#include <cstddef>

// Lines split at CR and LF; "NOUPDATE" is an answer, "RELEASE <version>
// <page>" one with a release (the last such line wins; a page "-" is empty;
// a version longer than 63 bytes makes no answer, a page is cut to 511).
// 2 with a release (version and page set), 1 with only NOUPDATE, 0 with no
// answer.
int upd_read_check_output(const char *text, size_t n, char version[64], char page[512]);
