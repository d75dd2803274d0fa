// Tracked memory: every live block in a hash table keyed by its pointer,
// guard bytes after each block, a leak report at exit.
#include "engine/mem/mem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/error.h"

// Each allocation puts a record into an open-addressed table with linear probing, and mem_free
// finds that record, checks the guard, releases the memory and closes the gap in the table. The
// table is grown before it gets more than half full, so each probe loop meets a free slot and
// ends. The byte and block counters change together with the table. The first allocation or free
// registers the report that walks whatever records are left at exit.
static void mem_display_blocks(void);

static mem_block *Blocks;
uint64_t Table_size;
uint64_t num_blocks;
uint64_t BytesMalloced;
uint64_t BytesPeak;
static int Initialized;
static uint64_t Next_serial = 1;
// Set before a failed allocation reports its error. From then on the complaints about bad frees
// and the list of leaks are muted.
static int out_of_memory;
int mem_report_leaks = 1;
int show_mem_info;
mem_stack_func_t mem_stack_func;
uintptr_t mem_stack_base;

static const uint8_t GUARD_BYTE = 0xFC;
static const char MEM_SOURCE[] = "engine/mem/mem";

static void mem_start(void)
{
    if (Initialized)
        return;
    Initialized = 1;
    num_blocks = 0;
    BytesMalloced = 0;
    BytesPeak = 0;
    atexit(mem_display_blocks);
}

// Fibonacci hashing of the pointer.
static uint64_t mem_home_slot(const void *p, uint64_t table_size)
{
    uint64_t h = (uint64_t)(uintptr_t)p * 0x9E3779B97F4A7C15ull;
    // Pointers from malloc share their low bits through alignment, so the slot is taken from bit
    // 32 upwards of the product. The mask works because the table size is a power of two.
    return (h >> 32) & (table_size - 1);
}

// The caller must see to it that a slot is free and that the pointer is not in the table yet.
static void mem_insert(mem_block *table, uint64_t table_size, const mem_block &b)
{
    uint64_t i = mem_home_slot(b.pointer, table_size);
    while (table[i].pointer != nullptr)
        i = (i + 1) & (table_size - 1);
    table[i] = b;
}

// Starts at 1024 slots and doubles from there. Every record is placed anew, since its home slot
// depends on the table size. The table comes from plain calloc, so it is not tracked itself, and
// its zeroed records count as free slots. On failure the old table stays in use.
static int mem_grow(void)
{
    uint64_t new_size = Table_size ? Table_size * 2 : 1024;
    mem_block *table = (mem_block *)calloc((size_t)new_size, sizeof(mem_block));
    if (table == nullptr)
        return 0;
    for (uint64_t i = 0; i < Table_size; i++)
        if (Blocks[i].pointer != nullptr)
            mem_insert(table, new_size, Blocks[i]);
    free(Blocks);
    Blocks = table;
    Table_size = new_size;
    return 1;
}

static void mem_print_block(const mem_block &b)
{
    fprintf(stderr, "\tBlock '%s' created in %s, line %d.\n", b.var, b.file, b.line);
    if (b.callers[0] != nullptr) {
        fprintf(stderr, "\tCallers:");
        // Addresses are printed relative to mem_stack_base.
        for (int i = 0; i < MEM_MAX_CALLERS; i++)
            if (b.callers[i] != nullptr)
                fprintf(stderr, " 0x%llx", (unsigned long long)((uintptr_t)b.callers[i] - mem_stack_base));
        fprintf(stderr, "\n");
    }
}

static int mem_check_guard(const mem_block &b)
{
    const uint8_t *guard = (const uint8_t *)b.pointer + b.size;
    int bad = 0;
    for (int i = 0; i < MEM_GUARD_SIZE; i++) {
        if (guard[i] != GUARD_BYTE) {
            fprintf(stderr, "OA: %p ", (const void *)&guard[i]);
            bad++;
        }
    }
    if (bad > 0 && !out_of_memory) {
        fprintf(stderr, "\nMEM_OVERWRITE: Memory after the end of allocated block overwritten.\n");
        mem_print_block(b);
        fprintf(stderr, "\t%d/%d check bytes were overwritten.\n", bad, MEM_GUARD_SIZE);
    }
    return bad;
}

