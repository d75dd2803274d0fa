// Files replaced as one set through a commit record.
#include "engine/base/fileset.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/safewrite.h"
#include "engine/base/sha256.h"
#include "platform/plat.h"

// Replaces several files so that after an interruption either the old set stands or the new one
// can be completed. New contents are first written beside their targets as ".tmp" files;
// fileset_commit then writes a record listing them, and from that moment the set counts as
// committed. apply does the renames and removals and deletes the record last. If the run ends in
// between, fileset_finish reads the record, checks the files against it and calls apply again. The
// first error sticks in the file_set, turns later writes into no-ops and makes the commit discard
// the set.
static const char Record_head[] = "TARVEN-ZOL file set 2";
// Only read, never written: records with this head carry no size or digest.
static const char Record_head_v1[] = "TARVEN-ZOL file set 1";

// Shared by all sets of the process. Stop_after is -2 until the environment has been read and -1
// when the variable is unset or empty.
static int Steps, Stop_after = -2;

// ---- Building a set ----

void fileset_step(const char *what)
{
    if (Stop_after == -2) {
        const char *v = std::getenv("TARVEN_SAVE_STOP_AFTER");
        Stop_after = v && *v ? std::atoi(v) : -1;
    }
    Steps++;
    // With the variable at 3 and a set of two files, steps 1 and 2 are the writes and step 3 the
    // commit, so the run stops with the record in place and nothing renamed. Zero or a negative
    // value never stops.
    if (Stop_after > 0 && Steps == Stop_after) {
        std::fprintf(stderr, "Save: stopped after step %d (%s)\n", Steps, what);
        plat_exit_now(3);
    }
}

// The path of a name of the set's base.
static std::string fileset_path(const char *base, const char *name)
{
    if (!base || !base[0])
        return name;
    return std::string(base) + "/" + name;
}

// The temporary file lies in the folder of its target, so the later rename stays within one
// folder.
static std::string temp_of(const std::string &path)
{
    return path + ".tmp";
}

// Must come before any other call on the set, and again before the set is reused. It clears the
// lists only and touches no file. A null base means names are used as they are; the record name
// must not be null.
void fileset_begin(file_set &s, const char *base, const char *record)
{
    s.base = base ? base : "";
    s.record = record;
    s.put.clear();
    s.drop.clear();
    s.made.clear();
    s.sizes.clear();
    s.sums.clear();
    s.err = s.finished = 0;
    s.failed.clear();
    Steps = 0;
}

static void fail(file_set &s, int err, const char *what, const std::string &name)
{
    // Keeps the first failure, which is the cause; later ones would hide it.
    if (s.err)
        return;
    // An error number of 0 would read as success in s.err, so it is replaced by EIO.
    s.err = err ? err : EIO;
    s.failed = std::string(what) + " " + name + ": " + std::strerror(s.err);
}

// Answers for names handed to fileset_write, a failed write included, until the set is abandoned.
int fileset_puts(const file_set &s, const char *name)
{
    for (const std::string &p : s.put)
        if (p == name)
            return 1;
    return 0;
}

int fileset_write(file_set &s, const char *name, const uint8_t *data, size_t size)
{
    if (s.err)
        return 0;
    std::string temp = temp_of(fileset_path(s.base.c_str(), name));
    int err = write_synced_file(temp.c_str(), data, size);
    char sum[65];
    sha256_hex(data, size, sum);
    // put, made, sizes and sums are parallel lists, so each must grow here together. The entry is
    // added before the error is looked at, so that fileset_abandon also finds a half-written file.
    s.put.push_back(name);
    // 0 when the temporary file could not even be opened; fileset_abandon then leaves whatever has
    // that name alone.
    s.made.push_back(Safe_write_failed_step != SAFE_WRITE_OPEN);
    s.sizes.push_back(size);
    s.sums.push_back(sum);
    fileset_step(("write " + std::string(name)).c_str());
    if (err) {
        fail(s, err, "cannot write", name);
        return 0;
    }
    return 1;
}

