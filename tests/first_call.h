// SPDX-License-Identifier: MIT
// first_call: how a first call's ending is written down, by the host that makes the call
// (first_call_child) and by the test that knows what it must be (first_call_test), so that the two
// compare one line.
#ifndef FIRST_CALL_H
#define FIRST_CALL_H

#include <cstddef>
#include <string>

#include <evaluate/evaluate.h>
#include <evaluate/evaluator.h>

// The size of the buffer that the C interface's words are written to, in the host and in the
// test alike: smaller than the longest words of the kinds of text, so that a cut is compared too.
inline constexpr size_t first_call_words = 256;

// Value, kind, offset and words, tab-separated.
inline std::string ending_line(const evaluation &ending) {
    return std::to_string(ending.value) + "\t" + std::to_string(static_cast<int>(ending.error)) + "\t" +
           std::to_string(ending.offset) + "\t" + ending.message;
}

// The same, and the words' whole length, for the C interface.
inline std::string ending_line(const evaluator_ending &ending, const char *words) {
    return std::to_string(ending.value) + "\t" + std::to_string(ending.kind) + "\t" +
           std::to_string(ending.offset) + "\t" + std::to_string(ending.words_length) + "\t" + words;
}

#endif
