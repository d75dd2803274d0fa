// tarven-launcher: the game's settings before the game, the Play button
// that starts it, the content manager's window, and a release check once a
// day by "tarven-content update-check" on a thread of its own.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tools/common/inst_files.h"
#include "tools/common/inst_proc.h"
#include "tools/common/lc_catalog.h"
#include "tools/common/lc_settings.h"
#include "tools/common/upd_answer.h"
#include "tools/common/upd_release.h"
#include "tools/common/wg_font.h"
#include "tools/common/wg_sdl.h"
#include "tools/common/wg_ui.h"

// Shows the options from Lc_opts in a window, keeps the choices in S and the release state in St,
// and starts programs of the install folder. main fills the paths, S, St and the row counts first,
// then builds the controls. After that a single loop feeds input to the controls and passes the
// resulting actions to launcher_command, which edits S, or saves it before launcher_go_on starts a
// program or quits. The check thread touches neither the controls nor St: it posts a report, which
// the same loop hands to launcher_check_done.
extern char **environ;

static const char Installed_version[] = "1.0";
static const char Game_program[] = "tarven";
static const char Content_program[] = "tarven-content";
static const char Title[] = "TARVEN-ZOL";

enum {
    ID_PLAY = 100,
    ID_CHECK = 101,
    ID_CLOSE = 102,
    ID_LANG = 103,
    ID_START_CHECK = 104,
    ID_UPDATE = 105,
    // Option row i has the id ID_OPT + i, and launcher_command subtracts it again: id 203 is row
    // 3. The fixed ids therefore have to stay below 200.
    ID_OPT = 200
};
enum { REPORT_CHECK = 1 };
enum { MSG_NOTE = 1 };
enum { CHECK_READ_MAX = 8191 };

// read_args copies into User and Releases_arg with the size of User, so these two have to keep the
// same length.
static char Install[1024], User[1024], Releases_arg[1024];
static char User_cfg[1024], Install_cfg[1024], State_path[1024];
static lc_settings S;
static upd_state St;
// Set by a change of language or option and cleared only by a successful save, so a failed save is
// tried again at the next button. Putting an option back to its old value does not clear it.
static int Changed;
static int Dpi = 96; // the system's, once SDL runs

static wg_ui Ui;
static int Version_text, Notice_text, Notice_button, Impr_box, Gfx_box, Gfx_note, Check_box, Lang_label, Lang_list;
static int Buttons[3];
// Both run parallel to Lc_opts and S.values. -1 marks a row without that control, such as the
// separate label of a check box.
static int Opt_ctl[LC_MAX_OPTS], Opt_label[LC_MAX_OPTS];
// Heights in rows: a heading among the improvements counts as two. main has to count them before
// client_height and launcher_layout run.
static int N_impr_rows, N_gfx_rows;
static int Quit;
static int Pending; // the command that goes on when the message box is answered

// Scales a length given for 96 dpi and cuts off the fraction: at 144 dpi s(13) is 13 * 144 / 96 =
// 19. It gives system pixels only after main has set Dpi.
static int s(int n)
{
    return n * Dpi / 96;
}

static const char *tr(const char *en)
{
    return lc_tr(S.lang, en);
}

// ---- Programs ----

// Starts a program of the install folder with the arguments (argv without
// the program), in its own session, not waited for. With pipe_out the
// program's standard output and error go into a pipe whose read end is
// handed out, and *pid_out is its process. 1 when started.
static int launcher_start(const char *program, const char *const *args, int *pipe_out, pid_t *pid_out)
{
    char path[1100];
    inst_join(path, sizeof path, Install, program);
    const char *argv[8];
    int argc = 0;
    argv[argc++] = path;
    // The path, at most six arguments and the closing null fill the eight slots. Arguments beyond
    // the sixth are dropped without an error.
    for (int i = 0; args && args[i] && argc < 7; i++)
        argv[argc++] = args[i];
    argv[argc] = nullptr;

    int fds[2] = {-1, -1};
    // Close-on-exec is set as the pipe is made, so a program started meanwhile by the other thread
    // cannot inherit the write end and hold back the end of file. The copies made by dup2 below
    // lose the flag, which is how the child keeps its output.
    if (pipe_out && pipe2(fds, O_CLOEXEC) != 0)
        return 0;
    posix_spawn_file_actions_t fa;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&fa);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_addchdir_np(&fa, Install);
    if (pipe_out) {
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
    }
    // An exec keeps the signal mask and the ignored signals of the parent. The child gets an empty
    // mask and the default action for these three, whatever the launcher has set for itself.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, path, &fa, &attr, (char *const *)argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    // The parent has to give up its own write end, or the reader in launcher_check_thread would
    // never see the end of the output.
    if (pipe_out)
        close(fds[1]);
    // posix_spawn returns the error number itself. On failure the read end is closed here and the
    // caller's pipe_out and pid_out stay as they were.
    if (rc != 0) {
        if (pipe_out)
            close(fds[0]);
        return 0;
    }
    if (pipe_out)
        *pipe_out = fds[0];
    if (pid_out)
        *pid_out = pid;
    return 1;
}

