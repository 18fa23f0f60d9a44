// SPDX-License-Identifier: MIT
// The library call's results compared and shown, the same way by the tests and the fuzz target.
#ifndef EVALUATIONS_H
#define EVALUATIONS_H

#include <string>

#include "evaluate.h"
#include "reference.h"

// Whether `a` and `b` are the same ending: the same value, kind, offset and words.
bool same_evaluation(const evaluation &a, const evaluation &b);

// The kind as evaluate.h names it: "division_by_zero", say.
const char *kind_name(eval_error kind);

// `e` on one line, for a failure's report: its value, kind, offset and words, the words' bytes
// outside printable ASCII written as \xNN, so that a token read from the wrong place shows.
std::string describe_evaluation(const evaluation &e);

// The vector reference's ending (reference.h) as the library call hands the same ending back: its
// message less the line's end, with the kind that its words begin with, and the assertion of
// missing operands as their words.
evaluation as_evaluation(const ending &e);

#endif
