// SPDX-License-Identifier: MIT
// fast: the fast form of the evaluator, its entries under the names by which the choice of form
// (../forms.h) reaches them. It is the plain form (../plain.h) tuned for speed: the loop of
// machine.h, on the operator table's derivations in orders.h and the held stacks of held_stack.h.
// Internal to the library.
//
//   fast_process         process, on the globals (process.cpp)
//   read_short           a text of up to short_text bytes read whole, its copy in the frame and the
//   read_short_strictly  loop inlined there, by the classic rules or strictly; a reduction's failure
//                        is placed by reading back from where the loop stopped (short_text.cpp)
//   read_pieces          any text, read piece by piece through a window in the frame; a reduction's
//                        failure, which that reading cannot place, is placed by a locating reading,
//                        which keeps the place of every pending operator (pieces.cpp)
//   fast_reading         the library call's reading: the short one where it applies, else the pieces
// A strict reading checks each token's wholeness where the loop reads it, before the token's own
// step, so that the first ending in reading order stands.
//
// Each reading is out of line where it is defined: a frame that holds the window, a copy or frame
// nodes must never be merged into another that holds them too, or the call's stack would grow by
// both.
#ifndef FAST_FAST_H
#define FAST_FAST_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "../evaluate_text.h"
#include "../failure.h"
#include "../sizes.h"

int32_t fast_process(char *text);

// Whether the short reading takes `text`.
[[maybe_unused]] static bool is_short(std::string_view text) {
    return text.size() <= short_text;
}

// A text that is_short takes, which its callers check: whether it has a value, in `*value`; if not,
// `*failed` says why. A value and a flag come back in registers, not through a reading in memory.
bool read_short(std::string_view text, int32_t *value, failure *failed);
bool read_short_strictly(std::string_view text, int32_t *value, failure *failed);

// Any text, by `rules`, as the short readings hand their ending back.
bool read_pieces(std::string_view text, eval_rules rules, int32_t *value, failure *failed);

// The fast form's reading of any text by `rules`: whether it has a value, in `*value`; if not,
// `*failed` says why, placed, its quoted token in `text`.
[[maybe_unused]] static bool fast_reading(std::string_view text, eval_rules rules, int32_t *value,
                                          failure *failed) {
    if (is_short(text)) {
        return rules == eval_rules::strict ? read_short_strictly(text, value, failed)
                                           : read_short(text, value, failed);
    }
    return read_pieces(text, rules, value, failed);
}

#endif
