// Fuzz target: a level's brain file of segment sight bits, loaded and
// asked for pairs across the table and beyond it.
#include <cstdint>

#include "engine/creatures/objinit.h"
#include "engine/creatures/sight.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    fuzz_write(fuzz_data_path("FUZZ.BRN"), data, size);
    Zol_fix_brain = 0;
    brain_load("FUZZ.LVL");
    static const int Pairs[][2] = {{0, 0}, {0, 799}, {799, 0}, {799, 799}, {400, 123}, {800, 0}, {0, 800}, {-1, 3}};
    int sum = 0;
    for (const auto &p : Pairs)
        sum += brain_bit(p[0], p[1]);
    (void)sum;
}

static void reset(void)
{
    brain_free();
    Zol_fix_brain = 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("brain");
    fuzz_run(data, size, body, reset);
    return 0;
}
