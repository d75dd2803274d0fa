// Fuzz target: the hall of fame's text ZQHOF.TXT split into its lines.
#include <cstring>
#include <vector>

#include "engine/frontend/mainmenu.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back(0);
    static char *lines[HOF_MAX_LINES];
    int n = fe_hof_split(text.data(), lines, HOF_MAX_LINES);
    for (int i = 0; i < n; i++)
        (void)std::strlen(lines[i]);
}

static void reset(void) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("zqhof");
    fuzz_run(data, size, body, reset);
    return 0;
}