// Slot of a live block, or -1.
static int64_t mem_find(const void *p)
{
    if (Table_size == 0)
        return -1;
    uint64_t i = mem_home_slot(p, Table_size);
    // A free slot ends the search, which is why a removal may not leave a gap inside a probe run.
    while (Blocks[i].pointer != nullptr) {
        if (Blocks[i].pointer == p)
            return (int64_t)i;
        i = (i + 1) & (Table_size - 1);
    }
    return -1;
}

// Backward-shift removal keeps every other record of the probe run findable.
static void mem_remove_slot(uint64_t hole)
{
    uint64_t mask = Table_size - 1;
    uint64_t i = (hole + 1) & mask;
    while (Blocks[i].pointer != nullptr) {
        uint64_t home = mem_home_slot(Blocks[i].pointer, Table_size);
        // Stays when home lies cyclically in (hole, i].
        bool stays = ((i - home) & mask) < ((i - hole) & mask);
        if (!stays) {
            Blocks[hole] = Blocks[i];
            hole = i;
        }
        i = (i + 1) & mask;
    }
    memset(&Blocks[hole], 0, sizeof(mem_block));
}

void *mem_malloc(uint32_t size, const char *var, const char *file, int line, int fill_zero)
{
    mem_start();

    if (size == 0) {
        fprintf(stderr, "\nMEM_MALLOC_ZERO: Attempting to malloc 0 bytes.\n");
        fprintf(stderr, "\tVar %s, file %s, line %d.\n", var, file, line);
        Error("MEM_MALLOC_ZERO");
    }

    // Counts the block about to be added. With 1024 slots the 512th block still fits (1024 < 1024
    // is false); the 513th doubles the table first.
    if (Table_size < 2 * (num_blocks + 1) && !mem_grow()) {
        out_of_memory = 1;
        fprintf(stderr, "\nMEM_OUT_OF_SLOTS: Not enough space in mem to hold all the mallocs.\n");
        fprintf(stderr, "\tBlock '%s' created in %s, line %d.\n", var, file, line);
        Error("MEM_OUT_OF_SLOTS");
    }

    // The sum is made in size_t, so a size close to the 32-bit limit does not wrap where size_t is
    // wider.
    uint8_t *ptr = (uint8_t *)malloc((size_t)size + MEM_GUARD_SIZE);
    if (ptr == nullptr) {
        out_of_memory = 1;
        fprintf(stderr, "\nMEM_OUT_OF_MEMORY: Malloc returned NULL\n");
        fprintf(stderr, "\tBlock '%s' created in %s, line %d.\n", var, file, line);
        Error("MEM_OUT_OF_MEMORY");
    }

    mem_block b = {};
    b.pointer = ptr;
    b.size = size;
    b.var = var;
    b.file = file;
    b.line = line;
    b.serial = Next_serial++;
    if (mem_stack_func != nullptr)
        mem_stack_func(b.callers, MEM_MAX_CALLERS);

    mem_insert(Blocks, Table_size, b);
    num_blocks++;
    BytesMalloced += size;
    if (BytesMalloced > BytesPeak)
        BytesPeak = BytesMalloced;

    memset(ptr + size, GUARD_BYTE, MEM_GUARD_SIZE);
    if (fill_zero)
        memset(ptr, 0, size);
    return ptr;
}

void *mem_malloc_size(size_t size, const char *var, const char *file, int line, int fill_zero)
{
    // Tested before the cast below, which would otherwise turn a request of 4 GB plus 10 bytes
    // into one of 10 bytes.
    if (size > UINT32_MAX) {
        mem_start();
        out_of_memory = 1;
        fprintf(stderr, "\nMEM_OUT_OF_MEMORY: Malloc returned NULL\n");
        fprintf(stderr, "\tBlock '%s' created in %s, line %d.\n", var, file, line);
        Error("MEM_OUT_OF_MEMORY");
    }
    return mem_malloc((uint32_t)size, var, file, line, fill_zero);
}

