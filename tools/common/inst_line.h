#pragma once
// The tools' line protocol on standard output: one message a line, flushed
// at once, so that a reading process sees each as it comes.
#include <cstdarg>

// Prints the formatted line and a line feed; a CR or LF inside it (a name
// from an archive or a server) becomes '?', so it cannot make lines of its
// own for the reader.
__attribute__((format(printf, 1, 2))) void inst_line(const char *fmt, ...);
void inst_vline(const char *fmt, va_list ap);
