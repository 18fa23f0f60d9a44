// SPDX-License-Identifier: MIT
// two_readings: after an error, evaluate_text reads its text a second time, keeping places, to
// find where the error is. This entry gives each reading a text of its own, so that a test can
// make them differ, as a caller that changes the text during the call makes them. Internal to the
// library: evaluate_text(text) is evaluate_two_readings(text, text).
#ifndef TWO_READINGS_H
#define TWO_READINGS_H

#include <string_view>

#include "evaluate.h"

// evaluate_text, with `first` read fast and, after an error, `second` read keeping places. When
// the second reading does not fail as the first did, the first's kind and words stand, at offset 0.
evaluation evaluate_two_readings(std::string_view first, std::string_view second) noexcept;

#endif
