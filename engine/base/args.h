#pragma once
// The stored command-line arguments. Options begin with '-' (a leading '/'
// is taken as '-') and are stored in lower case; values keep their case.

constexpr int MAX_ARGS = 100;

extern char *Args[MAX_ARGS]; // Args[0] = program path; unused entries null
extern int Num_args;

// Stores the arguments; a value of an option that takes a path (-datadir,
// -userdir, -screenshot, ...) keeps its '/' and its case.
void InitArgs(int argc, char **argv);
// The index of the first option that takes a whole number (-frames,
// -fixedfps, -soak, ...) and is given none, else 0; *value gets the index
// of the value that is not a number, 0 when it is missing (an option of
// several values, -musicwav, that misses some stays ignored).
int zol_arg_bad_number(int *value);
// Index of the first argument equal to the option ignoring case; 0 = absent.
// Its value is Args[index + 1] when index + 1 < Num_args.
int FindArg(const char *option);
// The index of the option when it and all `count` values after it are
// given, else 0 (an option missing its values is ignored).
int zol_arg_values(const char *option, int count);
// The value after the option, or null when the option is missing or last.
const char *zol_arg_value(const char *option);
