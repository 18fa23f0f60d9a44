// SPDX-License-Identifier: MIT
// fast: the fast form of the evaluator, its entries under the names by which the choice of form
// (../forms.h) and the tests reach them. It is the plain form (../plain.h) tuned for speed:
// the loop of machine.h, on the operator table's derivations in orders.h and the held stacks of
// held_stack.h. Internal to the library.
//
//   fast_process   process, on the globals (process.cpp)
//   read_short     a text of up to short_text bytes read whole, its copy in the frame and the loop
//                  inlined there; a reduction's failure is placed by reading back from where the
//                  loop stopped (short_text.cpp)
//   read_pieces    any text, read piece by piece through a window in the frame; a reduction's
//                  failure, which that reading cannot place, is placed by a locating reading
//                  (pieces.cpp)
//   read_located   the locating reading alone: the same pieces, keeping the place of every pending
//                  operator
//   read_strictly  the strict reading, by any of the others (strict.cpp)
// Each reading is out of line where it is defined: a frame that holds the window, a copy or frame
// nodes must never be merged into another that holds them too, or the call's stack would grow by
// both.
#ifndef FAST_FAST_H
#define FAST_FAST_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "../reading.h"
#include "../sizes.h"

int32_t fast_process(char *text);

// Whether the short reading takes `text`.
[[maybe_unused]] static bool is_short(std::string_view text) {
    return text.size() <= short_text;
}

// A text that is_short takes, which its callers check: whether it has a value, in `*value`; if not,
// `*failed` says why. A value and a flag come back in registers, not through a reading in memory.
bool read_short(std::string_view text, int32_t *value, failure *failed);

// read_short as a reading.
[[maybe_unused]] static reading read_short(std::string_view text) {
    reading r;
    r.ok = read_short(text, &r.value, &r.failed);
    return r;
}

// read_short, but the end marker never comes: the text before a token that a strict reading
// refuses, whose ending stands where it comes first.
reading read_short_unfinished(std::string_view text);

// Called, for a test, after each piece's bytes are copied from the text and before the piece is
// cut from them: the bytes copied are all that the reading sees of that piece.
using copied_hook = void (*)(size_t start);

// `first` read fast; a failure that this reading cannot place is placed by a locating reading of
// `second`, which is `first` but for a test that makes them differ, as a caller that changes the
// text during the call does. When the second reading does not fail as the first did, the first's
// failure stands, at offset 0; when it runs out of heap, the call has. Unless it `finishes`, the end
// marker never comes, as for read_short_unfinished.
reading read_pieces(std::string_view first, std::string_view second, copied_hook after_copy = nullptr,
                    bool finishes = true);

reading read_located(std::string_view text, bool finishes = true);

// A strict reading of `text` (../evaluate.h): the first token that is not whole found first, by a
// pass of its own; then the text before it read by `read_before`, a reading that never finishes,
// whose ending stands if it comes first; else the refusal. A text whose tokens are all whole is
// read by `read_all`.
reading read_strictly(std::string_view text, reading (*read_before)(std::string_view),
                      reading (*read_all)(std::string_view));

// Points the quoted token of a reading's failure of `text`, if it has one, at its place in `text`:
// the copy it was read from is gone.
void quote_in(failure *failed, std::string_view text);

// The fast form's reading of any text: the short reading where it applies, else the pieces.
[[maybe_unused]] static reading fast_reading(std::string_view text) {
    if (is_short(text)) {
        return read_short(text);
    }
    return read_pieces(text, text);
}

// The same, reading by `rules`.
reading fast_reading(std::string_view text, eval_rules rules);

#endif
