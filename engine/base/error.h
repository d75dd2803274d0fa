#pragma once
// Fatal errors, warnings and assertions. Error never returns: the program
// ends with status 1 after the log and error hooks have seen the report.
// Assertions stay active in the released program.

// Log hook: kind is "Error", "Error (in Error)", "Warning" or "Int3";
// msg is the message without its prefix.
typedef void (*error_log_func)(const char *kind, const char *msg);
// Warning hook: the whole line, "Warning: " included.
typedef void (*error_warn_func)(const char *line);
// Error hook: "Error: " and the message.
typedef void (*error_error_func)(const char *line);

[[noreturn]] void Error(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void Warning(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void _Assert(int expr, const char *expr_text, const char *filename, int linenum);
void _Int3(const char *filename, int linenum);

// Sets the text printed at exit; returns its length.
int set_exit_message(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Once at the start of main, normally with no format (nullptr).
int error_init(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

void set_log_func(error_log_func f);
void set_warn_func(error_warn_func f);
void set_error_func(error_error_func f);
void clear_warn_func(error_warn_func f); // puts warn_printf back; f unused
// For tests and harnesses whose error hook leaves Error (by an exception or
// a long jump) instead of letting it end the program: forgets the report in
// progress, so the next Error is a first one again and reaches the hook.
void error_reset(void);

// Module state, visible for the start-up code and tests.
extern char warn_message[256];

// Both call _Assert only when the expression is false: a check on a hot
// path costs a test, not a call.
#define Assert(expr) ((expr) ? (void)0 : _Assert(0, #expr, __FILE__, __LINE__))
// The same with the message's own text and file name, where the program's
// message names them otherwise than the expression and __FILE__ would.
#define ASSERT(expr, text, file) ((expr) ? (void)0 : _Assert(0, (text), (file), __LINE__))
#define Int3() _Int3(__FILE__, __LINE__)
