// SPDX-License-Identifier: MIT
// A recursive-descent evaluator of the evaluator's texts, over a std::string_view cursor with one
// function per priority level: what a host program's author writes in an afternoon instead of
// calling the library. The per-call benchmark times evaluate_text against it; it shares no code
// with src/.
#ifndef DESCENT_H
#define DESCENT_H

#include <cstdint>
#include <optional>
#include <string_view>

// The value of `text`, or nothing when it has none: an operand or a result outside 32 bits, a
// zero divisor, or a text that is not well formed (an operand or a ")" missing, an operator other
// than + - * /, a token left over). Tokens are separated by spaces and read by their first
// character, so "(x" is a bracket and "+y" a plus; an operand converts as atoi does (blanks, a
// sign, digits up to the first non-digit). Unlike the evaluator it takes no unclosed bracket, and
// it reads the whole view: a zero byte does not end it. It takes no heap; it recurses once per
// bracket level, on the caller's stack.
std::optional<int32_t> descent_evaluate(std::string_view text);

#endif
