// The content manager's window: the packs with their versions, sizes and
// states, the buttons that install, remove, check and repair a pack,
// refresh the lists, update all and update the program. Each operation runs
// on one worker thread at a time; its progress and its end come back to the
// window as reports (SDL events carrying their text). While a job runs the
// window thread leaves the pack table alone.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

#include "tools/common/inst_files.h"
#include "tools/common/lc_catalog.h"
#include "tools/common/lc_settings.h"
#include "tools/common/upd_release.h"
#include "tools/common/wg_font.h"
#include "tools/common/wg_sdl.h"
#include "tools/common/wg_ui.h"
#include "tools/content/content.h"

// Shows the packs in a window and turns clicks into jobs. The window thread takes one input a
// turn: content_input passes a click to content_command, which may first ask in a message box, and
// start_job runs content_worker on a detached thread. The worker's progress and its end are posted
// as reports and return through content_input; job_done then fills the list and sets the buttons
// again. Busy is the gate between the threads: it is set before the worker starts and cleared in
// job_done, and in between the window code reads no pack.
enum {
    ID_LIST = 100,
    ID_INSTALL = 101,
    ID_REMOVE = 102,
    ID_CHECK = 103,
    ID_REFRESH = 104,
    ID_CLOSE = 105,
    ID_STATUS = 106,
    ID_BAR = 107,
    ID_PROGRAM = 108,
    ID_UPDATE_PROGRAM = 109,
    ID_UPDATE_ALL = 110
};
enum { REPORT_PROGRESS = 1, REPORT_DONE = 2 };
// Tell the answers apart in content_input. A warning has only an OK button, and its answer needs
// no action.
enum { MSG_ASK = 1, MSG_ASK_CLOSE = 2, MSG_WARNING = 3 };
// Stands in Check_rc during a refresh, so that Release is not read while the worker may be writing
// it.
enum { CHECK_RUNNING = -1 };

static const char Title[] = "TARVEN-ZOL Content";

static wg_ui Ui;
static int Dpi = 96;
static int List, Status, Bar, Program, Update_button;
static int Buttons[6]; // Install, Remove, Check / repair, Refresh, Close, Update all
// Maps a list row to its index in Packs. The two differ once a "data" pack is left out: with such
// a pack at index 0, row 0 is pack 1.
static int Row_pack[MAX_PACKS];
static int N_rows;
static int Quit;

// Job state: written by the window thread before the worker starts, by the
// worker before it posts its end; the report orders the hand-over.
static int Busy, Job_cmd, Job_pack, Job_program_runs;
static int Check_rc = CHECK_RUNNING;
static char Job_text[WG_REPORT_TEXT_MAX];
static int Asked_cmd; // the command the open question is about

static int s(int n)
{
    // Scales a length meant for 96 dpi, rounding down: at 120 dpi, 13 becomes 13 * 120 / 96 = 16.
    return n * Dpi / 96;
}

static const char *tr(const char *en)
{
    return lc_tr(Ui_lang, en);
}

static int newer_release(void)
{
    // Goes by Check_rc, which only the window thread writes, and not by Release_rc, which the
    // worker changes during a refresh.
    return Check_rc == 0 && Release.found;
}

// ---- Worker ----

// Posts the report; the end of a job is retried until the window takes it.
static void post(int code, int64_t value, const char *text, int tries)
{
    // The pause is 10 ms, so the 500 tries for the end of a job last about five seconds.
    for (int i = 0; i < tries && !wg_post_report(code, value, text); i++)
        usleep(10000);
}

// Runs on the worker thread, called by content_progress. One try is enough: a report that is lost
// is made up for by the next, which carries the whole state again.
static void window_progress(void)
{
    char text[256];
    int percent;
    content_progress_get(text, sizeof text, &percent);
    post(REPORT_PROGRESS, percent, text, 1);
}

