// Fuzz target: content.ini, every key of the content manager read from it.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tests/fuzz/fuzz_support.h"
#include "tools/common/lc_ini.h"

// The same bytes go through both readers, once from a file and once from memory. Their results are
// not compared.
static void body(const uint8_t *data, size_t size)
{
    static const char *const Keys[][2] = {{"content", "base_url"},     {"content", "client_header"},
                                          {"content", "client_token"}, {"content", "user_agent"},
                                          {"update", "releases_url"},  {"update", "release_page"}};
    fuzz_write("content.ini", data, size);
    // The text reader gets no length, so the copy needs a terminating zero; the extra byte also
    // keeps an empty input valid.
    char *text = (char *)malloc(size + 1);
    memcpy(text, data, size);
    text[size] = 0;
    for (const auto &k : Keys) {
        // At 64 bytes the buffer is small enough for a long value to meet the size limit.
        char out[64];
        lc_ini_get("content.ini", k[0], k[1], out, sizeof out);
        lc_ini_get_text(text, k[0], k[1], out, sizeof out);
    }
    free(text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("content_ini");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
