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

int fe_new_character(void)
{
    later("fe_new_character");
    return 1;
}
void fe_market(void) { later("fe_market"); }
void fe_market_test_options(void) { call_trace("fe_market_test_options"); }

int Fe_olbrisk_mission;
int Fe_olbrisk_blurb;
int zol_fe_class_mask(void) { return 0; }
int fe_make_test_character(int race, int mask, const int *, int value)
{
    call_tracef("fe_make_test_character", "%d %d %d", race, mask, value);
    return 0;
}

// Screen callbacks: reported with their argument.
#define CALLBACK(name) \
    void name(fe_screen *, uint32_t arg) { call_tracef(#name, "%u", (unsigned)arg); }
CALLBACK(cc_next_screen)
CALLBACK(cc_previous_screen)
CALLBACK(cc_abandon)
CALLBACK(cc_quick_random)
CALLBACK(cc_previous_race)
CALLBACK(cc_next_race)
CALLBACK(cc_male_figure)
CALLBACK(cc_female_figure)
CALLBACK(cc_class_toggle)
CALLBACK(cc_roll)
CALLBACK(cc_ability_pick)
CALLBACK(cc_portrait_step)
CALLBACK(cc_name_entry)
CALLBACK(cc_alignment)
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
const char *cc_creation_hint(uint32_t) { return nullptr; }
const char *cc_class_hint(uint32_t) { return nullptr; }
const char *cc_ability_summary(uint32_t) { return nullptr; }
const char *cc_summary(uint32_t) { return nullptr; }
void cc_s1_enter(fe_screen *) { call_trace("cc_s1_enter"); }
void cc_s1_draw(fe_screen *) {}
int cc_s1_leave(fe_screen *) { return 1; }
void cc_s2_draw(fe_screen *) {}
int cc_s2_leave(fe_screen *) { return 1; }
void cc_s3_draw(fe_screen *) {}
int cc_s3_leave(fe_screen *) { return 1; }
void cc_s4_enter(fe_screen *) { call_trace("cc_s4_enter"); }
void cc_s4_draw(fe_screen *) {}
int cc_s4_leave(fe_screen *) { return 1; }
void mk_draw(fe_screen *) {}
void mk_frame(fe_screen *) {}
