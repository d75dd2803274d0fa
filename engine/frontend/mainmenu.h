#pragma once
// The main menu (mode 1 of the front end's mode loop) over the main-menu
// picture, and the hall of fame: the names of ZQHOF.TXT rising over their
// picture.

// The item chosen last; the default item of the next main menu.
extern int Main_menu_choice;

// Runs the main menu once and acts on the choice (the next mode, the quit).
void fe_main_menu(void);

constexpr int HOF_MAX_LINES = 400;
// Splits text in place into at most max lines (line feed, carriage return
// or both end a line); returns the count.
int fe_hof_split(char *text, char **lines, int max);