// The release check: the content manager's answer read from its pipe and
// handed to the window in the report's text ("version\npage").
static void launcher_check_thread(void)
{
    const char *args[4] = {nullptr, nullptr, nullptr, nullptr};
    int n = 0;
    if (Releases_arg[0]) {
        args[n++] = "--releases";
        args[n++] = Releases_arg;
    }
    args[n++] = "update-check";
    int fd = -1;
    pid_t pid = -1;
    // Stays 0 when the program could not be started. The report is posted even then, with a lone
    // newline as its text.
    int result = 0;
    char version[64] = "", page[512] = "";
    if (launcher_start(Content_program, args, &fd, &pid)) {
        static char buf[CHECK_READ_MAX + 1];
        size_t len = 0;
        // Stops at the end of the output or at 8191 bytes, which leaves the last byte of buf for
        // the terminating zero.
        while (len < CHECK_READ_MAX) {
            ssize_t got = read(fd, buf + len, CHECK_READ_MAX - len);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            len += (size_t)got;
        }
        // Closed before the wait: a child with more to write than was read here would otherwise
        // block on a full pipe while waitpid waits for it.
        close(fd);
        buf[len] = 0;
        waitpid(pid, nullptr, 0);
        result = upd_read_check_output(buf, len, version, page);
    }
    // Large enough for both parts: 63 characters, the newline, 511 characters and the zero make
    // 576.
    char text[600];
    std::snprintf(text, sizeof text, "%s\n%s", version, page);
    wg_post_report(REPORT_CHECK, result, text);
}

// ---- Window ----

static void launcher_gfx_enable(void)
{
    int row = lc_opt_index("GpuRenderer");
    // Without a GpuRenderer row in the table the choices count as usable.
    int gpu = row < 0 ? 1 : S.values[row] != 0;
    int k = 0;
    for (int i = 0; i < Lc_n_opts; i++) {
        if (Lc_opts[i].kind != LC_KIND_CHOICE || !Lc_opts[i].name)
            continue;
        // The first four named choices stay enabled with either renderer. This goes by their order
        // in Lc_opts, so moving or inserting a choice there changes which ones are greyed out.
        int on = k < 4 || gpu;
        wg_set_flag(&Ui, Opt_ctl[i], WG_ENABLED, on);
        wg_set_flag(&Ui, Opt_label[i], WG_ENABLED, on);
        k++;
    }
    wg_set_flag(&Ui, Gfx_note, WG_VISIBLE, !gpu);
}

static void launcher_update_notice(void)
{
    // St can still hold a release found in an earlier run. Comparing it with the installed version
    // keeps the notice hidden once that release, or a later one, is installed.
    int show = St.latest[0] && upd_version_cmp(St.latest, Installed_version) > 0;
    if (show) {
        char text[WG_TEXT_MAX];
        std::snprintf(text, sizeof text, tr("A new release of TARVEN-ZOL is available: %s (installed: %s)."), St.latest,
                      Installed_version);
        wg_set_text(&Ui, Notice_text, text);
    }
    wg_set_flag(&Ui, Notice_text, WG_VISIBLE, show);
    wg_set_flag(&Ui, Notice_button, WG_VISIBLE, show);
}

