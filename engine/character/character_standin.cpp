// Stand-in for the character record; the character module replaces it.
#include "engine/character/character_standin.h"

#include "engine/base/calltrace.h"
#include "engine/base/zollog.h"
#include "engine/creatures/objlog.h"
#include "engine/world/object.h"

zol_char Zol_char;

// The experience layer writes "Creature removed: ..." with the cause that
// the creature removal recorded.
void zol_xp_creature_removed(const object *) {}

// The combat frame's arm view replaces this.
int zol_combat_view_frame(void) { return 0; }

void zol_combat_player_attack(void) { call_trace("zol_combat_player_attack"); }
void zol_char_level_start(void) { call_trace("zol_char_level_start"); }
void zol_thief_level_loaded(void) { call_trace("zol_thief_level_loaded"); }
// The weapon view draws the arm and weapon model here.
void zol_combat_draw_view(void) { call_trace("zol_combat_draw_view"); }

int zol_char_curse_hidden(int, int) { return 0; }
int zol_char_pickup_allowed(void) { return 1; }
int zol_combat_npc_list_add(object *) { return 1; }
int Zol_fix_npc_list = 1;
int zol_thief_hidden_from(const object *) { return 0; }
void zol_thief_level_textures(void) {}

int Zol_xp_stopped_lines;

// The experience layer writes this line.
void zol_xp_creature_stopped(const object *obj, const char *what)
{
    if (Zol_xp_stopped_lines >= ZOL_XP_STOPPED_LINES)
        return;
    Zol_xp_stopped_lines++;
    const char *name = zol_object_name(obj);
    zollog_event("Creature: stopped %s on obj %d %s, hit points %d, segment %d (not in 1.3)", what,
                 (int)(obj - Objects), name, f2i(obj->shields), obj->segnum);
}

// The rest rules know when the player last rested there.
int Zol_rest_ready_answer;
int zol_char_rest_ready(int) { return Zol_rest_ready_answer; }
