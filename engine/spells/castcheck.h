#pragma once
// Whether the character may cast a spell from memory now, with the text
// of a refusal.

constexpr int CAST_TEXT_SIZE = 100;

// 1 when it may; 0 with the translated refusal in text (empty for a spell
// of no list). The text is emptied first.
int zol_spell_can_cast(int spell, char *text);