// Sets all translated texts from S.lang, at creation and again when the language changes, so a new
// language shows at once. The language list is left alone, as its entries are not translated.
static void launcher_texts(void)
{
    char version[128], line[160];
    std::snprintf(version, sizeof version, tr("Version %s"), Installed_version);
    std::snprintf(line, sizeof line, "TARVEN-ZOL  %s", version);
    wg_set_text(&Ui, Version_text, line);
    wg_set_text(&Ui, Impr_box, tr("Improvements"));
    wg_set_text(&Ui, Gfx_box, tr("Graphics"));
    wg_set_text(&Ui, Lang_label, tr("Language"));
    wg_set_text(&Ui, Check_box, tr("Check for updates at start (once a day)"));
    wg_set_text(&Ui, Buttons[0], tr("&Play"));
    wg_set_text(&Ui, Buttons[1], tr("Check for &updates"));
    wg_set_text(&Ui, Buttons[2], tr("&Close"));
    wg_set_text(&Ui, Notice_button, tr("&Update..."));
    char note[256];
    std::snprintf(note, sizeof note, "%s %s", tr("The software renderer"), tr("ignores these settings."));
    wg_set_text(&Ui, Gfx_note, note);
    for (int i = 0; i < Lc_n_opts; i++) {
        const lc_option &o = Lc_opts[i];
        if (o.kind == LC_KIND_CHECK) {
            wg_set_text(&Ui, Opt_ctl[i], tr(o.label));
        } else if (o.kind == LC_KIND_CHOICE) {
            wg_set_text(&Ui, Opt_label[i], tr(o.label));
            // The entries are translated too, so the list is emptied and refilled, and its
            // selection has to be set again afterwards.
            wg_combo_clear(&Ui, Opt_ctl[i]);
            // Entries stop at the option's range even if there are more labels: with min 1 and max
            // 3, k runs from 0 to 2. A stored value of 2 then selects entry 1, and
            // launcher_command adds min back.
            for (int k = 0; k < lc_n_labels(o.choice_row) && k <= o.max - o.min; k++)
                wg_combo_add(&Ui, Opt_ctl[i], tr(lc_label(o.choice_row, k)));
            wg_set_value(&Ui, Opt_ctl[i], S.values[i] - o.min);
        }
    }
    launcher_update_notice();
    launcher_gfx_enable();
}

// The taller column decides. With 6 choices and 8 improvement rows, 6 * 27 + 40 = 202 beats 8 * 22
// = 176, so the height is 406 at 96 dpi. The 40 is room for the note under the choices.
// launcher_layout repeats the 27, 22 and 40, so they have to change together.
static int client_height(void)
{
    int a = N_gfx_rows * 27 + 40, b = N_impr_rows * 22;
    return s((a > b ? a : b) + 204);
}

static void launcher_layout(int W, int H)
{
    // Two equal columns with a margin at both sides and between them: a width of 780 at 96 dpi
    // gives m = 12 and c = 372, and the right column starts at 396.
    int m = s(12), c = (W - 3 * m) / 2;
    int a = N_gfx_rows * 27 + 40, bb = N_impr_rows * 22;
    int b = (a > bb ? a : bb) + 36;
    wg_set_rect(&Ui, Version_text, {m, m + s(4), W - 2 * m, s(22)});
    int y1 = m + s(30);
    wg_set_rect(&Ui, Notice_text, {m, y1 + s(5), W - 3 * m - s(110), s(20)});
    wg_set_rect(&Ui, Notice_button, {W - m - s(110), y1, s(110), s(26)});
    int y2 = y1 + s(34);
    wg_set_rect(&Ui, Impr_box, {m, y2, c, s(b)});
    wg_set_rect(&Ui, Gfx_box, {c + 2 * m, y2, c, s(b)});
    int y3 = y2 + s(24);
    int y = y3;
    for (int i = 0; i < Lc_n_opts; i++) {
        if (Lc_opts[i].kind != LC_KIND_CHECK)
            continue;
        if (Lc_opts[i].name) {
            wg_set_rect(&Ui, Opt_ctl[i], {m + s(12), y, c - s(24), s(22)});
        } else {
            // A row without a name is a heading. It takes an empty line and then its own, which is
            // why main counts it as two rows.
            y += s(22);
            wg_set_rect(&Ui, Opt_ctl[i], {m + s(12), y + s(3), c - s(24), s(20)});
        }
        y += s(22);
    }
    y = y3;
    for (int i = 0; i < Lc_n_opts; i++) {
        if (Lc_opts[i].kind != LC_KIND_CHOICE || !Lc_opts[i].name)
            continue;
        wg_set_rect(&Ui, Opt_label[i], {c + 3 * m, y + s(4), c - s(24) - s(130), s(20)});
        // Placed from the right edge of the box, 12 inside it. At 96 dpi it spans 632 to 756, and
        // the label before it ends at 626.
        wg_set_rect(&Ui, Opt_ctl[i], {2 * c + 3 * m - s(24) - s(124), y, s(124), s(22)});
        wg_at(&Ui, Opt_ctl[i])->drop_h = s(200);
        y += s(27);
    }
    wg_set_rect(&Ui, Gfx_note, {c + 3 * m, y + s(8), c - s(24), s(36)});
    // y3 already lies 24 below the top of the boxes, so this comes to 12 below their bottom edge.
    int y4 = y3 + s(b) - s(24) + s(12);
    wg_set_rect(&Ui, Lang_label, {m, y4 + s(4), s(80), s(20)});
    wg_set_rect(&Ui, Lang_list, {m + s(84), y4, s(140), s(22)});
    wg_at(&Ui, Lang_list)->drop_h = s(200);
    wg_set_rect(&Ui, Check_box, {c + 2 * m, y4, c, s(24)});
    // The buttons are measured from the bottom of the window, the rest from the top. The 204 in
    // client_height keeps the two from meeting.
    int yb = H - m - s(30);
    wg_set_rect(&Ui, Buttons[0], {m, yb, s(150), s(30)});
    wg_set_rect(&Ui, Buttons[1], {s(150) + 2 * m, yb, s(190), s(30)});
    wg_set_rect(&Ui, Buttons[2], {W - m - s(110), yb, s(110), s(30)});
}

