// Fuzz target: a release list read, a release picked for each platform, and
// the JSON pieces scanned one by one.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tests/fuzz/fuzz_support.h"
#include "tools/common/upd_release.h"

// Reads one input as a release list, picks from it for both platforms, then runs the JSON scanner
// and the version and address checks over the same text. The table is static and filled again for
// each input, so only its first n entries count.
static release_info Releases[UPD_MAX_RELEASES];

static void body(const uint8_t *data, size_t size)
{
    // The readers take a C string; a zero inside the data ends it early.
    char *text = (char *)malloc(size + 1);
    memcpy(text, data, size);
    text[size] = 0;
    int n = upd_parse_releases(text, Releases, UPD_MAX_RELEASES);
    for (int p = 0; p < 2 && n > 0; p++) {
        upd_pick(Releases, n, "1.0", p, 0, nullptr);
        // Releases[0] is filled here, since the loop needs n above 0.
        upd_pick(Releases, n, "1.0", p, 1, Releases[0].version);
        for (int i = 0; i < n; i++) {
            upd_version_is_pre(Releases[i].version);
            upd_url_ok(Releases[i].html_url);
        }
    }
    json_scanner js;
    upd_json_init(&js, text);
    while (!js.error && *js.p)
        if (!upd_json_skip(&js))
            break;
    upd_url_ok(text);
    upd_version_cmp(text, "1.0");
    free(text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("upd_releases");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
