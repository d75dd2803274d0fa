#pragma once
// Tracked heap blocks: every block records who allocated it, carries 16
// guard bytes of 0xFC after its data (checked on free) and is reported at
// exit when it was never freed (with "-debug" or "-memreport"). Built with
// AddressSanitizer, blocks carry no guard bytes, so that the sanitizer sees
// the first byte past a block; the accounting stays the same.
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define MEM_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MEM_SANITIZED 1
#endif
#endif
#ifndef MEM_SANITIZED
#define MEM_SANITIZED 0
#endif

constexpr int MEM_GUARD_SIZE = MEM_SANITIZED ? 0 : 16;
constexpr int MEM_MAX_CALLERS = 6;

// Caller capture (plat_stack_trace with "-memreport"): stores up to count
// return addresses, returns how many.
typedef int (*mem_stack_func_t)(void **addrs, int count);

struct mem_block {
    void *pointer; // 0 = free slot
    uint64_t size;
    const char *var;
    const char *file;
    int line;
    void *callers[MEM_MAX_CALLERS]; // 0 = none
    uint64_t serial;                // allocation order, from 1
};

// Never returns null: failures end the program through Error.
void *mem_malloc(uint32_t size, const char *var, const char *file, int line, int fill_zero);
void mem_free(void *buffer);
// Checks a live block's guard bytes; returns how many were overwritten
// (-1 when the pointer is not a tracked block).
int mem_check_block(void *buffer);

// For tests and harnesses that come back from a fatal error: the serial
// number the next block gets, and the release of every live block numbered
// `first` or later (how many were freed).
uint64_t mem_next_serial(void);
int mem_free_from(uint64_t first);

extern uint64_t Table_size;
extern uint64_t num_blocks;
extern uint64_t BytesMalloced;
extern uint64_t BytesPeak;
extern int mem_report_leaks;
extern int show_mem_info;
extern mem_stack_func_t mem_stack_func;
extern uintptr_t mem_stack_base;

// mem_malloc for a size_t count: a count beyond 32 bits is never cut down,
// it fails as an allocation that cannot be met.
void *mem_malloc_size(size_t size, const char *var, const char *file, int line, int fill_zero);

// The allocation macros: the caller's file and line go with the block.
#define d_malloc(size) mem_malloc_size((size), "Unknown", __FILE__, __LINE__, 0)
#define d_calloc(size) mem_malloc_size((size), "Unknown", __FILE__, __LINE__, 1)
#define d_malloc_named(size, name) mem_malloc_size((size), (name), __FILE__, __LINE__, 0)
#define d_free(ptr)                                                                                                    \
    do {                                                                                                               \
        mem_free(ptr);                                                                                                 \
        (ptr) = nullptr;                                                                                               \
    } while (0)
