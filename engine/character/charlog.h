#pragma once
// The game log's line about the current character.

// One line about the current character; the label names the occasion.
void zollog_character(const char *label);
