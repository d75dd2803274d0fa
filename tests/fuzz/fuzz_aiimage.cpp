// Fuzz target: a creature's AI image and the AI values of its level-state
// object record, restored onto a creature and written back.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/behaviour/aiimage.h"
#include "engine/creatures/ailrec.h"
#include "engine/world/object.h"
#include "tests/fuzz/fuzz_support.h"

// The input is split in order: the image takes the first AI_IMAGE_SIZE bytes, the record takes
// what follows, and bytes beyond both are ignored. Short input leaves the tails zero, so every
// size is accepted.
static void body(const uint8_t *data, size_t size)
{
    uint8_t image[AI_IMAGE_SIZE] = {}, record[AI_STATE_RECORD_SIZE] = {};
    size_t a = size < sizeof image ? size : sizeof image;
    std::memcpy(image, data, a);
    size_t b = size - a < sizeof record ? size - a : sizeof record;
    std::memcpy(record, data + a, b);
    object &o = Objects[1];
    o.type = OBJ_ROBOT;
    o.control_type = CT_AI;
    o.id = 0;
    // Index 1 picks both the object prepared above and the Ail entry checked below.
    zol_ai_from_image(1, image, record);
    const creature_ai &ai = Ail[1];
    // Whatever the bytes were, the restored values must lie in these ranges; an awareness of 6,
    // for example, aborts.
    if (ai.awareness > 5 || (ai.target != 0 && ai.target != -1) || ai.path_count != 0 || ai.act > 2)
        std::abort();
    uint8_t out[AI_IMAGE_SIZE] = {}, rec[AI_STATE_RECORD_SIZE] = {};
    zol_ai_to_image(1, out, rec);
}

static void reset(void)
{
    std::memset(&Objects[1], 0, sizeof Objects[1]);
    std::memset(&Ail[1], 0, sizeof Ail[1]);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("aiimage");
    fuzz_run(data, size, body, reset);
    return 0;
}