static void content_worker(int cmd, int pack)
{
    // Without this, a job that fails and stores no message would show the error of the job before;
    // with it the text is empty and job_done falls back to "The operation failed."
    content_clear_error();
    int rc = 0, started = 0;
    char text[WG_REPORT_TEXT_MAX] = "";
    switch (cmd) {
    case ID_INSTALL: rc = content_install(pack); break;
    case ID_REMOVE: rc = content_remove(pack); break;
    case ID_CHECK:
        rc = content_verify(pack, 1);
        // Repairing means installing the pack again, which needs the server's list. A repair that
        // succeeds sets rc to 0, so job_done reports the pack as good.
        if (rc == CODE_VERIFY && Have_manifest) {
            rc = content_install(pack);
            if (!rc)
                Packs[pack].check = PACK_GOOD;
        } else if (rc == CODE_VERIFY) {
            content_error(CODE_VERIFY, "The pack is damaged, and the server cannot be reached to repair it.");
        }
        break;
    case ID_REFRESH: {
        content_records_load();
        rc = content_manifest_need();
        // Copied now because content_release_check clears or replaces the stored error.
        char manifest_error[1024];
        content_last_error(manifest_error, sizeof manifest_error);
        content_records_load();
        // The result stays in Release_rc and leaves rc alone: a refresh fails only when the pack
        // list does, and job_done shows the state of the release check separately.
        content_release_check(Pre_arg, nullptr, 1);
        if (rc)
            inst_strlcpy(text, manifest_error, sizeof text);
        break;
    }
    case ID_UPDATE_PROGRAM:
        if (Release_rc == 0 && Release.found)
            rc = content_update_program();
        else
            rc = content_error(CODE_NETWORK, "There is no newer release.");
        break;
    case ID_UPDATE_ALL: rc = content_update_all(text, sizeof text, &started); break;
    default: break;
    }
    // These two have filled text themselves: the refresh with the list's error, Update all with
    // its summary, which is shown after a success too.
    if (cmd != ID_REFRESH && cmd != ID_UPDATE_ALL)
        content_last_error(text, sizeof text);
    // Set before the post, since job_done reads it as soon as the report arrives.
    Job_program_runs = started;
    inst_strlcpy(Job_text, text, sizeof Job_text);
    post(REPORT_DONE, rc, text, 500);
}

// ---- Window ----

static void content_layout(int W, int H)
{
    // Rows are placed from both edges, and the list takes the height left over. At 96 dpi and 920
    // by 460, the list runs from y 46 to 352, the status from 357 to 383, the bar from 393 to 410,
    // and the buttons start at 424.
    int m = s(10), h = s(26), w = s(130);
    wg_set_rect(&Ui, Program, {m, m + h / 5, W - 3 * w / 2 - 3 * m, h});
    wg_set_rect(&Ui, Update_button, {W - m - 3 * w / 2, m, 3 * w / 2, h});
    wg_set_rect(&Ui, List, {m, h + 2 * m, W - 2 * m, H - 5 * m - 4 * h});
    wg_set_rect(&Ui, Status, {m, H - 3 * h - 3 * m + m / 2, W - 2 * m, h});
    wg_set_rect(&Ui, Bar, {m, H - 2 * h - 2 * m + m / 2, W - 2 * m, 2 * h / 3});
    for (int k = 0; k < 4; k++)
        wg_set_rect(&Ui, Buttons[k], {m + k * (m + w), H - m - h, w, h});
    // Update all and Close hang on the right edge, the other four on the left. At a width of 920
    // the left group ends at 560 and Update all begins at 640.
    wg_set_rect(&Ui, Buttons[5], {W - 2 * m - 2 * w, H - m - h, w, h});
    wg_set_rect(&Ui, Buttons[4], {W - m - w, H - m - h, w, h});

    static const char *const Cols[5] = {"Pack", "Installed", "Available", "Download", "Status"};
    static const int Share[5] = {330, 75, 75, 75, 170};
    const char *titles[5];
    int widths[5];
    // The shares add up to 725. At a width of 920 and 96 dpi the room is 876, which gives columns
    // of 398, 90, 90, 90 and 205; the few pixels lost in rounding stay free.
    int room = W - 2 * m - s(24);
    for (int i = 0; i < 5; i++) {
        titles[i] = tr(Cols[i]);
        widths[i] = room * Share[i] / 725;
    }
    wg_list_columns(&Ui, List, 5, titles, widths);
}

