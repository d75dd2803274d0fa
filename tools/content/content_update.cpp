// Program update: the release check, the download and check of a release's
// archive, the detached updater that unpacks it over the installation once
// the content manager has ended, and Update all.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "tools/common/inst_files.h"
#include "tools/common/inst_proc.h"
#include "tools/common/inst_tar.h"
#include "tools/content/content.h"

// Finds newer releases and brings the packs and the program up to date. content_release_check
// leaves its result in Release and Release_rc, which the later steps read, so it has to run before
// content_update_program. That one hands run_updater to upd_install through Ops; run_updater
// starts this program again with --apply-update, and the second process does the unpacking in
// content_apply_update once the first is gone. content_update_all installs the packs first and
// turns to the program only when none of them failed.
const char *const Content_version = "1.0";
update_result Release;
int Release_rc = 0;

// The detail of the failure stored while reports were quiet, after the message.
static void with_detail(char *msg, size_t size)
{
    // This is whatever error was stored last, so callers clear it before the quiet call; otherwise
    // an older failure would be added to the message.
    char detail[1024];
    content_last_error(detail, sizeof detail);
    if (detail[0] && !strstr(msg, detail)) {
        size_t n = strlen(msg);
        // The space and the terminator need room: in a buffer of 1024, a message of 1023
        // characters stays as it is.
        if (n + 1 < size) {
            msg[n] = ' ';
            inst_strlcpy(msg + n + 1, detail, size - n - 1);
        }
    }
}

static int run_updater(void *user, const char *path, const char *args);

// The first field is the user pointer that run_updater casts back to an update_result to get the
// archive's digest.
static upd_ops Ops = {&Release, content_fetch_list, content_fetch_setup, run_updater};

// Returns 0 also when there is no newer release: Release.found tells the two apart.
int content_release_check(int allow_pre, const char *wanted, int quiet)
{
    if (!Releases_url[0]) {
        // Wipes the result of an earlier check, so that Release.found is 0 and no old release is
        // offered.
        memset(&Release, 0, sizeof Release);
        inst_strlcpy(Release.message, content_tr("No address of the releases (releases_url in content.ini)."),
                     sizeof Release.message);
        Release_rc = CODE_NOT_FOUND;
        if (quiet)
            Content_quiet++;
        content_error(CODE_NOT_FOUND, "%s", Release.message);
        if (quiet)
            Content_quiet--;
        return Release_rc;
    }
    // A running pre-release accepts pre-releases too, whatever allow_pre says.
    int allow = allow_pre || upd_version_is_pre(Content_version);
    content_clear_error();
    // Errors raised during upd_check are only stored; with_detail joins the last one to the
    // message, which is then reported once.
    Content_quiet++;
    update_result r;
    int rc = upd_check(&Ops, Releases_url, Content_version, UPD_PLATFORM_LINUX, allow, wanted, &r);
    Content_quiet--;
    if (rc)
        with_detail(r.message, sizeof r.message);
    Release = r;
    Release_rc = rc;
    if (rc) {
        if (quiet)
            Content_quiet++;
        content_error(rc, "%s", Release.message);
        if (quiet)
            Content_quiet--;
    }
    return rc;
}

// The checked archive is unpacked by a copy of this program started on its
// own ("--apply-update"), which first waits for this process to end.
static int run_updater(void *user, const char *path, const char *args)
{
    const update_result *r = (const update_result *)user;
    // Refused members are found before the manager ends, not by the updater alone.
    char msg[1024];
    // content_error only stores the reason while content_update_program is quiet; that function
    // adds it to its own message through with_detail.
    if (!inst_targz_check(path, nullptr, msg, sizeof msg)) {
        content_error(CODE_WRITE, "%s", msg);
        return 0;
    }
    char dir[4096], self[4200];
    if (!inst_program_dir(dir, sizeof dir))
        return 0;
    inst_join(self, sizeof self, dir, "tarven-content");
    char pid[32];
    snprintf(pid, sizeof pid, "%lld", (long long)inst_pid());
    char *split[32];
    // With 24 switches, the five fixed arguments and the closing nullptr, 30 of the 40 places in
    // argv are used.
    int n = inst_split_args(args, split, 24);
    const char *argv[40];
    int k = 0;
    argv[k++] = self;
    argv[k++] = "--apply-update";
    argv[k++] = path;
    argv[k++] = r->setup.sha256;
    argv[k++] = pid;
    for (int i = 0; i < n; i++)
        argv[k++] = split[i];
    argv[k] = nullptr;
    int ok = inst_spawn_detached(self, argv, Root);
    inst_free_args(split, n);
    return ok;
}

