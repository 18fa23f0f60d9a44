// SPDX-License-Identifier: MIT
// reading: how the library call's reading of a text ended, in either form of the evaluator, and
// that ending as the call hands it back. Internal to the library.
#ifndef READING_H
#define READING_H

#include <cstdint>

#include "evaluate_text.h"
#include "failure.h"

// A value, or a failure whose place is found and whose quoted token, if it has one, points into
// the text that was read.
struct reading {
    bool ok = false;
    int32_t value = 0;
    failure failed;
};

// The library call's ending for `r`: its value, or its kind, place and words; an exhausted heap
// while the words are made is handed back as any other.
evaluation evaluation_of(const reading &r) noexcept;

#endif
