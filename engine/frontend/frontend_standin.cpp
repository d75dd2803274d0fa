// Stand-in for the front end's later screens; they replace it.
#include "engine/frontend/frontend_standin.h"

#include "engine/base/calltrace.h"
#include "engine/base/zolfile.h"

// A screen not built yet: reported to the call record and the run log.
static void later(const char *name)
{
    call_trace(name);
    zol_log("Front end: %s is not built yet\n", name);
}

void fe_town_reset(void) { call_trace("fe_town_reset"); }
int fe_harbrimor(void)
{
    later("fe_harbrimor");
    return 8;
}
void fe_thornspire(void) { later("fe_thornspire"); }
void fe_market(void) { later("fe_market"); }
void fe_market_test_options(void) { call_trace("fe_market_test_options"); }

int Fe_olbrisk_blurb;
