// SPDX-License-Identifier: MIT
#include "places.h"

#include <cstdlib>
#include <cstring>

void init_places(place_stack *places) {
    places->at = places->first;
    places->depth = 0;
    places->capacity = frame_nodes;
}

void release_places(place_stack *places) {
    if (places->at != places->first) {
        free(places->at); // NOLINT(cppcoreguidelines-no-malloc): taken by malloc in grow_places
    }
}

// The C allocator, as for the stacks' nodes: a plain null on an exhausted heap.
static bool grow_places(place_stack *places) {
    const size_t capacity = 2 * places->capacity;
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): a plain null on failure, as for the nodes' blocks
    auto *grown = static_cast<size_t *>(malloc(capacity * sizeof(size_t)));
    if (grown == nullptr) {
        return false;
    }
    memcpy(grown, places->at, places->depth * sizeof(size_t));
    release_places(places);
    places->at = grown;
    places->capacity = capacity;
    return true;
}

bool push_place(place_stack *places, size_t place) {
    if (places->depth == places->capacity && !grow_places(places)) {
        return false;
    }
    places->at[places->depth++] = place;
    return true;
}

size_t top_place(const place_stack *places) {
    return places->at[places->depth - 1];
}

void pop_place(place_stack *places) {
    places->depth--;
}
