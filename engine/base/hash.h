#pragma once
// Fixed-size map from name texts to ints, case-insensitive, with open
// addressing and linear probing. Keys are borrowed: the table keeps the
// caller's pointers, and the caller keeps the texts alive.
#include <cstdint>

constexpr int HASHTABLE_MAX_SIZE = 32768;

struct hashtable {
    int32_t bits;      // log2 of size
    int32_t mask;      // size - 1
    int32_t size;      // slots, a power of two from 2 to 32768
    int32_t count;     // keys stored
    const char **keys; // stored key texts; null = free slot
    int32_t *values;   // the value of each slot
};

// Sizes the table for n keys (at least 2 slots); n above 32768 is fatal.
int hashtable_init(hashtable *ht, int n);
void hashtable_free(hashtable *ht);
// The value stored for the key, or -1 when it is absent.
int hashtable_search(const hashtable *ht, const char *key);
// Lower-cases the key in place and stores it; returns its slot, or 0 when
// the key was already present (the stored value stays). A full table is fatal.
int hashtable_insert(hashtable *ht, char *key, int value);
// The hash of a key: lower-cased characters shifted by their position mod 32.
uint32_t hashtable_getkey(const char *key);
