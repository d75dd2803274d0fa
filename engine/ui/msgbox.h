#pragma once
// Dialogs on the menu engine: the message box (a composed text with up to
// five choices), the file picker of player and demo files with deletion,
// the list box of strings, and the directory scan under them.

// The message box's text buffer; a longer composed text is cut.
constexpr int MESSAGEBOX_TEXT_SIZE = 300;

// nchoices (1..5) choice texts, then the format (translated) and its
// arguments. The chosen index, or -1.
int nm_messagebox(const char *title, int nchoices, ...);
// The same with a menu callback.
typedef void (*nm_callback)(int nitems, struct nm_item *items, int *last_key, int citem);
int nm_messagebox1(const char *title, nm_callback callback, int nchoices, ...);

// Breaks a text at spaces into lines of at most `columns` characters where
// it can (a message box shows its lines as they are). Lines of
// MESSAGEBOX_COLUMNS fit a box on the 320 x 200 screen.
void nm_wrap_lines(char *text, int columns);
constexpr int MESSAGEBOX_COLUMNS = 40;

// The picker over the files of filespec ("*.plr" player files, "*.dem"
// demos): 1 with the chosen name (13 bytes at most) in filename, 0 when
// aborted or nothing could be chosen.
int newmenu_get_filename(const char *title, const char *filespec, char *filename, int allow_abort);

// Called every frame; may move the cursor, change the items and their
// number, or end the box with a key below -1; nonzero redraws the list.
typedef int (*listbox_callback)(int *citem, int *nitems, char *items[], int *key);
int newmenu_listbox1(const char *title, int nitems, char *items[], int allow_abort, int default_item,
                     listbox_callback callback);
int newmenu_listbox(const char *title, int nitems, char *items[], int allow_abort, listbox_callback callback);

// One directory scan.
struct plat_dir;
struct nm_find {
    plat_dir *dir;
    char dir_part[128]; // with its separator; empty for the current directory
    char pattern[32];
    char name[13]; // the last name found
};
// Sorts n entries of 14 bytes by their first 12.
void newmenu_file_sort(int n, char list[][14]);