// The source is named relative to the base too. It is read whole into memory and then takes the
// same path as fresh data, digest included.
int fileset_copy(file_set &s, const char *name, const char *from)
{
    if (s.err)
        return 0;
    file_bytes data;
    int err = read_whole_file(fileset_path(s.base.c_str(), from).c_str(), data);
    if (err) {
        fail(s, err, "cannot read", from);
        return 0;
    }
    return fileset_write(s, name, data.data(), data.size());
}

void fileset_drop(file_set &s, const char *name)
{
    // Only noted here; the file stays until apply runs after the commit.
    s.drop.push_back(name);
}

// Removes the new files of a set that is not committed.
static void fileset_abandon(file_set &s)
{
    for (size_t k = 0; k < s.put.size(); k++) {
        std::string temp = temp_of(fileset_path(s.base.c_str(), s.put[k].c_str()));
        if (s.made[k] && plat_is_regular_file(temp.c_str()))
            std::remove(temp.c_str());
    }
    // The lists go, but err and failed stay for the caller to report.
    s.put.clear();
    s.made.clear();
    s.sizes.clear();
    s.sums.clear();
    s.drop.clear();
}

// ---- Applying and committing ----

// A name of a record: relative and inside the base, without control
// characters.
static bool name_ok(const std::string &n)
{
    // Two dots are refused anywhere, so "a..b" fails as well as "../a". A subfolder such as "x/a"
    // is allowed.
    if (n.empty() || n[0] == '/' || n.find("..") != std::string::npos)
        return false;
    for (char c : n)
        if ((unsigned char)c < 32 || c == '\\')
            return false;
    return true;
}

// Adds the folder of a path to a list of folders to sync.
static void note_dir(std::vector<std::string> &dirs, const std::string &path)
{
    size_t slash = path.find_last_of('/');
    // "x/a" gives "x", and a bare "a" gives ".", the current folder. Each folder is listed once,
    // so it is synced once.
    std::string d = slash == std::string::npos ? "." : path.substr(0, slash);
    for (const std::string &x : dirs)
        if (x == d)
            return;
    dirs.push_back(d);
}

// Renames every new file over its name (a name without its ".tmp" was
// renamed by an earlier try) and removes the dropped ones still there, then
// the record: 1 when all went, else 0 with the first failure in *failed.
static int apply(const char *base, const std::vector<std::string> &put, const std::vector<std::string> &drop,
                 const std::string &record, bool steps, std::string *failed)
{
    int ok = 1;
    // A fault does not stop the work: the remaining files are still tried, and ok = 0 keeps the
    // record in place for a later try.
    auto fault = [&](const char *what, const std::string &name, int err) {
        if (ok && failed)
            *failed = std::string(what) + " " + name + ": " + std::strerror(err ? err : EIO);
        ok = 0;
    };
    std::vector<std::string> dirs;
    for (const std::string &n : put) {
        std::string path = fileset_path(base, n.c_str()), temp = temp_of(path);
        // Noted even when the rename was done earlier, as that try may have ended before its sync.
        note_dir(dirs, path);
        if (!plat_is_regular_file(temp.c_str()))
            continue;
        if (int err = safe_rename_file(temp.c_str(), path.c_str()))
            fault("cannot rename", n + ".tmp", err);
        if (steps)
            fileset_step(("rename " + n).c_str());
    }
    for (const std::string &n : drop) {
        bool also_put = false;
        // A name both put and dropped has just received its new content, and removing it would
        // lose that.
        for (const std::string &p : put)
            also_put = also_put || p == n;
        std::string path = fileset_path(base, n.c_str());
        if (also_put || !plat_is_regular_file(path.c_str()))
            continue;
        note_dir(dirs, path);
        if (std::remove(path.c_str()) != 0)
            fault("cannot remove", n, errno);
        if (steps)
            fileset_step(("remove " + n).c_str());
    }
    // The folders are synced before the record is removed. The other way round, a power loss could
    // take the record while renames were not yet on disk.
    for (const std::string &d : dirs)
        if (int err = plat_sync_dir(d.c_str()))
            fault("cannot sync the folder", d, err);
    // The record stays, so fileset_finish can repeat the whole pass; finished renames and removals
    // are skipped then.
    if (!ok)
        return 0;
    std::string rec = fileset_path(base, record.c_str());
    if (std::remove(rec.c_str()) != 0) {
        fault("cannot remove", record, errno);
        return 0;
    }
    if (steps)
        fileset_step(("remove " + record).c_str());
    return 1;
}

