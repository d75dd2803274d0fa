#pragma once
// Version numbers of the releases: up to four numbers, then an optional
// "alpha", "beta" or "rc" suffix with an optional number ("1.2", "v2.1.3",
// "1.2-rc.2", "1.2.beta3").
#include <cstdint>

struct upd_version {
    int32_t num[4];
    int32_t kind; // 0 alpha, 1 beta, 2 rc, 3 a final release
    int32_t pre;  // the pre-release number, 0 when absent
};

// 1 when the text is a version (*v set).
int upd_version_parse(const char *text, upd_version *v);
// -1, 0 or 1 as a is older, equal or newer; when either is no version, the
// validity of a (1 or 0) minus that of b.
int upd_version_cmp(const char *a, const char *b);
// 1 for a valid version with a pre-release suffix.
int upd_version_is_pre(const char *text);
