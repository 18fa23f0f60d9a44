// SPDX-License-Identifier: MIT
// places: where each pending operator was read, for a reading that names the operator a
// reduction's failure is about: a stack of byte offsets beside the operator stack, one per pending
// operator, bottom first. The first frame_nodes places are in the record, which lives in the
// reading's frame; more go to a heap block once they outgrow it. Internal to the library.
#ifndef PLACES_H
#define PLACES_H

#include <cstddef>

#include "sizes.h"

struct place_stack {
    size_t *at; // `first`, or the heap block
    size_t depth;
    size_t capacity;
    size_t first[frame_nodes];
};

// Sets up `places` empty, on its own first places.
void init_places(place_stack *places);

// Puts `place` on top. On an exhausted heap returns false and changes nothing.
bool push_place(place_stack *places, size_t place);

// The top place, which must be there; pop_place removes it.
size_t top_place(const place_stack *places);
void pop_place(place_stack *places);

// Gives back the heap block, if there is one.
void release_places(place_stack *places);

#endif
