#pragma once
// The engine's own start and menu loop (-k1menu): the engine texts and the
// option help, the engine configuration file, a 320x200 window, input and
// joystick, sound, the render buffers of the screen options, the title
// pictures and quendar.pcx, the tables, the player and the menu loop.

// The render buffers that the screen options choose.
struct k1_screen {
    int mode;
    int w, h;
    int paging;
    int compatible_menus;
};
// The options are taken in the table's order; a later one overrides what
// an earlier one set. With Emberon_verbose each one given prints its line.
k1_screen k1_screen_choice(void);

// The engine path; returns the program's exit code.
int k1menu_main(void);
