#pragma once
// The dialogue window's contents and choice: speech and narration texts
// and up to 10 numbered replies. (Its drawing and keys come later; a
// chosen reply is set by the one who reads the keys.)
constexpr int DLG_MAX_TEXTS = 8;
constexpr int DLG_MAX_REPLIES = 10;
constexpr int DLG_TEXT_SIZE = 800;

enum dlg_kind { DLG_SPEECH = 0, DLG_NARRATION = 1 };

struct dlg_state {
    int open;
    int waiting;
    int n_texts;
    int kind[DLG_MAX_TEXTS];
    char text[DLG_MAX_TEXTS][DLG_TEXT_SIZE];
    int n_replies;
    char reply[DLG_MAX_REPLIES][DLG_TEXT_SIZE];
    // The reply chosen (1..n), 0 none yet, -1 left without a reply.
    int chosen;
};
extern dlg_state Dlg;

void zol_dlg_open(void);
void zol_dlg_close(void);
int zol_dlg_holds_text(void);
void zol_dlg_add_text(int kind, const char *text);
void zol_dlg_add_reply(const char *text);
void zol_dlg_start_choice(void);
// Takes the choice made: 1..n a reply, -1 left, 0 none yet.
int zol_dlg_take_choice(void);