// Adds the controls with empty texts, then has launcher_texts and launcher_layout fill and place
// them. Check boxes get their value here, while option lists get theirs in launcher_texts, after
// their entries exist.
static void launcher_create(void)
{
    Version_text = wg_add(&Ui, WG_LABEL, 0, "", WG_BOLD);
    Notice_text = wg_add(&Ui, WG_LABEL, 0, "", WG_ELLIPSIS);
    wg_at(&Ui, Notice_text)->colour = 0x005AB4;
    Notice_button = wg_add(&Ui, WG_BUTTON, ID_UPDATE, "", 0);
    Impr_box = wg_add(&Ui, WG_GROUP, 0, "", WG_BOLD);
    Gfx_box = wg_add(&Ui, WG_GROUP, 0, "", WG_BOLD);
    for (int i = 0; i < Lc_n_opts; i++) {
        const lc_option &o = Lc_opts[i];
        Opt_ctl[i] = Opt_label[i] = -1;
        if (o.kind == LC_KIND_CHECK && o.name) {
            Opt_ctl[i] = wg_add(&Ui, WG_CHECK, ID_OPT + i, "", 0);
            wg_set_value(&Ui, Opt_ctl[i], S.values[i] != 0);
        } else if (o.kind == LC_KIND_CHECK) {
            Opt_ctl[i] = wg_add(&Ui, WG_LABEL, 0, "", WG_BOLD);
        } else if (o.kind == LC_KIND_CHOICE) {
            Opt_label[i] = wg_add(&Ui, WG_LABEL, 0, "", 0);
            Opt_ctl[i] = wg_add(&Ui, WG_COMBO, ID_OPT + i, "", 0);
        }
    }
    Gfx_note = wg_add(&Ui, WG_LABEL, 0, "", WG_WRAP);
    Lang_label = wg_add(&Ui, WG_LABEL, 0, "", 0);
    Lang_list = wg_add(&Ui, WG_COMBO, ID_LANG, "", 0);
    wg_combo_add(&Ui, Lang_list, "English");
    // The two bytes are the UTF-8 form of the n with tilde. The escape ends at the o, which is not
    // a hex digit.
    wg_combo_add(&Ui, Lang_list, "Espa\xC3\xB1ol");
    wg_set_value(&Ui, Lang_list, S.lang == 1);
    Check_box = wg_add(&Ui, WG_CHECK, ID_START_CHECK, "", 0);
    wg_set_value(&Ui, Check_box, St.check_updates != 0);
    Buttons[0] = wg_add(&Ui, WG_BUTTON, ID_PLAY, "", WG_DEFAULT);
    Buttons[1] = wg_add(&Ui, WG_BUTTON, ID_CHECK, "", 0);
    Buttons[2] = wg_add(&Ui, WG_BUTTON, ID_CLOSE, "", 0);
    launcher_texts();
    launcher_layout(Ui.width, Ui.height);
    // The first control of the Tab order has the focus.
    wg_input tab = {};
    tab.kind = WG_IN_KEY;
    tab.key = WG_KEY_TAB;
    wg_action ignored;
    wg_ui_input(&Ui, &tab, &ignored);
}

