#pragma once
// The launcher's release-check state in launcher.cfg ("CheckUpdates=",
// "LastCheck=", "Latest=", "LatestPage=" lines) and the daily due test.
#include <cstddef>
#include <cstdint>

struct upd_state {
    int32_t check_updates; // 1 by default
    int64_t last_check;    // seconds
    char latest[64];
    char latest_page[512];
};

// Defaults, then the values of the file when it exists (lines of any
// length; texts cut to their fields).
void upd_state_read(const char *path, upd_state *st);
// Writes the whole file through a temporary renamed over it; the old file
// stays on a failure. 1 when written.
int upd_state_write(const char *path, const upd_state *st);
// 1 when a check should run now: checks are on and a day (86,400 s) has
// passed since the last one, or the clock stands before it.
int upd_check_due(const upd_state *st, int64_t now);

// The answer in the output of "tarven-content update-check": lines split at
// CR and LF; "NOUPDATE" is an answer, "RELEASE <version> <page>" one with a
// release (the last such line wins; a page "-" is empty; a version longer
// than 63 bytes makes no answer, a page is cut to 511). 2 with a release
// (version and page set), 1 with only NOUPDATE, 0 with no answer.
int upd_read_check_output(const char *text, size_t n, char version[64], char page[512]);
