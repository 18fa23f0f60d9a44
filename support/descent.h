// SPDX-License-Identifier: MIT
// A recursive-descent evaluator of the evaluator's texts, over a std::string_view cursor with one
// function per priority level: what a host program's author writes in an afternoon instead of
// calling the library. The per-call benchmark times evaluate_text against it; it shares no code
// with src/.
#ifndef DESCENT_H
#define DESCENT_H

#include <cstdint>
#include <string>
#include <string_view>

// How a text ended: its value, or the words of what stopped it.
struct descent_ending {
    bool ok;
    int32_t value;     // when ok
    std::string words; // when not
};

// The value of `text`, or, when it has none, words for why, which are the library call's own for
// the errors the two share: an operand or a result outside 32 bits, a zero divisor, a token left
// over (named as an unknown operator, or as a bracket out of range for a ")"), an operand missing.
// Tokens are separated by spaces and read by their first character, so "(x" is a bracket and "+y"
// a plus; an operand converts as atoi does (blanks, a sign, digits up to the first non-digit).
// Unlike the evaluator it takes no unclosed bracket ("Missing )"), and it reads the whole view: a
// zero byte does not end it. It takes no heap but for the words; it recurses once per bracket
// level, on the caller's stack.
descent_ending descent_evaluate(std::string_view text);

#endif