// The order decides which state is shown: damage hides an available update, and an update hides a
// good check. Any version that differs from the installed one counts as an update. A pack the
// server does not list can still show as installed.
static const char *pack_status(const manifest_entry *e)
{
    int on_server = e->sha256[0] != 0;
    if (e->installed[0]) {
        if (e->check == PACK_DAMAGED)
            return tr("Damaged");
        if (on_server && strcmp(e->version, e->installed) != 0)
            return tr("Update available");
        if (e->check == PACK_GOOD)
            return tr("Installed, checked");
        return tr("Installed");
    }
    return on_server ? tr("Not installed") : "-";
}

static void content_fill_list(void)
{
    // Read before the list is cleared. The selection is kept by row number and dropped when that
    // row no longer exists.
    int selected = wg_at(&Ui, List)->value;
    wg_list_clear(&Ui, List);
    N_rows = 0;
    for (int i = 0; i < N_packs; i++) {
        const manifest_entry *e = &Packs[i];
        if (inst_stricmp(e->target, "data") == 0)
            continue;
        int on_server = e->sha256[0] != 0;
        char size[32];
        wg_size_text(on_server ? e->size : 0, size, sizeof size);
        wg_list_set(&Ui, List, N_rows, 0, content_title(e));
        wg_list_set(&Ui, List, N_rows, 1, e->installed[0] ? e->installed : "-");
        wg_list_set(&Ui, List, N_rows, 2, on_server && e->version[0] ? e->version : "-");
        wg_list_set(&Ui, List, N_rows, 3, size);
        wg_list_set(&Ui, List, N_rows, 4, pack_status(e));
        Row_pack[N_rows++] = i;
    }
    wg_set_value(&Ui, List, selected >= 0 && selected < N_rows ? selected : -1);
}

// Returns an index into Packs, or -1 when no valid row is selected.
static int selected_pack(void)
{
    int row = wg_at(&Ui, List)->value;
    return row >= 0 && row < N_rows ? Row_pack[row] : -1;
}

static void content_update_buttons(void)
{
    // During a job no pack is looked up, so the buttons that depend on one go off without touching
    // the table.
    int p = Busy ? -1 : selected_pack();
    const manifest_entry *e = p >= 0 ? &Packs[p] : nullptr;
    int installed = e && e->installed[0];
    // Install needs a pack on the server whose version differs from the installed one: with "1.1"
    // installed and "1.2" offered all three pack buttons are on, with equal versions only Remove
    // and Check / repair.
    wg_set_flag(&Ui, Buttons[0], WG_ENABLED, e && e->sha256[0] && !(installed && !strcmp(e->installed, e->version)));
    wg_set_flag(&Ui, Buttons[1], WG_ENABLED, installed);
    wg_set_flag(&Ui, Buttons[2], WG_ENABLED, installed);
    wg_set_flag(&Ui, Buttons[3], WG_ENABLED, !Busy);
    wg_set_flag(&Ui, Update_button, WG_ENABLED, !Busy && newer_release());
    wg_set_flag(&Ui, Buttons[5], WG_ENABLED, !Busy && content_update_pending());

    char line[WG_TEXT_MAX];
    // Has to be tested first: the later branches read Release, which is settled only once Check_rc
    // has left CHECK_RUNNING.
    if (Check_rc == CHECK_RUNNING)
        snprintf(line, sizeof line, tr("Program: TARVEN-ZOL %s. Checking for a new release..."), Content_version);
    else if (Check_rc != 0)
        snprintf(line, sizeof line, tr("Program: TARVEN-ZOL %s. The releases cannot be checked now."), Content_version);
    else if (!Release.found)
        snprintf(line, sizeof line, tr("Program: TARVEN-ZOL %s, the newest release."), Content_version);
    else if (!Release.release.published_at[0])
        snprintf(line, sizeof line, tr("Program: TARVEN-ZOL %s. A new release is available: %s."), Content_version,
                 Release.release.version);
    else
        snprintf(line, sizeof line, tr("Program: TARVEN-ZOL %s. A new release is available: %s (%.10s)."),
                 Content_version, Release.release.version, Release.release.published_at);
    wg_set_text(&Ui, Program, line);
}

