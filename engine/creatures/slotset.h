#pragma once
// A set of object slots as a bit per slot: the active lists of the
// role-playing layer's frame (moving scenery, live missiles, poisoned
// creatures). A list holds at least every slot whose state is set; the
// code that sets the state adds the slot, and a pass drops a slot when it
// finds its state cleared. A walk in slot order reads the words again at
// each step, so that slots added above the walk's place during the walk
// are met in the same walk, as in a walk over all slots.
#include <cstdint>

#include "engine/world/object.h"

constexpr int SLOTSET_WORDS = (MAX_OBJECTS + 63) / 64;

struct slot_set {
    uint64_t w[SLOTSET_WORDS];
};

inline void slotset_add(slot_set *s, int i)
{
    if (i >= 0 && i < MAX_OBJECTS)
        s->w[i >> 6] |= (uint64_t)1 << (i & 63);
}

inline void slotset_remove(slot_set *s, int i)
{
    if (i >= 0 && i < MAX_OBJECTS)
        s->w[i >> 6] &= ~((uint64_t)1 << (i & 63));
}

inline int slotset_has(const slot_set *s, int i)
{
    return i >= 0 && i < MAX_OBJECTS && (s->w[i >> 6] >> (i & 63) & 1);
}

inline void slotset_clear(slot_set *s)
{
    for (uint64_t &w : s->w)
        w = 0;
}

inline void slotset_fill(slot_set *s)
{
    for (uint64_t &w : s->w)
        w = ~(uint64_t)0;
    if (MAX_OBJECTS % 64)
        s->w[SLOTSET_WORDS - 1] = ((uint64_t)1 << (MAX_OBJECTS % 64)) - 1;
}

inline int slotset_empty(const slot_set *s)
{
    uint64_t any = 0;
    for (uint64_t w : s->w)
        any |= w;
    return any == 0;
}

// The first slot of the set at or above i; -1 when there is none.
inline int slotset_next(const slot_set *s, int i)
{
    if (i < 0)
        i = 0;
    if (i >= MAX_OBJECTS)
        return -1;
    int k = i >> 6;
    uint64_t w = s->w[k] & (~(uint64_t)0 << (i & 63));
    for (;;) {
        if (w)
            return (k << 6) + __builtin_ctzll(w);
        if (++k == SLOTSET_WORDS)
            return -1;
        w = s->w[k];
    }
}
