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
                  static_cast<int>(eval_error::out_of_memory) == EVALUATOR_OUT_OF_MEMORY &&
                  static_cast<int>(eval_error::malformed_token) == EVALUATOR_MALFORMED_TOKEN,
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

// A failure's ending: its words written into the buffer, once, from its description. Out of line,
// so that a call that ends with a value carries none of it.
[[gnu::noinline]] static int failed_ending(const failure &failed, evaluator_ending *ending, char *words,
                                           size_t words_size) {
    const description d = describe(failed);
    const evaluator_ending e{0, static_cast<int>(d.kind), failed.offset, write_words(d, words, words_size)};
    if (ending != nullptr) {
        *ending = e;
    }
    return e.kind;
}

// The call's reading of the text by `rules`, its ending handed back as the caller takes it:
// returned, in `*ending`, and the words in `words`.
static int hand_back(std::string_view text, eval_rules rules, evaluator_ending *ending, char *words,
                     size_t words_size) {
    int32_t value = 0;
    failure failed;
    if (!read_text(text, rules, &value, &failed)) {
        return failed_ending(failed, ending, words, words_size);
    }
    // A value's words are empty: no description to make, only the zero byte to write.
    if (words_size > 0) {
        words[0] = '\0';
    }
    if (ending != nullptr) {
        *ending = {value, EVALUATOR_VALUE, 0, 0};
    }
    return EVALUATOR_VALUE;
}

int evaluator_evaluate(const char *text, size_t length, evaluator_ending *ending, char *words,
                       size_t words_size) {
    return hand_back({text, length}, eval_rules::classic, ending, words, words_size);
}

int evaluator_evaluate_with(const char *text, size_t length, int rules, evaluator_ending *ending, char *words,
                            size_t words_size) {
    const eval_rules as_asked = rules == EVALUATOR_CLASSIC_RULES ? eval_rules::classic : eval_rules::strict;
    return hand_back({text, length}, as_asked, ending, words, words_size);
}

const char *evaluator_version() {
    return EVALUATOR_VERSION_STRING;
}

// One case for each kind and no default, so that a kind added to eval_error without a name here
// fails the build (-Wswitch, an error in the strict builds).
const char *evaluator_kind_name(int kind) {
    switch (static_cast<eval_error>(kind)) {
    case eval_error::none:
        return "value";
    case eval_error::unknown_operator:
        return "unknown_operator";
    case eval_error::bracket_out_of_range:
        return "bracket_out_of_range";
    case eval_error::division_by_zero:
        return "division_by_zero";
    case eval_error::overflow:
        return "overflow";
    case eval_error::operand_out_of_range:
        return "operand_out_of_range";
    case eval_error::missing_operand:
        return "missing_operand";
    case eval_error::out_of_memory:
        return "out_of_memory";
    case eval_error::malformed_token:
        return "malformed_token";
    }
    return "unknown";
}
