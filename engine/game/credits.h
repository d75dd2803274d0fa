#pragma once
// The credits: "credits.tex" (or its scrambled "credits.txb") scrolled up
// over "stars.pcx" with its own palette and three fonts, fading in at the
// bottom and out at the top, until it has scrolled off or a key ends it.
#include <cstdint>

constexpr int NUM_LINES = 20;
constexpr int CREDITS_LINE_LEN = 80;

void credits_show(void);
// The next line of a credits text into out (80 bytes): at most 79
// characters, its line feed dropped, a longer line going on as the next
// one; 0 at the end of the text.
int credits_next_line(const char **p, char *out);