// Needs a release found by content_release_check: the name, version and digest come from Release.
// After a return of 0 the updater is waiting for this process, so the caller has to end it.
int content_update_program(void)
{
    char tmp[4096], folder[4200], dest[4400], log[4400];
    if (!inst_temp_dir(tmp, sizeof tmp))
        return content_error(CODE_WRITE, "No folder for temporary files.");
    inst_join(folder, sizeof folder, tmp, "TARVEN-ZOL-update");
    // The folder's name is fixed, so what an earlier update left there goes first.
    inst_remove_tree(folder);
    if (!inst_mkdirs(folder))
        return content_error(CODE_WRITE, "Cannot make the folder %s.", folder);
    inst_join(dest, sizeof dest, folder, Release.setup.name);
    inst_join(log, sizeof log, folder, "setup.log");
    char args[9000];
    // Of these switches content_apply_update reads /RUNLAUNCHER=, /DIR= and /LOG= and passes over
    // the others.
    snprintf(args, sizeof args,
             "/SILENT /SUPPRESSMSGBOXES /NORESTART /CLOSEAPPLICATIONS /SP- /UPDATE=1 /RUNLAUNCHER=%d /DIR=\"%s\" "
             "/LOG=\"%s\"",
             No_launcher ? 0 : 1, Root, log);
    content_progress(0, "Downloading TARVEN-ZOL %s", Release.release.version);
    char msg[1024];
    content_clear_error();
    Content_quiet++;
    int rc = upd_install(&Ops, &Release, dest, args, msg, sizeof msg);
    Content_quiet--;
    if (rc) {
        with_detail(msg, sizeof msg);
        return content_error(rc, "%s", msg);
    }
    content_line("INFO the setup program of %s runs (SHA-256 %s)", Release.release.version, Release.setup.sha256);
    content_progress(100, "The setup program of TARVEN-ZOL %s runs.", Release.release.version);
    return 0;
}

// ---- the updater ----

static FILE *Update_log;

__attribute__((format(printf, 1, 2))) static void log_line(const char *fmt, ...)
{
    if (!Update_log)
        return;
    va_list ap;
    va_start(ap, fmt);
    vfprintf(Update_log, fmt, ap);
    va_end(ap);
    fputc('\n', Update_log);
    // Flushed line by line, so that the log shows how far an updater got that ended early.
    fflush(Update_log);
}

static void log_file(const char *path, int64_t size, void *user)
{
    (void)user;
    log_line("File %s (%lld bytes)", path, (long long)size);
}

// argv: ARCHIVE SHA256 PID then the setup program's switches.
int content_apply_update(int argc, char **argv)
{
    if (argc < 3)
        return CODE_USAGE;
    const char *archive = argv[0], *sha = argv[1];
    int64_t pid = strtoll(argv[2], nullptr, 10);
    const char *dir = nullptr, *log = nullptr;
    int launcher = 0;
    for (int i = 3; i < argc; i++) {
        if (strncmp(argv[i], "/DIR=", 5) == 0)
            dir = argv[i] + 5;
        else if (strncmp(argv[i], "/LOG=", 5) == 0)
            log = argv[i] + 5;
        else if (strncmp(argv[i], "/RUNLAUNCHER=", 13) == 0)
            launcher = atoi(argv[i] + 13) != 0;
    }
    if (!dir || !dir[0])
        return CODE_USAGE;
    if (log)
        Update_log = fopen(log, "w");
    log_line("TARVEN-ZOL update from %s into %s", archive, dir);
    // The archive replaces files of the program that is still running, hence the wait. A process
    // that outlasts it is only noted in the log.
    if (!inst_wait_gone(pid, 60000))
        log_line("The content manager (process %lld) has not ended: going on", (long long)pid);
    int rc = 0;
    char digest[65];
    char msg[1024];
    // Checked again: the archive lay in a shared folder since its check.
    if (!inst_sha256_file(archive, digest) || strcmp(digest, sha) != 0) {
        log_line("The archive %s changed after its check: it was not unpacked.", archive);
        rc = CODE_DAMAGED;
    } else if (!inst_targz_extract(archive, dir, log_file, nullptr, msg, sizeof msg)) {
        log_line("The update failed: %s", msg);
        rc = CODE_WRITE;
    } else {
        log_line("The update is installed.");
    }
    // The archive goes on all three paths, unpacked or not.
    inst_unlink(archive);
    // Does not depend on rc: the launcher comes back after a failed update too.
    if (launcher) {
        char prog[4200];
        inst_join(prog, sizeof prog, dir, "tarven-launcher");
        const char *lv[2] = {prog, nullptr};
        if (inst_is_file(prog) && inst_spawn_detached(prog, lv, dir))
            log_line("Started %s", prog);
        else
            log_line("Cannot start %s", prog);
    }
    if (Update_log)
        fclose(Update_log);
    return rc;
}

