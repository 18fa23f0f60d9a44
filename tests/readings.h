// SPDX-License-Identifier: MIT
// readings: every way that the library call reads a text, so that the tests hold each to the same
// tables: evaluate_text as a caller calls it, each reading alone, through the seam of
// src/readers.h (the speed layer's short reading, where the build has it, the plain path, and the
// locating reading), and the C interface.
#ifndef READINGS_H
#define READINGS_H

#include <cstddef>
#include <string_view>
#include <vector>

#include "evaluate.h"

struct reading_way {
    const char *name; // "evaluate_text", "the short reading", "the plain path", ...
    evaluation (*read)(std::string_view text);
    size_t longest; // the longest text it reads
    // Whether the heap it takes is the library's alone: the C interface's words come back in a
    // buffer, which `read` then copies to a string, on the heap, as the library never does.
    bool heap_its_own;
};

// The ways this build has: evaluate_text first.
const std::vector<reading_way> &reading_ways();

// Expects every way that reads `text` to end as `expected`: the same value, kind, offset and
// words. A difference names the way that differs.
void expect_every_reading(std::string_view text, const evaluation &expected);

#endif
