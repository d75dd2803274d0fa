// Fuzz target: a cue sheet's text, parsed for its first track.
#include <cstdint>
#include <string>

#include "tools/common/inst_iso.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    // The parser takes no length; the string copy supplies the terminating zero that the raw input
    // lacks.
    std::string text((const char *)data, size);
    char name[1024];
    int32_t sector_size = 0, data_offset = 0;
    inst_cue_parse(text.c_str(), name, sizeof name, &sector_size, &data_offset);
    // The second parse repeats the work with room for three characters and a terminator, so an
    // ordinary file name meets the limit.
    char tiny[4];
    inst_cue_parse(text.c_str(), tiny, sizeof tiny, &sector_size, &data_offset);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("cue");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
