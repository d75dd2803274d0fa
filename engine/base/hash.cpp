// Case-insensitive string hash table with linear probing.
#include "engine/base/hash.h"

#include <cstdlib>

#include "engine/base/error.h"
#include "engine/base/strutil.h"

// Keeps names in a power-of-two table: the hash picks a starting slot and collisions move on to
// the next one, wrapping at the end. Insert and search walk the same sequence, so both must use
// this hash and the same mask. No function removes a single key, which is what lets a search stop
// at the first free slot.
uint32_t hashtable_getkey(const char *key)
{
    uint32_t k = 0;
    // "ab" gives 0x61 ^ (0x62 << 1) = 0xA5; folding first makes "AB" hash alike.
    for (uint32_t i = 0; key[i]; i++)
        k ^= (uint32_t)str_fold((unsigned char)key[i]) << (i & 31);
    return k;
}

int hashtable_init(hashtable *ht, int n)
{
    ht->size = 0;
    // Takes the smallest power of two that holds n: 100 keys get 7 bits, 128 slots.
    for (int bits = 1; bits <= 15; bits++) {
        if (n <= (1 << bits)) {
            ht->bits = bits;
            ht->size = 1 << bits;
            break;
        }
    }
    if (ht->size == 0)
        Error("Hashtable has size of 0");
    ht->mask = ht->size - 1;
    ht->count = 0;
    ht->keys = (const char **)calloc((size_t)ht->size, sizeof(ht->keys[0]));
    if (!ht->keys)
        Error("Not enough memory to create a hash table of size %d", ht->size);
    ht->values = (int32_t *)malloc((size_t)ht->size * sizeof(ht->values[0]));
    if (!ht->values)
        Error("Not enough memory to create a hash table of size %d\n", ht->size);
    return 0;
}

void hashtable_free(hashtable *ht)
{
    free(ht->keys);
    free(ht->values);
    ht->keys = nullptr;
    ht->values = nullptr;
    ht->size = 0;
}

int hashtable_search(const hashtable *ht, const char *key)
{
    if (ht->size == 0)
        return -1;
    uint32_t k = hashtable_getkey(key);
    for (int32_t i = 0; i < ht->size; i++) {
        int32_t j = (int32_t)((k + (uint32_t)i) & (uint32_t)ht->mask);
        if (!ht->keys[j])
            return -1;
        if (str_caseeq(ht->keys[j], key))
            return ht->values[j];
    }
    return -1;
}

int hashtable_insert(hashtable *ht, char *key, int value)
{
    // Writes into the caller's text, so a string literal must not be passed.
    for (char *p = key; *p; p++)
        *p = (char)str_fold((unsigned char)*p);
    uint32_t k = hashtable_getkey(key);
    for (int32_t i = 0; i < ht->size; i++) {
        int32_t j = (int32_t)((k + (uint32_t)i) & (uint32_t)ht->mask);
        if (!ht->keys[j]) {
            ht->keys[j] = key;
            ht->values[j] = value;
            ht->count++;
            return j;
        }
        // A duplicate keeps the old value and the old key pointer.
        if (str_caseeq(ht->keys[j], key))
            return 0;
    }
    Error("Out of hash slots\n");
}
