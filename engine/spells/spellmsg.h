#pragma once
// What a spell tells the player and shows when it is cast: the names of
// target and caster with their grammatical gender for the messages,
// whether the player notices the cast, the messages themselves (translated
// with gender, at most 200 bytes, logged, shown only when noticed), the
// cast effect (a sound, a clip at the caster, a short light), the clip kept
// above a target, the game-log line of a creature's spell at the player and
// the lines of the priest check.
#include <cstdint>

#include "engine/base/fix.h"

struct object;

// The message context of the spell being resolved.
constexpr int SPELL_MSG_NAME = 48;
extern char Msg_t[SPELL_MSG_NAME], Msg_c[SPELL_MSG_NAME], Msg_ts[SPELL_MSG_NAME];
extern const char *Msg_were, *Msg_are, *Msg_have;
extern int Msg_female, Msg_show;

// An effect clip carried by an object: in front of it (mode 0, a touch
// spell's cast) or above it (mode 1, until end; FX_NO_END none). Filled by
// the cast effects, moved and freed by the spell frame.
struct attached_vclip {
    int32_t effect, effect_sig; // the explosion object; signature 0: free
    int32_t host, host_sig;
    int32_t mode;
    fix end;
};
constexpr int SPELL_ATTACHED = 32;
extern attached_vclip Attached[SPELL_ATTACHED];

// Failed lines of the priest check so far.
extern int Priest_failures;

// Builds the context for the next messages and decides whether they show.
void zol_spell_message_names(const object *target, const object *caster);
// 1 while the messages of the cast being resolved are shown.
int zol_spell_messages_shown(void);
// The message: the format translated with Msg_female's gender (the English
// when the translation has other conversions), filled, leading blanks
// skipped, logged "spell: message...", shown when Msg_show.
void zol_spell_message(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The two forms of a message: the other form (target, caster, value), or
// the self form 0 (target, value), 1 (target as subject, "are", value) or 2
// (target as subject, "have", value).
void zol_spell_message_form(int self, const char *self_format, int form, const char *other_format, int value);
// The cast effect of the spell at the object (a creature or the player).
void zol_spell_cast_effect(int spell, object *obj);
// The spell's cast_on_top clip above the object for a duration.
void zol_spell_cast_on_top(int spell, object *obj, fix duration);
// The game-log line of a creature's spell at the player.
void zol_spell_at_player_line(const object *creature, int spell, int level);
// One line of the priest check into the character log and the spell log.
void zol_spell_priest_line(const char *check, int passed, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
