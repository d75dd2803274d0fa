#pragma once
// Translation: program strings by their English text, item and creature
// names, dialogue texts by id, the female forms and the item tokens, and
// the engine's numbered texts pointed at the active language. With English
// active every lookup returns its input.
#include <cstddef>
#include <cstdint>

#include "engine/base/text.h"

// While set, the sex choice of the character creation (nonzero = female)
// decides the female forms.
extern int *Zol_lang_sex_ptr;
// The character record's sex byte (nonzero = female), bound by the game at
// start to Zol_char's; null means no character is female.
extern const uint8_t *Zol_lang_char_sex;

extern const char *Text_en[N_TEXT_STRINGS];
extern int Text_ready;
extern int Text_female;

// Spanish for 1, English for anything else; loads or drops the catalogs
// and rebuilds the engine texts at once.
void zol_lang_set(int language);
// The current female flag.
int zol_lang_female(void);

const char *zol_tr(const char *text);
const char *zol_tr_sex(const char *text, int female);
const char *zol_tr_name(const char *name);
const char *zol_tr_name_plural(const char *name);
int zol_name_gender(const char *name);
const char *zol_tr_id(const char *id, const char *english);
int zol_text_gender(int number);
const char *zol_lang_text_en(int number);
const char *zol_lang_text_sex(int number, int female);

// zol_tr for a text the caller passes as a printf format: the translation
// only when it takes the same conversions as the English text, else the
// English text (the mismatch is logged once).
const char *zol_tr_fmt(const char *format) __attribute__((format_arg(1)));

// Resolves the sex forms of the text in place for the current flag, only
// while a language is active.
void zol_lang_sex_text(char *text);
// Fills "{item}", "{item:A|B}" and "{qty:A|B}" in place.
void zol_lang_item_tokens(char *text, size_t size, const char *name, const char *plural, int gender, int quantity);
// The same with the translated name, its plural and gender (only while a
// language is active).
void zol_lang_item_text(char *text, size_t size, const char *name, int quantity);

// Called by load_text: keeps the English texts and builds the table.
void zol_lang_text_loaded(void);
// Rebuilds the engine texts when the female flag changed (every frame).
void zol_lang_sync(void);
// Called by the catalog table after it was loaded or dropped: the engine
// texts that pointed into it are rebuilt.
void zol_lang_catalogs_changed(void);
