#pragma once
// The engine's debug-screen output: to standard error when TARVEN_MONO is
// set to a nonzero number, else nowhere.

// Sets up the output (first call); returns whether it is on.
int minit(void);
// Opening a debug window does nothing.
void mopen(int n, int row, int col, int width, int height, const char *title);
// Prints to standard error while the output is on (no line feed added).
void _mprintf(int n, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
