#pragma once
// Language catalogs: the languages, the catalog text format, its
// conversion into the game's 8-bit text, and the table that holds the
// catalogs of the active language (the built-in catalog of the program's
// own strings and the "%s.catalog" file of the language folders).
#include <cstddef>

constexpr int ZOL_LANG_ENGLISH = 0;
constexpr int ZOL_LANG_SPANISH = 1;
constexpr int ZOL_LANG_COUNT = 2;

// Longest converted catalog text.
constexpr int ZOL_LANG_TEXT_MAX = 8188;
// Longest catalog id kept.
constexpr int ZOL_LANG_ID_MAX = 127;
// Longest converted plural of a name.
constexpr int ZOL_LANG_PLURAL_MAX = 508;
// Longest path of the language-folder search.
constexpr int ZOL_LANG_PATH_MAX = 799;

// Key prefixes: program strings and names are keyed by their English text.
constexpr char ZOL_LANG_KEY_PORT = 0x01;
constexpr char ZOL_LANG_KEY_TBL = 0x02;

// The dialogue tokens "{name}" .. "{gentleman}" become the bytes 9 .. 17.
constexpr int ZOL_GAB_TOKENS = 9;
constexpr int ZOL_GAB_TOKEN_BYTE = 9;

// Grammatical gender of a name or text.
constexpr int ZOL_GENDER_NONE = 0;
constexpr int ZOL_GENDER_MASC = 1;
constexpr int ZOL_GENDER_FEM = 2;

struct catalog_entry {
    char *key;       // null = free slot
    char *en;        // English text of an entry looked up by id, or null
    char *tr;        // translation (male/neutral form)
    char *tr_female; // female form, or null
    char *plural;    // translated plural of a name, or null
    int gender;
};

// The active language (0 English, 1 Spanish; any other value is English).
extern int Zol_language;

const char *zol_lang_code(int index);
const char *zol_lang_label(int index); // Latin-1
// 0 for "en", 1 for "es" (case ignored), -1 otherwise.
int zol_lang_from_code(const char *code);

// Makes the table hold the catalogs of that language; nothing when it
// already does. English empties it.
void zol_lang_ensure(int language);
// The language whose catalogs the table holds (-1 before the first load).
int zol_lang_table_language(void);
// Entries stored in the table.
int zol_lang_table_used(void);
// Releases the table as at start (nothing loaded, Tab_language -1).
void zol_lang_reset(void);

// The entry stored under the key, or null. Allocates nothing.
const catalog_entry *zol_lang_lookup(const char *key);

// Parses catalog text into the table; returns the entries stored (added
// or replacing an entry of the same key).
int zol_lang_parse(const char *text, size_t length);

// Converts a catalog value (UTF-8 with escapes) into 8-bit text in out,
// at most `size` - 1 characters (never more than ZOL_LANG_TEXT_MAX).
// Dialogue mode turns the tokens "{name}" .. "{gentleman}" into bytes.
// Returns the length written.
int zol_lang_convert(char *out, size_t size, const char *in, int dialogue);

// Replaces every "{sex:male|female}" form in place with one alternative.
void zol_lang_sex_resolve(char *text, int female);
// The alternatives of a form "<prefix>A|B}" at s (the prefix `prefix`
// bytes long): 1 with their places and the end of the form, 0 when it is
// malformed. A and B hold no '|', '{' or '}'.
int zol_lang_alternatives(const char *s, size_t prefix, const char **a, size_t *alen, const char **b, size_t *blen,
                          const char **end);

// The first existing file of that name in the language folders: "-langdir",
// the user folder's "lang", the HD folder's "lang", each data folder's
// "lang", the install folder's "lang". Returns buffer, or null.
char *zol_lang_path(char *buffer, size_t size, const char *name);

// Checks that a translation carries the same printf conversions, in the
// same order, as its English text (and no %n). 1 when it does.
int zol_lang_same_conversions(const char *english, const char *translation);
