// The dialogue window's contents and choice.
#include "engine/saves/dlgstate.h"

#include <cstdio>
#include <cstring>

#include "engine/saves/scriptfile.h"

// Keeps the state of a single dialogue window in Dlg. Texts and replies pile up until
// zol_dlg_start_choice sets waiting; the reader of the keys then sets chosen, and
// zol_dlg_take_choice hands it over.
dlg_state Dlg;

void zol_dlg_open(void)
{
    if (Dlg.open)
        return;
    Dlg = dlg_state{};
    Dlg.open = 1;
}

void zol_dlg_close(void) { Dlg = dlg_state{}; }

int zol_dlg_holds_text(void) { return Dlg.open && Dlg.n_texts > 0; }

void zol_dlg_add_text(int kind, const char *text)
{
    zol_dlg_open();
    // A text added while a choice is pending begins a new page, so a page's replies must be added
    // after its texts.
    if (Dlg.waiting) {
        Dlg.waiting = 0;
        Dlg.n_texts = 0;
        Dlg.n_replies = 0;
    }
    if (Dlg.n_texts >= DLG_MAX_TEXTS)
        return;
    Dlg.kind[Dlg.n_texts] = kind;
    std::snprintf(Dlg.text[Dlg.n_texts], DLG_TEXT_SIZE, "%s", text);
    Dlg.n_texts++;
    if (Zol_script_log)
        std::printf("dlg: %s \"%s\"\n", kind == DLG_SPEECH ? "speech" : "narration", text);
}

void zol_dlg_add_reply(const char *text)
{
    zol_dlg_open();
    if (Dlg.n_replies >= DLG_MAX_REPLIES)
        return;
    std::snprintf(Dlg.reply[Dlg.n_replies], DLG_TEXT_SIZE, "%s", text);
    Dlg.n_replies++;
    if (Zol_script_log)
        std::printf("dlg: reply %d) %s\n", Dlg.n_replies, text);
}

void zol_dlg_start_choice(void)
{
    zol_dlg_open();
    Dlg.waiting = 1;
    Dlg.chosen = 0;
}

int zol_dlg_take_choice(void)
{
    int c = Dlg.chosen;
    // A choice is handed over once: the next call gives 0 again.
    if (c != 0) {
        Dlg.chosen = 0;
        Dlg.waiting = 0;
    }
    return c;
}
