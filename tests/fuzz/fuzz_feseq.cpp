// Fuzz target: the front end's animation sequences (FESEQ.JRG and .DAT,
// IFF ANIM entries with BODY and DLTA frames), every sequence decoded.
#include "engine/2d/gr.h"
#include "tests/fuzz/fuzz_fe_pair.h"

static void body(const uint8_t *data, size_t size)
{
    fe_pair_write("FESEQ", data, size);
    for (int n = 0; n < FE_SEQ_MAX; n++)
        if (fe_sequence *s = fe_seq_get(n))
            for (int k = 0; k < s->count; k++)
                (void)s->frames[k]->bm_data[s->frames[k]->bm_w * s->frames[k]->bm_h - 1];
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("feseq");
    fuzz_run(data, size, body, fe_media_reset);
    return 0;
}
