// The line writer of the tools.
#include "tools/common/inst_line.h"

#include <cstdio>

// Formats into a fixed buffer, cutting the text at 8191 bytes, and writes it as one flushed line;
// inst_line wraps it for variable arguments.
void inst_vline(const char *fmt, va_list ap)
{
    char line[8192];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    vsnprintf(line, sizeof line, fmt, ap);
#pragma GCC diagnostic pop
    // A line feed ending fmt becomes '?' too.
    for (char *c = line; *c; c++)
        if (*c == '\n' || *c == '\r')
            *c = '?';
    fputs(line, stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

void inst_line(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    inst_vline(fmt, ap);
    va_end(ap);
}
