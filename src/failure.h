// SPDX-License-Identifier: MIT
// failure: how an evaluation can fail, and for each failure its public kind and its words, in one
// place. A step that fails records a failure; the classic interface prints its words and ends the
// process, the library call hands its kind, words and place back. Internal to the library.
#ifndef FAILURE_H
#define FAILURE_H

#include <cstddef>
#include <cstdint>

#include "evaluate_text.h"

enum class fault : uint8_t {
    none,
    no_priority,   // an operator character outside the priority table
    no_operation,  // the end marker reduced as an operator
    bracket_level, // a ")" with none open, or a "(" past the 32-bit maximum
    zero_divisor,
    overflow,        // a result outside 32 bits
    operand_range,   // an operand outside 32 bits
    missing_operand, // an operator reduced with fewer than two operands
    no_operand,      // no operand at all, so no result
    no_memory,
    malformed, // a token that is not whole, in a strict reading
};

// The place of a failure that a reading cannot know: a reduction's, in a reading that keeps no
// places of the pending operators (the fast form's first reading).
inline constexpr size_t unplaced = SIZE_MAX;

// What a failed run leaves behind for its words and its place.
struct failure {
    fault kind = fault::none;
    const char *token = nullptr;    // the token in hand, when the failure is about it
    size_t token_length = 0;        // of an operand out of range, which its words quote whole
    const char *incoming = nullptr; // a reduction's: the operator that reduced, null for the end marker
    size_t offset = 0;              // the first byte of the token it is about, or unplaced
    int32_t left = 0;
    int32_t right = 0;
    char symbol = 0;
};

// A failure as its users meet it: the public kind, and the words, which are `head` followed, for
// an operand out of range or a token that is not whole, by the whole token as it stands (`quoted`, not ended
// by a zero byte).
struct description { // NOLINT(cppcoreguidelines-pro-type-member-init): the head is written as far as it is
                     // used
    eval_error kind = eval_error::none;
    char head[48]; // its first head_length bytes; the rest is left as it was
    size_t head_length = 0;
    const char *quoted = nullptr;
    size_t quoted_length = 0;
};

// The words of an exhausted heap, which evaluate_text also keeps ready as a string.
inline constexpr char out_of_memory_text[] = "Out of memory";

// Returns the kind and words of `f`; for fault::none, eval_error::none and no words. The quoted
// token is read where `f.token` points, so it must still be there.
description describe(const failure &f);

// The classic interface's ending for `f`: its words, a space and a line end on standard output,
// then status 1. The words are written by their length, not with printf's int count: a quoted token
// can be longer than that holds, and a symbol can be a zero byte.
[[noreturn]] void exit_with_words(const failure &f);

#endif
