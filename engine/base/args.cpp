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

// Options whose values are paths, with the number of them: such a value
// that begins with '/' is a path, never an option.
struct path_option {
    const char *name;
    int values;
};
static const path_option Path_options[] = {
    {"-datadir", 1},    {"-userdir", 1},   {"-hddir", 1},     {"-langdir", 1},    {"-text", 1},
    {"-screenshot", 1}, {"-fescript", 1},  {"-objlog", 1},    {"-charlog", 1},    {"-lightlog", 1},
    {"-soaklog", 1},    {"-playmovie", 1}, {"-movieshot", 1}, {"-checklevel", 1}, {"-musicscript", 1},
    {"-bodylog", 1},    {"-movelog", 1},   {"-char", 1},      {"-archive", 1},    {"-musicwav", 2},
};

// The number of path values after Args[i] when it is such an option, else 0.
static int path_values_after(int i)
{
    for (const path_option &o : Path_options)
        if (str_caseeq(Args[i], o.name))
            return o.values;
    return 0;
}

// Options whose value at that offset is a whole number.
struct number_option {
    const char *name;
    int at;
};
static const number_option Number_options[] = {
    {"-frames", 1},     {"-testdeath", 1}, {"-fixedfps", 1},    {"-renderfps", 1},
    {"-soak", 1},       {"-uimode", 1},    {"-objlogpos", 1},   {"-movieframes", 1},
    {"-movieclick", 1}, {"-dlgdelay", 1},  {"-autochoice", 1},  {"-testthornspiremission", 1},
    {"-testcrash", 1},  {"-volume", 1},    {"-dragonvclip", 1}, {"-music", 1},
    {"-musicwav", 3},
};

// 1 for an optional sign and one or more digits, nothing else.
static int whole_number(const char *s)
{
    if (*s == '-' || *s == '+')
        s++;
    if (!*s)
        return 0;
    for (; *s; s++)
        if (*s < '0' || *s > '9')
            return 0;
    return 1;
}

int zol_arg_bad_number(int *value)
{
    for (const number_option &o : Number_options) {
        int a = FindArg(o.name);
        if (!a)
            continue;
        if (a + o.at >= Num_args) {
            // An option of several values that misses some is ignored.
            if (o.at > 1)
                continue;
            *value = 0;
            return a;
        }
        if (!whole_number(Args[a + o.at])) {
            *value = a + o.at;
            return a;
        }
    }
    *value = 0;
    return 0;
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
    int paths = 0; // path values still to come
    for (int i = 0; i < Num_args; i++) {
        char *a = Args[i];
        if (!(paths > 0 && a[0] == '/') && slash_is_option(a))
            a[0] = '-';
        if (a[0] != '-') {
            if (paths > 0)
                paths--;
        } else {
            paths = i > 0 ? path_values_after(i) : 0;
        }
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
