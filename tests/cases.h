// SPDX-License-Identifier: MIT
// cases: the tables of texts that every evaluator is held to, in one place: values, errors with
// their words and places, and the texts whose heap use the library call promises. cases_test.cpp
// runs the first two against every evaluator (both forms of the classic interface, every reading
// of the library call, the C interface, and the independent evaluators of support/), heap_test.cpp
// the heap tables against every reading. A new case goes here, so that all of them meet it.
#ifndef CASES_H
#define CASES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "evaluate.h"

struct value_case {
    std::string text;
    int32_t value;
    const char *rule; // what the row shows
    // Whether the recursive descent of support/, which matches brackets rather than counting them
    // and reads a zero byte as any other, gives the value too.
    bool descent = true;
    // The token that the strict reading refuses, and where, for a text with a token that is not
    // whole; else null, and the strict reading gives the value too.
    const char *refused = nullptr;
    size_t refused_at = 0;
};

struct error_case {
    std::string text;
    eval_error error;
    size_t offset; // the first byte of the token the error is about; for no operand at all, the end
    std::string words;
    const char *rule;
    // The classic interface ends with the words, a space and a line end, and status 1; where
    // operands are missing, in the assertion of this stack operation instead.
    const char *asserts = nullptr;
    // Whether the recursive descent fails with the same words (it has no places).
    bool descent = false;
    // The token that the strict reading refuses before the error comes, and where; else null, and
    // the strict reading ends in the error too.
    const char *refused = nullptr;
    size_t refused_at = 0;
};

// Texts with a value.
const std::vector<value_case> &value_cases();

// Texts that fail, each way they can.
const std::vector<error_case> &error_cases();

// The text of every row of both tables, values first.
std::vector<std::string> case_texts();

// The ending that an error row stands for, as the library call hands it back.
evaluation handed_back(const error_case &c);

// The endings of the strict reading that a row stands for.
evaluation strictly(const value_case &c);
evaluation strictly(const error_case &c);

// A text and its ending on a working heap, for the tests of an exhausted heap: each kind of ending,
// stacks that take several blocks, a token longer than the fast form's window, many places.
struct heap_case {
    const char *name;
    std::string text;
    eval_error error;
    size_t offset;
};
const std::vector<heap_case> &heap_cases();

// A text and whether a reading of it takes the heap: none while each stack holds at most
// frame_nodes elements, but for words longer than a string holds in place; and, in the readings
// that copy tokens, none for a token of up to window_token bytes.
struct frame_case {
    const char *name;
    std::string text;
    bool stacks_take_heap;   // its stacks or places outgrow the frame
    bool long_token = false; // it has a token that a reading which copies tokens copies to the heap
};
const std::vector<frame_case> &frame_cases();

#endif
