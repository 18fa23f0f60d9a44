// SPDX-License-Identifier: MIT
// plain: the entries of the plain form of the evaluator (evaluate.cpp), the algorithm as its steps
// are named, under the names by which the choice of form (forms.h) and the tests reach them.
// Internal to the library.
#ifndef PLAIN_H
#define PLAIN_H

#include <cstdint>
#include <string_view>

#include "reading.h"

// process, on the globals: the text split in place; a failure ends the process.
int32_t plain_process(char *text);

// evaluate_text's reading: the text read where it lies, up to its first zero byte or its end, on
// stacks of its own, keeping the place of each pending operator as it goes; strictly when asked.
reading plain_reading(std::string_view text, eval_rules rules = eval_rules::classic);

#endif
