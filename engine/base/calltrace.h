#pragma once
// A record of calls for tests: while a hook is set, a few entry points
// report each call with their name and, for some, their arguments as text.
#include <cstdarg>

// name: the function called; detail: its arguments as text, or "".
typedef void (*call_trace_hook)(const char *name, const char *detail);
extern call_trace_hook Call_trace;

// Reports a call when a hook is set.
void call_trace(const char *name);
// The same with the arguments formatted as printf does (only while a hook
// is set, so an unrecorded call costs one test).
void call_tracef(const char *name, const char *format, ...) __attribute__((format(printf, 2, 3)));

// The number of an object (the world's object array is numbered by the
// hook it hands in at start; -1 for a null object or without the hook), so
// that a lower layer reports the object it was given without the world.
typedef int (*call_trace_objnum_hook)(const void *obj);
extern call_trace_objnum_hook Call_trace_objnum;
int call_trace_obj(const void *obj);