// A null or unknown pointer is reported and left alone; it never reaches free().
void mem_free(void *buffer)
{
    mem_start();

    if (buffer == nullptr) {
        if (!out_of_memory) {
            fprintf(stderr, "\nMEM_FREE_NULL: An attempt was made to free the null pointer.\n");
            Warning("MEM: Freeing the NULL pointer!");
            _Int3(MEM_SOURCE, 350);
        }
        return;
    }

    int64_t slot = mem_find(buffer);
    if (slot < 0) {
        if (!out_of_memory) {
            fprintf(stderr, "\nMEM_FREE_NOMALLOC: An attempt was made to free a ptr that wasn't\n"
                            "allocated with mem included.\n");
            Warning("MEM: Freeing a non-malloced pointer!");
            _Int3(MEM_SOURCE, 362);
        }
        return;
    }

    // The guard check reads the block and the byte count needs its record, so both come before the
    // release and the removal of the slot.
    mem_check_guard(Blocks[slot]);
    BytesMalloced -= Blocks[slot].size;
    free(Blocks[slot].pointer);
    mem_remove_slot((uint64_t)slot);
    num_blocks--;
}

int mem_check_block(void *buffer)
{
    int64_t slot = mem_find(buffer);
    if (slot < 0)
        return -1;
    return mem_check_guard(Blocks[slot]);
}

uint64_t mem_next_serial(void)
{
    return Next_serial;
}

// The list comes from plain malloc, so it adds no record to the table being walked. Returns 0 with
// nothing freed when there is no memory for the list.
int mem_free_from(uint64_t first)
{
    // Removal moves records within the table: gather the blocks first.
    uint64_t n = 0;
    for (uint64_t i = 0; i < Table_size; i++)
        if (Blocks[i].pointer != nullptr && Blocks[i].serial >= first)
            n++;
    if (n == 0)
        return 0;
    void **list = (void **)malloc((size_t)n * sizeof(void *));
    if (list == nullptr)
        return 0;
    uint64_t k = 0;
    for (uint64_t i = 0; i < Table_size; i++)
        if (Blocks[i].pointer != nullptr && Blocks[i].serial >= first)
            list[k++] = Blocks[i].pointer;
    for (uint64_t i = 0; i < k; i++)
        mem_free(list[i]);
    free(list);
    return (int)k;
}

// Blocks still alive have their guard bytes checked here too, as they never passed through
// mem_free. Each leak is listed only with show_mem_info set; the total is printed without it.
static void mem_display_blocks(void)
{
    if (!Initialized || !mem_report_leaks)
        return;

    unsigned count = 0;
    if (!out_of_memory) {
        for (uint64_t i = 0; i < Table_size; i++) {
            if (Blocks[i].pointer == nullptr)
                continue;
            if (show_mem_info) {
                fprintf(stderr, "\nMEM_LEAKAGE: Memory block has not been freed.\n");
                mem_print_block(Blocks[i]);
            }
            mem_check_guard(Blocks[i]);
            count++;
        }
    }
    if (count > 0 && !out_of_memory)
        fprintf(stderr, "\nMEM_LEAKAGE: %d blocks (%u bytes) of memory have not been freed.\n", (int)count,
                (unsigned)BytesMalloced);

    if (show_mem_info) {
        fprintf(stderr, "\n\nMEMORY USAGE:\n");
        // Rounds to the nearest Kbyte: 1535 bytes print as 1, 1536 as 2.
        fprintf(stderr, "  %u Kbytes dynamic data in use\n", (unsigned)((BytesMalloced + 512) / 1024));
        fprintf(stderr, "  %u Kbytes dynamic data at the largest\n\n", (unsigned)((BytesPeak + 512) / 1024));
    }
}
