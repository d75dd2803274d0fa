// Fuzz target: the SubRip subtitles of a movie, found in the language
// folder while Spanish is active.
#include <cstdint>

#include "engine/base/language.h"
#include "engine/base/subtitles.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    fuzz_write("lang/intro.es.srt", data, size);
    const subtitle_cue *cues = nullptr;
    int n = zol_lang_subtitles("intro.mve", &cues);
    int32_t sum = 0;
    for (int i = 0; i < n; i++)
        sum += cues[i].text[0] + (cues[i].end > cues[i].start);
    (void)sum;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("subtitles", {"-langdir", "lang"});
    static bool ready = false;
    if (!ready) {
        fuzz_write("lang/keep", nullptr, 0);
        Zol_language = ZOL_LANG_SPANISH;
        ready = true;
    }
    fuzz_run(data, size, body, nullptr);
    return 0;
}