// fmt is both the key for tr and the printf format, so a translation has to keep exactly one %s.
// The call only opens the box; its answer comes back through the loop in main.
static void message(int icon, const char *fmt, const char *arg)
{
    char text[1024];
    std::snprintf(text, sizeof text, tr(fmt), arg);
    wg_message(&Ui, MSG_NOTE, icon, Title, text, tr("OK"), nullptr);
}

static int launcher_save_settings(void)
{
    inst_mkdirs(User);
    if (lc_settings_save(&S, User_cfg)) {
        Changed = 0;
        return 1;
    }
    message(WG_ICON_WARNING, "The settings cannot be written to %s.", User_cfg);
    return 0;
}

// Passes the language on the command line, and the releases argument only when one was given. The
// unused slots stay null and end the list for launcher_start.
static int start_content_window(void)
{
    const char *args[5] = {"--lang", lc_lang_code(S.lang), nullptr, nullptr, nullptr};
    if (Releases_arg[0]) {
        args[2] = "--releases";
        args[3] = Releases_arg;
    }
    return launcher_start(Content_program, args, nullptr, nullptr);
}

// What Play, Check for updates, Update... and Close do once the settings
// were saved, or once the box that said they could not be was answered.
static void launcher_go_on(int id)
{
    switch (id) {
    // The launcher quits only when the game was started; otherwise the window stays open behind
    // the error box.
    case ID_PLAY:
        if (launcher_start(Game_program, nullptr, nullptr, nullptr))
            Quit = 1;
        else
            message(WG_ICON_ERROR, "Cannot start %s.", Game_program);
        return;
    case ID_CHECK:
    case ID_UPDATE:
        if (!start_content_window())
            message(WG_ICON_WARNING, "Cannot start %s.", Content_program);
        return;
    case ID_CLOSE: Quit = 1; return;
    default: return;
    }
}

static void launcher_command(const wg_action &a)
{
    switch (a.id) {
    case ID_PLAY:
    case ID_CHECK:
    case ID_UPDATE:
    case ID_CLOSE:
        // When the save fails, its message box is already open, so the command is parked in
        // Pending and goes on after the answer. Changed is still set at that point.
        if (Changed && !launcher_save_settings())
            Pending = a.id;
        else
            launcher_go_on(a.id);
        return;
    case ID_LANG:
        Changed = 1;
        S.lang = a.value == 1;
        launcher_texts();
        return;
    // This setting belongs to St, not S, so it is written at once and does not wait for a button
    // to save it.
    case ID_START_CHECK:
        St.check_updates = a.value != 0;
        inst_mkdirs(User);
        upd_state_write(State_path, &St);
        return;
    default: break;
    }
    int row = a.id - ID_OPT;
    if (row < 0 || row >= Lc_n_opts || !Lc_opts[row].name)
        return;
    Changed = 1;
    if (Lc_opts[row].kind == LC_KIND_CHECK)
        S.values[row] = a.value != 0;
    else
        S.values[row] = Lc_opts[row].min + a.value;
    // The changed row may have been GpuRenderer itself.
    launcher_gfx_enable();
}

// Takes over the thread's answer in the window's own thread. A value of 0 leaves St and its file
// untouched, including the time of the last check. Any other value records the time and clears the
// stored release, and 2 then fills in the new one.
static void launcher_check_done(const wg_input &in)
{
    if (in.value != 0) {
        St.last_check = (int64_t)std::time(nullptr);
        St.latest[0] = St.latest_page[0] = 0;
        if (in.value == 2) {
            // Splits the text at the first newline: from "1.1\npage" come latest "1.1" and
            // latest_page "page". A version too long for latest is cut.
            const char *nl = std::strchr(in.text, '\n');
            size_t n = nl ? (size_t)(nl - in.text) : std::strlen(in.text);
            if (n > sizeof St.latest - 1)
                n = sizeof St.latest - 1;
            std::memcpy(St.latest, in.text, n);
            St.latest[n] = 0;
            inst_strlcpy(St.latest_page, nl ? nl + 1 : "", sizeof St.latest_page);
        }
        inst_mkdirs(User);
        upd_state_write(State_path, &St);
    }
    launcher_update_notice();
}

// ---- Start ----

static void read_args(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        const char *v = i + 1 < argc ? argv[i + 1] : nullptr;
        char *dst = !std::strcmp(argv[i], "--userdir")    ? User
                    : !std::strcmp(argv[i], "--releases") ? Releases_arg
                                                          : nullptr;
        if (!dst)
            continue;
        if (v && v[0]) {
            inst_strlcpy(dst, v, sizeof User);
            i++;
        }
    }
}

