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

void fe_market(void) { later("fe_market"); }
void fe_market_test_options(void) { call_trace("fe_market_test_options"); }

int Fe_olbrisk_blurb;
// Screen callbacks: reported with their argument.
#define CALLBACK(name) \
    void name(fe_screen *, uint32_t arg) { call_tracef(#name, "%u", (unsigned)arg); }
CALLBACK(mk_leave)
CALLBACK(mk_side)
CALLBACK(mk_kind)
CALLBACK(mk_pick)
CALLBACK(mk_scroll)
CALLBACK(mk_popup_step)
CALLBACK(mk_popup_deal)
CALLBACK(mk_popup_close)
CALLBACK(mk_popup_entry)
#undef CALLBACK
void mk_draw(fe_screen *) {}
void mk_frame(fe_screen *) {}