// One line per file, as in "put 120 <64 hex digits> x/a". The closing "end" line lets parse_record
// tell a complete record from a cut one. Names are not checked here, but they must meet name_ok or
// the record is refused when it is read back.
static std::string record_text(const file_set &s)
{
    std::string t = std::string(Record_head) + "\n";
    for (size_t k = 0; k < s.put.size(); k++)
        t += "put " + std::to_string(s.sizes[k]) + " " + s.sums[k] + " " + s.put[k] + "\n";
    for (const std::string &n : s.drop)
        t += "drop " + n + "\n";
    return t + "end\n";
}

// Returns 0 as soon as the record stands, even if apply then fails: s.finished is 0 in that case
// and s.failed tells why. Any other result is an error from before the commit; the new files are
// removed and the old ones have not been touched.
int fileset_commit(file_set &s)
{
    s.finished = 0;
    if (!s.err) {
        // The new files' names reach the disk before the record does.
        std::vector<std::string> dirs;
        for (const std::string &n : s.put)
            note_dir(dirs, fileset_path(s.base.c_str(), n.c_str()));
        for (const std::string &d : dirs)
            if (int err = plat_sync_dir(d.c_str())) {
                fail(s, err, "cannot sync the folder", d);
                break;
            }
    }
    if (!s.err) {
        std::string text = record_text(s);
        std::string rec = fileset_path(s.base.c_str(), s.record.c_str());
        int err = safe_write_file_synced(rec.c_str(), (const uint8_t *)text.data(), text.size());
        if (err) {
            // A record in place whose folder could not be synced is no
            // commit either: it goes before the new files do.
            if (plat_is_regular_file(rec.c_str()))
                std::remove(rec.c_str());
            fail(s, err, "cannot write", s.record);
        }
    }
    // Also catches an error from an earlier write or copy, which skipped both blocks above.
    if (s.err) {
        fileset_abandon(s);
        return s.err;
    }
    fileset_step(("commit " + s.record).c_str());
    s.finished = apply(s.base.c_str(), s.put, s.drop, s.record, true, &s.failed);
    return 0;
}

// ---- Finishing an interrupted set ----

// One new file of a record: its name, and its size and digest (none in a
// record of the first version).
struct record_put {
    // An empty sum marks an entry of the first version, whose size means nothing.
    std::string name, sum;
    size_t size;
};

// A record's lines: 1, or 0 when it is not a record.
static int parse_record(const std::string &text, std::vector<record_put> &put, std::vector<std::string> &drop)
{
    // Each line must end in a newline, and reading stops at "end". The lists may be partly filled
    // when the result is 0, so use them only after a 1.
    size_t at = 0;
    int version = 0;
    bool end = false;
    while (at < text.size() && !end) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos)
            return 0;
        std::string line = text.substr(at, nl - at);
        at = nl + 1;
        // The first line must be one of the two heads and sets the form of the "put" lines. A
        // "drop" with a bad name fails its own test, falls through to the "put" test and is
        // refused there.
        if (!version) {
            if (line == Record_head)
                version = 2;
            else if (line == Record_head_v1)
                version = 1;
            else
                return 0;
        } else if (line == "end")
            end = true;
        else if (line.compare(0, 5, "drop ") == 0 && name_ok(line.substr(5)))
            drop.push_back(line.substr(5));
        else if (line.compare(0, 4, "put ") != 0)
            return 0;
        else if (version == 1) {
            if (!name_ok(line.substr(4)))
                return 0;
            put.push_back({line.substr(4), "", 0});
        } else {
            // "put <size> <sha256> <name>"
            size_t sp1 = line.find(' ', 4);
            // For "put 120 ..." sp1 is 7, the digest fills 8 to 71, a space stands at 72 and the
            // name starts at 73. The length is tested before position sp1 + 65 is read. At most 19
            // digits keep the size within 64 bits.
            if (sp1 == std::string::npos || sp1 == 4 || sp1 - 4 > 19 || line.size() < sp1 + 66 || line[sp1 + 65] != ' ')
                return 0;
            std::string size = line.substr(4, sp1 - 4), sum = line.substr(sp1 + 1, 64), name = line.substr(sp1 + 66);
            if (size.find_first_not_of("0123456789") != std::string::npos ||
                sum.find_first_not_of("0123456789abcdef") != std::string::npos || !name_ok(name))
                return 0;
            put.push_back({name, sum, (size_t)std::strtoull(size.c_str(), nullptr, 10)});
        }
    }
    return end;
}