int main(int argc, char **argv)
{
    inst_file_size_errors();
    if (!inst_program_dir(Install, sizeof Install))
        Install[0] = 0;
    // Has to come before the paths are joined, because a --userdir replaces the folder that
    // wg_pref_dir would give.
    read_args(argc, argv);
    if (!User[0] && !wg_pref_dir(Title, User, sizeof User))
        User[0] = 0;
    inst_join(User_cfg, sizeof User_cfg, User, "tarven.cfg");
    inst_join(Install_cfg, sizeof Install_cfg, Install, "default.cfg");
    inst_join(State_path, sizeof State_path, User, "launcher.cfg");
    lc_catalog_load_n(Lang_port_es, Lang_port_es_size);
    // What a write cut short by a kill left beside the files.
    for (const char *path : {User_cfg, State_path})
        if (lc_remove_leftover(path))
            std::printf("INFO removed %s.new, left by a write that did not finish\n", path);
    lc_settings_load(&S, Install_cfg, User_cfg);
    upd_state_read(State_path, &St);

    char font_path[1100];
    if (!wg_font_find(Install, font_path, sizeof font_path)) {
        std::fprintf(stderr, "ERROR: The font %s is not beside the program in %s.\n", Wg_font_file, Install);
        return 1;
    }
    if (!wg_sdl_start()) {
        std::fprintf(stderr, "ERROR: The window system cannot be started.\n");
        return 1;
    }
    // Has to be set before the font is opened and the window measured, since both sizes go through
    // s().
    Dpi = wg_display_dpi();
    wg_font *font = wg_font_open(font_path, s(13));
    if (!font) {
        std::fprintf(stderr, "ERROR: The font %s cannot be read.\n", font_path);
        wg_sdl_stop();
        return 1;
    }
    for (int i = 0; i < Lc_n_opts; i++) {
        if (Lc_opts[i].kind == LC_KIND_CHOICE && Lc_opts[i].name)
            N_gfx_rows++;
        else if (Lc_opts[i].kind == LC_KIND_CHECK)
            N_impr_rows += Lc_opts[i].name ? 1 : 2;
    }
    int W = s(780), H = client_height();
    wg_window *win = wg_window_open(Title, W, H);
    wg_canvas canvas;
    if (!win || !wg_canvas_init(&canvas, W, H)) {
        std::fprintf(stderr, "ERROR: The window cannot be opened.\n");
        wg_window_close(win);
        wg_sdl_stop();
        wg_font_close(font);
        return 1;
    }
    wg_ui_init(&Ui, W, H, font);
    launcher_create();
    // Detached, so quitting does not wait for a check that is still running.
    if (upd_check_due(&St, (int64_t)std::time(nullptr)))
        std::thread(launcher_check_thread).detach();
    if (const char *script = std::getenv("TARVEN_UI_SCRIPT"))
        wg_script_start(script);

    while (!Quit) {
        wg_input in;
        wg_window_turn(win, &Ui, &canvas, &in);
        // Reports are taken out before the controls see them, so a finished check is recorded even
        // while a message box is open.
        if (in.kind == WG_IN_REPORT && in.code == REPORT_CHECK) {
            launcher_check_done(in);
            continue;
        }
        // Closing the window while a box is open closes it without a question.
        if (in.kind == WG_IN_CLOSE && Ui.msg_open)
            break;
        wg_action a;
        if (!wg_ui_input(&Ui, &in, &a))
            continue;
        if (a.kind == WG_ACT_CLOSE) {
            // The window's close button; Escape does nothing here.
            if (in.kind == WG_IN_CLOSE) {
                // Gives the action the id of the Close button, so closing the window saves changed
                // settings the same way.
                a.id = ID_CLOSE;
                launcher_command(a);
            }
        } else if (a.kind == WG_ACT_MESSAGE) {
            // Cleared first, because launcher_go_on may open another box, whose answer would
            // otherwise run the command again. After a plain notice the id is 0, which
            // launcher_go_on ignores.
            int id = Pending;
            Pending = 0;
            launcher_go_on(id);
        } else if (a.kind == WG_ACT_CLICK || a.kind == WG_ACT_TOGGLE || a.kind == WG_ACT_SELECT) {
            launcher_command(a);
        }
    }
    wg_ui_free(&Ui);
    wg_canvas_free(&canvas);
    wg_window_close(win);
    wg_sdl_stop();
    wg_font_close(font);
    return 0;
}
