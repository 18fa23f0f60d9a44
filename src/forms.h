// SPDX-License-Identifier: MIT
// forms: the two forms of the evaluator, which of them each entry takes, and the seam through which
// the tests reach each alone. Internal to the library.
//
//   the plain form (plain.h): the algorithm as its steps are named, written once for both
//     entries; process on it and the exported steps process_operator, compute_priority and
//     perform_operation (evaluate.cpp), which in every build are what a caller gets, and the
//     library call's reading (plain_reading.cpp).
//   the fast form (fast/fast.h): the same evaluator tuned for speed, in the build with
//     EVALUATE_SPEED_LAYER (the default; CMake -DEVALUATE_SPEED_LAYER=OFF leaves it out).
//
// process and evaluate_text take the fast form where the build has it, else the plain one.
#ifndef FORMS_H
#define FORMS_H

#include <cstdint>
#include <string_view>

#include "failure.h"
#include "reading.h"

#ifndef EVALUATE_SPEED_LAYER
#define EVALUATE_SPEED_LAYER 1 // NOLINT(cppcoreguidelines-macro-usage): a build may set it
#endif
#if EVALUATE_SPEED_LAYER
#include "fast/fast.h"
#endif
inline constexpr bool speed_layer = EVALUATE_SPEED_LAYER != 0;

// The plain form's entries. process, on the globals: the text split in place; a failure ends the
// process.
int32_t plain_process(char *text);

// The library call's reading: the text read where it lies, up to its first zero byte or its end, on
// stacks of its own, keeping the place of each pending operator as it goes, by `rules`. Whether it
// has a value, in `*value`; if not, `*failed` says why, placed, its quoted token in `text`.
bool plain_reading(std::string_view text, eval_rules rules, int32_t *value, failure *failed);

// The reading that the library call takes, by `rules`: whether the text has a value, in `*value`;
// if not, `*failed` says why, placed, its quoted token in `text`.
[[maybe_unused]] static bool read_text(std::string_view text, eval_rules rules, int32_t *value,
                                       failure *failed) {
#if EVALUATE_SPEED_LAYER
    return fast_reading(text, rules, value, failed);
#else
    return plain_reading(text, rules, value, failed);
#endif
}

// For the tests: each way of reading a text, alone. Returns false, with `*out` untouched, when
// this build has no such reading or `text` is beyond what it reads.
enum class reader {
    plain,      // the plain form's one reading
    short_text, // the fast form's: a short text read whole
    pieces,     // the fast form's: piece by piece, a reduction's failure placed by a second reading
    located,    // the fast form's second reading alone
};
bool read_by(reader way, eval_rules rules, std::string_view text, reading *out);

// For the tests: process by each form, where the build has it; false when it has not.
enum class form { plain, fast };
bool process_by(form way, char *text, int32_t *value);

#endif