// 1 when the file at path holds the bytes the record gives.
static int matches(const std::string &path, const record_put &p)
{
    file_bytes data;
    // The size is compared first, which spares the digest for a file of the wrong length. A file
    // that cannot be read counts as no match.
    if (read_whole_file(path.c_str(), data) != 0 || data.size() != p.size)
        return 0;
    char sum[65];
    sha256_hex(data.data(), data.size(), sum);
    return p.sum == sum;
}

// Returns 1 when there is no record or the set is now complete, 0 when reading or applying failed
// and may be tried again, and -1 when the record is refused. *had tells the two cases of 1 apart.
// `why` may be null.
int fileset_finish(const char *base, const char *record, int *had, std::string *why, fileset_owns owns,
                   const void *user)
{
    *had = 0;
    std::string rec = fileset_path(base, record);
    if (!plat_is_regular_file(rec.c_str()))
        return 1;
    *had = 1;
    file_bytes bytes;
    if (int err = read_whole_file(rec.c_str(), bytes)) {
        if (why)
            *why = std::string("cannot read ") + record + ": " + std::strerror(err);
        return 0;
    }
    // Used only before apply, so a refusal leaves the record and all files as they were.
    auto refuse = [&](const std::string &what) {
        if (why)
            *why = what;
        return -1;
    };
    std::vector<record_put> put;
    std::vector<std::string> drop;
    if (!parse_record(std::string(bytes.begin(), bytes.end()), put, drop))
        return refuse(std::string(record) + " is not a commit record");
    if (put.empty())
        return refuse(std::string(record) + " names no new file");
    // The caller can limit which names a record may touch; a null owns skips this test. `user` is
    // only handed through.
    if (owns) {
        for (const record_put &p : put)
            if (!owns(p.name.c_str(), user))
                return refuse(std::string(record) + " names " + p.name + ", no file of its own");
        for (const std::string &d : drop)
            if (!owns(d.c_str(), user))
                return refuse(std::string(record) + " names " + d + ", no file of its own");
    }
    // Every new file is checked before anything moves.
    std::vector<std::string> names;
    for (const record_put &p : put) {
        std::string path = fileset_path(base, p.name.c_str()), temp = temp_of(path);
        bool v1 = p.sum.empty();
        // If the run ended after a.tmp became a but before b.tmp was renamed, a passes by its own
        // digest and b by that of b.tmp; apply then skips a and renames b.
        if (plat_is_regular_file(temp.c_str())) {
            // A first-version entry has nothing to compare, so the presence of its temporary file
            // is enough.
            if (!v1 && !matches(temp, p))
                return refuse(p.name + ".tmp is not the file " + record + " gives");
        } else if (!plat_is_regular_file(path.c_str())) {
            return refuse(p.name + ".tmp and " + p.name + " are missing");
        } else if (v1) {
            // Without a digest nothing shows whether this is the new file or still the old one, so
            // the set is refused.
            return refuse(p.name + ".tmp is missing and " + record + " cannot check " + p.name);
        } else if (!matches(path, p)) {
            return refuse(p.name + ".tmp is missing and " + p.name + " is not the file " + record + " gives");
        }
        names.push_back(p.name);
    }
    std::string failed;
    // Steps are off here, so TARVEN_SAVE_STOP_AFTER cannot stop the finishing of a set.
    int r = apply(base, names, drop, record, false, &failed);
    if (!r && why)
        *why = failed;
    return r;
}
