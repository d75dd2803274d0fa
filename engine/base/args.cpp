// The stored command-line arguments.
#include "engine/base/args.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/base/strutil.h"

char *Args[MAX_ARGS];
int Num_args;

// A leading '/' marks an option on the release's system; here it also begins
// an absolute path. It is taken as '-' only for a single word ("/Level")
// that names no existing path.
static int slash_is_option(const char *arg)
{
    if (arg[0] != '/' || arg[1] == 0)
        return 0;
    if (strchr(arg + 1, '/') != nullptr)
        return 0;
    std::error_code ec;
    if (std::filesystem::exists(arg, ec))
        return 0;
    return 1;
}

void InitArgs(int argc, char **argv)
{
    for (int i = 0; i < MAX_ARGS; i++) {
        free(Args[i]);
        Args[i] = nullptr;
    }
    Num_args = 0;
    for (int i = 0; i < argc && Num_args < MAX_ARGS; i++) {
        const char *a = argv[i] != nullptr ? argv[i] : "";
        size_t n = strlen(a);
        char *copy = (char *)malloc(n + 1);
        if (copy == nullptr)
            abort();
        memcpy(copy, a, n + 1);
        Args[Num_args++] = copy;
    }
    for (int i = 0; i < Num_args; i++) {
        char *a = Args[i];
        if (slash_is_option(a))
            a[0] = '-';
        if (a[0] == '-')
            for (char *p = a; *p; p++)
                *p = (char)tolower((unsigned char)*p);
    }
}

int FindArg(const char *option)
{
    for (int i = 1; i < Num_args; i++)
        if (str_caseeq(Args[i], option))
            return i;
    return 0;
}

int zol_arg_values(const char *option, int count)
{
    int a = FindArg(option);
    return a && a + count < Num_args ? a : 0;
}

const char *zol_arg_value(const char *option)
{
    int a = zol_arg_values(option, 1);
    return a ? Args[a + 1] : nullptr;
}
