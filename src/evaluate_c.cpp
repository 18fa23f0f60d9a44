// SPDX-License-Identifier: MIT
// The library call for every language (evaluator.h): evaluate_text's reading and words, the words
// written straight into the caller's buffer, with no string and no heap of their own.
#include <algorithm>
#include <cstring>

#include "evaluator.h"
#include "failure.h"
#include "forms.h"

// The kinds' numbers are the C++ interface's, which they promise to keep.
static_assert(static_cast<int>(eval_error::none) == EVALUATOR_VALUE &&
                  static_cast<int>(eval_error::unknown_operator) == EVALUATOR_UNKNOWN_OPERATOR &&
                  static_cast<int>(eval_error::bracket_out_of_range) == EVALUATOR_BRACKET_OUT_OF_RANGE &&
                  static_cast<int>(eval_error::division_by_zero) == EVALUATOR_DIVISION_BY_ZERO &&
                  static_cast<int>(eval_error::overflow) == EVALUATOR_OVERFLOW &&
                  static_cast<int>(eval_error::operand_out_of_range) == EVALUATOR_OPERAND_OUT_OF_RANGE &&
                  static_cast<int>(eval_error::missing_operand) == EVALUATOR_MISSING_OPERAND &&
                  static_cast<int>(eval_error::out_of_memory) == EVALUATOR_OUT_OF_MEMORY,
              "evaluator.h numbers the kinds as evaluate.h orders them");

// Writes the words of `d` as snprintf writes its output into `words`, of `size` bytes; returns
// their whole length.
static size_t write_words(const description &d, char *words, size_t size) {
    if (size > 0) {
        const size_t room = size - 1;
        const size_t head = std::min(d.head_length, room);
        const size_t quoted = std::min(d.quoted_length, room - head);
        memcpy(words, d.head, head);
        if (quoted > 0) {
            memcpy(words + head, d.quoted, quoted);
        }
        words[head + quoted] = '\0';
    }
    return d.head_length + d.quoted_length;
}

int evaluator_evaluate(const char *text, size_t length, evaluator_ending *ending, char *words,
                       size_t words_size) {
    const reading r = read_text({text, length});
    const description d = describe(r.ok ? failure{} : r.failed);
    const evaluator_ending e{r.ok ? r.value : 0, static_cast<int>(d.kind), r.ok ? 0 : r.failed.offset,
                             write_words(d, words, words_size)};
    if (ending != nullptr) {
        *ending = e;
    }
    return e.kind;
}

// The build gives the project's version; a compile outside it has none to give.
#ifndef EVALUATE_VERSION
#define EVALUATE_VERSION "unknown" // NOLINT(cppcoreguidelines-macro-usage): the build's
#endif

const char *evaluator_version() {
    return EVALUATE_VERSION;
}
