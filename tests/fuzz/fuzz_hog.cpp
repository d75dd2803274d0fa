// Fuzz target: the hog archive "QUENDAR.HOG", its directory and every
// member read through the file layer by lines, bytes and blocks.
#include <cstdint>
#include <vector>

#include "engine/base/cfile.h"
#include "tests/fuzz/fuzz_support.h"

static void read_member(const char *name)
{
    CFILE *f = cfopen(name, "rb");
    if (!f)
        return;
    // Taken during the first open, because it sizes the buffer used after the second.
    int32_t len = cfilelength(f);
    char line[40];
    // Lines longer than the 40-byte buffer arrive in pieces, and the loop runs until nothing is
    // left.
    while (cfgets(line, sizeof line, f))
        ;
    cfclose(f);
    f = cfopen(name, "rb");
    if (!f)
        return;
    // The extra byte keeps the buffer from being empty for a member of length 0.
    std::vector<uint8_t> buf((size_t)(len > 0 ? len : 0) + 1);
    cfread(buf.data(), 1, (size_t)len, f);
    // One more byte is asked for after the block read, to try a read at the member's end.
    cfgetc(f);
    cfclose(f);
}

static void body(const uint8_t *data, size_t size)
{
    fuzz_write("QUENDAR.HOG", data, size);
    cfile_init_hogfile("QUENDAR.HOG", HogFiles, &Num_hogfiles);
    Hogfile_initialized = 1;
    for (int i = 0; i < Num_hogfiles; i++) {
        char name[HOG_NAME_LEN];
        for (int k = 0; k < HOG_NAME_LEN; k++)
            name[k] = HogFiles[i].name[k];
        read_member(name);
    }
}

static void reset(void)
{
    // The count and the flag are cleared together, so the next input starts with no archive
    // listed.
    Num_hogfiles = 0;
    Hogfile_initialized = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("hog");
    fuzz_run(data, size, body, reset);
    return 0;
}
