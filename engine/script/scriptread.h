#pragma once
// The readers of script statements: numbers, numeric and object operands,
// comparisons, conditions and IF lists, and texts in the player's language
// with the character's name, race, class and sex filled in. Each advances
// the run's position past what it read and never reads past the body.
#include <cstdint>

#include "engine/script/scriptrun.h"

constexpr int SCRIPT_TEXT_SIZE = 800;
constexpr int SCRIPT_TEXT_MAX = 797;

// Byte codes the readers know.
enum script_byte : uint8_t {
    SB_OBJECT = 21,
    SB_ADD = 122,
    SB_SUB = 123,
    SB_MUL = 124,
    SB_DIV = 125,
    SB_SET = 126,
    SB_LESS = 127,
    SB_LESS_EQ = 128,
    SB_EQUAL = 129,
    SB_NOT_EQUAL = 130,
    SB_GREATER = 131,
    SB_GREATER_EQ = 132,
    SB_ANY = 202,
    SB_RANDOM = 210,
    SB_COUNTER = 224,
    SB_AND = 225,
    SB_OR = 226,
    SB_NOT = 233,
    SB_MAX_HP = 239,
    SB_THEN = 243,
};

// A zero-terminated hexadecimal number (at most 15 characters used; no
// digits reads 0), as 16 bits; 0 at the end of the body.
uint16_t zol_script_number(script_run *r);
uint16_t zol_script_operand(script_run *r);
object *zol_script_object_operand(script_run *r);
// The item kind of a class byte (0 gold), -1 none.
int zol_script_item_kind(int class_byte);
// The script creature kinds: their name prefixes (null: not known; the
// table is not built in) and the creature type of a kind, -1 none.
constexpr int SCRIPT_KINDS = 191;
int zol_script_creature_type(int kind);
// Evaluates an IF list (strictly left to right, no short cut); THEN
// raises the depth. Returns the result.
bool zol_script_if(script_run *r);
// The text at the position, chosen, translated and expanded (empty when
// the position holds no text).
void zol_script_text(script_run *r, char *buf);
// The text to the HUD and the log.
void zol_script_message(script_run *r);
// Applies an operator byte to a value (16 bits).
uint16_t zol_script_apply(int op, uint16_t old, uint16_t value);
