#pragma once
// Versions of the releases and the launcher's release-check state.
// Versions: up to four numbers, then an optional "alpha", "beta" or "rc"
// suffix with an optional number ("1.2", "v2.1.3", "1.2-rc.2", "1.2.beta3").
// The state: launcher.cfg ("CheckUpdates=", "LastCheck=", "Latest=",
// "LatestPage=" lines) and the daily due test.
#include <cstddef>
#include <cstdint>

struct upd_version {
    int32_t num[4];
    int32_t kind; // UPD_ALPHA .. UPD_FINAL
    int32_t pre;  // the pre-release number, 0 when absent
};
enum { UPD_ALPHA = 0, UPD_BETA = 1, UPD_RC = 2, UPD_FINAL = 3 };

struct upd_state {
    int32_t check_updates; // 1 by default
    int64_t last_check;    // seconds
    char latest[64];
    char latest_page[512];
};

// 1 when the text is a version (*out set).
int upd_version_parse(const char *text, upd_version *out);
// -1, 0 or 1 as a is older, equal or newer; when either is no version, the
// validity of a (1 or 0) minus that of b.
int upd_version_cmp(const char *a, const char *b);
// 1 for a valid version with a pre-release suffix.
int upd_version_is_pre(const char *text);

// Defaults, then the values of the file when it exists (lines of any
// length; texts cut to their fields).
void upd_state_read(const char *path, upd_state *out);
// Writes the whole file through a temporary renamed over it; the old file
// stays on a failure. 1 when written.
int upd_state_write(const char *path, const upd_state *st);
// 1 when a check should run now: checks are on and a day (86,400 s) has
// passed since the last one, or the clock stands before it.
int upd_check_due(const upd_state *st, int64_t now);
