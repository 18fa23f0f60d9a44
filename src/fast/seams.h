// SPDX-License-Identifier: MIT
// seams: what the tests, the fuzz target and the tests' seam (../forms.cpp) reach inside the fast
// form's reading of pieces (pieces.cpp), and nothing that the library call takes: each is that
// reading with one step of it alone, or with its two readings given what a caller's race gives
// them. Internal to the library.
#ifndef FAST_SEAMS_H
#define FAST_SEAMS_H

#include <cstddef>
#include <string_view>

#include "../evaluate_text.h"
#include "../reading.h"

// The locating reading alone, by `rules`: the reading of pieces that keeps the place of every
// pending operator, which the fast one runs only to place a reduction's failure.
reading read_located(std::string_view text, eval_rules rules);

// The reading of pieces of `first`, by the classic rules, a reduction's failure placed by the
// locating reading of `second`, as when a caller changes the text during the call. When the second
// reading does not fail as the first did, the first's failure stands, at offset 0; when it runs out
// of heap, the call has.
reading read_two_texts(std::string_view first, std::string_view second);

// Called after each piece's bytes are copied from the text and before the piece is cut from them:
// the bytes copied are all that the reading sees of that piece.
using copied_hook = void (*)(size_t start);

// The reading of pieces of `text`, by the classic rules, calling `after_copy` at each piece, which
// may change the text as a racing caller would.
reading read_changing(std::string_view text, copied_hook after_copy);

#endif
