#pragma once
// What the role-playing objects, the character test, the renderer and the
// display layer ask of the level scripts and the dialogue window above
// them, handed in at start (game_set_hooks).
struct object;

struct script_ask {
    // 1 when the script holds a SAY, 0 when not, -1 without a body.
    int (*has_say)(int script);
    // -1 without a body, 0 no set-flag-2 of the speaker, 2 at once, 1 later.
    int (*sets_hostile)(int script);
    void (*guard_key_setup)(int visited, int restore);
    int (*talk)(object *npc);
    void (*run_id)(int id);
    void (*test_warp)(int level, int segnum);
    void (*test_prison)(void);
    void (*set_object_flag)(object *obj, int flag);
    void (*set_resume)(object *obj, int value);
    int (*resume_of)(const object *obj);
    int (*flags_of)(const object *obj);
    int (*var_of)(const object *obj);
    int (*talks_of)(const object *obj);
    int (*dlg_is_open)(void);
    int (*dlg_is_waiting)(void);
    int (*dlg_view_dim)(void);
    void (*test_flags)(void);
    int (*run)(object *obj, int mode);
    int (*warp_allowed)(int type, int level, int segnum, int value);
    int (*guard_key)(void);
    void (*guard_key_trigger)(void);
};
extern script_ask Script_ask;

// The answers through the hooks; -1 while none is bound.
int zol_npc_script_has_say(int script);
int zol_npc_script_sets_hostile(int script);
// The calls through the hooks (nothing, or 0, while none is bound). The
// ones the tests of the lower layers follow report to the call record.
void zol_ask_guard_key_setup(int visited, int restore);
int zol_ask_script_talk(object *npc);
void zol_ask_script_run_id(int id);
void zol_ask_script_test_warp(int level, int segnum);
void zol_ask_script_test_prison(void);
void zol_ask_script_set_object_flag(object *obj, int flag);
void zol_ask_script_set_resume(object *obj, int value);
int zol_ask_script_resume_of(const object *obj);
int zol_ask_script_flags_of(const object *obj);
int zol_ask_script_var_of(const object *obj);
int zol_ask_script_talks_of(const object *obj);
int zol_ask_dlg_is_open(void);
int zol_ask_dlg_is_waiting(void);
int zol_ask_dlg_view_dim(void);
void zol_ask_script_test_flags(void);
// The object's script run in a mode (3 talk): 1 when it ran (0 unbound);
// the warp check of the scripts (1 unbound: the warp goes on); level 25's
// guard key (-1 unbound) and its door trigger.
int zol_ask_script_run(object *obj, int mode);
int zol_ask_warp_allowed(int type, int level, int segnum, int value);
int zol_ask_guard_key(void);
void zol_ask_guard_key_trigger(void);
