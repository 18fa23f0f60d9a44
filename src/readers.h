// SPDX-License-Identifier: MIT
// readers: the ways the library call reads a text, each a whole evaluator on stacks of its own,
// and the seam through which a test reaches each alone. Internal to the library. Each of them is
// out of line where it is defined: a frame that holds the window, a copy or frame nodes must never
// be merged into another that holds them too, or the call's stack would grow by both.
//
//   read_text           what the library call takes: the speed layer's reading where it applies
//                       (speed.h), else the plain path
//   read_plain          the plain path (pieces.cpp): the text read piece by piece through the
//                       window, fast; a reduction's failure, which that reading cannot place, is
//                       placed by a locating reading
//   read_located        the locating reading alone: the same pieces, keeping the place of every
//                       pending operator
//   read_short          the speed layer (short_text.cpp): a short text read whole, its copy in
//                       the frame and the loop inlined; a reduction's failure is placed by reading
//                       back from where the loop stopped
#ifndef READERS_H
#define READERS_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "evaluate.h"
#include "failure.h"
#include "sizes.h"
#include "speed.h"

// How a reading ended: a value, or a failure whose place is found and whose quoted token, if it
// has one, points into the text that was read.
struct reading {
    bool ok = false;
    int32_t value = 0;
    failure failed;
};

// Called, for a test, after each piece's bytes are copied from the text and before the piece is
// cut from them: the bytes copied are all that the reading sees of that piece.
using copied_hook = void (*)(size_t start);

// `first` read fast; a failure that this reading cannot place is placed by a locating reading of
// `second`, which is `first` but for a test that makes them differ, as a caller that changes the
// text during the call does. When the second reading does not fail as the first did, the first's
// failure stands, at offset 0; when it runs out of heap, the call has.
reading read_plain(std::string_view first, std::string_view second, copied_hook after_copy = nullptr);

reading read_located(std::string_view text);

// Points the quoted token of a failed reading of `text`, if its failure has one, at its place in
// `text`: the copy it was read from is gone.
void quote_in(reading *r, std::string_view text);

// A text of at most short_text bytes, which its callers check. Out of line, so that its frame, which holds
// the copy and the frame nodes, is never part of one that reads a longer text.
reading read_short(std::string_view text);

// Whether the short reading takes `text`, in a build that has it.
[[maybe_unused]] static bool is_short(std::string_view text) {
    return text.size() <= short_text;
}

// The reading that the library call takes.
[[maybe_unused]] static reading read_text(std::string_view text) {
    if constexpr (speed_layer) {
        if (is_short(text)) {
            return read_short(text);
        }
    }
    return read_plain(text, text);
}

// The library call's ending for `r`: its value, or its kind, place and words; an exhausted heap
// while the words are made is handed back as any other.
evaluation evaluation_of(const reading &r) noexcept;

// For the tests: each way of reading a text, alone. Returns false, with `*out` untouched, when
// this build has no such reader or `text` is beyond what it reads.
enum class reader { short_text, plain, located };
bool read_by(reader way, std::string_view text, reading *out);

#endif
