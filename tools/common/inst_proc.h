#pragma once
// Processes and the system's folders for the tools.
#include <cstddef>
#include <cstdint>

// Writes past the process's file size limit fail with an error (the write
// error of the file) instead of ending the process: each tool's first step.
void inst_file_size_errors(void);
// SIGINT and SIGTERM then only set a flag, which the copy loops look at
// (a copy fails once it is set), so that the tool stops its work in order.
void inst_stop_on_signals(void);
// The signal that asked for a stop, 0 while none did.
int inst_stop_signal(void);
// The folder for temporary files: TMPDIR, else the system's; 0 when none.
int inst_temp_dir(char *out, size_t size);
// Starts a program with its arguments (argv[0] first, a null at the end) in
// a session of its own, in the folder cwd (none: ours), its standard input
// and output on /dev/null, the file size signal at its default, and does not
// wait for it. 1 when it started.
int inst_spawn_detached(const char *path, const char *const *argv, const char *cwd);
int64_t inst_pid(void);
// Waits until the process has ended, at most ms milliseconds; 1 when it did.
int inst_wait_gone(int64_t pid, int32_t ms);
// Splits a command line into arguments: blanks separate them, double quotes
// group them (and are dropped). At most max arguments, each a new block in
// out (free with inst_free_args); their number.
int inst_split_args(const char *line, char **out, int max);
void inst_free_args(char **args, int n);