static void start_job(int cmd, const char *status)
{
    Job_cmd = cmd;
    // Set before the buttons are updated, which turns them off, and before the thread exists, so
    // the worker never runs while the window still takes commands.
    Busy = 1;
    wg_set_value(&Ui, Bar, 0);
    wg_set_text(&Ui, Status, status ? status : tr("Working..."));
    content_update_buttons();
    // The command and the pack are copied into the thread. Commands that concern no pack pass on
    // an old Job_pack, which content_worker does not use for them.
    std::thread(content_worker, cmd, Job_pack).detach();
}

// Only opens the box. The answer arrives later as WG_ACT_MESSAGE in content_input, which takes the
// command from Asked_cmd.
static void ask(int id, int cmd, const char *text)
{
    Asked_cmd = cmd;
    wg_message(&Ui, id, WG_ICON_QUESTION, tr(Title), text, tr("Yes"), tr("No"));
}

// Used for Update all as well when a newer release is known, because that job can also end with
// the program being replaced.
static void ask_update(int cmd)
{
    char text[1024];
    snprintf(text, sizeof text,
             tr("Download and install TARVEN-ZOL %s (now %s)?\n\nThe setup program of the release is checked "
                "(SHA-256) and then updates this installation in place. Your settings, saves, game files and "
                "downloaded packs stay.\n\nSave and close the game first: the setup program closes TARVEN-ZOL "
                "and this window."),
             Release.release.version, Content_version);
    ask(MSG_ASK, cmd, text);
}

static void content_command(int cmd)
{
    // Handled before the Busy test: closing has to work during a job, while every other command is
    // dropped.
    if (cmd == ID_CLOSE) {
        if (Busy)
            ask(MSG_ASK_CLOSE, 0, tr("A download or an installation is running. Stop it and close?"));
        else
            Quit = 1;
        return;
    }
    if (Busy)
        return;
    switch (cmd) {
    case ID_REFRESH:
        Check_rc = CHECK_RUNNING;
        start_job(cmd, tr("Asking the servers for the packs and the releases..."));
        return;
    case ID_UPDATE_PROGRAM:
        if (newer_release())
            ask_update(cmd);
        return;
    case ID_UPDATE_ALL:
        if (!content_update_pending())
            return;
        if (newer_release())
            ask_update(cmd);
        else
            start_job(cmd, nullptr);
        return;
    case ID_INSTALL:
    case ID_REMOVE:
    case ID_CHECK: {
        int p = selected_pack();
        if (p < 0)
            return;
        // Stored before the question is asked: after a Yes, start_job takes the pack from here and
        // not from the selection.
        Job_pack = p;
        if (cmd == ID_REMOVE) {
            char text[512];
            snprintf(text, sizeof text, tr("Remove %s?"), content_title(&Packs[p]));
            ask(MSG_ASK, cmd, text);
        } else {
            start_job(cmd, nullptr);
        }
        return;
    }
    default: return;
    }
}