// ---- Update all ----

static int upd_update_all_packs(int count, const char *const *installed, const char *const *server,
                                const uint32_t *on_server, const uint32_t *hd, int *out)
{
    // Any difference in version counts, not only a higher one. Installed "1.0" with "1.1" on the
    // server is picked; an empty installed version or equal versions are not. out needs room for
    // count indices.
    int n = 0;
    for (int i = 0; i < count; i++)
        if (hd[i] && on_server[i] && installed[i][0] && server[i][0] && strcmp(installed[i], server[i]) != 0)
            out[n++] = i;
    return n;
}

static int packs_to_update(int *out)
{
    const char *inst[MAX_PACKS], *serv[MAX_PACKS];
    uint32_t on[MAX_PACKS], hd[MAX_PACKS];
    for (int i = 0; i < N_packs; i++) {
        inst[i] = Packs[i].installed;
        serv[i] = Packs[i].version;
        // An empty digest counts as not on the server. Packs with the target "data" are left out,
        // as they are from the window's list.
        on[i] = Packs[i].sha256[0] != 0;
        hd[i] = inst_stricmp(Packs[i].target, "data") != 0;
    }
    return upd_update_all_packs(N_packs, inst, serv, on, hd, out);
}

static int newer_release(void)
{
    return Release_rc == 0 && Release.found;
}

// Compares only what is in memory, so the answer is as fresh as the last pack list and release
// check.
int content_update_pending(void)
{
    int idx[MAX_PACKS];
    return packs_to_update(idx) > 0 || newer_release();
}

static void add_title(char *list, size_t size, const char *title)
{
    // The list has to start as an empty string: "A" goes in without a comma, the next title makes
    // it "A, B".
    size_t n = strlen(list);
    snprintf(list + n, size - n, "%s%s", n ? ", " : "", title);
}

// *started becomes 1 only when the updater was started; the caller then has to end the program.
int content_update_all(char *summary, size_t size, int *started)
{
    *started = 0;
    int idx[MAX_PACKS];
    int n = packs_to_update(idx);
    if (n == 0 && !newer_release()) {
        snprintf(summary, size, "%s", content_tr("Everything is up to date."));
        return 0;
    }
    int first_rc = 0;
    char first_err[1024] = "", failed[2048] = "", updated[2048] = "";
    for (int k = 0; k < n; k++) {
        // Each pack gets an equal part of the bar: with three packs the parts are 0 to 33, 33 to
        // 66 and 66 to 100.
        Prog_lo = k * 100 / n;
        Prog_hi = (k + 1) * 100 / n;
        content_clear_error();
        // The summary reports the failure: the pack's own error is only stored.
        Content_quiet++;
        int rc = content_install(idx[k]);
        Content_quiet--;
        if (rc) {
            // The remaining packs are still tried; the summary names every failed one but gives
            // only the first error.
            if (!first_rc) {
                first_rc = rc;
                content_last_error(first_err, sizeof first_err);
            }
            add_title(failed, sizeof failed, content_title(&Packs[idx[k]]));
        } else {
            add_title(updated, sizeof updated, content_title(&Packs[idx[k]]));
        }
    }
    // Back to the whole range, as content_update_program reports its own 0 and 100.
    Prog_lo = 0;
    Prog_hi = 100;
    if (first_rc) {
        snprintf(summary, size, content_tr("Could not update: %s (%s)."), failed, first_err);
        if (newer_release()) {
            size_t m = strlen(summary);
            snprintf(summary + m, size - m, " %s",
                     content_tr("The program is updated after the packs: click Update all again."));
        }
        // Stores the summary as the last error, so content_last_error gives the same text; the
        // caller does the printing.
        Content_quiet++;
        content_error(first_rc, "%s", summary);
        Content_quiet--;
        return first_rc;
    }
    if (newer_release()) {
        Content_quiet++;
        int rc = content_update_program();
        Content_quiet--;
        if (rc) {
            content_last_error(summary, size);
            return rc;
        }
        *started = 1;
        return 0;
    }
    snprintf(summary, size, content_tr("Updated: %s."), updated);
    return 0;
}