static void job_done(const wg_input &in)
{
    // Cleared first, because content_update_buttons below enables nothing while Busy is set.
    Busy = 0;
    int rc = (int)in.value;
    if (Job_cmd == ID_REFRESH)
        Check_rc = Release_rc;
    // The updater waits for this process to end, so the window closes without a message. For
    // Update all, rc 0 is not enough, as it may have updated packs only; Job_program_runs tells.
    if ((Job_cmd == ID_UPDATE_PROGRAM && rc == 0) || (Job_cmd == ID_UPDATE_ALL && rc == 0 && Job_program_runs)) {
        Quit = 1;
        return;
    }
    char text[WG_TEXT_MAX];
    if (Job_cmd == ID_UPDATE_ALL) {
        inst_strlcpy(text, in.text, sizeof text);
    } else if (Job_cmd == ID_REFRESH) {
        if (rc)
            snprintf(text, sizeof text,
                     tr("The server cannot be reached: %s The installed packs can still be checked and removed."),
                     in.text);
        else if (content_update_pending())
            inst_strlcpy(text, tr("Select a pack to update, or click Update all."), sizeof text);
        else
            inst_strlcpy(text, tr("Everything is up to date."), sizeof text);
    } else if (rc) {
        inst_strlcpy(text, in.text[0] ? in.text : tr("The operation failed."), sizeof text);
    } else if (Job_cmd == ID_CHECK) {
        snprintf(text, sizeof text, tr("%s: all files are good."), content_title(&Packs[Job_pack]));
    } else {
        inst_strlcpy(text, tr("Done."), sizeof text);
    }
    wg_set_text(&Ui, Status, text);
    wg_set_value(&Ui, Bar, rc ? 0 : 100);
    content_fill_list();
    content_update_buttons();
    // A failed refresh shows in the status line alone; starting without a network would otherwise
    // open a box each time.
    if (rc && Job_cmd != ID_REFRESH)
        wg_message(&Ui, MSG_WARNING, WG_ICON_WARNING, tr(Title), text, tr("OK"), nullptr);
}

static void content_create(void)
{
    List = wg_add(&Ui, WG_LIST, ID_LIST, "", 0);
    static const char *const Labels[6] = {"&Install", "&Remove", "Check / re&pair", "Re&fresh", "Close", "Update &all"};
    static const int Ids[6] = {ID_INSTALL, ID_REMOVE, ID_CHECK, ID_REFRESH, ID_CLOSE, ID_UPDATE_ALL};
    for (int k = 0; k < 5; k++)
        Buttons[k] = wg_add(&Ui, WG_BUTTON, Ids[k], tr(Labels[k]), 0);
    Status = wg_add(&Ui, WG_LABEL, ID_STATUS, "", WG_ELLIPSIS);
    Bar = wg_add(&Ui, WG_PROGRESS, ID_BAR, "", 0);
    Program = wg_add(&Ui, WG_LABEL, ID_PROGRAM, "", WG_ELLIPSIS);
    Update_button = wg_add(&Ui, WG_BUTTON, ID_UPDATE_PROGRAM, tr("&Update program"), 0);
    Buttons[5] = wg_add(&Ui, WG_BUTTON, Ids[5], tr(Labels[5]), 0);
    wg_set_flag(&Ui, Update_button, WG_ENABLED, 0);
    wg_set_flag(&Ui, Buttons[5], WG_ENABLED, 0);
    content_layout(Ui.width, Ui.height);
    content_records_load();
    // Shows what the local records hold at once; the refresh started below fills the list again
    // when it ends.
    content_fill_list();
    // The first control of the Tab order has the focus.
    wg_input tab = {};
    tab.kind = WG_IN_KEY;
    tab.key = WG_KEY_TAB;
    wg_action ignored;
    wg_ui_input(&Ui, &tab, &ignored);
    content_command(ID_REFRESH);
}

static void resize(wg_canvas *canvas, int W, int H)
{
    if (W <= 0 || H <= 0 || (W == canvas->w && H == canvas->h))
        return;
    // The new canvas is made before the old one is freed, so when that fails the window goes on
    // with the old canvas and layout.
    wg_canvas next;
    if (!wg_canvas_init(&next, W, H))
        return;
    wg_canvas_free(canvas);
    *canvas = next;
    Ui.width = W;
    Ui.height = H;
    content_layout(W, H);
}

// One input of the loop.
static void content_input(const wg_input &in, wg_canvas *canvas)
{
    if (in.kind == WG_IN_REPORT) {
        // Without a job both kinds of report are ignored, so a late one cannot overwrite the final
        // status.
        if (in.code == REPORT_PROGRESS && Busy) {
            wg_set_value(&Ui, Bar, (int)in.value);
            wg_set_text(&Ui, Status, in.text);
        } else if (in.code == REPORT_DONE && Busy) {
            job_done(in);
        }
        return;
    }
    if (in.kind == WG_IN_RESIZE) {
        resize(canvas, in.x, in.y);
        return;
    }
    // The window's close button while a box is open: the close question
    // stays or comes; without a job the window closes.
    if (in.kind == WG_IN_CLOSE && Ui.msg_open) {
        if (!Busy)
            Quit = 1;
        return;
    }
    wg_action a;
    if (!wg_ui_input(&Ui, &in, &a))
        return;
    switch (a.kind) {
    case WG_ACT_CLOSE:
        // The close button of the window; Escape does nothing here.
        if (in.kind == WG_IN_CLOSE)
            content_command(ID_CLOSE);
        return;
    case WG_ACT_CLICK: content_command(a.id); return;
    case WG_ACT_SELECT:
        if (a.id == ID_LIST)
            content_update_buttons();
        return;
    case WG_ACT_MESSAGE:
        // A value of 1 is the first button, Yes. The other answers just leave things as they are.
        if (a.id == MSG_ASK_CLOSE && a.value == 1)
            Quit = 1;
        else if (a.id == MSG_ASK && a.value == 1 && !Busy)
            start_job(Asked_cmd, nullptr);
        return;
    default: return;
    }
}

int content_window_main(void)
{
    // Set first: from here on content_line prints nothing and content_error only stores, for the
    // window to show.
    Gui = 1;
    char user_dir[1024] = "", user_cfg[1100] = "", install_cfg[4200];
    // Without a preferences folder user_cfg stays empty, and the language is looked up with
    // nullptr in its place.
    if (wg_pref_dir("TARVEN-ZOL", user_dir, sizeof user_dir))
        inst_join(user_cfg, sizeof user_cfg, user_dir, "tarven.cfg");
    inst_join(install_cfg, sizeof install_cfg, Root, "default.cfg");
    Ui_lang = Lang_arg >= 0 ? Lang_arg : lc_ui_lang(install_cfg, user_cfg[0] ? user_cfg : nullptr);
    lc_catalog_load_n(Lang_port_es, Lang_port_es_size);
    // Set before content_create starts the first job, since the worker reads these pointers
    // without a lock.
    Upd_tr = tr;
    Content_tr = tr;
    Content_progress_hook = window_progress;

    char dir[4096], font_path[4200];
    if (!inst_program_dir(dir, sizeof dir))
        inst_strlcpy(dir, ".", sizeof dir);
    if (!wg_font_find(dir, font_path, sizeof font_path)) {
        fprintf(stderr, "ERROR: The font %s is not beside the program in %s.\n", Wg_font_file, dir);
        return CODE_USAGE;
    }
    if (!wg_sdl_start()) {
        fprintf(stderr, "ERROR: The window system cannot be started.\n");
        return CODE_USAGE;
    }
    // Has to come before the first call of s(), as the font and window sizes below are scaled with
    // it.
    Dpi = wg_display_dpi();
    wg_font *font = wg_font_open(font_path, s(13));
    int W = s(920), H = s(460);
    wg_window *win = font ? wg_window_open_resizable(tr(Title), W, H, 900, 400) : nullptr;
    wg_canvas canvas = {};
    if (!win || !wg_canvas_init(&canvas, W, H)) {
        fprintf(stderr, "ERROR: The window cannot be opened.\n");
        wg_window_close(win);
        wg_sdl_stop();
        wg_font_close(font);
        return CODE_USAGE;
    }
    wg_ui_init(&Ui, W, H, font);
    content_create();
    if (const char *script = getenv("TARVEN_UI_SCRIPT"))
        wg_script_start(script);

    while (!Quit) {
        wg_input in;
        wg_window_turn(win, &Ui, &canvas, &in);
        content_input(in, &canvas);
    }
    // After a program update job_done has already cleared Busy, so that way out takes the ordinary
    // cleanup below.
    int running = Busy;
    wg_window_close(win);
    wg_sdl_stop();
    if (running) {
        // The job is not stopped: the process ends with the window, before
        // anything is torn down under the worker.
        fflush(stdout);
        fflush(stderr);
        // Ends the process without static destructors or exit handlers, which could pull objects
        // from under the worker. It does not flush stdio either, hence the two calls above.
        _exit(0);
    }
    wg_ui_free(&Ui);
    wg_canvas_free(&canvas);
    wg_font_close(font);
    return 0;
}
